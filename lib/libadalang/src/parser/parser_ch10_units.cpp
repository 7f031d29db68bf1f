// Chapter 10: program structure: the file root, compilation units, context
// clauses and subunits.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

using namespace Common;

// compilation ::= pragma {pragma}              (the whole file: Pragma_Node_List)
//               | compilation_unit             (exactly one unit: Compilation_Unit)
//               | {compilation_unit}           (Compilation_Unit_List, empty file included)
// Recovery: whatever no unit can start with is reported as
// "End of input expected" and left out of the tree.
Node Parser::Parse_Root() {
    if (At(Token_Kind::Ada_Pragma)) {
        Mark mark = Save();
        int32_t start = Pos;
        Node_Vector pragmas;
        while (Node pragma = Parse_Pragma()) pragmas.push_back(pragma);
        if (At(Token_Kind::Ada_Termination)) return Make_List(Ada_Pragma_Node_List, start, pragmas);
        Restore(mark);
    }

    int32_t start = Pos;
    Node_Vector units;
    while (!At(Token_Kind::Ada_Termination)) {
        int32_t before = Pos;
        Node unit = Parse_Compilation_Unit();
        if (!unit) break;
        units.push_back(unit);
        if (Pos == before) break;
    }
    if (!At(Token_Kind::Ada_Termination)) {
        Error("End of input expected, got \"" + std::string(Token_Kind_Name(Tok())) + "\"");
    } else if (units.size() == 1) {
        return units.front();
    }
    return Make_List(Ada_Compilation_Unit_List, start, units);
}

Node Parser::Parse_Pragma_Root() {
    Node pragma = Parse_Pragma();
    if (!pragma) {
        Error("Expected \"pragma\", got \"" + std::string(Token_Kind_Name(Tok())) + "\"");
    } else if (!At(Token_Kind::Ada_Termination)) {
        Error("End of input expected, got \"" + std::string(Token_Kind_Name(Tok())) + "\"");
    }
    return pragma;
}

// compilation_unit ::= context_clause (library_item | subunit) {pragma}
Node Parser::Parse_Compilation_Unit() {
    Depth_Guard guard(*this);
    if (!guard.Ok) return nullptr;
    Mark mark = Save();
    int32_t start = Pos;
    Node prelude = Parse_Context_Clause();
    Node body = At(Token_Kind::Ada_Separate) ? Parse_Subunit() : Parse_Library_Item();
    if (!body) {
        Restore(mark);
        return nullptr;
    }
    Node pragmas = Parse_Unit_Pragmas();
    return Make(Ada_Compilation_Unit, start, {prelude, body, pragmas});
}

// context_clause ::= {with_clause | use_clause | pragma}
Node Parser::Parse_Context_Clause() {
    int32_t start = Pos;
    Node_Vector items;
    for (;;) {
        int32_t before = Pos;
        Node item = nullptr;
        if (At(Token_Kind::Ada_Pragma))
            item = Parse_Pragma();
        else if (At(Token_Kind::Ada_Use))
            item = Parse_Use_Clause();
        else
            item = Parse_With_Clause();
        if (!item) break;
        items.push_back(item);
        if (Pos == before) break;
    }
    return Make_List(Ada_Ada_Node_List, start, items);
}

// with_clause ::= [limited] [private] with library_unit_name {, library_unit_name} ;
Node Parser::Parse_With_Clause() {
    int offset = 0;
    if (At(Token_Kind::Ada_Limited)) ++offset;
    if (At(Token_Kind::Ada_Private, offset)) ++offset;
    if (!At(Token_Kind::Ada_With, offset)) return nullptr;

    int32_t start = Pos;
    Node has_limited = Make_Qualifier(Token_Kind::Ada_Limited, Ada_Limited_Absent, Ada_Limited_Present);
    Node has_private = Make_Qualifier(Token_Kind::Ada_Private, Ada_Private_Absent, Ada_Private_Present);
    ++Pos;  // with
    int32_t list_start = Pos;
    Node_Vector names;
    bool incomplete = false;
    do {
        Node name = Parse_Static_Name();
        if (!name) {
            Expect(Token_Kind::Ada_Identifier);
            incomplete = true;
            break;
        }
        names.push_back(name);
    } while (Accept(Token_Kind::Ada_Comma));
    Node packages = Make_List(Ada_Name_List, list_start, names);
    Expect_Semicolon();
    Node clause = Make(Ada_With_Clause, start, {has_limited, has_private, packages});
    if (incomplete) Set_Incomplete(clause);
    return clause;
}

namespace {

// The units a library item may hold: subprogram and package declarations,
// bodies and renamings, instantiations and generic declarations. Every other
// basic declaration, body stubs included, is not a library unit.
bool Is_Library_Unit_Kind(Ada_Node_Kind_Type kind) {
    switch (kind) {
        case Ada_Null_Subp_Decl:
        case Ada_Abstract_Subp_Decl:
        case Ada_Expr_Function:
        case Ada_Subp_Renaming_Decl:
        case Ada_Generic_Package_Instantiation:
        case Ada_Generic_Subp_Instantiation:
        case Ada_Subp_Body:
        case Ada_Package_Body:
        case Ada_Subp_Decl:
        case Ada_Package_Renaming_Decl:
        case Ada_Generic_Package_Renaming_Decl:
        case Ada_Generic_Subp_Renaming_Decl:
        case Ada_Generic_Package_Decl:
        case Ada_Generic_Subp_Decl:
        case Ada_Package_Decl:
            return true;
        default:
            return false;
    }
}

}  // namespace

// library_item ::= [private] (library_unit_declaration | library_unit_body
//                             | library_unit_renaming_declaration)
// Recovery: when no library unit starts here, one token is skipped into an
// Error_Decl with a "Skipped token" diagnostic; the tokens after it start
// the next compilation unit.
Node Parser::Parse_Library_Item() {
    if (At(Token_Kind::Ada_Termination)) return nullptr;
    int32_t start = Pos;
    Node has_private = Make_Qualifier(Token_Kind::Ada_Private, Ada_Private_Absent, Ada_Private_Present);
    Node item = nullptr;
    // Only these tokens start a library unit, so that other declarations
    // are skipped without being parsed first.
    if (At(Token_Kind::Ada_Package) || At(Token_Kind::Ada_Procedure) || At(Token_Kind::Ada_Function) ||
        At(Token_Kind::Ada_Generic) || At(Token_Kind::Ada_Not) || At_Word("overriding")) {
        Mark mark = Save();
        if (At(Token_Kind::Ada_Generic))
            item = Parse_Generic_Decl();
        else if (At_Generic_Instantiation())
            item = Parse_Generic_Instantiation();
        if (!item) item = Parse_Basic_Decl();
        if (item && !Is_Library_Unit_Kind(item->Kind)) {
            Restore(mark);
            item = nullptr;
        }
    }
    if (!item) {
        if (At(Token_Kind::Ada_Termination)) {
            Pos = start;
            return nullptr;
        }
        if (!Error_Skipped_Token()) {
            Pos = start;
            return nullptr;
        }
        item = Make_Token_Node(Ada_Error_Decl);
    }
    return Make(Ada_Library_Item, start, {has_private, item});
}

// subunit ::= separate ( parent_unit_name ) proper_body
Node Parser::Parse_Subunit() {
    if (!At(Token_Kind::Ada_Separate)) return nullptr;
    int32_t start = Pos;
    ++Pos;
    bool incomplete = !Expect(Token_Kind::Ada_Par_Open);
    Node name = Parse_Static_Name();
    if (!name) {
        Expect(Token_Kind::Ada_Identifier);
        incomplete = true;
    }
    if (!Expect(Token_Kind::Ada_Par_Close)) incomplete = true;

    Node body = nullptr;
    if (At(Token_Kind::Ada_Task))
        body = Parse_Task_Body();
    else if (At_Word("protected"))
        body = Parse_Protected_Body();
    else if (At(Token_Kind::Ada_Package))
        body = Parse_Package_Body();
    else
        body = Parse_Subp_Decl_Or_Body();
    if (!body) {
        Expect(Token_Kind::Ada_Body);
        incomplete = true;
    }
    Node subunit = Make(Ada_Subunit, start, {name, body});
    if (incomplete) Set_Incomplete(subunit);
    return subunit;
}

// The pragmas after a compilation unit.
Node Parser::Parse_Unit_Pragmas() {
    int32_t start = Pos;
    Node_Vector pragmas;
    while (Node pragma = Parse_Pragma()) pragmas.push_back(pragma);
    return Make_List(Ada_Pragma_Node_List, start, pragmas);
}

}  // namespace Libadalang::Implementation
