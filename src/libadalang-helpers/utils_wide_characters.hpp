// Utils::Wide_Characters: classes and simple case mappings of 16-bit
// characters (the Basic Multilingual Plane), after the Unicode character
// database. Characters without a mapping map to themselves.
#pragma once

namespace Utils::Wide_Characters {

char16_t To_Lower(char16_t c);
char16_t To_Upper(char16_t c);
// General category L (Lu, Ll, Lt, Lm, Lo).
bool Is_Letter(char16_t c);
// General category Nd.
bool Is_Decimal_Digit(char16_t c);

}  // namespace Utils::Wide_Characters
