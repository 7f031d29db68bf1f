// Stub: every function here is still to be written.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

Node Parser::Parse_Root() {
    return nullptr;
}

Node Parser::Parse_Compilation_Unit() {
    return nullptr;
}

Node Parser::Parse_Context_Clause() {
    return nullptr;
}

Node Parser::Parse_Subunit() {
    return nullptr;
}

}  // namespace Libadalang::Implementation
