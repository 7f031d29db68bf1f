// Lexical elements that the grammar uses as building blocks: identifiers and
// the defining names wrapped around them.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

using K = Ada_Node_Kind_Type;
using T = Token_Kind;

// identifier ::= Identifier token
// No recovery: nullptr when the current token is not an identifier.
Node Parser::Parse_Identifier() {
    if (!At(T::Ada_Identifier)) return nullptr;
    return Make_Token_Node(K::Ada_Identifier);
}

// defining_id ::= identifier   (wrapped in a Defining_Name)
// No recovery.
Node Parser::Parse_Defining_Id() {
    int32_t start = Pos;
    Node id = Parse_Identifier();
    if (!id) return nullptr;
    return Make(K::Ada_Defining_Name, start, {id});
}

// defining_id_list ::= defining_id {, defining_id}
// A ',' that is not followed by an identifier is left unconsumed for the
// caller to report.
Node Parser::Parse_Defining_Id_List() {
    int32_t start = Pos;
    Node first = Parse_Defining_Id();
    if (!first) return nullptr;
    Node_Vector ids{first};
    while (At(T::Ada_Comma) && At(T::Ada_Identifier, 1)) {
        ++Pos;
        ids.push_back(Parse_Defining_Id());
    }
    return Make_List(K::Ada_Defining_Name_List, start, ids);
}

}  // namespace Libadalang::Implementation
