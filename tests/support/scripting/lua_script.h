// Running Lua text on the host's state in tests: a script with the error it
// raised, or an expression's value as text.
#pragma once

#include <string>

// Runs the script; "ok" or the error it raised.
std::string TryLuaScript(const std::string& script);
// The value of a Lua expression as text (tostring), or "error: " and the
// error it raised.
std::string EvalLuaExpression(const std::string& expression);
