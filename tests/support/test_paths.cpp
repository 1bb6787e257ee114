#include "test_paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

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
