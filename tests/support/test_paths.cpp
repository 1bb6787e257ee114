/*
 * Resolves test paths against the source and build trees fixed at build time, and gives
 * scope-bound helpers. TTempDir makes a unique folder under the system temp directory and deletes
 * it with all its contents on destruction. TWorkingFolder makes the saved current directory
 * current again on destruction. RunBrdTool runs brdtool through the shell with its stdout and
 * stderr sent to files in a TTempDir, then reads both back, so that folder must outlive the call.
 */
#include "test_paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/wait.h>

std::string SourcePath(const std::string& relative)
{
  return std::string(BRD_SOURCE_DIR) + "/" + relative;
}

std::string BinaryPath(const std::string& relative)
{
  return std::string(BRD_BINARY_DIR) + "/" + relative;
}

TTempDir::TTempDir()
{
  std::string pattern = (std::filesystem::temp_directory_path() / "brdtest-XXXXXX").string();
  // mkdtemp overwrites the trailing XXXXXX in place, hence the mutable buffer; on failure it
  // throws, so no test runs without its folder.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  fPath = pattern;
}

TTempDir::~TTempDir()
{
  std::error_code ignored;
  std::filesystem::remove_all(fPath, ignored);
}

std::string ReadFileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ShellQuote(const std::string& text)
{
  std::string quoted = "'";
  // Each quote becomes '\'' (close, escaped quote, reopen): it's turns into 'it'\''s'.
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

TToolRun RunBrdTool(const std::vector<std::string>& arguments, const TTempDir& dir)
{
  std::string command = ShellQuote(BinaryPath("brdtool"));
  for (const std::string& argument : arguments)
    command += " " + ShellQuote(argument);
  command += " >" + ShellQuote(dir.File("stdout")) + " 2>" + ShellQuote(dir.File("stderr"));
  const int result = std::system(command.c_str());
  // A tool killed by a signal reports status -1.
  return {WIFEXITED(result) ? WEXITSTATUS(result) : -1, ReadFileBytes(dir.File("stdout")),
          ReadFileBytes(dir.File("stderr"))};
}

TWorkingFolder::TWorkingFolder()
{
  std::error_code error;
  fFolder = std::filesystem::current_path(error);
}

TWorkingFolder::~TWorkingFolder()
{
  std::error_code error;
  if (!fFolder.empty())
    std::filesystem::current_path(fFolder, error);
}
