// Chapter 6: subprogram specifications, parameters, and every form of
// subprogram declaration and body.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

using namespace Common;

namespace {
constexpr Token_Kind Tk_Identifier = Token_Kind::Ada_Identifier;
}

// subprogram_specification ::= procedure [defining_name] [formal_part]
//     | function [defining_name] [formal_part] [return type_expr]
// (the name is optional for access-to-subprogram definitions)
// nullptr (nothing consumed) unless "procedure" or "function" starts here;
// a "return" without a type makes the node incomplete.
Node Parser::Parse_Subp_Spec() {
    if (!At(Token_Kind::Ada_Procedure) && !At(Token_Kind::Ada_Function)) return nullptr;
    int32_t start = Pos;
    Node kind = Make_Token_Node(At(Token_Kind::Ada_Procedure) ? Ada_Subp_Kind_Procedure : Ada_Subp_Kind_Function);
    Node name = Parse_Defining_Name();
    Node params = Parse_Params();
    Node returns = nullptr;
    bool incomplete = params && params->Incomplete;
    if (Accept(Token_Kind::Ada_Return)) {
        returns = Parse_Type_Expr();
        if (!returns) incomplete = !Expect(Tk_Identifier);
    }
    Node spec = Make(Ada_Subp_Spec, start, {kind, name, params, returns});
    if (incomplete) Set_Incomplete(spec);
    return spec;
}

// formal_part ::= ( parameter_specification {; parameter_specification} )
// nullptr (nothing consumed) unless "( ids :" starts here; then committed.
Node Parser::Parse_Params() {
    if (!At(Token_Kind::Ada_Par_Open)) return nullptr;
    int32_t start = Pos;
    Mark mark = Save();
    ++Pos;
    int32_t list_start = Pos;
    Node_Vector specs;
    bool incomplete = false;
    for (;;) {
        Node spec = Parse_Param_Spec();
        if (!spec) {
            if (!specs.empty()) incomplete = !Expect(Tk_Identifier);
            break;
        }
        specs.push_back(spec);
        if (spec->Incomplete) {
            incomplete = true;
            break;
        }
        if (!Accept(Token_Kind::Ada_Semicolon)) break;
    }
    if (specs.empty()) {
        Restore(mark);
        return nullptr;
    }
    Node list = Make_List(Ada_Param_Spec_List, list_start, specs);
    if (!incomplete && !Expect(Token_Kind::Ada_Par_Close)) incomplete = true;
    Node params = Make(Ada_Params, start, {list});
    if (incomplete) Set_Incomplete(params);
    return params;
}

// parameter_specification ::= defining_identifier_list : [aliased] mode
//     type_expr [:= default_expression]
// nullptr (nothing consumed) unless "ids :" starts here; then committed.
Node Parser::Parse_Param_Spec() {
    if (!At(Tk_Identifier)) return nullptr;
    int32_t start = Pos;
    Mark mark = Save();
    Node ids = Parse_Defining_Id_List();
    if (!ids || !Accept(Token_Kind::Ada_Colon)) {
        Restore(mark);
        return nullptr;
    }
    Node has_aliased = Make_Word_Qualifier("aliased", Ada_Aliased_Absent, Ada_Aliased_Present);
    Node mode = Parse_Mode();
    Node type_expr = Parse_Type_Expr();
    bool incomplete = false;
    if (!type_expr) incomplete = !Expect(Tk_Identifier);
    Node default_expr = nullptr;
    if (type_expr && Accept(Token_Kind::Ada_Assign)) {
        default_expr = Parse_Expr();
        if (!default_expr) incomplete = !Expect(Tk_Identifier);
    }
    Node spec = Make(Ada_Param_Spec, start, {ids, has_aliased, mode, type_expr, default_expr});
    if (incomplete) Set_Incomplete(spec);
    return spec;
}

// overriding_indicator ::= [not] overriding
// Always succeeds: a zero-width Overriding_Unspecified when absent.
Node Parser::Parse_Overriding_Indicator() {
    int32_t start = Pos;
    if (At_Word("overriding")) return Make_Token_Node(Ada_Overriding_Overriding);
    if (At(Token_Kind::Ada_Not) && At_Word("overriding", 1)) {
        Pos += 2;
        return Make(Ada_Overriding_Not_Overriding, start, {});
    }
    return Make_Ghost(Ada_Overriding_Unspecified);
}

// The expression of an expression function: ( expression ) or an aggregate
// (also the square-bracket one). nullptr (nothing consumed) when neither parses.
Node Parser::Parse_Expr_Function_Expr() {
    if (At(Token_Kind::Ada_Par_Open)) {
        int32_t start = Pos;
        Mark mark = Save();
        ++Pos;
        Node expr = Parse_Expr();
        if (expr && Accept(Token_Kind::Ada_Par_Close)) return Make(Ada_Paren_Expr, start, {expr});
        Restore(mark);
    }
    if (At(Token_Kind::Ada_Par_Open) || At(Token_Kind::Ada_Brack_Open)) return Parse_Aggregate();
    return nullptr;
}

// subprogram_declaration ::= [overriding_indicator] subprogram_specification [aspects] ;
// abstract_subprogram_declaration ::= ... is abstract [aspects] ;
// null_procedure_declaration ::= ... is null [aspects] ;
// expression_function_declaration ::= ... is (expression) [aspects] ;  (or an aggregate)
// subprogram_renaming_declaration ::= ... renames name [aspects] ;
// subprogram_body_stub ::= ... is separate [aspects] ;
// subprogram_body ::= ... [aspects] is declarative_part begin
//     handled_sequence_of_statements end [designator] ;
// generic instantiations ("procedure P is new G ...") go to chapter 12; an
// overriding entry declaration to chapter 9.
// nullptr (nothing consumed) unless a subprogram starts here; committed
// after the specification.
Node Parser::Parse_Subp_Decl_Or_Body() {
    int32_t start = Pos;
    if (At_Generic_Instantiation()) return Parse_Generic_Instantiation();
    Mark mark = Save();
    Node overriding = Parse_Overriding_Indicator();
    if (At(Token_Kind::Ada_Entry) && Pos > start) {
        Restore(mark);
        return Parse_Entry_Decl();
    }
    Node spec = Parse_Subp_Spec();
    if (!spec) {
        Restore(mark);
        return nullptr;
    }
    if (At(Token_Kind::Ada_Is)) {
        Ada_Node_Kind_Type simple_kind = Ada_Error_Decl;
        if (At(Token_Kind::Ada_Null, 1))
            simple_kind = Ada_Null_Subp_Decl;
        else if (At_Word("abstract", 1))
            simple_kind = Ada_Abstract_Subp_Decl;
        else if (At(Token_Kind::Ada_Separate, 1))
            simple_kind = Ada_Subp_Body_Stub;
        if (simple_kind != Ada_Error_Decl) {
            Pos += 2;
            Node aspects = Parse_Aspect_Spec();
            Expect_Semicolon();
            return Make(simple_kind, start, {overriding, spec, aspects});
        }
        if (At(Token_Kind::Ada_Par_Open, 1) || At(Token_Kind::Ada_Brack_Open, 1)) {
            Mark is_mark = Save();
            ++Pos;
            if (Node expr = Parse_Expr_Function_Expr()) {
                Node aspects = Parse_Aspect_Spec();
                Expect_Semicolon();
                return Make(Ada_Expr_Function, start, {overriding, spec, expr, aspects});
            }
            Restore(is_mark);
        }
        return Parse_Subp_Body_Rest(start, overriding, spec, nullptr);
    }
    if (At(Token_Kind::Ada_Renames)) {
        Node renames = Parse_Renaming_Clause();
        Node aspects = Parse_Aspect_Spec();
        Expect_Semicolon();
        return Make(Ada_Subp_Renaming_Decl, start, {overriding, spec, renames, aspects});
    }
    Node aspects = Parse_Aspect_Spec();
    if (At(Token_Kind::Ada_Is)) return Parse_Subp_Body_Rest(start, overriding, spec, aspects);
    Expect_Semicolon();
    return Make(Ada_Subp_Decl, start, {overriding, spec, aspects});
}

// is declarative_part begin handled_sequence_of_statements end [designator] ;
// Committed at "is": without "begin" or "end" the body stops there, with the
// fields parsed so far.
Node Parser::Parse_Subp_Body_Rest(int32_t start, Node overriding, Node spec, Node aspects) {
    constexpr const char* Rule = "subp_body";
    if (!Expect_After_Cut(Token_Kind::Ada_Is, start, Rule))
        return Make_Incomplete(Ada_Subp_Body, start, {overriding, spec, aspects, nullptr, nullptr, nullptr});
    Node decls = Parse_Declarative_Part();
    if (!Expect_After_Cut(Token_Kind::Ada_Begin, start, Rule))
        return Make_Incomplete(Ada_Subp_Body, start, {overriding, spec, aspects, decls, nullptr, nullptr});
    Node stmts = Parse_Handled_Stmts();
    bool failed = false;
    Node end_name = Parse_Unit_End(start, Rule, failed);
    Node body = Make(Ada_Subp_Body, start, {overriding, spec, aspects, decls, stmts, end_name});
    if (failed) Set_Incomplete(body);
    return body;
}

}  // namespace Libadalang::Implementation
