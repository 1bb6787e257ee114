// The identity of a data object: the pair {object id, table id}. Table ids 0
// to 35 name the rows of the tables, -1 the game object; {-1, -1} names no
// object.
#pragma once

#include <compare>
#include <cstdint>

struct TObjectId
{
  int32_t objectId = -1;
  int32_t tableId = -1;

  constexpr TObjectId() = default;
  constexpr TObjectId(int32_t object, int32_t table)
    : objectId(object)
    , tableId(table)
  {
  }

  // True for {-1, -1}.
  constexpr bool IsEmpty() const { return objectId == -1 && tableId == -1; }

  constexpr bool operator==(const TObjectId&) const = default;
};

// The id of the game object.
constexpr TObjectId GAME_OBJECT_ID{1, -1};
