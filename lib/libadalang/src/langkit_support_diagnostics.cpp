// Langkit_Support.Diagnostics: one diagnostic as one line.
#include "langkit_support/diagnostics.hpp"

namespace Langkit_Support::Diagnostics {

std::string To_Pretty_String(const Diagnostic& diagnostic) {
    std::string message = Text::Image(diagnostic.Message);
    // Without a start location the message stands alone; otherwise only the start is shown, as in
    // "3:7: message", and the range's end is dropped.
    if (diagnostic.Sloc_Range.Start == Slocs::No_Source_Location) return message;
    return Slocs::Image(diagnostic.Sloc_Range.Start) + ": " + message;
}

}  // namespace Langkit_Support::Diagnostics
