// Chapter 8: use clauses and the renaming clause of renaming declarations.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

using namespace Common;

// use_package_clause ::= use package_name {, package_name} ;
// use_type_clause ::= use [all] type subtype_mark {, subtype_mark} ;
// nullptr (nothing consumed) unless "use" starts here; committed after it.
Node Parser::Parse_Use_Clause() {
    if (!At(Token_Kind::Ada_Use)) return nullptr;
    int32_t start = Pos;
    ++Pos;
    bool is_type = At(Token_Kind::Ada_Type) || (At(Token_Kind::Ada_All) && At(Token_Kind::Ada_Type, 1));
    Node has_all = nullptr;
    if (is_type) {
        has_all = Make_Qualifier(Token_Kind::Ada_All, Ada_All_Absent, Ada_All_Present);
        ++Pos;  // type
    }
    int32_t list_start = Pos;
    Node_Vector names;
    bool incomplete = false;
    do {
        Node name = is_type ? Parse_Name() : Parse_Static_Name();
        if (!name) {
            incomplete = !Expect(Token_Kind::Ada_Identifier);
            break;
        }
        names.push_back(name);
    } while (Accept(Token_Kind::Ada_Comma));
    Node list = Make_List(Ada_Name_List, list_start, names);
    Expect_Semicolon();
    Node clause = is_type ? Make(Ada_Use_Type_Clause, start, {has_all, list})
                          : Make(Ada_Use_Package_Clause, start, {list});
    if (incomplete) Set_Incomplete(clause);
    return clause;
}

// renaming_clause ::= renames name
// nullptr (nothing consumed) unless "renames" starts here; committed after it.
Node Parser::Parse_Renaming_Clause() {
    if (!At(Token_Kind::Ada_Renames)) return nullptr;
    int32_t start = Pos;
    ++Pos;
    Node name = Parse_Name();
    if (!name) Expect(Token_Kind::Ada_Identifier);
    Node clause = Make(Ada_Renaming_Clause, start, {name});
    if (!name) Set_Incomplete(clause);
    return clause;
}

}  // namespace Libadalang::Implementation
