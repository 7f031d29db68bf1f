// Stub: every function here is still to be written.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

Node Parser::Parse_Subp_Spec() {
    return nullptr;
}

Node Parser::Parse_Params() {
    return nullptr;
}

Node Parser::Parse_Subp_Decl_Or_Body() {
    return nullptr;
}

}  // namespace Libadalang::Implementation
