// The typed value of one script-command argument, flag or result: empty or
// one of the argument kinds 1 to 15 with its payload. Kind 16 ("variant") is
// only ever declared by a syntax; a value read for it takes the kind of what
// the script passed.
#pragma once

#include "data/brindlemar_object.h"
#include "data/geometry.h"
#include "data/sprite.h"
#include "data/value.h"

#include <wx/string.h>

#include <cstdint>
#include <variant>

struct lua_State;

enum TArgKind
{
  eArgNone = 0,
  eArgBool = 1,
  eArgInt = 2,
  eArgFloat = 3,
  eArgPoint = 4,
  eArgRect = 5,
  eArgString = 6,
  eArgSprite = 7,
  eArgObject = 8,
  eArgIntList = 9,
  eArgFloatList = 10,
  eArgPointList = 11,
  eArgRectList = 12,
  eArgStringList = 13,
  eArgSpriteList = 14,
  eArgObjectList = 15,
  eArgVariant = 16,
};

// The kind's name as messages give it ("int", "brdobject"...); "unknown"
// outside 0 to 16.
const char* GetArgKindName(int kind);

class TArgValue
{
public:
  TArgValue() = default;

  int GetKind() const { return int(fPayload.index()); }
  bool IsEmpty() const { return GetKind() == eArgNone; }

  void SetBool(bool value) { fPayload = value; }
  void SetInt(int32_t value) { fPayload = value; }
  void SetFloat(double value) { fPayload = value; }
  void SetPoint(const TPoint& value) { fPayload = value; }
  void SetRect(const TRect& value) { fPayload = value; }
  void SetString(const wxString& value) { fPayload = value; }
  void SetSprite(const TSprite& value) { fPayload.emplace<eArgSprite>(value); }
  void SetObject(const TBrindlemarObject& value) { fPayload.emplace<eArgObject>(value); }
  void SetIntList(const TIntList& value) { SetList<eArgIntList>(value); }
  void SetFloatList(const TFloatList& value) { SetList<eArgFloatList>(value); }
  void SetPointList(const TPointList& value) { SetList<eArgPointList>(value); }
  void SetRectList(const TRectList& value) { SetList<eArgRectList>(value); }
  void SetStringList(const TStringList& value) { SetList<eArgStringList>(value); }
  void SetSpriteList(const TSpriteList& value) { SetList<eArgSpriteList>(value); }
  void SetObjectList(const TBrindlemarObjectList& value) { SetList<eArgObjectList>(value); }

  // The getters give the payload for their own kind and a shared default
  // (false, 0, (-1, -1), an empty text, handle or list) for any other.
  bool AsBool() const;
  int32_t AsInt() const;
  double AsFloat() const;
  const TPoint& AsPoint() const;
  const TRect& AsRect() const;
  const wxString& AsString() const;
  const TSprite& AsSprite() const;
  const TBrindlemarObject& AsObject() const;
  const TIntList& AsIntList() const;
  const TFloatList& AsFloatList() const;
  const TPointList& AsPointList() const;
  const TRectList& AsRectList() const;
  const TStringList& AsStringList() const;
  const TSpriteList& AsSpriteList() const;
  const TBrindlemarObjectList& AsObjectList() const;

  // Releases the payload; the value is empty.
  void Clear() { fPayload = std::monostate(); }

  // Pushes the value in its Lua form (lists as arrays, texts as UTF-8, the
  // object as object userdata); an empty value pushes nothing.
  void PushToLua(lua_State* state) const;

private:
  // A list of the same kind keeps its vector and is assigned into.
  template <int kind, typename TList> void SetList(const TList& value)
  {
    if (GetKind() == kind)
      std::get<kind>(fPayload) = value;
    else
      fPayload.template emplace<kind>(value);
  }

  // The alternatives stand in the order of the kinds, so that the index of
  // the held alternative is the kind.
  std::variant<std::monostate, bool, int32_t, double, TPoint, TRect, wxString, TSprite, TBrindlemarObject,
               TIntList, TFloatList, TPointList, TRectList, TStringList, TSpriteList, TBrindlemarObjectList>
      fPayload;
};
