// Stub: every function here is still to be written.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

Node Parser::Parse_Stmt() {
    return nullptr;
}

Node Parser::Parse_Stmt_List() {
    return nullptr;
}

Node Parser::Parse_Handled_Stmts() {
    return nullptr;
}

}  // namespace Libadalang::Implementation
