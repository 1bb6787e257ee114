// The Interfaces view: cycling the active command.
#include "data/tt_interface.h"

#include "data/field_ids.h"
#include "data/schema_type_groups.h"
#include "data/table_ids.h"
#include "data/tt_button.h"

TTypeGroup* TTInterface::GetTypeGroup()
{
  return GetSchemaTypeGroup(eInterfaces);
}

void TTInterface::SelectNextCommand()
{
  if (IsInvalid())
    return;
  const TBrindlemarObject current = GetLink(InterfaceActiveCommand);
  TBrindlemarObjectList buttons;
  GetSortedLinkList(InterfaceButtons, buttons);

  // buttons.size() marks "not found" for this search and for the usable-button search below.
  size_t at = buttons.size();
  for (size_t i = 0; i < buttons.size(); ++i)
  {
    if (buttons[i] == current)
    {
      at = i;
      break;
    }
  }
  if (at == buttons.size())
    return;

  auto usable = [&](size_t i)
  {
    const TTButton button(buttons[i]);
    return button.IsCommandButton() && button.IsConditionMet();
  };
  size_t found = buttons.size();
  // Two passes make a circular search that starts after the active button. With 4 buttons and the
  // active at index 2, indices 3, 0 and 1 are tried in that order.
  for (size_t i = at + 1; i < buttons.size() && found == buttons.size(); ++i)
    if (usable(i))
      found = i;
  for (size_t i = 0; i < at && found == buttons.size(); ++i)
    if (usable(i))
      found = i;
  if (found != buttons.size())
    SetLink(InterfaceActiveCommand, buttons[found], true);
}
