// Child processes and shell commands for the end-to-end tests.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// What a shell command wrote to its standard output; empty when it could
// not run.
std::string ShellOutput(const std::string& command);

// Starts the program (argument 0 is its path) with exactly the environment
// entries given (NAME=value), in the folder given; its standard output and
// error go to the output file. The child exits with 126 when it cannot
// enter the folder and 127 when the program cannot run. -1 when no child
// was made.
pid_t SpawnProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   const std::string& folder, const std::string& outputFile);
