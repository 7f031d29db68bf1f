// The column rule shared by the lexer and the token queries: one column per
// code point (CR included), LF starts a new line, HT moves to the next tab
// stop.
#pragma once

#include <cstdint>

#include "langkit_support/slocs.hpp"

namespace Libadalang::Implementation {

inline void Advance_Sloc(char32_t c, unsigned tab_stop, uint32_t& line, uint32_t& column) {
    if (c == U'\n') {
        ++line;
        column = 1;
    } else if (c == U'\t') {
        // A tab stop of 0 would divide by zero; it behaves as 1.
        uint32_t stop = tab_stop == 0 ? 1 : tab_stop;
        column = ((column - 1) / stop + 1) * stop + 1;
    } else {
        ++column;
    }
}

// Where a span that starts at Start ends (exclusive).
inline Langkit_Support::Slocs::Source_Location Sloc_After(const char32_t* first, const char32_t* last,
                                                         unsigned tab_stop,
                                                         Langkit_Support::Slocs::Source_Location start) {
    uint32_t line = start.Line, column = start.Column;
    for (const char32_t* p = first; p != last; ++p) Advance_Sloc(*p, tab_stop, line, column);
    return {line, column};
}

}  // namespace Libadalang::Implementation
