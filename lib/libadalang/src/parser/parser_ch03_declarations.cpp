// Chapter 3: declarative items, type definitions, subtype indications and
// constraints.
//
// The shapes follow libadalang's ordered-choice grammar: where two
// alternatives can both start at a token, the first one that parses wins
// (index constraint before discriminant constraint, unconstrained array
// indices before constrained ones, object declaration before number
// declaration).
#include <string>

#include "parser/parser.hpp"

namespace Libadalang::Implementation {

using namespace Common;

namespace {

constexpr Token_Kind Tk_Identifier = Token_Kind::Ada_Identifier;

// Compares the token text at offset for length characters with word, folding only ASCII 'A'..'Z'
// in the text, so word must be lowercase. A length mismatch returns before any character is read.
// Example: text "RANGE" with length 5 against "range" folds each letter and matches, while
// "Ranges" (length 6) fails at once.
bool Same_Text_No_Case(const Langkit_Support::Text::Text_Type& text, uint32_t offset, uint32_t length,
                       const char* word) {
    size_t word_length = std::char_traits<char>::length(word);
    if (length != word_length) return false;
    for (size_t i = 0; i < word_length; ++i) {
        // Only positions below offset + length are read, because length equals word_length here.
        char32_t c = text[offset + i];
        if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
        // The cast keeps a byte of word from being sign-extended before it is compared with the
        // 32-bit character.
        if (c != static_cast<unsigned char>(word[i])) return false;
    }
    return true;
}

// Tokens that end a declarative part; the recovery of Parse_Decl_List never
// skips them, so the enclosing construct still finds its keyword.
bool Ends_Decl_List(Token_Kind kind) {
    // Exactly four kinds end a declarative part: begin, end, private and termination.
    return kind == Token_Kind::Ada_Begin || kind == Token_Kind::Ada_End || kind == Token_Kind::Ada_Private ||
           kind == Token_Kind::Ada_Termination;
}

}  // namespace

// ---------------------------------------------------------------------------
// Declarative items

// basic_declarative_item ::= every declaration, representation clause, use
//     clause or pragma; bodies and body stubs too.
// No recovery here: nullptr when no declaration can start at the current
// token (Parse_Decl_List skips it).
Node Parser::Parse_Basic_Decl() {
    // The depth guard limits recursion through nested declarations. When it refuses, the result is
    // nullptr, which Parse_Decl_List handles like a token that starts no item.
    Depth_Guard guard(*this);
    if (!guard.Ok) return nullptr;
    switch (Tok()) {
        case Token_Kind::Ada_Procedure:
        case Token_Kind::Ada_Function:
        case Token_Kind::Ada_Not:
            return Parse_Subp_Decl_Or_Body();
        case Token_Kind::Ada_Package:
            // One token of lookahead tells "package body" from a package specification; the same
            // test picks the task body below.
            if (At(Token_Kind::Ada_Body, 1)) return Parse_Package_Body();
            return Parse_Package_Decl();
        case Token_Kind::Ada_Type:
            return Parse_Type_Decl();
        case Token_Kind::Ada_Subtype:
            return Parse_Subtype_Decl();
        case Token_Kind::Ada_Task:
            if (At(Token_Kind::Ada_Body, 1)) return Parse_Task_Body();
            return Parse_Task_Decl();
        case Token_Kind::Ada_Entry: {
            // An entry body is tried first, and the entry declaration is the fallback when no body
            // is built.
            Node entry = Parse_Entry_Body();
            return entry ? entry : Parse_Entry_Decl();
        }
        case Token_Kind::Ada_Generic:
            return Parse_Generic_Decl();
        case Token_Kind::Ada_For:
            return Parse_Rep_Clause();
        case Token_Kind::Ada_Pragma:
            return Parse_Pragma();
        case Token_Kind::Ada_Use:
            return Parse_Use_Clause();
        case Token_Kind::Ada_Identifier: {
            // "overriding" and "protected" are matched as identifier words here rather than as
            // token kinds, so they are recognised only by their spelling.
            if (At_Word("overriding")) return Parse_Subp_Decl_Or_Body();
            // "protected" followed by "type", "body" or an identifier starts a protected unit. Any
            // other next token, such as ':', leaves it to be read as an ordinary identifier, for
            // example the name of an object.
            if (At_Word("protected") && (At(Token_Kind::Ada_Type, 1) || At(Token_Kind::Ada_Body, 1) ||
                                         At(Tk_Identifier, 1))) {
                if (At(Token_Kind::Ada_Body, 1)) return Parse_Protected_Body();
                return Parse_Protected_Decl();
            }
            // id {, id} : exception
            int offset = 0;
            while (At(Tk_Identifier, offset) && At(Token_Kind::Ada_Comma, offset + 1)) offset += 2;
            if (At(Tk_Identifier, offset) && At(Token_Kind::Ada_Colon, offset + 1) &&
                At(Token_Kind::Ada_Exception, offset + 2))
                return Parse_Exception_Decl();
            // Anything that is not an exception declaration falls to the object and number
            // declaration parser, which returns nullptr with nothing consumed when no ':' follows
            // the identifiers.
            return Parse_Object_Decl();
        }
        default:
            return nullptr;
    }
}

// basic_declarative_items ::= {basic_declarative_item}
// Recovery (when Recover): a token that cannot start an item, other than the
// keywords that close a declarative part, is skipped into an Error_Decl with
// a "Skipped token" diagnostic.
Node Parser::Parse_Decl_List(Ada_Node_Kind_Type list_kind, bool recover) {
    int32_t start = Pos;
    Node_Vector items;
    for (;;) {
        // before marks the start of each attempt; progress is measured against it so the loop
        // cannot spin on a node that consumed nothing.
        int32_t before = Pos;
        Node decl = Parse_Basic_Decl();
        if (decl && Pos > before) {
            items.push_back(decl);
            continue;
        }
        // Resetting to before also discards any tokens a failed attempt may have left consumed.
        Pos = before;  // a node that consumed nothing is dropped
        // The loop stops when recovery is off, when the token closes the declarative part, or when
        // Error_Skipped_Token returns false. Otherwise exactly one token is skipped.
        if (!recover || Ends_Decl_List(Tok()) || !Error_Skipped_Token()) break;
        ++Pos;
        // The Error_Decl spans just the skipped token. Example: a stray ')' at before yields one
        // Error_Decl, then parsing resumes at the next token.
        items.push_back(Make(Ada_Error_Decl, before, {}));
    }
    return Make_List(list_kind, start, items);
}

// declarative_part ::= {declarative_item}
// Recovery: that of Parse_Decl_List. The node snaps to the surrounding tokens.
Node Parser::Parse_Declarative_Part() {
    int32_t start = Pos;
    // Recovery is always on for a declarative part, so stray tokens become Error_Decl items
    // instead of ending the list early.
    Node decls = Parse_Decl_List(Ada_Ada_Node_List, true);
    return Make(Ada_Declarative_Part, start, {decls});
}

// object_declaration ::= defining_identifier_list : [aliased] [constant]
//     [mode] type_expr [:= expression] [renames name] [aspects] ;
// number_declaration ::= defining_identifier_list : constant := simple_expression ;
// Committed after "ids :"; nullptr (nothing consumed) before that.
Node Parser::Parse_Object_Decl() {
    if (!At(Tk_Identifier)) return nullptr;
    // The mark lets a list of identifiers that has no ':' after it be undone, so an identifier
    // used for something else is left untouched.
    Mark mark = Save();
    int32_t start = Pos;
    Node ids = Parse_Defining_Id_List();
    if (!ids || !At(Token_Kind::Ada_Colon)) {
        Restore(mark);
        return nullptr;
    }
    ++Pos;  // :
    // Two tokens of lookahead pick a named number. Example: "Pi : constant := 3.14;" skips
    // "constant :=" and reads 3.14 as a simple expression.
    if (At(Token_Kind::Ada_Constant) && At(Token_Kind::Ada_Assign, 1)) {
        // An object declaration needs a type: "constant :=" is a named number.
        Pos += 2;
        Node expr = Parse_Simple_Expr();
        // A missing expression is reported as an expected identifier. The node is still built with
        // a null expression and marked incomplete.
        if (!expr) Expect(Tk_Identifier);
        Expect_Semicolon();
        Node decl = Make(Ada_Number_Decl, start, {ids, expr});
        if (!expr) Set_Incomplete(decl);
        return decl;
    }
    // Every other form continues after the colon. Passing true makes the shared rest parser also
    // expect the closing ';'.
    return Parse_Object_Decl_Rest(Ada_Object_Decl, start, ids, true);
}

// Reads the part of an object declaration that follows "ids :". kind and with_semicolon let
// callers reuse it for node kinds that end differently. The node always has eight children in a
// fixed order, with null for absent parts.
Node Parser::Parse_Object_Decl_Rest(Ada_Node_Kind_Type kind, int32_t start, Node ids, bool with_semicolon) {
    // The qualifiers are taken in the order "aliased", "constant", then mode. Each yields an
    // absent or present node, so the child positions stay fixed.
    Node has_aliased = Make_Word_Qualifier("aliased", Ada_Aliased_Absent, Ada_Aliased_Present);
    Node has_constant = Make_Qualifier(Token_Kind::Ada_Constant, Ada_Constant_Absent, Ada_Constant_Present);
    Node mode = Parse_Mode();
    Node type_expr = Parse_Type_Expr();
    // With no type the node is cut short: the type, default, renaming and aspect slots stay null
    // and the node is marked incomplete.
    if (!type_expr) {
        Expect(Tk_Identifier);
        Node decl = Make(kind, start, {ids, has_aliased, has_constant, mode, nullptr, nullptr, nullptr, nullptr});
        Set_Incomplete(decl);
        return decl;
    }
    bool incomplete = false;
    Node default_expr = nullptr;
    if (Accept(Token_Kind::Ada_Assign)) {
        default_expr = Parse_Expr();
        // The node is marked incomplete only when Expect reports a failure, which is the case when
        // an identifier does not follow the ':='.
        if (!default_expr) incomplete = !Expect(Tk_Identifier);
    }
    Node renaming = Parse_Renaming_Clause();
    Node aspects = Parse_Aspect_Spec();
    // Without with_semicolon the caller is responsible for the terminator.
    if (with_semicolon) Expect_Semicolon();
    Node decl = Make(kind, start, {ids, has_aliased, has_constant, mode, type_expr, default_expr, renaming, aspects});
    if (incomplete) Set_Incomplete(decl);
    return decl;
}

// mode ::= [in] | in out | out
// Always succeeds: a zero-width Mode_Default when no mode is written.
Node Parser::Parse_Mode() {
    int32_t start = Pos;
    if (Accept(Token_Kind::Ada_In)) {
        // "in out" is read as a pair. Example: "in out Integer" consumes both keywords and leaves
        // the type at the current token.
        if (Accept(Token_Kind::Ada_Out)) return Make(Ada_Mode_In_Out, start, {});
        return Make(Ada_Mode_In, start, {});
    }
    if (Accept(Token_Kind::Ada_Out)) return Make(Ada_Mode_Out, start, {});
    // The ghost node consumes nothing, so the mode slot is filled even when no mode is written.
    return Make_Ghost(Ada_Mode_Default);
}

// subtype_declaration ::= subtype defining_identifier is subtype_indication [aspects] ;
// Committed after "subtype"; a missing part makes the node incomplete.
Node Parser::Parse_Subtype_Decl() {
    if (!At(Token_Kind::Ada_Subtype)) return nullptr;
    int32_t start = Pos;
    ++Pos;
    bool incomplete = false;
    Node name = Parse_Defining_Id();
    // Each missing piece sets incomplete but parsing continues, so a later part can still be
    // attached to the node.
    if (!name) incomplete = !Expect(Tk_Identifier);
    if (!Expect(Token_Kind::Ada_Is)) incomplete = true;
    Node subtype = Parse_Subtype_Indication();
    if (!subtype) {
        // A missing subtype is reported only when no earlier piece failed, which avoids a second
        // error for the same gap.
        if (!incomplete) Expect(Tk_Identifier);
        incomplete = true;
    }
    Node aspects = Parse_Aspect_Spec();
    Expect_Semicolon();
    Node decl = Make(Ada_Subtype_Decl, start, {name, subtype, aspects});
    if (incomplete) Set_Incomplete(decl);
    return decl;
}

// ---------------------------------------------------------------------------
// Type declarations

// full_type_declaration ::= type defining_identifier [discriminant_part] is
//     type_definition [aspects] ;
// incomplete_type_declaration ::= type defining_identifier [discriminant_part]
//     [is [abstract] tagged] ;
// Committed after "type"; a missing part makes the node incomplete.
Node Parser::Parse_Type_Decl() {
    if (!At(Token_Kind::Ada_Type)) return nullptr;
    int32_t start = Pos;
    ++Pos;
    Node name = Parse_Defining_Id();
    // Without a name there is nothing to anchor the rest, so the node keeps four null children and
    // parsing stops after the keyword.
    if (!name) {
        Expect(Tk_Identifier);
        Node decl = Make(Ada_Type_Decl, start, {nullptr, nullptr, nullptr, nullptr});
        Set_Incomplete(decl);
        return decl;
    }
    Node discriminants = Parse_Discriminant_Part();
    // A ';' right after the name and any discriminants makes an incomplete type declaration.
    // Example: "type Node;" yields Incomplete_Type_Decl.
    if (Accept(Token_Kind::Ada_Semicolon)) return Make(Ada_Incomplete_Type_Decl, start, {name, discriminants});
    if (!Expect(Token_Kind::Ada_Is)) {
        Node decl = Make(Ada_Type_Decl, start, {name, discriminants, nullptr, nullptr});
        Set_Incomplete(decl);
        return decl;
    }
    // is [abstract] tagged ;
    if (At_Word("tagged") && At(Token_Kind::Ada_Semicolon, 1)) {
        Node has_abstract = Make_Ghost(Ada_Abstract_Absent);
        Pos += 2;
        return Make(Ada_Incomplete_Tagged_Type_Decl, start, {name, discriminants, has_abstract});
    }
    if (At_Word("abstract") && At_Word("tagged", 1) && At(Token_Kind::Ada_Semicolon, 2)) {
        // Here the token node takes "abstract", so Pos += 2 then skips "tagged" and ';'. Example:
        // "type T is abstract tagged;".
        Node has_abstract = Make_Token_Node(Ada_Abstract_Present);
        Pos += 2;
        return Make(Ada_Incomplete_Tagged_Type_Decl, start, {name, discriminants, has_abstract});
    }
    Node type_def = Parse_Type_Def();
    if (!type_def) {
        // Unlike the other gaps, a missing definition gets its own message instead of an
        // expected-token error.
        Error("Cannot parse <type_def>");
        Node decl = Make(Ada_Type_Decl, start, {name, discriminants, nullptr, nullptr});
        Set_Incomplete(decl);
        return decl;
    }
    Node aspects = Parse_Aspect_Spec();
    Expect_Semicolon();
    return Make(Ada_Type_Decl, start, {name, discriminants, type_def, aspects});
}

// discriminant_part ::= ( discriminant_spec {; discriminant_spec} ) | ( <> )
// discriminant_spec ::= defining_identifier_list : type_expr [:= expression]
// nullptr (nothing consumed) when neither form parses.
Node Parser::Parse_Discriminant_Part() {
    if (!At(Token_Kind::Ada_Par_Open)) return nullptr;
    int32_t start = Pos;
    // "(<>)" is recognised as three exact tokens, before any attempt to read specifications.
    if (At(Token_Kind::Ada_Diamond, 1) && At(Token_Kind::Ada_Par_Close, 2)) {
        Pos += 3;
        return Make(Ada_Unknown_Discriminant_Part, start, {});
    }
    // The mark is used if no specification parses, which returns nullptr with the '(' unconsumed.
    Mark mark = Save();
    ++Pos;
    int32_t list_start = Pos;
    Node_Vector specs;
    bool incomplete = false;
    for (;;) {
        int32_t spec_start = Pos;
        Mark spec_mark = Save();
        Node ids = Parse_Defining_Id_List();
        // A list of identifiers without ':' ends the specifications. The spec mark undoes the
        // identifiers so the ')' check below sees the right token.
        if (!ids || !Accept(Token_Kind::Ada_Colon)) {
            Restore(spec_mark);
            break;
        }
        Node type_expr = Parse_Type_Expr();
        // incomplete is never cleared once set, and the break below ends the loop, so at most the
        // last specification can be partial.
        if (!type_expr) incomplete = !Expect(Tk_Identifier);
        Node default_expr = nullptr;
        // A default is read only after a type, so a missing type never takes a following ':=' as
        // its default.
        if (type_expr && Accept(Token_Kind::Ada_Assign)) {
            default_expr = Parse_Expr();
            if (!default_expr) incomplete = !Expect(Tk_Identifier);
        }
        Node spec = Make(Ada_Discriminant_Spec, spec_start, {ids, type_expr, default_expr});
        if (incomplete) Set_Incomplete(spec);
        specs.push_back(spec);
        // Continues only on "; identifier". Example: "(A : T; B : U)" loops twice, while "(A :
        // T;)" stops at the ';', which the ')' check then rejects.
        if (incomplete || !At(Token_Kind::Ada_Semicolon) || !At(Tk_Identifier, 1)) break;
        ++Pos;  // ;
    }
    // No specification at all means the parenthesis was not a discriminant part, and the state is
    // restored to before the '('.
    if (specs.empty()) {
        Restore(mark);
        return nullptr;
    }
    Node list = Make_List(Ada_Discriminant_Spec_List, list_start, specs);
    if (!Expect(Token_Kind::Ada_Par_Close)) incomplete = true;
    Node part = Make(Ada_Known_Discriminant_Part, start, {list});
    if (incomplete) Set_Incomplete(part);
    return part;
}

// type_definition ::= enumeration | record | real | derived | signed integer
//     | modular | array | interface | access | (<>) | private
// nullptr (nothing consumed) when no definition starts at the current token.
Node Parser::Parse_Type_Def() {
    switch (Tok()) {
        case Token_Kind::Ada_Par_Open:
            // "(<>)" as a type definition is the formal discrete form. Any other '(' is read as an
            // enumeration.
            if (At(Token_Kind::Ada_Diamond, 1) && At(Token_Kind::Ada_Par_Close, 2)) {
                int32_t start = Pos;
                Pos += 3;
                return Make(Ada_Formal_Discrete_Type_Def, start, {});
            }
            return Parse_Enum_Type_Def();
        case Token_Kind::Ada_Digits:
        case Token_Kind::Ada_Delta:
            return Parse_Real_Type_Def();
        case Token_Kind::Ada_Range: {
            int32_t start = Pos;
            Node range = Parse_Range_Spec();
            // A failed range returns nullptr, so no signed integer definition is built without its
            // range.
            if (!range) return nullptr;
            return Make(Ada_Signed_Int_Type_Def, start, {range});
        }
        case Token_Kind::Ada_Mod: {
            int32_t start = Pos;
            ++Pos;
            // The modulus may be a box. A missing expression leaves the node in place but
            // incomplete.
            Node expr = Parse_Sexpr_Or_Box();
            Node def = Make(Ada_Mod_Int_Type_Def, start, {expr});
            if (!expr) {
                Expect(Tk_Identifier);
                Set_Incomplete(def);
            }
            return def;
        }
        case Token_Kind::Ada_Array:
            return Parse_Array_Type_Def();
        case Token_Kind::Ada_Access:
        // "not" can only begin "not null access" here, so it goes to the access definition
        // together with "access".
        case Token_Kind::Ada_Not:
            return Parse_Access_Def();
        case Token_Kind::Ada_New:
            return Parse_Derived_Type_Def();
        case Token_Kind::Ada_Task:
            return Parse_Interface_Type_Def();
        default:
            break;
    }
    // The forms led by qualifiers: look past "abstract tagged limited
    // synchronized protected" to the keyword that decides.
    int offset = 0;
    // Only looks ahead and consumes nothing. Example: "abstract tagged limited record" gives
    // offset 3 with "record" as the deciding token. The chosen parser then reads the qualifiers
    // again itself.
    while (At_Word("abstract", offset) || At_Word("tagged", offset) || At(Token_Kind::Ada_Limited, offset) ||
           At_Word("synchronized", offset) || At_Word("protected", offset))
        ++offset;
    Token_Kind decisive = Tok(offset);
    if (decisive == Token_Kind::Ada_New) return Parse_Derived_Type_Def();
    if (At_Word("interface", offset)) return Parse_Interface_Type_Def();
    // "null" leads here because of "null record", and "private" because of "[limited] private".
    if (decisive == Token_Kind::Ada_Record || decisive == Token_Kind::Ada_Null || decisive == Token_Kind::Ada_Private)
        return Parse_Record_Type_Or_Private_Def();
    return nullptr;
}

// record_type_definition ::= [[abstract] tagged] [limited] record_definition
// private_type_definition ::= [[abstract] tagged] [limited] private
// nullptr (nothing consumed) when neither parses.
Node Parser::Parse_Record_Type_Or_Private_Def() {
    Mark mark = Save();
    int32_t start = Pos;
    // The word qualifiers consume their word when it is present, which is why a failure below
    // restores the mark.
    Node has_abstract = Make_Word_Qualifier("abstract", Ada_Abstract_Absent, Ada_Abstract_Present);
    Node has_tagged = Make_Word_Qualifier("tagged", Ada_Tagged_Absent, Ada_Tagged_Present);
    Node has_limited = Make_Qualifier(Token_Kind::Ada_Limited, Ada_Limited_Absent, Ada_Limited_Present);
    // "private" wins over a record once the qualifiers are read. Example: "tagged limited private"
    // yields Private_Type_Def with tagged and limited present.
    if (Accept(Token_Kind::Ada_Private)) return Make(Ada_Private_Type_Def, start, {has_abstract, has_tagged, has_limited});
    Node record_def = Parse_Record_Def();
    if (!record_def) {
        Restore(mark);
        return nullptr;
    }
    return Make(Ada_Record_Type_Def, start, {has_abstract, has_tagged, has_limited, record_def});
}

// record_definition ::= record component_list end record | null record
// nullptr (nothing consumed) unless "record" or "null record" starts here.
Node Parser::Parse_Record_Def() {
    int32_t start = Pos;
    if (At(Token_Kind::Ada_Null) && At(Token_Kind::Ada_Record, 1)) {
        Pos += 2;
        // "null record" still gets a Component_List, with an absent item list and no variant part,
        // positioned after the two tokens, so its shape matches a written record.
        Node items = Make_Absent_List(Ada_Ada_Node_List);
        Node components = Make(Ada_Component_List, Pos, {items, nullptr});
        return Make(Ada_Null_Record_Def, start, {components});
    }
    if (!Accept(Token_Kind::Ada_Record)) return nullptr;
    Node components = Parse_Component_List();
    // The && stops at the first missing keyword, so only one error is reported for "end record".
    bool complete = Expect(Token_Kind::Ada_End) && Expect(Token_Kind::Ada_Record);
    Node def = Make(Ada_Record_Def, start, {components});
    if (!complete) Set_Incomplete(def);
    return def;
}

// component_list ::= {component_item} [variant_part] | null ;
// The items stop at the first token that starts none ("end", "when", ...).
Node Parser::Parse_Component_List() {
    // When the depth guard refuses, the result is an empty list with no variant part rather than
    // nullptr, so callers always receive a Component_List.
    Depth_Guard guard(*this);
    int32_t start = Pos;
    Node_Vector items;
    if (guard.Ok) {
        for (;;) {
            int32_t before = Pos;
            Node item = Parse_Component_Item();
            // An item that consumed nothing ends the list like a missing one, with Pos put back to
            // before.
            if (!item || Pos == before) {
                Pos = before;
                break;
            }
            items.push_back(item);
        }
    }
    Node components = Make_List(Ada_Ada_Node_List, start, items);
    // The variant part may only follow the ordinary items, which matches the grammar's order.
    Node variant_part = guard.Ok ? Parse_Variant_Part() : nullptr;
    return Make(Ada_Component_List, start, {components, variant_part});
}

// component_item ::= null ; | component_declaration | aspect_clause | pragma
// component_declaration ::= defining_identifier_list : component_definition
//     [:= default_expression] [aspects] ;
// Committed after "ids :"; nullptr (nothing consumed) before that.
Node Parser::Parse_Component_Item() {
    int32_t start = Pos;
    switch (Tok()) {
        case Token_Kind::Ada_Null:
            // "null" counts only as "null ;". Otherwise nullptr ends the component items with
            // nothing consumed.
            if (!At(Token_Kind::Ada_Semicolon, 1)) return nullptr;
            Pos += 2;
            return Make(Ada_Null_Component_Decl, start, {});
        case Token_Kind::Ada_Pragma:
            return Parse_Pragma();
        case Token_Kind::Ada_For:
            return Parse_Rep_Clause();
        case Token_Kind::Ada_Identifier:
            break;
        default:
            return nullptr;
    }
    Mark mark = Save();
    Node ids = Parse_Defining_Id_List();
    // Without ':' the identifiers are undone. Example: an "end" or "when" token starts no item, so
    // the list above stops there.
    if (!ids || !Accept(Token_Kind::Ada_Colon)) {
        Restore(mark);
        return nullptr;
    }
    bool incomplete = false;
    Node definition = Parse_Component_Def();
    if (!definition) incomplete = !Expect(Tk_Identifier);
    Node default_expr = nullptr;
    // The default is tried only after a definition has parsed, as in the discriminant
    // specifications.
    if (definition && Accept(Token_Kind::Ada_Assign)) {
        default_expr = Parse_Expr();
        if (!default_expr) incomplete = !Expect(Tk_Identifier);
    }
    // Aspects are skipped for an incomplete declaration, so the terminator check follows the gap
    // directly.
    Node aspects = incomplete ? nullptr : Parse_Aspect_Spec();
    Expect_Semicolon();
    Node decl = Make(Ada_Component_Decl, start, {ids, definition, default_expr, aspects});
    if (incomplete) Set_Incomplete(decl);
    return decl;
}

// component_definition ::= [aliased] [constant] type_expr
// nullptr (nothing consumed) when no type follows.
Node Parser::Parse_Component_Def() {
    Mark mark = Save();
    int32_t start = Pos;
    // The order "aliased" then "constant" matches the fixed child order of Component_Def.
    // Restoring the mark undoes both qualifiers when no type follows.
    Node has_aliased = Make_Word_Qualifier("aliased", Ada_Aliased_Absent, Ada_Aliased_Present);
    Node has_constant = Make_Qualifier(Token_Kind::Ada_Constant, Ada_Constant_Absent, Ada_Constant_Present);
    Node type_expr = Parse_Type_Expr();
    if (!type_expr) {
        Restore(mark);
        return nullptr;
    }
    return Make(Ada_Component_Def, start, {has_aliased, has_constant, type_expr});
}

// variant_part ::= case identifier is variant {variant} end case ;
// variant ::= when discrete_choice_list => component_list
// Committed after "case".
Node Parser::Parse_Variant_Part() {
    if (!At(Token_Kind::Ada_Case)) return nullptr;
    int32_t start = Pos;
    ++Pos;
    bool incomplete = false;
    Node discr = Parse_Identifier();
    // The discriminant is a plain identifier, not a defining name.
    if (!discr) incomplete = !Expect(Tk_Identifier);
    if (!Expect(Token_Kind::Ada_Is)) incomplete = true;
    int32_t list_start = Pos;
    Node_Vector variants;
    while (At(Token_Kind::Ada_When)) {
        int32_t variant_start = Pos;
        ++Pos;
        Node choices = Parse_Choice_List();
        // A missing choice list or '=>' still lets the component list be read, but the variant is
        // marked partial.
        bool variant_incomplete = !choices;
        if (!choices) Expect(Tk_Identifier);
        if (!Expect(Token_Kind::Ada_Arrow)) variant_incomplete = true;
        Node components = Parse_Component_List();
        Node variant = Make(Ada_Variant, variant_start, {choices, components});
        if (variant_incomplete) {
            Set_Incomplete(variant);
            incomplete = true;
        }
        variants.push_back(variant);
        // Parsing stops after the first partial variant instead of trying to resynchronise on the
        // next "when".
        if (variant_incomplete) break;
    }
    // "case X is end case;" is kept, but it is marked incomplete because it has no variants.
    if (variants.empty()) incomplete = true;
    Node list = Make_List(Ada_Variant_List, list_start, variants);
    // As with "end record", the || stops at the first missing keyword.
    if (!Expect(Token_Kind::Ada_End) || !Expect(Token_Kind::Ada_Case)) incomplete = true;
    Expect_Semicolon();
    Node part = Make(Ada_Variant_Part, start, {discr, list});
    if (incomplete) Set_Incomplete(part);
    return part;
}

// enumeration_type_definition ::= ( enumeration_literal {, enumeration_literal} )
// enumeration_literal ::= defining_identifier | defining_character_literal
// nullptr (nothing consumed) when no literal follows the '('.
Node Parser::Parse_Enum_Type_Def() {
    if (!At(Token_Kind::Ada_Par_Open)) return nullptr;
    int32_t start = Pos;
    // Checks the token after '(' before consuming anything, so "(" followed by something else
    // gives nullptr with nothing consumed.
    if (!At(Tk_Identifier, 1) && !At(Token_Kind::Ada_Char, 1)) return nullptr;
    ++Pos;
    int32_t list_start = Pos;
    Node_Vector literals;
    do {
        // Reached after a trailing comma. Example: "(A, B, )" reports at ')' and keeps the two
        // literals already read.
        if (!At(Tk_Identifier) && !At(Token_Kind::Ada_Char)) {
            Expect(Tk_Identifier);
            break;
        }
        int32_t literal_start = Pos;
        Node name = At(Tk_Identifier) ? Parse_Defining_Id()
                                      : Make(Ada_Defining_Name, literal_start, {Make_Token_Node(Ada_Char_Literal)});
        literals.push_back(Make(Ada_Enum_Literal_Decl, literal_start, {name}));
    } while (Accept(Token_Kind::Ada_Comma));
    Node list = Make_List(Ada_Enum_Literal_Decl_List, list_start, literals);
    bool complete = Expect(Token_Kind::Ada_Par_Close);
    Node def = Make(Ada_Enum_Type_Def, start, {list});
    if (!complete) Set_Incomplete(def);
    return def;
}

// real_type_definition ::= digits e [range_spec] | delta e digits e [range_spec]
//     | delta e [range_spec]          (e ::= simple_expression | <>)
// Committed after "digits" / "delta".
Node Parser::Parse_Real_Type_Def() {
    int32_t start = Pos;
    if (Accept(Token_Kind::Ada_Digits)) {
        Node digits = Parse_Sexpr_Or_Box();
        if (!digits) Expect(Tk_Identifier);
        // The range is tried only when the digits expression parsed.
        Node range = digits ? Parse_Range_Spec() : nullptr;
        Node def = Make(Ada_Floating_Point_Def, start, {digits, range});
        if (!digits) Set_Incomplete(def);
        return def;
    }
    if (!Accept(Token_Kind::Ada_Delta)) return nullptr;
    Node delta = Parse_Sexpr_Or_Box();
    if (!delta) {
        Expect(Tk_Identifier);
        Node def = Make(Ada_Ordinary_Fixed_Point_Def, start, {nullptr, nullptr});
        Set_Incomplete(def);
        return def;
    }
    // "digits" after the delta expression makes a decimal fixed-point definition. Example: "delta
    // 0.01 digits 10" yields Decimal_Fixed_Point_Def.
    if (Accept(Token_Kind::Ada_Digits)) {
        Node digits = Parse_Sexpr_Or_Box();
        if (!digits) Expect(Tk_Identifier);
        Node range = digits ? Parse_Range_Spec() : nullptr;
        Node def = Make(Ada_Decimal_Fixed_Point_Def, start, {delta, digits, range});
        if (!digits) Set_Incomplete(def);
        return def;
    }
    // An ordinary fixed-point definition keeps a null range when none is written, and is not
    // marked incomplete.
    Node range = Parse_Range_Spec();
    return Make(Ada_Ordinary_Fixed_Point_Def, start, {delta, range});
}

// simple_expression | <>
Node Parser::Parse_Sexpr_Or_Box() {
    // "<>" becomes a token node, which lets generic formal types use a box in place of the
    // expression.
    if (At(Token_Kind::Ada_Diamond)) return Make_Token_Node(Ada_Box_Expr);
    return Parse_Simple_Expr();
}

// derived_type_definition ::= [abstract] [limited] [synchronized] new
//     subtype_indication [and interface_list] [with record_definition]
//     [with private]
// nullptr (nothing consumed) unless the qualifiers lead to "new".
Node Parser::Parse_Derived_Type_Def() {
    Mark mark = Save();
    int32_t start = Pos;
    // The qualifiers are read in the fixed order "abstract", "limited", "synchronized". When "new"
    // does not follow, the mark undoes them.
    Node has_abstract = Make_Word_Qualifier("abstract", Ada_Abstract_Absent, Ada_Abstract_Present);
    Node has_limited = Make_Qualifier(Token_Kind::Ada_Limited, Ada_Limited_Absent, Ada_Limited_Present);
    Node has_synchronized = Make_Word_Qualifier("synchronized", Ada_Synchronized_Absent, Ada_Synchronized_Present);
    if (!Accept(Token_Kind::Ada_New)) {
        Restore(mark);
        return nullptr;
    }
    Node subtype = Parse_Subtype_Indication();
    if (!subtype) {
        Expect(Tk_Identifier);
        Node def = Make(Ada_Derived_Type_Def, start,
                        {has_abstract, has_limited, has_synchronized, nullptr, Make_Absent_List(Ada_Parent_List),
                         nullptr, Make_Ghost(Ada_With_Private_Absent)});
        Set_Incomplete(def);
        return def;
    }
    Node interfaces = nullptr;
    if (Accept(Token_Kind::Ada_And))
        interfaces = Parse_Sync_Parent_List();
    else
        interfaces = Make_Absent_List(Ada_Parent_List);
    Node extension = nullptr;
    // The lookahead takes "with" only before "record" or "null record", so "with private" stays
    // for the test below. Example: "new T with null record" skips "with" and reads "null record".
    if (At(Token_Kind::Ada_With) &&
        (At(Token_Kind::Ada_Record, 1) || (At(Token_Kind::Ada_Null, 1) && At(Token_Kind::Ada_Record, 2)))) {
        ++Pos;
        extension = Parse_Record_Def();
    }
    Node with_private = nullptr;
    // Checked after any extension, so both a record extension and a "with private" can appear.
    if (At(Token_Kind::Ada_With) && At(Token_Kind::Ada_Private, 1)) {
        int32_t with_start = Pos;
        Pos += 2;
        with_private = Make(Ada_With_Private_Present, with_start, {});
    } else {
        with_private = Make_Ghost(Ada_With_Private_Absent);
    }
    return Make(Ada_Derived_Type_Def, start,
                {has_abstract, has_limited, has_synchronized, subtype, interfaces, extension, with_private});
}

// interface_type_definition ::= [limited | task | protected | synchronized]
//     interface [and interface_list]
// nullptr (nothing consumed) unless "interface" comes after the kind.
Node Parser::Parse_Interface_Type_Def() {
    int32_t start = Pos;
    Node kind = nullptr;
    // A kind word is read only when "interface" follows it directly. Example: "task interface"
    // sets the kind to Task, while "limited record" leaves kind null and fails below.
    if (At_Word("interface", 1)) {
        if (At(Token_Kind::Ada_Limited))
            kind = Make_Token_Node(Ada_Interface_Kind_Limited);
        else if (At(Token_Kind::Ada_Task))
            kind = Make_Token_Node(Ada_Interface_Kind_Task);
        else if (At_Word("protected"))
            kind = Make_Token_Node(Ada_Interface_Kind_Protected);
        else if (At_Word("synchronized"))
            kind = Make_Token_Node(Ada_Interface_Kind_Synchronized);
    }
    if (!Accept_Word("interface")) {
        // Resetting to start undoes a kind token that was already taken when "interface" does not
        // follow.
        Pos = start;
        return nullptr;
    }
    Node interfaces = nullptr;
    if (Accept(Token_Kind::Ada_And))
        interfaces = Parse_Sync_Parent_List();
    else
        interfaces = Make_Absent_List(Ada_Parent_List);
    return Make(Ada_Interface_Type_Def, start, {kind, interfaces});
}

// array_type_definition ::= array ( index_subtype_definition {, ...} ) of component_definition
//                         | array ( discrete_subtype_definition {, ...} ) of component_definition
// index_subtype_definition ::= subtype_mark range <>
// Both are read as constraints (see Parse_Constraint), so no unconstrained
// index is ever built, as in libadalang.
// Committed after "array".
Node Parser::Parse_Array_Type_Def() {
    if (!At(Token_Kind::Ada_Array)) return nullptr;
    int32_t start = Pos;
    ++Pos;
    // A missing '(' skips the index and component parts, so the result is an incomplete node with
    // null children.
    bool incomplete = !Expect(Token_Kind::Ada_Par_Open);
    Node indices = nullptr;
    if (!incomplete) {
        int32_t indices_start = Pos;
        Node_Vector items;
        do {
            // Each index uses the same item parser as an index constraint. Example: "Integer range
            // <>" comes back as a subtype indication whose range constraint holds a box.
            Node item = Parse_Index_Constraint_Item();
            if (!item) {
                Expect(Tk_Identifier);
                incomplete = true;
                break;
            }
            items.push_back(item);
        } while (Accept(Token_Kind::Ada_Comma));
        Node list = Make_List(Ada_Constraint_List, indices_start, items);
        indices = Make(Ada_Constrained_Array_Indices, indices_start, {list});
        // The ')' is checked only when every index parsed, so a failure inside the list yields one
        // error, not two.
        if (!incomplete && !Expect(Token_Kind::Ada_Par_Close)) incomplete = true;
    }
    Node component = nullptr;
    // "of" is required before the component definition. A missing "of" or definition leaves
    // component null and marks the node incomplete.
    if (!incomplete && Expect(Token_Kind::Ada_Of)) {
        component = Parse_Component_Def();
        if (!component) Expect(Tk_Identifier);
    }
    if (!component) incomplete = true;
    Node def = Make(Ada_Array_Type_Def, start, {indices, component});
    if (incomplete) Set_Incomplete(def);
    return def;
}

// access_type_definition ::= [not null] access [all | constant] subtype_indication
//     | [not null] access [protected] procedure/function subprogram profile
// nullptr (nothing consumed) unless "[not null] access" starts here.
Node Parser::Parse_Access_Def() {
    int32_t start = Pos;
    Node has_not_null = nullptr;
    if (At(Token_Kind::Ada_Not) && At(Token_Kind::Ada_Null, 1) && At(Token_Kind::Ada_Access, 2)) {
        // "not null" is consumed here, and "access" by the common step below.
        Pos += 2;
        has_not_null = Make(Ada_Not_Null_Present, start, {});
    } else if (At(Token_Kind::Ada_Access)) {
        has_not_null = Make_Ghost(Ada_Not_Null_Absent);
    } else {
        return nullptr;
    }
    ++Pos;  // access
    // "protected" counts only when "procedure" or "function" follows. Otherwise the word is left
    // for the subtype indication.
    bool to_protected = At_Word("protected") && (At(Token_Kind::Ada_Procedure, 1) || At(Token_Kind::Ada_Function, 1));
    if (to_protected || At(Token_Kind::Ada_Procedure) || At(Token_Kind::Ada_Function)) {
        // This qualifier takes "protected" when present, before the subprogram specification is
        // read.
        Node has_protected = Make_Word_Qualifier("protected", Ada_Protected_Absent, Ada_Protected_Present);
        Node spec = Parse_Subp_Spec();
        return Make(Ada_Access_To_Subp_Def, start, {has_not_null, has_protected, spec});
    }
    // "all" and "constant" are checked in that order, then the designated subtype. Example:
    // "access constant T" yields all absent and constant present.
    Node has_all = Make_Qualifier(Token_Kind::Ada_All, Ada_All_Absent, Ada_All_Present);
    Node has_constant = Make_Qualifier(Token_Kind::Ada_Constant, Ada_Constant_Absent, Ada_Constant_Present);
    Node subtype = Parse_Subtype_Indication();
    if (!subtype) Expect(Tk_Identifier);
    Node def = Make(Ada_Type_Access_Def, start, {has_not_null, has_all, has_constant, subtype});
    if (!subtype) Set_Incomplete(def);
    return def;
}

// ---------------------------------------------------------------------------
// Type expressions, subtype indications and constraints

// type_expr ::= anonymous_type | subtype_indication
// anonymous_type ::= (array_type_definition | access_definition) [aspects]
// nullptr (nothing consumed) when neither starts here.
Node Parser::Parse_Type_Expr() {
    Depth_Guard guard(*this);
    if (!guard.Ok) return nullptr;
    // "not null" begins an anonymous type only when "access" follows. "not null T" goes to the
    // subtype indication.
    if (At(Token_Kind::Ada_Array) || At(Token_Kind::Ada_Access) ||
        (At(Token_Kind::Ada_Not) && At(Token_Kind::Ada_Null, 1) && At(Token_Kind::Ada_Access, 2)))
        return Parse_Anonymous_Type();
    return Parse_Subtype_Indication();
}

// The anonymous type holds the aspects that follow its definition, as in
// libadalang ("X : access T with Volatile;").
Node Parser::Parse_Anonymous_Type() {
    int32_t start = Pos;
    Node type_def = At(Token_Kind::Ada_Array) ? Parse_Array_Type_Def() : Parse_Access_Def();
    if (!type_def) return nullptr;
    Node aspects = Parse_Aspect_Spec();
    // The anonymous declaration has no name and no discriminants, so those two slots are null.
    Node decl = Make(Ada_Anonymous_Type_Decl, start, {nullptr, nullptr, type_def, aspects});
    return Make(Ada_Anonymous_Type, start, {decl});
}

// subtype_indication ::= [not null] subtype_mark [constraint]
// nullptr (nothing consumed) when no subtype mark follows.
Node Parser::Parse_Subtype_Indication() {
    Depth_Guard guard(*this);
    if (!guard.Ok) return nullptr;
    int32_t start = Pos;
    Node has_not_null = nullptr;
    // "not null" is consumed early. If no name follows, Pos = start below puts the two tokens
    // back.
    if (At(Token_Kind::Ada_Not) && At(Token_Kind::Ada_Null, 1)) {
        Pos += 2;
        has_not_null = Make(Ada_Not_Null_Present, start, {});
    } else {
        has_not_null = Make_Ghost(Ada_Not_Null_Absent);
    }
    Node name = Parse_Subtype_Name();
    if (!name) {
        Pos = start;
        return nullptr;
    }
    // The constraint is optional, and a null child means none is written.
    Node constraint = Parse_Constraint();
    return Make(Ada_Subtype_Indication, start, {has_not_null, name, constraint});
}

// discrete_subtype_indication ::= [not null] subtype_mark range_constraint
// nullptr (nothing consumed) unless a range constraint follows the mark.
Node Parser::Parse_Discrete_Subtype_Indication() {
    int32_t start = Pos;
    Mark mark = Save();
    Node has_not_null = nullptr;
    if (At(Token_Kind::Ada_Not) && At(Token_Kind::Ada_Null, 1)) {
        Pos += 2;
        has_not_null = Make(Ada_Not_Null_Present, start, {});
    } else {
        has_not_null = Make_Ghost(Ada_Not_Null_Absent);
    }
    Node name = Parse_Subtype_Name();
    // A name with no "range" after it restores everything, including a consumed "not null".
    if (!name || !At(Token_Kind::Ada_Range)) {
        Restore(mark);
        return nullptr;
    }
    int32_t constraint_start = Pos;
    Node range = Parse_Range_Spec();
    if (!range) {
        Restore(mark);
        return nullptr;
    }
    Node constraint = Make(Ada_Range_Constraint, constraint_start, {range});
    return Make(Ada_Discrete_Subtype_Indication, start, {has_not_null, name, constraint});
}

// subtype_mark ::= direct_name {. direct_name | ' attribute [( arguments )]}
// Never a call: the parenthesis after a subtype mark is its constraint.
Node Parser::Parse_Subtype_Name() {
    int32_t start = Pos;
    Node name = nullptr;
    switch (Tok()) {
        case Token_Kind::Ada_Identifier:
            name = Make_Token_Node(Ada_Identifier);
            break;
        // String and character literals are accepted as prefixes too, for operator symbol names
        // such as "+".
        case Token_Kind::Ada_String:
            name = Make_Token_Node(Ada_String_Literal);
            break;
        case Token_Kind::Ada_Char:
            name = Make_Token_Node(Ada_Char_Literal);
            break;
        default:
            return nullptr;
    }
    for (;;) {
        if (At(Token_Kind::Ada_Dot)) {
            Ada_Node_Kind_Type suffix_kind;
            switch (Tok(1)) {
                case Token_Kind::Ada_Identifier: suffix_kind = Ada_Identifier; break;
                case Token_Kind::Ada_String: suffix_kind = Ada_String_Literal; break;
                case Token_Kind::Ada_Char: suffix_kind = Ada_Char_Literal; break;
                // A '.' followed by anything else ends the name and is left unconsumed.
                default: return name;
            }
            ++Pos;
            Node suffix = Make_Token_Node(suffix_kind);
            name = Make(Ada_Dotted_Name, start, {name, suffix});
        } else if (At(Token_Kind::Ada_Tick) && At(Tk_Identifier, 1)) {
            ++Pos;
            Node attribute = Make_Token_Node(Ada_Identifier);
            Node args = Parse_Call_Suffix();  // ( ... ), or nothing consumed
            name = Make(Ada_Attribute_Ref, start, {name, attribute, args});
        } else {
            return name;
        }
    }
}

// constraint ::= digits_constraint | delta_constraint | range_constraint
//     | index_constraint | discriminant_constraint
// nullptr (nothing consumed) when none parses. "range <>" is a range
// constraint too, so an array's "T range <>" index is a subtype indication.
Node Parser::Parse_Constraint() {
    int32_t start = Pos;
    switch (Tok()) {
        case Token_Kind::Ada_Digits:
        case Token_Kind::Ada_Delta: {
            // The keyword is recorded before consuming it, because one path builds both the digits
            // and the delta constraint.
            bool is_digits = At(Token_Kind::Ada_Digits);
            Mark mark = Save();
            ++Pos;
            Node digits = Parse_Simple_Expr();
            if (!digits) {
                Restore(mark);
                return nullptr;
            }
            // The range after digits or delta is optional. A null child means it is absent.
            Node range = Parse_Range_Spec();
            return Make(is_digits ? Ada_Digits_Constraint : Ada_Delta_Constraint, start, {digits, range});
        }
        case Token_Kind::Ada_Range: {
            Node range = Parse_Range_Spec();
            if (!range) return nullptr;
            return Make(Ada_Range_Constraint, start, {range});
        }
        case Token_Kind::Ada_Par_Open:
            break;
        default:
            return nullptr;
    }
    // The index constraint is tried first. The mark brings Pos back to the '(' if it fails, so the
    // discriminant constraint can be tried.
    Mark mark = Save();
    // index_constraint ::= ( discrete_subtype_definition {, discrete_subtype_definition} )
    ++Pos;
    {
        int32_t list_start = Pos;
        Node_Vector items;
        for (;;) {
            Node item = Parse_Index_Constraint_Item();
            if (!item) break;
            items.push_back(item);
            if (!At(Token_Kind::Ada_Comma)) break;
            ++Pos;
        }
        // Needs at least one item and a closing ')'. Example: "(N => 5)" reads N as an item but
        // stops at '=>', so the index form fails and the discriminant form is tried.
        if (!items.empty() && At(Token_Kind::Ada_Par_Close)) {
            Node list = Make_List(Ada_Constraint_List, list_start, items);
            ++Pos;
            return Make(Ada_Index_Constraint, start, {list});
        }
    }
    Restore(mark);
    // discriminant_constraint ::= ( discriminant_association {, discriminant_association} )
    // discriminant_association ::= [selector_name {| selector_name} =>] expression
    ++Pos;
    int32_t list_start = Pos;
    Node_Vector assocs;
    for (;;) {
        int32_t assoc_start = Pos;
        Mark assoc_mark = Save();
        // Discriminant names are read only when an identifier starts the association.
        Node ids = nullptr;
        if (At(Tk_Identifier)) {
            Node_Vector names;
            for (;;) {
                Node id = Parse_Identifier();
                if (!id) break;
                names.push_back(id);
                // The names continue only on "| identifier".
                if (!At(Token_Kind::Ada_Pipe) || !At(Tk_Identifier, 1)) break;
                ++Pos;
            }
            // Without '=>' the names are undone and the association is positional. Example: "(A |
            // B => 1)" is named, while "(X + 1)" is read from its first token as an expression.
            if (At(Token_Kind::Ada_Arrow)) {
                ids = Make_List(Ada_Discriminant_Choice_List, assoc_start, names);
                ++Pos;
            } else {
                Restore(assoc_mark);
            }
        }
        if (!ids) ids = Make_Absent_List(Ada_Discriminant_Choice_List);
        Node expr = Parse_Expr();
        if (!expr) break;
        assocs.push_back(Make(Ada_Discriminant_Assoc, assoc_start, {ids, expr}));
        if (!At(Token_Kind::Ada_Comma)) break;
        ++Pos;
    }
    // An empty list or a missing ')' rejects the whole constraint, with nothing consumed. Example:
    // "(5)" fails as an index, because a literal is no subtype mark, and succeeds here.
    if (assocs.empty() || !At(Token_Kind::Ada_Par_Close)) {
        Restore(mark);
        return nullptr;
    }
    Node list = Make_List(Ada_Assoc_List, list_start, assocs);
    ++Pos;
    return Make(Ada_Discriminant_Constraint, start, {list});
}

// discrete_subtype_definition ::= simple_expression .. simple_expression
//     | name'Range [(N)] | subtype_indication
// nullptr (nothing consumed) when none parses.
Node Parser::Parse_Index_Constraint_Item() {
    int32_t start = Pos;
    Mark mark = Save();
    // A simple expression followed by ".." makes a range. Example: "1 .. 10" yields Bin_Op(1, ..,
    // 10).
    if (Node left = Parse_Simple_Expr()) {
        if (At(Token_Kind::Ada_Doubledot)) {
            Node op = Make_Token_Node(Ada_Op_Double_Dot);
            if (Node right = Parse_Simple_Expr()) return Make(Ada_Bin_Op, start, {left, op, right});
        } else if (left->Kind == Ada_Attribute_Ref && left->Child_Count >= 2 && left->Children[1]) {
            // A name that is a 'Range attribute reference.
            const Token_Data& attribute = unit_.Significant_Token(left->Children[1]->Token_Start);
            // Only an attribute spelled Range, in any letter case, counts as a name'Range item.
            // Any other attribute falls through to the subtype indication.
            if (Same_Text_No_Case(unit_.Text, attribute.Offset, attribute.Length, "range")) return left;
        }
    }
    // Undoes a partial range or a non-range attribute, then reads the item as a subtype indication
    // from the same token.
    Restore(mark);
    return Parse_Subtype_Indication();
}

// range_spec ::= range (simple_expression .. simple_expression | name | <>)
// nullptr (nothing consumed) when nothing valid follows "range".
Node Parser::Parse_Range_Spec() {
    if (!At(Token_Kind::Ada_Range)) return nullptr;
    int32_t start = Pos;
    Mark mark = Save();
    ++Pos;
    int32_t range_start = Pos;
    if (At(Token_Kind::Ada_Diamond)) {
        // "range <>" holds a box as its range.
        Node box = Make_Token_Node(Ada_Box_Expr);
        return Make(Ada_Range_Spec, start, {box});
    }
    // The range mark lets a failed "a .. b" be re-read as a name from the token after "range".
    Mark range_mark = Save();
    Node left = Parse_Simple_Expr();
    if (left && At(Token_Kind::Ada_Doubledot)) {
        Node op = Make_Token_Node(Ada_Op_Double_Dot);
        if (Node right = Parse_Simple_Expr()) {
            Node range = Make(Ada_Bin_Op, range_start, {left, op, right});
            return Make(Ada_Range_Spec, start, {range});
        }
    }
    Restore(range_mark);
    // The name form covers "range A'Range". When neither form parses, the outer mark also puts
    // "range" back.
    if (Node name = Parse_Name()) return Make(Ada_Range_Spec, start, {name});
    Restore(mark);
    return nullptr;
}

// Defining_Name around a static name (Pkg.Child, "+", Foo).
// nullptr (nothing consumed) when no name starts here.
Node Parser::Parse_Defining_Name() {
    int32_t start = Pos;
    // Static names allow dotted and operator forms. Example: "Pkg.Child" is wrapped whole in one
    // Defining_Name.
    Node name = Parse_Static_Name();
    if (!name) return nullptr;
    return Make(Ada_Defining_Name, start, {name});
}

}  // namespace Libadalang::Implementation
