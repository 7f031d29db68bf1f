// Chapter 7: package declarations, bodies, body stubs and package renamings.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

using namespace Common;

namespace {
constexpr Token_Kind Tk_Identifier = Token_Kind::Ada_Identifier;
}

// package_declaration ::= package defining_name [aspects] is
//     {basic_declarative_item} [private {basic_declarative_item}] end [name] ;
// package_renaming_declaration ::= package defining_name renames name [aspects] ;
// "package P is new G ..." goes to chapter 12.
// nullptr (nothing consumed) unless "package" (not "package body") starts
// here; committed after it.
Node Parser::Parse_Package_Decl() {
    if (!At(Token_Kind::Ada_Package) || At(Token_Kind::Ada_Body, 1)) return nullptr;
    if (At_Generic_Instantiation()) return Parse_Generic_Instantiation();
    int32_t start = Pos;
    Mark mark = Save();
    ++Pos;
    Node name = Parse_Defining_Name();
    if (name && At(Token_Kind::Ada_Renames)) {
        Node renames = Parse_Renaming_Clause();
        Node aspects = Parse_Aspect_Spec();
        Expect_Semicolon();
        return Make(Ada_Package_Renaming_Decl, start, {name, renames, aspects});
    }
    Restore(mark);
    return Parse_Package_Spec(Ada_Package_Decl, start);
}

// Committed at "package": a missing name, "is" or "end" stops the rule there.
Node Parser::Parse_Package_Spec(Ada_Node_Kind_Type kind, int32_t start) {
    const char* rule = kind == Ada_Package_Decl ? "package_decl" : "generic_package_internal";
    Pos = start + 1;  // package
    Node name = Parse_Defining_Name();
    if (!name) {
        Expect_After_Cut(Tk_Identifier, start, rule);
        return Make_Incomplete(kind, start, {nullptr, nullptr, nullptr, nullptr, nullptr});
    }
    Node aspects = Parse_Aspect_Spec();
    if (!Expect_After_Cut(Token_Kind::Ada_Is, start, rule))
        return Make_Incomplete(kind, start, {name, aspects, nullptr, nullptr, nullptr});
    int32_t public_start = Pos;
    Node public_decls = Parse_Decl_List(Ada_Ada_Node_List, true);
    Node public_part = Make(Ada_Public_Part, public_start, {public_decls});
    Node private_part = nullptr;
    if (Accept(Token_Kind::Ada_Private)) {
        int32_t private_start = Pos;
        Node private_decls = Parse_Decl_List(Ada_Ada_Node_List, true);
        private_part = Make(Ada_Private_Part, private_start, {private_decls});
    }
    bool failed = false;
    Node end_name = Parse_Unit_End(start, rule, failed);
    Node decl = Make(kind, start, {name, aspects, public_part, private_part, end_name});
    if (failed) Set_Incomplete(decl);
    return decl;
}

// package_body ::= package body defining_name [aspects] is declarative_part
//     [begin handled_sequence_of_statements] end [name] ;
// package_body_stub ::= package body defining_name is separate [aspects] ;
// nullptr (nothing consumed) unless "package body" starts here; committed
// after it: a missing name, "is" or "end" stops the rule there.
Node Parser::Parse_Package_Body() {
    if (!At(Token_Kind::Ada_Package) || !At(Token_Kind::Ada_Body, 1)) return nullptr;
    constexpr const char* Rule = "package_body";
    int32_t start = Pos;
    Pos += 2;
    Node name = Parse_Defining_Name();
    if (!name) {
        Expect_After_Cut(Tk_Identifier, start, Rule);
        return Make_Incomplete(Ada_Package_Body, start, {nullptr, nullptr, nullptr, nullptr, nullptr});
    }
    if (At(Token_Kind::Ada_Is) && At(Token_Kind::Ada_Separate, 1)) {
        Pos += 2;
        Node aspects = Parse_Aspect_Spec();
        Expect_Semicolon();
        return Make(Ada_Package_Body_Stub, start, {name, aspects});
    }
    Node aspects = Parse_Aspect_Spec();
    if (!Expect_After_Cut(Token_Kind::Ada_Is, start, Rule))
        return Make_Incomplete(Ada_Package_Body, start, {name, aspects, nullptr, nullptr, nullptr});
    Node decls = Parse_Declarative_Part();
    Node stmts = nullptr;
    if (Accept(Token_Kind::Ada_Begin)) stmts = Parse_Handled_Stmts();
    bool failed = false;
    Node end_name = Parse_Unit_End(start, Rule, failed);
    Node body = Make(Ada_Package_Body, start, {name, aspects, decls, stmts, end_name});
    if (failed) Set_Incomplete(body);
    return body;
}

Node Parser::Parse_Unit_End(int32_t start, const char* rule, bool& failed) {
    if (!Expect_After_Cut(Token_Kind::Ada_End, start, rule)) {
        failed = true;
        return nullptr;
    }
    Node end_name = Parse_End_Name();
    Expect_Semicolon();
    return end_name;
}

}  // namespace Libadalang::Implementation
