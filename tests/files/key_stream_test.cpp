/*
 * Tests MD5 and the key stream built on it. A password's key text is the hex MD5 of its UTF-8
 * bytes, and the 16-byte key is the first 16 characters of that text. Scrambling XORs the data
 * with the key, repeated from a given key position. The tests check known digests at
 * padding-boundary lengths and piecewise hashing. They also check that scrambling twice restores
 * the data, that an empty password changes nothing, and that Apply matches a plain byte loop at
 * every alignment.
 */
#include "files/key_stream.h"
#include "files/md5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(MD5, KnownDigests)
{
  // RFC 1321, appendix A.5, plus lengths around the padding boundary.
  const struct
  {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string(55, 'q'), "c932e1b1a97de537d13e0dddd96da42b"},
      {std::string(56, 'q'), "266ea7b18061f04ebe140d63ce648567"},
      {std::string(64, 'q'), "40bfc24c764552cb38083a62855664aa"},
      {std::string(65, 'q'), "4f8d62f3cf50e436dfe277c67b321fbc"},
  };
  // A 55-byte message still fits its padding and length in one 64-byte block, while 56 does not;
  // 64 and 65 step past a whole block.
  for (const auto& c : cases)
    EXPECT_EQ(MD5Hex(c.text.data(), c.text.size()), c.digest) << c.text;
  // Piecewise updates across block and padding boundaries equal one update.
  for (size_t length : {55u, 56u, 63u, 64u, 65u, 200u})
  {
    const std::string text(length, 'q');
    TMD5 md5;
    md5.Update(text.data(), 7);
    md5.Update(text.data() + 7, length - 7);
    uint8_t digest[16];
    md5.Final(digest);
    EXPECT_EQ(MD5ToHex(digest), MD5Hex(text.data(), length)) << length;
  }
}

TEST(KeyStream, KeyTextOfPassword)
{
  EXPECT_EQ(MakeKeyText("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // An empty password gives empty key text, not the digest of zero bytes.
  EXPECT_EQ(MakeKeyText(""), "");
  // The UTF-8 bytes of the password count, not its wide characters.
  EXPECT_EQ(MakeKeyText(wxString::FromUTF8("\xc3\xa4")), MD5Hex("\xc3\xa4", 2));
  const TKeyStream key("abc");
  EXPECT_FALSE(key.IsEmpty());
  // The key is the first 16 characters of the key text, taken as bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(key.GetKey()), 16), "900150983cd24fb0");
}

TEST(KeyStream, ScrambleIsItsOwnInverseAndEmptyPasswordChangesNothing)
{
  std::string data;
  for (int i = 0; i < 1000; ++i)
    data += char(i * 7);
  std::string copy = data;
  ApplyKeyStream(copy.data(), copy.size(), "secret");
  EXPECT_NE(copy, data);
  // Byte 0 is combined with the first character of the key text.
  EXPECT_EQ(char(copy[0] ^ data[0]), MakeKeyText("secret")[0]);
  ApplyKeyStream(copy.data(), copy.size(), "secret");
  EXPECT_EQ(copy, data);

  ApplyKeyStream(copy.data(), copy.size(), "");
  EXPECT_EQ(copy, data);
  EXPECT_TRUE(TKeyStream("").IsEmpty());
}

TEST(KeyStream, PiecesRestartTheKey)
{
  std::string whole(32, 'A');
  // Each call restarts the key at position 0. Two 16-byte calls match one 32-byte call only
  // because 16 is the key length; a split at 10 restarts the key partway through and gives
  // different bytes.
  ApplyKeyStream(whole.data(), 32, "abc");

  std::string sixteens(32, 'A');
  ApplyKeyStream(sixteens.data(), 16, "abc");
  ApplyKeyStream(sixteens.data() + 16, 16, "abc");
  EXPECT_EQ(sixteens, whole);

  std::string uneven(32, 'A');
  ApplyKeyStream(uneven.data(), 10, "abc");
  ApplyKeyStream(uneven.data() + 10, 22, "abc");
  EXPECT_NE(uneven, whole);

  // A piece continued at its key position equals the one pass.
  const TKeyStream key("abc");
  std::string continued(32, 'A');
  key.Apply(continued.data(), 10);
  // The third argument is the key position to start from, so passing 10 continues where the first
  // 10 bytes stopped.
  key.Apply(continued.data() + 10, 22, 10);
  EXPECT_EQ(continued, whole);
}

TEST(KeyStream, UnalignedLengthsMatchByteLoop)
{
  const TKeyStream key("pw");
  // Starts and lengths around 16 cover partial and whole key blocks, including empty data.
  for (size_t start : {0u, 1u, 5u, 15u, 16u, 17u})
    for (size_t length : {0u, 1u, 15u, 16u, 17u, 33u, 100u})
    {
      std::string fast(length, '\x5a');
      key.Apply(fast.data(), length, start);
      std::string slow(length, '\x5a');
      for (size_t i = 0; i < length; ++i)
        slow[i] = char(slow[i] ^ key.GetKey()[(start + i) % 16]);
      EXPECT_EQ(fast, slow) << start << " " << length;
    }
}
