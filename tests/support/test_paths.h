// Folders for tests: the source tree, the build tree and a fresh temporary
// folder per test that is removed again at its end.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

std::string SourcePath(const std::string& relative);
std::string BinaryPath(const std::string& relative);

class TTempDir
{
public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::string& Path() const { return fPath; }
  std::string File(const std::string& name) const { return fPath + "/" + name; }

private:
  std::string fPath;
};

// Keeps the current directory and makes it current again at the end:
// loading a game makes the game's folder the current directory (its files
// are named relative to it).
class TWorkingFolder
{
public:
  TWorkingFolder();
  ~TWorkingFolder();
  TWorkingFolder(const TWorkingFolder&) = delete;
  TWorkingFolder& operator=(const TWorkingFolder&) = delete;

private:
  std::filesystem::path fFolder;
};

// Whole-file helpers.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// A command-line tool run as a separate process: its exit status (-1 when it
// did not exit normally) and what it wrote to stdout and stderr.
struct TToolRun
{
  int status;
  std::string out;
  std::string err;
};

// Quotes a text for the shell (single quotes).
std::string ShellQuote(const std::string& text);

// Runs the built brdtool with the arguments; its output passes through files
// in the given folder.
TToolRun RunBrdTool(const std::vector<std::string>& arguments, const TTempDir& dir);
