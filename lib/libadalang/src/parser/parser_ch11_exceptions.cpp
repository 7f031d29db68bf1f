// Exceptions: declarations, handlers, raise statements and raise expressions.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

using K = Ada_Node_Kind_Type;
using T = Token_Kind;

// exception_decl ::= defining_id_list : exception [renaming_clause] [aspect_spec] ;
// Committed at "exception"; before it, nullptr with Pos unchanged (another
// declaration of the same start: an object or number declaration).
Node Parser::Parse_Exception_Decl() {
    int32_t start = Pos;
    // "A, B : exception" is recognised on the tokens, before any node is made.
    int ahead = 0;
    while (At(T::Ada_Identifier, ahead) && At(T::Ada_Comma, ahead + 1)) ahead += 2;
    if (!At(T::Ada_Identifier, ahead) || !At(T::Ada_Colon, ahead + 1) || !At(T::Ada_Exception, ahead + 2))
        return nullptr;
    Node ids = Parse_Defining_Id_List();
    Pos += 2;  // ": exception"
    Node renames = Parse_Renaming_Clause();
    Node aspects = Parse_Aspect_Spec();
    Expect_Semicolon();
    return Make(K::Ada_Exception_Decl, start, {ids, renames, aspects});
}

// exception_handler ::= when [defining_id :] exception_choice {| exception_choice} => stmts
// exception_choice ::= name | others
Node Parser::Parse_Exception_Handler() {
    int32_t start = Pos;
    if (!Accept(T::Ada_When)) return nullptr;
    bool complete = true;
    Node exception_name = nullptr;
    if (At(T::Ada_Identifier) && At(T::Ada_Colon, 1)) {
        exception_name = Parse_Defining_Id();
        ++Pos;
    }
    int32_t choices_start = Pos;
    Node_Vector choices;
    for (;;) {
        Node choice = At(T::Ada_Others) ? Make_Token_Node(K::Ada_Others_Designator) : Parse_Name();
        if (!choice) {
            if (!choices.empty()) --Pos;  // leave the '|' to the report below
            break;
        }
        choices.push_back(choice);
        if (!Accept(T::Ada_Pipe)) break;
    }
    if (choices.empty()) {
        Error("Cannot parse <exception_choice>");
        complete = false;
    }
    Node handled = Make_List(K::Ada_Alternatives_List, choices_start, choices);
    if (!Expect(T::Ada_Arrow)) complete = false;
    Node stmts = Parse_Stmt_List();
    Node handler = Make(K::Ada_Exception_Handler, start, {exception_name, handled, stmts});
    if (!complete) Set_Incomplete(handler);
    return handler;
}

// The part after "exception": {exception_handler | pragma}+
Node Parser::Parse_Exception_Handler_List() {
    int32_t start = Pos;
    Node_Vector items;
    for (;;) {
        Node item = At(T::Ada_Pragma) ? Parse_Pragma() : Parse_Exception_Handler();
        if (!item) break;
        items.push_back(item);
    }
    if (items.empty()) Expect(T::Ada_When);
    return Make_List(K::Ada_Ada_Node_List, start, items);
}

// raise_stmt ::= raise [name [with expr]] ;
Node Parser::Parse_Raise_Stmt() {
    int32_t start = Pos;
    if (!Accept(T::Ada_Raise)) return nullptr;
    bool complete = true;
    Node exception_name = Parse_Name();
    Node message = nullptr;
    if (exception_name && Accept(T::Ada_With)) {
        message = Parse_Expr();
        if (!message) {
            Report_Missing_Expr();
            complete = false;
        }
    }
    Expect_Semicolon();
    Node stmt = Make(K::Ada_Raise_Stmt, start, {exception_name, message});
    if (!complete) Set_Incomplete(stmt);
    return stmt;
}

// raise_expr ::= raise name [with expr] | raise
// An expression rule: never reports.
Node Parser::Parse_Raise_Expr() {
    int32_t start = Pos;
    if (!Accept(T::Ada_Raise)) return nullptr;
    Node exception_name = Parse_Name();
    Node message = nullptr;
    if (exception_name && At(T::Ada_With)) {
        ++Pos;
        message = Parse_Expr();
        if (!message) --Pos;
    }
    return Make(K::Ada_Raise_Expr, start, {exception_name, message});
}

}  // namespace Libadalang::Implementation
