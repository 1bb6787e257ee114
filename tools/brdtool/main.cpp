// brdtool: a test tool that packs, lists and extracts game containers (and,
// as the subsystems grow, other game files). Scripts and tests rely on its
// interface: "brdtool COMMAND ARGUMENTS...", exit status 0 on success and 1
// on failure, with the logged messages on stderr. Commands live in files of
// their own and are listed in the table below.
#include "platform/log.h"
#include "tool_command.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstring>

namespace
{

const TToolCommand kCommands[] = {
    {"list", "CONTAINER [-p PASSWORD]", RunList},
    {"extract", "CONTAINER INDEX OUT [-p PASSWORD]", RunExtract},
    {"pack",
     "OUT [-p PASSWORD] [--kind v|s|c|i|o|g|m] [--part N] ENTRY...  (ENTRY: file:PATH[:FLAGS] or "
     "buffer:PATH[:FLAGS])",
     RunPack},
    {"picture", "IN OUT.rgba [--key RRGGBB]", RunPicture},
    {"dump",
     "DOC [--form plain|scrambled|chunked|chunked-scrambled] [-p PASSWORD] [--savegame]  or  "
     "--container C --index I [-p PASSWORD] [--savegame]  or  DOC --upgrade [-p PASSWORD]  or  --container C "
     "--index I --upgrade [-p PASSWORD]",
     RunDump},
    {"write", "IN.xml OUT --form plain|scrambled|chunked|chunked-scrambled [-p PASSWORD]", RunWrite},
    {"password", "GAME-IDENTIFIER main|parts", RunPassword},
};

// Writes each logged message as one line on stderr, without time or level.
class TStderrLog : public wxLog
{
protected:
  void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
  {
    std::fprintf(stderr, "%s\n", message.utf8_str().data());
    std::fflush(stderr);
  }
};

int Usage()
{
  std::fprintf(stderr, "usage:\n");
  for (const TToolCommand& command : kCommands)
    std::fprintf(stderr, "  brdtool %s %s\n", command.name, command.usage);
  return 1;
}

} // namespace

int main(int argc, char** argv)
{
  wxInitializer initializer(argc, argv);
  if (!initializer.IsOk())
    return 1;
  TStderrLog log;
  wxLog* previous = wxLog::SetActiveTarget(&log);
  SetLogLevel(DEFAULT_LOG_LEVEL);

  int status = -1;
  if (argc >= 2)
    for (const TToolCommand& command : kCommands)
      if (std::strcmp(argv[1], command.name) == 0)
      {
        status = command.run(std::vector<std::string>(argv + 2, argv + argc));
        if (status < 0)
        {
          std::fprintf(stderr, "usage: brdtool %s %s\n", command.name, command.usage);
          status = 1;
        }
      }
  if (status < 0)
    status = Usage();

  wxLog::FlushActive();
  wxLog::SetActiveTarget(previous);
  return status;
}
