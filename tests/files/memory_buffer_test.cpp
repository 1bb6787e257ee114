/*
 * Tests TMemoryBuffer, a growable byte buffer with big-endian and UTF-8 appends, zlib compression
 * and scrambling. It also tests TMemoryFile, a block of bytes that has an upper size bound. The
 * buffer tests fix the growth rule: one kGrowth step at first, exactly what is needed for a larger
 * append, and at least half the current length once the buffer is big. Refused growth keeps
 * content and storage, and the tests show which calls keep content and which empty it. They also
 * check the errors logged for failed decompression and for access to a memory file that has no
 * bytes.
 */
#include "files/memory_buffer.h"
#include "files/memory_file.h"
#include "platform/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

// Copies exactly GetLength bytes, so zero bytes inside the buffer count as content.
std::string Content(const TMemoryBuffer& buffer)
{
  return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

} // namespace

TEST(MemoryBuffer, GrowsInStepsOfFourMiB)
{
  TMemoryBuffer buffer;
  EXPECT_EQ(buffer.GetCapacity(), 0u);
  // The first byte allocates a whole growth step, not a single byte.
  buffer.AppendByte(1);
  EXPECT_EQ(buffer.GetCapacity(), TMemoryBuffer::kGrowth);
  // The Write calls chain because each returns the buffer. WriteUInt32BE stores the most
  // significant byte first.
  buffer.WriteByte(2).WriteUInt32BE(0x01020304).WriteByte(3);
  EXPECT_EQ(Content(buffer), std::string("\x01\x02\x01\x02\x03\x04\x03", 7));

  // A single append larger than the step grows to what it needs.
  const std::string big(TMemoryBuffer::kGrowth + 100, 'b');
  ASSERT_TRUE(buffer.Append(big.data(), big.size()));
  EXPECT_EQ(buffer.GetLength(), 7 + big.size());
  // The append needs 7 + kGrowth + 100 bytes in total, more than one step, so capacity becomes
  // exactly that total and the first 7 bytes are carried over.
  EXPECT_EQ(buffer.GetCapacity(), 7 + big.size());
  EXPECT_EQ(buffer.GetData()[6], 3);

  // Four-byte appends grow already when only four bytes are free.
  TMemoryBuffer exact;
  // Capacity 8. After one word the length is 4 with four bytes free, yet the second word still
  // grows capacity to 4 + kGrowth.
  exact.Allocate(8);
  exact.AppendUInt32BE(1);
  EXPECT_EQ(exact.GetCapacity(), 8u);
  exact.AppendUInt32BE(2);
  EXPECT_EQ(exact.GetCapacity(), 4u + TMemoryBuffer::kGrowth);
  EXPECT_EQ(Content(exact), std::string("\0\0\0\x01\0\0\0\x02", 8));

  TMemoryBuffer text;
  // AppendUTF8 stores UTF-8 bytes: the two non-ASCII characters take two bytes each, six bytes in
  // all.
  text.AppendUTF8(wxString::FromUTF8("gr\xc3\xbc\xc3\x9f"));
  EXPECT_EQ(Content(text), "gr\xc3\xbc\xc3\x9f");
}

TEST(MemoryBuffer, LargeBufferGrowsByHalfItsLengthAndKeepsEveryByte)
{
  // 40 MiB in blocks of 1000 bytes: a fixed step would copy the content
  // ten times, each time more of it; half the length keeps it to a few.
  TMemoryBuffer buffer;
  std::string block(1000, '\0');
  uint32_t previousCapacity = 0;
  int growths = 0;
  // Each block's bytes depend on its index, so a growth that copied content wrongly or lost a
  // block shows up in the check after the loop.
  for (uint32_t i = 0; buffer.GetLength() < 40u * 1024 * 1024; ++i)
  {
    for (size_t k = 0; k < block.size(); ++k)
      block[k] = char((i * 131 + k) % 251);
    ASSERT_TRUE(buffer.Append(block.data(), block.size()));
    if (buffer.GetCapacity() != previousCapacity)
    {
      ++growths;
      // before is the length when the buffer had to grow. The new capacity must add at least the
      // larger of kGrowth and half that length; at 20 MiB that is at least 10 MiB more.
      const uint32_t before = buffer.GetLength() - uint32_t(block.size());
      EXPECT_GE(buffer.GetCapacity() - before, std::max(TMemoryBuffer::kGrowth, before / 2));
      previousCapacity = buffer.GetCapacity();
    }
  }
  EXPECT_LE(growths, 6);
  const uint8_t* data = buffer.GetData();
  // Checks every 97th byte of each block against the pattern written into it.
  for (uint32_t i = 0; i < buffer.GetLength() / 1000; ++i)
    for (uint32_t k = 0; k < 1000; k += 97)
      ASSERT_EQ(data[i * 1000 + k], uint8_t((i * 131 + k) % 251)) << "block " << i << " byte " << k;
}

TEST(MemoryBuffer, AppendBeyondTheLimitFailsAndKeepsTheContent)
{
  TLogCapture log;
  TMemoryBuffer buffer;
  buffer.Append("kept", 4);
  const uint8_t* before = buffer.GetData();
  // Refused before any byte is read, so the source may be short (behind a
  // volatile pointer, so that the compiler does not object to the length).
  const char* volatile source = "x";
  // kMaxLength added to the four bytes already held goes past the limit. Both Append and Extend
  // refuse, and the data pointer, content and capacity stay as they were.
  EXPECT_FALSE(buffer.Append(source, size_t(TMemoryBuffer::kMaxLength)));
  EXPECT_EQ(buffer.Extend(size_t(TMemoryBuffer::kMaxLength)), nullptr);
  EXPECT_TRUE(log.HasSubstring("Out of memory: a memory buffer of ", LOG_LEVEL_ERROR));
  EXPECT_EQ(Content(buffer), "kept");
  EXPECT_EQ(buffer.GetData(), before);
  EXPECT_EQ(buffer.GetCapacity(), TMemoryBuffer::kGrowth);
}

TEST(MemoryBuffer, AllocateKeepsAndReserveEmpties)
{
  TMemoryBuffer buffer;
  // Allocate with a size the buffer already has keeps the content. Reserve keeps the storage but
  // sets the length to 0. Clear also empties the buffer without giving back capacity.
  ASSERT_TRUE(buffer.Allocate(16));
  buffer.Append("0123456789", 10);
  buffer.Allocate(16);
  EXPECT_EQ(Content(buffer), "0123456789");
  buffer.Reserve(16);
  EXPECT_EQ(buffer.GetLength(), 0u);
  EXPECT_EQ(buffer.GetCapacity(), 16u);
  buffer.Append("ab", 2);
  buffer.Allocate(32); // larger: new storage, empty
  EXPECT_EQ(buffer.GetLength(), 0u);
  EXPECT_EQ(buffer.GetCapacity(), 32u);
  buffer.Append("xyz", 3);
  buffer.Clear();
  EXPECT_EQ(buffer.GetLength(), 0u);
  EXPECT_EQ(buffer.GetCapacity(), 32u);
}

TEST(MemoryBuffer, CompressAndDecompress)
{
  const std::string text = std::string(5000, 'a') + "tail";
  TMemoryBuffer buffer;
  buffer.Append(text.data(), text.size());
  // 5000 repeated bytes plus a short tail compress to under 100 bytes.
  ASSERT_TRUE(buffer.Compress());
  EXPECT_LT(buffer.GetLength(), 100u);
  const std::string compressed = Content(buffer);

  {
    TLogCapture log;
    // Giving one byte less than the original length makes Deompress fail, log srclen and destlen,
    // and keep the compressed content. A negative size also fails.
    EXPECT_FALSE(buffer.Deompress(int32_t(text.size() - 1)));
    EXPECT_TRUE(log.Has("TMemoryBuffer::Deompress failed (srclen: " + std::to_string(compressed.size()) +
                            ", destlen: " + std::to_string(text.size() - 1) + ")",
                        LOG_LEVEL_ERROR))
        << (log.GetTexts().empty() ? "" : log.GetTexts()[0]);
    EXPECT_EQ(Content(buffer), compressed);
    EXPECT_FALSE(buffer.Deompress(-1));
  }
  ASSERT_TRUE(buffer.Deompress(int32_t(text.size())));
  EXPECT_EQ(Content(buffer), text);
  // After a successful Deompress the capacity equals the given size exactly.
  EXPECT_EQ(buffer.GetCapacity(), text.size());

  // Incompressible data and empty data compress and come back.
  std::string noise(70000, '\0');
  for (size_t i = 0; i < noise.size(); ++i)
    noise[i] = char((i * 2654435761u) >> 13);
  for (const std::string& data : {noise, std::string()})
  {
    TMemoryBuffer other;
    other.Append(data.data(), data.size());
    ASSERT_TRUE(other.Compress());
    ASSERT_TRUE(other.Deompress(int32_t(data.size())));
    EXPECT_EQ(Content(other), data);
  }
}

TEST(MemoryBuffer, DecompressGarbageFails)
{
  TLogCapture log;
  TMemoryBuffer buffer;
  buffer.Append("not a zlib stream", 17);
  // Bytes that are not a zlib stream fail with srclen 17 in the log, and the content stays as it
  // was.
  EXPECT_FALSE(buffer.Deompress(100));
  EXPECT_TRUE(log.HasSubstring("TMemoryBuffer::Deompress failed (srclen: 17, destlen: ", LOG_LEVEL_ERROR));
  EXPECT_EQ(Content(buffer), "not a zlib stream");
}

TEST(MemoryBuffer, EncryptAndDecryptAreTheScramble)
{
  TMemoryBuffer buffer;
  buffer.Append("HDRsome directoryEND", 20);
  // Encrypt and Decrypt apply the same scramble, so each undoes the other. An empty buffer
  // succeeds too.
  EXPECT_TRUE(buffer.Encrypt("pw"));
  EXPECT_NE(Content(buffer), "HDRsome directoryEND");
  EXPECT_TRUE(buffer.Decrypt("pw"));
  EXPECT_EQ(Content(buffer), "HDRsome directoryEND");
  TMemoryBuffer empty;
  EXPECT_TRUE(empty.Encrypt("pw"));
}

TEST(MemoryFile, SizeLimitAndReuse)
{
  TMemoryFile file;
  // 15728639 is accepted and 15728640 refused. A refused or negative Allocate leaves size 0 and no
  // data.
  EXPECT_TRUE(file.Allocate(15728639));
  EXPECT_EQ(file.GetSize(), 15728639);
  EXPECT_FALSE(file.Allocate(15728640));
  EXPECT_EQ(file.GetSize(), 0);
  EXPECT_FALSE(file.HasData());
  EXPECT_FALSE(file.Allocate(-1));

  // Reusing held memory for a smaller file gives the smaller size, bytes kept.
  ASSERT_TRUE(file.Allocate(100));
  std::memcpy(file.GetData(), "abc", 3);
  // A smaller Allocate reuses the held bytes, so the first three survive and the size reads 10.
  ASSERT_TRUE(file.Allocate(10));
  EXPECT_EQ(file.GetSize(), 10);
  EXPECT_EQ(std::memcmp(file.GetData(), "abc", 3), 0);
  ASSERT_TRUE(file.Allocate(100));
  EXPECT_EQ(file.GetSize(), 100);
  file.Free();
  EXPECT_EQ(file.GetSize(), 0);
}

TEST(MemoryFile, AccessWithoutBytesIsLogged)
{
  TLogCapture log;
  TMemoryFile file;
  // GetData on a file that was never allocated returns null and logs an error.
  EXPECT_EQ(file.GetData(), nullptr);
  EXPECT_TRUE(log.Has("Accessing buffer of memory file but buffer does not exist", LOG_LEVEL_ERROR));
}
