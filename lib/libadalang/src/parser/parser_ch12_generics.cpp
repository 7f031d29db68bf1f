// Chapter 12: generic declarations, formal parameters, instantiations and
// generic renamings.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

using namespace Common;

namespace {

// Identifiers, string literals and character literals are the only tokens that can be a segment of
// a static name, so an operator symbol such as "+" can be the last part of a name like A.B."+".
bool Is_Name_Token(Token_Kind kind) {
    return kind == Token_Kind::Ada_Identifier || kind == Token_Kind::Ada_String ||
           kind == Token_Kind::Ada_Char;
}

// Whether a static name (A.B."+") starts at Offset; the offset just after it, or -1.
int Skip_Static_Name(const Parser& parser, int offset) {
    // Only looks at tokens and never moves Pos. It returns -1 unless a name token sits at Offset;
    // otherwise it takes each following dot-and-name pair. For example, A . B . "+" starting at
    // offset 3 fills offsets 3 to 7, so it returns 8. A trailing dot with no name after it is left
    // out of the result.
    if (!Is_Name_Token(parser.Tok(offset))) return -1;
    ++offset;
    while (parser.At(Token_Kind::Ada_Dot, offset) && Is_Name_Token(parser.Tok(offset + 1))) offset += 2;
    return offset;
}
}  // namespace

// Lookahead only, so it is const and leaves Pos alone. For "not overriding procedure P is new G",
// offset becomes 2, the name starts at 3, after is 4, and "is" at 4 and "new" at 5 make it true.
bool Parser::At_Generic_Instantiation() const {
    int offset = 0;
    if (At(Token_Kind::Ada_Not) && At_Word("overriding", 1))
        offset = 2;
    else if (At_Word("overriding"))
        offset = 1;
    if (!At(Token_Kind::Ada_Package, offset) && !At(Token_Kind::Ada_Procedure, offset) &&
        !At(Token_Kind::Ada_Function, offset))
        return false;
    // An overriding indicator may only come before a subprogram instantiation, so one followed by
    // "package" is rejected.
    if (offset > 0 && At(Token_Kind::Ada_Package, offset)) return false;
    int after = Skip_Static_Name(*this, offset + 1);
    // The check on after > 0 catches the -1 result, because a name that is found always ends at
    // offset 2 or later.
    return after > 0 && At(Token_Kind::Ada_Is, after) && At(Token_Kind::Ada_New, after + 1);
}

// generic_declaration ::= generic_formal_part (subprogram_specification [aspects] ;
//                                              | package_specification ;)
// generic_renaming_declaration ::= generic (package | procedure | function)
//                                  defining_name renames name [aspects] ;
Node Parser::Parse_Generic_Decl() {
    if (!At(Token_Kind::Ada_Generic)) return nullptr;
    // "generic (package|procedure|function) Name renames" is recognised on the tokens alone, so
    // Parse_Generic_Renaming can rely on that layout without checking it again.
    if (At(Token_Kind::Ada_Package, 1) || At(Token_Kind::Ada_Procedure, 1) || At(Token_Kind::Ada_Function, 1)) {
        int after = Skip_Static_Name(*this, 2);
        if (after > 0 && At(Token_Kind::Ada_Renames, after)) return Parse_Generic_Renaming();
    }
    // When recursion is too deep, this returns nullptr before any token has been used.
    Depth_Guard guard(*this);
    if (!guard.Ok) return nullptr;
    int32_t start = Pos;
    Node formal_part = Parse_Generic_Formal_Part();

    if (At(Token_Kind::Ada_Package)) {
        // The package spec is parsed from the current Pos. If it fails, the declaration is still
        // built around the formal part and marked incomplete.
        Node internal = Parse_Package_Spec(Ada_Generic_Package_Internal, Pos);
        Node decl = Make(Ada_Generic_Package_Decl, start, {formal_part, internal});
        if (!internal) Set_Incomplete(decl);
        return decl;
    }
    if (At(Token_Kind::Ada_Procedure) || At(Token_Kind::Ada_Function)) {
        int32_t subp_start = Pos;
        Node spec = Parse_Subp_Spec();
        Node aspects = Parse_Aspect_Spec();
        Node internal = Make(Ada_Generic_Subp_Internal, subp_start, {spec, aspects});
        Expect_Semicolon();
        return Make(Ada_Generic_Subp_Decl, start, {formal_part, internal});
    }
    // Neither a package nor a subprogram follows the formal part. The error is reported without
    // using any tokens, and the result is an incomplete package declaration with no internal part.
    Error("Expected 'package', got " + Kind_In_Message(Tok()));
    Node decl = Make(Ada_Generic_Package_Decl, start, {formal_part, nullptr});
    Set_Incomplete(decl);
    return decl;
}

Node Parser::Parse_Generic_Renaming() {
    int32_t start = Pos;
    ++Pos;  // generic
    Node kind = nullptr;
    // For a package, the keyword is skipped with no node. For a subprogram, Make_Token_Node uses
    // the procedure or function keyword and turns it into the kind node.
    bool is_package = At(Token_Kind::Ada_Package);
    if (is_package)
        ++Pos;
    else
        kind = Make_Token_Node(At(Token_Kind::Ada_Procedure) ? Ada_Subp_Kind_Procedure : Ada_Subp_Kind_Function);
    int32_t name_start = Pos;
    // The Defining_Name is wrapped even when Parse_Static_Name gives nullptr. In that case the
    // Expect on "renames" reports the error.
    Node name = Make(Ada_Defining_Name, name_start, {Parse_Static_Name()});
    Node renamed = nullptr;
    if (Expect(Token_Kind::Ada_Renames)) {
        renamed = Parse_Static_Name();
        if (!renamed) Expect(Token_Kind::Ada_Identifier);
    }
    Node aspects = Parse_Aspect_Spec();
    Expect_Semicolon();
    Node decl = is_package ? Make(Ada_Generic_Package_Renaming_Decl, start, {name, renamed, aspects})
                           : Make(Ada_Generic_Subp_Renaming_Decl, start, {kind, name, renamed, aspects});
    if (!renamed) Set_Incomplete(decl);
    return decl;
}

// generic_formal_part ::= generic {generic_formal_parameter_declaration | use_clause | pragma}
Node Parser::Parse_Generic_Formal_Part() {
    if (!At(Token_Kind::Ada_Generic)) return nullptr;
    int32_t start = Pos;
    ++Pos;
    int32_t list_start = Pos;
    Node_Vector items;
    // Before is reset after each item. If an item uses no tokens, the loop stops, so the loop
    // cannot run forever. The first token that starts no formal declaration ends the formal part.
    for (int32_t before = Pos; Node item = Parse_Generic_Formal_Decl(); before = Pos) {
        items.push_back(item);
        if (Pos == before) break;
    }
    Node decls = Make_List(Ada_Ada_Node_List, list_start, items);
    return Make(Ada_Generic_Formal_Part, start, {decls});
}

// generic_formal_parameter_declaration ::= formal_object_declaration
//     | formal_type_declaration | formal_subprogram_declaration | formal_package_declaration
Node Parser::Parse_Generic_Formal_Decl() {
    int32_t start = Pos;
    // A nullptr result means no formal declaration starts here, which ends the formal part. The
    // package, procedure or function keyword that follows is then left for Parse_Generic_Decl.
    switch (Tok()) {
    case Token_Kind::Ada_Pragma:
        return Parse_Pragma();
    case Token_Kind::Ada_Use:
        return Parse_Use_Clause();
    case Token_Kind::Ada_With:
        if (At(Token_Kind::Ada_Package, 1)) {
            // This skips "with" so that the instantiation parser starts on "package".
            ++Pos;
            Node instantiation = Parse_Generic_Instantiation();
            if (!instantiation) {
                // "with package P is new G (...)" is the only form; report where it breaks.
                int32_t name_start = Pos + 1;
                Pos = name_start;
                Node name = nullptr;
                if (Node static_name = Parse_Static_Name())
                    name = Make(Ada_Defining_Name, name_start, {static_name});
                if (name) {
                    // "new" is only expected once "is" was found, so a single diagnostic marks
                    // where the form breaks.
                    if (Expect(Token_Kind::Ada_Is)) Expect(Token_Kind::Ada_New);
                } else {
                    Expect(Token_Kind::Ada_Identifier);
                }
                Node params = Make_Absent_List(Ada_Assoc_List);
                instantiation = Make(Ada_Generic_Package_Instantiation, name_start - 1, {name, nullptr, params, nullptr});
                Set_Incomplete(instantiation);
                // The semicolon is taken if it is there. The generic name and aspects stay null,
                // and the actuals are an absent list.
                Accept(Token_Kind::Ada_Semicolon);
            }
            return Make(Ada_Generic_Formal_Package, start, {instantiation});
        }
        // Parse_Formal_Subp_Decl skips "with" itself. Any other "with" returns nullptr and ends
        // the formal part.
        if (At(Token_Kind::Ada_Procedure, 1) || At(Token_Kind::Ada_Function, 1)) {
            Node decl = Parse_Formal_Subp_Decl();
            return Make(Ada_Generic_Formal_Subp_Decl, start, {decl});
        }
        return nullptr;
    case Token_Kind::Ada_Type: {
        Node decl = Parse_Formal_Type_Decl();
        if (!decl) return nullptr;
        return Make(Ada_Generic_Formal_Type_Decl, start, {decl});
    }
    case Token_Kind::Ada_Identifier: {
        // Only "X :" or "X, Y ..." starts a formal object. Any other identifier ends the formal
        // part.
        if (!At(Token_Kind::Ada_Colon, 1) && !At(Token_Kind::Ada_Comma, 1)) return nullptr;
        Node decl = Parse_Object_Decl();
        if (!decl) return nullptr;
        return Make(Ada_Generic_Formal_Obj_Decl, start, {decl});
    }
    default:
        return nullptr;
    }
}

// formal_subprogram_declaration ::= with subprogram_specification
//     [is [abstract] (<> | null | name)] [aspect_specification] ;
Node Parser::Parse_Formal_Subp_Decl() {
    int32_t start = Pos;
    ++Pos;  // with
    // Formal subprograms take no overriding indicator, so an Unspecified ghost node fills that
    // child.
    Node overriding = Make_Ghost(Ada_Overriding_Unspecified);
    Node spec = Parse_Subp_Spec();
    bool incomplete = false;
    if (!spec) {
        Expect(Token_Kind::Ada_Procedure);
        incomplete = true;
    }
    bool is_abstract = false;
    Node default_expr = nullptr;
    if (Accept(Token_Kind::Ada_Is)) {
        // After "is", an optional "abstract" may be followed by "<>", "null" or a name. "is
        // abstract" with nothing after it is accepted with no error and a null default.
        is_abstract = Accept_Word("abstract");
        if (At(Token_Kind::Ada_Diamond))
            default_expr = Make_Token_Node(Ada_Box_Expr);
        else if (At(Token_Kind::Ada_Null))
            default_expr = Make_Token_Node(Ada_Null_Literal);
        else
            default_expr = Parse_Name();
        if (!default_expr && !is_abstract) {
            Error("Expected '<>', got " + Kind_In_Message(Tok()));
            incomplete = true;
        }
    }
    Node aspects = Parse_Aspect_Spec();
    Expect_Semicolon();
    // The node kind depends only on whether "abstract" was seen.
    Node decl = Make(is_abstract ? Ada_Abstract_Formal_Subp_Decl : Ada_Concrete_Formal_Subp_Decl, start,
                     {overriding, spec, default_expr, aspects});
    if (incomplete) Set_Incomplete(decl);
    return decl;
}

// formal_type_declaration ::= type defining_identifier [discriminant_part] is
//     formal_type_definition [aspect_specification] ;
//   | type defining_identifier [discriminant_part] [is tagged] ;
// The box forms are built here; every other definition is an ordinary type
// declaration.
Node Parser::Parse_Formal_Type_Decl() {
    if (!At(Token_Kind::Ada_Type)) return nullptr;
    // First the box forms are tried. If there is no name, no "is" (as in "type T;"), or no box
    // definition after "is", the mark is restored and the whole declaration is parsed again as an
    // ordinary type declaration.
    Mark mark = Save();
    int32_t start = Pos;
    ++Pos;
    Node name = Parse_Defining_Id();
    if (name) {
        Node discriminants = Parse_Discriminant_Part();
        if (Accept(Token_Kind::Ada_Is)) {
            if (Node definition = Parse_Formal_Box_Type_Def()) {
                Node aspects = Parse_Aspect_Spec();
                Expect_Semicolon();
                return Make(Ada_Type_Decl, start, {name, discriminants, definition, aspects});
            }
        }
    }
    Restore(mark);
    return Parse_Type_Decl();
}

// (<>) | range <> | mod <> | digits <> | delta <> | delta <> digits <>
Node Parser::Parse_Formal_Box_Type_Def() {
    int32_t start = Pos;
    // "(<>)" is the only form that takes three tokens. Every other box form has "<>" right after
    // its keyword, which is checked once for all of them.
    if (At(Token_Kind::Ada_Par_Open) && At(Token_Kind::Ada_Diamond, 1) && At(Token_Kind::Ada_Par_Close, 2)) {
        Pos += 3;
        return Make(Ada_Formal_Discrete_Type_Def, start, {});
    }
    // For example, "range 1 .. 10" fails this check and returns nullptr with Pos unchanged, so the
    // caller falls back.
    if (!At(Token_Kind::Ada_Diamond, 1)) return nullptr;
    switch (Tok()) {
    case Token_Kind::Ada_Range: {
        ++Pos;
        Node box = Make_Token_Node(Ada_Box_Expr);
        Node range = Make(Ada_Range_Spec, start, {box});
        return Make(Ada_Signed_Int_Type_Def, start, {range});
    }
    case Token_Kind::Ada_Mod: {
        ++Pos;
        Node box = Make_Token_Node(Ada_Box_Expr);
        return Make(Ada_Mod_Int_Type_Def, start, {box});
    }
    case Token_Kind::Ada_Digits: {
        ++Pos;
        Node box = Make_Token_Node(Ada_Box_Expr);
        return Make(Ada_Floating_Point_Def, start, {box, nullptr});
    }
    case Token_Kind::Ada_Delta: {
        ++Pos;
        Node delta = Make_Token_Node(Ada_Box_Expr);
        // "delta <> digits <>" is decimal fixed point. Any other "delta <>" is ordinary fixed
        // point, and tokens such as "digits 2" are left unused for the caller to report.
        if (At(Token_Kind::Ada_Digits) && At(Token_Kind::Ada_Diamond, 1)) {
            ++Pos;
            Node digits = Make_Token_Node(Ada_Box_Expr);
            return Make(Ada_Decimal_Fixed_Point_Def, start, {delta, digits, nullptr});
        }
        return Make(Ada_Ordinary_Fixed_Point_Def, start, {delta, nullptr});
    }
    default:
        return nullptr;
    }
}

// generic_instantiation ::=
//     package defining_program_unit_name is new generic_package_name
//         [generic_actual_part] [aspect_specification] ;
//   | [overriding_indicator] (procedure | function) defining_designator is new
//         generic_subprogram_name [generic_actual_part] [aspect_specification] ;
Node Parser::Parse_Generic_Instantiation() {
    // The token lookahead comes first, so a nullptr result from here leaves Pos unchanged.
    if (!At_Generic_Instantiation()) return nullptr;
    Depth_Guard guard(*this);
    if (!guard.Ok) return nullptr;
    int32_t start = Pos;
    bool is_package = At(Token_Kind::Ada_Package);
    Node overriding = nullptr;
    Node kind = nullptr;
    // Package instantiations have no overriding or kind child, and both stay null.
    if (is_package) {
        ++Pos;
    } else {
        if (At(Token_Kind::Ada_Not)) {
            // Both "not" and "overriding" are skipped, and the Not_Overriding node is built to
            // span them from start.
            Pos += 2;
            overriding = Make(Ada_Overriding_Not_Overriding, start, {});
        } else if (At_Word("overriding")) {
            overriding = Make_Token_Node(Ada_Overriding_Overriding);
        } else {
            overriding = Make_Ghost(Ada_Overriding_Unspecified);
        }
        kind = Make_Token_Node(At(Token_Kind::Ada_Procedure) ? Ada_Subp_Kind_Procedure : Ada_Subp_Kind_Function);
    }
    int32_t name_start = Pos;
    Node name = Make(Ada_Defining_Name, name_start, {Parse_Static_Name()});
    // Short-circuiting means "new" is only expected when "is" was found. This gives at most one
    // diagnostic here.
    bool incomplete = !Expect(Token_Kind::Ada_Is) || !Expect(Token_Kind::Ada_New);
    Node generic_name = Parse_Static_Name();
    // A missing generic name is reported only when no earlier diagnostic has been given.
    if (!generic_name && !incomplete) incomplete = !Expect(Token_Kind::Ada_Identifier);
    Node params = Parse_Generic_Actual_Part();
    if (!params) params = Make_Absent_List(Ada_Assoc_List);
    else if (params->Incomplete) incomplete = true;
    Node aspects = Parse_Aspect_Spec();
    Expect_Semicolon();
    Node decl = is_package
        ? Make(Ada_Generic_Package_Instantiation, start, {name, generic_name, params, aspects})
        : Make(Ada_Generic_Subp_Instantiation, start, {overriding, kind, name, generic_name, params, aspects});
    if (incomplete) Set_Incomplete(decl);
    return decl;
}

// generic_actual_part ::= ( generic_association {, generic_association} )
// generic_association ::= [selector_name =>] (expression | <>)
// Gives the Assoc_List (inside the parentheses), or nullptr without "(".
Node Parser::Parse_Generic_Actual_Part() {
    // Returns nullptr with Pos unchanged when no "(" is present. Otherwise "(" is used, and the
    // list starts after it.
    if (!At(Token_Kind::Ada_Par_Open)) return nullptr;
    ++Pos;
    int32_t list_start = Pos;
    Node_Vector assocs;
    bool incomplete = false;
    do {
        int32_t assoc_start = Pos;
        Node designator = nullptr;
        // A named association is spotted by "=>" as the second token. Make_Token_Node uses the
        // designator, and ++Pos skips the arrow.
        if (At(Token_Kind::Ada_Arrow, 1)) {
            if (At(Token_Kind::Ada_Identifier))
                designator = Make_Token_Node(Ada_Identifier);
            else if (At(Token_Kind::Ada_Others))
                designator = Make_Token_Node(Ada_Others_Designator);
            else if (At(Token_Kind::Ada_String))
                designator = Make_Token_Node(Ada_String_Literal);
            if (designator) ++Pos;
        }
        Node value = nullptr;
        // "<>" is a box only when it is directly followed by "," or ")". Anything else goes to
        // Parse_Expr.
        if (At(Token_Kind::Ada_Diamond) && (At(Token_Kind::Ada_Comma, 1) || At(Token_Kind::Ada_Par_Close, 1)))
            value = Make_Token_Node(Ada_Box_Expr);
        else
            value = Parse_Expr();
        if (!value) {
            Report_Missing_Expr();
            incomplete = true;
            // Rewinding to the start of the association also drops any designator that was already
            // used, so the ")" check below reports from there.
            Pos = assoc_start;
            break;
        }
        assocs.push_back(Make(Ada_Param_Assoc, assoc_start, {designator, value}));
    } while (Accept(Token_Kind::Ada_Comma));
    Node list = Make_List(Ada_Assoc_List, list_start, assocs);
    // A missing ")" marks the list incomplete, and the caller then marks its instantiation
    // incomplete as well.
    if (!Expect(Token_Kind::Ada_Par_Close)) incomplete = true;
    if (incomplete) Set_Incomplete(list);
    return list;
}

}  // namespace Libadalang::Implementation
