// The identity of a data object: the pair {object id, table id}. Table ids 0
// to 35 name the rows of the tables, -1 the game object; {-1, -1} names no
// object.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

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

// Hashes an id for unordered containers.
struct TObjectIdHash
{
  size_t operator()(const TObjectId& id) const noexcept
  {
    return std::hash<uint64_t>{}(uint64_t(uint32_t(id.tableId)) << 32 | uint32_t(id.objectId));
  }
};
