// The command line (wxWidgets' parser) and "config.ini" of the player.
#include "app/player_settings.h"

#include "platform/safe_file.h"

#include <wx/cmdline.h>
#include <wx/convauto.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgout.h>
#include <wx/textfile.h>

#include <climits>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

// The parser's table, ending with the wxCMD_LINE_NONE entry at which IsOptionWithValueApart's loop
// stops. ParseCommandLine asks the parser for options by their short names ("w", "ns", "r", ...),
// and the one optional parameter becomes the input file.
const wxCmdLineEntryDesc kCommandLine[] = {
    {wxCMD_LINE_SWITCH, "w", "window", "no full screen", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "ns", "nosounds", "disable sounds", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "nv", "novideos", "disable videos", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, "r", "resolution",
     "resolution of full screen mode (game|auto|desktop) or window size in windowed mode (e.g. 640x480 for a "
     "game with resolution 320x240)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "utw", "usetexforwidescreen",
     "Defines if internally a texture is used for widescreen support (r=auto|desktop). Currently in "
     "development "
     "because both techniques make problem on some hardware. Possible settings: true|false",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "utc", "usetexcompression", "use texture compression (disabled|enabled)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "tcq", "texcompressionquality", "set texture compression quality (low|medium|high)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "ll", "loglevel", "log level for log messages (error|warning|info)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "lf", "logfile",
     "optional path for log file. this can be useful to create a log file before the input file is loaded. "
     "Otherwise the log file is created after the input file was loaded.",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "s", "savegame", "load savegame", wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_OPTION, "g", "graphics", "graphics interface", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "l", "language", "game language", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "uld", "uselocaldir",
     "use local directory (default) for savegames, otherwise a common directory will be used (true|false)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "input file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

// A name-to-value table of one setting; the first entry whose name equals
// the text (without regard to case) gives the value.
struct TNamedValue
{
  const char* name;
  int value;
};

// On no match, value is left untouched, so callers keep the setting they had. For example,
// "warning" matches "Warning" and gives 2.
bool FindNamedValue(const wxString& text, std::initializer_list<TNamedValue> table, int& value)
{
  for (const TNamedValue& entry : table)
    if (text.IsSameAs(entry.name, false))
    {
      value = entry.value;
      return true;
    }
  return false;
}

// "Desktop", "Game", "Auto" or an explicit size.
bool ParseResolution(const wxString& text, TPlayerSettings& settings)
{
  // Names are tried first: "game" sets RESOLUTION_GAME and leaves windowSize alone. Only text that
  // names no mode is read as a size.
  if (FindNamedValue(text,
                     {{"Desktop", RESOLUTION_DESKTOP}, {"Game", RESOLUTION_GAME}, {"Auto", RESOLUTION_AUTO}},
                     settings.resolutionMode))
    return true;
  // ParseWindowSize writes the size only on success, so a bad text changes neither the mode nor
  // the size.
  if (!ParseWindowSize(text, settings.windowSize))
    return false;
  settings.resolutionMode = RESOLUTION_EXPLICIT;
  // Kept for InitPlayer's warning, which quotes the text when a width or height below 1 is
  // replaced by the game's size.
  settings.windowSizeText = text;
  return true;
}

bool IsDigits(const wxString& text)
{
  // Empty text fails, so "640x" and "x480" are refused by ParseWindowSize.
  if (text.empty())
    return false;
  // Only ASCII digits pass: a sign, a space or a decimal point makes the text fail.
  for (wxUniChar c : text)
    if (c < '0' || c > '9')
      return false;
  return true;
}

// A whole unsigned decimal number of at most max; false for anything else.
bool ParseBoundedNumber(const wxString& text, int max, int& value)
{
  if (!IsDigits(text))
    return false;
  // Leading zeros are dropped but one digit is always kept: "0000000640" becomes "640" and "000"
  // becomes "0". So padding does not trip the length limit.
  wxString digits = text;
  while (digits.length() > 1 && digits[0] == '0')
    digits.Remove(0, 1);
  // At most nine digits means at most 999999999, which fits a 32-bit long, so ToLong cannot
  // overflow. With max INT_MAX the bound below therefore never rejects anything.
  if (digits.length() > 9)
    return false;
  long number = 0;
  // The caller's bound: a "config.ini" volume of "150" against max 100 fails, and the volume keeps
  // its earlier value.
  if (!digits.ToLong(&number) || number > max)
    return false;
  value = int(number);
  return true;
}

// The parts of one "config.ini" line: key and value as the file's rules cut
// them. False for a line that carries no setting.
bool SplitConfigLine(const wxString& line, wxString& key, wxString& value)
{
  // Lines starting with an apostrophe or '#' are comments. Leading spaces are not trimmed: in "
  // Language=x" the key is empty and matches nothing.
  if (line.empty() || line[0] == '\'' || line[0] == '#')
    return false;
  const int equals = line.Find('=');
  if (equals == wxNOT_FOUND)
    return false;
  // The key ends at the first space or '=': "MusicVolume = 80" gives key "MusicVolume" and value
  // "80". The value starts after the first '=' with spaces skipped.
  size_t keyEnd = 0;
  while (keyEnd < line.length() && line[keyEnd] != ' ' && line[keyEnd] != '=')
    ++keyEnd;
  key = line.Left(keyEnd);
  size_t start = size_t(equals) + 1;
  while (start < line.length() && line[start] == ' ')
    ++start;
  // Only File may be quoted, so its value can hold spaces: File = "my game.dat" gives my game.dat.
  // Without a closing quote, the rest of the line is taken.
  if (key.IsSameAs("File", false) && start < line.length() && line[start] == '"')
  {
    const wxString rest = line.Mid(start + 1);
    value = rest.BeforeFirst('"');
    return true;
  }
  // Other values end at the first space, so "Fullscreen = Yes ; x" gives "Yes".
  size_t end = start;
  while (end < line.length() && line[end] != ' ')
    ++end;
  value = line.Mid(start, end - start);
  return true;
}

// A character an option name of wxWidgets' parser may hold.
bool IsOptionNameCharacter(wxUniChar c)
{
  return wxIsalnum(c) || c == '-' || c == '_' || c == '?';
}

// The option of the table that the word names whole ("-r", "--resolution"):
// the parser then takes the next word as its value.
bool IsOptionWithValueApart(const wxString& word)
{
  // Only options carry values; switches and the input-file parameter never make the caller skip a
  // word. Joined forms such as "-r640x480" match no entry.
  for (const wxCmdLineEntryDesc* entry = kCommandLine; entry->kind != wxCMD_LINE_NONE; ++entry)
  {
    if (entry->kind != wxCMD_LINE_OPTION)
      continue;
    if ((entry->shortName != nullptr && word == wxString("-") + entry->shortName) ||
        (entry->longName != nullptr && word == wxString("--") + entry->longName))
      return true;
  }
  return false;
}

// The text as UTF-8; false when it holds a code point beyond U+10FFFF (a
// UTF-32 file may), which the converter refuses with an assertion and an
// empty result.
bool ToUtf8(const wxString& text, std::string& bytes)
{
  // Checked per code point first, because the converter asserts on such values instead of failing
  // quietly.
  for (wxUniChar c : text)
    if (c.GetValue() > 0x10FFFF)
      return false;
  const wxScopedCharBuffer converted = text.utf8_str();
  // An empty result for non-empty text is taken as a failed conversion.
  if (converted.length() == 0 && !text.empty())
    return false;
  bytes.assign(converted.data(), converted.length());
  return true;
}

// Lower case, because WriteConfigVolumes compares them with the lowered line. These are the same
// five volume keys ReadConfigFile reads.
const char* const kVolumeKeys[] = {"musicvolume", "soundvolume", "speechvolume", "movievolume",
                                   "globalvolume"};

} // namespace

bool ParseWindowSize(const wxString& text, TWindowSize& size)
{
  // The first lower-case 'x' splits the text. "640x480" gives 640 and 480; "640X480" has no 'x';
  // "1x2x3" fails because "2x3" is not digits.
  const int x = text.Find('x');
  if (x == wxNOT_FOUND)
    return false;
  const wxString width = text.Left(size_t(x));
  const wxString height = text.Mid(size_t(x) + 1);
  int w = 0;
  int h = 0;
  if (!ParseBoundedNumber(width, INT_MAX, w) || !ParseBoundedNumber(height, INT_MAX, h))
    return false;
  size.width = w;
  size.height = h;
  return true;
}

bool CheckLongOptionNames(int argc, char** argv)
{
  // Walks the words the way the parser will see them. An option's value written apart is skipped,
  // so "-lf --%x" does not count as a nameless option.
  for (int i = 1; i < argc; ++i)
  {
    // The words as the parser gets them.
    const wxString word = wxString::FromUTF8(argv[i]);
    // After "--" every word is a parameter, even one starting with "--".
    if (word == "--")
      return true;
    if (word.length() > 2 && word.StartsWith("--") && !IsOptionNameCharacter(word[2]))
    {
      // A parser is built only to print the usage. It gets just the program's name, so parsing
      // cannot add its own errors.
      wxCmdLineParser parser(kCommandLine);
      parser.SetCmdLine(1, argv);
      wxMessageOutput::Get()->Printf("Option '%s' has no name.\n", word);
      parser.Usage();
      return false;
    }
    if (IsOptionWithValueApart(word))
      ++i;
  }
  return true;
}

bool ParseCommandLine(int argc, char** argv, TPlayerSettings& settings)
{
  // The check also runs here, so a direct call refuses such words before wxWidgets' parser sees
  // them.
  if (!CheckLongOptionNames(argc, argv))
    return false;
  std::vector<wxString> words;
  for (int i = 0; i < argc; ++i)
    words.push_back(wxString::FromUTF8(argv[i]));
  // The wide buffers keep the converted words alive while the parser holds pointers into them. The
  // pointer array ends with null, as argv does.
  std::vector<wxChar*> pointers;
  std::vector<wxWCharBuffer> buffers;
  for (const wxString& word : words)
    buffers.push_back(word.wc_str());
  for (wxWCharBuffer& buffer : buffers)
    pointers.push_back(buffer.data());
  pointers.push_back(nullptr);

  wxCmdLineParser parser(kCommandLine);
  parser.SetCmdLine(argc, pointers.data());
  // Parse(true) prints the usage itself on an error or a help request. Any non-zero result leaves
  // settings unchanged.
  if (parser.Parse(true) != 0)
    return false;

  // Work is done on a copy, and settings is written only at the end.
  TPlayerSettings parsed = settings;
  if (parser.Found("w"))
  {
    parsed.fullScreen = false;
    // The Marked flags make ReadConfigFile keep the command line's value for the same key.
    parsed.fullScreenMarked = true;
  }
  if (parser.Found("ns"))
    parsed.soundsDisabled = true;
  if (parser.Found("nv"))
    parsed.videosDisabled = true;

  wxString value;
  if (parser.Found("r", &value))
  {
    parsed.resolutionMarked = true;
    if (!ParseResolution(value, parsed))
      wxLogWarning("Invalid value for command line parameter 'resolution'.");
  }
  if (parser.Found("utw", &value))
  {
    parsed.useTextureForWidescreenMarked = true;
    int flag = 0;
    if (FindNamedValue(value, {{"true", 1}, {"false", 0}}, flag))
      parsed.useTextureForWidescreen = flag != 0;
    else
      wxLogWarning("Invalid value for command line parameter 'usetexforwidescreen'.");
  }
  if (parser.Found("utc", &value))
  {
    int flag = 0;
    if (FindNamedValue(value, {{"Disabled", 0}, {"Enabled", 1}}, flag))
      parsed.useTextureCompression = flag != 0;
    else
      wxLogWarning("Invalid value for command line parameter 'usetexcompression'.");
  }
  if (parser.Found("tcq", &value))
  {
    if (!FindNamedValue(value, {{"Low", 0}, {"Medium", 1}, {"High", 2}}, parsed.textureCompressionQuality))
      wxLogWarning("Invalid value for command line parameter 'texcompressionquality'.");
  }
  if (parser.Found("ll", &value))
  {
    parsed.logLevelMarked = true;
    if (!FindNamedValue(value, {{"Error", 1}, {"Warning", 2}, {"Info", 5}}, parsed.logLevel))
      wxLogWarning("Invalid value for command line parameter 'loglevel'.");
  }
  if (parser.Found("lf", &value))
    parsed.logFile = value;
  long number = 0;
  if (parser.Found("s", &number))
    parsed.savegameNumber = number < INT_MIN ? INT_MIN : number > INT_MAX ? INT_MAX : int(number);
  if (parser.Found("l", &value))
  {
    parsed.language = value;
    parsed.languageMarked = true;
  }
  if (parser.GetParamCount() > 0)
  {
    // Only the first parameter is used.
    parsed.inputFile = parser.GetParam(0);
    parsed.inputFileMarked = true;
  }
  settings = parsed;
  return true;
}

bool ReadConfigFile(const wxString& folder, TPlayerSettings& settings)
{
  const wxString path = folder + "config.ini";
  // Without the file, false keeps InitPlayer's configReadFolder empty, so ShutdownPlayer writes no
  // volumes.
  if (!wxFileName::FileExists(path))
    return false;
  wxTextFile file;
  {
    // Silences wxWidgets' own error messages while opening; failure is reported only through
    // false.
    wxLogNull quiet;
    if (!file.Open(path, wxConvAuto()))
      return false;
  }
  // Lines are taken in order, so a later line overrides an earlier one with the same key, except
  // for keys the command line marked.
  for (size_t i = 0; i < file.GetLineCount(); ++i)
  {
    wxString key;
    wxString value;
    if (!SplitConfigLine(file.GetLine(i), key, value))
      continue;
    int number = 0;
    if (key.IsSameAs("Language", false))
    {
      if (!settings.languageMarked)
        settings.language = value;
    }
    else if (key.IsSameAs("File", false))
    {
      if (!settings.inputFileMarked)
        settings.inputFile = value;
    }
    else if (key.IsSameAs("MusicVolume", false) && ParseBoundedNumber(value, 100, number))
      settings.volumes.music = number;
    else if (key.IsSameAs("SoundVolume", false) && ParseBoundedNumber(value, 100, number))
      settings.volumes.sound = number;
    else if (key.IsSameAs("SpeechVolume", false) && ParseBoundedNumber(value, 100, number))
      settings.volumes.speech = number;
    else if (key.IsSameAs("MovieVolume", false) && ParseBoundedNumber(value, 100, number))
      settings.volumes.movie = number;
    else if (key.IsSameAs("GlobalVolume", false) && ParseBoundedNumber(value, 100, number))
      settings.volumes.global = number;
    else if (key.IsSameAs("Fullscreen", false))
    {
      if (!settings.fullScreenMarked && FindNamedValue(value, {{"Yes", 1}, {"No", 0}}, number))
        settings.fullScreen = number != 0;
    }
    else if (key.IsSameAs("Intro", false))
    {
      if (FindNamedValue(value, {{"Yes", 1}, {"No", 0}}, number))
        settings.intro = number != 0;
    }
    else if (key.IsSameAs("UseTextureForWidescreen", false))
    {
      if (!settings.useTextureForWidescreenMarked && FindNamedValue(value, {{"Yes", 1}, {"No", 0}}, number))
        settings.useTextureForWidescreen = number != 0;
    }
    else if (key.IsSameAs("Resolution", false))
    {
      if (!settings.resolutionMarked && !ParseResolution(value, settings))
        wxLogWarning("Invalid value for parameter Resolution in config file.");
    }
    else if (key.IsSameAs("UseTextureCompression", false))
    {
      if (FindNamedValue(value, {{"Disabled", 0}, {"Enabled", 1}}, number))
        settings.useTextureCompression = number != 0;
    }
    else if (key.IsSameAs("TextureCompressionQuality", false))
      FindNamedValue(value, {{"Low", 0}, {"Medium", 1}, {"High", 2}}, settings.textureCompressionQuality);
    else if (key.IsSameAs("MaxColorDepth", false))
      FindNamedValue(value, {{"32", 0}, {"20", 1}, {"16", 2}}, settings.colorDepthMode);
    else if (key.IsSameAs("LogLevel", false))
    {
      // The same value table as the command line's loglevel: Error 1, Warning 2, Info 5.
      if (!settings.logLevelMarked &&
          !FindNamedValue(value, {{"Error", 1}, {"Warning", 2}, {"Info", 5}}, settings.logLevel))
        wxLogWarning("Invalid value for parameter LogLevel in config file.");
    }
    else if (key.IsSameAs("GameIdentifier", false))
      settings.gameIdentifier = value;
    else if (key.IsSameAs("SavegamePassword", false))
      settings.savegamePassword = value;
    else if (key.IsSameAs("MoviePassword", false))
      settings.moviePassword = value;
  }
  return true;
}

bool WriteConfigVolumes(const wxString& folder, const TVolumes& volumes)
{
  const wxString path = folder + "config.ini";
  // Only an existing file is rewritten; none is created.
  if (!wxFileName::FileExists(path))
    return false;
  wxTextFile file;
  {
    wxLogNull quiet;
    if (!file.Open(path, wxConvAuto()))
      return false;
  }
  wxString text;
  for (size_t i = 0; i < file.GetLineCount(); ++i)
  {
    const wxString& line = file.GetLine(i);
    const wxString lower = line.Lower();
    bool volumeLine = false;
    for (const char* key : kVolumeKeys)
      volumeLine = volumeLine || lower.StartsWith(key);
    if (!volumeLine)
      text << line << "\n";
  }
  text << wxString::Format("MusicVolume = %d\n", volumes.music)
       << wxString::Format("SoundVolume = %d\n", volumes.sound)
       << wxString::Format("SpeechVolume = %d\n", volumes.speech)
       << wxString::Format("MovieVolume = %d\n", volumes.movie)
       << wxString::Format("GlobalVolume = %d\n", volumes.global);

  // A text that UTF-8 cannot hold fails the write: the file stays as it was,
  // rather than be replaced by what the conversion left.
  std::string bytes;
  // The file is written as UTF-8 whatever encoding wxConvAuto detected when reading it.
  if (!ToUtf8(text, bytes))
  {
    wxLogWarning("The volumes cannot be written to '%s': its text holds characters that UTF-8 cannot encode.",
                 path);
    return false;
  }

  wxString tempPath;
  // The new text goes to a file beside the target, which ReplaceFile then puts in the target's
  // place.
  std::FILE* temp = CreateFileBeside(path, tempPath);
  if (temp == nullptr)
    return false;
  // The rewritten file keeps the permissions of the old one.
  struct stat info
  {
  };
  // Only permission bits are copied. If stat fails, the new file keeps the mode it was created
  // with.
  if (stat(path.utf8_str().data(), &info) == 0)
    fchmod(fileno(temp), info.st_mode & 07777);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), temp) == bytes.size();
  // The file is closed even when the write fell short. On any failure the temporary file is
  // removed and the old file is left in place.
  if (!FlushAndClose(temp) || !written || !ReplaceFile(tempPath, path))
  {
    RemoveFile(tempPath);
    return false;
  }
  return true;
}
