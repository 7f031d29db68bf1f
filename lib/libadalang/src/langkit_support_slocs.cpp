// Langkit_Support.Slocs: images of locations and ranges.
#include "langkit_support/slocs.hpp"

namespace Langkit_Support::Slocs {

std::string Image(const Source_Location& sloc) {
    return std::to_string(sloc.Line) + ':' + std::to_string(sloc.Column);
}

std::string Image(const Source_Location_Range& range) {
    return Image(range.Start) + '-' + Image(range.End);
}

}  // namespace Langkit_Support::Slocs
