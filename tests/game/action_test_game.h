// A running game for the tests of running actions and the interpreter: the
// test game of the scene tests (game control, fake clock, recording
// renderer) with helpers that build actions from lists of parts. Marker
// actions (no parts) make executed parts visible: a START_STOP_ACTION part
// that starts one leaves an entry in the running-action list.
#pragma once

#include "game/action_part_table.h"
#include "game/running_actions.h"
#include "game/trace_flags.h"
#include "platform/log.h"
#include "scene/object_test_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct TPartSpec
{
  TPartSpec(int command_ = 0, int intA_ = 0, int intB_ = 0, const TBrindlemarObject& linkA_ = {},
            int intC_ = 0)
    : command(command_)
    , intA(intA_)
    , intB(intB_)
    , linkA(linkA_)
    , intC(intC_)
  {
  }

  int command;
  int intA;
  int intB;
  TBrindlemarObject linkA;
  int intC;
};

class ActionTest : public testing::Test
{
protected:
  ActionTest() { SetLogLevel(LOG_LEVEL_INFO); }
  ~ActionTest() override
  {
    ClearRunningActions();
    TraceFlags() = 0;
  }

  // An action of the game with the parts in order.
  TBrindlemarObject Action(const std::string& name, const std::vector<TPartSpec>& parts = {})
  {
    TBrindlemarObject action = game.Create(eActions, name, game.GameObject(), GameActions);
    AddParts(action, parts);
    return action;
  }
  void AddParts(const TBrindlemarObject& action, const std::vector<TPartSpec>& parts)
  {
    for (const TPartSpec& spec : parts)
    {
      TBrindlemarObject part;
      game.Game().CreateObject(part, eActionParts, action, ActionPartList);
      part.SetInt(ActionPartCommand, spec.command, eSetIfChangedQuietly);
      part.SetInt(ActionPartIntA, spec.intA, eSetIfChangedQuietly);
      part.SetInt(ActionPartIntB, spec.intB, eSetIfChangedQuietly);
      part.SetInt(ActionPartIntC, spec.intC, eSetIfChangedQuietly);
      if (!spec.linkA.IsInvalid())
        part.SetLink(ActionPartLinkA, spec.linkA, false);
    }
  }

  // A part that starts the marker action of the name (made on first use).
  TPartSpec Mark(const std::string& name)
  {
    TBrindlemarObject marker;
    if (!game.Game().FindObjectByName(wxString::FromUTF8(name), eActions, marker))
      marker = Action(name);
    return {eCmdStartStopAction, 0, 0, marker};
  }

  // The definitions of the running entries, by name, in list order.
  std::vector<std::string> Running() const
  {
    std::vector<std::string> names;
    for (const TGAction* action : GetRunningActions())
      names.push_back(action->GetDefinition().GetName().utf8_string());
    return names;
  }

  int ActiveRows()
  {
    TBrindlemarObjectList rows;
    game.Game().GetObjects(eActiveActions, rows, false);
    return int(rows.size());
  }

  TObjectTestGame game;
  TLogCapture log;
};

// IF_VALUE parts that are always true (int A 7) or false (an empty value,
// -1, equal to int B 0).
inline TPartSpec IfTrue()
{
  return {eCmdIfValue, 7};
}
inline TPartSpec IfFalse()
{
  return {eCmdIfValue, 0, 0};
}
inline TPartSpec Else()
{
  return {eCmdElse};
}
inline TPartSpec EndIf()
{
  return {eCmdEndIf};
}
// A pause of the seconds.
inline TPartSpec PauseSeconds(int seconds)
{
  return {eCmdPause, seconds, 1};
}
