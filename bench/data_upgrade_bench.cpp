// Loading project data of version 99 through TBrindlemar::LoadGame, with the
// version upgrade (BM_ProjectUpgradeLoad), against loading the same project
// stored at version 157, which runs only the load completion
// (BM_ProjectUpgradeLoad_Baseline). The project has 10,000 action parts in
// 1,000 actions and 50 interfaces that ten characters own, with a share of
// the action parts pointing into the interfaces, so that the move of the
// interfaces to the game redirects references.
#include "data/brindlemar_game.h"
#include "data/data_xml.h"
#include "data/field_ids.h"
#include "data/table.h"
#include "data/table_ids.h"
#include "data/type_group.h"
#include "data/xml/project_file_parser.h"
#include "files/xml_names.h"
#include "files/xml_writer.h"

#include <benchmark/benchmark.h>
#include <wx/filefn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Sizes of the generated project. 10 characters with 5 interfaces each give 50 interfaces. 20
// scenes, 5 objects each and 10 actions per object give 1,000 actions. With 10 parts each, that is
// 10,000 action parts.
constexpr int kCharacters = 10;
constexpr int kInterfacesPerCharacter = 5;
constexpr int kButtons = 6;
constexpr int kScenes = 20;
constexpr int kObjectsPerScene = 5;
constexpr int kActionsPerObject = 10;
constexpr int kPartsPerAction = 10;
constexpr int kTexts = 500;

// Copies exactly GetLength bytes of the writer's buffer, so the text needs no terminating zero.
std::string Text(const TXMLWriter& writer)
{
  const TMemoryBuffer& buffer = writer.GetTextBuffer();
  return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

// Creates the row through its table, under parent in parentField when given. The defaults, an
// empty parent and -1, leave it without a parent.
TBrindlemarObject AddRow(TBrindlemar& game, int tableId, const wxString& name,
                         const TBrindlemarObject& parent = TBrindlemarObject(), int parentField = -1)
{
  TBrindlemarObject row;
  game.GetTable(tableId)->CreateObject(row, parent, parentField, false);
  row.SetName(name);
  return row;
}

// The container as project data of an older version, with the fields only
// that version stores.
std::string WriteAtVersion(TBrindlemar& game, int version)
{
  TXMLStringWriter writer;
  writer.BeginElement(100);
  writer.WriteIntAttribute(53, -1);
  writer.WriteIntAttribute(54, -1);
  writer.SetVersions(version, version);
  writer.WriteIntAttribute(17, version);
  writer.EndStartTag(true);
  // Fields are selected on each type group just before it is written: first the game object's
  // group, then each table in document order.
  game.GetGameTypeGroup()->SelectFields(false, false, false);
  WriteDataGroupXML(*game.GetGameObject().GetDataGroup(), writer);
  for (TTable* table : game.GetTablesInDocumentOrder())
  {
    table->GetTypeGroup()->SelectFields(false, false, false);
    WriteTableXML(*table, writer);
  }
  writer.EndElement(100);
  return Text(writer);
}

void SetPart(TBrindlemarObject& part, int command, int a, int b, int c)
{
  // The command and its three int fields, set together for one action part.
  part.SetInt(ActionPartCommand, command, eSetAlways);
  part.SetInt(ActionPartIntA, a, eSetAlways);
  part.SetInt(ActionPartIntB, b, eSetAlways);
  part.SetInt(ActionPartIntC, c, eSetAlways);
}

std::string GenerateVersion99Project()
{
  TBrindlemarGame game;
  // Clear, then the type groups of version 99, then the legacy blocks. All the rows below are
  // created after this, so they follow that older layout.
  game.Clear();
  game.CreateTypeGroups(99);
  game.CreateLegacyBlocks();
  TBrindlemarObject g = game.GetGameObject();
  g.SetPoint(GameSize, {800, 600}, eSetAlways);

  std::vector<TBrindlemarObject> texts;
  for (int i = 0; i < kTexts; ++i)
    texts.push_back(AddRow(game, eTexts, wxString::Format("Text %d", i)));

  struct TInterface
  {
    TBrindlemarObject row;
    std::vector<TBrindlemarObject> buttons;
    std::vector<TBrindlemarObject> conditions;
  };
  std::vector<TInterface> interfaces;
  for (int c = 0; c < kCharacters; ++c)
  {
    TBrindlemarObject character =
        AddRow(game, eCharacters, wxString::Format("Character %d", c), g, GameCharacters);
    // Only character 0 becomes the game's first character.
    if (c == 0)
      g.SetLink(GameFirstCharacter, character, false);
    for (int k = 0; k < kInterfacesPerCharacter; ++k)
    {
      TInterface entry;
      entry.row = AddRow(game, eInterfaces, wxString::Format("Interface %d.%d", c, k), character,
                         CharacterInterfaces);
      for (int b = 0; b < kButtons; ++b)
        entry.buttons.push_back(
            AddRow(game, eButtons, wxString::Format("Button %d", b), entry.row, InterfaceButtons));
      for (int n = 0; n < 2; ++n)
      {
        entry.conditions.push_back(
            AddRow(game, eConditions, wxString::Format("Condition %d", n), entry.row, InterfaceConditions));
        AddRow(game, eValues, wxString::Format("Value %d", n), entry.row, InterfaceValues);
      }
      // The first button of each interface links to that interface's first condition, a reference
      // between rows that the interface owns.
      entry.buttons[0].SetLink(ButtonCondition, entry.conditions[0], false);
      interfaces.push_back(entry);
    }
  }

  // action counts 0 to 999 across all scenes and objects and picks what each action points at.
  // Action 23 uses interface 23 % 50 = 23, text 23 and text (23 * 7 + 3) % 500 = 164.
  int action = 0;
  for (int s = 0; s < kScenes; ++s)
  {
    TBrindlemarObject scene = AddRow(game, eScenes, wxString::Format("Scene %d", s), g, GameScenes);
    for (int o = 0; o < kObjectsPerScene; ++o)
    {
      TBrindlemarObject object =
          AddRow(game, eObjects, wxString::Format("Object %d", o), scene, SceneObjects);
      for (int a = 0; a < kActionsPerObject; ++a, ++action)
      {
        TBrindlemarObject row =
            AddRow(game, eActions, wxString::Format("Action %d", action), object, ObjectActions);
        const TInterface& panel = interfaces[size_t(action) % interfaces.size()];
        const TBrindlemarObject& text = texts[size_t(action) % texts.size()];
        const TBrindlemarObject& other = texts[size_t(action * 7 + 3) % texts.size()];
        for (int j = 0; j < kPartsPerAction; ++j)
        {
          TBrindlemarObject part = AddRow(game, eActionParts, "part", row, ActionPartList);
          // The part's position j fixes its command and links. Parts 3, 6 and 9 can point into an
          // interface: part 3 at the first condition for even actions, part 6 at a button for
          // every fourth action, and part 9 at the interface row for every tenth.
          switch (j)
          {
          case 0:
            SetPart(part, 24, 100, 50, 0);
            part.SetLink(ActionPartLinkA, text, false);
            break;
          case 1:
            SetPart(part, 11, 80, 20, 0);
            part.SetLink(ActionPartLinkA, other, false);
            break;
          case 2:
            SetPart(part, 31, 1, 0, 0);
            part.SetLink(ActionPartLinkA, text, false);
            part.SetLink(ActionPartLinkB, other, false);
            break;
          case 3:
            SetPart(part, 1, 0, 0, 0);
            part.SetLink(ActionPartLinkA, action % 2 == 0 ? panel.conditions[0] : text, false);
            break;
          case 4:
            SetPart(part, 104, 5000, 0, 0);
            break;
          case 5:
            SetPart(part, 20, 0, 0, 0);
            part.SetLink(ActionPartLinkA, other, false);
            break;
          case 6:
            SetPart(part, action % 4 == 0 ? 45 : 23, 0, 0, 0);
            // Action 8: 8 % 4 == 0, so command 45 and button 8 % 6 = 2 of interface 8.
            part.SetLink(ActionPartLinkA, action % 4 == 0 ? panel.buttons[size_t(action) % kButtons] : text,
                         false);
            break;
          case 7:
            SetPart(part, 123, 1, 0, 0);
            break;
          case 8:
            SetPart(part, 103, 0, 1, 0);
            break;
          default:
            SetPart(part, 56, 1, 1, 0);
            // This gives 100 of the 1,000 actions a last part that links the interface row itself.
            if (action % 10 == 0)
              part.SetLink(ActionPartLinkA, panel.row, false);
            break;
          }
        }
      }
    }
  }
  // The text is written while the version-99 type groups are in place. They are set back to the
  // current version only afterwards.
  const std::string text = WriteAtVersion(game, 99);
  game.CreateTypeGroups(CURRENT_DATA_VERSION);
  return text;
}

// The two documents in a folder of their own, made once per process: the
// project of version 99 and the same project saved at version 157 after
// LoadGame upgraded it.
struct TUpgradeDocuments
{
  // Temporary folder that holds both documents, or /tmp when mkdtemp fails. It is removed with its
  // contents on destruction.
  std::string folder;

  TUpgradeDocuments()
  {
    // The field order permutation is switched off and the XML names registered before any document
    // is written or loaded.
    SetFieldOrderPermutation(false);
    TBrindlemarGame::RegisterXMLNames();
    std::string pattern = (std::filesystem::temp_directory_path() / "brdupgrade-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in pattern in place, so pattern then names the folder it
    // created.
    folder = mkdtemp(pattern.data()) != nullptr ? pattern : std::string("/tmp");
    Write("project99.bmd", GenerateVersion99Project());
    TBrindlemarGame game;
    // The second document is written only if this upgrade load succeeds. Otherwise the baseline's
    // load fails and it reports an error.
    if (game.LoadGame(wxFileName(folder + "/project99.bmd"), "", eLoadScopeAll, true, nullptr))
    {
      TXMLStringWriter writer;
      // Save writes the data after LoadGame upgraded it, so the baseline loads the same project
      // without the upgrade step.
      game.Save(writer);
      Write("project157.bmd", Text(writer));
    }
  }
  ~TUpgradeDocuments()
  {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // Writes the text byte for byte. A file that cannot be opened is skipped without notice, so the
  // later load of it fails.
  void Write(const std::string& name, const std::string& text) const
  {
    std::FILE* out = std::fopen((folder + "/" + name).c_str(), "wb");
    if (out == nullptr)
      return;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
};

TUpgradeDocuments& Documents()
{
  // Both documents are generated on the first call from either benchmark and deleted when the
  // static is destroyed at exit.
  static TUpgradeDocuments documents;
  return documents;
}

void LoadRepeatedly(benchmark::State& state, const char* name)
{
  TUpgradeDocuments& documents = Documents();
  // The player opens its game file relative to the current directory.
  const wxString previous = wxGetCwd();
  // The document is loaded by its bare name, so the working directory points at the folder for the
  // whole run and is restored afterwards.
  wxSetWorkingDirectory(documents.folder);
  for (auto _ : state)
  {
    state.PauseTiming();
    // Building and destroying the game are untimed, so only LoadGame is measured.
    auto game = std::make_unique<TBrindlemarGame>();
    state.ResumeTiming();
    if (!game->LoadGame(wxFileName(name), "", eLoadScopeAll, false, nullptr))
      state.SkipWithError("the project did not load");
    // Reading the action-part count keeps the loaded result in use.
    benchmark::DoNotOptimize(game->GetObjectCount(eActionParts));
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  wxSetWorkingDirectory(previous);
}

void BM_ProjectUpgradeLoad(benchmark::State& state)
{
  // Both benchmarks run the same loop, and only the file differs: this one needs the upgrade, the
  // baseline does not.
  LoadRepeatedly(state, "project99.bmd");
}

void BM_ProjectUpgradeLoad_Baseline(benchmark::State& state)
{
  LoadRepeatedly(state, "project157.bmd");
}

BENCHMARK(BM_ProjectUpgradeLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectUpgradeLoad_Baseline)->Unit(benchmark::kMillisecond);

} // namespace
