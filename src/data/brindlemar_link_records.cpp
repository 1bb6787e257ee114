// Changing many link records of the game data container at once.
#include "data/brindlemar.h"

#include <algorithm>

// The records stay in one sorted vector: each edit finds its place by
// halving and the records between edits move as whole blocks, so that a
// batch costs one pass of block moves instead of one for every record.
void TBrindlemar::ReplaceLinkRecords(std::vector<TLinkRecord> removed, std::vector<TLinkRecord> added)
{
  if (fSortedCount != -1)
    SortLinks();
  std::sort(removed.begin(), removed.end());
  std::sort(added.begin(), added.end());

  // Erase one equal record per entry, moving the blocks between them left.
  auto read = fLinkRecords.begin();
  auto write = fLinkRecords.begin();
  for (const TLinkRecord& record : removed)
  {
    const auto found = std::lower_bound(read, fLinkRecords.end(), record);
    if (found == fLinkRecords.end() || !(*found == record))
      continue;
    write = write == read ? found : std::move(read, found, write);
    read = found + 1;
  }
  if (write != read)
    fLinkRecords.erase(std::move(read, fLinkRecords.end(), write), fLinkRecords.end());

  // Insert from the last new record to the first, moving the blocks right.
  const size_t oldSize = fLinkRecords.size();
  fLinkRecords.resize(oldSize + added.size());
  auto end = fLinkRecords.begin() + std::ptrdiff_t(oldSize);
  auto to = fLinkRecords.end();
  for (size_t i = added.size(); i > 0; --i)
  {
    const auto place = std::upper_bound(fLinkRecords.begin(), end, added[i - 1]);
    to = std::move_backward(place, end, to);
    *--to = added[i - 1];
    end = place;
  }
  fSortedCount = -1;
}
