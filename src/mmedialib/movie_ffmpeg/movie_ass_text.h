// The plain text of an ASS subtitle event. The decoders hand text subtitles
// over as ASS lines in one of two forms: the full "Dialogue:" line (nine
// fields before the text) or, in newer decoders, the event without that
// prefix (eight fields: read order, layer, style, name, three margins,
// effect). Override blocks in braces are dropped, the escapes \N and \n
// become line feeds and \h a space.
#pragma once

#include <optional>
#include <string>

// The text of every dialogue line in the ASS text, joined by line feeds
// (UTF-8 in, UTF-8 out). Without any "Dialogue:" the text is read as the
// prefix-less form. None when a line has fewer fields than its form needs,
// or the text is empty.
std::optional<std::string> ExtractAssText(const char* text);
