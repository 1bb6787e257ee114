// The writer of project and savegame data: it turns elements, attributes and
// lists of plain values into the XML text of the format, UTF-8 with CR LF
// line ends and one tab of indentation per nesting level, in a memory
// buffer. It never writes a file: TXMLStringWriter hands its buffer to the
// savegame container. The points, rects and sprites of the data model are
// written through it by data/xml/model_xml_writer.h.
#pragma once

#include "files/file.h"
#include "files/memory_buffer.h"
#include "files/xml_names.h"

#include <cstdint>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

// A TBmdFile that is written rather than read: it carries the data versions,
// the savegame mode, the entry flags and the password of the document being
// written. Its file is never opened.
class TProjectFileWriter : public TBmdFile
{
public:
  TProjectFileWriter() = default;
  ~TProjectFileWriter() override = default;
};

class TXMLWriter : public TProjectFileWriter
{
public:
  // The text buffer starts with this much room.
  static constexpr uint32_t kInitialReserve = 4194304;
  // Indentation strings exist for the depths 0 to 9.
  static constexpr int kMaxDepth = 9;

  // An empty buffer holding the declaration line.
  TXMLWriter();
  ~TXMLWriter() override;

  // The last step of a document (compression, scrambling); see the writers.
  virtual bool Finish() = 0;

  // The indentation, "<" and the name of the id; the start tag stays open
  // for attributes.
  virtual void BeginElement(int id);
  // BeginElement, then EndStartTag with children.
  virtual void OpenElement(int id);
  // A blank, the name, ="text" with the value's text. Strings and paths are
  // escaped; tabs and line breaks become character references, other
  // control characters (which XML cannot hold) are replaced with a warning.
  virtual void WriteAttribute(int id, const TXMLValue& value);
  // With children: ">" CR LF and one level deeper; without: "/>" CR LF.
  virtual void EndStartTag(bool hasChildren);
  // One level up, the indentation, "</name>" CR LF.
  virtual void EndElement(int id);
  virtual void WriteStringList(int id, const std::vector<wxString>& list);
  virtual void WriteFloatList(int id, const std::vector<float>& list);
  // Items T27 with the value in the attribute "int", as the reader takes it.
  virtual void WriteIntList(int id, const std::vector<int32_t>& list);
  // Items T7 with the path in the attribute T26, as the reader takes it.
  virtual void WritePathList(int id, const std::vector<wxFileName>& list);
  virtual void WritePathAttribute(int id, const wxFileName& path);
  virtual void BeginElementByName(const wxString& name);

  void WriteDeclaration();
  void EndElementByName(const wxString& name);

  // Shortcuts of WriteAttribute that produce the same text.
  void WriteIntAttribute(int id, int32_t value);
  void WriteBoolAttribute(int id, bool value);
  void WriteFloatAttribute(int id, float value);
  void WriteStringAttribute(int id, const wxString& value);

  int GetDepth() const { return fDepth; }
  // True when the buffer could not take some text (out of memory, or the
  // document grew beyond 2 GiB): the document is incomplete.
  bool HasFailed() const { return fFailed; }

  TMemoryBuffer& GetTextBuffer() { return fBuffer; }
  const TMemoryBuffer& GetTextBuffer() const { return fBuffer; }

protected:
  void Put(const char* text, size_t length);
  void Put(const std::string& text) { Put(text.data(), text.size()); }
  void PutName(int id);
  void PutIndent();
  // A blank, the name, ="text" with text already in its attribute form.
  void PutAttribute(int id, const char* text, size_t length);
  void PutAttributeByName(const char* name, const char* text, size_t length);
  // The escaped text of a string or path value, made safe for an attribute.
  void PutEscapedAttribute(int id, const wxString& escaped);

  TMemoryBuffer fBuffer;
  wxString fIndent[kMaxDepth + 1];
  int fDepth;
  bool fFailed;
  // The UTF-8 form of names already written, by id.
  std::vector<std::string> fNames;
  std::string fScratch;
};

// Hands a finished document to the savegame container.
class TBufferedProjectFileWriter
{
public:
  virtual ~TBufferedProjectFileWriter() = default;
  virtual TMemoryBuffer& GetBuffer() = 0;
  virtual const TMemoryBuffer& GetBuffer() const = 0;
  virtual const wxFileName& GetFileName() const = 0;
};

// The writer of savegame data (and of any document kept in memory).
class TXMLStringWriter : public TXMLWriter, public TBufferedProjectFileWriter
{
public:
  TXMLStringWriter();
  ~TXMLStringWriter() override;

  // With entry flag 1 the text is compressed (false when that fails), then
  // with flag 2 scrambled with the password. Neither flag: unchanged, true.
  bool Finish() override;

  TMemoryBuffer& GetBuffer() override { return fBuffer; }
  const TMemoryBuffer& GetBuffer() const override { return fBuffer; }
  const wxFileName& GetFileName() const override { return fName; }
  void SetFileName(const wxFileName& name) { fName = name; }
  // The password of the scramble of flag 2.
  void SetPassword(const wxString& password) { fPassword = password; }

private:
  wxFileName fName;
  wxString fPassword;
};
