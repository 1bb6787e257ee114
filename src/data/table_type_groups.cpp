// The type groups of the tables without a typed view.
#include "data/table_type_groups.h"

#include "data/schema_type_groups.h"
#include "data/table_ids.h"

// Each getter passes its TTableId to GetSchemaTypeGroup and so returns the same shared instance
// that BuildSchemaTypeGroups fills.
TTypeGroup* GetFontsTypeGroup()
{
  return GetSchemaTypeGroup(eFonts);
}

TTypeGroup* GetSpritesTypeGroup()
{
  return GetSchemaTypeGroup(eSprites);
}

TTypeGroup* GetCursorsTypeGroup()
{
  return GetSchemaTypeGroup(eCursors);
}

TTypeGroup* GetCommentSetsTypeGroup()
{
  return GetSchemaTypeGroup(eCommentSets);
}

TTypeGroup* GetOutfitsTypeGroup()
{
  return GetSchemaTypeGroup(eOutfits);
}

TTypeGroup* GetLanguagesTypeGroup()
{
  return GetSchemaTypeGroup(eLanguages);
}

TTypeGroup* GetLoadingsTypeGroup()
{
  return GetSchemaTypeGroup(eLoadings);
}

TTypeGroup* GetParticlesTypeGroup()
{
  return GetSchemaTypeGroup(eParticles);
}

TTypeGroup* GetParticleContainersTypeGroup()
{
  return GetSchemaTypeGroup(eParticleContainers);
}

TTypeGroup* GetCommentSetEntriesTypeGroup()
{
  return GetSchemaTypeGroup(eCommentSetEntries);
}

TTypeGroup* GetAnimationFramesTypeGroup()
{
  return GetSchemaTypeGroup(eAnimationFrames);
}

TTypeGroup* GetWaySystemsTypeGroup()
{
  return GetSchemaTypeGroup(eWaySystems);
}

TTypeGroup* GetScriptsTypeGroup()
{
  return GetSchemaTypeGroup(eScripts);
}

// The pointer is not owned by the caller: the instance lives until the process ends and is shared
// by every game data container.
TTypeGroup* GetInterfaceClassesTypeGroup()
{
  return GetSchemaTypeGroup(eInterfaceClasses);
}

TTypeGroup* GetActionAreasTypeGroup()
{
  return GetSchemaTypeGroup(eActionAreas);
}

TTypeGroup* GetAreaActionsTypeGroup()
{
  return GetSchemaTypeGroup(eAreaActions);
}

TTypeGroup* GetScriptVariablesTypeGroup()
{
  return GetSchemaTypeGroup(eScriptVariables);
}

// Every id used here lies between 0 and 35, so by the declaration of GetSchemaTypeGroup none of
// these getters returns null.
TTypeGroup* GetModelsTypeGroup()
{
  return GetSchemaTypeGroup(eModels);
}
