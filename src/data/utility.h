// Small helpers of the data model: size texts and big-endian integers.
#pragma once

#include <cstdint>

#include <wx/string.h>

// Reads "<digits>x<digits>" (lower-case x, nothing else). Leading zeros are
// allowed; values outside the int range are refused. On failure the outputs
// are untouched.
bool ParseSize(const wxString& text, int& width, int& height);

// (b0 << 24) | (b1 << 16) | (b2 << 8) | b3.
uint32_t ReadBigEndianU32(const uint8_t* bytes);
