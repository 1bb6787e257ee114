/*
 * Keeps one table's field descriptions for a build and gives each an aligned byte offset in either
 * the data block or the legacy block of a row. It also records every added field id in a static
 * index shared by all type groups, which FindField reads. After Reset and the AddField calls,
 * PermuteFields may reorder the list once, and SelectFields picks the fields a read or write
 * walks. GetDataLayout and GetLegacyLayout cache an id-ordered view of the offsets. An index entry
 * names a description only while its group holds it: Reset and the destructor withdraw entries,
 * and PermuteFields keeps their positions in step with swaps.
 */
#include "data/type_group.h"

#include "data/value.h"
#include "files/xml_names.h"
#include "platform/log.h"

#include <algorithm>

// Raw static array rather than a container, so no destructor of its own runs at exit before the
// type groups' destructors.
TTypeGroup::TFieldIndexEntry* TTypeGroup::sFieldIndex = nullptr;
int32_t TTypeGroup::sFieldIndexSize = 0;

TTypeGroup::TTypeGroup(int rowTag, int tableId, int appliesTo, int projectFrom, int projectTo,
                       int saveGameFrom, int saveGameTo)
  : fTableId(tableId)
  , fAppliesTo(appliesTo)
  , fRowTag(rowTag)
  , fProjectFrom(projectFrom)
  , fProjectTo(projectTo)
  , fSaveGameFrom(saveGameFrom)
  , fSaveGameTo(saveGameTo)
{
}

TTypeGroup::TTypeGroup(int rowTag, int tableId, int projectFrom, int projectTo)
  : TTypeGroup(rowTag, tableId, eAppliesToBoth, projectFrom, projectTo, -1, -1)
{
}

TTypeGroup::~TTypeGroup()
{
  // Without this the global index would keep pointers to descriptions freed with fFields.
  WithdrawEntries();
}

void TTypeGroup::WithdrawEntries()
{
  for (const auto& field : fFields)
  {
    const int id = field->GetFieldId();
    // Clears an entry only if it still names this group's description; another group may have
    // claimed the id since, and its entry must stay.
    if (id >= 0 && id < sFieldIndexSize && sFieldIndex[id].field == field.get())
      sFieldIndex[id] = TFieldIndexEntry();
  }
}

void TTypeGroup::Reset(int versionBeingRead, int currentVersion)
{
  // Entries are withdrawn before fFields is cleared, while the descriptions they point to still
  // exist.
  WithdrawEntries();
  // The selection points into the field list: drop it with the list.
  fSelection.clear();
  fFields.clear();
  fDataSize = 0;
  fLegacySize = 0;
  fVersionBeingRead = versionBeingRead;
  fCurrentVersion = currentVersion;
  fPermuted = false;
  // Cached layouts are dropped; data groups made with them keep their own shared pointers, so
  // their blocks stay valid.
  fDataLayout.reset();
  fLegacyLayout.reset();
}

bool TTypeGroup::AddField(const TFieldDescription& field)
{
  const int fieldId = field.GetFieldId();
  if (fieldId < 0 || fieldId >= FIELD_INDEX_SIZE)
  {
    wxLogError("TTypeGroup::AddField: field id %d is outside the field index", fieldId);
    return false;
  }
  int from = -1;
  int to = -1;
  field.GetEffectiveRange(from, to);
  const bool inRead = VersionInRange(fVersionBeingRead, from, to);
  // A field is kept when either the version being read or the current version lies in its range;
  // otherwise nothing is written and false is returned.
  if (!inRead && !VersionInRange(fCurrentVersion, from, to))
    return false;

  // Creates the index on demand when no builder prepared it.
  if (sFieldIndex == nullptr)
    PrepareFieldIndex();

  auto description = std::make_unique<TFieldDescription>(field);
  description->fTypeGroup = this;
  // The position is the size of the list before push_back, which is the index the description
  // gets. The index stores the raw pointer, and the unique_ptr keeps the description alive while
  // it sits in fFields.
  sFieldIndex[fieldId] = {description.get(), fTableId, int32_t(fFields.size()), true};
  const int width = GetValueSize(field.GetValueType());
  const int align = GetValueAlignment(field.GetValueType());
  // The field goes to the data block when the current version is still below the field's end or
  // the field has no end (to == -1); otherwise it goes to the legacy block.
  int32_t& size = (fCurrentVersion < to || to == -1) ? fDataSize : fLegacySize;
  // Rounds the block size up to the alignment. For example, size 5 with align 4 gives (5 + 3) / 4
  // * 4 = 8, and a 4-byte value then makes the size 12.
  const int32_t offset = (size + align - 1) / align * align;
  description->fSlotOffset = offset;
  size = offset + width;
  if (&size == &fDataSize)
  {
    description->fInLegacyBlock = false;
    // A data-block field counts as present in the file only if the version being read has it. A
    // legacy field is always marked present.
    description->fPresentInFile = inRead;
  }
  else
  {
    description->fInLegacyBlock = true;
    description->fPresentInFile = true;
  }
  fFields.push_back(std::move(description));
  // Every field-list change drops both cached layouts, so the next Get*Layout rebuilds them with
  // the new offsets.
  fDataLayout.reset();
  fLegacyLayout.reset();
  return true;
}

void TTypeGroup::ApplyDefaults(TBrindlemarObject& row) const
{
  if (fDefaults)
    fDefaults(row);
}

void TTypeGroup::InitStateValues(TBrindlemarObject& row) const
{
  if (fStateInitializer)
    fStateInitializer(row);
}

const TFieldDescription& TTypeGroup::GetField(int fieldId) const
{
  // One shared description for every failed lookup; its reference stays valid for any caller.
  static const TFieldDescription empty(-1, -1, 0, 0);
  if (const TFieldDescription* field = FindField(fieldId))
    return *field;
  wxLogWarning("Tried to access invalid field. Field %s (id: %d) does not exist in table %s (id: %d).",
               GetXMLName(fieldId), fieldId, GetXMLName(fRowTag), fRowTag);
  return empty;
}

int TTypeGroup::GetFieldType(int fieldId) const
{
  return GetField(fieldId).GetValueType();
}

bool TTypeGroup::IsInFile(bool saveGameMode, int version) const
{
  if (saveGameMode)
    return (fAppliesTo == eAppliesToSaveGame || fAppliesTo == eAppliesToBoth) &&
           VersionInRange(version, fSaveGameFrom, fSaveGameTo);
  return (fAppliesTo == eAppliesToProject || fAppliesTo == eAppliesToBoth) &&
         VersionInRange(version, fProjectFrom, fProjectTo);
}

void TTypeGroup::SelectFields(bool saveGameMode, bool linksOnly, bool withoutLegacy)
{
  // The selection is cleared first, so a table that does not apply to the mode leaves an empty
  // selection.
  fSelection.clear();
  const bool applies = saveGameMode ? (fAppliesTo == eAppliesToSaveGame || fAppliesTo == eAppliesToBoth)
                                    : (fAppliesTo == eAppliesToProject || fAppliesTo == eAppliesToBoth);
  if (!applies)
    return;
  for (const auto& field : fFields)
  {
    const int type = field->GetValueType();
    if (linksOnly && type != eValueLink && type != eValueLinkList)
      continue;
    if (!field->AppliesTo(saveGameMode) || !field->IsPresentInFile())
      continue;
    if (withoutLegacy && field->IsLegacy())
      continue;
    fSelection.push_back(field.get());
  }
}

void TTypeGroup::PermuteFields(int seed)
{
  if (fPermuted)
    return;
  const int64_t n = int64_t(fFields.size());
  if (n > 1)
  {
    for (int64_t i = 0; i < n; ++i)
    {
      // The remainder truncates toward zero, as the stored order expects.
      const int64_t j = (int64_t(fFields[size_t(i)]->GetFieldId()) + seed) % (n - 1) + 1;
      // Only forward swaps happen, so each index i takes part in at most one swap as the lower
      // index.
      if (i < j && j < n)
      {
        std::swap(fFields[size_t(i)], fFields[size_t(j)]);
        for (int64_t k : {i, j})
        {
          const int id = fFields[size_t(k)]->GetFieldId();
          // After a swap, both moved descriptions get their new list positions written into the
          // index, but only where the entry still names them.
          if (id >= 0 && id < sFieldIndexSize && sFieldIndex[id].field == fFields[size_t(k)].get())
            sFieldIndex[id].position = int32_t(k);
        }
      }
    }
  }
  // Set even when there is nothing to swap, so calls before the next Reset do nothing.
  fPermuted = true;
}

std::shared_ptr<const TBlockLayout> TTypeGroup::BuildLayout(bool legacy, int32_t size) const
{
  auto layout = std::make_shared<TBlockLayout>();
  layout->size = size;
  for (const auto& field : fFields)
    if (field->IsLegacy() == legacy)
      layout->slots.push_back({field->GetFieldId(), field->GetValueType(), field->GetSlotOffset()});
  // Sorting by field id makes the last slot carry the largest id, which sizes codes.
  std::sort(layout->slots.begin(), layout->slots.end(),
            [](const TSlotLayout& a, const TSlotLayout& b) { return a.fieldId < b.fieldId; });
  if (!layout->slots.empty())
    layout->codes.assign(size_t(layout->slots.back().fieldId) + 1, -1);
  for (const TSlotLayout& slot : layout->slots)
    if (GetValueSize(slot.valueType) > 0 && slot.valueType >= 0)
      layout->codes[size_t(slot.fieldId)] = TBlockLayout::Code(slot.offset, slot.valueType);
  return layout;
}

std::shared_ptr<const TBlockLayout> TTypeGroup::GetDataLayout() const
{
  // Built lazily on first use and cached in a mutable member until the field list changes.
  if (!fDataLayout)
    fDataLayout = BuildLayout(false, fDataSize);
  return fDataLayout;
}

std::shared_ptr<const TBlockLayout> TTypeGroup::GetLegacyLayout() const
{
  if (!fLegacyLayout)
    fLegacyLayout = BuildLayout(true, fLegacySize);
  return fLegacyLayout;
}

void TTypeGroup::PrepareFieldIndex()
{
  if (sFieldIndex == nullptr)
  {
    // Allocated only once; later calls reuse the array.
    sFieldIndex = new TFieldIndexEntry[FIELD_INDEX_SIZE];
    sFieldIndexSize = FIELD_INDEX_SIZE;
  }
  for (int id = 0; id < sFieldIndexSize; ++id)
    sFieldIndex[id].present = false;
}

void TTypeGroup::ReleaseFieldIndex()
{
  // With the size at 0, FindField returns null for every id afterwards.
  delete[] sFieldIndex;
  sFieldIndex = nullptr;
  sFieldIndexSize = 0;
}
