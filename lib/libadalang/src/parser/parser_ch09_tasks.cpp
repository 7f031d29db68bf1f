// Stub: every function here is still to be written.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

Node Parser::Parse_Task_Decl() {
    return nullptr;
}

Node Parser::Parse_Task_Body() {
    return nullptr;
}

Node Parser::Parse_Protected_Decl() {
    return nullptr;
}

Node Parser::Parse_Protected_Body() {
    return nullptr;
}

Node Parser::Parse_Entry_Decl() {
    return nullptr;
}

Node Parser::Parse_Entry_Body() {
    return nullptr;
}

Node Parser::Parse_Tasking_Stmt() {
    return nullptr;
}

}  // namespace Libadalang::Implementation
