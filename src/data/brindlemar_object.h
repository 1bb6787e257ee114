// The handle through which the program reads and changes the game data: one
// handle names one data object (a row of a table, or the game object) by
// {object id, table id}. A row exists once as its table's registered
// object, which owns the row's data group; every other handle of the row is
// an attached copy that reads and writes through it. Deleting a row empties
// every copy at once; a copy never attaches to a row created later.
//
// The copies of a registered object form an intrusive doubly linked list, so
// that making and destroying a copy costs O(1) however many copies live.
// Handles are used on the main thread only.
#pragma once

#include "data/data_group.h"
#include "data/geometry.h"
#include "data/object_id.h"
#include "data/sprite.h"
#include "data/value.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

class TBrindlemar;
class TBrindlemarObjectList;
class TEventHandlerInterface;
class TTypeGroup;

// The modes of TBrindlemarObject::Move.
enum TMoveMode
{
  eMoveUp = 0,
  eMoveDown = 1,
  eMoveToFirst = 2,
  eMoveToLast = 3,
};

class TBrindlemarObject
{
public:
  // An empty handle.
  TBrindlemarObject() = default;
  // An empty handle that stands for any object when the flag is set.
  explicit TBrindlemarObject(bool any);
  // A registered object with a new data group (the tables and the container
  // make these): no parent yet.
  TBrindlemarObject(int objectId, int index, int tableId, TBrindlemar* container, TTypeGroup* typeGroup);
  TBrindlemarObject(const TBrindlemarObject& other);
  // Null gives an empty handle; otherwise a copy of the registered object of
  // the pointed-to handle.
  explicit TBrindlemarObject(const TBrindlemarObject* other);
  virtual ~TBrindlemarObject();

  TBrindlemarObject& operator=(const TBrindlemarObject& other);
  // Attaches this handle to the row of the other (see the class comment);
  // null detaches it. Assigning a handle of the row this handle already
  // names changes nothing.
  TBrindlemarObject& Assign(const TBrindlemarObject* other);
  // Unbinds the handle. A copy leaves its registered object's list of copies
  // (when asked) and becomes empty; a registered object tears its row down:
  // every copy becomes empty, the plain links of other rows to it are
  // removed, and its data group is destroyed.
  void Detach(bool removeFromReferences = true);

  // The registered object of a copy; the handle itself otherwise.
  TBrindlemarObject* Resolve() { return fRegistered != nullptr ? fRegistered : this; }
  const TBrindlemarObject* Resolve() const { return fRegistered != nullptr ? fRegistered : this; }
  bool IsRegistered() const { return fRegistered == nullptr && fDataGroup != nullptr; }
  // The number of attached copies of a registered object.
  size_t GetCopyCount() const;

  const TObjectId& GetId() const { return Resolve()->fId; }
  int GetObjectId() const { return Resolve()->fId.objectId; }
  int GetTableId() const { return Resolve()->fId.tableId; }
  // No object id or no data group: empty handles, any-handles and copies of
  // deleted rows.
  bool IsInvalid() const
  {
    const TBrindlemarObject* r = Resolve();
    return r->fDataGroup == nullptr || r->fId.objectId == -1;
  }
  bool IsAny() const { return Resolve()->fAny; }
  // Any-handles equal each other only; invalid handles equal each other;
  // otherwise the ids decide.
  bool operator==(const TBrindlemarObject& other) const;

  TBrindlemar* GetContainer() const { return Resolve()->fContainer; }
  // The row's data group (also of a row that has no object id yet); null for
  // empty handles.
  TDataGroup* GetDataGroup() const { return Resolve()->fDataGroup; }
  // The data group of a valid handle; null for an invalid one.
  TDataGroup* ValidDataGroup() const
  {
    // A copy holds its row's data group while it is attached; the data group
    // knows whether its row has an object id.
    TDataGroup* group = fDataGroup;
    return group != nullptr && group->HasObjectId() ? group : nullptr;
  }
  TTypeGroup* GetTypeGroup() const;

  int GetIndex() const { return Resolve()->fIndex; }
  // Sets the row's index; nobody is told.
  void SetIndex(int index) { Resolve()->fIndex = index; }
  int GetParentField() const { return Resolve()->fParentField; }
  const TObjectId& GetParentId() const { return Resolve()->fParent; }
  // A copy of the parent; empty when there is none or it does not exist.
  TBrindlemarObject GetParent() const;
  // Stores the parent and the parent's field on the row and, when the parent
  // is valid, appends an owned link to this row to that field (no record, no
  // notification).
  void SetParent(const TBrindlemarObject& parent, int fieldId);
  // Stores the parent and field only (parents of rows read from a file).
  void SetParentId(const TObjectId& parent, int fieldId);
  // Sets the object id of the row (rows read from a file get theirs late).
  void SetObjectId(int objectId);

  // The name; a shared empty text for an invalid handle.
  const wxString& GetName() const;
  // Renames the row and moves it in its table's name index; false for an
  // invalid handle or an unchanged name. Listeners are not told.
  bool SetName(const wxString& name);
  // The name preceded by the names of up to depth ancestors, outermost
  // first, each followed by ": "; the walk stops at an invalid parent and at
  // the game object.
  wxString GetNamePath(int depth) const;

  // The value type of a field of the row's table; -1 for an invalid handle or
  // (with the type group's warning) a field the table lacks.
  int GetFieldType(int fieldId) const;
  bool IsNotSaved() const;
  void SetNotSaved(bool notSaved);

  // Deletes the row with everything it owns; nothing for an invalid handle.
  void Delete();
  // Moves the row among its siblings (TMoveMode); false when it cannot move.
  bool Move(int mode);
  // Copies the other row's values (all fields, or those listed) and, with
  // withName, its name through SetName. Nothing when either is invalid.
  void CopyValuesFrom(const TBrindlemarObject& other, bool withName, const std::vector<int>* fields);

  // Typed reads: the invalid-handle value at once; for a field the table
  // lacks or of another type the warnings and the zero value.
  bool GetBool(int fieldId) const
  {
    TDataGroup* group = ValidDataGroup();
    return group == nullptr ? false : ValueAsBool(group->GetValue(fieldId, eValueBool));
  }
  int32_t GetInt(int fieldId) const
  {
    TDataGroup* group = ValidDataGroup();
    return group == nullptr ? -1 : ValueAsInt(group->GetValue(fieldId, eValueInt));
  }
  float GetFloat(int fieldId) const
  {
    TDataGroup* group = ValidDataGroup();
    return group == nullptr ? -1.0f : ValueAsFloat(group->GetValue(fieldId, eValueFloat));
  }
  const wxString& GetString(int fieldId) const;
  const wxFileName& GetPath(int fieldId) const;
  const TPoint& GetPoint(int fieldId) const;
  const TRect& GetRect(int fieldId) const;
  const TSprite& GetSprite(int fieldId) const;
  // The address of the value of a field of the given type (the held object
  // for held types); null for an invalid handle and a missing field.
  void* GetValue(int fieldId, int type) const;

  // List reads copy the list into the vector and return its size; an invalid
  // handle gives 0 and leaves the vector alone, a missing field empties it.
  int GetRectList(int fieldId, TRectList& list) const;
  int GetSpriteList(int fieldId, TSpriteList& list) const;
  int GetPointList(int fieldId, TPointList& list) const;
  int GetIntList(int fieldId, TIntList& list) const;
  int GetPathList(int fieldId, TPathList& list) const;
  int GetFloatList(int fieldId, TFloatList& list) const;
  // The element count of a list field (types 6 to 12 and 17); 0 otherwise.
  int GetListSize(int fieldId) const;

  // Sets a field by the setter mode (TSetMode); false for an invalid handle,
  // a field the table lacks and a value of another type.
  bool SetValue(int fieldId, const void* value, int type, int mode);
  bool SetBool(int fieldId, bool value, int mode) { return SetValue(fieldId, &value, eValueBool, mode); }
  bool SetInt(int fieldId, int32_t value, int mode) { return SetValue(fieldId, &value, eValueInt, mode); }
  bool SetString(int fieldId, const wxString& value, int mode)
  {
    return SetValue(fieldId, &value, eValueString, mode);
  }
  bool SetPath(int fieldId, const wxFileName& value, int mode)
  {
    return SetValue(fieldId, &value, eValuePath, mode);
  }
  bool SetFloat(int fieldId, float value, int mode) { return SetValue(fieldId, &value, eValueFloat, mode); }
  bool SetRectList(int fieldId, const TRectList& value, int mode)
  {
    return SetValue(fieldId, &value, eValueRectList, mode);
  }
  bool SetSpriteList(int fieldId, const TSpriteList& value, int mode)
  {
    return SetValue(fieldId, &value, eValueSpriteList, mode);
  }
  bool SetPointList(int fieldId, const TPointList& value, int mode)
  {
    return SetValue(fieldId, &value, eValuePointList, mode);
  }
  bool SetIntList(int fieldId, const TIntList& value, int mode)
  {
    return SetValue(fieldId, &value, eValueIntList, mode);
  }
  bool SetFloatList(int fieldId, const TFloatList& value, int mode)
  {
    return SetValue(fieldId, &value, eValueFloatList, mode);
  }
  bool SetPoint(int fieldId, const TPoint& value, int mode)
  {
    return SetValue(fieldId, &value, eValuePoint, mode);
  }
  bool SetRect(int fieldId, const TRect& value, int mode)
  {
    return SetValue(fieldId, &value, eValueRect, mode);
  }
  bool SetSprite(int fieldId, const TSprite& value, int mode)
  {
    return SetValue(fieldId, &value, eValueSprite, mode);
  }

  // The target of a link field: the any-handle for an any-link, a copy of an
  // existing target, else an empty handle.
  TBrindlemarObject GetLink(int fieldId) const;
  // Link field: a plain link to the target (an owned link replaced deletes
  // its old target); link list: a plain link appended. Notifies a link
  // field's change with the old target when asked.
  bool SetLink(int fieldId, const TBrindlemarObject& target, bool notify);
  // Sets a link field to no target (an any-link too); nothing for a list.
  void ClearLink(int fieldId, bool notify);
  // A link field takes the target only when it names another object (the
  // link form of setter mode 1): an invalid target clears the field;
  // notifying.
  void SetLinkIfChanged(int fieldId, const TBrindlemarObject& target);
  // Makes a link field the any-link; false for other fields.
  bool SetLinkAny(int fieldId, bool notify);
  // See TDataGroup::RemoveLink.
  bool RemoveLink(int fieldId, const TObjectId& target, bool notify);
  // Replaces a link list by plain links to the valid handles of the list
  // (owned targets of the old list are deleted), then notifies once when
  // asked.
  bool SetLinkList(int fieldId, const TBrindlemarObjectList& list, bool notify);
  // The existing targets of a link list in stored order or, for sort 1, by
  // index; true when the list is not empty. Invalid handle: false, the list
  // is left alone.
  bool GetLinkList(int fieldId, int sort, TBrindlemarObjectList& list) const;
  // The same, always by index; true also when empty.
  bool GetSortedLinkList(int fieldId, TBrindlemarObjectList& list) const;
  // The largest index among the existing targets of a link list; -1 when
  // there is none; 0 for an invalid handle.
  int GetMaxIndexInList(int fieldId) const;
  // The first target of a link list whose name equals the name.
  bool FindInLinkList(const wxString& name, int fieldId, TBrindlemarObject& found) const;
  // Appends copies of the objects this row owns, in field order: owned link
  // targets and the existing targets of link lists whose first link is owned.
  void GetOwnedObjects(TBrindlemarObjectList& list) const;

  // Registers a listener on the row, replacing an earlier registration.
  void AddEventHandler(TEventHandlerInterface* listener, int kind);
  void RemoveEventHandler(TEventHandlerInterface* listener);

private:
  void AttachTo(TBrindlemarObject* registered);
  void TearDown();

  TObjectId fId;
  int32_t fIndex = -1;
  // In a registered object: the first of its attached copies.
  TBrindlemarObject* fFirstCopy = nullptr;
  // In an attached copy: its neighbours in the registered object's list.
  TBrindlemarObject* fPrevCopy = nullptr;
  TBrindlemarObject* fNextCopy = nullptr;
  TBrindlemarObject* fRegistered = nullptr;
  TDataGroup* fDataGroup = nullptr;
  TObjectId fParent;
  int32_t fParentField = -1;
  bool fAny = false;
  TBrindlemar* fContainer = nullptr;
};

// Index ascending.
bool CompareObjectsByIndex(const TBrindlemarObject& a, const TBrindlemarObject& b);
// Name ascending, case-sensitive.
bool CompareObjectsByName(const TBrindlemarObject& a, const TBrindlemarObject& b);

// A list of handles that owns heap copies of them: the result of every
// operation that returns several data objects.
class TBrindlemarObjectList
{
public:
  using TCompare = bool (*)(const TBrindlemarObject&, const TBrindlemarObject&);

  class TIterator
  {
  public:
    explicit TIterator(const std::unique_ptr<TBrindlemarObject>* at)
      : fAt(at)
    {
    }
    TBrindlemarObject& operator*() const { return **fAt; }
    TBrindlemarObject* operator->() const { return fAt->get(); }
    TIterator& operator++()
    {
      ++fAt;
      return *this;
    }
    bool operator==(const TIterator& other) const = default;

  private:
    const std::unique_ptr<TBrindlemarObject>* fAt;
  };

  TBrindlemarObjectList() = default;
  TBrindlemarObjectList(const TBrindlemarObjectList& other);
  TBrindlemarObjectList& operator=(const TBrindlemarObjectList& other);
  ~TBrindlemarObjectList();

  // Appends a new heap copy of the handle.
  void Add(const TBrindlemarObject& object);
  // Destroys every handle.
  void Clear();
  void RemoveLast();
  void RemoveAt(size_t position);
  // Stable sort by the predicate.
  void Sort(TCompare compare);

  size_t size() const { return fItems.size(); }
  bool empty() const { return fItems.empty(); }
  TBrindlemarObject& operator[](size_t position) const { return *fItems[position]; }
  TIterator begin() const { return TIterator(fItems.data()); }
  TIterator end() const { return TIterator(fItems.data() + fItems.size()); }

private:
  std::vector<std::unique_ptr<TBrindlemarObject>> fItems;
};
