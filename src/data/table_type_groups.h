// The type groups of the tables that have no typed view of their own; the
// views give theirs through their static GetTypeGroup. Each returns the one
// shared type group of its table.
#pragma once

class TTypeGroup;

TTypeGroup* GetFontsTypeGroup();
TTypeGroup* GetSpritesTypeGroup();
TTypeGroup* GetCursorsTypeGroup();
TTypeGroup* GetCommentSetsTypeGroup();
TTypeGroup* GetOutfitsTypeGroup();
TTypeGroup* GetLanguagesTypeGroup();
TTypeGroup* GetLoadingsTypeGroup();
TTypeGroup* GetParticlesTypeGroup();
TTypeGroup* GetParticleContainersTypeGroup();
TTypeGroup* GetCommentSetEntriesTypeGroup();
TTypeGroup* GetAnimationFramesTypeGroup();
TTypeGroup* GetWaySystemsTypeGroup();
TTypeGroup* GetScriptsTypeGroup();
TTypeGroup* GetInterfaceClassesTypeGroup();
TTypeGroup* GetActionAreasTypeGroup();
TTypeGroup* GetAreaActionsTypeGroup();
TTypeGroup* GetScriptVariablesTypeGroup();
TTypeGroup* GetModelsTypeGroup();
