// Langkit_Support.Slocs: source locations (line and column from 1; 0:0 is "no
// location") and ranges whose end is exclusive.
#pragma once

#include <cstdint>
#include <string>

namespace Langkit_Support::Slocs {

struct Source_Location {
    uint32_t Line = 0;
    uint32_t Column = 0;
    friend bool operator==(const Source_Location&, const Source_Location&) = default;
};

struct Source_Location_Range {
    Source_Location Start;
    Source_Location End;
    friend bool operator==(const Source_Location_Range&, const Source_Location_Range&) = default;
};

inline constexpr Source_Location No_Source_Location{};
inline constexpr Source_Location_Range No_Source_Location_Range{};

// "L:C" and "L1:C1-L2:C2".
std::string Image(const Source_Location& sloc);
std::string Image(const Source_Location_Range& range);

}  // namespace Langkit_Support::Slocs
