// Charset conversions, source decoding, text images, sloc images and
// diagnostic lines.
#include <gtest/gtest.h>

#include <string>

#include "ada_exception.hpp"
#include "langkit_support/diagnostics.hpp"
#include "langkit_support/slocs.hpp"
#include "langkit_support/text.hpp"
#include "source_decoding.hpp"

namespace {

using namespace Langkit_Support;
using Text::Text_Type;

// Runs f and returns the Ada::Exception it throws. Any other exception type propagates. If f
// returns normally, a non-fatal failure is recorded and an exception with empty name and message
// is returned, so the caller's name check fails as well instead of crashing.
template <typename F>
Ada::Exception Raised(F&& f) {
    try {
        f();
    } catch (const Ada::Exception& e) {
        return e;
    }
    ADD_FAILURE() << "no exception raised";
    return Ada::Exception("", "");
}

// Each case runs both ways, Encode then Decode, so the table pins a round trip. The charset names
// differ only in letter case ("ISO-8859-1", "Utf-8") and every spelling must be accepted.
TEST(Text_Encode, Encodes_In_Both_Charsets_Whatever_The_Name_Case) {
    struct Case {
        Text_Type Text;
        const char* Charset;
        std::string Bytes;
    };
    // Text_Type(1, U'\0') and std::string("\0x", 2) keep their NUL, which a plain literal would
    // end at. The UTF-8 row with four characters covers the form boundaries: U+07FF is the largest
    // two-byte character, U+0800 the smallest three-byte one, U+FFFF the largest three-byte one,
    // and U+10FFFF the largest code point.
    const Case cases[] = {
        {U"abc", "iso-8859-1", "abc"},
        {U"caf\u00e9\u00ff", "ISO-8859-1", "caf\xe9\xff"},
        {Text_Type(1, U'\0') + U"x", "iso-8859-1", std::string("\0x", 2)},
        {U"caf\u00e9", "utf-8", "caf\xc3\xa9"},
        {U"\u20ac\U0001f600", "UTF-8", "\xe2\x82\xac\xf0\x9f\x98\x80"},
        {U"\u07ff\u0800\uffff\U0010ffff", "Utf-8", "\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf4\x8f\xbf\xbf"},
        {U"", "utf-8", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text::Encode(c.Text, c.Charset), c.Bytes) << c.Charset;
        EXPECT_EQ(Text::Decode(c.Bytes, c.Charset), c.Text) << c.Charset;
    }
}

// A character the charset cannot hold makes Encode raise CONSTRAINT_ERROR, and the message names
// the code point in U+ form. The rows cover the first miss above Latin-1 (U+0100), a lone
// surrogate (U+D800) and the first value past Unicode (U+110000).
TEST(Text_Encode, Refuses_Characters_The_Charset_Cannot_Hold) {
    struct Case {
        Text_Type Text;
        const char* Charset;
        const char* Named;
    };
    const Case cases[] = {
        {U"price \u20ac", "iso-8859-1", "U+20AC"},
        {U"x\u0100", "iso-8859-1", "U+0100"},
        {Text_Type(1, char32_t{0xD800}), "utf-8", "U+D800"},
        {Text_Type(1, char32_t{0x110000}), "utf-8", "U+110000"},
    };
    for (const Case& c : cases) {
        Ada::Exception e = Raised([&] { Text::Encode(c.Text, c.Charset); });
        EXPECT_EQ(e.Exception_Name(), "CONSTRAINT_ERROR");
        // find only requires the code point to appear somewhere in the message. The message itself
        // is streamed so a failure shows what was said.
        EXPECT_NE(e.Exception_Message().find(c.Named), std::string::npos) << e.Exception_Message();
    }
}

// Any name outside the two supported charsets raises PROGRAM_ERROR, not CONSTRAINT_ERROR, from
// both Encode and Decode. This includes the empty string and near relatives such as iso-8859-15.
TEST(Text_Encode, Unknown_Charset_Is_A_Program_Error) {
    for (const char* charset : {"", "latin-2", "utf-16", "iso-8859-15"}) {
        EXPECT_EQ(Raised([&] { Text::Encode(U"a", charset); }).Exception_Name(), "PROGRAM_ERROR") << charset;
        EXPECT_EQ(Raised([&] { Text::Decode("a", charset); }).Exception_Name(), "PROGRAM_ERROR") << charset;
    }
}

// All 256 byte values decode to the code point with the same number and encode back to the same
// bytes, NUL and control bytes included.
TEST(Text_Decode, Latin_1_Is_One_To_One) {
    std::string bytes;
    // Values 128..255 wrap when cast to char. The expectations below require Decode to read them
    // back as unsigned bytes.
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    Text_Type text = Text::Decode(bytes, "iso-8859-1");
    ASSERT_EQ(text.size(), 256u);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(text[b], static_cast<char32_t>(b));
    EXPECT_EQ(Text::Encode(text, "iso-8859-1"), bytes);
}

// Plain Decode never fails on bad UTF-8; each bad part becomes U+FFFD. The counts show the rule. A
// well-started sequence cut short gives one replacement: "\xe2\x82" then 'z' gives R, 'z'. A lead
// byte whose follow-up can never be valid (overlong, surrogate, above U+10FFFF) gives one
// replacement per byte.
TEST(Text_Decode, Invalid_Utf_8_Becomes_Replacement_Characters) {
    struct Case {
        std::string Bytes;
        Text_Type Text;
    };
    const char32_t R = 0xFFFD;
    const Case cases[] = {
        {"a\x80z", Text_Type{U'a', R, U'z'}},                   // lone continuation byte
        {"\xc3", Text_Type{R}},                                 // truncated at the end
        {"\xe2\x82z", Text_Type{R, U'z'}},                      // truncated sequence: one replacement
        {"\xc0\x80", Text_Type{R, R}},                          // overlong NUL
        {"\xe0\x80\x80", Text_Type{R, R, R}},                   // overlong three-byte form
        {"\xed\xa0\x80", Text_Type{R, R, R}},                   // encoded surrogate
        {"\xf4\x90\x80\x80", Text_Type{R, R, R, R}},            // above U+10FFFF
        {"\xff\xfe", Text_Type{R, R}},                          // never valid
        {"\xf0\x9f\x98", Text_Type{R}},                         // four-byte form cut short
        {"ok\xf0\x9f\x98\x80", Text_Type{U'o', U'k', 0x1F600}},  // valid after ASCII
    };
    // The expected text is streamed through Image, since char32_t strings have no readable
    // printer.
    for (const Case& c : cases) EXPECT_EQ(Text::Decode(c.Bytes, "utf-8"), c.Text) << Text::Image(c.Text);
}

// Decode_Source returns a status and writes the charset it actually used. With Read_BOM set, a
// leading byte-order mark overrides the named charset and is stripped; without it the mark bytes
// decode as ordinary characters. The Unicode decodings here are strict: a malformed unit gives
// Invalid_Input, not replacement characters.
TEST(Text_Decode_Source, Strict_With_Byte_Order_Marks_When_Asked) {
    using Text::Source_Decoding;
    using namespace std::string_literals;
    struct Case {
        std::string Bytes;
        const char* Charset;
        bool Read_BOM;
        Source_Decoding Status;
        const char* Decoded_As;
        // Compared only for Decoded rows; the others leave it empty.
        Text_Type Text;  // when decoded
    };
    // The s suffix keeps embedded NUL bytes, and literals are split as in "\x00" "A" so the hex
    // escape does not swallow the 'A'. In the third row, after the FF FE mark, the bytes 3D D8 00
    // DE are the little-endian pair D83D DE00. That gives ((0xD83D - 0xD800) << 10) + (0xDE00 -
    // 0xDC00) + 0x10000 = U+1F600, and 41 00 is 'A'.
    const Case cases[] = {
        {"\xef\xbb\xbf\xc3\xa9"s, "iso-8859-1", true, Source_Decoding::Decoded, "utf-8", U"\u00e9"},
        {"\xef\xbb\xbf\xc3\xa9"s, "iso-8859-1", false, Source_Decoding::Decoded, "iso-8859-1",
         U"\u00ef\u00bb\u00bf\u00c3\u00a9"},
        {"\xff\xfe\x3d\xd8\x00\xde" "A\x00"s, "iso-8859-1", true, Source_Decoding::Decoded, "utf-16le", U"\U0001f600A"},
        {"\xfe\xff\x00" "A\x04\x10"s, "utf-8", true, Source_Decoding::Decoded, "utf-16be", U"A\u0410"},
        // The UTF-32 little-endian mark begins with the UTF-16 one.
        {"\xff\xfe\x00\x00\x00\x04\x01\x00"s, "iso-8859-1", true, Source_Decoding::Decoded,
         "utf-32le", U"\U00010400"},
        {"\x00\x00\xfe\xff\x00\x00\x18\x20"s, "iso-8859-1", true, Source_Decoding::Decoded,
         "utf-32be", U"\u1820"},
        {""s, "utf-8", true, Source_Decoding::Decoded, "utf-8", U""},
        // A truncated unit, lone surrogates, a value beyond U+10FFFF.
        {"\xff\xfe" "A"s, "iso-8859-1", true, Source_Decoding::Invalid_Input, "utf-16le", U""},
        {"\xfe\xff\xd8\x3d"s, "iso-8859-1", true, Source_Decoding::Invalid_Input, "utf-16be", U""},
        {"\xfe\xff\xd8\x3d\x00" "A"s, "iso-8859-1", true, Source_Decoding::Invalid_Input, "utf-16be", U""},
        {"\xff\xfe\x00\xdc"s, "iso-8859-1", true, Source_Decoding::Invalid_Input, "utf-16le", U""},
        {"\x00\x00\xfe\xff\x00\x11\x00\x00"s, "iso-8859-1", true, Source_Decoding::Invalid_Input,
         "utf-32be", U""},
        {"\x00\x00\xfe\xff\x00"s, "iso-8859-1", true, Source_Decoding::Invalid_Input, "utf-32be", U""},
        // UTF-8 by name is strict too, and named as given.
        {"\xc3\xa9\x80"s, "Utf-8", false, Source_Decoding::Invalid_Input, "Utf-8", U""},
        {"ok\xed\xa0\x80"s, "utf-8", true, Source_Decoding::Invalid_Input, "utf-8", U""},
        {"x"s, "utf-16", true, Source_Decoding::Unknown_Charset, "utf-16", U""},
    };
    for (const Case& c : cases) {
        Text_Type text;
        std::string decoded_as;
        // The input is shown decoded as Latin-1, which accepts every byte, so even undecodable
        // input prints.
        EXPECT_EQ(Text::Decode_Source(c.Bytes, c.Charset, c.Read_BOM, text, decoded_as), c.Status)
            << Text::Image(Text::Decode(c.Bytes, "iso-8859-1"));
        EXPECT_EQ(decoded_as, c.Decoded_As) << Text::Image(Text::Decode(c.Bytes, "iso-8859-1"));
        // After a failure only the status and the charset name are pinned, not the text.
        if (c.Status == Source_Decoding::Decoded) {
            EXPECT_EQ(text, c.Text) << Text::Image(text);
        }
    }
}

TEST(Text_Image, Escapes_As_Langkit_Does) {
    struct Case {
        Text_Type Text;
        bool With_Quotes;
        std::string Image;
    };
    const Case cases[] = {
        {U"plain text", false, "plain text"},
        {U"line\n", false, "line\\x0a"},
        {U"tab\there", false, "tab\\x09here"},
        {U"back\\slash", false, "back\\\\slash"},
        {U"say \"hi\"", false, "say \"hi\""},
        {U"say \"hi\"", true, "\"say \\\"hi\\\"\""},
        {U"del\x7f", false, "del\x7f"},
        {U"\u00e9\u20ac\U0001f600", false, "\\xe9\\u20ac\\U0001f600"},
        {Text_Type(1, U'\0'), true, "\"\\x00\""},
        {U"", true, "\"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(Text::Image(c.Text, c.With_Quotes), c.Image);
}

// To_Text turns each byte of a char string into one character; only ASCII input is used here.
TEST(Text_To_Text, Widens_Each_Byte) {
    EXPECT_EQ(Text::To_Text("Invalid token, ignored"), U"Invalid token, ignored");
    EXPECT_EQ(Text::To_Text(""), U"");
}

// A location prints as line:column, a range joins its two ends with '-', and the null range is all
// zeros.
TEST(Slocs_Image, Location_And_Range) {
    EXPECT_EQ(Slocs::Image(Slocs::Source_Location{3, 17}), "3:17");
    EXPECT_EQ(Slocs::Image(Slocs::Source_Location_Range{{1, 1}, {12, 140}}), "1:1-12:140");
    EXPECT_EQ(Slocs::Image(Slocs::No_Source_Location_Range), "0:0-0:0");
}

// To_Pretty_String prefixes the escaped message with the range start as "line:col: ". A
// default-constructed range drops the prefix entirely, but a start line of 0 alone does not, as
// the 0:3 row shows. The message is escaped without surrounding quotes: tab, backslash and é are
// escaped.
TEST(Diagnostics_To_Pretty_String, Start_Location_Then_Message_Image) {
    struct Case {
        Slocs::Source_Location_Range Range;
        Text_Type Message;
        std::string Line;
    };
    const Case cases[] = {
        {{{7, 1}, {7, 5}}, U"Missing ';'", "7:1: Missing ';'"},
        {{{12, 30}, {13, 2}}, U"Expected 'end', got \"x\"", "12:30: Expected 'end', got \"x\""},
        {{}, U"Cannot read file", "Cannot read file"},
        {{{0, 3}, {0, 4}}, U"odd", "0:3: odd"},
        {{{1, 1}, {1, 2}}, U"a\tb\\c\u00e9", "1:1: a\\x09b\\\\c\\xe9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Diagnostics::To_Pretty_String(Diagnostics::Diagnostic{c.Range, c.Message}), c.Line);
}

}  // namespace
