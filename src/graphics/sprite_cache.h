// The sprite cache: textures of loaded pictures by a key that names the file
// and its loading parameters. The cache holds one use of every texture it
// contains; textures that only the cache holds (use count 1) stay in texture
// memory until their total exceeds the limit, and then the oldest are freed
// down to the target.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <deque>
#include <map>

class TGraphicsInterface;
class TSpriteTexture;

class TSpriteCache
{
public:
  static constexpr int64_t DEFAULT_LIMIT = 40 * 1048576;
  static constexpr int64_t DEFAULT_TARGET = 30 * 1048576;

  // Textures are freed through the renderer that owns the cache.
  explicit TSpriteCache(TGraphicsInterface& renderer);
  TSpriteCache(const TSpriteCache&) = delete;
  TSpriteCache& operator=(const TSpriteCache&) = delete;
  // Deletes the records of textures still cached without calling back into
  // the renderer, which is being destroyed when the cache goes; the
  // renderer's shut-down frees them properly through Clear first.
  ~TSpriteCache();

  // The texture stored under the key, or null. The use count is not
  // changed: the caller adds its own use.
  TSpriteTexture* Find(const wxString& key) const;
  // Adds the texture under the key and takes one use of it. A key that is
  // already present keeps its first texture.
  void Insert(const wxString& key, TSpriteTexture* texture);
  // Drops the key's entry and the cache's use of its texture (freed when no
  // use is left). False when the key is not present.
  bool Remove(const wxString& key);
  // Frees the oldest textures that only the cache holds while their total
  // is above the limit, down to the target. False when nothing had to be
  // done.
  bool Trim();
  // Frees every cached texture, whatever its use count (shut-down only).
  void Clear();
  // Appends the listing of the debug console.
  void PrintStatistics(wxArrayString& lines) const;

  int GetCount() const { return static_cast<int>(fEntries.size()); }
  // Sizes in bytes.
  void SetLimits(int64_t limit, int64_t target);
  int64_t GetLimit() const { return fLimit; }
  int64_t GetTarget() const { return fTarget; }
  int64_t GetTotalSize() const { return fTotalSize; }
  // Memory of the textures that only the cache holds.
  int64_t GetUnusedSize() const;

private:
  using TEntries = std::map<wxString, TSpriteTexture*>;

  void Remove(TEntries::iterator entry);
  // Takes the entry out of the age order and the map.
  void Erase(TEntries::iterator entry);

  TGraphicsInterface& fRenderer;
  TEntries fEntries;
  // Newest entry at the front.
  std::deque<TEntries::iterator> fAgeOrder;
  int64_t fTotalSize = 0;
  int64_t fLimit = DEFAULT_LIMIT;
  int64_t fTarget = DEFAULT_TARGET;
};
