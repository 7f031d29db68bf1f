// Libadalang.Common: kind names, token kind tables and token references.
#include "libadalang/common.hpp"

#include <array>

#include "ada_exception.hpp"
#include "libadalang/implementation.hpp"
#include "sloc_walk.hpp"

namespace Libadalang::Common {

namespace {

constexpr int Kind_Table_Size = Last_Node_Kind + 1;

// Filled at compile time from ada_kinds.def: each ADA_KIND entry stores its image at its own
// number, and any number that no entry names keeps an empty view.
constexpr std::array<std::string_view, Kind_Table_Size> Make_Kind_Names() {
    std::array<std::string_view, Kind_Table_Size> names{};
#define ADA_KIND(Kind, Number, Image) names[Number] = Image;
#include "libadalang/ada_kinds.def"
#undef ADA_KIND
    return names;
}
constexpr auto Kind_Names = Make_Kind_Names();

struct Token_Kind_Info {
    std::string_view Name;
    std::string_view Literal;
};

constexpr int Token_Table_Size = Last_Token_Kind + 1;

// Built the same way from ada_tokens.def, giving each token kind number its name and literal; a
// kind with no entry has both empty.
constexpr std::array<Token_Kind_Info, Token_Table_Size> Make_Token_Infos() {
    std::array<Token_Kind_Info, Token_Table_Size> infos{};
#define ADA_TOKEN(Kind, Number, Name, Literal) infos[Number] = {Name, Literal};
#include "libadalang/ada_tokens.def"
#undef ADA_TOKEN
    return infos;
}
constexpr auto Token_Infos = Make_Token_Infos();

// Every lookup in this file goes through this check. A null unit, or an index at or past the end
// of All, gives nullptr instead of reading out of range.
const Implementation::Token_Data* Data_Of(const Implementation::Unit_Impl* unit, uint32_t index) {
    if (unit == nullptr || index >= unit->Tokens.All.size()) return nullptr;
    return &unit->Tokens.All[index];
}

// Raises Constraint_Error and tells a null reference apart from one whose index lies beyond its
// unit's current stream.
const Implementation::Token_Data& Checked_Data(const Token_Reference& token) {
    const Implementation::Token_Data* data = Data_Of(token.Unit(), token.Index());
    if (data == nullptr)
        Ada::Raise(Ada::Constraint_Error, token.Is_Null() ? "null token" : "token outside its unit's stream");
    return *data;
}

// The token's characters, cut to the text so that a token of an older stream
// never reads past it.
Langkit_Support::Text::Text_View Token_Chars(const Implementation::Unit_Impl& unit,
                                             const Implementation::Token_Data& data) {
    Langkit_Support::Text::Text_View text(unit.Text);
    // Offsets at or past the end of the text give an empty view. Otherwise substr clamps the
    // length: with 10 characters of text, offset 8 and length 5 yield 2 characters.
    if (data.Offset >= text.size()) return {};
    return text.substr(data.Offset, data.Length);
}

}  // namespace

std::string_view Kind_Name(Ada_Node_Kind_Type kind) {
    auto number = static_cast<size_t>(kind);
    // A number outside the table gives an empty view instead of raising.
    return number < Kind_Names.size() ? Kind_Names[number] : std::string_view{};
}

std::string_view Token_Kind_Name(Token_Kind kind) {
    auto number = static_cast<size_t>(kind);
    return number < Token_Infos.size() ? Token_Infos[number].Name : std::string_view{};
}

std::string_view Token_Kind_Literal(Token_Kind kind) {
    auto number = static_cast<size_t>(kind);
    return number < Token_Infos.size() ? Token_Infos[number].Literal : std::string_view{};
}

// Lexing failures count as trivia along with whitespace, comments and preprocessor lines, so the
// trivia-skipping walks in Next and Previous pass over them too.
bool Is_Trivia(Token_Kind kind) {
    switch (kind) {
        case Token_Kind::Ada_Whitespace:
        case Token_Kind::Ada_Comment:
        case Token_Kind::Ada_Prep_Line:
        case Token_Kind::Ada_Lexing_Failure:
            return true;
        default:
            return false;
    }
}

// Only Kind raises on a null or stale reference. The other members here return No_Token, an empty
// text, "<No Token>" or No_Source_Location_Range instead.
Token_Kind Token_Reference::Kind() const { return Checked_Data(*this).Kind; }

bool Token_Reference::Is_Trivia() const {
    const Implementation::Token_Data* data = Data_Of(unit_, index_);
    return data != nullptr && Common::Is_Trivia(data->Kind);
}

Langkit_Support::Slocs::Source_Location_Range Token_Reference::Sloc_Range() const {
    const Implementation::Token_Data* data = Data_Of(unit_, index_);
    if (data == nullptr) return Langkit_Support::Slocs::No_Source_Location_Range;
    Langkit_Support::Slocs::Source_Location start{data->Line, data->Column};
    auto chars = Token_Chars(*unit_, *data);
    // The end is found by walking the token's characters from its start with the unit's tab stop,
    // so tabs inside the token widen its column range.
    return {start, Implementation::Sloc_After(chars.data(), chars.data() + chars.size(), unit_->Tab_Stop, start)};
}

Token_Reference Token_Reference::Next(bool exclude_trivia) const {
    if (Data_Of(unit_, index_) == nullptr) return No_Token;
    const auto& all = unit_->Tokens.All;
    // Scans forward from the following token. With exclude_trivia it stops at the first non-trivia
    // token; it returns No_Token when none is left.
    for (size_t i = size_t{index_} + 1; i < all.size(); ++i)
        if (!exclude_trivia || !Common::Is_Trivia(all[i].Kind)) return {unit_, static_cast<uint32_t>(i)};
    return No_Token;
}

Token_Reference Token_Reference::Previous(bool exclude_trivia) const {
    if (Data_Of(unit_, index_) == nullptr) return No_Token;
    const auto& all = unit_->Tokens.All;
    // The post-decrement makes the first index checked index_ - 1. For index 3 the loop checks 2,
    // 1 and then 0; for index 0 the body never runs.
    for (uint32_t i = index_; i-- > 0;)
        if (!exclude_trivia || !Common::Is_Trivia(all[i].Kind)) return {unit_, i};
    return No_Token;
}

Langkit_Support::Text::Text_Type Text(const Token_Reference& token) {
    const Implementation::Token_Data* data = Data_Of(token.Unit(), token.Index());
    if (data == nullptr) return {};
    return Langkit_Support::Text::Text_Type(Token_Chars(*token.Unit(), *data));
}

std::string Image(const Token_Reference& token) {
    const Implementation::Token_Data* data = Data_Of(token.Unit(), token.Index());
    if (data == nullptr) return "<No Token>";
    return "<Token Kind=" + std::string(Token_Kind_Name(data->Kind)) +
           " Text=" + Langkit_Support::Text::Image(Token_Chars(*token.Unit(), *data), true) + ">";
}

}  // namespace Libadalang::Common

namespace Libadalang::Implementation {

Langkit_Support::Slocs::Source_Location_Range Unit_Impl::Token_Sloc(int32_t significant_index) const {
    // Significant holds indices into All, so a valid index is mapped through it to a full-stream
    // reference. A negative index or one past the end gives No_Source_Location_Range.
    if (significant_index < 0 || static_cast<size_t>(significant_index) >= Tokens.Significant.size())
        return Langkit_Support::Slocs::No_Source_Location_Range;
    return Common::Token_Reference(this, Tokens.Significant[significant_index]).Sloc_Range();
}

}  // namespace Libadalang::Implementation
