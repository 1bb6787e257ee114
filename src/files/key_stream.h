// The key stream that scrambles the player's own files: the bytes are
// combined by exclusive-or with the first 16 characters of the lower-case
// hexadecimal MD5 digest of a password. Scrambling and unscrambling are the
// same operation; an empty password leaves the data unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/string.h>

// The 32-character lower-case hexadecimal form of a 16-byte digest.
std::string MD5ToHex(const uint8_t digest[16]);

// The lower-case hexadecimal MD5 digest of a byte range.
std::string MD5Hex(const void* data, size_t length);

// The key text of a password: MD5Hex of its UTF-8 bytes (no terminating
// zero). Empty for a password whose UTF-8 form is empty.
std::string MakeKeyText(const wxString& password);

// The 16-byte key stream of one password, made once and applied to any
// number of byte ranges.
class TKeyStream
{
public:
  static constexpr size_t kKeyLength = 16;

  explicit TKeyStream(const wxString& password);

  // True when the password is empty: Apply changes nothing.
  bool IsEmpty() const { return fEmpty; }
  const uint8_t* GetKey() const { return fKey; }

  // byte[i] ^= key[(keyPosition + i) mod 16] for i in [0, length). Every
  // piece of data starts at key position 0 unless the caller continues a
  // stream (a window that starts inside scrambled data).
  void Apply(void* data, size_t length, size_t keyPosition = 0) const;

private:
  uint8_t fKey[kKeyLength];
  bool fEmpty;
};

// Applies the key stream of the password to the bytes in place, from key
// position 0.
void ApplyKeyStream(void* data, size_t length, const wxString& password);
