// Loading project data: a generated document of more than 30 MiB, stored
// chunked and scrambled in a container, read into the game data container
// (BM_ProjectDataLoad), against inflating the same chunks and running
// libxml2's push parser over them with empty callbacks
// (BM_ProjectDataLoad_Baseline). The three phases a load logs are reported
// as counters of the first benchmark (ms of one load).
#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/table.h"
#include "data/type_group.h"
#include "data/xml/project_file_parser.h"
#include "files/composed_file.h"
#include "files/composed_file_ref.h"
#include "files/container_registry.h"
#include "files/data_file.h"
#include "files/file.h"
#include "files/key_stream.h"
#include "files/xml_names.h"
#include "files/xml_writer.h"
#include "platform/log.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// 31 * 1024 * 1024 = 32,505,856 bytes. GenerateDocument keeps doubling its row count until the
// saved text reaches this size, so the document is at least this large.
constexpr uint32_t kTargetSize = 31u * 1024 * 1024;
// The same password composes the container, opens it in Stored, loads the entry in both loads and
// seeds the baseline's key stream.
const char kXmlPassword[] = "benchmark";

// Writes a value into each field of the row's data group that has a slot, chosen by the field's
// value type. Every value is derived from the field id and the row number, so rows differ from
// each other. For example, an int field with id 4 in row 10 gets 4 * 31 + 10 = 134. Types without
// a case, such as link lists, keep their values; GenerateDocument sets the links.
void FillRow(TBrindlemarObject& row, int number)
{
  TDataGroup* group = row.GetDataGroup();
  for (const auto& owned : group->GetTypeGroup()->GetFields())
  {
    const TFieldDescription& field = *owned;
    void* slot = group->GetValueSlot(field);
    // Fields without a value slot in this group get no value.
    if (slot == nullptr)
      continue;
    const int id = field.GetFieldId();
    switch (field.GetValueType())
    {
    case eValueBool:
      ValueAsBool(slot) = (id + number) % 2 == 0;
      break;
    case eValueInt:
      ValueAsInt(slot) = id * 31 + number;
      break;
    case eValueString:
      // The '&' makes the writer emit an escaped entity, so every load also has to decode one.
      ValueAsString(slot) = wxString::Format("Text %d of row %d & more", id, number);
      break;
    case eValuePath:
      ValueAsPath(slot) = wxFileName(wxString::Format("pictures/scene %d/frame%d.png", number % 50, id));
      break;
    case eValueFloat:
      ValueAsFloat(slot) = float(id % 13) * 0.5f;
      break;
    case eValuePointList:
      ValueAsPointList(slot) = {{number, id}, {id, number}, {1, 2}};
      break;
    case eValueRectList:
      ValueAsRectList(slot) = {{number, id, 20, 30}};
      break;
    case eValueSpriteList:
    {
      TSprite sprite(wxFileName(wxString::Format("pictures/sprite%d.png", number)));
      sprite.SetTransparency(eTransparencyColorKey, 0xFF00FF);
      ValueAsSpriteList(slot) = {sprite, sprite};
      break;
    }
    case eValueIntList:
      ValueAsIntList(slot) = {number, id, 0, 1};
      break;
    case eValueFloatList:
      ValueAsFloatList(slot) = {0.5f, 1.0f};
      break;
    case eValuePoint:
      ValueAsPoint(slot) = {number, id};
      break;
    case eValueRect:
      ValueAsRect(slot) = {number, id, 64, 48};
      break;
    case eValueSprite:
      ValueAsSprite(slot) = TSprite(wxFileName(wxString::Format("pictures/s%d.png", number)));
      break;
    default:
      break;
    }
  }
  row.SetName(wxString::Format("Row %d", number));
}

// Rows in every table that project data hold, each row linked to the one
// before it, until the document passes the target size.
std::string GenerateDocument()
{
  TBrindlemarGame game;
  std::string text;
  // The row count starts at 60 and doubles each round (60, 120, 240, ...). ResetGameObject drops
  // the previous round's rows, so each round rebuilds and saves the whole game. The only exit is
  // reaching kTargetSize.
  for (int rows = 60;; rows *= 2)
  {
    game.ResetGameObject();
    for (TTable* table : game.GetTablesInDocumentOrder())
    {
      // Tables whose type group is not in the file for the current data version are skipped.
      if (!table->GetTypeGroup()->IsInFile(false, CURRENT_DATA_VERSION))
        continue;
      // previous starts invalid for each table, so the first row gets no link. Every later row
      // links each of its link-list fields to the row created before it.
      TBrindlemarObject previous;
      for (int i = 0; i < rows; ++i)
      {
        TBrindlemarObject row;
        game.CreateObject(row, table->GetTableId(), TBrindlemarObject(), -1);
        FillRow(row, i);
        for (const auto& field : row.GetTypeGroup()->GetFields())
        {
          if (field->GetValueType() == eValueLinkList && !previous.IsInvalid())
            row.GetDataGroup()->SetLink(field->GetFieldId(), previous.GetId(), false);
        }
        previous = row;
      }
    }
    TXMLStringWriter writer;
    game.Save(writer);
    const TMemoryBuffer& buffer = writer.GetTextBuffer();
    // Copies the writer's buffer so it outlives the writer, which is destroyed at the end of the
    // round.
    text.assign(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
    if (text.size() >= kTargetSize)
      return text;
  }
}

// The document, chunked and scrambled as an entry of a registered
// container; made once per process.
struct TStoredDocument
{
  std::string folder;
  wxFileName container;
  wxFileName entry;
  size_t textSize = 0;

  TStoredDocument()
  {
    // These two calls run before GenerateDocument, so the document is saved under these settings.
    SetFieldOrderPermutation(false);
    TBrindlemarGame::RegisterXMLNames();
    const std::string text = GenerateDocument();
    textSize = text.size();
    std::string pattern = (std::filesystem::temp_directory_path() / "brdbench-XXXXXX").string();
    // mkdtemp replaces the six X in pattern in place, so on success pattern holds the new folder's
    // path.
    folder = mkdtemp(pattern.data()) != nullptr ? pattern : std::string("/tmp");
    const std::string plain = folder + "/project.xml";
    // The plain file exists only so AddFile can read it. It is removed once the container is
    // composed.
    std::FILE* out = std::fopen(plain.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    TComposedFile composed;
    composed.Reset(-1, CONTAINER_SAVEGAME);
    wxString virtualName;
    // AddFile fills virtualName. That name is later kept as entry, and both benchmarks open the
    // document through it.
    composed.AddFile(wxFileName(plain), virtualName, ENTRY_CHUNKED | ENTRY_SCRAMBLED, false);
    container = wxFileName(folder + "/project.sav");
    composed.Compose(container, kXmlPassword);
    entry = wxFileName(virtualName);
    std::remove(plain.c_str());
  }
  ~TStoredDocument()
  {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

// The static is built once, on the first call. The container is opened again on every call, before
// either benchmark reads the entry.
TStoredDocument& Stored()
{
  static TStoredDocument stored;
  OpenSaveGameContainer(stored.container, kXmlPassword);
  return stored;
}

// The milliseconds in "<phase> finished. Needed time: N ms".
double PhaseMs(TLogCapture& log, const std::string& phase)
{
  // Returns the number after ": " in the first info line that starts with phase; atof stops at "
  // ms". For example, "SortLinks finished. Needed time: 37 ms" gives 37. Returns -1 if no line
  // matches.
  for (const std::string& line : log.GetTexts(LOG_LEVEL_INFO))
    if (line.rfind(phase, 0) == 0)
      return std::atof(line.c_str() + line.find(": ") + 2);
  return -1;
}

void BM_ProjectDataLoad(benchmark::State& state)
{
  TStoredDocument& stored = Stored();
  for (auto _ : state)
  {
    // Building and destroying the game stay outside the timing, so only Load is measured.
    state.PauseTiming();
    auto game = std::make_unique<TBrindlemarGame>();
    state.ResumeTiming();
    if (!game->Load(stored.entry, kXmlPassword, false, eLoadScopeAll, nullptr, nullptr))
      state.SkipWithError("the document did not load");
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  // One more load for the phases it logs.
  TBrindlemarGame game;
  TLogCapture log;
  SetLogLevel(LOG_LEVEL_INFO);
  game.Load(stored.entry, kXmlPassword, false, eLoadScopeAll, nullptr, nullptr);
  state.counters["serialization_ms"] = PhaseMs(log, "Serialization finished");
  state.counters["setup_parents_ms"] = PhaseMs(log, "SetupParents finished");
  state.counters["sort_links_ms"] = PhaseMs(log, "SortLinks finished");
  state.counters["document_mib"] = double(stored.textSize) / (1024.0 * 1024.0);
  // The byte rate counts the plain text size per load, not the smaller packed container.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stored.textSize));
}

// The signatures match libxml2's SAX2 namespace callbacks. Doing nothing leaves only tokenising
// and well-formedness checks in the baseline.
void EmptyStart(void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                const xmlChar**)
{
}

void EmptyEnd(void*, const xmlChar*, const xmlChar*, const xmlChar*)
{
}

void BM_ProjectDataLoad_Baseline(benchmark::State& state)
{
  TStoredDocument& stored = Stored();
  const TKeyStream key(kXmlPassword);
  // Each chunk's packed bytes and inflated text must fit one slice. uncompress writes at most
  // length bytes into text.
  std::vector<uint8_t> packed(TProjectFileParser::kSliceSize);
  std::vector<uint8_t> text(TProjectFileParser::kSliceSize);
  for (auto _ : state)
  {
    TFile file;
    if (!OpenDataFile(file, stored.entry.GetFullPath()))
      state.SkipWithError("the entry did not open");
    xmlSAXHandler handler;
    // Zeroing leaves every other callback null. XML_SAX2_MAGIC makes libxml2 call startElementNs
    // and endElementNs.
    std::memset(&handler, 0, sizeof(handler));
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = EmptyStart;
    handler.endElementNs = EmptyEnd;
    xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
    xmlCtxtUseOptions(context, XML_PARSE_NOENT | XML_PARSE_NONET);
    for (;;)
    {
      uint32_t original = 0;
      uint32_t size = 0;
      // Each chunk starts with two big-endian 32-bit words: the original size, then the packed
      // size. The loop ends on a failed read or on the end marker in the first word.
      if (!file.ReadUInt32BE(original) || !file.ReadUInt32BE(size) || original == TFile::kChunkEndMarker)
        break;
      file.Read(packed.data(), int32_t(size));
      // Each chunk is unscrambled from key offset 0 and then inflated. length goes in as the
      // capacity of text and comes back as the inflated size.
      key.Apply(packed.data(), size, 0);
      uLongf length = uLongf(text.size());
      uncompress(text.data(), &length, packed.data(), uLong(size));
      xmlParseChunk(context, reinterpret_cast<const char*>(text.data()), int(length), 0);
    }
    // The final call with terminate set to 1 finishes the document in the parser.
    xmlParseChunk(context, nullptr, 0, 1);
    xmlFreeParserCtxt(context);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stored.textSize));
}

} // namespace

// Each iteration is a full load of more than 31 MiB, so the iteration count is fixed at three.
BENCHMARK(BM_ProjectDataLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProjectDataLoad_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3);
