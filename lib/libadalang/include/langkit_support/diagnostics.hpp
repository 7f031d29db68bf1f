// Langkit_Support.Diagnostics: a message attached to a source range.
#pragma once

#include <string>
#include <vector>

#include "langkit_support/slocs.hpp"
#include "langkit_support/text.hpp"

namespace Langkit_Support::Diagnostics {

struct Diagnostic {
    Slocs::Source_Location_Range Sloc_Range;
    Text::Text_Type Message;
};

using Diagnostics_Array = std::vector<Diagnostic>;

// "L:C: " followed by the message's image; no prefix when the start is 0:0.
std::string To_Pretty_String(const Diagnostic& diagnostic);

}  // namespace Langkit_Support::Diagnostics
