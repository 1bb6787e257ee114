// OpenGL checks of the 3D model renderer: draining the GL error queue (with or
// without logging) and testing the driver's extension string.
#pragma once

// Reads glGetError until no error is left, logging each one as the warning
// "An OpenGL error occured: %s" (or "An unknown OpenGL error occured." when
// GLU has no text for it). Returns whether any error was pending.
bool CheckGLError();

// Reads every pending GL error without logging; returns whether there was one.
bool ClearGLErrors();

// Whether the name is a whole space-separated word of the driver's
// GL_EXTENSIONS string (false without a current context).
bool IsExtensionSupported(const char* name);
// The same test on a given extension string.
bool IsExtensionInList(const char* extensions, const char* name);
