// Stub: every function here is still to be written.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

Node Parser::Parse_Name() {
    return nullptr;
}

Node Parser::Parse_Static_Name() {
    return nullptr;
}

Node Parser::Parse_Expr() {
    return nullptr;
}

Node Parser::Parse_Simple_Expr() {
    return nullptr;
}

Node Parser::Parse_Primary() {
    return nullptr;
}

Node Parser::Parse_Aggregate() {
    return nullptr;
}

Node Parser::Parse_Discrete_Range() {
    return nullptr;
}

Node Parser::Parse_Choice_List() {
    return nullptr;
}

Node Parser::Parse_Call_Suffix() {
    return nullptr;
}

Node Parser::Parse_End_Name() {
    return nullptr;
}

}  // namespace Libadalang::Implementation
