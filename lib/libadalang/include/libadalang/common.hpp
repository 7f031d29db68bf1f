// Libadalang.Common: node kinds, token kinds and token references.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "langkit_support/slocs.hpp"
#include "langkit_support/text.hpp"

namespace Libadalang::Implementation {
struct Unit_Impl;
}

namespace Libadalang::Common {

// Every concrete node kind, numbered as the kind table says; 0 is "no node".
enum class Ada_Node_Kind_Type : uint16_t {
    No_Kind = 0,
#define ADA_KIND(Kind, Number, Image) Ada_##Kind = Number,
#include "libadalang/ada_kinds.def"
#undef ADA_KIND
};

// Unscoped spellings, as a libadalang client writes them (Ada_Task_Body).
#define ADA_KIND(Kind, Number, Image) \
    inline constexpr Ada_Node_Kind_Type Ada_##Kind = Ada_Node_Kind_Type::Ada_##Kind;
#include "libadalang/ada_kinds.def"
#undef ADA_KIND

inline constexpr int Last_Node_Kind = 291;

// The image name of a kind ("TaskBody", "Id", "PragmaNode").
std::string_view Kind_Name(Ada_Node_Kind_Type kind);

enum class Token_Kind : uint8_t {
#define ADA_TOKEN(Kind, Number, Name, Literal) Ada_##Kind = Number,
#include "libadalang/ada_tokens.def"
#undef ADA_TOKEN
};

inline constexpr int Last_Token_Kind = 101;

// "Identifier", "Par_Open", ...
std::string_view Token_Kind_Name(Token_Kind kind);
// The fixed text of a kind ("end", ";"), empty when the text varies.
std::string_view Token_Kind_Literal(Token_Kind kind);
bool Is_Trivia(Token_Kind kind);

// A token or a trivia of a unit, by its position in the unit's token stream.
class Token_Reference {
public:
    Token_Reference() = default;
    Token_Reference(const Implementation::Unit_Impl* unit, uint32_t index) : unit_(unit), index_(index) {}

    bool Is_Null() const { return unit_ == nullptr; }
    Token_Kind Kind() const;
    bool Is_Trivia() const;
    // Position in the whole stream, trivia included.
    uint32_t Index() const { return index_; }
    Langkit_Support::Slocs::Source_Location_Range Sloc_Range() const;
    // Next or previous token; trivia included unless asked otherwise. Null past either end.
    Token_Reference Next(bool exclude_trivia = false) const;
    Token_Reference Previous(bool exclude_trivia = false) const;
    const Implementation::Unit_Impl* Unit() const { return unit_; }

    friend bool operator==(const Token_Reference&, const Token_Reference&) = default;

private:
    const Implementation::Unit_Impl* unit_ = nullptr;
    uint32_t index_ = 0;
};

inline constexpr Token_Reference No_Token{};

// The source text of a token.
Langkit_Support::Text::Text_Type Text(const Token_Reference& token);
// "<Token Kind=Identifier Text=\"Foo\">"
std::string Image(const Token_Reference& token);

}  // namespace Libadalang::Common
