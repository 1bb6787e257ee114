// Building a command's syntax. The flag records are shared by the two name
// maps, so that a doc set through one name shows through the other.
#include "scripting/arg_syntax.h"

#include <wx/log.h>

void TArgSyntax::AddArgument(int kind, bool mandatory)
{
  fArgumentKinds.push_back(kind);
  if (!mandatory)
    return;
  // Mandatory arguments must all lead: after the push, the count plus one reaches the size only
  // when every earlier argument was mandatory. Example: mandatory, optional, then mandatory gives
  // 1 + 1 < 3, so the third stays optional.
  if (fMandatoryCount + 1 < int(fArgumentKinds.size()))
  {
    wxLogError("Can't add mandatory argument after optional argument (argument added as optional).");
    return;
  }
  ++fMandatoryCount;
}

void TArgSyntax::AddArgumentDoc(const wxString& name, const wxString& text)
{
  // Docs attach to arguments in order, one each, so a doc given before its argument is added is
  // refused.
  if (fArgumentDocs.size() < fArgumentKinds.size())
    fArgumentDocs.emplace_back(name, text);
  else
    wxLogWarning("Can't add doc, no undocumented arguments present");
}

void TArgSyntax::AddResultDoc(const wxString& name, const wxString& text)
{
  fResultDocs.emplace_back(name, text);
}

bool TArgSyntax::AddFlag(const wxString& shortName, const wxString& longName, int kind, bool mandatory)
{
  if (shortName.empty() || longName.empty())
  {
    wxLogError("TArgSyntax::AddFlag You must specify both short and long name for the flag.");
    return false;
  }
  // This length split lets SetFlagDoc and TArgParser::FindFlagArgument tell a short name from a
  // long one by length alone.
  if (shortName.length() > 3 || longName.length() < 4)
  {
    wxLogError("TArgSyntax::AddFlag Der Kurzname darf max. 3 Zeichen, der Langname muss mind. 4 Zeichen lang "
               "sein.");
    return false;
  }
  if (fFlagsByShortName.count(shortName) != 0)
  {
    wxLogError("The flag \"%s\" already exists.", longName);
    return false;
  }
  auto flag = std::make_shared<TArgFlag>();
  // The index equals the flag's position in fFlagOrder.
  flag->index = int(fFlagOrder.size());
  flag->shortName = shortName;
  flag->longName = longName;
  flag->kind = kind;
  flag->mandatory = mandatory;
  fFlagsByShortName[shortName] = flag;
  fFlagsByLongName[longName] = flag;
  fFlagOrder.push_back(shortName);
  return true;
}

void TArgSyntax::SetFlagDoc(const wxString& name, const wxString& text1, const wxString& text2,
                            const wxString& text3)
{
  // A name under 4 characters is looked up as a short name, any other as a long name.
  const auto& map = name.length() < 4 ? fFlagsByShortName : fFlagsByLongName;
  const auto found = map.find(name);
  if (found == map.end())
  {
    wxLogError("TArgSyntax::SetFlagDoc Unknown flag \"%s\".", name);
    return;
  }
  TArgFlag& flag = *found->second;
  // Documenting a flag again replaces all three texts and rebuilds usage from the two names.
  flag.usage = flag.shortName + "/" + flag.longName;
  flag.docs[0] = text1;
  flag.docs[1] = text2;
  flag.docs[2] = text3;
}

bool TArgSyntax::ResolveShortName(wxString& name) const
{
  const TArgFlag* flag = FindFlagByShortName(name);
  if (flag == nullptr)
    return false;
  name = flag->longName;
  return true;
}

void TArgSyntax::Clear()
{
  fFlagOrder.clear();
  fFlagsByShortName.clear();
  fFlagsByLongName.clear();
  fArgumentKinds.clear();
  fMandatoryCount = 0;
}

void TArgSyntax::SetCommandName(const wxString&, const wxString&)
{
}

const TArgFlag* TArgSyntax::FindFlagByShortName(const wxString& name) const
{
  const auto found = fFlagsByShortName.find(name);
  return found != fFlagsByShortName.end() ? found->second.get() : nullptr;
}

const TArgFlag* TArgSyntax::FindFlagByLongName(const wxString& name) const
{
  const auto found = fFlagsByLongName.find(name);
  return found != fFlagsByLongName.end() ? found->second.get() : nullptr;
}

std::vector<const TArgFlag*> TArgSyntax::GetFlagsInMapOrder() const
{
  std::vector<const TArgFlag*> flags;
  // The flags come in the short-name map's iteration order, which is unspecified and not the order
  // of AddFlag; GetFlagOrder keeps that order.
  for (const auto& [name, flag] : fFlagsByShortName)
    flags.push_back(flag.get());
  return flags;
}
