// Stub: every function here is still to be written.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

Node Parser::Parse_Identifier() {
    return nullptr;
}

Node Parser::Parse_Defining_Id() {
    return nullptr;
}

Node Parser::Parse_Defining_Id_List() {
    return nullptr;
}

}  // namespace Libadalang::Implementation
