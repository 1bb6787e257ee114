// The commands of brdtool: each lives in a file of its own and is listed in
// the dispatch table of main.cpp. A command gets the arguments after its
// name, logs its failures (the log goes to stderr) and returns the exit
// status: 0 on success, 1 on failure.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <wx/string.h>

struct TToolCommand
{
  const char* name;
  const char* usage; // the arguments, after the command's name
  int (*run)(const std::vector<std::string>& arguments);
};

// Arguments split into positional ones and options that take a value
// ("-p PASSWORD", "--kind v"); options may stand anywhere.
struct TToolArguments
{
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;

  // Parses; false (logged) for an unknown option or a missing value.
  bool Parse(const std::vector<std::string>& arguments, const std::vector<std::string>& valueOptions);
  std::string Get(const std::string& option, const std::string& fallback = std::string()) const;
};

wxString FromArgument(const std::string& text);

// The container kind and part number a container file's extension stands
// for ("brd"/"exe" v, "bs007" s with 7, "bo" o, ...); anything else is a
// savegame container (g) without a number.
void KindFromExtension(const wxString& path, int& kind, int& number);

int RunList(const std::vector<std::string>& arguments);
int RunExtract(const std::vector<std::string>& arguments);
int RunPack(const std::vector<std::string>& arguments);
int RunPicture(const std::vector<std::string>& arguments);
int RunDump(const std::vector<std::string>& arguments);
// dump ... --upgrade (upgrade_command.cpp).
int RunUpgradeDump(const std::vector<std::string>& arguments);
int RunWrite(const std::vector<std::string>& arguments);
int RunPassword(const std::vector<std::string>& arguments);
