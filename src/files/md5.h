// The MD5 message digest (RFC 1321). The key stream that protects the
// player's files is taken from the hexadecimal digest of a password.
#pragma once

#include <cstddef>
#include <cstdint>

class TMD5
{
public:
  TMD5();

  void Update(const void* data, size_t length);
  // The 16-byte digest of everything given so far; the object must not be
  // updated afterwards.
  void Final(uint8_t digest[16]);

private:
  void Transform(const uint8_t block[64]);

  uint32_t fState[4];
  uint64_t fLength; // bytes so far
  uint8_t fBuffer[64];
};
