#include "scene/scene.h"

#include "app/game_control.h"
#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "game/character.h"

#include <algorithm>

void TGScene::Paint()
{
  if (!IsVisible())
    return;
  MakeCurrent();
  fBackground.Draw(1.0f, -1);
  for (TManagedObject* entry : fDrawList)
    entry->Paint();
}

void TGScene::ShowScene(const TBrindlemarObject& scene, bool)
{
  Activate(scene);
}

void TGScene::Activate(const TBrindlemarObject& scene)
{
  if (scene.IsInvalid() || scene.IsAny() || fChangingScene)
    return;
  // The change runs once: the notification of GameCurrentScene below comes
  // back here while the flag is set.
  fChangingScene = true;
  TBrindlemarObject::operator=(scene);
  TGameControl* control = GetGameControl();
  if (control != nullptr && control->GetGameData() != nullptr)
  {
    TBrindlemarObject game = control->GetGameData()->GetGameObject();
    if (!(game.GetLink(GameCurrentScene) == scene))
      game.SetLink(GameCurrentScene, scene, true);
  }

  fBackground.ReleaseTexture();
  fBackground.Assign(GetSprite(SceneBackground));
  if (!fBackground.GetPath().GetFullPath().empty())
    fBackground.EnsureLoaded(LOAD_MODE_TEXTURE);
  int width = 0;
  int height = 0;
  if (control != nullptr)
    control->GetGameSize(width, height);
  SetViewSize(width, height);
  const int contentWidth = std::max(fBackground.GetImageWidth(), width);
  const int contentHeight = std::max(fBackground.GetImageHeight(), height);
  SetContentSize(contentWidth, contentHeight);
  SetScrollBounds(GetRect(SceneScrollBounds), contentWidth, contentHeight);
  SetScrollable(GetBool(SceneScrollable));
  fMenuShown = GetBool(SceneIsMenu);

  UpdateCharacters();
  SortDrawList();
  if (control != nullptr)
  {
    control->CenterOnCharacter();
    control->ArrangeInterfaces(false, nullptr);
  }
  fChangingScene = false;
}

void TGScene::UpdateCharacters()
{
  fCharacters.clear();
  TGameControl* control = GetGameControl();
  if (control == nullptr || IsInvalid())
    return;
  for (TGCharacter* character : control->GetCharacters())
    if (character->GetLink(CharacterCurrentScene) == *static_cast<const TBrindlemarObject*>(this))
      fCharacters.push_back(character);
}

void TGScene::SortDrawList()
{
  fDrawList.assign(fCharacters.begin(), fCharacters.end());
  std::stable_sort(fDrawList.begin(), fDrawList.end(), TManagedObject::CompareDrawOrder);
}

TManagedObject* TGScene::FindObject(const TBrindlemarObject& object) const
{
  if (object.IsInvalid())
    return nullptr;
  for (TManagedObject* entry : fDrawList)
    if (*static_cast<const TBrindlemarObject*>(entry) == object)
      return entry;
  return nullptr;
}

THScene::~THScene()
{
  if (!IsInvalid())
    RemoveEventHandler(this);
}

void THScene::ShowScene(const TBrindlemarObject& scene, bool withTransition)
{
  if (scene.IsInvalid() || scene.IsAny() || IsChangingScene())
    return;
  if (!IsInvalid())
    RemoveEventHandler(this);
  TGScene::ShowScene(scene, withTransition);
  AddEventHandler(this, CHANGE_KIND_FIELD);
}

void THScene::LeaveScene()
{
  if (!IsInvalid())
    RemoveEventHandler(this);
  SetSceneObject(TBrindlemarObject());
}

void THScene::OnFieldChanged(int, int, TBrindlemarObject*)
{
}
