/*
 * Exercises slots that hold one typed value in raw memory: the width each type id takes, the
 * values a slot starts with and those ResetValue leaves, link equality, how ValuesDiffer compares
 * each type, which types AssignValue copies, and the fallbacks the ValueAs accessors return for a
 * null slot. TSlot gives each check a zeroed, 8-byte-aligned buffer that SetDefaultValue prepares
 * and DestroyValue releases when the slot leaves scope.
 */
#include "data/value.h"

#include "platform/log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{

// One value slot of any type with its held value freed at the end.
class TSlot
{
public:
  explicit TSlot(int type)
    : fType(type)
  {
    std::memset(fBytes, 0, sizeof(fBytes));
    SetDefaultValue(type, fBytes);
  }
  ~TSlot() { DestroyValue(fType, fBytes, nullptr); }
  void* Get() { return fBytes; }

private:
  int fType;
  // Sixteen bytes fit the widest slot, the 16-byte rect, as well as every pointer-sized slot;
  // alignas(8) suits the pointers and the members stored in place.
  alignas(8) unsigned char fBytes[16];
};

// Plain links that differ only in their target, {1, 0} against {2, 0}; 5 is the field id and false
// the owned flag, as the equality cases below show.
const TLink A({1, 0}, 5, false);
const TLink B({2, 0}, 5, false);

} // namespace

TEST(Value, SlotWidths)
{
  EXPECT_EQ(GetValueSize(eValueBool), 1);
  EXPECT_EQ(GetValueSize(eValueInt), 4);
  EXPECT_EQ(GetValueSize(eValueFloat), 4);
  EXPECT_EQ(GetValueSize(eValuePoint), 8);
  EXPECT_EQ(GetValueSize(eValueRect), 16);
  EXPECT_EQ(GetValueSize(eValueNone), 0);
  EXPECT_EQ(GetValueSize(99), 0);
  // Each of these type ids keeps its value behind a pointer, so only the pointer's width counts;
  // an unknown id such as 99 gives 0.
  for (int type : {2, 3, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17})
    EXPECT_EQ(GetValueSize(type), int(sizeof(void*))) << type;
}

TEST(Value, StartAndResetValues)
{
  TSlot point(eValuePoint), rect(eValueRect), integer(eValueInt), real(eValueFloat), text(eValueString),
      sprite(eValueSprite), link(eValueLink), list(eValueIntList);
  // Starting values are a zero point and rect, but -1 for int and float, a sprite scale of 100 and
  // an empty link.
  EXPECT_EQ(ValueAsPoint(point.Get()), (TPoint{0, 0}));
  EXPECT_EQ(ValueAsRect(rect.Get()), (TRect{0, 0, 0, 0}));
  EXPECT_EQ(ValueAsInt(integer.Get()), -1);
  EXPECT_EQ(ValueAsFloat(real.Get()), -1.0f);
  EXPECT_TRUE(ValueAsString(text.Get()).empty());
  EXPECT_EQ(ValueAsSprite(sprite.Get()).GetScale(), 100);
  EXPECT_EQ(ValueAsLink(link.Get()), TLink());

  ValueAsPoint(point.Get()) = {4, 5};
  ValueAsString(text.Get()) = "x";
  ValueAsSprite(sprite.Get()).SetPause(9);
  ValueAsLink(link.Get()) = A;
  ValueAsIntList(list.Get()) = {1, 2};
  // Most slots were first given a non-default value, so the checks below see what ResetValue wrote
  // rather than what the constructor left.
  for (auto [type, slot] : {std::pair{eValuePoint, point.Get()},
                            {eValueRect, rect.Get()},
                            {eValueInt, integer.Get()},
                            {eValueFloat, real.Get()},
                            {eValueString, text.Get()},
                            {eValueSprite, sprite.Get()},
                            {eValueLink, link.Get()},
                            {eValueIntList, list.Get()}})
    ResetValue(type, slot);
  // After a reset, points and rects are all -1 instead of their zero start, the sprite's pause
  // becomes -1 and the list is emptied.
  EXPECT_EQ(ValueAsPoint(point.Get()), (TPoint{-1, -1}));
  EXPECT_EQ(ValueAsRect(rect.Get()), (TRect{-1, -1, -1, -1}));
  EXPECT_EQ(ValueAsInt(integer.Get()), -1);
  EXPECT_EQ(ValueAsFloat(real.Get()), -1.0f);
  EXPECT_TRUE(ValueAsString(text.Get()).empty());
  EXPECT_EQ(ValueAsSprite(sprite.Get()).GetPause(), -1);
  EXPECT_EQ(ValueAsLink(link.Get()), TLink());
  EXPECT_TRUE(ValueAsIntList(list.Get()).empty());
}

TEST(Value, LinkEquality)
{
  // TLink(true) builds an any-link; the Set call on anyB changes its target and flags but keeps it
  // an any-link, so it still equals anyA.
  const TLink anyA(true);
  TLink anyB(true);
  anyB.Set(3, 4, 77, true, true);
  EXPECT_EQ(anyA, anyB);         // any-links match whatever they hold
  EXPECT_FALSE(anyA == TLink()); // never a link that is not one, not even {-1, -1}
  EXPECT_FALSE(TLink() == anyA);
  EXPECT_FALSE(A == TLink({1, 0}, 5, true));  // owned against plain
  EXPECT_FALSE(A == TLink({1, 0}, 6, false)); // another field
  EXPECT_EQ(A, TLink({1, 0}, 5, false));
  TLink link;
  // The fourth argument of Set is the owned flag and the fifth the any flag, as IsOwned and IsAny
  // read back; Reset makes the link equal a default one.
  link.Set(1, 0, 5, true, false);
  EXPECT_TRUE(link.IsOwned());
  EXPECT_FALSE(link.IsAny());
  link.Reset();
  EXPECT_EQ(link, TLink());
}

TEST(Value, ValuesDifferRules)
{
  struct TCase
  {
    const char* what;
    int type;
    std::function<void(void*)> store;
    std::function<bool(void*)> differ;
    bool expected;
  };
  const TLinkList ab{A, B}, ba{B, A}, aa{A, A};
  const TFloatList f12{1, 2}, f21{2, 1};
  // A sprite that differs from the default only by its name.
  const TSprite named = []
  {
    TSprite s;
    s.SetName("n");
    return s;
  }();
  // Link lists compare by checking that each stored link occurs somewhere in the other list, in
  // any order: [A, A] finds A in [A, B] both times, [A, B] finds no B in [A, A], and a list of
  // another size differs. Float lists compare item by item in order, strings by exact case, paths
  // by the file they name once a/../b is normalised, and rects member by member.
  const TCase cases[] = {
      {"link lists in another order", eValueLinkList, [&](void* s) { ValueAsLinkList(s) = ab; },
       [&](void* s) { return ValuesDiffer(eValueLinkList, s, &ba); }, false},
      {"[A, A] against [A, B]", eValueLinkList, [&](void* s) { ValueAsLinkList(s) = aa; },
       [&](void* s) { return ValuesDiffer(eValueLinkList, s, &ab); }, false},
      {"[A, B] against [A, A]", eValueLinkList, [&](void* s) { ValueAsLinkList(s) = ab; },
       [&](void* s) { return ValuesDiffer(eValueLinkList, s, &aa); }, true},
      {"link lists of another size", eValueLinkList, [&](void* s) { ValueAsLinkList(s) = ab; },
       [&](void* s)
       {
         const TLinkList one{A};
         return ValuesDiffer(eValueLinkList, s, &one);
       },
       true},
      {"float lists in another order", eValueFloatList, [&](void* s) { ValueAsFloatList(s) = f12; },
       [&](void* s) { return ValuesDiffer(eValueFloatList, s, &f21); }, true},
      {"equal float lists", eValueFloatList, [&](void* s) { ValueAsFloatList(s) = f12; },
       [&](void* s) { return ValuesDiffer(eValueFloatList, s, &f12); }, false},
      {"strings by case", eValueString, [](void* s) { ValueAsString(s) = "Door"; },
       [](void* s)
       {
         const wxString other = "door";
         return ValuesDiffer(eValueString, s, &other);
       },
       true},
      {"paths naming the same file", eValuePath, [](void* s) { ValueAsPath(s) = wxFileName("a/../b/c.png"); },
       [](void* s)
       {
         const wxFileName other("b/c.png");
         return ValuesDiffer(eValuePath, s, &other);
       },
       false},
      {"owned link against plain", eValueLink, [](void* s) { ValueAsLink(s) = A; },
       [](void* s)
       {
         const TLink owned({1, 0}, 5, true);
         return ValuesDiffer(eValueLink, s, &owned);
       },
       true},
      {"sprites by name", eValueSprite, [](void*) {},
       [&](void* s) { return ValuesDiffer(eValueSprite, s, &named); }, true},
      {"rects by one member", eValueRect,
       [](void* s) {
         ValueAsRect(s) = {1, 2, 3, 4};
       },
       [](void* s)
       {
         const TRect other{1, 2, 3, 5};
         return ValuesDiffer(eValueRect, s, &other);
       },
       true},
  };
  for (const TCase& c : cases)
  {
    // A new slot for each case, so no stored value carries over into the next.
    TSlot slot(c.type);
    c.store(slot.Get());
    EXPECT_EQ(c.differ(slot.Get()), c.expected) << c.what;
  }
}

TEST(Value, AssignCopiesValuesButNeverLinks)
{
  TSlot list(eValuePointList), link(eValueLink), linkList(eValueLinkList);
  const TPointList points{{1, 2}, {3, 4}};
  AssignValue(eValuePointList, list.Get(), &points);
  EXPECT_EQ(ValueAsPointList(list.Get()), points);

  // Both link types keep their defaults after AssignValue, so the call carries no link targets
  // into a slot.
  AssignValue(eValueLink, link.Get(), &A);
  EXPECT_EQ(ValueAsLink(link.Get()), TLink());
  const TLinkList links{A};
  AssignValue(eValueLinkList, linkList.Get(), &links);
  EXPECT_TRUE(ValueAsLinkList(linkList.Get()).empty());
}

TEST(Value, NullSlotsLogAndYieldResetFallbacks)
{
  TLogCapture log;
  SetLogLevel(LOG_LEVEL_INFO);
  struct TCase
  {
    std::function<bool()> isFallback;
    const char* message;
  };
  // Every null lookup logs one message naming its type and yields zero values, not the -1 that
  // ResetValue writes; int lists and link lists share the text 'value for list is NULL'.
  const TCase cases[] = {
      {[] { return ValueAsInt(nullptr) == 0; }, "value for int is NULL"},
      {[] { return ValueAsFloat(nullptr) == 0.0f; }, "value for float is NULL"},
      {[] { return ValueAsBool(nullptr) == false; }, "value for bool is NULL"},
      {[] {
         return ValueAsRect(nullptr) == TRect{0, 0, 0, 0};
       },
       "value for rect is NULL"},
      {[] {
         return ValueAsPoint(nullptr) == TPoint{0, 0};
       },
       "value for point is NULL"},
      {[] { return ValueAsString(nullptr).empty(); }, "value for string is NULL"},
      {[] { return ValueAsPath(nullptr).GetFullPath().empty(); }, "value for path is NULL"},
      {[] { return ValueAsSprite(nullptr) == TSprite(); }, "value for sprite is NULL"},
      {[] { return ValueAsLink(nullptr) == TLink(); }, "value for TLink is NULL"},
      {[] { return ValueAsIntList(nullptr).empty(); }, "value for list is NULL"},
      {[] { return ValueAsLinkList(nullptr).empty(); }, "value for list is NULL"},
  };
  for (const TCase& c : cases)
  {
    // Clearing the log for each case lets the check below demand exactly one message per lookup.
    log.Clear();
    EXPECT_TRUE(c.isFallback()) << c.message;
    EXPECT_EQ(log.GetTexts(LOG_LEVEL_MESSAGE), std::vector<std::string>{c.message});
  }

  // A caller that wrote into a fallback never sees the change again.
  ValueAsInt(nullptr) = 42;
  ValueAsString(nullptr) = "dirty";
  ValueAsIntList(nullptr).push_back(3);
  EXPECT_EQ(ValueAsInt(nullptr), 0);
  EXPECT_TRUE(ValueAsString(nullptr).empty());
  EXPECT_TRUE(ValueAsIntList(nullptr).empty());
}
