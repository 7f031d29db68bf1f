/*
 * Maps and classifies 16-bit characters. ASCII is handled directly, and every other character is
 * looked up by binary search in range tables, which must be sorted by First and must not overlap.
 * A case mapping adds its range's Delta, and a class test holds when some range contains the
 * character.
 */
#include "utils_wide_characters.hpp"

#include <algorithm>
#include <iterator>

namespace Utils::Wide_Characters {

namespace {

struct Delta_Range {
    char16_t First;
    char16_t Last;
    int Delta;
};

struct Class_Range {
    char16_t First;
    char16_t Last;
};

#include "utils_wide_character_tables.inc"

// upper_bound finds the first range starting after c, so only the range before it can hold c. For
// example, with ranges 0x100..0x10F and 0x200..0x20F, c = 0x150 steps back to the first range and
// fails, because 0x150 > 0x10F.
template <typename Range, size_t N>
const Range* Find_Range(const Range (&table)[N], char16_t c) {
    const Range* it = std::upper_bound(std::begin(table), std::end(table), c,
                                       [](char16_t value, const Range& r) { return value < r.First; });
    if (it == std::begin(table)) {
        return nullptr;
    }
    --it;
    return c <= it->Last ? it : nullptr;
}

char16_t Map(const Delta_Range* range, char16_t c) {
    return range == nullptr ? c : static_cast<char16_t>(c + range->Delta);
}

}  // namespace

char16_t To_Lower(char16_t c) {
    // ASCII upper and lower case letters differ by 32.
    if (c < 0x80) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    }
    return Map(Find_Range(Lower_Map, c), c);
}

char16_t To_Upper(char16_t c) {
    if (c < 0x80) {
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    }
    return Map(Find_Range(Upper_Map, c), c);
}

bool Is_Letter(char16_t c) { return Find_Range(Letters, c) != nullptr; }

bool Is_Decimal_Digit(char16_t c) { return Find_Range(Decimal_Digits, c) != nullptr; }

}  // namespace Utils::Wide_Characters
