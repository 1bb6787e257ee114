#include "mmedialib/movie_ffmpeg/movie_ass_text.h"

#include <cstring>

namespace
{

constexpr const char* kDialogue = "Dialogue:";
// Fields before the text of a "Dialogue:" line (layer, start, end, style,
// name, three margins, effect) and of a prefix-less event (read order in
// place of start and end).
constexpr int kDialogueCommas = 9;
constexpr int kEventCommas = 8;

// Copies the text field of one line (from line up to a line feed or the
// end), skipping `commas` fields first. False when fewer fields follow.
bool AppendLineText(const char* line, int commas, std::string& result)
{
  const char* end = std::strchr(line, '\n');
  if (end == nullptr)
    end = line + std::strlen(line);
  const char* at = line;
  for (int i = 0; i < commas; ++i)
  {
    const void* comma = std::memchr(at, ',', size_t(end - at));
    if (comma == nullptr)
      return false;
    at = static_cast<const char*>(comma) + 1;
  }
  std::string text;
  int depth = 0;
  for (; at < end; ++at)
  {
    const char c = *at;
    if (c == '{')
      ++depth;
    else if (c == '}')
    {
      if (depth > 0)
        --depth;
    }
    else if (depth > 0)
      continue;
    else if (c == '\\')
    {
      if (at + 1 >= end)
        break;
      const char escaped = *++at;
      if (escaped == 'N' || escaped == 'n')
        text += '\n';
      else if (escaped == 'h')
        text += ' ';
    }
    else
      text += c;
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  if (!result.empty())
    result += '\n';
  result += text;
  return true;
}

} // namespace

std::optional<std::string> ExtractAssText(const char* text)
{
  if (text == nullptr || text[0] == '\0')
    return std::nullopt;
  std::string result;
  const char* found = std::strstr(text, kDialogue);
  if (found == nullptr)
  {
    // The prefix-less form: every line is one event.
    for (const char* line = text; *line != '\0';)
    {
      const char* next = std::strchr(line, '\n');
      if (line[0] != '\r' && line[0] != '\n' && !AppendLineText(line, kEventCommas, result))
        return std::nullopt;
      if (next == nullptr)
        break;
      line = next + 1;
    }
    return result;
  }
  for (; found != nullptr; found = std::strstr(found + 1, kDialogue))
    if (!AppendLineText(found + std::strlen(kDialogue), kDialogueCommas, result))
      return std::nullopt;
  return result;
}
