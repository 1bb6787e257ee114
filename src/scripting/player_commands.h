// The player's script commands (startAction, setVolume, getSteamStat ...),
// each a command class registered as a global Lua function with its
// declared syntax and help texts.
#pragma once

struct lua_State;

// Registers the 18 player commands in their fixed order.
void RegisterPlayerCommandList(lua_State* state);

struct TPoint;
// A point of the game's picture in window coordinates (through the game
// size and the renderer's viewport); false without a game or renderer.
bool ToScreen(const TPoint& game, TPoint& screen);
