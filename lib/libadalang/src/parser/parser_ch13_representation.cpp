// Chapter 13: aspect specifications, pragmas and representation clauses.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

using namespace Common;

// aspect_spec ::= with aspect_assoc {, aspect_assoc}
// Recovery: when no aspect follows "with", nothing is consumed (the "with"
// then belongs to the enclosing rule, as in "with private").
Node Parser::Parse_Aspect_Spec() {
    if (!At(Token_Kind::Ada_With)) return nullptr;
    Mark mark = Save();
    int32_t start = Pos;
    ++Pos;
    int32_t list_start = Pos;
    Node first = Parse_Aspect_Assoc();
    if (!first) {
        Restore(mark);
        return nullptr;
    }
    Node_Vector assocs{first};
    bool incomplete = false;
    while (Accept(Token_Kind::Ada_Comma)) {
        Node assoc = Parse_Aspect_Assoc();
        if (!assoc) {
            Error("Expected Identifier, got " + Kind_In_Message(Tok()));
            incomplete = true;
            break;
        }
        assocs.push_back(assoc);
    }
    Node list = Make_List(Ada_Aspect_Assoc_List, list_start, assocs);
    Node spec = Make(Ada_Aspect_Spec, start, {list});
    if (incomplete) Set_Incomplete(spec);
    return spec;
}

// aspect_assoc ::= name [=> (expression | contract_cases)]
Node Parser::Parse_Aspect_Assoc() {
    if (!At(Token_Kind::Ada_Identifier)) return nullptr;
    int32_t start = Pos;
    Node name = Parse_Name();
    if (!name) return nullptr;
    Node value = nullptr;
    if (Accept(Token_Kind::Ada_Arrow)) {
        value = Parse_Expr();
        if (!value) value = Parse_Contract_Cases();
        if (!value) {
            Report_Missing_Expr();
            Node assoc = Make(Ada_Aspect_Assoc, start, {name, nullptr});
            Set_Incomplete(assoc);
            return assoc;
        }
    }
    return Make(Ada_Aspect_Assoc, start, {name, value});
}

// contract_cases ::= ( contract_case_assoc {, contract_case_assoc} )
Node Parser::Parse_Contract_Cases() {
    if (!At(Token_Kind::Ada_Par_Open)) return nullptr;
    Mark mark = Save();
    int32_t start = Pos;
    ++Pos;
    int32_t list_start = Pos;
    Node_Vector assocs;
    do {
        Node assoc = Parse_Contract_Case_Assoc();
        if (!assoc) {
            Restore(mark);
            return nullptr;
        }
        assocs.push_back(assoc);
    } while (Accept(Token_Kind::Ada_Comma));
    if (!At(Token_Kind::Ada_Par_Close)) {
        Restore(mark);
        return nullptr;
    }
    Node list = Make_List(Ada_Contract_Case_Assoc_List, list_start, assocs);
    ++Pos;
    return Make(Ada_Contract_Cases, start, {list});
}

// contract_case_assoc ::= (expression | others) => expression
Node Parser::Parse_Contract_Case_Assoc() {
    Mark mark = Save();
    int32_t start = Pos;
    Node guard = At(Token_Kind::Ada_Others) ? Make_Token_Node(Ada_Others_Designator) : Parse_Expr();
    if (!guard || !Accept(Token_Kind::Ada_Arrow)) {
        Restore(mark);
        return nullptr;
    }
    Node consequence = Parse_Expr();
    if (!consequence) {
        Restore(mark);
        return nullptr;
    }
    return Make(Ada_Contract_Case_Assoc, start, {guard, consequence});
}

// pragma ::= pragma identifier [( argument {, argument} )] ;
// Recovery: a missing ";" is reported and the pragma kept.
Node Parser::Parse_Pragma() {
    if (!At(Token_Kind::Ada_Pragma)) return nullptr;
    int32_t start = Pos;
    ++Pos;
    Node id = Parse_Identifier();
    bool incomplete = false;
    if (!id) incomplete = !Expect(Token_Kind::Ada_Identifier);
    Node args = nullptr;
    if (Accept(Token_Kind::Ada_Par_Open)) {
        int32_t list_start = Pos;
        Node_Vector items;
        do {
            Node argument = Parse_Pragma_Argument();
            if (!argument) {
                Report_Missing_Expr();
                incomplete = true;
                break;
            }
            items.push_back(argument);
        } while (Accept(Token_Kind::Ada_Comma));
        args = Make_List(Ada_Base_Assoc_List, list_start, items);
        if (!Expect(Token_Kind::Ada_Par_Close)) incomplete = true;
    } else {
        args = Make_Absent_List(Ada_Base_Assoc_List);
    }
    if (incomplete) {
        // Resynchronise on the ";" that ends the pragma, when it is on the way.
        while (!At(Token_Kind::Ada_Semicolon) && !At(Token_Kind::Ada_Termination) &&
               !At(Token_Kind::Ada_Pragma) && !At(Token_Kind::Ada_End))
            ++Pos;
    }
    Expect_Semicolon();
    Node pragma = Make(Ada_Pragma_Node, start, {id, args});
    if (incomplete) Set_Incomplete(pragma);
    return pragma;
}

// pragma_argument ::= [identifier =>] expression | contract_case_assoc
// An ordered choice: the plain argument is tried first, so a contract case is
// only taken when no expression starts here ("others => ..."). A guard such as
// "A > 0" is itself an expression, and the "=>" after it ends the argument
// list in error, as the aggregate form "((A > 0 => B))" is the valid one.
Node Parser::Parse_Pragma_Argument() {
    int32_t start = Pos;
    Node id = nullptr;
    if (At(Token_Kind::Ada_Identifier) && At(Token_Kind::Ada_Arrow, 1)) {
        id = Parse_Identifier();
        ++Pos;
    }
    if (Node expr = Parse_Expr()) return Make(Ada_Pragma_Argument_Assoc, start, {id, expr});
    Pos = start;
    return Parse_Contract_Case_Assoc();
}

// Representation clauses:
//   for name'attribute use expression;               Attribute_Def_Clause
//   for static_name use (enum => code, ...);         Enum_Rep_Clause
//   for static_name use record [at mod N;] ... end record;   Record_Rep_Clause
//   for direct_name use at expression;               At_Clause
// Only the attribute definition takes a general name; the other forms are
// tried first with their narrower name rule and give way to it when that
// rule does not reach "use".
// Recovery: committed after "for name use"; missing parts are reported and
// the clause is kept incomplete.
Node Parser::Parse_Rep_Clause() {
    if (!At(Token_Kind::Ada_For)) return nullptr;
    Mark mark = Save();
    int32_t start = Pos;
    ++Pos;
    int32_t name_start = Pos;
    Node name = Parse_Name();
    if (!name || !At(Token_Kind::Ada_Use)) {
        Restore(mark);
        return nullptr;
    }
    ++Pos;
    int32_t after_use = Pos;

    if (At(Token_Kind::Ada_At)) {
        Pos = name_start;
        Node direct_name = Parse_Direct_Name();
        if (direct_name && At(Token_Kind::Ada_Use)) {
            Pos += 2;  // use at
            Node expr = Parse_Expr();
            if (!expr) Expect(Token_Kind::Ada_Identifier);
            Expect_Semicolon();
            Node clause = Make(Ada_At_Clause, start, {direct_name, expr});
            if (!expr) Set_Incomplete(clause);
            return clause;
        }
        Pos = after_use;
    }

    if (At(Token_Kind::Ada_Record)) {
        Pos = name_start;
        Node static_name = Parse_Static_Name();
        if (static_name && At(Token_Kind::Ada_Use)) {
            Pos += 2;  // use record
            return Parse_Record_Rep_Clause_Rest(start, static_name);
        }
        Pos = after_use;
    }

    if (At(Token_Kind::Ada_Par_Open)) {
        Mark before_enum = Save();
        Pos = name_start;
        Node type_name = Parse_Static_Name();
        if (type_name && Accept(Token_Kind::Ada_Use)) {
            Node aggregate = Parse_Aggregate();
            if (aggregate && Accept(Token_Kind::Ada_Semicolon))
                return Make(Ada_Enum_Rep_Clause, start, {type_name, aggregate});
        }
        Restore(before_enum);
    }

    Node expr = Parse_Expr();
    if (!expr) Report_Missing_Expr();
    Expect_Semicolon();
    Node clause = Make(Ada_Attribute_Def_Clause, start, {name, expr});
    if (!expr) Set_Incomplete(clause);
    return clause;
}

// The rest of a record representation clause, after "use record".
Node Parser::Parse_Record_Rep_Clause_Rest(int32_t start, Node name) {
    bool incomplete = false;
    Node at_expr = nullptr;
    if (At(Token_Kind::Ada_At) && At(Token_Kind::Ada_Mod, 1)) {
        Pos += 2;
        at_expr = Parse_Simple_Expr();
        if (!at_expr) incomplete = !Expect(Token_Kind::Ada_Integer);
        Expect_Semicolon();
    }
    int32_t list_start = Pos;
    Node_Vector items;
    for (;;) {
        Node item = At(Token_Kind::Ada_Pragma) ? Parse_Pragma() : Parse_Component_Clause();
        if (!item) break;
        items.push_back(item);
    }
    Node components = Make_List(Ada_Ada_Node_List, list_start, items);
    const Token_Kind end_record = Token_Kind::Ada_Record;
    if (!Parse_Compound_End(start, "record_rep_clause", &end_record, nullptr)) incomplete = true;
    Node clause = Make(Ada_Record_Rep_Clause, start, {name, at_expr, components});
    if (incomplete) Set_Incomplete(clause);
    return clause;
}

// component_clause ::= identifier at position range first_bit .. last_bit ;
Node Parser::Parse_Component_Clause() {
    if (!At(Token_Kind::Ada_Identifier) || !At(Token_Kind::Ada_At, 1)) return nullptr;
    int32_t start = Pos;
    Node id = Parse_Identifier();
    ++Pos;
    bool incomplete = false;
    Node position = Parse_Simple_Expr();
    if (!position) {
        Report_Missing_Expr();
        incomplete = true;
    }
    Node range = Parse_Range_Spec();
    if (!range) {
        Expect(Token_Kind::Ada_Range);
        incomplete = true;
    }
    Expect_Semicolon();
    Node clause = Make(Ada_Component_Clause, start, {id, position, range});
    if (incomplete) Set_Incomplete(clause);
    return clause;
}

}  // namespace Libadalang::Implementation
