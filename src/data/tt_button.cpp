// The Buttons view.
#include "data/tt_button.h"

#include "data/field_ids.h"
#include "data/schema_type_groups.h"
#include "data/table_ids.h"
#include "data/tt_condition.h"
#include "data/tt_text.h"

TTypeGroup* TTButton::GetTypeGroup()
{
  return GetSchemaTypeGroup(eButtons);
}

wxString TTButton::GetName() const
{
  if (IsInvalid())
    return wxString();
  return TTText(GetLink(ButtonNameText)).GetText();
}

wxString TTButton::GetJoinText() const
{
  if (IsInvalid())
    return wxString();
  return TTText(GetLink(ButtonJoinText)).GetText();
}

bool TTButton::IsCommandButton() const
{
  const int type = GetInt(ButtonType);
  return type == 3 || type == 6;
}

bool TTButton::IsDefaultCommand() const
{
  if (IsInvalid())
    return false;
  // The parent is the interface that owns the button. A button without a parent is never a default
  // command.
  const TBrindlemarObject owner = GetParent();
  if (owner.IsInvalid())
    return false;
  const TBrindlemarObject command = owner.GetLink(InterfaceDefaultCommand);
  // The validity test comes first, so an interface that names no default command never matches.
  return !command.IsInvalid() && command == *this;
}

bool TTButton::IsConditionMet() const
{
  // The != acts as an exclusive or. True with negate unset is met, true with negate set is not,
  // and false with negate set is met.
  return TTCondition(GetLink(ButtonCondition)).Evaluate() != GetBool(ButtonNegateCondition);
}
