// Chapter 9: tasks, protected units, entries and the tasking statements.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

using namespace Common;

// ---------------------------------------------------------------------------
// Shared pieces of task and protected declarations

// parent_list ::= name {and name}
Node Parser::Parse_Sync_Parent_List() {
    int32_t start = Pos;
    Node_Vector names;
    // Each pass reads one static name, and the loop goes on while "and" follows. A missing name
    // goes only through Expect on an identifier and ends the list with the names gathered so far.
    // The list is never marked incomplete and can be empty.
    do {
        Node name = Parse_Static_Name();
        if (!name) {
            Expect(Token_Kind::Ada_Identifier);
            break;
        }
        names.push_back(name);
    } while (Accept(Token_Kind::Ada_And));
    return Make_List(Ada_Parent_List, start, names);
}

// [new interface_list with]; an empty Parent_List when absent.
Node Parser::Parse_Sync_Interfaces() {
    // Without "new" nothing is consumed. An absent Parent_List is returned instead of nullptr, so
    // the interfaces slot of a task or protected node always holds a list.
    if (!Accept(Token_Kind::Ada_New)) return Make_Absent_List(Ada_Parent_List);
    Node interfaces = Parse_Sync_Parent_List();
    // A missing "with" goes only through Expect; the interfaces already parsed are still returned
    // unmarked.
    Expect(Token_Kind::Ada_With);
    return interfaces;
}

// task_item ::= entry_declaration | aspect_clause | pragma
// protected_operation_declaration ::= subprogram_declaration | entry_declaration
//                                   | aspect_clause | pragma
// protected_element_declaration ::= protected_operation_declaration | component_declaration
// The list stops at "private", "end" or the end of the file.
Node Parser::Parse_Sync_Items(bool is_protected, bool is_private) {
    int32_t start = Pos;
    Node_Vector items;
    for (;;) {
        // Records where this pass began, so the check after push_back can stop the loop if a pass
        // consumed nothing instead of spinning on the same token.
        int32_t before = Pos;
        Node item = nullptr;
        if (At(Token_Kind::Ada_Pragma))
            item = Parse_Pragma();
        else if (At(Token_Kind::Ada_For))
            item = Parse_Rep_Clause();
        else
            item = Parse_Entry_Decl();
        // Only protected units go on to subprogram declarations, and only their private part to
        // components. An "overriding" not followed by "entry" got nullptr above and is handed to
        // Parse_Subp_Decl_Or_Body here.
        if (!item && is_protected) {
            // Parse_Subp_Decl_Or_Body returns nullptr, consuming nothing, when no subprogram
            // specification follows these tokens. The token then falls into the recovery below.
            if (At(Token_Kind::Ada_Procedure) || At(Token_Kind::Ada_Function) ||
                At(Token_Kind::Ada_Not) || At_Word("overriding"))
                item = Parse_Subp_Decl_Or_Body();
            else if (is_private && At(Token_Kind::Ada_Identifier))
                item = Parse_Protected_Component_Decl();
        }
        // The recovery keeps the list going past stray tokens. It stops at "end", "private" or the
        // Ada_Termination token, which the enclosing rule handles.
        if (!item) {
            // Recovery: a token that starts no item is skipped, up to the
            // "private" or "end" that closes the part.
            if (At(Token_Kind::Ada_End) || At(Token_Kind::Ada_Private) || At(Token_Kind::Ada_Termination)) break;
            // A false result from Error_Skipped_Token ends the list. Otherwise an Error_Decl item
            // is added, so the list keeps a mark where the skipped token was.
            if (!Error_Skipped_Token()) break;
            item = Make_Token_Node(Ada_Error_Decl);
        }
        items.push_back(item);
        // Stops the loop when a pass consumed no token, so the loop always ends.
        if (Pos == before) break;
    }
    return Make_List(Ada_Decl_List, start, items);
}

// component_declaration ::= defining_identifier_list : component_definition
//                           [:= default_expression] [aspect_specification] ;
Node Parser::Parse_Protected_Component_Decl() {
    if (!At(Token_Kind::Ada_Identifier)) return nullptr;
    // Two tokens of lookahead: an identifier followed by ":" or ",". Anything else returns nullptr
    // with nothing consumed, so a stray identifier goes to the recovery in Parse_Sync_Items.
    if (!At(Token_Kind::Ada_Colon, 1) && !At(Token_Kind::Ada_Comma, 1)) return nullptr;
    int32_t start = Pos;
    Node ids = Parse_Defining_Id_List();
    // From here on the declaration is committed. A missing ":" marks it incomplete, but parsing
    // goes on to the definition.
    bool incomplete = !Expect(Token_Kind::Ada_Colon);
    Node definition = Parse_Component_Def();
    // The error is only raised here when the colon was found, so "X ;" draws one report, from
    // Expect. "X : ;" gets "Expected Identifier, got ..." from this branch.
    if (!definition) {
        if (!incomplete) Error("Expected Identifier, got " + Kind_In_Message(Tok()));
        incomplete = true;
    }
    Node default_expr = nullptr;
    // The default is optional. A ":=" with no expression after it is reported as a missing
    // expression and marks the node incomplete.
    if (Accept(Token_Kind::Ada_Assign)) {
        default_expr = Parse_Expr();
        if (!default_expr) {
            Report_Missing_Expr();
            incomplete = true;
        }
    }
    Node aspects = Parse_Aspect_Spec();
    Expect_Semicolon();
    Node decl = Make(Ada_Component_Decl, start, {ids, definition, default_expr, aspects});
    if (incomplete) Set_Incomplete(decl);
    return decl;
}

// ---------------------------------------------------------------------------
// Tasks

// task_type_declaration ::= task type defining_identifier [known_discriminant_part]
//                           [aspect_specification] [is task_definition] ;
// single_task_declaration ::= task defining_identifier [aspect_specification]
//                             [is task_definition] ;
// "task body" is passed on to Parse_Task_Body.
Node Parser::Parse_Task_Decl() {
    if (!At(Token_Kind::Ada_Task)) return nullptr;
    // "task body" is handed over before the depth guard and before any token is consumed.
    if (At(Token_Kind::Ada_Body, 1)) return Parse_Task_Body();
    // When the nesting depth check fails, nullptr is returned while Pos is still at "task".
    Depth_Guard guard(*this);
    if (!guard.Ok) return nullptr;
    int32_t start = Pos;
    ++Pos;
    bool is_type = Accept(Token_Kind::Ada_Type);
    // For a single task, the inner type node begins at the name, after "task", while the outer
    // declaration begins at "task".
    int32_t type_start = Pos;
    Node name = Parse_Defining_Id();
    bool incomplete = false;
    if (!name) incomplete = !Expect(Token_Kind::Ada_Identifier);
    // Only task types take discriminants. For a single task that slot of the inner type node is
    // left nullptr.
    Node discriminants = is_type ? Parse_Discriminant_Part() : nullptr;
    Node aspects = Parse_Aspect_Spec();
    // The definition is optional. "task T;" gets a nullptr definition, and the semicolon is then
    // expected directly.
    Node definition = At(Token_Kind::Ada_Is) ? Parse_Task_Def() : nullptr;
    if (is_type) {
        Expect_Semicolon();
        Node decl = Make(Ada_Task_Type_Decl, start, {name, discriminants, aspects, definition});
        if (incomplete) Set_Incomplete(decl);
        return decl;
    }
    // A single task is a Single_Task_Type_Decl wrapped in a Single_Task_Decl. When the name is
    // missing, both the inner and outer nodes are marked incomplete.
    Node type = Make(Ada_Single_Task_Type_Decl, type_start, {name, nullptr, aspects, definition});
    if (incomplete) Set_Incomplete(type);
    Expect_Semicolon();
    Node decl = Make(Ada_Single_Task_Decl, start, {type});
    if (incomplete) Set_Incomplete(decl);
    return decl;
}

// task_definition ::= is [new interface_list with] {task_item}
//                     [private {task_item}] end [task_identifier]
// The closing name is a single identifier, as for protected definitions and
// accept statements; a dotted one stops at its first ".".
Node Parser::Parse_Task_Def() {
    if (!At(Token_Kind::Ada_Is)) return nullptr;
    int32_t start = Pos;
    ++Pos;
    Node interfaces = Parse_Sync_Interfaces();
    int32_t public_start = Pos;
    Node public_items = Parse_Sync_Items(false, false);
    Node public_part = Make(Ada_Public_Part, public_start, {public_items});
    Node private_part = nullptr;
    if (Accept(Token_Kind::Ada_Private)) {
        int32_t private_start = Pos;
        // The private part of a task is parsed with is_protected false, so it takes no components
        // either.
        Node private_items = Parse_Sync_Items(false, true);
        private_part = Make(Ada_Private_Part, private_start, {private_items});
    }
    // No semicolon is read here. Parse_Task_Decl expects the ";" after the definition returns.
    if (!Expect_After_Cut(Token_Kind::Ada_End, start, "task_def"))
        return Make_Incomplete(Ada_Task_Def, start, {interfaces, public_part, private_part, nullptr});
    Node end_name = Parse_Identifier_End_Name();
    return Make(Ada_Task_Def, start, {interfaces, public_part, private_part, end_name});
}

// body_head ::= defining_identifier [aspect_specification] is [separate [aspect_specification] ;]
// (after "task body" or "protected body", the rule's cut point). A missing
// name or "is" fails the rule there (reported as Expect_After_Cut does).
Parser::Body_Head Parser::Parse_Body_Head(int32_t start, Ada_Node_Kind_Type stub_kind, const char* rule) {
    // The head starts with no name, no aspects and no stub, and not failed. Callers test Stub
    // first, then Failed.
    Body_Head head{nullptr, nullptr, false, nullptr};
    int32_t name_start = Pos;
    // The name is read as a static name, so a dotted name is accepted. It is then wrapped in a
    // Defining_Name starting where the name began.
    if (Node static_name = Parse_Static_Name()) head.Name = Make(Ada_Defining_Name, name_start, {static_name});
    if (!head.Name) {
        Expect_After_Cut(Token_Kind::Ada_Identifier, start, rule);
        head.Failed = true;
        return head;
    }
    head.Aspects = Parse_Aspect_Spec();
    if (!Expect_After_Cut(Token_Kind::Ada_Is, start, rule)) {
        head.Failed = true;
        return head;
    }
    // "separate" is taken only when Parse_Aspect_Spec gave no node before "is", matching the stub
    // form in which aspects follow "separate".
    if (!head.Aspects && Accept(Token_Kind::Ada_Separate)) {
        Node stub_aspects = Parse_Aspect_Spec();
        Expect_Semicolon();
        // The stub spans from "task" or "protected", which is start, so callers can return it
        // unchanged.
        head.Stub = Make(stub_kind, start, {head.Name, stub_aspects});
    }
    return head;
}

// begin handled_sequence_of_statements end [name] ;
// False when "begin" or "end" is missing (the rule fails there, reported as
// Expect_After_Cut does); what was parsed is still set.
bool Parser::Parse_Body_Statements(int32_t start, const char* rule, Node& stmts, Node& end_name) {
    // The out parameters are left untouched on early failure; both callers set them to nullptr
    // beforehand. The closing name uses Parse_End_Name, not the single-identifier form.
    if (!Expect_After_Cut(Token_Kind::Ada_Begin, start, rule)) return false;
    stmts = Parse_Handled_Stmts();
    if (!Expect_After_Cut(Token_Kind::Ada_End, start, rule)) return false;
    end_name = Parse_End_Name();
    Expect_Semicolon();
    return true;
}

// task_body ::= task body defining_identifier [aspect_specification] is
//               declarative_part begin handled_sequence_of_statements end [identifier] ;
// task_body_stub ::= task body defining_identifier is separate [aspect_specification] ;
Node Parser::Parse_Task_Body() {
    if (!At(Token_Kind::Ada_Task) || !At(Token_Kind::Ada_Body, 1)) return nullptr;
    Depth_Guard guard(*this);
    if (!guard.Ok) return nullptr;
    int32_t start = Pos;
    Pos += 2;
    constexpr const char* Rule = "task_body";
    // On failure, whatever the head held is kept, so the name may be nullptr. Only the statement
    // fields are left empty.
    const Body_Head head = Parse_Body_Head(start, Ada_Task_Body_Stub, Rule);
    if (head.Stub) return head.Stub;
    if (head.Failed) return Make_Incomplete(Ada_Task_Body, start, {head.Name, head.Aspects, nullptr, nullptr, nullptr});

    Node decls = Parse_Declarative_Part();
    Node stmts = nullptr;
    Node end_name = nullptr;
    bool complete = Parse_Body_Statements(start, Rule, stmts, end_name);
    Node body = Make(Ada_Task_Body, start, {head.Name, head.Aspects, decls, stmts, end_name});
    if (!complete) Set_Incomplete(body);
    return body;
}

// ---------------------------------------------------------------------------
// Protected units

// protected_type_declaration ::= protected type defining_identifier [known_discriminant_part]
//     [aspect_specification] is [new interface_list with] protected_definition ;
// single_protected_declaration ::= protected defining_identifier [aspect_specification]
//     is [new interface_list with] protected_definition ;
// "protected body" is passed on to Parse_Protected_Body.
Node Parser::Parse_Protected_Decl() {
    // "protected" is matched as a word with At_Word, not as a token kind.
    if (!At_Word("protected")) return nullptr;
    if (At(Token_Kind::Ada_Body, 1)) return Parse_Protected_Body();
    // Without "type" or an identifier after "protected", nullptr is returned before any token is
    // consumed.
    if (!At(Token_Kind::Ada_Type, 1) && !At(Token_Kind::Ada_Identifier, 1)) return nullptr;
    Depth_Guard guard(*this);
    if (!guard.Ok) return nullptr;
    int32_t start = Pos;
    ++Pos;
    bool is_type = Accept(Token_Kind::Ada_Type);
    Node name = Parse_Defining_Id();
    bool incomplete = false;
    if (!name) incomplete = !Expect(Token_Kind::Ada_Identifier);
    Node discriminants = is_type ? Parse_Discriminant_Part() : nullptr;
    Node aspects = Parse_Aspect_Spec();
    // Without "is" the declaration stops there.
    if (!Expect_After_Cut(Token_Kind::Ada_Is, start, is_type ? "protected_type_decl" : "single_protected_decl"))
        return is_type ? Make_Incomplete(Ada_Protected_Type_Decl, start, {name, discriminants, aspects, nullptr, nullptr})
                       : Make_Incomplete(Ada_Single_Protected_Decl, start, {name, aspects, nullptr, nullptr});
    // Unlike a task definition, the interfaces come after "is" here and are passed in as a
    // separate field, outside the definition.
    Node interfaces = Parse_Sync_Interfaces();
    Node definition = Parse_Protected_Def();
    Expect_Semicolon();
    Node decl = is_type
        ? Make(Ada_Protected_Type_Decl, start, {name, discriminants, aspects, interfaces, definition})
        : Make(Ada_Single_Protected_Decl, start, {name, aspects, interfaces, definition});
    if (incomplete) Set_Incomplete(decl);
    return decl;
}

// protected_definition ::= {protected_operation_declaration}
//     [private {protected_element_declaration}] end [protected_identifier]
Node Parser::Parse_Protected_Def() {
    int32_t start = Pos;
    int32_t public_start = Pos;
    // The caller has already consumed "is", so the public part starts at once and accepts
    // subprograms. Components are accepted only in the private part after "private".
    Node public_items = Parse_Sync_Items(true, false);
    Node public_part = Make(Ada_Public_Part, public_start, {public_items});
    Node private_part = nullptr;
    if (Accept(Token_Kind::Ada_Private)) {
        int32_t private_start = Pos;
        Node private_items = Parse_Sync_Items(true, true);
        private_part = Make(Ada_Private_Part, private_start, {private_items});
    }
    if (!Expect_After_Cut(Token_Kind::Ada_End, start, "protected_def"))
        return Make_Incomplete(Ada_Protected_Def, start, {public_part, private_part, nullptr});
    Node end_name = Parse_Identifier_End_Name();
    return Make(Ada_Protected_Def, start, {public_part, private_part, end_name});
}

// protected_body ::= protected body defining_identifier [aspect_specification] is
//     {protected_operation_item} end [protected_identifier] ;
// protected_body_stub ::= protected body defining_identifier is separate [aspect_specification] ;
Node Parser::Parse_Protected_Body() {
    if (!At_Word("protected") || !At(Token_Kind::Ada_Body, 1)) return nullptr;
    Depth_Guard guard(*this);
    if (!guard.Ok) return nullptr;
    int32_t start = Pos;
    Pos += 2;
    constexpr const char* Rule = "protected_body";
    const Body_Head head = Parse_Body_Head(start, Ada_Protected_Body_Stub, Rule);
    if (head.Stub) return head.Stub;
    if (head.Failed) return Make_Incomplete(Ada_Protected_Body, start, {head.Name, head.Aspects, nullptr, nullptr});

    // A protected body has no "begin" part. Its operation items are read as a declarative part,
    // and "end" follows them directly.
    Node decls = Parse_Declarative_Part();
    if (!Expect_After_Cut(Token_Kind::Ada_End, start, Rule))
        return Make_Incomplete(Ada_Protected_Body, start, {head.Name, head.Aspects, decls, nullptr});
    Node end_name = Parse_End_Name();
    Expect_Semicolon();
    return Make(Ada_Protected_Body, start, {head.Name, head.Aspects, decls, end_name});
}

// ---------------------------------------------------------------------------
// Entries

// entry_declaration ::= [overriding_indicator] entry defining_identifier
//     [(discrete_subtype_definition)] parameter_profile [aspect_specification] ;
Node Parser::Parse_Entry_Decl() {
    // offset counts the tokens of the overriding indicator. For example, "not overriding entry E;"
    // gives 2 and "entry E;" gives 0.
    int offset = 0;
    if (At(Token_Kind::Ada_Not) && At_Word("overriding", 1))
        offset = 2;
    else if (At_Word("overriding"))
        offset = 1;
    // Only an "entry" after the indicator commits. "overriding procedure P;" returns nullptr with
    // nothing consumed.
    if (!At(Token_Kind::Ada_Entry, offset)) return nullptr;

    int32_t start = Pos;
    Node overriding = nullptr;
    if (offset == 2) {
        Pos += 2;
        overriding = Make(Ada_Overriding_Not_Overriding, start, {});
    } else if (offset == 1) {
        // Make_Token_Node consumes the current token here, as Parse_Subp_Spec's use of it shows,
        // so Pos lands on "entry" in every branch.
        overriding = Make_Token_Node(Ada_Overriding_Overriding);
    } else {
        // With no indicator, a zero-width ghost node fills the slot, as in
        // Parse_Overriding_Indicator.
        overriding = Make_Ghost(Ada_Overriding_Unspecified);
    }

    // The Entry_Spec begins at "entry", so it leaves out the overriding indicator.
    int32_t spec_start = Pos;
    ++Pos;  // entry
    Node name = Parse_Defining_Id();
    bool incomplete = false;
    if (!name) incomplete = !Expect(Token_Kind::Ada_Identifier);
    // The family and the parameter profile both begin with "(". Parse_Entry_Family gives back the
    // "(" when its contents are not a family, so "(X : Integer)" reaches Parse_Params.
    Node family = Parse_Entry_Family();
    Node params = Parse_Params();
    Node spec = Make(Ada_Entry_Spec, spec_start, {name, family, params});
    Node aspects = Parse_Aspect_Spec();
    Expect_Semicolon();
    Node decl = Make(Ada_Entry_Decl, start, {overriding, spec, aspects});
    if (incomplete) Set_Incomplete(decl);
    return decl;
}

// The family of an entry declaration, in parentheses: a constrained subtype
// indication, a discrete range, or a subtype mark, tried in that order. An
// opening parenthesis that starts the parameter profile is left alone.
Node Parser::Parse_Entry_Family() {
    if (!At(Token_Kind::Ada_Par_Open)) return nullptr;
    Mark mark = Save();
    ++Pos;
    int32_t inner = Pos;

    // First try: a subtype indication with a non-null third child, directly followed by ")". Its
    // node kind is then changed in place to Ada_Constrained_Subtype_Indication.
    Node family = Parse_Subtype_Indication();
    if (family && family->Child_Count >= 3 && family->Children[2] && At(Token_Kind::Ada_Par_Close)) {
        family->Kind = Ada_Constrained_Subtype_Indication;
    } else {
        // Restore rewinds to "(", and setting Pos to inner steps past it again for the next try.
        Restore(mark);
        Pos = inner;
        family = Parse_Discrete_Range();
        // Only a Bin_Op or Attribute_Ref counts as a range here, so a plain name falls through to
        // the third try as a subtype indication.
        bool is_range = family && (family->Kind == Ada_Bin_Op || family->Kind == Ada_Attribute_Ref);
        if (!is_range || !At(Token_Kind::Ada_Par_Close)) {
            Restore(mark);
            Pos = inner;
            family = Parse_Subtype_Indication();
            if (!family || !At(Token_Kind::Ada_Par_Close)) {
                // For "(X : Integer)" all three tries stop at ":" instead of ")". The position is
                // then rewound to "(" and nullptr is returned.
                Restore(mark);
                return nullptr;
            }
        }
    }
    // Every successful branch has just checked that ")" is the current token.
    ++Pos;  // )
    return family;
}

// discrete_subtype_definition ::= discrete_range | subtype_indication
Node Parser::Parse_Discrete_Subtype_Definition() {
    Mark mark = Save();
    Node range = Parse_Discrete_Range();
    // This is the same range test as in Parse_Entry_Family. Anything else is rewound and read as a
    // subtype indication.
    if (range && (range->Kind == Ada_Bin_Op || range->Kind == Ada_Attribute_Ref)) return range;
    Restore(mark);
    return Parse_Subtype_Indication();
}

// entry_body ::= entry defining_identifier [( for defining_identifier in
//     discrete_subtype_definition )] parameter_profile when condition is
//     declarative_part begin handled_sequence_of_statements end [entry_identifier] ;
Node Parser::Parse_Entry_Body() {
    if (!At(Token_Kind::Ada_Entry)) return nullptr;
    Depth_Guard guard(*this);
    if (!guard.Ok) return nullptr;
    // The mark lets the whole attempt be undone when no "when" barrier follows the profile.
    Mark mark = Save();
    int32_t start = Pos;
    ++Pos;
    Node name = Parse_Defining_Id();
    bool incomplete = false;
    if (!name) incomplete = !Expect(Token_Kind::Ada_Identifier);

    Node index_spec = nullptr;
    // An entry index is only taken when "for" directly follows "(". Otherwise the "(" is left to
    // Parse_Params.
    if (At(Token_Kind::Ada_Par_Open) && At(Token_Kind::Ada_For, 1)) {
        int32_t index_start = Pos;
        Pos += 2;
        Node id = Parse_Defining_Id();
        // The index spec is still built when the identifier, "in", the subtype or ")" is missing.
        // Each gap marks the body incomplete.
        if (!id && !Expect(Token_Kind::Ada_Identifier)) incomplete = true;
        if (!Expect(Token_Kind::Ada_In)) incomplete = true;
        Node subtype = Parse_Discrete_Subtype_Definition();
        if (!subtype) {
            Report_Missing_Expr();
            incomplete = true;
        }
        if (!Expect(Token_Kind::Ada_Par_Close)) incomplete = true;
        index_spec = Make(Ada_Entry_Index_Spec, index_start, {id, subtype});
    }
    Node params = Parse_Params();
    // Without a barrier this is an entry declaration, not a body.
    if (!At(Token_Kind::Ada_When)) {
        // Rewinds to "entry" and returns nullptr, so the entry is left for another rule, as the
        // comment above says.
        Restore(mark);
        return nullptr;
    }

    // Committed from the barrier on: what is missing stops the rule there.
    constexpr const char* Rule = "entry_body";
    ++Pos;  // when
    Node barrier = Parse_Expr();
    if (!barrier) {
        // A missing barrier ends the body with only the fields read before "when".
        Report_Missing_Expr_After_Cut(start, Rule);
        return Make_Incomplete(Ada_Entry_Body, start, {name, index_spec, params, nullptr, nullptr, nullptr, nullptr});
    }
    if (!Expect_After_Cut(Token_Kind::Ada_Is, start, Rule))
        return Make_Incomplete(Ada_Entry_Body, start, {name, index_spec, params, barrier, nullptr, nullptr, nullptr});
    Node decls = Parse_Declarative_Part();
    Node stmts = nullptr;
    Node end_name = nullptr;
    bool complete = Parse_Body_Statements(start, Rule, stmts, end_name);
    Node body = Make(Ada_Entry_Body, start, {name, index_spec, params, barrier, decls, stmts, end_name});
    // Problems recorded before the barrier and a failed statement part both mark the body
    // incomplete.
    if (incomplete || !complete) Set_Incomplete(body);
    return body;
}

// ---------------------------------------------------------------------------
// Tasking statements

Node Parser::Parse_Tasking_Stmt() {
    // Dispatches on the current token. Tokens that start no tasking statement, and identifiers
    // other than "requeue", return nullptr with nothing consumed.
    switch (Tok()) {
    case Token_Kind::Ada_Accept:
        return Parse_Accept_Stmt();
    case Token_Kind::Ada_Select:
        return Parse_Select_Stmt();
    case Token_Kind::Ada_Delay: {
        // delay [until] expression ;
        Depth_Guard guard(*this);
        if (!guard.Ok) return nullptr;
        int32_t start = Pos;
        ++Pos;
        // "until" is matched as a word. In "delay until;" the following semicolon means the word
        // is not taken as the keyword, so Parse_Expr reads it as the delay expression.
        Node has_until = At_Word("until") && !At(Token_Kind::Ada_Semicolon, 1)
                             ? Make_Token_Node(Ada_Until_Present)
                             : Make_Ghost(Ada_Until_Absent);
        Node expr = Parse_Expr();
        if (!expr) Report_Missing_Expr();
        Expect_Semicolon();
        Node stmt = Make(Ada_Delay_Stmt, start, {has_until, expr});
        if (!expr) Set_Incomplete(stmt);
        return stmt;
    }
    case Token_Kind::Ada_Abort: {
        // abort task_name {, task_name} ;
        Depth_Guard guard(*this);
        if (!guard.Ok) return nullptr;
        int32_t start = Pos;
        ++Pos;
        int32_t list_start = Pos;
        Node_Vector names;
        do {
            Node name = Parse_Name();
            if (!name) {
                Expect(Token_Kind::Ada_Identifier);
                break;
            }
            names.push_back(name);
        } while (Accept(Token_Kind::Ada_Comma));
        Node list = Make_List(Ada_Name_List, list_start, names);
        Expect_Semicolon();
        Node stmt = Make(Ada_Abort_Stmt, start, {list});
        // Only an empty list marks the statement incomplete. A missing name after a comma is
        // reported through Expect alone.
        if (names.empty()) Set_Incomplete(stmt);
        return stmt;
    }
    case Token_Kind::Ada_Terminate: {
        // "terminate" needs no depth guard, because it parses no nested construct.
        int32_t start = Pos;
        ++Pos;
        Expect_Semicolon();
        return Make(Ada_Terminate_Alternative, start, {});
    }
    case Token_Kind::Ada_Identifier: {
        // requeue procedure_or_entry_name [with abort] ;
        if (!At_Word("requeue") || At(Token_Kind::Ada_Semicolon, 1) || At(Token_Kind::Ada_Assign, 1) ||
            At(Token_Kind::Ada_Par_Open, 1) || At(Token_Kind::Ada_Dot, 1) || At(Token_Kind::Ada_Tick, 1))
            return nullptr;
        // The guard above leaves "requeue" followed by ";", ":=", "(", "." or "'" alone, returning
        // nullptr. "Requeue := 1;" is an example.
        Depth_Guard guard(*this);
        if (!guard.Ok) return nullptr;
        int32_t start = Pos;
        ++Pos;
        // The target is read with Parse_Expr, so it may be an indexed or dotted name. Its absence
        // is reported and marks the statement incomplete.
        Node call_name = Parse_Expr();
        if (!call_name) Error("Expected Identifier, got " + Kind_In_Message(Tok()));
        Node has_abort = nullptr;
        if (At(Token_Kind::Ada_With) && At(Token_Kind::Ada_Abort, 1)) {
            int32_t abort_start = Pos;
            Pos += 2;
            // Abort_Present spans both "with" and "abort". Without both tokens a zero-width
            // Abort_Absent is used.
            has_abort = Make(Ada_Abort_Present, abort_start, {});
        } else {
            has_abort = Make_Ghost(Ada_Abort_Absent);
        }
        Expect_Semicolon();
        Node stmt = Make(Ada_Requeue_Stmt, start, {call_name, has_abort});
        if (!call_name) Set_Incomplete(stmt);
        return stmt;
    }
    default:
        return nullptr;
    }
}

// accept_statement ::= accept entry_direct_name [( entry_index )] parameter_profile
//     [do handled_sequence_of_statements end [entry_identifier]] ;
Node Parser::Parse_Accept_Stmt() {
    if (!At(Token_Kind::Ada_Accept)) return nullptr;
    Depth_Guard guard(*this);
    if (!guard.Ok) return nullptr;
    int32_t start = Pos;
    ++Pos;
    // The entry name is a single identifier, not a dotted name.
    Node name = Parse_Identifier();
    bool incomplete = false;
    if (!name) incomplete = !Expect(Token_Kind::Ada_Identifier);

    Node index = nullptr;
    // An entry index is kept only when an expression closed by ")" follows. For "accept E (X :
    // Integer)", Parse_Expr stops at ":", so the position is rewound and Parse_Params reads the
    // "(".
    if (At(Token_Kind::Ada_Par_Open)) {
        Mark mark = Save();
        ++Pos;
        index = Parse_Expr();
        if (!index || !Accept(Token_Kind::Ada_Par_Close)) {
            index = nullptr;
            Restore(mark);
        }
    }
    Node params = Parse_Params();

    if (Accept(Token_Kind::Ada_Do)) {
        Node stmts = Parse_Handled_Stmts();
        Node end_name = nullptr;
        // Parse_Compound_End gets no closing keyword here and fills end_name. Its failure marks
        // the statement incomplete.
        if (!Parse_Compound_End(start, "accept_stmt", nullptr, &end_name)) incomplete = true;
        Node stmt = Make(Ada_Accept_Stmt_With_Stmts, start, {name, index, params, stmts, end_name});
        if (incomplete) Set_Incomplete(stmt);
        return stmt;
    }
    Expect_Semicolon();
    Node stmt = Make(Ada_Accept_Stmt, start, {name, index, params});
    if (incomplete) Set_Incomplete(stmt);
    return stmt;
}

// select_statement ::= select [when condition =>] alternative
//     {or [when condition =>] alternative} [else sequence_of_statements]
//     [then abort sequence_of_statements] end select ;
// Selective accept, timed and conditional entry calls and asynchronous select
// all take this one shape.
Node Parser::Parse_Select_Stmt() {
    if (!At(Token_Kind::Ada_Select)) return nullptr;
    Depth_Guard guard(*this);
    if (!guard.Ok) return nullptr;
    int32_t start = Pos;
    ++Pos;
    bool incomplete = false;
    int32_t guards_start = Pos;
    Node_Vector parts;
    // Each alternative becomes a Select_When_Part, with a nullptr condition when it has no guard.
    // The "or" between alternatives drives the loop.
    do {
        int32_t part_start = Pos;
        Node condition = nullptr;
        if (Accept(Token_Kind::Ada_When)) {
            condition = Parse_Expr();
            if (!condition) {
                Report_Missing_Expr();
                incomplete = true;
            }
            // A guard with a missing condition or "=>" is still kept, and the statement list after
            // it is still parsed.
            if (!Expect(Token_Kind::Ada_Arrow)) incomplete = true;
        }
        Node stmts = Parse_Stmt_List();
        parts.push_back(Make(Ada_Select_When_Part, part_start, {condition, stmts}));
    } while (Accept(Token_Kind::Ada_Or));
    Node guards = Make_List(Ada_Select_When_Part_List, guards_start, parts);

    // When there is no "else" or no "then abort", an absent Stmt_List fills the slot, never
    // nullptr.
    Node else_stmts = Accept(Token_Kind::Ada_Else) ? Parse_Stmt_List() : Make_Absent_List(Ada_Stmt_List);
    Node abort_stmts = nullptr;
    if (At(Token_Kind::Ada_Then) && At(Token_Kind::Ada_Abort, 1)) {
        Pos += 2;
        abort_stmts = Parse_Stmt_List();
    } else {
        abort_stmts = Make_Absent_List(Ada_Stmt_List);
    }
    // Passing Ada_Select makes Parse_Compound_End expect "end select".
    const Token_Kind end_select = Token_Kind::Ada_Select;
    if (!Parse_Compound_End(start, "select_stmt", &end_select, nullptr)) incomplete = true;
    Node stmt = Make(Ada_Select_Stmt, start, {guards, else_stmts, abort_stmts});
    if (incomplete) Set_Incomplete(stmt);
    return stmt;
}

}  // namespace Libadalang::Implementation
