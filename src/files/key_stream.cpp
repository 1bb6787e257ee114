/*
 * Turns a password into a 16-byte key and combines data with it by exclusive-or. The key is the
 * first 16 characters of the lower-case hexadecimal MD5 of the password's UTF-8 bytes. MakeKeyText
 * gives that text, TKeyStream keeps the key for repeated Apply calls, and ApplyKeyStream is the
 * one-shot form.
 */
#include "files/key_stream.h"

#include "files/md5.h"

#include <cstring>

std::string MD5ToHex(const uint8_t digest[16])
{
  static const char kDigits[] = "0123456789abcdef";
  std::string text(32, '0');
  for (int i = 0; i < 16; ++i)
  {
    // High nibble first: a byte 0xa7 becomes "a7".
    text[size_t(i) * 2] = kDigits[digest[i] >> 4];
    text[size_t(i) * 2 + 1] = kDigits[digest[i] & 15];
  }
  return text;
}

std::string MD5Hex(const void* data, size_t length)
{
  TMD5 md5;
  md5.Update(data, length);
  uint8_t digest[16];
  md5.Final(digest);
  return MD5ToHex(digest);
}

std::string MakeKeyText(const wxString& password)
{
  const wxScopedCharBuffer utf8 = password.utf8_str();
  if (utf8.length() == 0)
    return std::string();
  return MD5Hex(utf8.data(), utf8.length());
}

TKeyStream::TKeyStream(const wxString& password)
  : fKey{}
  , fEmpty(true)
{
  const std::string text = MakeKeyText(password);
  if (text.empty())
    return;
  // Only the first 16 of the 32 hexadecimal characters are used, as their ASCII bytes.
  std::memcpy(fKey, text.data(), kKeyLength);
  fEmpty = false;
}

// Key position 14 and length 20 use key bytes 14 and 15 byte by byte, then one 16-byte pass as two
// words, then key bytes 0 and 1 for the last two. Since the word loop starts at key position 0,
// the tail always does too.
void TKeyStream::Apply(void* data, size_t length, size_t keyPosition) const
{
  if (fEmpty || length == 0)
    return;
  uint8_t* bytes = static_cast<uint8_t*>(data);
  size_t k = keyPosition % kKeyLength;
  // Up to the next multiple of 16 of the key position, byte by byte.
  while (k != 0 && length > 0)
  {
    *bytes++ ^= fKey[k];
    k = (k + 1) % kKeyLength;
    --length;
  }
  // Whole key lengths as two 64-bit words each; the compiler turns this
  // into vector code.
  uint64_t key0, key1;
  std::memcpy(&key0, fKey, 8);
  std::memcpy(&key1, fKey + 8, 8);
  for (; length >= kKeyLength; bytes += kKeyLength, length -= kKeyLength)
  {
    uint64_t w0, w1;
    std::memcpy(&w0, bytes, 8);
    std::memcpy(&w1, bytes + 8, 8);
    w0 ^= key0;
    w1 ^= key1;
    std::memcpy(bytes, &w0, 8);
    std::memcpy(bytes + 8, &w1, 8);
  }
  for (size_t i = 0; i < length; ++i)
    bytes[i] ^= fKey[i];
}

void ApplyKeyStream(void* data, size_t length, const wxString& password)
{
  TKeyStream(password).Apply(data, length);
}
