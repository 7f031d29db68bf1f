// Langkit_Support.Text: charsets, images and ASCII conversions.
#include "langkit_support/text.hpp"

#include <cstdio>

#include "ada_exception.hpp"

namespace Langkit_Support::Text {

namespace {

enum class Charset { Latin_1, Utf_8 };

bool Same_Name(std::string_view name, std::string_view lower_case) {
    if (name.size() != lower_case.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower_case[i]) return false;
    }
    return true;
}

Charset Charset_Of(std::string_view name) {
    if (Same_Name(name, "iso-8859-1")) return Charset::Latin_1;
    if (Same_Name(name, "utf-8")) return Charset::Utf_8;
    Ada::Raise(Ada::Program_Error, "unknown charset \"" + std::string(name) + "\"");
}

std::string Code_Point_Name(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

[[noreturn]] void Cannot_Encode(char32_t c, const char* charset) {
    Ada::Raise(Ada::Constraint_Error,
               "character " + Code_Point_Name(c) + " cannot be encoded in " + charset);
}

void Append_Utf_8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// UTF-8 to code points; each maximal ill-formed subsequence becomes one U+FFFD
// (the Unicode recommendation), so no byte is silently dropped or merged.
Text_Type Decode_Utf_8(std::string_view bytes) {
    Text_Type out;
    out.reserve(bytes.size());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b0 = s[i];
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int need;
        unsigned char lower = 0x80, upper = 0xBF;
        char32_t c;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1;
            c = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2;
            c = b0 & 0x0F;
            if (b0 == 0xE0) lower = 0xA0;
            if (b0 == 0xED) upper = 0x9F;  // no surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3;
            c = b0 & 0x07;
            if (b0 == 0xF0) lower = 0x90;
            if (b0 == 0xF4) upper = 0x8F;  // nothing above U+10FFFF
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool complete = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n || s[j] < lower || s[j] > upper) {
                complete = false;
                break;
            }
            c = (c << 6) | (s[j] & 0x3F);
            lower = 0x80;
            upper = 0xBF;
        }
        out.push_back(complete ? c : char32_t{0xFFFD});
        i = j;
    }
    return out;
}

}  // namespace

std::string Encode(Text_View text, std::string_view charset) {
    std::string out;
    switch (Charset_Of(charset)) {
        case Charset::Latin_1:
            out.resize(text.size());
            for (size_t i = 0; i < text.size(); ++i) {
                char32_t c = text[i];
                if (c > 0xFF) Cannot_Encode(c, "iso-8859-1");
                out[i] = static_cast<char>(c);
            }
            break;
        case Charset::Utf_8:
            out.reserve(text.size());
            for (char32_t c : text) {
                if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) Cannot_Encode(c, "utf-8");
                Append_Utf_8(out, c);
            }
            break;
    }
    return out;
}

Text_Type Decode(std::string_view bytes, std::string_view charset) {
    switch (Charset_Of(charset)) {
        case Charset::Latin_1: {
            // Every byte is its code point; built in one pass (no zero fill first).
            const auto* first = reinterpret_cast<const unsigned char*>(bytes.data());
            return Text_Type(first, first + bytes.size());
        }
        case Charset::Utf_8:
            return Decode_Utf_8(bytes);
    }
    return {};
}

std::string Image(Text_View text, bool with_quotes) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    if (with_quotes) out.push_back('"');
    for (char32_t c : text) {
        if ((with_quotes && c == U'"') || c == U'\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c >= 0x20 && c <= 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            int digits;
            if (c <= 0xFF) {
                out += "\\x";
                digits = 2;
            } else if (c <= 0xFFFF) {
                out += "\\u";
                digits = 4;
            } else {
                out += "\\U";
                digits = 8;
            }
            for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(Hex[(c >> shift) & 0xF]);
        }
    }
    if (with_quotes) out.push_back('"');
    return out;
}

Text_Type To_Text(std::string_view ascii) {
    Text_Type out(ascii.size(), U'\0');
    for (size_t i = 0; i < ascii.size(); ++i) out[i] = static_cast<unsigned char>(ascii[i]);
    return out;
}

}  // namespace Langkit_Support::Text
