/*
 * Replaces every occurrence of a pattern in a string in place; an empty pattern raises Ada's
 * PATTERN_ERROR.
 */
#include "gnatcoll/utils.hpp"

#include "ada_exception.hpp"

namespace GNATCOLL::Utils {

void Replace(std::string& s, std::string_view pattern, std::string_view replacement) {
    if (pattern.empty()) Ada::Raise("ADA.STRINGS.PATTERN_ERROR", "empty pattern");
    size_t at = 0;
    while ((at = s.find(pattern, at)) != std::string::npos) {
        s.replace(at, pattern.size(), replacement);
        // The search resumes after the inserted text, so "a" to "aa" on "aa" gives "aaaa".
        at += replacement.size();
    }
}

}  // namespace GNATCOLL::Utils
