// The declared syntax of a script command: positional arguments with a kind
// each (the leading ones mandatory) and named flags, given by a script in a
// trailing table ({flags = true, reset = true}), with their documentation.
// A syntax is built once when its command registers and lives in the
// command registry. Faults in a declaration are logged and leave the syntax
// usable in a reduced form.
#pragma once

#include <wx/string.h>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

struct TArgFlag
{
  int index = 0;      // the number of flags added before it
  wxString shortName; // at most 3 characters
  wxString longName;  // at least 4 characters
  bool mandatory = false;
  int kind = 0;
  wxString usage; // "short/long", set with the docs
  wxString docs[3];
};

class TArgSyntax
{
public:
  using TDoc = std::pair<wxString, wxString>;

  TArgSyntax() = default;
  TArgSyntax(const TArgSyntax&) = delete;
  TArgSyntax& operator=(const TArgSyntax&) = delete;

  // Appends a positional argument. A mandatory one after an optional one
  // logs an error and is added as optional.
  void AddArgument(int kind, bool mandatory);
  // Documents the next undocumented argument; a warning when every argument
  // has its doc.
  void AddArgumentDoc(const wxString& name, const wxString& text);
  void AddResultDoc(const wxString& name, const wxString& text);
  // Adds a flag under both names; false with a logged error for a missing
  // name, a short name over 3 or a long name under 4 characters, or a short
  // name declared before.
  bool AddFlag(const wxString& shortName, const wxString& longName, int kind, bool mandatory);
  // Documents a flag added before, named by its short (under 4 characters)
  // or long name; an unknown name logs an error and changes nothing.
  void SetFlagDoc(const wxString& name, const wxString& text1, const wxString& text2, const wxString& text3);
  // Replaces a declared short name by its flag's long name; false for any
  // other name.
  bool ResolveShortName(wxString& name) const;
  void Clear();
  // Takes the command's name and group, which the syntax does not keep.
  void SetCommandName(const wxString& name, const wxString& group);

  void SetDoc(const wxString& text) { fDoc1 = text; }
  void SetDoc2(const wxString& text) { fDoc2 = text; }
  const wxString& GetDoc() const { return fDoc1; }
  const wxString& GetDoc2() const { return fDoc2; }

  const std::vector<int>& GetArgumentKinds() const { return fArgumentKinds; }
  int GetMandatoryCount() const { return fMandatoryCount; }
  const std::vector<TDoc>& GetArgumentDocs() const { return fArgumentDocs; }
  const std::vector<TDoc>& GetResultDocs() const { return fResultDocs; }
  // Short names in the order the flags were added.
  const std::vector<wxString>& GetFlagOrder() const { return fFlagOrder; }
  // Null when no flag has that short or long name.
  const TArgFlag* FindFlagByShortName(const wxString& name) const;
  const TArgFlag* FindFlagByLongName(const wxString& name) const;
  // The flags in the order of the short-name map.
  std::vector<const TArgFlag*> GetFlagsInMapOrder() const;

private:
  struct THash
  {
    size_t operator()(const wxString& text) const { return std::hash<std::wstring>()(text.ToStdWstring()); }
  };

  std::vector<wxString> fFlagOrder;
  std::unordered_map<wxString, std::shared_ptr<TArgFlag>, THash> fFlagsByShortName;
  std::unordered_map<wxString, std::shared_ptr<TArgFlag>, THash> fFlagsByLongName;
  std::vector<int> fArgumentKinds;
  int fMandatoryCount = 0;
  wxString fDoc1;
  wxString fDoc2;
  std::vector<TDoc> fArgumentDocs;
  std::vector<TDoc> fResultDocs;
};
