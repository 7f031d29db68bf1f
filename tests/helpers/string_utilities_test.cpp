// String utilities: prefixes and suffixes, case, images, search, hashing,
// bounded strings and replacement.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "expect_raises.hpp"
#include "utils_string_utilities.hpp"

namespace {

using namespace Utils::String_Utilities;

// Each case gives the answer for both tests with the same pair, so the expected results show the
// rules: the check ignores case, an empty affix matches any string including an empty one, and an
// affix longer than the string never matches.
TEST(StringUtilities, PrefixAndSuffixTestsIgnoreCase) {
    struct Case {
        std::string x, affix;
        bool prefix, suffix;
    };
    const std::vector<Case> cases = {
        {"Task_Body", "TASK_", true, false},
        {"Ta", "Task", false, false},
        {"anything", "", true, true},
        {"", "", true, true},
        {"main.ADB", ".adb", false, true},
        {"\xC9t\xC9", "\xE9T\xE9", true, true},  // Latin-1 letters fold too
    };
    // The streamed text names the failing pair, because one loop checks every case and the
    // assertion alone would not show which one failed.
    for (const Case& c : cases) {
        EXPECT_EQ(Has_Prefix(c.x, c.affix), c.prefix) << c.x << " / " << c.affix;
        EXPECT_EQ(Has_Suffix(c.x, c.affix), c.suffix) << c.x << " / " << c.affix;
    }
    EXPECT_TRUE(Has_Prefix(u"\u0394ELTA_X", u"\u03B4elta"));  // Unicode folding for wide strings
    EXPECT_TRUE(Has_Suffix(u"file.ADS", u".ads"));
    EXPECT_FALSE(Has_Prefix(u"ab", u"abc"));
}

// Indexed strings carry a First index, and stripping keeps the original numbering, so "A_Node"
// numbered from 1 loses two characters and starts at 3.
TEST(StringUtilities, StripsKeepTheArgumentsNumbering) {
    struct Case {
        Indexed_String result, expected;
    };
    // Strip_Article tries "A_" and then "AN_" once each. "A_AN_Item" loses both (1+2+3 gives 6),
    // "AN_A_Item" keeps its inner "A_" (1+3 gives 4), and "Anchor" has no underscore after its
    // article so it is unchanged.
    const std::vector<Case> cases = {
        {Strip_Prefix(Indexed_String("A_Node"), "a_"), {3, "Node"}},
        {Strip_Suffix(Indexed_String("file.ads"), ".ADS"), {1, "file"}},
        {Strip_Prefix(Indexed_String(7, "Node"), "x_"), {7, "Node"}},
        {Strip_Suffix(Indexed_String(7, "Node"), ".ads"), {7, "Node"}},
        {Strip_Prefix(Indexed_String(5, "A_B"), "A_"), {7, "B"}},
        {Strip_Article(Indexed_String("A_AN_Item")), {6, "Item"}},
        {Strip_Article(Indexed_String("AN_A_Item")), {4, "A_Item"}},
        {Strip_Article(Indexed_String("an_item")), {4, "item"}},
        {Strip_Article(Indexed_String("Anchor")), {1, "Anchor"}},
        {Strip_Article(Indexed_String("A_")), {3, ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.Text, c.expected.Text);
        EXPECT_EQ(c.result.First, c.expected.First) << c.expected.Text;
        // Last is derived as First + Length - 1, so an empty result such as "A_" at 3 must report
        // Last 2.
        EXPECT_EQ(c.result.Last(), c.expected.First + c.expected.Length() - 1) << c.expected.Text;
    }
    const Indexed_W_Str wide = Strip_Article(Indexed_W_Str(u"a_an_Item"));
    EXPECT_EQ(wide.Text, u"Item");
    EXPECT_EQ(wide.First, 6);
    EXPECT_EQ(Strip_Suffix(Indexed_W_Str(3, u"x.ADB"), u".adb"), Indexed_W_Str(3, u"x"));
}

// Each case runs through both the copying form and the pointer form, and both must agree with the
// same expected text.
TEST(StringUtilities, CapitalizeBothForms) {
    // A letter is upper-cased only at the start or after a character that is neither a letter nor
    // a digit, and every other letter is lowered. That is why "x2y" stays "X2y", "3d_model" keeps
    // its lower d, and both '.' and ' ' start a new word.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"task_body", "Task_Body"}, {"ACCESS_TYPE", "Access_Type"}, {"x2y", "X2y"},
        {"3d_model", "3d_Model"},   {"a.b c", "A.B C"},             {"", ""},
        {"\xE9t\xC9", "\xC9t\xE9"},  // Latin-1 letters change case
        {"\xFF\xDF", "\xFF\xDF"},     // no upper-case form: unchanged
    };
    for (const auto& [in, out] : cases) {
        // The copy must keep the argument's First of 4, not renumber it.
        const Indexed_String result = Capitalize(Indexed_String(4, in));
        EXPECT_EQ(result.Text, out);
        EXPECT_EQ(result.First, 4);
        std::string in_place = in;
        Capitalize(&in_place);
        EXPECT_EQ(in_place, out);
    }
    const Indexed_W_Str empty = Capitalize(Indexed_W_Str(9, u""));
    EXPECT_EQ(empty.First, 9);
    // An empty result keeps First 9, so Last is First - 1, which is 8.
    EXPECT_EQ(empty.Last(), 8);
    EXPECT_EQ(Capitalize(Indexed_W_Str(u"\u03B1\u03B2_\u03B3")).Text, u"\u0391\u03B2_\u0393");
    // The digit does not start a new word, so the x after it is lowered rather than capitalized.
    Wide_String w = u"TASK_\u0661x";  // an Arabic-Indic digit counts as a digit
    Capitalize(&w);
    EXPECT_EQ(w, u"Task_\u0661x");
    To_Lower(&w);
    EXPECT_EQ(w, u"task_\u0661x");
    std::string n = "MiXeD\xC0";
    To_Lower(&n);
    EXPECT_EQ(n, "mixed\xE0");
}

TEST(StringUtilities, ImagesDigitsCountsAndEscapes) {
    EXPECT_EQ(Image(0), "0");
    EXPECT_EQ(Image(-15), "-15");
    // The most negative 32-bit value is built as -2147483647 - 1 because the literal 2147483648
    // does not fit in int32_t.
    EXPECT_EQ(Image(int32_t{-2147483647 - 1}), "-2147483648");
    EXPECT_EQ(Image(Modular{4294967295u}), "4294967295");
    // A quote inside a literal is written twice.
    EXPECT_EQ(Escape_String_Literal("a\"b"), "a\"\"b");
    EXPECT_EQ(Escape_String_Literal("plain"), "plain");
    // Slide renumbers the text from 1 and leaves its characters unchanged.
    EXPECT_EQ(Slide(Indexed_String(5, "abc")), Indexed_String(1, "abc"));
    EXPECT_EQ(Count_Chars("banana", 'a'), 3);
    EXPECT_EQ(Count_Chars("", 'a'), 0);
    EXPECT_EQ(Char_To_Digit('0'), 0);
    EXPECT_EQ(Char_To_Digit(u'9'), 9);
    Expect_Raises([] { Char_To_Digit('x'); }, "CONSTRAINT_ERROR", "not a decimal digit");
    Expect_Raises([] { Char_To_Digit(u'\u0139'); }, "CONSTRAINT_ERROR", "not a decimal digit");
}

// Find returns the index of the first match in the source's own numbering, so "ca" at offset 2
// gives 3 when First is 1 and 7 when First is 5. It returns 0 when there is no match, and the
// match is case-sensitive.
TEST(StringUtilities, FindCountsInTheSourcesNumbering) {
    EXPECT_EQ(Find(Indexed_W_Str(1, u"abcabc"), u"ca"), 3);
    EXPECT_EQ(Find(Indexed_W_Str(5, u"abcabc"), u"ca"), 7);
    EXPECT_EQ(Find(Indexed_W_Str(u"abc"), u"x"), 0);
    EXPECT_EQ(Find(Indexed_W_Str(u"abc"), u"B"), 0);
    Expect_Raises([] { Find(Indexed_W_Str(u"abc"), u""); }, "ADA.STRINGS.PATTERN_ERROR", "empty pattern");
}

TEST(StringUtilities, HashAndHeapStrings) {
    // The expected hashes fit h = h*65599 + code modulo 2^32, for example 97*65599 + 98 = 6363201
    // for "ab". The empty string hashes to 0.
    const std::vector<std::pair<std::string, uint32_t>> hashes = {
        {"", 0}, {"a", 97}, {"ab", 6363201}, {"abc", 807794786}};
    for (const auto& [s, h] : hashes) {
        EXPECT_EQ(Hash(s), h) << s;
        // The heap form must hash the pointed-to text, not the pointer, so it gives the same
        // values.
        EXPECT_EQ(Hash(std::make_shared<std::string>(s)), h) << s;
    }
    auto s = [](const char* text) { return std::make_shared<std::string>(text); };
    EXPECT_TRUE(String_Less(s("ab"), s("abc")));
    // Bytes compare as unsigned, so 0x80 sorts after 0x7F.
    EXPECT_TRUE(String_Less(s("a\x7F"), s("a\x80")));  // unsigned codes
    EXPECT_FALSE(String_Less(s("abc"), s("abc")));
    EXPECT_TRUE(String_Equal(s("x"), s("x")));
    EXPECT_FALSE(Equivalent_Strings(s("x"), s("xy")));
    // A null pointer raises instead of comparing.
    Expect_Raises([&] { String_Less(nullptr, s("a")); }, "CONSTRAINT_ERROR", "access check failed");
    Expect_Raises([] { Hash(String_Access()); }, "CONSTRAINT_ERROR", "access check failed");

    String_String_Maps::Map map;
    map[s("key")] = s("one");
    // A fresh pointer with equal text finds the entry, which shows the map compares by content.
    EXPECT_EQ(*map.at(s("key")), "one");  // keys compared by their strings
    // The duplicate "b" collapses, and the set is ordered by text, so "a" comes first.
    String_Access_Sets::Set set{s("b"), s("a"), s("b")};
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(**set.begin(), "a");
}

TEST(StringUtilities, Utf8Conversions) {
    EXPECT_EQ(To_UTF8(u"a\u00E9\u20AC"), "a\xC3\xA9\xE2\x82\xAC");
    // The second argument prepends the byte order mark.
    EXPECT_EQ(To_UTF8(u"x", true), "\xEF\xBB\xBFx");
    EXPECT_EQ(From_UTF8("a\xC3\xA9\xE2\x82\xAC"), u"a\u00E9\u20AC");
    // A code point above U+FFFF decodes to a surrogate pair.
    EXPECT_EQ(From_UTF8("\xF0\x9F\x98\x80"), u"\U0001F600");
    // The bad inputs are two truncated sequences, a lone continuation byte and an overlong
    // encoding of NUL. Each must throw.
    for (const char* bad : {"\xC3", "\xE2\x82", "\x80", "\xC0\x80"}) {
        EXPECT_THROW(From_UTF8(bad), Ada::Exception) << bad;
    }
}

TEST(StringUtilities, PutCharWritesLineEndsAsNewLines) {
    testing::internal::CaptureStdout();
    for (char c : std::string("ab\ncd\r")) {
        Text_IO_Put_Char(c);
    }
    Wide_Text_IO_Put_Char(u'\u00E9');
    Wide_Text_IO_Put_Char('\n');
    // Output is flushed before reading the capture so that nothing still buffered is lost.
    std::fflush(stdout);
    // '\r' passes through unchanged, and the wide character is written as UTF-8.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ab\ncd\r\xC3\xA9\n");
    testing::internal::CaptureStderr();
    Std_Err_Put_Char('z');
    Std_Err_Put_Char('\n');
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "z\n");
}

TEST(BoundedStrings, AppendUpToCapacity) {
    Bounded_Str<3> b;
    EXPECT_EQ(To_String(b), "");
    Append(b, 'x');
    Append(b, 'y');
    Append(b, 'z');
    Expect_Raises([&] { Append(b, 'w'); }, "CONSTRAINT_ERROR", "Bounded_Str overflow");
    EXPECT_EQ(+b, "xyz");
    Append(b, "");  // an empty string fits even a full buffer
    EXPECT_EQ(b.Length, 3);

    Bounded_Str<3> h;
    // An append that overflows still keeps the characters that fitted, then raises, so h holds
    // "hel" at full length.
    Expect_Raises([&] { Append(h, "hello"); }, "CONSTRAINT_ERROR", "Bounded_Str overflow");
    EXPECT_EQ(To_String(h), "hel");
    EXPECT_EQ(h.Length, 3);

    Bounded_Str<0> none;
    // With capacity 0 the first character already overflows.
    Expect_Raises([&] { Append(none, 'a'); }, "CONSTRAINT_ERROR", "Bounded_Str overflow");

    Bounded_W_Str<2> w;
    // Capacity counts UTF-16 units, so only the first two fit.
    Expect_Raises([&] { Append(w, u"\u00E9t\u00E9"); }, "CONSTRAINT_ERROR", "Bounded_W_Str overflow");
    EXPECT_EQ(+w, u"\u00E9t");
}

TEST(Replacement, Cases) {
    struct Case {
        std::u16string s, from, to, expected;
    };
    // Matches are replaced left to right without overlap, and inserted text is not rescanned. So
    // "aaaa" gives "bb", "aaa" gives "xa", and "ab" with "a" replaced by "aa" gives "aab" rather
    // than looping. Matching is case-sensitive.
    const std::vector<Case> cases = {
        {u"aaaa", u"aa", u"b", u"bb"},
        {u"aaa", u"aa", u"x", u"xa"},
        {u"ab", u"a", u"aa", u"aab"},
        {u"a-b-c", u"-", u"", u"abc"},
        {u"Task", u"task", u"x", u"Task"},
        {u"ab", u"abc", u"x", u"ab"},
        {u"", u"a", u"b", u""},
        {u"abc", u"", u"x", u"abc"},  // an empty From replaces nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Replace_All(c.s, c.from, c.to), c.expected);
        EXPECT_EQ(Must_Replace(c.s, c.from, c.to), c.expected);
        // Each code unit is copied into a char. All cases are ASCII, so the narrow strings carry
        // the same text.
        std::string narrow(c.s.begin(), c.s.end()), from(c.from.begin(), c.from.end()),
            to(c.to.begin(), c.to.end()), expected(c.expected.begin(), c.expected.end());
        EXPECT_EQ(Replace_String(narrow, from, to), expected);
    }
}

TEST(Replacement, HeapStringForms) {
    // The same length: overwritten in place, numbering kept.
    auto s = std::make_unique<Indexed_W_Str>(5, u"a-b");
    const Indexed_W_Str* before = s.get();
    // Ownership moves into the call, and the returned pointer replaces s.
    s = Replace_All(std::move(s), u"-", u"+");
    EXPECT_EQ(s.get(), before);
    EXPECT_EQ(*s, Indexed_W_Str(5, u"a+b"));

    // Another length: a new string numbered from 1.
    s = Must_Replace(std::move(s), u"+", u"<>");
    EXPECT_EQ(*s, Indexed_W_Str(1, u"a<>b"));

    // No occurrence: the same string, unchanged.
    auto t = std::make_unique<Indexed_W_Str>(3, u"xyz");
    before = t.get();
    t = Must_Replace(std::move(t), u"q", u"qq");
    EXPECT_EQ(t.get(), before);
    EXPECT_EQ(*t, Indexed_W_Str(3, u"xyz"));

    // A null heap string raises instead of being treated as empty.
    Expect_Raises([] { Replace_All(W_Str_Access(), u"a", u"b"); }, "CONSTRAINT_ERROR", "access check failed");
}

}  // namespace
