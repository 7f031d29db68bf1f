// Langkit_Support.Text: charsets, images and ASCII conversions; the
// decoding of unit sources.
#include "langkit_support/text.hpp"

#include <cstdio>
#include <optional>

#include "ada_exception.hpp"
#include "source_decoding.hpp"

namespace Langkit_Support::Text {

namespace {

enum class Charset { Latin_1, Utf_8 };

// Folds only ASCII upper-case letters in Name, so Lower_Case must already be lower case: "UTF-8"
// matches "utf-8", and a length difference fails at once.
bool Same_Name(std::string_view name, std::string_view lower_case) {
    if (name.size() != lower_case.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower_case[i]) return false;
    }
    return true;
}

// Only these two names are recognised; any other name, including aliases, gives nullopt.
std::optional<Charset> Find_Charset(std::string_view name) {
    if (Same_Name(name, "iso-8859-1")) return Charset::Latin_1;
    if (Same_Name(name, "utf-8")) return Charset::Utf_8;
    return std::nullopt;
}

// For callers that cannot go on without a charset: an unknown name becomes a Program_Error naming
// it.
Charset Charset_Of(std::string_view name) {
    if (std::optional<Charset> charset = Find_Charset(name)) return *charset;
    Ada::Raise(Ada::Program_Error, "unknown charset \"" + std::string(name) + "\"");
}

// At least four upper-case hex digits, padded with zeros: 0xE9 gives "U+00E9" and 0x1F600 gives
// "U+1F600"; sixteen bytes hold any 32-bit value.
std::string Code_Point_Name(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

[[noreturn]] void Cannot_Encode(char32_t c, const char* charset) {
    Ada::Raise(Ada::Constraint_Error,
               "character " + Code_Point_Name(c) + " cannot be encoded in " + charset);
}

// The sequence length follows from the value's range: for U+00E9, 0xE9 >> 6 is 3 and 0xE9 & 0x3F
// is 0x29, giving C3 A9. Callers must reject surrogates and values beyond U+10FFFF first, as
// Encode does.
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

// UTF-8 to code points. Leniently, each maximal ill-formed subsequence
// becomes one U+FFFD (the Unicode recommendation), so no byte is silently
// dropped or merged; strictly, the first one fails the whole decoding.
bool Decode_Utf_8(std::string_view bytes, bool strict, Text_Type& out) {
    out.clear();
    // Each input byte yields at most one code point, so the byte count bounds the output.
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
        // Need stays 0 for continuation bytes, for C0 and C1 (overlong two-byte leads) and for F5
        // to FF, so such a byte is never complete and becomes one U+FFFD.
        int need = 0;
        // These bounds apply only to the first continuation byte; E0 raises the lower one to A0
        // and F0 to 90, which rejects overlong three- and four-byte forms.
        unsigned char lower = 0x80, upper = 0xBF;
        char32_t c = 0;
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
        }
        size_t j = i + 1;
        bool complete = need > 0;
        for (int k = 0; k < need; ++k, ++j) {
            // The offending byte is not consumed, so decoding resumes at it: E2 82 41 gives one
            // U+FFFD for E2 82, then 'A'.
            if (j >= n || s[j] < lower || s[j] > upper) {
                complete = false;
                break;
            }
            c = (c << 6) | (s[j] & 0x3F);
            // After the first continuation byte, every later one only needs to fall in 80 to BF.
            lower = 0x80;
            upper = 0xBF;
        }
        if (!complete && strict) return false;
        out.push_back(complete ? c : char32_t{0xFFFD});
        // A lead byte that starts no sequence advances by one; otherwise the scan resumes where
        // the sequence ended or broke off.
        i = need > 0 ? j : i + 1;
    }
    // The lenient mode cannot fail; only the strict one returns false.
    return true;
}

// UTF-16 or UTF-32 in the given byte order, strictly: a truncated unit, a
// lone surrogate or a value beyond U+10FFFF fails the decoding.
bool Decode_Utf_16(std::string_view bytes, bool big_endian, Text_Type& out) {
    // An odd byte count means the last unit is cut short.
    if (bytes.size() % 2 != 0) return false;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    auto unit = [&](size_t i) -> char32_t {
        // Bytes 00 41 give 0x0041 in big-endian order and 0x4100 in little-endian order.
        return big_endian ? (s[i] << 8) | s[i + 1] : (s[i + 1] << 8) | s[i];
    };
    out.clear();
    out.reserve(bytes.size() / 2);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A low surrogate with no high surrogate before it is lone.
        if (c >= 0xDC00 && c <= 0xDFFF) return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate in the last unit has no partner.
            if (i + 2 >= bytes.size()) return false;
            char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            // Skips the low unit just used; the loop step then moves past it.
            i += 2;
        }
        out.push_back(c);
    }
    return true;
}

bool Decode_Utf_32(std::string_view bytes, bool big_endian, Text_Type& out) {
    if (bytes.size() % 4 != 0) return false;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    out.clear();
    out.reserve(bytes.size() / 4);
    for (size_t i = 0; i < bytes.size(); i += 4) {
        char32_t c = big_endian ? (char32_t{s[i]} << 24) | (s[i + 1] << 16) | (s[i + 2] << 8) | s[i + 3]
                                : (char32_t{s[i + 3]} << 24) | (s[i + 2] << 16) | (s[i + 1] << 8) | s[i];
        // Surrogate code points are rejected here too, not only values past U+10FFFF.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        out.push_back(c);
    }
    return true;
}

Text_Type Decode_Latin_1(std::string_view bytes) {
    // Every byte is its code point; built in one pass (no zero fill first).
    const auto* first = reinterpret_cast<const unsigned char*>(bytes.data());
    return Text_Type(first, first + bytes.size());
}

enum class Unicode_Form { Utf_8, Utf_16_Be, Utf_16_Le, Utf_32_Be, Utf_32_Le };

// Charset is the name that Decode_Source reports through decoded_as when this mark is found.
struct Byte_Order_Mark {
    std::string_view Bytes;
    Unicode_Form Form;
    const char* Charset;
};
// UTF-32 first: its little-endian mark starts with UTF-16's.
constexpr Byte_Order_Mark Byte_Order_Marks[] = {
    {std::string_view("\x00\x00\xFE\xFF", 4), Unicode_Form::Utf_32_Be, "utf-32be"},
    {std::string_view("\xFF\xFE\x00\x00", 4), Unicode_Form::Utf_32_Le, "utf-32le"},
    {"\xEF\xBB\xBF", Unicode_Form::Utf_8, "utf-8"},
    {"\xFE\xFF", Unicode_Form::Utf_16_Be, "utf-16be"},
    {"\xFF\xFE", Unicode_Form::Utf_16_Le, "utf-16le"},
};

bool Decode_Strictly(Unicode_Form form, std::string_view bytes, Text_Type& out) {
    switch (form) {
        case Unicode_Form::Utf_8: return Decode_Utf_8(bytes, /*strict=*/true, out);
        case Unicode_Form::Utf_16_Be: return Decode_Utf_16(bytes, /*big_endian=*/true, out);
        case Unicode_Form::Utf_16_Le: return Decode_Utf_16(bytes, /*big_endian=*/false, out);
        case Unicode_Form::Utf_32_Be: return Decode_Utf_32(bytes, /*big_endian=*/true, out);
        case Unicode_Form::Utf_32_Le: return Decode_Utf_32(bytes, /*big_endian=*/false, out);
    }
    return false;
}

}  // namespace

// Latin-1 maps one code point to one byte, so the output is sized up front and any value above
// 0xFF raises Constraint_Error; UTF-8 reserves only a lower bound, since a code point takes up to
// four bytes.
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

// UTF-8 is decoded leniently here, so ill-formed bytes become U+FFFD and never fail; an unknown
// charset raises Program_Error through Charset_Of.
Text_Type Decode(std::string_view bytes, std::string_view charset) {
    switch (Charset_Of(charset)) {
        case Charset::Latin_1:
            return Decode_Latin_1(bytes);
        case Charset::Utf_8: {
            Text_Type text;
            Decode_Utf_8(bytes, /*strict=*/false, text);
            return text;
        }
    }
    return {};
}

// With read_bom, a leading byte order mark overrides Charset: the mark is stripped, its charset
// goes into decoded_as even if decoding then fails, and the rest is decoded strictly. On failure
// Text keeps whatever was decoded up to the bad unit.
Source_Decoding Decode_Source(std::string_view bytes, std::string_view charset, bool read_bom, Text_Type& text,
                              std::string& decoded_as) {
    if (read_bom) {
        for (const Byte_Order_Mark& mark : Byte_Order_Marks) {
            if (!bytes.starts_with(mark.Bytes)) continue;
            decoded_as = mark.Charset;
            return Decode_Strictly(mark.Form, bytes.substr(mark.Bytes.size()), text) ? Source_Decoding::Decoded
                                                                                   : Source_Decoding::Invalid_Input;
        }
    }
    // Unlike Decode, an unknown charset is reported through the result instead of raised, and Text
    // is left as it was.
    decoded_as = charset;
    const std::optional<Charset> known = Find_Charset(charset);
    if (!known) return Source_Decoding::Unknown_Charset;
    if (*known == Charset::Latin_1) {
        text = Decode_Latin_1(bytes);
        return Source_Decoding::Decoded;
    }
    // The named UTF-8 is decoded strictly here, unlike in Decode.
    return Decode_Strictly(Unicode_Form::Utf_8, bytes, text) ? Source_Decoding::Decoded
                                                             : Source_Decoding::Invalid_Input;
}

// A backslash is always escaped and a quote only when quotes are added; 0x20 to 0x7F is copied as
// is, and anything else is written in lower-case hex: U+00E9 gives "\xe9" and U+1F600 gives
// "\U0001f600".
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
            // Walks from the top hex digit down: with two digits the shifts are 4 then 0.
            for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(Hex[(c >> shift) & 0xF]);
        }
    }
    if (with_quotes) out.push_back('"');
    return out;
}

Text_Type To_Text(std::string_view ascii) {
    Text_Type out(ascii.size(), U'\0');
    // Each byte is widened as unsigned, so bytes of 0x80 and above become Latin-1 code points
    // rather than being decoded as UTF-8: byte C3 gives U+00C3.
    for (size_t i = 0; i < ascii.size(); ++i) out[i] = static_cast<unsigned char>(ascii[i]);
    return out;
}

}  // namespace Langkit_Support::Text
