// Stub: every function here is still to be written.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

Node Parser::Parse_Basic_Decl() {
    return nullptr;
}

Node Parser::Parse_Decl_List(Ada_Node_Kind_Type list_kind, bool recover) {
    (void)list_kind;
    (void)recover;
    return nullptr;
}

Node Parser::Parse_Declarative_Part() {
    return nullptr;
}

Node Parser::Parse_Subtype_Indication() {
    return nullptr;
}

Node Parser::Parse_Discrete_Subtype_Indication() {
    return nullptr;
}

Node Parser::Parse_Type_Expr() {
    return nullptr;
}

Node Parser::Parse_Constraint() {
    return nullptr;
}

Node Parser::Parse_Component_Def() {
    return nullptr;
}

Node Parser::Parse_Discriminant_Part() {
    return nullptr;
}

Node Parser::Parse_Object_Decl() {
    return nullptr;
}

Node Parser::Parse_Type_Decl() {
    return nullptr;
}

Node Parser::Parse_Access_Def() {
    return nullptr;
}

}  // namespace Libadalang::Implementation
