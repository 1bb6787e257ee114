// Folders for tests: the source tree, the build tree and a fresh temporary
// folder per test that is removed again at its end.
#pragma once

#include <string>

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

// Whole-file helpers.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
