// The Scenes view: display name and console listing.
#include "data/tt_scene.h"

#include "data/brindlemar.h"
#include "data/field_ids.h"
#include "data/schema_type_groups.h"
#include "data/table_ids.h"
#include "data/tt_text.h"

TTypeGroup* TTScene::GetTypeGroup()
{
  return GetSchemaTypeGroup(eScenes);
}

wxString TTScene::GetDisplayName() const
{
  if (IsInvalid())
    return wxString();
  return TTText(GetLink(SceneNameText)).GetText();
}

void TTScene::ListAll(wxArrayString& lines, const TBrindlemar& container)
{
  TBrindlemarObjectList scenes;
  container.GetObjects(eScenes, scenes, false);
  if (scenes.empty())
  {
    lines.Add("This Game Has No Scenes");
    return;
  }
  scenes.Sort(CompareObjectsByName);
  lines.Add("All Scenes:");
  for (const TBrindlemarObject& scene : scenes)
  {
    lines.Add(wxString::Format("Scene: \"%s\" (Id: %d), %s, Brightness: %d%%", scene.GetName(),
                               scene.GetObjectId(), scene.GetBool(SceneIsMenu) ? "Menu" : "Playable Scene",
                               scene.GetInt(SceneBrightness)));
    const wxString music = scene.GetBool(SceneContinueMusic) ? wxString("Continue From Last Scene")
                                                             : scene.GetPath(SceneMusicFile).GetFullPath();
    lines.Add(wxString::Format("Background Music: %s, Volume: %d, Balance: %d", music,
                               scene.GetInt(SceneMusicVolume), scene.GetInt(SceneMusicBalance)));
    lines.Add(wxString());
  }
}
