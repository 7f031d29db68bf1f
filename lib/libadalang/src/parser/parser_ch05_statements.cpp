// Statements.
//
// A statement is committed once its first token is consumed. A simple
// statement reports a missing part and goes on; a compound one stops there
// (Expect_After_Cut), with the fields parsed so far. Either way the node is
// incomplete and the statement list goes on after it. A token that cannot
// start a statement is skipped into an Error_Stmt. The tasking statements (accept, select, delay,
// abort, requeue, terminate) belong to chapter 9.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

using K = Ada_Node_Kind_Type;
using T = Token_Kind;

// Parses Ada statements into nodes. Parse_Stmt chooses a statement parser from the current token,
// and Parse_Stmt_List calls it repeatedly until a token that closes the surrounding construct.
// Every parser shares the token cursor Pos. A parser that fails either returns nullptr without
// keeping any consumed tokens, rewinding with Save/Restore or a saved position, or returns a node
// marked incomplete. Compound statements report a missing keyword through Expect_After_Cut against
// their start position and close through Parse_Compound_End.
void Parser::Report_Missing_Expr() { Error("Expected expression, got " + Kind_In_Message(Tok())); }

// Gives two errors, first the rule that cannot be parsed from start and then the token found where
// the expression was expected.
void Parser::Report_Missing_Expr_After_Cut(int32_t start, const char* rule) {
    Report_Cannot_Parse(start, rule);
    Report_Missing_Expr();
}

// The tokens that end a sequence of statements for the construct around it.
bool Parser::At_Stmt_List_End() const {
    switch (Tok()) {
    case T::Ada_Termination:
    case T::Ada_End:
    case T::Ada_Elsif:
    case T::Ada_Else:
    case T::Ada_When:
    case T::Ada_Exception:
    case T::Ada_Or:
        return true;
    // "then" ends a list only when "abort" follows it; any other "then" can start no statement
    // here and falls through to the caller's error handling.
    case T::Ada_Then:
        return Tok(1) == T::Ada_Abort;
    default:
        return false;
    }
}

// stmts ::= {stmt | label | pragma}
// Recovery: a token that cannot start a statement becomes an Error_Stmt
// ("Skipped token ...").
Node Parser::Parse_Stmt_List() {
    int32_t start = Pos;
    Node_Vector items;
    while (!At_Stmt_List_End()) {
        // A parser that returns a node without moving Pos counts as a failure, so every pass
        // through the loop either consumes tokens or reaches the skip branch.
        int32_t before = Pos;
        Node stmt = At(T::Ada_Label_Start) ? Parse_Label() : Parse_Stmt();
        if (stmt && Pos > before) {
            items.push_back(stmt);
            continue;
        }
        // A failed statement may have consumed tokens before giving up, so the skip starts again
        // from the token where that statement began.
        Pos = before;
        if (!Error_Skipped_Token()) break;
        // Make_Token_Node consumes the current token, as it does for "in" and "of" in the loop
        // spec, so each Error_Stmt covers exactly one skipped token and the loop always makes
        // progress.
        items.push_back(Make_Token_Node(K::Ada_Error_Stmt));
    }
    return Make_List(K::Ada_Stmt_List, start, items);
}

// handled_stmts ::= stmts [exception {exception_handler | pragma}+]
Node Parser::Parse_Handled_Stmts() {
    int32_t start = Pos;
    Node stmts = Parse_Stmt_List();
    Node handlers;
    // Without "exception" an absent list is built instead, so Handled_Stmts always has two
    // children.
    if (Accept(T::Ada_Exception))
        handlers = Parse_Exception_Handler_List();
    else
        handlers = Make_Absent_List(K::Ada_Ada_Node_List);
    return Make(K::Ada_Handled_Stmts, start, {stmts, handlers});
}

// label ::= << defining_id >>
Node Parser::Parse_Label() {
    int32_t start = Pos;
    // Both "<<" and an identifier are needed; otherwise nothing is consumed and the list turns the
    // "<<" into an Error_Stmt.
    if (!At(T::Ada_Label_Start) || !At(T::Ada_Identifier, 1)) return nullptr;
    ++Pos;
    int32_t decl_start = Pos;
    Node name = Parse_Defining_Id();
    Node decl = Make(K::Ada_Label_Decl, decl_start, {name});
    // A missing ">>" is reported, but the Label node is still returned and only marked incomplete,
    // so the list keeps it.
    bool complete = Expect(T::Ada_Label_End);
    Node label = Make(K::Ada_Label, start, {decl});
    if (!complete) Set_Incomplete(label);
    return label;
}

// stmt ::= compound_stmt | simple_stmt | pragma
Node Parser::Parse_Stmt() {
    // Bounds recursion through nested compound statements; past the limit the statement returns
    // nullptr and its first token becomes an Error_Stmt.
    Depth_Guard guard(*this);
    if (!guard.Ok) return nullptr;
    switch (Tok()) {
    case T::Ada_If: return Parse_If_Stmt();
    case T::Ada_Begin:
    case T::Ada_Declare: return Parse_Block_Stmt();
    case T::Ada_Loop:
    case T::Ada_For:
    case T::Ada_While: return Parse_Loop_Stmt();
    case T::Ada_Return: return Parse_Return_Stmt();
    case T::Ada_Case: return Parse_Case_Stmt();
    case T::Ada_Accept:
    case T::Ada_Select:
    case T::Ada_Delay:
    case T::Ada_Abort:
    case T::Ada_Terminate: return Parse_Tasking_Stmt();
    case T::Ada_Null: return Parse_Null_Stmt();
    case T::Ada_Goto: return Parse_Goto_Stmt();
    case T::Ada_Exit: return Parse_Exit_Stmt();
    case T::Ada_Raise: return Parse_Raise_Stmt();
    case T::Ada_Pragma: return Parse_Pragma();
    case T::Ada_Identifier:
        // "X :" is tried as a named block or loop first; when the token after the colon is
        // neither, Parse_Named_Stmt returns nullptr and control falls through to Parse_Name_Stmt.
        if (At(T::Ada_Colon, 1))
            if (Node named = Parse_Named_Stmt()) return named;
        break;
    default: break;
    }
    return Parse_Name_Stmt();
}

// named_stmt ::= defining_id : (block_stmt | loop_stmt)
Node Parser::Parse_Named_Stmt() {
    int32_t start = Pos;
    // Tok(2) is the token after the identifier and the colon, which Parse_Stmt already checked.
    // Rejecting here consumes nothing, so the caller can retry from the identifier.
    switch (Tok(2)) {
    case T::Ada_Begin:
    case T::Ada_Declare:
    case T::Ada_Loop:
    case T::Ada_For:
    case T::Ada_While: break;
    default: return nullptr;
    }
    Node name = Parse_Defining_Id();
    Node decl = Make(K::Ada_Named_Stmt_Decl, start, {name});
    ++Pos;  // ':'
    // The switch above leaves only begin or declare, which go to the block parser, and loop, for
    // or while, which go to the loop parser.
    Node stmt = (At(T::Ada_Begin) || At(T::Ada_Declare)) ? Parse_Block_Stmt() : Parse_Loop_Stmt();
    Node named = Make(K::Ada_Named_Stmt, start, {decl, stmt});
    // Marks the named statement incomplete when the inner parser returned nullptr.
    if (!stmt) Set_Incomplete(named);
    return named;
}

// assignment_stmt ::= name := expr ;
// call_stmt ::= name ;
// (requeue, a word rather than a reserved token here, is tried between them)
Node Parser::Parse_Name_Stmt() {
    int32_t start = Pos;
    Node name = Parse_Name();
    if (name && At(T::Ada_Assign)) {
        ++Pos;
        Node value = Parse_Expr();
        // A missing right-hand side is reported but still followed by the semicolon check, so a
        // node with a null value is returned instead of a skipped token.
        if (!value) Report_Missing_Expr();
        Expect_Semicolon();
        Node assign = Make(K::Ada_Assign_Stmt, start, {name, value});
        if (!value) Set_Incomplete(assign);
        return assign;
    }
    // The name covered exactly one token and that token is the word "requeue", so the statement is
    // retried as a tasking statement. If that fails, the name is parsed again so the
    // call-statement path below sees the same result as before.
    if (Pos == start + 1 && At_Word("requeue", -1)) {
        Pos = start;
        if (Node requeue = Parse_Tasking_Stmt()) return requeue;
        Pos = start;
        name = Parse_Name();
    }
    // With no name, nullptr reaches Parse_Stmt_List, which skips the first token.
    if (!name) return nullptr;
    // Any name not followed by ":=" becomes a Call_Stmt.
    Expect_Semicolon();
    return Make(K::Ada_Call_Stmt, start, {name});
}

// null_stmt ::= null ;
Node Parser::Parse_Null_Stmt() {
    int32_t start = Pos;
    if (!Accept(T::Ada_Null)) return nullptr;
    Expect_Semicolon();
    return Make(K::Ada_Null_Stmt, start, {});
}

// goto_stmt ::= goto static_name ;
Node Parser::Parse_Goto_Stmt() {
    int32_t start = Pos;
    if (!Accept(T::Ada_Goto)) return nullptr;
    Node label = Parse_Static_Name();
    // The result of Expect is not used; it only reports the missing label name at the current
    // token.
    if (!label) Expect(T::Ada_Identifier);
    Expect_Semicolon();
    Node stmt = Make(K::Ada_Goto_Stmt, start, {label});
    if (!label) Set_Incomplete(stmt);
    return stmt;
}

// exit_stmt ::= exit [identifier] [when expr] ;
Node Parser::Parse_Exit_Stmt() {
    int32_t start = Pos;
    if (!Accept(T::Ada_Exit)) return nullptr;
    Node loop_name = Parse_Identifier();
    Node condition = nullptr;
    bool complete = true;
    // The condition is optional, but after "when" a missing expression is reported and makes the
    // node incomplete.
    if (Accept(T::Ada_When)) {
        condition = Parse_Expr();
        if (!condition) {
            Report_Missing_Expr();
            complete = false;
        }
    }
    Expect_Semicolon();
    Node stmt = Make(K::Ada_Exit_Stmt, start, {loop_name, condition});
    if (!complete) Set_Incomplete(stmt);
    return stmt;
}

// "end [keyword] [identifier] ;"
bool Parser::Parse_Compound_End(int32_t start, const char* rule, const Token_Kind* keyword, Node* end_name) {
    // Clears the output first, so every early return leaves the end name null.
    if (end_name) *end_name = nullptr;
    // A missing "end" or closing keyword returns false before the semicolon, so only one error is
    // reported at that point.
    if (!Expect_After_Cut(T::Ada_End, start, rule)) return false;
    if (keyword && !Expect_After_Cut(*keyword, start, rule)) return false;
    if (end_name) *end_name = Parse_Identifier_End_Name();
    // A missing semicolon is reported but does not change the result, which is still true.
    Expect_Semicolon();
    return true;
}

// if_stmt ::= if expr then stmts {elsif expr then stmts} [else stmts] end if ;
// An elsif part that does not parse up to its "then" ends the list there,
// where "end" is then missing.
Node Parser::Parse_If_Stmt() {
    int32_t start = Pos;
    if (!Accept(T::Ada_If)) return nullptr;
    constexpr const char* Rule = "if_stmt";
    Node condition = Parse_Expr();
    if (!condition) {
        Report_Missing_Expr_After_Cut(start, Rule);
        // All four children are null because nothing after the condition was parsed.
        return Make_Incomplete(K::Ada_If_Stmt, start, {nullptr, nullptr, nullptr, nullptr});
    }
    if (!Expect_After_Cut(T::Ada_Then, start, Rule))
        return Make_Incomplete(K::Ada_If_Stmt, start, {condition, nullptr, nullptr, nullptr});
    Node then_stmts = Parse_Stmt_List();
    // Taken after the then-part, so an empty elsif list sits at the token following it.
    int32_t parts_start = Pos;
    Node_Vector parts;
    while (At(T::Ada_Elsif)) {
        Mark mark = Save();
        int32_t part_start = Pos;
        ++Pos;
        Node part_condition = Parse_Expr();
        // For example "elsif X" followed by something other than "then": the mark is restored to
        // the "elsif", the list ends, and Parse_Compound_End then fails on the "elsif" where "end"
        // was expected.
        if (!part_condition || !Accept(T::Ada_Then)) {
            Restore(mark);
            break;
        }
        Node part_stmts = Parse_Stmt_List();
        parts.push_back(Make(K::Ada_Elsif_Stmt_Part, part_start, {part_condition, part_stmts}));
    }
    Node alternatives = Make_List(K::Ada_Elsif_Stmt_Part_List, parts_start, parts);
    Node else_stmts = Accept(T::Ada_Else) ? Parse_Stmt_List() : Make_Absent_List(K::Ada_Stmt_List);
    const Token_Kind end_if = T::Ada_If;
    bool complete = Parse_Compound_End(start, Rule, &end_if, nullptr);
    Node stmt = Make(K::Ada_If_Stmt, start, {condition, then_stmts, alternatives, else_stmts});
    if (!complete) Set_Incomplete(stmt);
    return stmt;
}

// case_stmt ::= case expr is case_alt {case_alt} end case ;
// case_alt ::= when choice_list => stmts
Node Parser::Parse_Case_Stmt() {
    int32_t start = Pos;
    if (!Accept(T::Ada_Case)) return nullptr;
    constexpr const char* Rule = "case_stmt";
    Node selector = Parse_Expr();
    if (!selector) {
        Report_Missing_Expr_After_Cut(start, Rule);
        return Make_Incomplete(K::Ada_Case_Stmt, start, {nullptr, nullptr});
    }
    if (!Expect_After_Cut(T::Ada_Is, start, Rule)) return Make_Incomplete(K::Ada_Case_Stmt, start, {selector, nullptr});
    int32_t alternatives_start = Pos;
    Node_Vector alternatives;
    while (At(T::Ada_When)) {
        int32_t alt_start = Pos;
        ++Pos;
        bool alt_complete = true;
        // A bad choice list or a missing "=>" marks only this alternative incomplete; its
        // statements are still parsed so the next "when" can be found.
        Node choices = Parse_Choice_List();
        if (!choices) {
            Error("Cannot parse <choice_list>");
            alt_complete = false;
        }
        if (!Expect(T::Ada_Arrow)) alt_complete = false;
        Node stmts = Parse_Stmt_List();
        Node alternative = Make(K::Ada_Case_Stmt_Alternative, alt_start, {choices, stmts});
        if (!alt_complete) Set_Incomplete(alternative);
        alternatives.push_back(alternative);
    }
    // With no "when" at all, Expect_After_Cut is called only to report the missing "when", since
    // the current token cannot be one.
    if (alternatives.empty()) {
        Expect_After_Cut(T::Ada_When, start, Rule);
        return Make_Incomplete(K::Ada_Case_Stmt, start, {selector, nullptr});
    }
    Node list = Make_List(K::Ada_Case_Stmt_Alternative_List, alternatives_start, alternatives);
    const Token_Kind end_case = T::Ada_Case;
    bool complete = Parse_Compound_End(start, Rule, &end_case, nullptr);
    Node stmt = Make(K::Ada_Case_Stmt, start, {selector, list});
    if (!complete) Set_Incomplete(stmt);
    return stmt;
}

// for_loop_param_spec ::= defining_id [: subtype_indication] (in | of) [reverse]
//                         (discrete_range | discrete_subtype_indication | name)
//                         [when expr]
// No recovery: nullptr (Pos unchanged) when it does not match.
Node Parser::Parse_For_Loop_Param_Spec() {
    int32_t start = Pos;
    // One mark covers everything this rule consumes, so every failure path below restores Pos to
    // the defining identifier.
    Mark mark = Save();
    Node id = Parse_Defining_Id();
    if (!id) return nullptr;
    Node id_type = nullptr;
    if (Accept(T::Ada_Colon)) {
        id_type = Parse_Subtype_Indication();
        if (!id_type) {
            Restore(mark);
            return nullptr;
        }
    }
    Node var_decl = Make(K::Ada_For_Loop_Var_Decl, start, {id, id_type});
    Node loop_type = nullptr;
    if (At(T::Ada_In))
        loop_type = Make_Token_Node(K::Ada_Iter_Type_In);
    else if (At(T::Ada_Of))
        loop_type = Make_Token_Node(K::Ada_Iter_Type_Of);
    if (!loop_type) {
        Restore(mark);
        return nullptr;
    }
    // Consumes "reverse" when present and yields a present or absent node either way.
    Node has_reverse = Make_Qualifier(T::Ada_Reverse, K::Ada_Reverse_Absent, K::Ada_Reverse_Present);
    // A discrete range is tried before a plain name.
    Node iterated = Parse_Discrete_Range();
    if (!iterated) iterated = Parse_Name();
    if (!iterated) {
        Restore(mark);
        return nullptr;
    }
    if (At(T::Ada_When)) {
        int32_t filter_start = Pos;
        ++Pos;
        // A "when" with no valid condition after it is given back by resetting to filter_start,
        // and the spec without a filter is returned; the loop parser then fails on the "when"
        // where "loop" was expected.
        if (Node condition = Parse_Expr()) {
            Node filter = Make(K::Ada_For_Loop_Iter_Filter, filter_start, {condition});
            return Make(K::Ada_For_Loop_Spec_With_Filter, start,
                        {var_decl, loop_type, has_reverse, iterated, filter});
        }
        Pos = filter_start;
    }
    return Make(K::Ada_For_Loop_Spec, start, {var_decl, loop_type, has_reverse, iterated});
}

// loop_stmt ::= [iteration_scheme] loop stmts end loop [identifier] ;
// iteration_scheme ::= while expr | for for_loop_param_spec
Node Parser::Parse_Loop_Stmt() {
    int32_t start = Pos;
    Ada_Node_Kind_Type kind;
    const char* rule;
    Node spec = nullptr;
    bool complete = true;
    if (At(T::Ada_While)) {
        kind = K::Ada_While_Loop_Stmt;
        rule = "while_loop_stmt";
        ++Pos;
        Node condition = Parse_Expr();
        if (!condition) {
            Report_Missing_Expr_After_Cut(start, rule);
            // Spec, statements and end name are all null here.
            return Make_Incomplete(kind, start, {nullptr, nullptr, nullptr});
        }
        spec = Make(K::Ada_While_Loop_Spec, start, {condition});
    } else if (At(T::Ada_For)) {
        kind = K::Ada_For_Loop_Stmt;
        rule = "for_loop_stmt";
        ++Pos;
        spec = Parse_For_Loop_Param_Spec();
        if (!spec) {
            // For example "for 1 .. 10 loop" has no defining identifier, so the spec is null,
            // tokens are skipped up to "loop", and the body is still parsed.
            Error("Cannot parse <for_loop_param_spec>");
            complete = false;
            // Resynchronize on the loop body when it is near.
            while (!At(T::Ada_Loop) && !At(T::Ada_Semicolon) && !At_Stmt_List_End()) ++Pos;
        }
    } else if (At(T::Ada_Loop)) {
        kind = K::Ada_Loop_Stmt;
        rule = "loop_stmt";
    } else {
        return nullptr;
    }
    // The spec, which may be null after a failed for-spec, is kept in the incomplete node.
    if (!Expect_After_Cut(T::Ada_Loop, start, rule)) return Make_Incomplete(kind, start, {spec, nullptr, nullptr});
    Node stmts = Parse_Stmt_List();
    Node end_name = nullptr;
    const Token_Kind end_loop = T::Ada_Loop;
    // A missing "end loop" only marks the node incomplete; the statements parsed so far are kept.
    if (!Parse_Compound_End(start, rule, &end_loop, &end_name)) complete = false;
    Node stmt = Make(kind, start, {spec, stmts, end_name});
    if (!complete) Set_Incomplete(stmt);
    return stmt;
}

// block_stmt ::= [declare decl_part] begin handled_stmts end [identifier] ;
Node Parser::Parse_Block_Stmt() {
    int32_t start = Pos;
    Node decls = nullptr;
    if (Accept(T::Ada_Declare)) {
        decls = Parse_Declarative_Part();
        if (!Expect_After_Cut(T::Ada_Begin, start, "decl_block"))
            return Make_Incomplete(K::Ada_Decl_Block, start, {decls, nullptr, nullptr});
    } else if (!Accept(T::Ada_Begin)) {
        return nullptr;
    }
    Node stmts = Parse_Handled_Stmts();
    Node end_name = nullptr;
    // Both the error rule and the node kind depend on whether a declarative part was parsed.
    bool complete = Parse_Compound_End(start, decls ? "decl_block" : "begin_block", nullptr, &end_name);
    Node stmt = decls ? Make(K::Ada_Decl_Block, start, {decls, stmts, end_name})
                      : Make(K::Ada_Begin_Block, start, {stmts, end_name});
    if (!complete) Set_Incomplete(stmt);
    return stmt;
}

// return_stmt ::= return [expr] ;
// extended_return_stmt ::= return ext_return_object_decl [do handled_stmts end return] ;
Node Parser::Parse_Return_Stmt() {
    int32_t start = Pos;
    if (!Accept(T::Ada_Return)) return nullptr;
    // An identifier followed by ":" or "," begins an object declaration, so this is an extended
    // return; any other token begins an expression.
    if (At(T::Ada_Identifier) && (At(T::Ada_Colon, 1) || At(T::Ada_Comma, 1))) {
        bool complete = true;
        Node decl = Parse_Extended_Return_Object_Decl();
        // Parse_Extended_Return_Object_Decl builds a node on every path, so its Incomplete flag
        // can be read directly.
        if (decl->Incomplete) complete = false;
        Node stmts = nullptr;
        if (Accept(T::Ada_Do)) {
            stmts = Parse_Handled_Stmts();
            constexpr const char* Rule = "ext_return_stmt";
            // "return" is checked only once "end" was found, so at most one of the two is
            // reported.
            if (!Expect_After_Cut(T::Ada_End, start, Rule) || !Expect_After_Cut(T::Ada_Return, start, Rule))
                complete = false;
        }
        // After an incomplete declaration or a missing end, no semicolon is expected, so the error
        // is not followed by a second one.
        if (complete) Expect_Semicolon();
        Node stmt = Make(K::Ada_Extended_Return_Stmt, start, {decl, stmts});
        if (!complete) Set_Incomplete(stmt);
        return stmt;
    }
    // A null value is accepted without an error, which covers "return ;".
    Node value = Parse_Expr();
    Expect_Semicolon();
    return Make(K::Ada_Return_Stmt, start, {value});
}

// ext_return_object_decl ::= defining_id_list : [aliased] [constant] [mode]
//                            type_expr [:= expr] [renaming_clause] [aspect_spec]
Node Parser::Parse_Extended_Return_Object_Decl() {
    int32_t start = Pos;
    Node ids = Parse_Defining_Id_List();
    // Without the colon, the type, default, renaming and aspects are all skipped and left null.
    // The qualifiers and mode are still tried, and each yields a node whether or not its token is
    // present.
    bool complete = Expect(T::Ada_Colon);
    // "aliased" is matched as a word, while "constant" is matched as a token kind.
    Node has_aliased = Make_Word_Qualifier("aliased", K::Ada_Aliased_Absent, K::Ada_Aliased_Present);
    Node has_constant = Make_Qualifier(T::Ada_Constant, K::Ada_Constant_Absent, K::Ada_Constant_Present);
    Node mode = Parse_Object_Mode();
    Node type_expr = complete ? Parse_Type_Expr() : nullptr;
    if (complete && !type_expr) {
        Error("Cannot parse <type_expr>");
        complete = false;
    }
    Node default_expr = nullptr;
    if (complete && Accept(T::Ada_Assign)) {
        default_expr = Parse_Expr();
        if (!default_expr) {
            Report_Missing_Expr();
            complete = false;
        }
    }
    Node renaming = complete ? Parse_Renaming_Clause() : nullptr;
    Node aspects = complete ? Parse_Aspect_Spec() : nullptr;
    Node decl = Make(K::Ada_Extended_Return_Stmt_Object_Decl, start,
                     {ids, has_aliased, has_constant, mode, type_expr, default_expr, renaming, aspects});
    if (!complete) Set_Incomplete(decl);
    return decl;
}

// mode ::= in out | in | out | (nothing)
Node Parser::Parse_Object_Mode() {
    int32_t start = Pos;
    if (At(T::Ada_In)) {
        // "in out" spans two tokens, so Pos is moved by hand and a plain Make is used; each single
        // keyword goes through Make_Token_Node, which consumes one token.
        if (At(T::Ada_Out, 1)) {
            Pos += 2;
            return Make(K::Ada_Mode_In_Out, start, {});
        }
        return Make_Token_Node(K::Ada_Mode_In);
    }
    if (At(T::Ada_Out)) return Make_Token_Node(K::Ada_Mode_Out);
    // With no mode keyword, no token is consumed and a ghost node stands for the default mode.
    return Make_Ghost(K::Ada_Mode_Default);
}

}  // namespace Libadalang::Implementation
