// The typed view of a Buttons row: a button of an interface, which may be a
// command, an item slot or a plain button.
#pragma once

#include "data/brindlemar_object.h"

#include <wx/string.h>

class TTButton : public TBrindlemarObject
{
public:
  TTButton() = default;
  explicit TTButton(const TBrindlemarObject& object)
    : TBrindlemarObject(object)
  {
  }

  static TTypeGroup* GetTypeGroup();

  // The text of the button's name text in the current language (not the row
  // name); empty for an empty view.
  wxString GetName() const;
  // The text of the button's join text in the current language.
  wxString GetJoinText() const;
  // Button types 3 and 6 are commands.
  bool IsCommandButton() const;
  // True when the button's interface names it as its default command.
  bool IsDefaultCommand() const;
  // The button's condition evaluated, differing from its negate flag; a
  // button without a condition is met unless negated.
  bool IsConditionMet() const;
};
