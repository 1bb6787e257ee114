// Synchronising the buffer swaps of the current OpenGL context with the
// display. On this platform the GLX swap-control extensions do it; they are
// looked up at run time, so nothing here needs linking against the GL
// library.
#pragma once

// Sets the swap interval of the current context and window (1: one swap per
// display refresh). Tries GLX_EXT_swap_control, GLX_MESA_swap_control and
// GLX_SGI_swap_control in this order, each only when the driver lists it.
// False when there is no current context or no swap control.
bool SetSwapInterval(int interval);
