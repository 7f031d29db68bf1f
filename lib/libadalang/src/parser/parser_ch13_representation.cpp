// Stub: every function here is still to be written.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

Node Parser::Parse_Aspect_Spec() {
    return nullptr;
}

Node Parser::Parse_Pragma() {
    return nullptr;
}

Node Parser::Parse_Rep_Clause() {
    return nullptr;
}

}  // namespace Libadalang::Implementation
