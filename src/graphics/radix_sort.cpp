// Least-significant-byte-first radix sort of float keys with temporal
// coherence.
#include "graphics/radix_sort.h"

#include <cstring>
#include <utility>

namespace {

uint32_t KeyBits(float key)
{
  uint32_t bits;
  std::memcpy(&bits, &key, sizeof(bits));
  return bits;
}

} // namespace

void TRadixSort::ResetRanks(int count)
{
  if (fCapacity <= 0 || fRanks.empty())
    return;
  if (count > fCapacity)
  {
    // Never write past the buffers: grow them to the count.
    Resize(count, count, fStride);
    return;
  }
  fCount = count > 0 ? count : 0;
  for (int i = 0; i < fCount; ++i)
    fRanks[size_t(i)] = i * fStride;
}

void TRadixSort::Resize(int capacity, int count, int stride)
{
  if (capacity < count)
    capacity = count;
  if (capacity == fCapacity && count == fCount && stride == fStride)
    return;
  fCapacity = capacity > 0 ? capacity : 0;
  fStride = stride;
  fRanks.assign(size_t(fCapacity), 0);
  fScratch.assign(size_t(fCapacity), 0);
  fCount = 0;
  ResetRanks(count);
}

bool TRadixSort::Prepare(int capacity, int count, int stride)
{
  if (capacity == 0)
    return false;
  if (fCapacity >= capacity)
  {
    if (stride == fStride)
    {
      if (count == fCount)
        return false;
      ResetRanks(count);
      return true;
    }
    Resize(fCapacity, count, stride);
    return true;
  }
  Resize(capacity, count, stride);
  return true;
}

void TRadixSort::CountKey(uint32_t key)
{
  ++fHistograms[0][key & 0xFF];
  ++fHistograms[1][(key >> 8) & 0xFF];
  ++fHistograms[2][(key >> 16) & 0xFF];
  ++fHistograms[3][key >> 24];
}

bool TRadixSort::Sort(const float* keys, int count)
{
  if (count < 2)
    return true;
  if (count > fCapacity)
    Resize(count, count, fStride > 0 ? fStride : 1);
  if (count != fCount)
    ResetRanks(count);
  std::memset(fHistograms, 0, sizeof(fHistograms));

  const size_t n = size_t(count);
  const size_t stride = size_t(fStride);
  int* ranks = fRanks.data();
  int* scratch = fScratch.data();

  // Coherence check: count the records while the previous order holds; at
  // the first key out of order count the rest and sort.
  float previous = keys[ranks[0]];
  size_t i = 0;
  for (; i < n; ++i)
  {
    float current = keys[ranks[i]];
    if (!(previous <= current))
      break;
    CountKey(KeyBits(keys[i * stride]));
    previous = current;
  }
  if (i == n)
    return false;
  for (; i < n; ++i)
    CountKey(KeyBits(keys[i * stride]));

  uint32_t negatives = 0;
  for (int v = 128; v < 256; ++v)
    negatives += fHistograms[3][v];

  const uint32_t first = KeyBits(keys[0]);
  for (int pass = 0; pass < 3; ++pass)
  {
    const uint32_t* histogram = fHistograms[pass];
    const int shift = pass * 8;
    if (histogram[(first >> shift) & 0xFF] == n)
      continue;
    fOffsets[0] = 0;
    for (int v = 1; v < 256; ++v)
      fOffsets[v] = fOffsets[v - 1] + static_cast<int>(histogram[v - 1]);
    for (size_t k = 0; k < n; ++k)
    {
      int r = ranks[k];
      scratch[fOffsets[(KeyBits(keys[r]) >> shift) & 0xFF]++] = r;
    }
    std::swap(ranks, scratch);
  }

  // Sign and high exponent byte: negative keys first, most negative first
  // (their lower bytes sorted them by growing magnitude, so they are filled
  // in reverse), then the positive keys in ascending order.
  const uint32_t* histogram = fHistograms[3];
  const uint32_t top = first >> 24;
  if (histogram[top] == n)
  {
    if (top >= 128)
    {
      for (size_t k = 0; k < n; ++k)
        scratch[k] = ranks[n - 1 - k];
      std::swap(ranks, scratch);
    }
  }
  else
  {
    fOffsets[0] = static_cast<int>(negatives);
    for (int v = 1; v < 128; ++v)
      fOffsets[v] = fOffsets[v - 1] + static_cast<int>(histogram[v - 1]);
    fOffsets[255] = 0;
    for (int v = 254; v >= 128; --v)
      fOffsets[v] = fOffsets[v + 1] + static_cast<int>(histogram[v + 1]);
    for (int v = 128; v < 256; ++v)
      fOffsets[v] += static_cast<int>(histogram[v]);
    for (size_t k = 0; k < n; ++k)
    {
      int r = ranks[k];
      uint32_t v = KeyBits(keys[r]) >> 24;
      if (v < 128)
        scratch[fOffsets[v]++] = r;
      else
        scratch[--fOffsets[v]] = r;
    }
    std::swap(ranks, scratch);
  }

  // The sorted ranks end in whichever buffer the last pass wrote.
  if (ranks != fRanks.data())
    fRanks.swap(fScratch);
  return true;
}
