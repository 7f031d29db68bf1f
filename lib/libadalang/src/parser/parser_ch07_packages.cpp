// Stub: every function here is still to be written.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

Node Parser::Parse_Package_Decl() {
    return nullptr;
}

Node Parser::Parse_Package_Body() {
    return nullptr;
}

}  // namespace Libadalang::Implementation
