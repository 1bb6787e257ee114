// The game data container: table registration, type groups, new-game reset,
// the post-load adjustment of old project data and the break-tag rewrite.
#include "data/brindlemar_game.h"

#include "data/field_ids.h"
#include "data/schema.h"
#include "data/schema_type_groups.h"
#include "data/table.h"
#include "data/type_group.h"
#include "files/xml_names.h"
#include "platform/log.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

namespace
{

// The highest XML id: the fields end at 748, the names run one further.
constexpr int LAST_XML_NAME_ID = 749;

bool gTypeGroupsBuilt = false;

} // namespace

TBrindlemarGame::TBrindlemarGame()
  : TBrindlemar(GetSchemaTypeGroup(eGame), CURRENT_DATA_VERSION)
{
  RegisterXMLNames();
  PrepareTables(TABLE_COUNT);
  for (const TSchemaTable& table : GetSchemaTables())
  {
    if (table.fTableId == eGame)
      continue;
    const wxString plural = wxString::FromUTF8(table.fPluralName);
    AddTable(table.fXMLTag, table.fTableId, "e" + plural, wxString::FromUTF8(table.fSingularName), plural,
             GetSchemaTypeGroup(table.fTableId), table.fActiveObjectField);
  }
  // The type groups are shared by every container of the process: only the
  // first one builds them.
  if (!gTypeGroupsBuilt)
  {
    CreateTypeGroups(CURRENT_DATA_VERSION);
    gTypeGroupsBuilt = true;
  }
  ResetGameObject();
}

TBrindlemarGame::~TBrindlemarGame() = default;

void TBrindlemarGame::CreateTypeGroups(int version)
{
  BuildSchemaTypeGroups(version, GetDataVersion());
}

void TBrindlemarGame::RegisterXMLNames()
{
  if (GetXMLNameCount() >= LAST_XML_NAME_ID)
    return;
  try
  {
    RegisterBaseXMLNames();
    for (int id = GetXMLNameCount() + 1; id <= LAST_XML_NAME_ID; ++id)
      AddXMLName(wxString::Format("T%d", id), id);
  }
  catch (const std::exception&)
  {
    wxLogError("TBrindlemarGame: Problem with Creating the XML Names ");
    std::exit(-1);
  }
}

bool TBrindlemarGame::ResetGameObject()
{
  Reset();
  TBrindlemarObject game = GetGameObject();
  if (TTypeGroup* group = GetGameTypeGroup())
    group->ApplyDefaults(game);
  return true;
}

bool TBrindlemarGame::PostLoad()
{
  // Older data kept an outfit's animations of one kind in the order they
  // were made; they are numbered by direction, so that their order by index
  // follows the directions.
  TBrindlemarObjectList outfits;
  GetObjects(eOutfits, outfits, false);
  for (const TBrindlemarObject& outfit : outfits)
  {
    for (int field : {OutfitWalkAnimations, OutfitTalkAnimations, OutfitStandingAnimations})
    {
      TBrindlemarObjectList animations;
      outfit.GetLinkList(field, 0, animations);
      std::vector<TBrindlemarObject*> order;
      for (TBrindlemarObject& animation : animations)
        order.push_back(&animation);
      std::stable_sort(order.begin(), order.end(),
                       [](const TBrindlemarObject* a, const TBrindlemarObject* b)
                       {
                         const int da = a->GetInt(AnimationDirection);
                         const int db = b->GetInt(AnimationDirection);
                         return da != db ? da < db : a->GetIndex() < b->GetIndex();
                       });
      for (size_t i = 0; i < order.size(); ++i)
        order[i]->SetIndex(int(i));
    }
  }

  TBrindlemarObjectList objects;
  GetGameObject().GetLinkList(GameObjects, 0, objects);
  for (const TBrindlemarObject& object : objects)
  {
    TBrindlemarObject animation = object.GetLink(ObjectDefaultAnimation);
    if (!animation.IsInvalid())
      animation.SetName(object.GetName());
  }
  return true;
}

wxString ReplaceBreakTags(const wxString& text, const wxString& search, const wxString& replacement)
{
  if (search.empty())
    return text;
  wxString result;
  size_t from = 0;
  for (;;)
  {
    const size_t at = text.find(search, from);
    if (at == wxString::npos)
      break;
    result.append(text, from, at - from);
    result.append(replacement);
    from = at + search.length();
  }
  result.append(text, from, wxString::npos);
  return result;
}
