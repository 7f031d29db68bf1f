// Langkit_Support.Text: the 32-bit text of sources and nodes, and its
// conversions to and from bytes.
#pragma once

#include <string>
#include <string_view>

namespace Langkit_Support::Text {

using Text_Type = std::u32string;
using Text_View = std::u32string_view;

// Text to bytes in the named charset ("iso-8859-1" or "utf-8"). A character
// that the charset cannot hold raises CONSTRAINT_ERROR; an unknown charset
// raises PROGRAM_ERROR.
std::string Encode(Text_View text, std::string_view charset);

// Bytes in the named charset to text. Bytes that are not valid in the charset
// become U+FFFD in utf-8; every byte is valid in iso-8859-1.
Text_Type Decode(std::string_view bytes, std::string_view charset);

// The escaped image of a text: backslash doubled, printable ASCII kept, other
// characters as \xhh, \uhhhh or \Uhhhhhhhh; with quotes, '"' is escaped too and
// the whole is wrapped in '"'.
std::string Image(Text_View text, bool with_quotes = false);

// ASCII-only conversions for literals and messages.
Text_Type To_Text(std::string_view ascii);

}  // namespace Langkit_Support::Text
