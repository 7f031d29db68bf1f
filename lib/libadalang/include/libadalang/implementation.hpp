// The front end's internal data: tokens, bare nodes, units and contexts.
// Clients use the handles of analysis.hpp; the lexer, the parser and the
// node runtime share these structures.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "langkit_support/diagnostics.hpp"
#include "langkit_support/text.hpp"
#include "libadalang/bulk_memory.hpp"
#include "libadalang/common.hpp"

namespace Libadalang::Analysis {
class Unit_Provider_Interface;
}

namespace Libadalang::Implementation {

using Common::Ada_Node_Kind_Type;
using Common::Token_Kind;

// One token or trivia. Offsets count code points of the unit's text.
struct Token_Data {
    Token_Kind Kind;
    uint32_t Offset;
    uint32_t Length;
    uint32_t Line;    // of the first character
    uint32_t Column;  // of the first character, tabs expanded
};

// The lexer's output: every token and trivia in source order, ending with one
// Termination token; Significant lists the positions of the non-trivia tokens
// (Termination included), which are what the parser and the nodes index.
struct Token_Stream {
    std::vector<Token_Data, Bulk_Memory::Allocator<Token_Data>> All;
    std::vector<uint32_t> Significant;
    // Lexing failures past Max_Diagnostics, and where the first one is.
    uint32_t Unreported_Failures = 0;
    Langkit_Support::Slocs::Source_Location_Range First_Unreported;
};

// Garbage is cut short: once a unit has this many diagnostics, the lexer
// stops reporting and the parser skips the rest of the file with one last
// diagnostic.
constexpr size_t Max_Diagnostics = 1000;

// Lexes Text into Tokens; lexing failures add "Invalid token, ignored".
void Lex(const Langkit_Support::Text::Text_Type& text, unsigned tab_stop, Token_Stream& tokens,
         Langkit_Support::Diagnostics::Diagnostics_Array& diagnostics);

struct Unit_Impl;

// A syntax node. Token indices are positions in Token_Stream::Significant.
// A ghost node (it consumed no token) has Token_End == Token_Start - 1.
// (Fields ordered so that the node packs into 40 bytes.)
struct Bare_Node {
    Ada_Node_Kind_Type Kind;
    bool Incomplete = false;
    int32_t Token_Start = 0;
    int32_t Token_End = -1;
    uint32_t Child_Count = 0;
    Bare_Node* Parent = nullptr;
    Bare_Node** Children = nullptr;  // Child_Count slots; a slot may be null
    Unit_Impl* Unit = nullptr;

    bool Is_Ghost() const { return Token_End < Token_Start; }
};

// Node storage that lives as long as its unit; freed all at once. Its blocks
// (from Bulk_Memory) double from 4 KB to 1 MB, or follow the size that Expect
// announces.
class Node_Arena {
public:
    Node_Arena() = default;
    Node_Arena(const Node_Arena&) = delete;
    Node_Arena& operator=(const Node_Arena&) = delete;
    ~Node_Arena();

    Bare_Node* New_Node(Ada_Node_Kind_Type kind, Unit_Impl* unit);
    // A node with Child_Count zero-filled slots, stored right after it.
    Bare_Node* New_Node(Ada_Node_Kind_Type kind, Unit_Impl* unit, uint32_t child_count);
    Bare_Node** New_Slots(uint32_t count);  // zero-filled
    // Announces a tree of about Bytes: the next block holds it all, and the
    // blocks after it a sixteenth of it each.
    void Expect(size_t bytes);
    void Clear();

private:
    struct Block {
        char* Memory;
        size_t Size;
    };
    void* Allocate(size_t size);
    size_t Next_Block_Size();
    std::vector<Block> blocks_;
    char* next_ = nullptr;
    size_t left_ = 0;
    size_t announced_block_ = 0;  // size of the next block, from Expect; 0 when none
    size_t later_blocks_ = 0;     // size of the blocks after it; 0 to double
};

struct Context_Impl;

// Compilation_Rule reads a whole source; Pragma_Rule a single pragma (the
// text of a node made for a rewriting).
enum class Grammar_Rule { Compilation_Rule, Pragma_Rule };

struct Unit_Impl {
    Context_Impl* Context = nullptr;
    std::string File_Name;  // as given to Get_From_File, made absolute
    std::string Charset;
    Langkit_Support::Text::Text_Type Text;
    Token_Stream Tokens;
    Langkit_Support::Diagnostics::Diagnostics_Array Diagnostics;
    Node_Arena Arena;
    Bare_Node* Root = nullptr;
    unsigned Tab_Stop = 8;

    // Sloc of a significant token.
    Langkit_Support::Slocs::Source_Location_Range Token_Sloc(int32_t significant_index) const;
    const Token_Data& Significant_Token(int32_t significant_index) const {
        return Tokens.All[Tokens.Significant[significant_index]];
    }
    // Re-lexes and re-parses Text into this unit, dropping the old tree.
    void Parse(Grammar_Rule rule);
};

// Parses the unit's tokens into its arena; sets Root and adds diagnostics.
Bare_Node* Parse_Unit(Unit_Impl& unit, Grammar_Rule rule);

struct Context_Impl : std::enable_shared_from_this<Context_Impl> {
    std::string Charset;
    bool With_Trivia = true;
    unsigned Tab_Stop = 8;
    std::shared_ptr<Analysis::Unit_Provider_Interface> Provider;
    std::map<std::string, std::unique_ptr<Unit_Impl>> Units;  // by absolute file name
    bool Rewriting_Open = false;
};

// ---------------------------------------------------------------------------
// The node table, generated from the .def files: per kind its image, its
// ancestors and its children layout.

enum class Node_Type_Id : uint16_t {
#define ADA_ROOT_TYPE(Type, Image) Type,
#define ADA_NODE_TYPE(Type, Base, Kind_Number, Image) Type,
#include "libadalang/ada_node_types.def"
    Count
};

enum class Field_Id : uint16_t {
#define ADA_NODE_FIELD(Owner, Accessor, Result_Type) Owner##_##Accessor,
#include "libadalang/ada_node_types.def"
    Count
};

enum class Null_Rule : uint8_t { Present, Optional, Empty_List, Always, Always_Null };

struct Child_Layout {
    const char* Accessor;   // "F_Decls"
    const char* Dump_Name;  // "decls"
    Null_Rule Rule;
};

// Whether a node of Kind is of Type (Type itself or a descendant of it).
bool Kind_Is_A(Ada_Node_Kind_Type kind, Node_Type_Id type);
bool Is_List_Kind(Ada_Node_Kind_Type kind);
bool Is_Token_Node_Kind(Ada_Node_Kind_Type kind);  // the six literal and name kinds, no operator
// Children layout of a concrete kind (empty for lists and token nodes).
const std::vector<Child_Layout>& Kind_Children(Ada_Node_Kind_Type kind);
// Position (from 1) of the child that Field fills in Kind; 0 when the kind has
// no such child (a null field).
int Field_Position(Ada_Node_Kind_Type kind, Field_Id field);
// Name of a type ("TaskBody" for a kind's image, "BasicDecl" for an abstract type).
std::string_view Type_Name(Node_Type_Id type);
// The type that a concrete kind instantiates (Count for No_Kind).
Node_Type_Id Type_Of_Kind(Ada_Node_Kind_Type kind);

}  // namespace Libadalang::Implementation
