// Orders records by a 32-bit float key without moving them: the result is a
// rank list of record positions in ascending key order. Keys that are still
// in the order of the previous ranks cost one pass and no sorting (depth
// orders change little between updates); otherwise four stable byte passes
// of 256 buckets sort them, negative floats first.
#pragma once

#include <cstdint>
#include <vector>

class TRadixSort
{
public:
  TRadixSort() = default;

  // Identity order for n records (record index x stride).
  void ResetRanks(int count);
  // New buffers of the capacity when capacity, count or stride change, and
  // the identity order for count records.
  void Resize(int capacity, int count, int stride);
  // Makes room for capacity records of the stride; true when the ranks were
  // reset (new count, stride or capacity), false when nothing changed.
  bool Prepare(int capacity, int count, int stride);
  // Sorts the ranks by keys[rank] for count records. False when the ranks
  // were already in order and nothing changed. More records than the
  // capacity make the buffers grow first.
  bool Sort(const float* keys, int count);

  // Record positions in float units; the first GetCount entries are valid.
  const int* GetRanks() const { return fRanks.data(); }
  int GetCount() const { return fCount; }
  int GetCapacity() const { return fCapacity; }
  int GetStride() const { return fStride; }

private:
  void CountKey(uint32_t key);

  int fCapacity = 0;
  int fCount = 0;
  int fStride = 0;
  std::vector<int> fRanks;
  std::vector<int> fScratch;
  uint32_t fHistograms[4][256] = {};
  int fOffsets[256] = {};
};
