// The Ada lexer: text to tokens and trivia, longest match first, ties going to
// the rule that libadalang's lexer lists first.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "libadalang/implementation.hpp"
#include "sloc_walk.hpp"

namespace Libadalang::Implementation {

namespace {

using Langkit_Support::Diagnostics::Diagnostic;
using Langkit_Support::Diagnostics::Diagnostics_Array;
using TK = Token_Kind;

enum Char_Class : uint8_t { Letter = 1, Digit = 2, Hex_Digit = 4, Blank = 8 };

constexpr std::array<uint8_t, 256> Make_Classes() {
    std::array<uint8_t, 256> classes{};
    for (int c = 'a'; c <= 'z'; ++c) classes[c] |= Letter;
    for (int c = 'A'; c <= 'Z'; ++c) classes[c] |= Letter;
    for (int c = '0'; c <= '9'; ++c) classes[c] |= Digit | Hex_Digit;
    for (int c = 'a'; c <= 'f'; ++c) classes[c] |= Hex_Digit;
    for (int c = 'A'; c <= 'F'; ++c) classes[c] |= Hex_Digit;
    // Latin-1 letters: ordinal indicators, micro sign and the accented letters.
    classes[0xAA] |= Letter;
    classes[0xB5] |= Letter;
    classes[0xBA] |= Letter;
    for (int c = 0xC0; c <= 0xFF; ++c)
        if (c != 0xD7 && c != 0xF7) classes[c] |= Letter;
    for (int c : {' ', '\t', '\r', '\n', '\f'}) classes[c] |= Blank;
    return classes;
}
constexpr auto Classes = Make_Classes();

// Beyond Latin-1, the identifier characters of the Unicode categories.
struct Code_Point_Range {
    char32_t First, Last;
};
#include "identifier_tables.inc"

template <size_t N>
bool In_Ranges(const Code_Point_Range (&ranges)[N], char32_t c) {
    const Code_Point_Range* after = std::lower_bound(
        ranges, ranges + N, c, [](const Code_Point_Range& range, char32_t value) { return range.Last < value; });
    return after != ranges + N && after->First <= c;
}

inline bool Has(char32_t c, uint8_t cls) { return c < 256 && (Classes[c] & cls) != 0; }
inline bool Is_Letter(char32_t c) { return c < 256 ? (Classes[c] & Letter) != 0 : In_Ranges(Identifier_Start, c); }
inline bool Is_Word_Char(char32_t c) {
    if (c < 256) return (Classes[c] & (Letter | Digit)) != 0 || c == U'_';
    return In_Ranges(Identifier_Start, c) || In_Ranges(Identifier_Extend, c);
}

// Reserved words, taken from the token table (the kinds whose literal is a
// lower-case word), indexed by length and first letter.
constexpr size_t Max_Keyword_Length = 9;

struct Keyword {
    std::string_view Word;
    TK Kind;
};

struct Keyword_Table {
    std::array<std::array<std::array<Keyword, 4>, 26>, Max_Keyword_Length + 1> Slots{};
    std::array<std::array<uint8_t, 26>, Max_Keyword_Length + 1> Counts{};

    constexpr Keyword_Table() {
        auto add = [this](std::string_view word, TK kind) {
            if (word.empty() || word.size() > Max_Keyword_Length) return;
            for (char c : word)
                if (c < 'a' || c > 'z') return;
            auto& count = Counts[word.size()][word[0] - 'a'];
            Slots[word.size()][word[0] - 'a'][count++] = {word, kind};
        };
#define ADA_TOKEN(Kind, Number, Name, Literal) add(Literal, TK::Ada_##Kind);
#include "libadalang/ada_tokens.def"
#undef ADA_TOKEN
    }
};
constexpr Keyword_Table Keywords;

// The streams being built, kept per thread and reused from unit to unit, so
// that each unit gets its stream copied out at its exact size.
struct Scratch_Stream {
    std::vector<Token_Data> All;
    std::vector<uint32_t> Significant;
};
thread_local Scratch_Stream Scratch;

// Past this many tokens the scratch stream is released after use rather than
// kept for the next unit.
constexpr size_t Max_Kept_Scratch_Tokens = size_t{1} << 20;

// Common::Is_Trivia, inlined.
constexpr bool Is_Trivia_Kind(TK kind) {
    return kind == TK::Ada_Whitespace || kind == TK::Ada_Comment || kind == TK::Ada_Prep_Line ||
           kind == TK::Ada_Lexing_Failure;
}

class Lexer {
public:
    Lexer(const char32_t* text, size_t size, unsigned tab_stop, Scratch_Stream& tokens,
          Diagnostics_Array& diagnostics)
        : s_(text), n_(size), tab_stop_(tab_stop), all_(tokens.All), significant_(tokens.Significant),
          diagnostics_(diagnostics) {}

    void Run();
    uint32_t Unreported() const { return unreported_; }
    const Langkit_Support::Slocs::Source_Location_Range& First_Unreported() const { return first_unreported_; }

private:
    const char32_t* s_;
    size_t n_;
    unsigned tab_stop_;
    std::vector<Token_Data>& all_;
    std::vector<uint32_t>& significant_;
    Diagnostics_Array& diagnostics_;
    size_t pos_ = 0;
    uint32_t line_ = 1;
    uint32_t column_ = 1;
    TK last_ = TK::Ada_Termination;  // last significant token; Termination before the first
    uint32_t unreported_ = 0;
    Langkit_Support::Slocs::Source_Location_Range first_unreported_;

    char32_t At(size_t p) const { return p < n_ ? s_[p] : U'\0'; }
    void Push(TK kind, size_t end);
    void Emit(TK kind, size_t end);
    void Emit_Walked(TK kind, size_t end);
    void Emit_Line(TK kind, size_t from);
    void Emit_Failure();
    void Emit_Whitespace();
    void Report(const Langkit_Support::Slocs::Source_Location_Range& range, const char* message);
    void Report_Bad_Brackets(size_t start);
    bool Brackets_Are_Valid(size_t start, size_t end) const;
    size_t Bracket_Encoding_End(size_t at) const;
    size_t Identifier_End(size_t at, bool& has_brackets) const;
    size_t Digits_End(size_t at, uint8_t digits) const;
    size_t Integer_End(size_t at) const;
    size_t Based_Integer_End(size_t at) const;
    size_t Exponent_End(size_t at) const;
    size_t Number_End(size_t at, bool& has_point) const;
    size_t String_End(size_t at, char32_t delimiter) const;
    TK Word_Kind(size_t start, size_t end) const;
    void Lex_Token();
};

// Records the token from pos_ to End at the current location; the caller
// moves the location past it.
inline void Lexer::Push(TK kind, size_t end) {
    all_.push_back(Token_Data{kind, static_cast<uint32_t>(pos_), static_cast<uint32_t>(end - pos_), line_, column_});
    if (!Is_Trivia_Kind(kind)) {
        significant_.push_back(static_cast<uint32_t>(all_.size() - 1));
        last_ = kind;
    }
    pos_ = end;
}

// A token that holds neither line feed nor tab: one column per character.
inline void Lexer::Emit(TK kind, size_t end) {
    const size_t length = end - pos_;
    Push(kind, end);
    column_ += static_cast<uint32_t>(length);
}

// A token that may hold tabs: string and character literals.
void Lexer::Emit_Walked(TK kind, size_t end) {
    const size_t start = pos_;
    Push(kind, end);
    for (size_t p = start; p < end; ++p) Advance_Sloc(s_[p], tab_stop_, line_, column_);
}

// A comment or preprocessor line: the rest of the line from From, scanned
// once for its end and its tabs.
void Lexer::Emit_Line(TK kind, size_t from) {
    uint32_t line = line_, column = column_ + static_cast<uint32_t>(from - pos_);
    size_t end = from;
    for (; end < n_ && s_[end] != U'\n'; ++end) Advance_Sloc(s_[end], tab_stop_, line, column);
    Push(kind, end);
    column_ = column;
}

// One character that no rule accepts (never a blank).
void Lexer::Emit_Failure() {
    Langkit_Support::Slocs::Source_Location first{line_, column_};
    Emit(TK::Ada_Lexing_Failure, pos_ + 1);
    Report({first, {line_, column_}}, "Invalid token, ignored");
}

void Lexer::Emit_Whitespace() {
    uint32_t line = line_, column = column_;
    size_t end = pos_;
    while (end < n_ && Has(s_[end], Blank)) Advance_Sloc(s_[end++], tab_stop_, line, column);
    Push(TK::Ada_Whitespace, end);
    line_ = line;
    column_ = column;
}

// The symbol of an identifier or character literal decodes its bracket
// encodings; one that names no character (not 2, 4, 6 or 8 hex digits, or
// beyond 16#7FFF_FFFF#) is reported at the token, which is kept.
bool Lexer::Brackets_Are_Valid(size_t start, size_t end) const {
    for (size_t p = start; p < end; ++p) {
        if (s_[p] != U'[') continue;
        size_t digits = 0;
        uint64_t value = 0;
        for (size_t q = p + 2; q < end && s_[q] != U'"'; ++q, ++digits) {
            char32_t c = s_[q];
            unsigned digit = c <= U'9' ? c - U'0' : (c | 0x20) - U'a' + 10;
            if (digits < 16) value = value * 16 + digit;
        }
        if (digits == 0 || digits > 8 || digits % 2 != 0 || value > 0x7FFFFFFF) return false;
        p += digits + 3;
    }
    return true;
}

// Reports the token just emitted from Start when one of its bracket
// encodings names no character.
void Lexer::Report_Bad_Brackets(size_t start) {
    const Token_Data& token = all_.back();
    if (Brackets_Are_Valid(start, pos_)) return;
    Report({{token.Line, token.Column}, {line_, column_}}, "invalid brackets encoding");
}

void Lexer::Report(const Langkit_Support::Slocs::Source_Location_Range& range, const char* message) {
    if (diagnostics_.size() >= Max_Diagnostics) {
        if (unreported_++ == 0) first_unreported_ = range;
        return;
    }
    diagnostics_.push_back(Diagnostic{range, Langkit_Support::Text::To_Text(message)});
}

// ["hhhh"]: the end of the encoding that starts at At, or At when there is none.
size_t Lexer::Bracket_Encoding_End(size_t at) const {
    if (At(at) != U'[' || At(at + 1) != U'"') return at;
    size_t p = at + 2;
    while (p < n_ && Has(s_[p], Hex_Digit)) ++p;
    if (p == at + 2 || At(p) != U'"' || At(p + 1) != U']') return at;
    return p + 2;
}

// An optional '$', then letters, digits, '_' and bracket encodings; without
// the '$' a digit cannot come first (that is a number).
size_t Lexer::Identifier_End(size_t at, bool& has_brackets) const {
    has_brackets = false;
    size_t p = at;
    bool dollar = At(p) == U'$';
    if (dollar) ++p;
    if (p >= n_) return at;
    char32_t c = s_[p];
    if (c == U'[') {
        size_t q = Bracket_Encoding_End(p);
        if (q == p) return at;
        p = q;
        has_brackets = true;
    } else if (Is_Letter(c) || c == U'_' || (dollar && Has(c, Digit))) {
        ++p;
    } else {
        return at;
    }
    while (p < n_) {
        c = s_[p];
        if (Is_Word_Char(c)) {
            ++p;
        } else if (c == U'[') {
            size_t q = Bracket_Encoding_End(p);
            if (q == p) break;
            p = q;
            has_brackets = true;
        } else {
            break;
        }
    }
    return p;
}

// digit {[_] digit}, the digits being those of Digits.
size_t Lexer::Digits_End(size_t at, uint8_t digits) const {
    if (!Has(At(at), digits)) return at;
    size_t p = at + 1;
    for (;;) {
        if (Has(At(p), digits))
            ++p;
        else if (At(p) == U'_' && Has(At(p + 1), digits))
            p += 2;
        else
            return p;
    }
}

size_t Lexer::Integer_End(size_t at) const { return Digits_End(at, Digit); }

size_t Lexer::Based_Integer_End(size_t at) const { return Digits_End(at, Hex_Digit); }

// [eE] [+|-] integer, or nothing.
size_t Lexer::Exponent_End(size_t at) const {
    if (At(at) != U'e' && At(at) != U'E') return at;
    size_t p = at + 1;
    if (At(p) == U'+' || At(p) == U'-') ++p;
    size_t q = Integer_End(p);
    return q == p ? at : q;
}

// Decimal and based literals; "#" and ":" both delimit a based literal.
size_t Lexer::Number_End(size_t at, bool& has_point) const {
    const size_t integer = Integer_End(at);
    size_t best = integer;
    has_point = false;

    if (At(integer) == U'#' || At(integer) == U':') {
        size_t p = Based_Integer_End(integer + 1);
        if (p != integer + 1) {
            bool point = false;
            if (At(p) == U'.') {
                size_t q = Based_Integer_End(p + 1);
                if (q != p + 1) {
                    p = q;
                    point = true;
                }
            }
            if (At(p) == U'#' || At(p) == U':') {
                p = Exponent_End(p + 1);
                if (p > best) {
                    best = p;
                    has_point = point;
                }
            }
        }
    }

    size_t p = integer;
    bool point = false;
    if (At(p) == U'.') {
        size_t q = Integer_End(p + 1);
        if (q != p + 1) {
            p = q;
            point = true;
        }
    }
    p = Exponent_End(p);
    if (p > best) {
        best = p;
        has_point = point;
    }
    return best;
}

// A string literal opened by Delimiter at At: the delimiter doubled inside
// stands for itself, bracket encodings may hold '"', no line break. Runs the
// few states of the pattern side by side so that the longest complete literal
// wins; returns 0 when none is complete.
size_t Lexer::String_End(size_t at, char32_t delimiter) const {
    enum : unsigned { Inside = 1, Closed = 2, Bracket = 4, Bracket_Quote = 8, Bracket_Digits = 16, Bracket_End = 32 };
    unsigned states = Inside;
    size_t accepted = 0;
    for (size_t p = at + 1; p < n_ && states != 0; ++p) {
        const char32_t c = s_[p];
        unsigned next = 0;
        if (states & Inside) {
            if (c == delimiter)
                next |= Closed;
            else if (c != U'\n')
                next |= c == U'[' ? (Inside | Bracket) : Inside;
        }
        if ((states & Closed) && c == delimiter) next |= Inside;
        if ((states & Bracket) && c == U'"') next |= Bracket_Quote;
        if (states & (Bracket_Quote | Bracket_Digits)) {
            if (Has(c, Hex_Digit))
                next |= Bracket_Digits;
            else if ((states & Bracket_Digits) && c == U'"')
                next |= Bracket_End;
        }
        if ((states & Bracket_End) && c == U']') next |= Inside;
        states = next;
        if (states & Closed) accepted = p + 1;
    }
    return accepted;
}

TK Lexer::Word_Kind(size_t start, size_t end) const {
    const size_t length = end - start;
    if (length < 2 || length > Max_Keyword_Length) return TK::Ada_Identifier;
    char lower[Max_Keyword_Length];
    for (size_t i = 0; i < length; ++i) {
        char32_t c = s_[start + i];
        if (c >= U'A' && c <= U'Z')
            c += U'a' - U'A';
        else if (c < U'a' || c > U'z')
            return TK::Ada_Identifier;
        lower[i] = static_cast<char>(c);
    }
    const int first = lower[0] - 'a';
    const auto& slots = Keywords.Slots[length][first];
    for (uint8_t i = 0; i < Keywords.Counts[length][first]; ++i) {
        if (std::memcmp(slots[i].Word.data(), lower, length) != 0) continue;
        TK kind = slots[i].Kind;
        // Attribute names after a tick.
        if (last_ == TK::Ada_Tick && (kind == TK::Ada_Access || kind == TK::Ada_Range || kind == TK::Ada_Digits ||
                                      kind == TK::Ada_Delta || kind == TK::Ada_Mod))
            return TK::Ada_Identifier;
        return kind;
    }
    return TK::Ada_Identifier;
}

void Lexer::Lex_Token() {
    const size_t p = pos_;
    const char32_t c = s_[p];
    const char32_t next = At(p + 1);
    switch (c) {
        case U' ': case U'\t': case U'\r': case U'\n': case U'\f':
            return Emit_Whitespace();
        case U'-':
            if (next == U'-') return Emit_Line(TK::Ada_Comment, p + 2);
            return Emit(TK::Ada_Minus, p + 1);
        case U'#':
            return Emit_Line(TK::Ada_Prep_Line, p + 1);
        case U'0': case U'1': case U'2': case U'3': case U'4':
        case U'5': case U'6': case U'7': case U'8': case U'9': {
            bool has_point;
            size_t end = Number_End(p, has_point);
            return Emit(has_point ? TK::Ada_Decimal : TK::Ada_Integer, end);
        }
        case U'"': case U'%': {
            size_t end = String_End(p, c);
            if (end == 0) return Emit_Failure();
            return Emit_Walked(TK::Ada_String, end);
        }
        case U'\'': {
            size_t bracket = Bracket_Encoding_End(p + 1);
            if (bracket != p + 1 && At(bracket) == U'\'') {
                Emit(TK::Ada_Char, bracket + 1);
                return Report_Bad_Brackets(p);
            }
            if (p + 2 < n_ && s_[p + 2] == U'\'' && next != U'\n' && last_ != TK::Ada_Identifier)
                return Emit_Walked(TK::Ada_Char, p + 3);
            return Emit(TK::Ada_Tick, p + 1);
        }
        case U'(': return Emit(TK::Ada_Par_Open, p + 1);
        case U')': return Emit(TK::Ada_Par_Close, p + 1);
        case U']': return Emit(TK::Ada_Brack_Close, p + 1);
        case U';': return Emit(TK::Ada_Semicolon, p + 1);
        case U',': return Emit(TK::Ada_Comma, p + 1);
        case U'&': return Emit(TK::Ada_Amp, p + 1);
        case U'|': case U'!': return Emit(TK::Ada_Pipe, p + 1);
        case U'@': return Emit(TK::Ada_Target, p + 1);
        case U'+': return Emit(TK::Ada_Plus, p + 1);
        case U':':
            return next == U'=' ? Emit(TK::Ada_Assign, p + 2) : Emit(TK::Ada_Colon, p + 1);
        case U'.':
            return next == U'.' ? Emit(TK::Ada_Doubledot, p + 2) : Emit(TK::Ada_Dot, p + 1);
        case U'*':
            return next == U'*' ? Emit(TK::Ada_Power, p + 2) : Emit(TK::Ada_Mult, p + 1);
        case U'/':
            return next == U'=' ? Emit(TK::Ada_Notequal, p + 2) : Emit(TK::Ada_Divide, p + 1);
        case U'=':
            return next == U'>' ? Emit(TK::Ada_Arrow, p + 2) : Emit(TK::Ada_Equal, p + 1);
        case U'<':
            if (next == U'>') return Emit(TK::Ada_Diamond, p + 2);
            if (next == U'=') return Emit(TK::Ada_Lte, p + 2);
            if (next == U'<') return Emit(TK::Ada_Label_Start, p + 2);
            return Emit(TK::Ada_Lt, p + 1);
        case U'>':
            if (next == U'=') return Emit(TK::Ada_Gte, p + 2);
            if (next == U'>') return Emit(TK::Ada_Label_End, p + 2);
            return Emit(TK::Ada_Gt, p + 1);
        default: {
            // Identifiers, keywords, and '[' when no bracket encoding follows.
            bool has_brackets;
            size_t end = Identifier_End(p, has_brackets);
            if (end != p) {
                if (!has_brackets) return Emit(Word_Kind(p, end), end);
                Emit(TK::Ada_Identifier, end);
                return Report_Bad_Brackets(p);
            }
            if (c == U'[') return Emit(TK::Ada_Brack_Open, p + 1);
            return Emit_Failure();
        }
    }
}

void Lexer::Run() {
    while (pos_ < n_) Lex_Token();
    Push(TK::Ada_Termination, n_);
}

}  // namespace

void Lex(const Langkit_Support::Text::Text_Type& text, unsigned tab_stop, Token_Stream& tokens,
         Langkit_Support::Diagnostics::Diagnostics_Array& diagnostics) {
    tokens.All.clear();
    tokens.Significant.clear();
    tokens.Unreported_Failures = 0;
    size_t size = text.size();
    // Offsets are 32-bit: a text beyond that is lexed up to the limit only.
    constexpr size_t Max_Size = std::numeric_limits<uint32_t>::max() - 1;
    if (size > Max_Size) {
        diagnostics.push_back(Diagnostic{{}, Langkit_Support::Text::To_Text("Source too large, truncated")});
        size = Max_Size;
    }
    Scratch.All.clear();
    Scratch.Significant.clear();
    Lexer lexer(text.data(), size, tab_stop, Scratch, diagnostics);
    lexer.Run();
    tokens.Unreported_Failures = lexer.Unreported();
    tokens.First_Unreported = lexer.First_Unreported();
    tokens.All = decltype(tokens.All)(Scratch.All.begin(), Scratch.All.end());
    tokens.Significant = decltype(tokens.Significant)(Scratch.Significant.begin(), Scratch.Significant.end());
    if (Scratch.All.capacity() > Max_Kept_Scratch_Tokens) Scratch = Scratch_Stream{};
}

}  // namespace Libadalang::Implementation
