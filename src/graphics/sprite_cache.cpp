// Use-counted texture cache with age-ordered trimming.
#include "graphics/sprite_cache.h"

#include "graphics/graphics_interface.h"
#include "graphics/sprite_texture.h"

#include <wx/log.h>

#include <algorithm>

// Only a reference is kept, so the renderer must outlive the cache.
TSpriteCache::TSpriteCache(TGraphicsInterface& renderer)
  : fRenderer(renderer)
{
}

TSpriteCache::~TSpriteCache()
{
  // Textures are deleted directly, whatever their use count, without going through the renderer.
  for (auto& entry : fEntries)
    delete entry.second;
}

TSpriteTexture* TSpriteCache::Find(const wxString& key) const
{
  auto it = fEntries.find(key);
  return it == fEntries.end() ? nullptr : it->second;
}

void TSpriteCache::Insert(const wxString& key, TSpriteTexture* texture)
{
  // A duplicate key leaves the map unchanged: the passed texture is not stored and gains no use or
  // size.
  auto [it, inserted] = fEntries.emplace(key, texture);
  if (!inserted)
    return;
  // A null texture is stored as an entry but adds no use and no size; Trim later removes it with a
  // warning.
  if (texture)
  {
    texture->AddUse();
    fTotalSize += texture->GetMemorySize();
  }
  fAgeOrder.push_front(it);
}

bool TSpriteCache::Remove(const wxString& key)
{
  auto it = fEntries.find(key);
  if (it == fEntries.end())
    return false;
  Remove(it);
  return true;
}

void TSpriteCache::Remove(TEntries::iterator entry)
{
  // The size is subtracted even when other uses remain. The texture is freed only when the cache's
  // use was the last one.
  if (TSpriteTexture* texture = entry->second)
  {
    fTotalSize -= texture->GetMemorySize();
    if (texture->ReleaseUse() <= 0)
      fRenderer.FreeTextureSet(texture);
  }
  Erase(entry);
}

void TSpriteCache::Erase(TEntries::iterator entry)
{
  // The age order is searched linearly, so each removal costs time proportional to the number of
  // entries.
  auto pos = std::find(fAgeOrder.begin(), fAgeOrder.end(), entry);
  if (pos != fAgeOrder.end())
    fAgeOrder.erase(pos);
  fEntries.erase(entry);
}

int64_t TSpriteCache::GetUnusedSize() const
{
  int64_t unused = 0;
  // A use count of 1 means the cache is the only holder.
  for (const auto& entry : fEntries)
    if (entry.second && entry.second->GetUseCount() == 1)
      unused += entry.second->GetMemorySize();
  return unused;
}

bool TSpriteCache::Trim()
{
  int64_t unused = GetUnusedSize();
  // With the defaults, unused memory of 45 MiB exceeds the 40 MiB limit, and the oldest unused
  // textures are freed until the total is at most 30 MiB.
  if (unused <= fLimit || fEntries.empty())
    return false;
  // Walk from the oldest entry; erasing keeps the positions of the newer
  // entries before it.
  for (size_t i = fAgeOrder.size(); i-- > 0 && unused > fTarget;)
  {
    // Entries still held by a picture (use count above 1) are skipped, so the loop can end above
    // the target.
    TEntries::iterator entry = fAgeOrder[i];
    TSpriteTexture* texture = entry->second;
    if (!texture)
    {
      // A null entry is dropped without changing either size.
      wxLogWarning("Cache contains empty entry!");
      fAgeOrder.erase(fAgeOrder.begin() + static_cast<std::ptrdiff_t>(i));
      fEntries.erase(entry);
    }
    else if (texture->GetUseCount() == 1)
    {
      fTotalSize -= texture->GetMemorySize();
      unused -= texture->GetMemorySize();
      // The texture is freed without ReleaseUse; the cache's single use goes with it.
      fRenderer.FreeTextureSet(texture);
      fAgeOrder.erase(fAgeOrder.begin() + static_cast<std::ptrdiff_t>(i));
      fEntries.erase(entry);
    }
  }
  // Returns true once the limit was exceeded, even if nothing could be freed.
  return true;
}

void TSpriteCache::Clear()
{
  // Every texture is freed, including ones a picture still uses; the destructor then finds an
  // empty map.
  for (auto& entry : fEntries)
    if (entry.second)
      fRenderer.FreeTextureSet(entry.second);
  fEntries.clear();
  fAgeOrder.clear();
  fTotalSize = 0;
}

void TSpriteCache::PrintStatistics(wxArrayString& lines) const
{
  int64_t unused = GetUnusedSize();
  lines.Add(wxString::Format("Total number of sprites in cache: %d", GetCount()));
  lines.Add(wxString());
  lines.Add("Sprites which are not used anymore but still in cache:");
  // "Used" shows the unused total. "Free" is the limit minus that total, which goes negative once
  // the limit is exceeded.
  lines.Add(wxString::Format("Used: %lld KB, Free: %lld KB", static_cast<long long>(unused >> 10),
                             static_cast<long long>((fLimit - unused) >> 10)));
  // Unused entries (held by the cache alone), then the ones in use; both
  // from the newest.
  auto listEntries = [&](bool inUse)
  {
    // The age order runs from the front, so the newest entries are listed first.
    for (const auto& entry : fAgeOrder)
    {
      const TSpriteTexture* texture = entry->second;
      // Null entries are skipped, and so are textures with a use count of 0 or less, since they
      // appear in neither list.
      if (!texture || (inUse ? texture->GetUseCount() <= 1 : texture->GetUseCount() != 1))
        continue;
      lines.Add(wxString::Format("%s (%d KB)", entry->first, texture->GetMemorySize() >> 10));
    }
  };
  listEntries(false);
  lines.Add(wxString());
  lines.Add("Sprites which are currently used:");
  listEntries(true);
}

void TSpriteCache::SetLimits(int64_t limit, int64_t target)
{
  // The new sizes are in bytes and take effect on the next Trim.
  fLimit = limit;
  fTarget = target;
}
