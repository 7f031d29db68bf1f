// Stub: every function here is still to be written.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

Node Parser::Parse_Exception_Decl() {
    return nullptr;
}

Node Parser::Parse_Exception_Handler() {
    return nullptr;
}

Node Parser::Parse_Raise_Stmt() {
    return nullptr;
}

Node Parser::Parse_Raise_Expr() {
    return nullptr;
}

}  // namespace Libadalang::Implementation
