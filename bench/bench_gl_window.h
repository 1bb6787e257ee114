// The one SDL window with an OpenGL mode that the OpenGL benchmarks draw
// into, opened once per process.
#pragma once

#include <string>

// Size of the benchmark window.
constexpr int BENCH_WINDOW_WIDTH = 1024;
constexpr int BENCH_WINDOW_HEIGHT = 768;

// Opens the window on the first call; later calls give the first call's
// result. False without a display or when SDL cannot open the mode; the
// error text then tells why.
bool OpenBenchWindow(std::string& error);
