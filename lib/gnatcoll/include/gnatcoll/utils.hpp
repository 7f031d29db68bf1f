// GNATCOLL.Utils: the string operations the tool uses, with the library's
// meaning (byte-exact, case-sensitive).
#pragma once

#include <string>
#include <string_view>

namespace GNATCOLL::Utils {

inline bool Starts_With(std::string_view str, std::string_view prefix) {
    return str.substr(0, prefix.size()) == prefix;
}

inline bool Ends_With(std::string_view str, std::string_view suffix) {
    return str.size() >= suffix.size() && str.substr(str.size() - suffix.size()) == suffix;
}

// Replaces every occurrence of Pattern in S, left to right; a replacement is
// never searched again. An empty Pattern raises ADA.STRINGS.PATTERN_ERROR.
void Replace(std::string& s, std::string_view pattern, std::string_view replacement);

}  // namespace GNATCOLL::Utils
