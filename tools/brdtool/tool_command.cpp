/*
 * Argument handling shared by brdtool commands: Parse splits positional arguments from options
 * that take a value, Get reads an option with a fallback, and KindFromExtension maps a container
 * path to its kind and part number.
 */
#include "tool_command.h"

#include "files/composed_file_ref.h"

#include <wx/filename.h>
#include <wx/log.h>

bool TToolArguments::Parse(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& valueOptions)
{
  for (size_t i = 0; i < arguments.size(); ++i)
  {
    const std::string& argument = arguments[i];
    // Text not starting with '-' and a lone "-" are positional, so "-" can be a path.
    if (argument.size() < 2 || argument[0] != '-')
    {
      positional.push_back(argument);
      continue;
    }
    bool known = false;
    for (const std::string& option : valueOptions)
      known = known || option == argument;
    if (!known)
    {
      wxLogError("Unknown option '%s'.", FromArgument(argument));
      return false;
    }
    if (i + 1 >= arguments.size())
    {
      wxLogError("Option '%s' needs a value.", FromArgument(argument));
      return false;
    }
    // The next argument is always taken as the value, even if it starts with '-'; a repeated
    // option keeps its last value.
    options[argument] = arguments[++i];
  }
  return true;
}

std::string TToolArguments::Get(const std::string& option, const std::string& fallback) const
{
  const auto found = options.find(option);
  return found == options.end() ? fallback : found->second;
}

wxString FromArgument(const std::string& text)
{
  return wxString::FromUTF8(text.data(), text.size());
}

void KindFromExtension(const wxString& path, int& kind, int& number)
{
  const wxString extension = wxFileName(path).GetExt().Lower();
  kind = CONTAINER_SAVEGAME;
  number = -1;
  if (extension == "brd" || extension == "exe")
  {
    kind = CONTAINER_MAIN;
    return;
  }
  if (extension == "bo")
  {
    kind = CONTAINER_O;
    return;
  }
  // With "bs007" the letter gives kind s and the digits "007" give number 7; "bs" alone keeps
  // number -1, while "bs07" falls back to a savegame container.
  if (extension.length() < 2 || extension[0] != 'b')
    return;
  const int letterKind = FindContainerKind(extension[1]);
  if (letterKind != CONTAINER_S && letterKind != CONTAINER_C && letterKind != CONTAINER_I &&
      letterKind != CONTAINER_MOVIE)
    return;
  const wxString digits = extension.Mid(2);
  long value = -1;
  if (!digits.empty() && (digits.length() != 3 || !digits.ToLong(&value)))
    return;
  kind = letterKind;
  number = int(value);
}
