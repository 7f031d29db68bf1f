// The lexer: token families, reserved words, ticks, literals, trivia,
// failures, locations and token references.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ada_exception.hpp"
#include "langkit_support/text.hpp"
#include "libadalang/common.hpp"
#include "libadalang/implementation.hpp"

namespace {

using namespace Libadalang;
using Common::Token_Kind;
using Implementation::Token_Stream;
using Langkit_Support::Diagnostics::Diagnostics_Array;
using Langkit_Support::Slocs::Source_Location_Range;
using Langkit_Support::Text::Text_Type;
using TK = Token_Kind;

// Kind plus sliced text, with defaulted equality so whole token vectors compare in one EXPECT_EQ;
// the stream operator prints the kind name and an escaped image, so gtest shows readable
// mismatches.
struct Tok {
    TK Kind;
    Text_Type Text;
    friend bool operator==(const Tok&, const Tok&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Tok& t) {
        return out << Common::Token_Kind_Name(t.Kind) << ' '
                   << Langkit_Support::Text::Image(t.Text, true);
    }
};

// Latin-1 maps each byte to the code point of the same value, so the byte strings in the cases
// below, escapes included, lex as exactly those characters.
Text_Type Latin_1(const std::string& bytes) { return Langkit_Support::Text::Decode(bytes, "iso-8859-1"); }

// Text is declared before Tokens and Diagnostics and moved in before Lex runs, so the offsets Lex
// records point into the stored copy that At later slices.
struct Lexed {
    Text_Type Text;
    Token_Stream Tokens;
    Diagnostics_Array Diagnostics;

    explicit Lexed(Text_Type text, unsigned tab_stop = 8) : Text(std::move(text)) {
        Implementation::Lex(Text, tab_stop, Tokens, Diagnostics);
    }
    // Offset and Length count code points of Text, so substr recovers the token's exact
    // characters; index addresses All, trivia included.
    Tok At(uint32_t index) const {
        const auto& d = Tokens.All[index];
        return {d.Kind, Text.substr(d.Offset, d.Length)};
    }
    // Significant tokens, Termination left out.
    std::vector<Tok> Significant() const {
        std::vector<Tok> result;
        // Tokens.Significant holds indices into All and ends with the Termination entry, which the
        // kind check drops so expectations need not list it.
        for (uint32_t index : Tokens.Significant)
            if (Tokens.All[index].Kind != TK::Ada_Termination) result.push_back(At(index));
        return result;
    }
    // Every token, trivia and the final empty Termination included, for cases that pin down the
    // exact stream.
    std::vector<Tok> All() const {
        std::vector<Tok> result;
        for (uint32_t i = 0; i < Tokens.All.size(); ++i) result.push_back(At(i));
        return result;
    }
};

// Shorthand for one-off checks on a byte-string source decoded as Latin-1.
std::vector<Tok> Significant(const std::string& source) { return Lexed(Latin_1(source)).Significant(); }

// Every character in exactly one token, in order, and one Termination at the
// end; Significant lists exactly the non-trivia tokens.
::testing::AssertionResult Stream_Is_Sound(const Lexed& lexed) {
    const auto& all = lexed.Tokens.All;
    // An empty All fails here too, so even empty text must yield the Termination token.
    if (all.empty() || all.back().Kind != TK::Ada_Termination)
        return ::testing::AssertionFailure() << "no final Termination";
    uint64_t offset = 0;
    Text_Type joined;
    std::vector<uint32_t> significant;
    for (uint32_t i = 0; i < all.size(); ++i) {
        const auto& d = all[i];
        // Each token must begin exactly where the previous one ended; offset adds up the lengths,
        // so a skipped or doubly covered character shows at the first token after it.
        if (d.Offset != offset) return ::testing::AssertionFailure() << "gap or overlap at token " << i;
        // Only Termination may be empty; any other token must consume at least one character.
        if (d.Length == 0 && d.Kind != TK::Ada_Termination)
            return ::testing::AssertionFailure() << "empty token " << i;
        if (d.Kind == TK::Ada_Termination && i + 1 != all.size())
            return ::testing::AssertionFailure() << "Termination before the end";
        offset += d.Length;
        // Joining the slices must give back the text, which also catches a last token that stops
        // short of the end.
        joined += lexed.Text.substr(d.Offset, d.Length);
        // Lexing_Failure counts as trivia (see the name table below), so invalid characters never
        // appear among the significant indices.
        if (!Common::Is_Trivia(d.Kind)) significant.push_back(i);
    }
    if (joined != lexed.Text) return ::testing::AssertionFailure() << "tokens do not give back the text";
    if (significant != lexed.Tokens.Significant)
        return ::testing::AssertionFailure() << "Significant does not list the non-trivia tokens";
    return ::testing::AssertionSuccess();
}

struct Case {
    const char* Source;
    std::vector<Tok> Expected;
};

// Each case must give the expected significant tokens, a sound stream and no diagnostic at all, so
// the cases here cover only input the lexer fully accepts.
void Check_Cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Lexed lexed(Latin_1(c.Source));
        EXPECT_EQ(lexed.Significant(), c.Expected) << "source: " << c.Source;
        EXPECT_TRUE(Stream_Is_Sound(lexed)) << "source: " << c.Source;
        EXPECT_TRUE(lexed.Diagnostics.empty()) << "source: " << c.Source;
    }
}

TEST(Lexer, Delimiters_And_Compound_Delimiters) {
    // '!' is taken as a second spelling of the pipe; in the second case the longest delimiter
    // wins, := over : and =, /= over / and =; in 1..2 the digits stay integers and .. is not read
    // as a decimal point.
    Check_Cases({
        {"( ) ; : , . .. <> <= >= => = < > + - ** * & /= / | ! := << >> @ [ ]",
         {{TK::Ada_Par_Open, U"("},    {TK::Ada_Par_Close, U")"}, {TK::Ada_Semicolon, U";"},
          {TK::Ada_Colon, U":"},       {TK::Ada_Comma, U","},     {TK::Ada_Dot, U"."},
          {TK::Ada_Doubledot, U".."},  {TK::Ada_Diamond, U"<>"},  {TK::Ada_Lte, U"<="},
          {TK::Ada_Gte, U">="},        {TK::Ada_Arrow, U"=>"},    {TK::Ada_Equal, U"="},
          {TK::Ada_Lt, U"<"},          {TK::Ada_Gt, U">"},        {TK::Ada_Plus, U"+"},
          {TK::Ada_Minus, U"-"},       {TK::Ada_Power, U"**"},    {TK::Ada_Mult, U"*"},
          {TK::Ada_Amp, U"&"},         {TK::Ada_Notequal, U"/="}, {TK::Ada_Divide, U"/"},
          {TK::Ada_Pipe, U"|"},        {TK::Ada_Pipe, U"!"},      {TK::Ada_Assign, U":="},
          {TK::Ada_Label_Start, U"<<"}, {TK::Ada_Label_End, U">>"}, {TK::Ada_Target, U"@"},
          {TK::Ada_Brack_Open, U"["},  {TK::Ada_Brack_Close, U"]"}}},
        // Longest match without blanks between.
        {"X:=Y**2/=3;<<L>>", {{TK::Ada_Identifier, U"X"}, {TK::Ada_Assign, U":="}, {TK::Ada_Identifier, U"Y"},
                              {TK::Ada_Power, U"**"}, {TK::Ada_Integer, U"2"}, {TK::Ada_Notequal, U"/="},
                              {TK::Ada_Integer, U"3"}, {TK::Ada_Semicolon, U";"}, {TK::Ada_Label_Start, U"<<"},
                              {TK::Ada_Identifier, U"L"}, {TK::Ada_Label_End, U">>"}}},
        {"A(1..2)", {{TK::Ada_Identifier, U"A"}, {TK::Ada_Par_Open, U"("}, {TK::Ada_Integer, U"1"},
                     {TK::Ada_Doubledot, U".."}, {TK::Ada_Integer, U"2"}, {TK::Ada_Par_Close, U")"}}},
        {"[1, 2]", {{TK::Ada_Brack_Open, U"["}, {TK::Ada_Integer, U"1"}, {TK::Ada_Comma, U","},
                    {TK::Ada_Integer, U"2"}, {TK::Ada_Brack_Close, U"]"}}},
        {"[\"JAN\", \"FEB\"]", {{TK::Ada_Brack_Open, U"["}, {TK::Ada_String, U"\"JAN\""}, {TK::Ada_Comma, U","},
                                {TK::Ada_String, U"\"FEB\""}, {TK::Ada_Brack_Close, U"]"}}},
    });
}

TEST(Lexer, Reserved_Words_In_Any_Case) {
    // Matching is case-insensitive: BEGIN, Begin and bEgIn all give Begin tokens while each
    // token's text keeps its own spelling.
    Check_Cases({
        {"procedure Foo is begin null; end Foo;",
         {{TK::Ada_Procedure, U"procedure"}, {TK::Ada_Identifier, U"Foo"}, {TK::Ada_Is, U"is"},
          {TK::Ada_Begin, U"begin"}, {TK::Ada_Null, U"null"}, {TK::Ada_Semicolon, U";"},
          {TK::Ada_End, U"end"}, {TK::Ada_Identifier, U"Foo"}, {TK::Ada_Semicolon, U";"}}},
        {"BEGIN Begin bEgIn WITH task SELECT", {{TK::Ada_Begin, U"BEGIN"}, {TK::Ada_Begin, U"Begin"},
                                                {TK::Ada_Begin, U"bEgIn"}, {TK::Ada_With, U"WITH"},
                                                {TK::Ada_Task, U"task"}, {TK::Ada_Select, U"SELECT"}}},
        {"constant exception procedure terminate at do",
         {{TK::Ada_Constant, U"constant"}, {TK::Ada_Exception, U"exception"}, {TK::Ada_Procedure, U"procedure"},
          {TK::Ada_Terminate, U"terminate"}, {TK::Ada_At, U"at"}, {TK::Ada_Do, U"do"}}},
        // Words the grammar recognises by their text stay identifiers.
        {"abstract aliased interface overriding protected requeue some synchronized tagged until",
         {{TK::Ada_Identifier, U"abstract"}, {TK::Ada_Identifier, U"aliased"},
          {TK::Ada_Identifier, U"interface"}, {TK::Ada_Identifier, U"overriding"},
          {TK::Ada_Identifier, U"protected"}, {TK::Ada_Identifier, U"requeue"},
          {TK::Ada_Identifier, U"some"}, {TK::Ada_Identifier, U"synchronized"},
          {TK::Ada_Identifier, U"tagged"}, {TK::Ada_Identifier, U"until"}}},
        // A reserved word inside a longer word is no reserved word.
        {"endif end_if Ends in2 Isa", {{TK::Ada_Identifier, U"endif"}, {TK::Ada_Identifier, U"end_if"},
                                       {TK::Ada_Identifier, U"Ends"}, {TK::Ada_Identifier, U"in2"},
                                       {TK::Ada_Identifier, U"Isa"}}},
    });
}

TEST(Lexer, Identifiers) {
    // A leading $ or _ is accepted as an identifier start, and a bracket encoding is absorbed into
    // the identifier both in the middle and as its first part.
    Check_Cases({
        {"Ada.Text_IO", {{TK::Ada_Identifier, U"Ada"}, {TK::Ada_Dot, U"."}, {TK::Ada_Identifier, U"Text_IO"}}},
        {"$Var X1 _a", {{TK::Ada_Identifier, U"$Var"}, {TK::Ada_Identifier, U"X1"}, {TK::Ada_Identifier, U"_a"}}},
        // Bracket encodings inside and at the start of identifiers.
        {"A[\"00C9\"]T [\"03C0\"]", {{TK::Ada_Identifier, U"A[\"00C9\"]T"}, {TK::Ada_Identifier, U"[\"03C0\"]"}}},
        // Latin-1 letters (bytes read as iso-8859-1).
        {"\xc9t\xe9 := \xdc" "ber;", {{TK::Ada_Identifier, U"\u00c9t\u00e9"}, {TK::Ada_Assign, U":="},
                                   {TK::Ada_Identifier, U"\u00dcber"}, {TK::Ada_Semicolon, U";"}}},
    });
}

// Beyond Latin-1, letters of every script (and above U+FFFF) begin an
// identifier; marks, decimal digits and connectors may follow one.
TEST(Lexer, Identifiers_Beyond_Latin_1) {
    // Failures is the expected number of diagnostics; unlike Check_Cases, these cases may produce
    // some.
    struct Wide_Case {
        Text_Type Source;
        std::vector<Tok> Significant;
        size_t Failures;
    };
    const std::vector<Wide_Case> cases = {
        {U"\u1820\u1821 := \U00010400x;",
         {{TK::Ada_Identifier, U"\u1820\u1821"}, {TK::Ada_Assign, U":="}, {TK::Ada_Identifier, U"\U00010400x"},
          {TK::Ada_Semicolon, U";"}},
         0},
        {U"\u03a3\u03c9 \u2160 \u3005\u3006 \U00020000",
         {{TK::Ada_Identifier, U"\u03a3\u03c9"}, {TK::Ada_Identifier, U"\u2160"},
          {TK::Ada_Identifier, U"\u3005\u3006"}, {TK::Ada_Identifier, U"\U00020000"}},
         0},
        {U"A\u0301\u0661\u203fB", {{TK::Ada_Identifier, U"A\u0301\u0661\u203fB"}}, 0},
        // Neither a mark nor a digit begins one; symbols are no letters.
        {U"\u0301A \u0661B", {{TK::Ada_Identifier, U"A"}, {TK::Ada_Identifier, U"B"}}, 2},
        {U"X\u00d7Y\U0001f600", {{TK::Ada_Identifier, U"X"}, {TK::Ada_Identifier, U"Y"}}, 2},
    };
    // Sources are wide text already, so nothing is decoded; in the fourth case the leading mark
    // and the leading digit each give one diagnostic while the A and B after them still form
    // identifiers.
    for (const auto& c : cases) {
        Lexed lexed(c.Source);
        EXPECT_EQ(lexed.Significant(), c.Significant) << Langkit_Support::Text::Image(c.Source);
        EXPECT_EQ(lexed.Diagnostics.size(), c.Failures) << Langkit_Support::Text::Image(c.Source);
        EXPECT_TRUE(Stream_Is_Sound(lexed));
    }
}

TEST(Lexer, Ticks_Character_Literals_And_Attribute_Names) {
    // In these cases a quote right after an identifier or a closing parenthesis is a tick, and the
    // word after a tick stays an identifier even if reserved, so Access, Range, Digits, Delta and
    // mod are identifiers while access and range stand alone as reserved words. A quote, any one
    // character and a quote make a character literal, even when that character is a quote or a
    // parenthesis.
    Check_Cases({
        {"Character'('a')", {{TK::Ada_Identifier, U"Character"}, {TK::Ada_Tick, U"'"}, {TK::Ada_Par_Open, U"("},
                             {TK::Ada_Char, U"'a'"}, {TK::Ada_Par_Close, U")"}}},
        {"X'Access", {{TK::Ada_Identifier, U"X"}, {TK::Ada_Tick, U"'"}, {TK::Ada_Identifier, U"Access"}}},
        {"A'Range", {{TK::Ada_Identifier, U"A"}, {TK::Ada_Tick, U"'"}, {TK::Ada_Identifier, U"Range"}}},
        {"T'Digits T'Delta T'mod", {{TK::Ada_Identifier, U"T"}, {TK::Ada_Tick, U"'"}, {TK::Ada_Identifier, U"Digits"},
                                    {TK::Ada_Identifier, U"T"}, {TK::Ada_Tick, U"'"}, {TK::Ada_Identifier, U"Delta"},
                                    {TK::Ada_Identifier, U"T"}, {TK::Ada_Tick, U"'"}, {TK::Ada_Identifier, U"mod"}}},
        {"access range 1", {{TK::Ada_Access, U"access"}, {TK::Ada_Range, U"range"}, {TK::Ada_Integer, U"1"}}},
        {"T'Class'(X)", {{TK::Ada_Identifier, U"T"}, {TK::Ada_Tick, U"'"}, {TK::Ada_Identifier, U"Class"},
                         {TK::Ada_Tick, U"'"}, {TK::Ada_Par_Open, U"("}, {TK::Ada_Identifier, U"X"},
                         {TK::Ada_Par_Close, U")"}}},
        {"A'('b')", {{TK::Ada_Identifier, U"A"}, {TK::Ada_Tick, U"'"}, {TK::Ada_Par_Open, U"("},
                     {TK::Ada_Char, U"'b'"}, {TK::Ada_Par_Close, U")"}}},
        {"C = '''", {{TK::Ada_Identifier, U"C"}, {TK::Ada_Equal, U"="}, {TK::Ada_Char, U"'''"}}},
        {"(' ', ')')", {{TK::Ada_Par_Open, U"("}, {TK::Ada_Char, U"' '"}, {TK::Ada_Comma, U","},
                        {TK::Ada_Char, U"')'"}, {TK::Ada_Par_Close, U")"}}},
        {"F (X)'Image", {{TK::Ada_Identifier, U"F"}, {TK::Ada_Par_Open, U"("}, {TK::Ada_Identifier, U"X"},
                         {TK::Ada_Par_Close, U")"}, {TK::Ada_Tick, U"'"}, {TK::Ada_Identifier, U"Image"}}},
        {"'[\"2020\"]'", {{TK::Ada_Char, U"'[\"2020\"]'"}}},
    });
}

// Where a literal cannot go on, the lexer stops at its last complete part: 12E ends at 12 leaving
// identifier E, a doubled underscore ends 1__2 after 1, 16#FG# yields only the significant Integer
// 16 and no diagnostic, and 1.E2 splits into 1, a dot and identifier E2 because a digit must
// follow the point.
TEST(Lexer, Numeric_Literals) {
    // An exponent, even a negative one, leaves a literal without a point an Integer; a point makes
    // it Decimal, based literals included. Based literals take # or : as delimiters and may carry
    // an exponent after the closing one.
    Check_Cases({
        {"0 123 1_000_000 1E6 2e+3 7E-1",
         {{TK::Ada_Integer, U"0"}, {TK::Ada_Integer, U"123"}, {TK::Ada_Integer, U"1_000_000"},
          {TK::Ada_Integer, U"1E6"}, {TK::Ada_Integer, U"2e+3"}, {TK::Ada_Integer, U"7E-1"}}},
        {"1.5 3.14_15 1.0E-3 2.0e10", {{TK::Ada_Decimal, U"1.5"}, {TK::Ada_Decimal, U"3.14_15"},
                                       {TK::Ada_Decimal, U"1.0E-3"}, {TK::Ada_Decimal, U"2.0e10"}}},
        {"2#1010# 16#FF#E2 16#dead_BEEF# 16:FF:", {{TK::Ada_Integer, U"2#1010#"}, {TK::Ada_Integer, U"16#FF#E2"},
                                                   {TK::Ada_Integer, U"16#dead_BEEF#"}, {TK::Ada_Integer, U"16:FF:"}}},
        {"16#F.F# 2#0.1#E-2", {{TK::Ada_Decimal, U"16#F.F#"}, {TK::Ada_Decimal, U"2#0.1#E-2"}}},
        // What does not complete a literal is left to the next token.
        {"12E 1__2 16#FG#", {{TK::Ada_Integer, U"12"}, {TK::Ada_Identifier, U"E"}, {TK::Ada_Integer, U"1"},
                             {TK::Ada_Identifier, U"__2"}, {TK::Ada_Integer, U"16"}}},
        {"X.all 1.E2", {{TK::Ada_Identifier, U"X"}, {TK::Ada_Dot, U"."}, {TK::Ada_All, U"all"},
                        {TK::Ada_Integer, U"1"}, {TK::Ada_Dot, U"."}, {TK::Ada_Identifier, U"E2"}}},
    });
}

TEST(Lexer, String_Literals) {
    // Inside quotes a doubled quote stands for one quote, so """" is a single literal; %
    // delimiters work the same way with %%, and a lone " inside them is ordinary. Comment and #
    // characters inside strings start no trivia, and a bracket encoding stays part of the literal.
    Check_Cases({
        {R"("" "abc" "say ""hi""" """")", {{TK::Ada_String, U"\"\""}, {TK::Ada_String, U"\"abc\""},
                                          {TK::Ada_String, U"\"say \"\"hi\"\"\""}, {TK::Ada_String, U"\"\"\"\""}}},
        {"%a%%b% %x\"y%", {{TK::Ada_String, U"%a%%b%"}, {TK::Ada_String, U"%x\"y%"}}},
        {R"("x["0041"]y" "[" & "]")", {{TK::Ada_String, U"\"x[\"0041\"]y\""}, {TK::Ada_String, U"\"[\""},
                                       {TK::Ada_Amp, U"&"}, {TK::Ada_String, U"\"]\""}}},
        {"\"a -- b\" & \"#\"", {{TK::Ada_String, U"\"a -- b\""}, {TK::Ada_Amp, U"&"}, {TK::Ada_String, U"\"#\""}}},
    });
    // The longest complete literal wins over a bracket encoding left open.
    EXPECT_EQ(Significant(R"("a["41)"), (std::vector<Tok>{{TK::Ada_String, U"\"a[\""}, {TK::Ada_Integer, U"41"}}));
}

TEST(Lexer, Trivia_Are_Kept_In_The_Stream) {
    // The carriage return before the line feed stays inside the comment, and the preprocessor line
    // stops before its line feed, which joins the following tab in one whitespace token.
    Lexed lexed(Latin_1("  X -- note\r\n#if DEBUG\n\tY;\f-- end"));
    const std::vector<Tok> expected = {
        {TK::Ada_Whitespace, U"  "},         {TK::Ada_Identifier, U"X"},   {TK::Ada_Whitespace, U" "},
        {TK::Ada_Comment, U"-- note\r"},     {TK::Ada_Whitespace, U"\n"},  {TK::Ada_Prep_Line, U"#if DEBUG"},
        {TK::Ada_Whitespace, U"\n\t"},       {TK::Ada_Identifier, U"Y"},   {TK::Ada_Semicolon, U";"},
        {TK::Ada_Whitespace, U"\f"},         {TK::Ada_Comment, U"-- end"}, {TK::Ada_Termination, U""},
    };
    EXPECT_EQ(lexed.All(), expected);
    // Indices into All: X at 1, Y at 7, the semicolon at 8 and Termination at 11; comments,
    // whitespace and the preprocessor line are left out.
    EXPECT_EQ(lexed.Tokens.Significant, (std::vector<uint32_t>{1, 7, 8, 11}));
    EXPECT_TRUE(Stream_Is_Sound(lexed));

    // Empty text still yields Termination, which is then the only significant token, at index 0.
    Lexed empty(U"");
    ASSERT_EQ(empty.Tokens.All.size(), 1u);
    EXPECT_EQ(empty.Tokens.All[0].Kind, TK::Ada_Termination);
    EXPECT_EQ(empty.Tokens.Significant, (std::vector<uint32_t>{0}));
}

TEST(Lexer, Characters_No_Rule_Accepts_Are_Failures_With_A_Diagnostic) {
    // Each case lists the full stream, which pins down how a failure token is sized, and the start
    // and end slocs of each diagnostic.
    struct Failure_Case {
        Text_Type Source;
        std::vector<Tok> All;
        std::vector<std::string> Diagnostics;  // start slocs
    };
    // A character no rule accepts becomes a one-character Lexing_Failure token with its own
    // diagnostic, and lexing resumes right after it: the ? at column 3 gives 1:3-1:4. For an
    // unterminated string only the opening quote fails and abc is then lexed normally; a % with no
    // closing % fails the same way. In the fourth case each of the five characters, NUL included,
    // fails on its own.
    const std::vector<Failure_Case> cases = {
        {U"X ? Y", {{TK::Ada_Identifier, U"X"}, {TK::Ada_Whitespace, U" "}, {TK::Ada_Lexing_Failure, U"?"},
                    {TK::Ada_Whitespace, U" "}, {TK::Ada_Identifier, U"Y"}, {TK::Ada_Termination, U""}},
         {"1:3-1:4"}},
        // An unterminated string: the quote fails, the rest of the line is lexed.
        {U"S := \"abc\nT", {{TK::Ada_Identifier, U"S"}, {TK::Ada_Whitespace, U" "}, {TK::Ada_Assign, U":="},
                            {TK::Ada_Whitespace, U" "}, {TK::Ada_Lexing_Failure, U"\""},
                            {TK::Ada_Identifier, U"abc"}, {TK::Ada_Whitespace, U"\n"},
                            {TK::Ada_Identifier, U"T"}, {TK::Ada_Termination, U""}},
         {"1:6-1:7"}},
        {U"%ab", {{TK::Ada_Lexing_Failure, U"%"}, {TK::Ada_Identifier, U"ab"}, {TK::Ada_Termination, U""}},
         {"1:1-1:2"}},
        {Text_Type{U'$', 0, 0x0B, U'\u20ac', 0xFFFD},
         {{TK::Ada_Lexing_Failure, U"$"}, {TK::Ada_Lexing_Failure, Text_Type(1, 0)},
          {TK::Ada_Lexing_Failure, U"\x0b"}, {TK::Ada_Lexing_Failure, U"\u20ac"},
          {TK::Ada_Lexing_Failure, U"\ufffd"}, {TK::Ada_Termination, U""}},
         {"1:1-1:2", "1:2-1:3", "1:3-1:4", "1:4-1:5", "1:5-1:6"}},
        // A quote alone before a line end is a tick, not a character literal.
        {U"'\n'", {{TK::Ada_Tick, U"'"}, {TK::Ada_Whitespace, U"\n"}, {TK::Ada_Tick, U"'"},
                   {TK::Ada_Termination, U""}},
         {}},
    };
    for (const auto& c : cases) {
        Lexed lexed(c.Source);
        EXPECT_EQ(lexed.All(), c.All) << Langkit_Support::Text::Image(c.Source);
        std::vector<std::string> slocs;
        for (const auto& d : lexed.Diagnostics) {
            // All these failures share one message; rejected bracket encodings use another,
            // checked in the next test.
            EXPECT_EQ(d.Message, U"Invalid token, ignored");
            slocs.push_back(Langkit_Support::Slocs::Image(d.Sloc_Range));
        }
        EXPECT_EQ(slocs, c.Diagnostics) << Langkit_Support::Text::Image(c.Source);
        EXPECT_TRUE(Stream_Is_Sound(lexed));
    }
}

TEST(Lexer, Bracket_Encodings_That_Name_No_Character_Are_Reported_At_Their_Token) {
    struct Bracket_Case {
        const char* Source;
        const char* Reported;  // range of the diagnostic, "" for none
    };
    // A rejected bracket encoding is reported once over its whole token: A["123"] is 8 characters
    // starting at column 6, so 1:6-1:14 with an exclusive end, and the 15-character character
    // literal gives 1:6-1:21. Accepted encodings leave the string empty.
    const Bracket_Case cases[] = {
        {R"(A["41"]B)", ""},
        {R"('["0041"]')", ""},
        {R"(["7FFFFFFF"])", ""},
        {R"(X := A["123"];)", "1:6-1:14"},
        {R"(X := ["FFFFFFFF"];)", "1:6-1:18"},
        {R"(C := '["123456789"]';)", "1:6-1:21"},
    };
    for (const auto& c : cases) {
        Lexed lexed(Latin_1(c.Source));
        std::string reported;
        for (const auto& d : lexed.Diagnostics) {
            EXPECT_EQ(d.Message, U"invalid brackets encoding");
            // Joining all images means a second diagnostic in one case also fails the comparison.
            reported += Langkit_Support::Slocs::Image(d.Sloc_Range);
        }
        EXPECT_EQ(reported, c.Reported) << c.Source;
        EXPECT_TRUE(Stream_Is_Sound(lexed));
    }
}

// Arbitrary bytes never crash the lexer nor lose a character.
TEST(Lexer, Arbitrary_Input_Keeps_Every_Character) {
    // Fixed seed, so a failing round can be replayed.
    std::mt19937 random(12345);
    // Mostly characters that begin or end tokens, so random text often opens strings, literals,
    // encodings and comments; one byte in three is arbitrary.
    const std::string alphabet = "\"%'[]#-:.\n\t\r aZ09_$E!@";
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        size_t length = random() % 200;
        for (size_t i = 0; i < length; ++i)
            bytes.push_back(random() % 3 == 0 ? static_cast<char>(random() % 256)
                                              : alphabet[random() % alphabet.size()]);
        Lexed latin_1(Latin_1(bytes));
        ASSERT_TRUE(Stream_Is_Sound(latin_1)) << Langkit_Support::Text::Image(latin_1.Text);
        // The same bytes decoded as UTF-8 can give other characters and so a second stream to
        // check.
        Lexed utf_8(Langkit_Support::Text::Decode(bytes, "utf-8"));
        ASSERT_TRUE(Stream_Is_Sound(utf_8)) << Langkit_Support::Text::Image(utf_8.Text);
    }
    // Every code point class, including ones beyond Unicode.
    Text_Type wide;
    // Includes NUL, a surrogate, the last Unicode code point and two values above it; only
    // soundness is checked here, not kinds.
    for (char32_t c : {char32_t{0}, char32_t{0x7F}, char32_t{0xD7}, char32_t{0x3B1}, char32_t{0x4E2D},
                       char32_t{0xD800}, char32_t{0x10FFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}})
        wide += c;
    EXPECT_TRUE(Stream_Is_Sound(Lexed(wide)));
}

// Streams lexed one after the other share scratch space, the largest of
// them past the size at which that space is given back; each stream comes out
// whole, independent and exactly sized.
TEST(Lexer, Successive_Streams_Are_Independent_And_Exactly_Sized) {
    // medium has 20000 lines; huge is 600000 copies of "X;", which gives 1,200,000 significant
    // tokens plus Termination, the 1200001 checked below.
    Text_Type medium, huge;
    for (int i = 0; i < 20000; ++i) medium += U"X := Y + 1; -- c\n";
    for (int i = 0; i < 600000; ++i) huge += U"X;";
    std::vector<Lexed> streams;
    for (const Text_Type* text : {&medium, &huge, &medium})
        streams.emplace_back(*text);
    streams.emplace_back(U"A;");
    for (const Lexed& lexed : streams) {
        EXPECT_TRUE(Stream_Is_Sound(lexed));
        // Capacity equal to size shows each stream's vectors were sized to fit, not left with
        // scratch-sized storage.
        EXPECT_EQ(lexed.Tokens.All.capacity(), lexed.Tokens.All.size());
        EXPECT_EQ(lexed.Tokens.Significant.capacity(), lexed.Tokens.Significant.size());
    }
    EXPECT_EQ(streams[1].Tokens.Significant.size(), 1200001u);
    EXPECT_EQ(streams[0].All(), streams[2].All());
    EXPECT_EQ(streams[3].All(), (std::vector<Tok>{{TK::Ada_Identifier, U"A"}, {TK::Ada_Semicolon, U";"},
                                                  {TK::Ada_Termination, U""}}));
}

// --- Locations -------------------------------------------------------------

struct Unit_Fixture {
    // Fills a Unit_Impl directly with text, tab stop and lex results, so Token_Sloc can be
    // exercised without parsing.
    Implementation::Unit_Impl Unit;
    Unit_Fixture(Text_Type text, unsigned tab_stop) {
        Unit.Text = std::move(text);
        Unit.Tab_Stop = tab_stop;
        Implementation::Lex(Unit.Text, tab_stop, Unit.Tokens, Unit.Diagnostics);
    }
    std::vector<std::string> Significant_Slocs() const {
        std::vector<std::string> result;
        for (size_t i = 0; i < Unit.Tokens.Significant.size(); ++i)
            result.push_back(Langkit_Support::Slocs::Image(Unit.Token_Sloc(static_cast<int32_t>(i))));
        return result;
    }
};

// Inside a token a tab also jumps: in S := "a<tab>b"; the string starts at column 6 and its tab at
// column 8 jumps to 9, so the closing quote ends at 11; with stop 3 the tab jumps to 10 and the
// end is 12.
TEST(Token_Sloc, Columns_Follow_Tabs_Carriage_Returns_And_Line_Feeds) {
    struct Sloc_Case {
        Text_Type Text;
        unsigned Tab_Stop;
        std::vector<std::string> Slocs;  // of each significant token, Termination last
    };
    // Columns are 1-based with exclusive ends, and a tab moves to one past the next multiple of
    // the tab stop: with stop 8 the X after a leading tab sits at column 9, and the tab after it
    // at column 10 jumps to 17; with stop 3 they land at 4 and 7. CR LF ends one line, while a
    // lone CR only takes a column, so B in A CR CR B sits at 1:4.
    const std::vector<Sloc_Case> cases = {
        {U"\tX\tY\r\nZ", 8, {"1:9-1:10", "1:17-1:18", "2:1-2:2", "2:2-2:2"}},
        {U"\tX\tY\r\nZ", 3, {"1:4-1:5", "1:7-1:8", "2:1-2:2", "2:2-2:2"}},
        {U"A\r\rB", 8, {"1:1-1:2", "1:4-1:5", "1:5-1:5"}},
        // Tabs inside a token: the end column moves to the tab stops.
        {U"S := \"a\tb\";", 8, {"1:1-1:2", "1:3-1:5", "1:6-1:11", "1:11-1:12", "1:12-1:12"}},
        {U"S := \"a\tb\";", 3, {"1:1-1:2", "1:3-1:5", "1:6-1:12", "1:12-1:13", "1:13-1:13"}},
        {U"'\t' X", 4, {"1:1-1:6", "1:7-1:8", "1:8-1:8"}},
        {U"-- c\n\n  end;\n", 8, {"3:3-3:6", "3:6-3:7", "4:1-4:1"}},
        // Tabs in a comment or a preprocessor line that ends the text.
        {U"X -- a\tb", 8, {"1:1-1:2", "1:10-1:10"}},
        {U"#if\tA", 4, {"1:6-1:6"}},
        {U"\u00e9\u4e2d := 1", 8, {"1:1-1:3", "1:4-1:6", "1:7-1:8", "1:8-1:8"}},
        {U"\U00010400 := 1", 8, {"1:1-1:2", "1:3-1:5", "1:6-1:7", "1:7-1:7"}},
    };
    // Each code point takes one column whatever its width or plane, so two wide characters span
    // 1:1-1:3.
    for (const auto& c : cases) {
        Unit_Fixture fixture(c.Text, c.Tab_Stop);
        EXPECT_EQ(fixture.Significant_Slocs(), c.Slocs)
            << Langkit_Support::Text::Image(c.Text) << " tab stop " << c.Tab_Stop;
    }
    Unit_Fixture fixture(U"X", 8);
    // X has two significant tokens, X and Termination, so -1 and 2 lie just outside the valid
    // range and yield the no-location value.
    EXPECT_EQ(fixture.Unit.Token_Sloc(-1), Langkit_Support::Slocs::No_Source_Location_Range);
    EXPECT_EQ(fixture.Unit.Token_Sloc(2), Langkit_Support::Slocs::No_Source_Location_Range);
}

TEST(Token_Reference, Walks_The_Stream_With_And_Without_Trivia) {
    Unit_Fixture fixture(U"A -- c\n\tB;", 8);
    const auto& unit = fixture.Unit;
    // Token_Reference indices address All, so 0 is A, and two Next calls step past the blank to
    // the comment.
    Common::Token_Reference first(&unit, 0);
    EXPECT_EQ(Common::Image(first), "<Token Kind=Identifier Text=\"A\">");
    EXPECT_FALSE(first.Is_Trivia());

    Common::Token_Reference comment = first.Next().Next();
    EXPECT_EQ(comment.Kind(), TK::Ada_Comment);
    EXPECT_TRUE(comment.Is_Trivia());
    EXPECT_EQ(Common::Text(comment), U"-- c");
    // The comment's range ends at column 7, before the line feed, which belongs to the following
    // whitespace.
    EXPECT_EQ(Langkit_Support::Slocs::Image(comment.Sloc_Range()), "1:3-1:7");

    Common::Token_Reference b = first.Next(true);
    EXPECT_EQ(Common::Text(b), U"B");
    EXPECT_EQ(Langkit_Support::Slocs::Image(b.Sloc_Range()), "2:9-2:10");
    EXPECT_EQ(b.Previous(true), first);
    EXPECT_EQ(b.Previous().Kind(), TK::Ada_Whitespace);
    // Image escapes control characters as \x with two hex digits.
    EXPECT_EQ(Common::Image(b.Previous()), "<Token Kind=Whitespace Text=\"\\x0a\\x09\">");

    // The semicolon, then Termination; stepping past either end of the stream gives a null
    // reference.
    Common::Token_Reference last = b.Next(true).Next(true);
    EXPECT_EQ(last.Kind(), TK::Ada_Termination);
    EXPECT_TRUE(last.Next().Is_Null());
    EXPECT_TRUE(first.Previous().Is_Null());
    EXPECT_TRUE(first.Previous(true).Is_Null());

    // A null or stale reference is refused where a kind is needed, harmless elsewhere.
    for (Common::Token_Reference bad : {Common::No_Token, Common::Token_Reference(&unit, 999)}) {
        try {
            (void)bad.Kind();
            ADD_FAILURE() << "Kind of a bad token";
        } catch (const Ada::Exception& e) {
            EXPECT_EQ(e.Exception_Name(), "CONSTRAINT_ERROR");
        }
        EXPECT_EQ(Common::Text(bad), U"");
        EXPECT_TRUE(bad.Next().Is_Null());
        EXPECT_EQ(bad.Sloc_Range(), Langkit_Support::Slocs::No_Source_Location_Range);
    }
}

TEST(Common_Names, Kinds_And_Token_Kinds) {
    // Kind_Name gives the empty string for No_Kind and for a value one past Last_Node_Kind.
    EXPECT_EQ(Common::Kind_Name(Common::Ada_Abort_Absent), "AbortAbsent");
    EXPECT_EQ(Common::Kind_Name(Common::Ada_Node_Kind_Type::No_Kind), "");
    EXPECT_EQ(Common::Kind_Name(static_cast<Common::Ada_Node_Kind_Type>(Common::Last_Node_Kind + 1)), "");
    struct Name_Case {
        TK Kind;
        const char* Name;
        const char* Literal;
        bool Trivia;
    };
    // Literal is the fixed spelling of delimiter and reserved-word kinds and empty for kinds whose
    // text varies; Lexing_Failure is trivia along with comments, whitespace and preprocessor
    // lines, while Termination is not.
    const Name_Case cases[] = {
        {TK::Ada_Termination, "Termination", "", false},   {TK::Ada_Lexing_Failure, "Lexing_Failure", "", true},
        {TK::Ada_Identifier, "Identifier", "", false},     {TK::Ada_End, "End", "end", false},
        {TK::Ada_Par_Open, "Par_Open", "(", false},         {TK::Ada_Label_Start, "Label_Start", "<<", false},
        {TK::Ada_Comment, "Comment", "", true},            {TK::Ada_Prep_Line, "Prep_Line", "", true},
        {TK::Ada_Whitespace, "Whitespace", "", true},      {TK::Ada_Brack_Close, "Brack_Close", "]", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Common::Token_Kind_Name(c.Kind), c.Name);
        EXPECT_EQ(Common::Token_Kind_Literal(c.Kind), c.Literal);
        EXPECT_EQ(Common::Is_Trivia(c.Kind), c.Trivia);
    }
    // An out-of-range token kind value also gives an empty name.
    EXPECT_EQ(Common::Token_Kind_Name(static_cast<TK>(200)), "");
}

// --- The GNAT run-time library: every file lexes back to its text ------------

std::vector<std::filesystem::path> Run_Time_Directories() {
    // Falls back to the fixed path when gnatls cannot run or prints no adainclude line; each
    // candidate is kept only if it is an existing directory, so the result may be empty.
    std::vector<std::filesystem::path> result;
    std::string adainclude = "/usr/lib/gcc/x86_64-linux-gnu/12/adainclude";
    if (FILE* pipe = popen("gnatls -v 2>/dev/null", "r")) {
        char line[4096];
        while (fgets(line, sizeof line, pipe)) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
            size_t first = text.find_first_not_of(' ');
            if (first != std::string::npos && text.find("adainclude") != std::string::npos) {
                adainclude = text.substr(first);
                break;
            }
        }
        pclose(pipe);
    }
    for (const std::string& dir : {adainclude, std::string("/usr/share/ada/adainclude")})
        if (std::filesystem::is_directory(dir)) result.emplace_back(dir);
    return result;
}

TEST(Lexer_Corpus, Run_Time_Sources_Lex_Back_To_Their_Text) {
    auto directories = Run_Time_Directories();
    // No sources at all skips the test instead of failing it.
    if (directories.empty()) GTEST_SKIP() << "no Ada run-time sources on this machine";
    size_t files = 0;
    std::vector<std::string> failing;
    for (const auto& dir : directories) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".ads" && extension != ".adb")) continue;
            // A binary read keeps every byte, CR included, so the Latin-1 text matches the file
            // exactly.
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            Lexed lexed(Latin_1(bytes.str()));
            ++files;
            auto sound = Stream_Is_Sound(lexed);
            // Failures are gathered over all files and reported once, so one run lists every
            // offending file and location.
            if (!sound) failing.push_back(entry.path().string() + ": " + sound.message());
            // Valid Ada throughout: no character may be left unlexed.
            for (const auto& d : lexed.Diagnostics)
                failing.push_back(entry.path().string() + ":" + Langkit_Support::Slocs::Image(d.Sloc_Range.Start) +
                                  ": " + Langkit_Support::Text::Image(d.Message));
        }
    }
    // A directory that exists but holds no .ads or .adb file would otherwise pass with nothing
    // checked.
    EXPECT_GT(files, 0u);
    EXPECT_TRUE(failing.empty()) << ::testing::PrintToString(failing);
}

}  // namespace
