// How a unit reads its source bytes: decoding failures are reported, not
// papered over, and a byte-order mark may choose the charset.
#pragma once

#include <string>
#include <string_view>

#include "langkit_support/text.hpp"

namespace Langkit_Support::Text {

enum class Source_Decoding { Decoded, Unknown_Charset, Invalid_Input };

// Bytes in the named charset ("iso-8859-1" or "utf-8", any case) to Text.
// With Read_BOM, a UTF-8, UTF-16 or UTF-32 byte-order mark at the start
// overrides Charset and is dropped. Decoded_As names the charset the bytes
// were read in (the mark's, or Charset).
Source_Decoding Decode_Source(std::string_view bytes, std::string_view charset, bool read_bom, Text_Type& text,
                              std::string& decoded_as);

}  // namespace Langkit_Support::Text
