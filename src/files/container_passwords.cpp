#include "files/container_passwords.h"

#include <cstdint>

namespace
{

// FNV-1a over the identifier's UTF-8 bytes from a start value of the caller,
// with a final mix so that similar identifiers give unrelated passwords.
uint32_t HashIdentifier(const wxString& identifier, uint32_t start, uint32_t prime)
{
  uint32_t hash = start;
  const wxScopedCharBuffer bytes = identifier.utf8_str();
  for (size_t i = 0; i < bytes.length(); ++i)
  {
    hash ^= uint8_t(bytes.data()[i]);
    hash *= prime;
  }
  hash ^= hash >> 16;
  hash *= 0x7feb352dU;
  hash ^= hash >> 15;
  hash *= 0x846ca68bU;
  hash ^= hash >> 16;
  return hash;
}

} // namespace

wxString DeriveMainContainerPassword(const wxString& gameIdentifier)
{
  return wxString::Format("%u", unsigned(HashIdentifier(gameIdentifier, 0x811c9dc5U, 0x01000193U)));
}

wxString DerivePartContainerPassword(const wxString& gameIdentifier)
{
  return wxString::Format("%u", unsigned(HashIdentifier(gameIdentifier, 0x2f6b1c93U, 0x0100019dU)));
}
