// Stub: every function here is still to be written.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

Node Parser::Parse_Use_Clause() {
    return nullptr;
}

Node Parser::Parse_Renaming_Clause() {
    return nullptr;
}

}  // namespace Libadalang::Implementation
