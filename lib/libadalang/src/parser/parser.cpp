// Parser infrastructure: the token cursor, node construction, diagnostics,
// backtracking and the nesting guard.
#include "parser/parser.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "langkit_support/text.hpp"

namespace Libadalang::Implementation {

namespace {
constexpr int Max_Depth = 1000;
}

Parser::Parser(Unit_Impl& unit) : unit_(unit) {
    const Token_Stream& tokens = unit.Tokens;
    kinds_.reserve(tokens.Significant.size());
    for (uint32_t index : tokens.Significant) kinds_.push_back(tokens.All[index].Kind);
}

bool Parser::At_Word(const char* word, int lookahead) const {
    if (Tok(lookahead) != Token_Kind::Ada_Identifier) return false;
    const Token_Data& token = unit_.Significant_Token(Pos + lookahead);
    size_t length = std::char_traits<char>::length(word);
    if (token.Length != length) return false;
    for (size_t i = 0; i < length; ++i) {
        char32_t c = unit_.Text[token.Offset + i];
        if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
        if (c != static_cast<unsigned char>(word[i])) return false;
    }
    return true;
}

bool Parser::Accept(Token_Kind kind) {
    if (Tok() != kind) return false;
    ++Pos;
    return true;
}

bool Parser::Accept_Word(const char* word) {
    if (!At_Word(word)) return false;
    ++Pos;
    return true;
}

std::string Parser::Kind_In_Message(Token_Kind kind) {
    std::string_view literal = Common::Token_Kind_Literal(kind);
    std::string result;
    if (literal.empty()) return result.append(Common::Token_Kind_Name(kind));
    return result.append(1, '\'').append(literal).append(1, '\'');
}

bool Parser::Expect(Token_Kind kind) {
    if (Accept(kind)) return true;
    Error("Expected " + Kind_In_Message(kind) + ", got " + Kind_In_Message(Tok()));
    return false;
}

bool Parser::Expect_After_Cut(Token_Kind kind, int32_t start, const char* rule) {
    if (At(kind)) {
        ++Pos;
        return true;
    }
    Report_Cannot_Parse(start, rule);
    return Expect(kind);
}

void Parser::Report_Cannot_Parse(int32_t start, const char* rule) {
    Error_At(start, std::string("Cannot parse <") + rule + ">");
}

void Parser::Expect_Semicolon() {
    if (Accept(Token_Kind::Ada_Semicolon)) return;
    Error("Missing ';'");
}

// Parents are set once the tree is complete (Set_Parents below). A node
// holding an incomplete child is incomplete too; a list only when its last
// item is.
Node Parser::Make_Node(Ada_Node_Kind_Type kind, int32_t start, const Node* children, size_t count, bool is_list) {
    Node node = unit_.Arena.New_Node(kind, &unit_, static_cast<uint32_t>(count));
    node->Token_Start = start;
    node->Token_End = Pos - 1;
    for (size_t i = 0; i < count; ++i) {
        node->Children[i] = children[i];
        if (children[i] && children[i]->Incomplete && !is_list) node->Incomplete = true;
    }
    if (is_list && count > 0 && children[count - 1] && children[count - 1]->Incomplete) node->Incomplete = true;
    return node;
}

Node Parser::Make(Ada_Node_Kind_Type kind, int32_t start, std::initializer_list<Node> children) {
    return Make_Node(kind, start, children.begin(), children.size(), false);
}

Node Parser::Make(Ada_Node_Kind_Type kind, int32_t start, const Node_Vector& children) {
    return Make_Node(kind, start, children.data(), children.size(), false);
}

Node Parser::Make_Incomplete(Ada_Node_Kind_Type kind, int32_t start, std::initializer_list<Node> children) {
    Node node = Make(kind, start, children);
    node->Incomplete = true;
    return node;
}

Node Parser::Make_List(Ada_Node_Kind_Type kind, int32_t start, const Node_Vector& items) {
    Node node = Make_Node(kind, start, items.data(), items.size(), true);
    if (items.empty()) node->Token_End = start - 1;
    return node;
}

Node Parser::Make_Absent_List(Ada_Node_Kind_Type kind) {
    Node node = unit_.Arena.New_Node(kind, &unit_);
    node->Token_Start = Pos - 1;
    node->Token_End = Pos - 2;
    return node;
}

Node Parser::Make_Token_Node(Ada_Node_Kind_Type kind) {
    Node node = unit_.Arena.New_Node(kind, &unit_);
    node->Token_Start = Pos;
    node->Token_End = Pos;
    ++Pos;
    return node;
}

Node Parser::Make_Ghost(Ada_Node_Kind_Type kind) {
    Node node = unit_.Arena.New_Node(kind, &unit_);
    node->Token_Start = Pos;
    node->Token_End = Pos - 1;
    return node;
}

Node Parser::Make_Qualifier(Token_Kind kind, Ada_Node_Kind_Type absent, Ada_Node_Kind_Type present) {
    if (At(kind)) return Make_Token_Node(present);
    return Make_Ghost(absent);
}

Node Parser::Make_Word_Qualifier(const char* word, Ada_Node_Kind_Type absent, Ada_Node_Kind_Type present) {
    if (At_Word(word)) return Make_Token_Node(present);
    return Make_Ghost(absent);
}

void Parser::Error_At(int32_t token, Langkit_Support::Text::Text_Type message) {
    if (cut_short_) return;
    int32_t last = static_cast<int32_t>(unit_.Tokens.Significant.size()) - 1;
    Report({unit_.Token_Sloc(std::clamp(token, 0, last)), std::move(message)});
}

void Parser::Report(Langkit_Support::Diagnostics::Diagnostic diagnostic) {
    if (cut_short_) return;
    if (unit_.Diagnostics.size() >= Max_Diagnostics) return Cut_Short();
    unit_.Diagnostics.push_back(std::move(diagnostic));
}

// The rest of the file reads as the end of input from here on, so that
// every rule winds up at once, whatever position it backtracks to.
void Parser::Cut_Short() {
    const int32_t last = static_cast<int32_t>(kinds_.size()) - 1;
    const int32_t from = std::clamp(Pos, 0, last);
    const std::string message = "Too many errors, " + std::to_string(last - from) + " tokens skipped";
    unit_.Diagnostics.push_back({unit_.Token_Sloc(from), Langkit_Support::Text::To_Text(message)});
    std::fill(kinds_.begin() + from, kinds_.end(), Token_Kind::Ada_Termination);
    cut_short_ = true;
    Pos = from;
}

void Parser::Error_At(int32_t token, const std::string& message) {
    // Messages are mostly ASCII: widened directly, without the decoder.
    bool ascii = std::all_of(message.begin(), message.end(), [](char c) { return (c & 0x80) == 0; });
    Error_At(token, ascii ? Langkit_Support::Text::Text_Type(message.begin(), message.end())
                          : Langkit_Support::Text::Decode(message, "utf-8"));
}

// Malformed input may skip every token: the message is built from the source
// text directly, with no round trip through UTF-8.
bool Parser::Error_Skipped_Token() {
    if (cut_short_) return false;
    static constexpr char32_t Prefix[] = U"Skipped token ";
    const Token_Data& data = unit_.Significant_Token(Pos);
    Langkit_Support::Text::Text_Type message;
    message.reserve(std::size(Prefix) - 1 + data.Length);
    message.append(Prefix, std::size(Prefix) - 1);
    message.append(unit_.Text, data.Offset, data.Length);
    Error_At(Pos, std::move(message));
    return !cut_short_;
}

std::string Parser::Token_Text(int32_t token) const {
    const Token_Data& data = unit_.Significant_Token(token);
    return Langkit_Support::Text::Encode(
        Langkit_Support::Text::Text_View(unit_.Text).substr(data.Offset, data.Length), "utf-8");
}

Parser::Mark Parser::Save() const { return Mark{Pos, unit_.Diagnostics.size()}; }

void Parser::Restore(const Mark& mark) {
    Pos = mark.Pos;
    // Once cut short nothing more is reported: what was, stays.
    if (cut_short_) return;
    auto& diagnostics = unit_.Diagnostics;
    // The depth limit is reported once; dropping the attempt that hit it must
    // not drop the report, or the nesting would go unexplained.
    if (too_deep_index_ >= mark.Diagnostic_Count && too_deep_index_ < diagnostics.size()) {
        auto too_deep = std::move(diagnostics[too_deep_index_]);
        diagnostics.resize(mark.Diagnostic_Count);
        too_deep_index_ = diagnostics.size();
        diagnostics.push_back(std::move(too_deep));
        return;
    }
    diagnostics.resize(mark.Diagnostic_Count);
}

bool Parser::Enter() {
    if (depth_ >= Max_Depth) {
        if (!too_deep_reported_) {
            too_deep_index_ = unit_.Diagnostics.size();
            Error("Nesting too deep");
        }
        too_deep_reported_ = true;
        return false;
    }
    ++depth_;
    return true;
}

namespace {
// Memoized sub-results can be wrapped by an attempt that is later dropped,
// which leaves their Parent pointing at the dropped node: set every Parent
// from the final tree once parsing is over.
void Set_Parents(Bare_Node* root) {
    if (!root) return;
    std::vector<Bare_Node*> pending{root};
    while (!pending.empty()) {
        Bare_Node* node = pending.back();
        pending.pop_back();
        for (uint32_t i = 0; i < node->Child_Count; ++i) {
            Bare_Node* child = node->Children[i];
            if (!child) continue;
            child->Parent = node;
            pending.push_back(child);
        }
    }
}
}  // namespace

Bare_Node* Parse_Unit(Unit_Impl& unit, Grammar_Rule rule) {
    Parser parser(unit);
    Bare_Node* root = rule == Grammar_Rule::Pragma_Rule ? parser.Parse_Pragma_Root() : parser.Parse_Root();
    Set_Parents(root);
    if (root) root->Parent = nullptr;
    // Lexing failures that went unreported and that no cut accounts for.
    if (const uint32_t unreported = unit.Tokens.Unreported_Failures; unreported > 0 && !parser.Is_Cut_Short()) {
        const std::string message = "Too many errors, " + std::to_string(unreported) + " more invalid tokens ignored";
        unit.Diagnostics.push_back({unit.Tokens.First_Unreported, Langkit_Support::Text::To_Text(message)});
    }
    return root;
}

}  // namespace Libadalang::Implementation
