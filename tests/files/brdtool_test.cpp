// The test tool's interface, run as a separate process: scripts and later
// tests build their fixtures with it.
#include "support/files/container_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace
{

using TRun = TToolRun;

// Gives each test its own temporary directory. Run passes that directory to RunBrdTool with the
// arguments, and File writes the given bytes into it and returns the absolute path that the
// arguments then use.
class BrdTool : public ::testing::Test
{
protected:
  TRun Run(const std::vector<std::string>& arguments) { return RunBrdTool(arguments, fDir); }

  std::string File(const std::string& name, const std::string& bytes)
  {
    WriteFileBytes(fDir.File(name), bytes);
    return fDir.File(name);
  }

  TTempDir fDir;
};

} // namespace

TEST_F(BrdTool, PackListAndExtract)
{
  ASSERT_TRUE(std::filesystem::exists(BinaryPath("brdtool")));
  const std::string text = TextBytes(3000000);
  const std::string png = PngLikeBytes(1024, 768, 500);
  const std::string save = fDir.File("save.dat");
  // Entries take the form source:PATH[:FLAGS]. Flags may be decimal (3, 8) or hex, where 0x12 is
  // 18 as the third listing line shows. The path "d:e.bin" contains a colon and still reads as one
  // path, and with no flags given its entry gets flag 0.
  const TRun pack = Run({"pack", save, "-p", "pw", "file:" + File("a.txt", "hello"),
                         "buffer:" + File("b.xml", text) + ":3", "file:" + File("c.xml", text) + ":0x12",
                         "file:" + File("hall.png", png) + ":8", "file:" + File("d:e.bin", "colon")});
  ASSERT_EQ(pack.status, 0) << pack.err;
  // A successful pack prints nothing on stdout.
  EXPECT_EQ(pack.out, "");

  const TRun list = Run({"list", save, "-p", "pw"});
  ASSERT_EQ(list.status, 0) << list.err;
  std::vector<std::string> lines;
  // Splits stdout at each '\n'; any text after the last newline is dropped, so the count of 5 also
  // requires every line to end with a newline.
  for (size_t start = 0, end; (end = list.out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(list.out.substr(start, end - start));
  ASSERT_EQ(lines.size(), 5u);
  // The columns are index, flags, stored size, uncompressed size and logical name. "hello" is
  // stored uncompressed, 5 bytes both ways, and the name is the container path followed by
  // #kind#part#index#, with -01 when no part is given.
  EXPECT_EQ(lines[0], "0\t0\t5\t5\t" + save + "#g#-01#00000#");
  // Compressed sizes depend on the compressor, so only the index and flags are fixed; for entry 2
  // the 3000000-byte uncompressed size is matched as a whole tab-delimited column.
  EXPECT_EQ(lines[1].substr(0, 4), "1\t3\t");
  EXPECT_EQ(lines[2].substr(0, 5), "2\t18\t");
  EXPECT_NE(lines[2].find("\t3000000\t"), std::string::npos);
  // Flag 8 alone leaves the size as it is: 500 stored and 500 uncompressed.
  EXPECT_EQ(lines[3], "3\t8\t500\t500\t" + save + "#g#-01#00003#");
  EXPECT_EQ(lines[4], "4\t0\t5\t5\t" + save + "#g#-01#00004#");

  const struct
  {
    int index;
    std::string out, expected;
  } extracts[] = {
      {0, "a.txt", "hello"}, {1, "b.xml", text},    {2, "c.xml", text},
      {3, "hall.png", png},  {4, "e.bin", "colon"},
  };
  std::filesystem::create_directory(fDir.File("out"));
  for (const auto& e : extracts)
  {
    const std::string out = fDir.File("out/" + e.out);
    // extract takes the container, the entry index and the output path. Each output keeps the
    // packed file name, which the closing check contrasts with a renamed PNG.
    const TRun run = Run({"extract", save, std::to_string(e.index), out, "-p", "pw"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(out), e.expected) << e.out;
  }
  // Under another name the protected PNG header stays scrambled.
  ASSERT_EQ(Run({"extract", save, "3", fDir.File("out/other.png"), "-p", "pw"}).status, 0);
  EXPECT_NE(ReadFileBytes(fDir.File("out/other.png")), png);
}

// The kind and part decide the written file's name: "music" with kind s and part 3 becomes
// music.bs003, and list is given that full name without a password because none was packed.
TEST_F(BrdTool, KindAndPartNameTheContainer)
{
  const TRun pack =
      Run({"pack", fDir.File("music"), "--kind", "s", "--part", "3", "file:" + File("x.ogg", "ogg")});
  ASSERT_EQ(pack.status, 0) << pack.err;
  const TRun list = Run({"list", fDir.File("music.bs003")});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, "0\t0\t3\t3\t" + fDir.File("music.bs003") + "#s#003#00000#\n");

  // Kind v without a part gives game.brd, tagged #v#-01#.
  ASSERT_EQ(Run({"pack", fDir.File("game"), "--kind", "v", "file:" + fDir.File("x.ogg")}).status, 0);
  EXPECT_EQ(Run({"list", fDir.File("game.brd")}).out,
            "0\t0\t3\t3\t" + fDir.File("game.brd") + "#v#-01#00000#\n");
}

// Every failure case checks for exit status 1, exactly the expected message on stderr, and empty
// stdout.
TEST_F(BrdTool, FailuresGoToStderrWithStatusOne)
{
  const std::string save = fDir.File("save.dat");
  ASSERT_EQ(Run({"pack", save, "-p", "pw", "file:" + File("a.txt", "abc")}).status, 0);
  // The first 20 bytes of a real container keep the magic but cut the directory short, which is
  // reported as an invalid header rather than as a non-container.
  const std::string damaged = File("damaged.dat", ReadFileBytes(save).substr(0, 20));

  // A wrong or missing password fails with the same "Invalid header" text as a truncated file.
  // a.txt holds just "abc" and is called not a composed file, a missing path gets the initialize
  // message with no reason, and flag 16 is refused for buffer entries.
  const struct
  {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"list", save, "-p", "wrong"},
       "Failed to initialize the composed file '" + save + "'. Invalid header.\n"},
      {{"list", save}, "Failed to initialize the composed file '" + save + "'. Invalid header.\n"},
      {{"list", damaged, "-p", "pw"},
       "Failed to initialize the composed file '" + damaged + "'. Invalid header.\n"},
      {{"list", fDir.File("a.txt")}, "The file " + fDir.File("a.txt") + " is not a composed file.\n"},
      {{"list", fDir.File("none.dat")},
       "Failed to initialize the composed file '" + fDir.File("none.dat") + "'.\n"},
      {{"extract", save, "1", fDir.File("x"), "-p", "pw"},
       "The composed file '" + save + "' has no entry 1.\n"},
      {{"pack", fDir.File("p.dat"), "file:" + fDir.File("missing")},
       "Failed to load file '" + fDir.File("missing") + "'. File was not added.\n"},
      {{"pack", fDir.File("p.dat"), "buffer:" + fDir.File("a.txt") + ":16"},
       "Cannot add data '" + fDir.File("a.txt") +
           "' with flags 16 to a composed file: data can only be compressed (1) "
           "and scrambled (2).\n"},
      {{"pack", fDir.File("p.dat"), "thing:" + fDir.File("a.txt")},
       "Invalid entry 'thing:" + fDir.File("a.txt") + "': use file:PATH[:FLAGS] or buffer:PATH[:FLAGS].\n"},
      {{"list", save, "--bad", "x"},
       "Unknown option '--bad'.\nusage: brdtool list CONTAINER [-p PASSWORD]\n"},
  };
  for (const auto& c : cases)
  {
    const TRun run = Run(c.arguments);
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
  }
  // The failed pack and extract leave no output file behind.
  EXPECT_FALSE(std::filesystem::exists(fDir.File("p.dat")));
  EXPECT_FALSE(std::filesystem::exists(fDir.File("x")));

  // With no arguments the tool prints a text starting "usage:\n" and exits 1; an unknown command
  // also exits 1.
  const TRun usage = Run({});
  EXPECT_EQ(usage.status, 1);
  EXPECT_EQ(usage.err.substr(0, 7), "usage:\n");
  EXPECT_EQ(Run({"nothing"}).status, 1);
}
