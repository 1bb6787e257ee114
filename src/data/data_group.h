// The values of one data object (a row of a table or the game object): its
// name, a data block with one slot per field of the current data version, a
// legacy block while older data is read, and its listeners. Every change of
// a value passes through here; the link operations keep the container's link
// records in step and delete owned objects whose owning link is removed.
#pragma once

#include "data/object_id.h"
#include "data/type_group.h"
#include "data/value.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

class TBrindlemar;
class TBrindlemarObject;
class TBrindlemarObjectList;
class TEventHandlerInterface;

// How a setter treats an unchanged value and the listeners.
enum TSetMode
{
  eSetAlways = 0,           // always assign, then notify
  eSetIfChanged = 1,        // assign and notify only when the value differs
  eSetIfChangedQuietly = 2, // assign only when it differs, never notify
};

class TDataGroup
{
public:
  // Name "Unnamed"; the blocks of the type group's sizes with the start value
  // in every slot; extra int -1; not hidden; no listeners.
  TDataGroup(TBrindlemar* container, TTypeGroup* typeGroup, TBrindlemarObject* owner);
  ~TDataGroup();
  TDataGroup(const TDataGroup&) = delete;
  TDataGroup& operator=(const TDataGroup&) = delete;

  // A new legacy block of the type group's current legacy layout (an older
  // one is freed first); none when the layout is empty.
  void CreateLegacyBlock();
  // Frees the legacy block with the layout it was made with.
  void FreeLegacyBlock();
  bool HasLegacyBlock() const { return fLegacy != nullptr; }

  TTypeGroup* GetTypeGroup() const { return fTypeGroup; }
  // Whether the owner has an object id (rows read from a file get theirs
  // after the data group exists); kept by the owner.
  bool HasObjectId() const { return fHasObjectId; }
  void SetHasObjectId(bool has) { fHasObjectId = has; }
  TBrindlemar* GetContainer() const { return fContainer; }
  TBrindlemarObject* GetOwner() const { return fOwner; }

  // The slot of a field of the type group: in the legacy block for a legacy
  // field, else in the data block; null when that block does not exist or
  // does not hold the field.
  void* GetValueSlot(const TFieldDescription& field);

  // The slot of a field of the given type, or null after the warnings.
  void* GetValue(int fieldId, int type)
  {
    // The data block's own layout answers the common case.
    if (unsigned(fieldId) < fSlotCodeCount)
    {
      const int32_t code = fSlotCodes[fieldId];
      if (code >= 0 && (code & 31) == type)
        return fData + (code >> 5);
    }
    return GetValueChecked(fieldId, type);
  }

  // Sets a field of the given type by the setter mode; false for an unknown
  // field, another type or a field without a slot. Tells the listeners (no
  // object) unless the mode says otherwise.
  bool SetValue(int fieldId, const void* value, int type, int mode);

  const wxString& GetName() const { return fName; }
  // Stores a name that differs from the current one; true when it changed.
  // Nobody is told.
  bool SetName(const wxString& name);
  // The header of a row element read from a file: the owner's object id and
  // index, the extra int and the name.
  void SetHeader(int objectId, int index, int extraInt, const wxString& name);
  int GetExtraInt() const { return fExtraInt; }
  void SetHidden(bool hidden) { fHidden = hidden; }
  bool IsHidden() const { return fHidden; }

  // Link field: replaces the link unless it is equal to the new one (an owned
  // link that is replaced deletes its target first, telling the listeners),
  // keeps the link record, then notifies with the previous target when
  // notify is set. Link-list field: appends the link (never notifies); the
  // target {-1, -1} gives false. Any other field: false.
  bool StoreLink(int fieldId, const TObjectId& target, bool owned, bool notify);
  bool SetLink(int fieldId, const TObjectId& target, bool notify)
  {
    return StoreLink(fieldId, target, false, notify);
  }
  bool SetOwnedLink(int fieldId, const TObjectId& target, bool notify)
  {
    return StoreLink(fieldId, target, true, notify);
  }
  bool ClearLink(int fieldId, bool notify) { return StoreLink(fieldId, TObjectId(), false, notify); }
  // Link field only: clears it, then makes it the any-link.
  bool SetLinkAny(int fieldId, bool notify);
  // Link field: clears it whatever it held (notifying with the old target
  // when asked); link list: takes out the first link to the target (no
  // notification). An owned link removed deletes its target with everything
  // the target owns. False for the target {-1, -1}, a missing list entry and
  // other field types.
  bool RemoveLink(int fieldId, const TObjectId& target, bool notify);
  // RemoveLink without the deletion: an owned link taken out leaves its
  // target in ownedTarget (else {-1, -1}) for the caller to delete. In a
  // link list, at names the position of the first link to the target when
  // the caller knows it (the list is then not searched).
  bool TakeLink(int fieldId, const TObjectId& target, bool notify, TObjectId& ownedTarget,
                size_t at = SIZE_MAX);
  // For a row being deleted: removes the plain link to it from a link field
  // (which then holds no target) or the first plain link to it from a link
  // list. Nobody is told, nothing is deleted; the caller drops the records.
  void RemovePlainLinkTo(int fieldId, const TObjectId& target);
  // Empties a link list: owned targets are deleted, plain links lose their
  // records. Nobody is told.
  void ClearLinkList(int fieldId);
  // The existing targets of a link list, sorted by index; always true.
  bool GetLinkedObjects(int fieldId, TBrindlemarObjectList& list);

  // Copies the name and the values of a data group of the same type group
  // (all fields, or those whose ids are in the filter). Owned links are
  // copied only when asked; link records follow the copied links. Nobody is
  // told.
  void CopyValues(const TDataGroup& source, bool copyOwnedLinks, const std::vector<int>* filter);
  // Name "Unnamed", the selected fields of the type group to their reset
  // values, every listener registration dropped.
  void Reset();

  // Registers a listener for a change kind, replacing its earlier
  // registration.
  void AddListener(TEventHandlerInterface* listener, int kind);
  // Drops the first registration of the listener.
  void RemoveListener(TEventHandlerInterface* listener);
  size_t GetListenerCount() const { return fListeners.size(); }
  // Calls every listener registered with the kind, in registration order,
  // with a handle of the target (looked up without a message) or none. A
  // listener removed meanwhile is not called. Returns false when a listener
  // destroyed this data group, which must then not be touched any more.
  bool NotifyListeners(int fieldId, int kind, const TObjectId* target);

  // Removes the link record of a plain link with a target held by this
  // object, unless the container is clearing.
  void DropLinkRecord(const TLink& link);

private:
  struct TListener
  {
    TEventHandlerInterface* listener;
    int32_t kind;
  };

  // Marks a stack frame that calls out (listeners, deletions) so that it can
  // tell whether this data group still exists afterwards.
  class TLifeGuard
  {
  public:
    explicit TLifeGuard(TDataGroup& group);
    ~TLifeGuard();
    bool Alive() const { return !fDestroyed; }

  private:
    friend class TDataGroup;
    TDataGroup* fGroup;
    TLifeGuard* fOuter;
    bool fDestroyed = false;
  };

  void* GetValueChecked(int fieldId, int type);
  void AddLinkRecord(const TLink& link);
  TObjectId OwnerId() const;
  // Deletes a row with its tree after its owning link was removed.
  static void DeleteRemovedTarget(TBrindlemar* container, const TObjectId& target);
  // Moves the owner in its table's name index after a name change that did
  // not pass through the handle.
  void Reindex();

  wxString fName;
  // The blocks, 8-byte aligned, and their bytes.
  std::unique_ptr<uint64_t[]> fDataStorage;
  std::unique_ptr<uint64_t[]> fLegacyStorage;
  unsigned char* fData = nullptr;
  // The slot codes of the data block's layout (TBlockLayout::codes).
  const int32_t* fSlotCodes = nullptr;
  unsigned fSlotCodeCount = 0;
  bool fHasObjectId = false;
  unsigned char* fLegacy = nullptr;
  std::shared_ptr<const TBlockLayout> fDataLayout;
  std::shared_ptr<const TBlockLayout> fLegacyLayout;
  TBrindlemarObject* fOwner;
  std::vector<TListener> fListeners;
  TTypeGroup* fTypeGroup;
  int32_t fExtraInt = -1;
  TBrindlemar* fContainer;
  bool fHidden = false;
  TLifeGuard* fGuards = nullptr;
};

// True for the links that have a link record: a target, neither owned nor any.
inline bool NeedsLinkRecord(const TLink& link)
{
  return link.HasTarget() && !link.IsOwned() && !link.IsAny();
}
