/*
 * Runs commands for end-to-end tests. ShellOutput reads everything a shell command writes to a
 * pipe until it ends. SpawnProgram forks and, in the child, sends both output streams to a file,
 * changes folder and replaces itself with the program; the parent returns the child's id at once
 * without waiting.
 */
#include "support/process.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

std::string ShellOutput(const std::string& command)
{
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r"))
  {
    char buffer[512];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
      output.append(buffer, count);
    pclose(pipe);
  }
  return output;
}

pid_t SpawnProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   const std::string& folder, const std::string& outputFile)
{
  // Everything the child needs is built before the fork.
  std::vector<char*> args;
  for (const std::string& argument : arguments)
    args.push_back(const_cast<char*>(argument.c_str()));
  // execve needs both arrays to end with a null entry.
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const std::string& entry : environment)
    env.push_back(const_cast<char*>(entry.c_str()));
  env.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0)
  {
    // The file is truncated and made readable only by its owner; stderr is redirected too, so a
    // failing chdir or execve leaves only the exit code.
    const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    if (chdir(folder.c_str()) != 0)
      _exit(126);
    // execve does not search PATH, so argument 0 must be a path.
    execve(args[0], args.data(), env.data());
    _exit(127);
  }
  return child;
}
