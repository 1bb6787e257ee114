// The typed view of a Conditions row. A value condition holds a boolean
// that actions, scripts and the console set; a combined condition joins two
// other conditions with "and" or "or", each operand and the result
// optionally negated. Evaluation follows the operands recursively and
// refuses cycles, which damaged or careless game data can contain.
#pragma once

#include "data/brindlemar_object.h"

#include <wx/arrstr.h>

class TTCondition : public TBrindlemarObject
{
public:
  explicit TTCondition(const TBrindlemarObject& object)
    : TBrindlemarObject(object)
  {
  }

  static TTypeGroup* GetTypeGroup();

  // EvaluatePath with an empty path.
  bool Evaluate() const;
  // The path holds the combined conditions whose evaluation is under way,
  // outermost first; it is the same on return as on entry. A view on no row
  // is true, a value condition its value; a condition already in the path
  // logs "Tried to evaluate condition '%s' (id: %d) which has a cyclic
  // reference: %s" (the first condition of the path and the chain) and is
  // false at that level. Both operands are always evaluated.
  bool EvaluatePath(TBrindlemarObjectList& path) const;
  // Sets the value of a value condition when it differs (listeners are
  // told); true when it changed. A combined condition or no row: false.
  bool SetValue(bool value);

  // Appends the console listing of every condition, sorted by name: "All
  // Conditions:" and one line per condition with its stored value.
  static void ListAll(wxArrayString& lines, const TBrindlemar& container);
};
