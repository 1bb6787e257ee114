// The eighteen value types of the data model's fields, by their codes.
#pragma once

enum TValueType
{
  eValueBool = 0,
  eValueInt = 1,
  eValueString = 2,
  eValuePath = 3,
  eValueFloat = 4,
  eValueNone = 5,  // never used by a field
  eValueRectList = 6,
  eValueSpriteList = 7,
  eValuePointList = 8,
  eValueStringList = 9,
  eValueIntList = 10,
  eValuePathList = 11,
  eValueFloatList = 12,
  eValuePoint = 13,
  eValueRect = 14,
  eValueSprite = 15,
  eValueLink = 16,
  eValueLinkList = 17,
};

constexpr int VALUE_TYPE_COUNT = 18;
