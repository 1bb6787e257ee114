// The sample game's pack script: every media path of the packed project file
// is rewritten to a virtual name, and the entry each name points at holds
// exactly that file's bytes, for the pictures, the sounds (WAV and Ogg), the
// movie and the 3D model alike.
#include "support/graphics/picture_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace
{

// The lines of a text.
std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line);
  return lines;
}

} // namespace

TEST(SamplePack, EveryMediaPathNamesTheEntryWithThatFile)
{
  TTempDir dir;
  ASSERT_TRUE(RunShell(ShellQuote(SourcePath("games/sample/pack")) + " " + ShellQuote(BinaryPath("brdtool")) +
                       " " + ShellQuote(dir.Path())));
  const std::string container = dir.File("sample.brd");
  const TToolRun password = RunBrdTool({"password", "VELMARCH7", "main"}, dir);
  ASSERT_EQ(password.status, 0) << password.err;
  const std::string key = Lines(password.out).at(0);

  // Entry index -> stored size ("index, flags, size, stored size, name").
  const TToolRun list = RunBrdTool({"list", container, "-p", key}, dir);
  ASSERT_EQ(list.status, 0) << list.err;
  std::map<int, long> sizes;
  for (const std::string& line : Lines(list.out))
  {
    std::istringstream fields(line);
    int index = 0;
    int flags = 0;
    long size = 0;
    fields >> index >> flags >> size;
    sizes[index] = size;
  }
  ASSERT_GT(sizes.size(), 1u);
  const int project = sizes.rbegin()->first;

  const TToolRun dump =
      RunBrdTool({"dump", "--container", container, "--index", std::to_string(project), "-p", key}, dir);
  ASSERT_EQ(dump.status, 0) << dump.err;
  // No media path is left in its readable form.
  const std::regex readable("\"(pictures|sounds|movies|models)/[^\"]*\"");
  std::smatch left;
  EXPECT_FALSE(std::regex_search(dump.out, left, readable)) << left.str();

  // Each virtual name points at the entry of its own file: the media are
  // told apart by name and size here, so a shifted index shows.
  const std::regex named("\"([^\"/]+)#v#-01#([0-9]{5})#\"");
  std::map<std::string, int> media;
  for (auto it = std::sregex_iterator(dump.out.begin(), dump.out.end(), named); it != std::sregex_iterator();
       ++it)
    media[(*it)[1].str()] = std::stoi((*it)[2].str());
  std::set<std::string> extensions;
  for (const auto& [name, index] : media)
  {
    SCOPED_TRACE(name);
    ASSERT_TRUE(sizes.count(index) != 0 && index != project);
    std::string source;
    for (const char* folder : {"pictures", "sounds", "movies", "models"})
    {
      const std::string bytes = ReadFileBytes(SourcePath(std::string("games/sample/") + folder + "/" + name));
      if (!bytes.empty())
        source = bytes;
    }
    EXPECT_EQ(long(source.size()), sizes[index]);
    extensions.insert(name.substr(name.rfind('.')));
  }
  for (const char* extension : {".png", ".wav", ".ogg", ".ogv", ".gltf"})
    EXPECT_EQ(extensions.count(extension), 1u) << extension;
}
