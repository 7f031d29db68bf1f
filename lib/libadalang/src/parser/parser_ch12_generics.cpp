// Stub: every function here is still to be written.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

Node Parser::Parse_Generic_Decl() {
    return nullptr;
}

Node Parser::Parse_Generic_Instantiation() {
    return nullptr;
}

Node Parser::Parse_Generic_Formal_Part() {
    return nullptr;
}

}  // namespace Libadalang::Implementation
