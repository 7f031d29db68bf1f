// Names and expressions.
//
// The grammar is an ordered choice with left-recursive rules for names and
// the binary operator levels. Left recursion becomes a loop that extends the
// node built so far; at each step the alternatives are tried in grammar
// order and the first that matches wins. Rules here never report: a rule
// that does not match returns nullptr with Pos unchanged, and the statement
// or declaration that needed the expression reports.
//
// Several alternatives re-parse the same text (a choice is tried as a range,
// then as a subtype indication, then as an expression; a parenthesized
// expression is retried as an aggregate). Names, simple expressions and
// expressions are therefore memoized per token position.
#include "parser/parser.hpp"

namespace Libadalang::Implementation {

using K = Ada_Node_Kind_Type;
using T = Token_Kind;

namespace {

// True for the three token kinds Parse_Direct_Name accepts. Used as one-token lookahead so that a
// '.' is consumed only when a direct name follows it.
bool Is_Direct_Name_Token(Token_Kind kind) {
    return kind == T::Ada_Identifier || kind == T::Ada_String || kind == T::Ada_Char;
}

}  // namespace

// At_Word takes an offset from Pos, so the absolute token index is turned into one: with Pos at
// 15, token 12 is looked up at offset -3.
bool Parser::Token_Is_Word(int32_t token, const char* word) const {
    return At_Word(word, token - Pos);
}

// Runs a rule once per start position and replays its outcome. A hit restores Pos to the recorded
// end and re-reports the diagnostics the rule emitted, so callers see the same effects as a fresh
// parse. The table is direct-mapped, so two positions that share a slot evict each other, and the
// one evicted is simply parsed again.
Node Parser::Memoized(std::vector<Memo_Entry>& table, Node (Parser::*rule)()) {
    constexpr size_t Max_Entries = 4096;
    if (table.empty()) {
        // Sized lazily on first use to a power of two, at least 16 and at most 4096, doubled until
        // it reaches the count of significant tokens. With 100 tokens the size goes 16, 32, 64,
        // 128 and stops at 128.
        size_t size = 16;
        while (size < Max_Entries && size < unit_.Tokens.Significant.size()) size *= 2;
        table.resize(size);
    }
    int32_t start = Pos;
    // The size is a power of two, so masking gives start modulo size: with 128 slots, positions 5
    // and 133 both use slot 5.
    size_t slot = static_cast<size_t>(start) & (table.size() - 1);
    if (table[slot].Start == start) {
        const Memo_Entry& entry = table[slot];
        // A recorded failure returns nullptr without touching Pos, which still equals start, as
        // the rule itself would.
        if (entry.Result) {
            Pos = entry.End;
            if (entry.Diagnostics >= 0)
                for (const auto& diagnostic : Memo_Diagnostics[entry.Diagnostics]) Report(diagnostic);
        }
        return entry.Result;
    }
    // Diagnostics the rule emits land after this count; they are captured below so a later hit can
    // replay them.
    size_t diagnostics_before = unit_.Diagnostics.size();
    // Recursive calls may write this same slot first; the entry taken after the call replaces
    // whatever they left.
    Node result = (this->*rule)();
    Memo_Entry& entry = table[slot];
    entry.Start = start;
    entry.Result = result;
    entry.End = Pos;
    entry.Diagnostics = -1;
    // Only successes keep diagnostics, copied into Memo_Diagnostics and referenced by index;
    // failures keep -1.
    if (result && unit_.Diagnostics.size() > diagnostics_before) {
        entry.Diagnostics = static_cast<int32_t>(Memo_Diagnostics.size());
        Memo_Diagnostics.emplace_back(unit_.Diagnostics.begin() + static_cast<std::ptrdiff_t>(diagnostics_before),
                                      unit_.Diagnostics.end());
    }
    return result;
}

// ---------------------------------------------------------------------------
// Names

// direct_name ::= identifier | string_literal | char_literal
Node Parser::Parse_Direct_Name() {
    switch (Tok()) {
    case T::Ada_Identifier: return Make_Token_Node(K::Ada_Identifier);
    case T::Ada_String: return Make_Token_Node(K::Ada_String_Literal);
    case T::Ada_Char: return Make_Token_Node(K::Ada_Char_Literal);
    default: return nullptr;
    }
}

// name ::= direct_name | @ | name ( call_suffix ) | name . all
//        | name . direct_name | name ' Update aggregate
//        | name ' attribute [( call_suffix )] | name ' Class
//        | name ' ( expr ) | name ' aggregate
Node Parser::Parse_Name() { return Memoized(Name_Memo, &Parser::Parse_Name_Uncached); }

Node Parser::Parse_Name_Uncached() {
    // When the guard is not Ok the rule fails like any non-match, and through Memoized that
    // failure is cached for this position.
    Depth_Guard guard(*this);
    if (!guard.Ok) return nullptr;
    // Every suffix node spans from this first token, so a.b(1).all is an Explicit_Deref over a
    // Call_Expr over a Dotted_Name, each starting at a.
    int32_t start = Pos;
    Node name = At(T::Ada_Target) ? Make_Token_Node(K::Ada_Target_Name) : Parse_Direct_Name();
    if (!name) return nullptr;
    while (Node longer = Parse_Name_Suffix(start, name)) name = longer;
    return name;
}

// One step of the left-recursive name rule: the name made of Prefix and the
// suffix at Pos, or nullptr (Pos unchanged) when no suffix follows.
Node Parser::Parse_Name_Suffix(int32_t start, Node prefix) {
    // Several branches consume tokens before they know they match; the mark lets them return to
    // the suffix's first token.
    Mark mark = Save();
    switch (Tok()) {
    // The contents must parse and be closed by ')', or the whole suffix is undone: for F(1 without
    // ')' the name stays F.
    case T::Ada_Par_Open: {
        ++Pos;
        Node suffix = Parse_Call_Suffix_Contents();
        if (suffix && Accept(T::Ada_Par_Close)) return Make(K::Ada_Call_Expr, start, {prefix, suffix});
        Restore(mark);
        return nullptr;
    }
    case T::Ada_Dot:
        if (At(T::Ada_All, 1)) {
            Pos += 2;
            return Make(K::Ada_Explicit_Deref, start, {prefix});
        }
        // The token check guarantees Parse_Direct_Name succeeds after the dot, so suffix is never
        // null here.
        if (Is_Direct_Name_Token(Tok(1))) {
            ++Pos;
            Node suffix = Parse_Direct_Name();
            return Make(K::Ada_Dotted_Name, start, {prefix, suffix});
        }
        // A dot followed by anything else is no name suffix; Pos has not moved, so the dot stays
        // for the caller.
        return nullptr;
    case T::Ada_Tick:
        if (At(T::Ada_Identifier, 1)) {
            // X'Update is first tried with its own aggregate form; if that fails, Pos returns to
            // the tick and the general branch below reads Update as an ordinary attribute.
            if (At_Word("update", 1)) {
                ++Pos;
                Node attribute = Parse_Identifier();
                if (Node args = Parse_Update_Attr_Aggregate())
                    return Make(K::Ada_Update_Attribute_Ref, start, {prefix, attribute, args});
                Restore(mark);
            }
            // 'Class never takes arguments, so that T'Class (X) is a
            // conversion (a call of the attribute reference).
            bool takes_args = !At_Word("class", 1);
            ++Pos;
            Node attribute = Parse_Identifier();
            Node args = nullptr;
            // Arguments that do not parse or lack ')' are given back, leaving the '(' to the next
            // iteration in Parse_Name_Uncached, where it becomes a Call_Expr of the attribute
            // reference.
            if (takes_args && At(T::Ada_Par_Open)) {
                Mark before_args = Save();
                ++Pos;
                args = Parse_Call_Suffix_Contents();
                if (!args || !Accept(T::Ada_Par_Close)) {
                    Restore(before_args);
                    args = nullptr;
                }
            }
            return Make(K::Ada_Attribute_Ref, start, {prefix, attribute, args});
        }
        // A tick not followed by an identifier starts a qualified expression. The parenthesized
        // form comes first, so T'(X) holds a Paren_Expr and T'(X, Y) an aggregate.
        ++Pos;
        if (Node operand = Parse_Paren_Expr()) return Make(K::Ada_Qual_Expr, start, {prefix, operand});
        if (Node operand = Parse_Aggregate()) return Make(K::Ada_Qual_Expr, start, {prefix, operand});
        Restore(mark);
        return nullptr;
    default:
        return nullptr;
    }
}

// static_name ::= direct_name {. direct_name}
Node Parser::Parse_Static_Name() {
    // Only dotted direct names are taken, with no calls, attributes or '@': P.Q.R becomes
    // Dotted_Name(Dotted_Name(P, Q), R).
    int32_t start = Pos;
    Node name = Parse_Direct_Name();
    if (!name) return nullptr;
    while (At(T::Ada_Dot) && Is_Direct_Name_Token(Tok(1))) {
        ++Pos;
        Node suffix = Parse_Direct_Name();
        name = Make(K::Ada_Dotted_Name, start, {name, suffix});
    }
    return name;
}

// end_name ::= static_name   (after "end" of units, bodies and packages)
Node Parser::Parse_End_Name() {
    int32_t start = Pos;
    Node name = Parse_Static_Name();
    if (!name) return nullptr;
    return Make(K::Ada_End_Name, start, {name});
}

// end name of loops, blocks and accept statements: a single identifier
Node Parser::Parse_Identifier_End_Name() {
    int32_t start = Pos;
    Node name = Parse_Identifier();
    if (!name) return nullptr;
    return Make(K::Ada_End_Name, start, {name});
}

// ---------------------------------------------------------------------------
// Call suffixes, ranges and choices

// call_suffix ::= discrete_subtype_indication | discrete_range
//               | param_assoc {, param_assoc}
Node Parser::Parse_Call_Suffix_Contents() {
    // The first alternative that matches is returned even if no ')' follows. For 'Integer range 1
    // .. 10' the association list would return just 'Integer', and the enclosing suffix would then
    // fail at 'range'. So the subtype indication must come first.
    if (Node subtype = Try_Discrete_Subtype_Indication()) return subtype;
    if (Node range = Parse_Range_Or_Range_Attribute()) return range;
    return Parse_Param_Assoc_List();
}

// ( call_suffix ), as after a name
Node Parser::Parse_Call_Suffix() {
    // On any failure Pos returns before the '('. On success the contents come back without a
    // Call_Expr wrapper.
    if (!At(T::Ada_Par_Open)) return nullptr;
    Mark mark = Save();
    ++Pos;
    Node suffix = Parse_Call_Suffix_Contents();
    if (suffix && Accept(T::Ada_Par_Close)) return suffix;
    Restore(mark);
    return nullptr;
}

// param_assoc ::= [(identifier | others | string_literal) =>] (expr | <>)
Node Parser::Parse_Param_Assoc() {
    int32_t start = Pos;
    Node designator = nullptr;
    // A designator is taken only when '=>' is the next token: in F(X) the X is the value, and in
    // F(X => 1) it is the designator.
    if (At(T::Ada_Arrow, 1)) {
        switch (Tok()) {
        case T::Ada_Identifier: designator = Make_Token_Node(K::Ada_Identifier); break;
        case T::Ada_Others: designator = Make_Token_Node(K::Ada_Others_Designator); break;
        case T::Ada_String: designator = Make_Token_Node(K::Ada_String_Literal); break;
        default: break;
        }
        // Make_Token_Node has consumed the designator; this skips the '=>'.
        if (designator) ++Pos;
    }
    Node value = Parse_Expr();
    // '<>' is accepted only where no expression parses, and becomes a Box_Expr value.
    if (!value && At(T::Ada_Diamond)) value = Make_Token_Node(K::Ada_Box_Expr);
    if (!value) {
        // Also gives back a designator and arrow already consumed, as in 'X =>' followed by ')'.
        Pos = start;
        return nullptr;
    }
    return Make(K::Ada_Param_Assoc, start, {designator, value});
}

Node Parser::Parse_Param_Assoc_List() {
    int32_t start = Pos;
    Node first = Parse_Param_Assoc();
    if (!first) return nullptr;
    Node_Vector items{first};
    Parse_More_Items(items, T::Ada_Comma, &Parser::Parse_Param_Assoc);
    return Make_List(K::Ada_Assoc_List, start, items);
}

// The shape of a discrete subtype indication ("[not null] subtype_name range
// ...") is checked on the tokens first: the full parse is costly and rarely
// needed.
bool Parser::Could_Start_Discrete_Subtype_Indication() const {
    // i is a token offset from Pos; an optional 'not null' shifts the scan by two.
    int i = 0;
    if (Tok(0) == T::Ada_Not && Tok(1) == T::Ada_Null) i = 2;
    if (!Is_Direct_Name_Token(Tok(i))) return false;
    ++i;
    // Walks name parts ('.name' and ''identifier') and answers from the first token after them.
    // 'Pkg.T range 1 .. 3' gives true and 'X + 1' gives false. Nothing is consumed.
    for (;;) {
        Token_Kind kind = Tok(i);
        if (kind == T::Ada_Dot && Is_Direct_Name_Token(Tok(i + 1))) {
            i += 2;
        } else if (kind == T::Ada_Tick && Tok(i + 1) == T::Ada_Identifier) {
            i += 2;
            // An attribute with arguments, as in T'Base (1), cannot be judged from tokens. So true
            // sends it to the full parse, whose failure Try_Discrete_Subtype_Indication undoes.
            if (Tok(i) == T::Ada_Par_Open) return true;  // attribute arguments: parse to know
        } else {
            return kind == T::Ada_Range;
        }
    }
}

Node Parser::Try_Discrete_Subtype_Indication() {
    // The token check lets most calls skip the full parse; a failed full parse is undone to the
    // mark.
    if (!Could_Start_Discrete_Subtype_Indication()) return nullptr;
    Mark mark = Save();
    Node subtype = Parse_Discrete_Subtype_Indication();
    if (!subtype) Restore(mark);
    return subtype;
}

// discrete_range ::= simple_expr .. simple_expr | name   (a 'Range attribute)
Node Parser::Parse_Range_Or_Range_Attribute() {
    int32_t start = Pos;
    // 'A .. B' becomes Bin_Op(A, Op_Double_Dot, B) spanning from A. If no '..' follows, or its
    // right side fails, Pos goes back to start before the name form is tried.
    if (Node left = Parse_Simple_Expr()) {
        if (At(T::Ada_Doubledot)) {
            // Make_Token_Node consumes the '..'.
            Node op = Make_Token_Node(K::Ada_Op_Double_Dot);
            if (Node right = Parse_Simple_Expr()) return Make(K::Ada_Bin_Op, start, {left, op, right});
        }
        Pos = start;
    }
    // The second form is any name whose outermost node is an attribute reference named range, such
    // as A'Range or A'Range (2). Other names are rejected and Pos is restored.
    Node name = Parse_Name();
    if (name && name->Kind == K::Ada_Attribute_Ref && name->Children[1] &&
        Token_Is_Word(name->Children[1]->Token_Start, "range"))
        return name;
    Pos = start;
    return nullptr;
}

// A range, a discrete subtype indication or a 'Range attribute: the
// discrete choices of loops, index constraints and slices.
Node Parser::Parse_Discrete_Range() {
    // 'T range 1 .. 2' fails the range form, since no '..' follows T and T is no attribute. It
    // therefore falls through to the subtype indication.
    if (Node range = Parse_Range_Or_Range_Attribute()) return range;
    return Try_Discrete_Subtype_Indication();
}

// choice ::= discrete_range | discrete_subtype_indication | expr | others
Node Parser::Parse_Choice() {
    // Ordered choice: '1 .. 5' is taken as one range rather than the expression 1 with '.. 5' left
    // over. 'others' comes last, since no expression starts with it.
    if (Node range = Parse_Range_Or_Range_Attribute()) return range;
    if (Node subtype = Try_Discrete_Subtype_Indication()) return subtype;
    if (Node value = Parse_Expr()) return value;
    if (At(T::Ada_Others)) return Make_Token_Node(K::Ada_Others_Designator);
    return nullptr;
}

// choice_list ::= choice {| choice}
Node Parser::Parse_Choice_List() {
    int32_t start = Pos;
    Node first = Parse_Choice();
    if (!first) return nullptr;
    Node_Vector items{first};
    // Choices are separated by '|'. A '|' with no choice after it is left for the caller.
    Parse_More_Items(items, T::Ada_Pipe, &Parser::Parse_Choice);
    return Make_List(K::Ada_Alternatives_List, start, items);
}

// ---------------------------------------------------------------------------
// Operators

// expr ::= relation {boolean_op relation}
Node Parser::Parse_Expr() { return Memoized(Expr_Memo, &Parser::Parse_Expr_Uncached); }

Node Parser::Parse_Expr_Uncached() {
    Depth_Guard guard(*this);
    if (!guard.Ok) return nullptr;
    int32_t start = Pos;
    // Boolean operators chain left to right with no precedence among them: 'A and B or C' becomes
    // Bin_Op(Bin_Op(A, and, B), or, C). An operator with no relation after it is given back.
    Node left = Parse_Relation();
    if (!left) return nullptr;
    for (;;) {
        int32_t before_op = Pos;
        Node op = Parse_Boolean_Op();
        if (!op) break;
        Node right = Parse_Relation();
        if (!right) {
            Pos = before_op;
            break;
        }
        left = Make(K::Ada_Bin_Op, start, {left, op, right});
    }
    return left;
}

// boolean_op ::= xor | and then | and | or else | or
Node Parser::Parse_Boolean_Op() {
    int32_t start = Pos;
    // The two-token forms 'and then' and 'or else' are checked before their one-token prefixes and
    // span both tokens. The one-token forms are consumed by Make_Token_Node.
    switch (Tok()) {
    case T::Ada_Xor: return Make_Token_Node(K::Ada_Op_Xor);
    case T::Ada_And:
        if (At(T::Ada_Then, 1)) {
            Pos += 2;
            return Make(K::Ada_Op_And_Then, start, {});
        }
        return Make_Token_Node(K::Ada_Op_And);
    case T::Ada_Or:
        if (At(T::Ada_Else, 1)) {
            Pos += 2;
            return Make(K::Ada_Op_Or_Else, start, {});
        }
        return Make_Token_Node(K::Ada_Op_Or);
    default: return nullptr;
    }
}

namespace {

// Each of these three maps a token to an operator kind, or to No_Kind, which ends an operator
// loop.
Ada_Node_Kind_Type Relational_Op_Kind(Token_Kind kind) {
    switch (kind) {
    case T::Ada_Equal: return K::Ada_Op_Eq;
    case T::Ada_Notequal: return K::Ada_Op_Neq;
    case T::Ada_Lt: return K::Ada_Op_Lt;
    case T::Ada_Lte: return K::Ada_Op_Lte;
    case T::Ada_Gt: return K::Ada_Op_Gt;
    case T::Ada_Gte: return K::Ada_Op_Gte;
    default: return K::No_Kind;
    }
}

Ada_Node_Kind_Type Adding_Op_Kind(Token_Kind kind) {
    switch (kind) {
    case T::Ada_Plus: return K::Ada_Op_Plus;
    case T::Ada_Minus: return K::Ada_Op_Minus;
    case T::Ada_Amp: return K::Ada_Op_Concat;
    default: return K::No_Kind;
    }
}

Ada_Node_Kind_Type Multiplying_Op_Kind(Token_Kind kind) {
    switch (kind) {
    case T::Ada_Mult: return K::Ada_Op_Mult;
    case T::Ada_Divide: return K::Ada_Op_Div;
    case T::Ada_Mod: return K::Ada_Op_Mod;
    case T::Ada_Rem: return K::Ada_Op_Rem;
    default: return K::No_Kind;
    }
}

}  // namespace

// relation ::= simple_expr {relational_op simple_expr
//                          | [not] in membership_choice {| membership_choice}}
Node Parser::Parse_Relation() {
    int32_t start = Pos;
    Node left = Parse_Simple_Expr();
    if (!left) return nullptr;
    for (;;) {
        int32_t before_op = Pos;
        // Relational operators and membership tests share one loop, and each new node takes the
        // whole left side so far: 'A = B in C' is Membership_Expr(Relation_Op(A, =, B), in, C).
        Ada_Node_Kind_Type op_kind = Relational_Op_Kind(Tok());
        if (op_kind != K::No_Kind) {
            Node op = Make_Token_Node(op_kind);
            if (Node right = Parse_Simple_Expr()) {
                left = Make(K::Ada_Relation_Op, start, {left, op, right});
                continue;
            }
            Pos = before_op;
            break;
        }
        Node op = nullptr;
        if (At(T::Ada_In)) {
            op = Make_Token_Node(K::Ada_Op_In);
        } else if (At(T::Ada_Not) && At(T::Ada_In, 1)) {
            Pos += 2;
            op = Make(K::Ada_Op_Not_In, before_op, {});
        }
        if (!op) break;
        int32_t choices_start = Pos;
        Node first = Parse_Membership_Choice();
        // Without a first choice, Pos returns before 'in' or 'not in', leaving them to the caller.
        if (!first) {
            Pos = before_op;
            break;
        }
        Node_Vector choices{first};
        // 'X in 1 .. 3 | Y' gives a Membership_Expr whose list holds the range and Y.
        Parse_More_Items(choices, T::Ada_Pipe, &Parser::Parse_Membership_Choice);
        Node list = Make_List(K::Ada_Expr_Alternatives_List, choices_start, choices);
        left = Make(K::Ada_Membership_Expr, start, {left, op, list});
    }
    return left;
}

// membership_choice ::= discrete_range | discrete_subtype_indication | simple_expr
Node Parser::Parse_Membership_Choice() {
    // In 'X in T', a plain T is no range and is not followed by 'range'. So it ends up as a simple
    // expression, while 'T range 1 .. 3' gets the Discrete_Subtype_Name wrapper.
    if (Node range = Parse_Range_Or_Range_Attribute()) return range;
    int32_t start = Pos;
    if (Node subtype = Try_Discrete_Subtype_Indication())
        return Make(K::Ada_Discrete_Subtype_Name, start, {subtype});
    return Parse_Simple_Expr();
}

// simple_expr ::= [+|-] term {(+|-|&) term}
Node Parser::Parse_Simple_Expr() { return Memoized(Simple_Expr_Memo, &Parser::Parse_Simple_Expr_Uncached); }

Node Parser::Parse_Simple_Expr_Uncached() {
    int32_t start = Pos;
    Node left;
    // A leading sign applies to the whole first term: '-A * B + C' becomes Bin_Op(Un_Op(-, A * B),
    // +, C).
    if (At(T::Ada_Plus) || At(T::Ada_Minus)) {
        Node op = Make_Token_Node(Adding_Op_Kind(Tok()));
        Node operand = Parse_Term();
        // A sign with no term after it is given back.
        if (!operand) {
            Pos = start;
            return nullptr;
        }
        left = Make(K::Ada_Un_Op, start, {op, operand});
    } else {
        left = Parse_Term();
        if (!left) return nullptr;
    }
    // Adding operators, including '&', chain left to right: 'A - B - C' is (A - B) - C.
    return Parse_Binary_Ops(start, left, Adding_Op_Kind, &Parser::Parse_Term);
}

// term ::= factor {(*|/|mod|rem) factor}
Node Parser::Parse_Term() {
    int32_t start = Pos;
    Node left = Parse_Factor();
    if (!left) return nullptr;
    return Parse_Binary_Ops(start, left, Multiplying_Op_Kind, &Parser::Parse_Factor);
}

void Parser::Parse_More_Items(Node_Vector& items, Token_Kind separator, Node (Parser::*item)()) {
    // Each separator is consumed before its item. When the item fails, stepping back one token
    // returns the separator, which relies on item rules leaving Pos unchanged on failure.
    while (At(separator)) {
        ++Pos;
        Node next = (this->*item)();
        if (!next) {
            --Pos;
            break;
        }
        items.push_back(next);
    }
}

Node Parser::Parse_Binary_Ops(int32_t start, Node left, Ada_Node_Kind_Type (*op_kind_of)(Token_Kind),
                              Node (Parser::*operand)()) {
    for (;;) {
        // op_kind_of selects the operator level. Make_Token_Node consumes the operator, so a
        // failed right operand steps back to before_op.
        Ada_Node_Kind_Type op_kind = op_kind_of(Tok());
        if (op_kind == K::No_Kind) break;
        int32_t before_op = Pos;
        Node op = Make_Token_Node(op_kind);
        Node right = (this->*operand)();
        if (!right) {
            Pos = before_op;
            break;
        }
        left = Make(K::Ada_Bin_Op, start, {left, op, right});
    }
    return left;
}

// factor ::= abs primary | not primary | primary [** primary]
Node Parser::Parse_Factor() {
    int32_t start = Pos;
    // 'abs' and 'not' take a single primary, so 'not A and B' is (not A) and B at the expression
    // level.
    if (At(T::Ada_Abs) || At(T::Ada_Not)) {
        Node op = Make_Token_Node(At(T::Ada_Abs) ? K::Ada_Op_Abs : K::Ada_Op_Not);
        Node operand = Parse_Primary();
        if (!operand) {
            Pos = start;
            return nullptr;
        }
        return Make(K::Ada_Un_Op, start, {op, operand});
    }
    Node left = Parse_Primary();
    if (!left) return nullptr;
    // At most one '**' is taken. In 'A ** B ** C' the second '**' maps to no adding or multiplying
    // kind and is left for the caller.
    if (At(T::Ada_Power)) {
        int32_t before_op = Pos;
        Node op = Make_Token_Node(K::Ada_Op_Pow);
        if (Node right = Parse_Primary()) return Make(K::Ada_Bin_Op, start, {left, op, right});
        Pos = before_op;
    }
    return left;
}

// ---------------------------------------------------------------------------
// Primaries

// primary ::= numeric_literal | null | allocator | if_expr | case_expr
//           | quantified_expr | raise_expr | ( expr ) | declare_expr
//           | aggregate | name
Node Parser::Parse_Primary() {
    // The guard covers every primary, including nested parenthesized, aggregate and conditional
    // forms; when not Ok the primary fails.
    Depth_Guard guard(*this);
    if (!guard.Ok) return nullptr;
    // The first token alone picks the alternative; except for '(', a chosen alternative that fails
    // is not retried as a name.
    switch (Tok()) {
    case T::Ada_Integer: return Make_Token_Node(K::Ada_Int_Literal);
    case T::Ada_Decimal: return Make_Token_Node(K::Ada_Real_Literal);
    case T::Ada_Null: return Make_Token_Node(K::Ada_Null_Literal);
    case T::Ada_New: return Parse_Allocator();
    case T::Ada_If: return Parse_If_Expr();
    case T::Ada_Case: return Parse_Case_Expr();
    case T::Ada_For: return Parse_Quantified_Expr();
    case T::Ada_Raise: return Parse_Raise_Expr();
    case T::Ada_Declare: return Parse_Decl_Expr();
    case T::Ada_Par_Open:
        // '(X)' is a Paren_Expr. For '(1, 2)' or '(A with B => 1)' the aggregate rule re-reads the
        // same tokens, with inner Parse_Expr calls served from the memo when their slots survive.
        if (Node paren = Parse_Paren_Expr()) return paren;
        return Parse_Aggregate();
    case T::Ada_Brack_Open: return Parse_Aggregate();
    default: return Parse_Name();
    }
}

// paren_expr ::= ( expr )
Node Parser::Parse_Paren_Expr() {
    if (!At(T::Ada_Par_Open)) return nullptr;
    int32_t start = Pos;
    ++Pos;
    Node value = Parse_Expr();
    if (value && Accept(T::Ada_Par_Close)) return Make(K::Ada_Paren_Expr, start, {value});
    Pos = start;
    return nullptr;
}

// allocator ::= new [( name )] (qualified_name | subtype_indication)
Node Parser::Parse_Allocator() {
    if (!At(T::Ada_New)) return nullptr;
    // Any failure restores to the 'new', so callers see no tokens consumed.
    Mark mark = Save();
    int32_t start = Pos;
    ++Pos;
    Node subpool = nullptr;
    // An optional subpool '(name)' follows 'new'; a '(' there that does not hold a closed name
    // fails the allocator.
    if (At(T::Ada_Par_Open)) {
        ++Pos;
        subpool = Parse_Name();
        if (!subpool || !Accept(T::Ada_Par_Close)) {
            Restore(mark);
            return nullptr;
        }
    }
    // 'new T'(X)' is tried as a qualified expression first. Otherwise a subtype indication, as in
    // 'new T', is parsed and undone if it fails.
    Node allocated = Parse_Qualified_Name();
    if (!allocated) {
        Mark before = Save();
        allocated = Parse_Subtype_Indication();
        if (!allocated) Restore(before);
    }
    if (!allocated) {
        Restore(mark);
        return nullptr;
    }
    return Make(K::Ada_Allocator, start, {subpool, allocated});
}

// qualified_name ::= qual_name ' (paren_expr | aggregate)
// qual_name ::= direct_name {. direct_name | ' identifier}
Node Parser::Parse_Qualified_Name() {
    // The prefix accepts dotted names and argument-less attributes such as P.T'Base. A final tick
    // must then introduce a parenthesized expression or aggregate, or Pos returns to start.
    int32_t start = Pos;
    Node prefix = Parse_Direct_Name();
    if (!prefix) return nullptr;
    for (;;) {
        if (At(T::Ada_Dot) && Is_Direct_Name_Token(Tok(1))) {
            ++Pos;
            Node suffix = Parse_Direct_Name();
            prefix = Make(K::Ada_Dotted_Name, start, {prefix, suffix});
        } else if (At(T::Ada_Tick) && At(T::Ada_Identifier, 1)) {
            ++Pos;
            Node attribute = Parse_Identifier();
            prefix = Make(K::Ada_Attribute_Ref, start, {prefix, attribute, nullptr});
        } else {
            break;
        }
    }
    if (At(T::Ada_Tick)) {
        ++Pos;
        Node operand = Parse_Paren_Expr();
        if (!operand) operand = Parse_Aggregate();
        if (operand) return Make(K::Ada_Qual_Expr, start, {prefix, operand});
    }
    Pos = start;
    return nullptr;
}

// if_expr ::= if expr then expr {elsif expr then expr} [else expr]
Node Parser::Parse_If_Expr() {
    int32_t start = Pos;
    if (!Accept(T::Ada_If)) return nullptr;
    // The condition, 'then' and its value are required; any failure resets to 'if'.
    Node condition = Parse_Expr();
    if (!condition || !Accept(T::Ada_Then)) {
        Pos = start;
        return nullptr;
    }
    Node then_value = Parse_Expr();
    if (!then_value) {
        Pos = start;
        return nullptr;
    }
    int32_t parts_start = Pos;
    Node_Vector parts;
    // Each elsif part is all-or-nothing. A part that does not complete is given back from its
    // 'elsif', and earlier parts are kept.
    while (At(T::Ada_Elsif)) {
        int32_t part_start = Pos;
        ++Pos;
        Node part_condition = Parse_Expr();
        Node part_value = nullptr;
        if (part_condition && Accept(T::Ada_Then)) part_value = Parse_Expr();
        if (!part_value) {
            Pos = part_start;
            break;
        }
        parts.push_back(Make(K::Ada_Elsif_Expr_Part, part_start, {part_condition, part_value}));
    }
    // The list is always built, and is empty when there are no elsif parts.
    Node alternatives = Make_List(K::Ada_Elsif_Expr_Part_List, parts_start, parts);
    Node else_value = nullptr;
    if (At(T::Ada_Else)) {
        ++Pos;
        else_value = Parse_Expr();
        // An 'else' without an expression is given back, and else_value stays null.
        if (!else_value) --Pos;
    }
    return Make(K::Ada_If_Expr, start, {condition, then_value, alternatives, else_value});
}

// case_expr ::= case expr is case_expr_alt {, case_expr_alt}
// case_expr_alt ::= when choice_list => expr
Node Parser::Parse_Case_Expr() {
    int32_t start = Pos;
    if (!Accept(T::Ada_Case)) return nullptr;
    Node selector = Parse_Expr();
    if (!selector || !Accept(T::Ada_Is)) {
        Pos = start;
        return nullptr;
    }
    int32_t cases_start = Pos;
    Node_Vector cases;
    for (;;) {
        int32_t alt_start = Pos;
        // Alternatives after the first need a leading comma. A failing alternative is given back
        // from before its comma, so the comma stays for the caller.
        if (!cases.empty() && !Accept(T::Ada_Comma)) break;
        int32_t when_pos = Pos;
        Node choices = nullptr;
        Node value = nullptr;
        if (Accept(T::Ada_When)) {
            choices = Parse_Choice_List();
            if (choices && Accept(T::Ada_Arrow)) value = Parse_Expr();
        }
        if (!value) {
            Pos = alt_start;
            break;
        }
        // Each alternative starts at its 'when' and excludes the comma.
        cases.push_back(Make(K::Ada_Case_Expr_Alternative, when_pos, {choices, value}));
    }
    // At least one alternative is required.
    if (cases.empty()) {
        Pos = start;
        return nullptr;
    }
    Node list = Make_List(K::Ada_Case_Expr_Alternative_List, cases_start, cases);
    return Make(K::Ada_Case_Expr, start, {selector, list});
}

// quantified_expr ::= for (all | some) for_loop_param_spec => (expr | discrete_range)
Node Parser::Parse_Quantified_Expr() {
    int32_t start = Pos;
    if (!At(T::Ada_For)) return nullptr;
    Node quantifier = nullptr;
    // 'all' is a token kind but 'some' is matched as a word. ++Pos skips 'for' and Make_Token_Node
    // consumes the quantifier, so the spec is parsed after it.
    if (At(T::Ada_All, 1)) {
        ++Pos;
        quantifier = Make_Token_Node(K::Ada_Quantifier_All);
    } else if (At_Word("some", 1)) {
        ++Pos;
        quantifier = Make_Token_Node(K::Ada_Quantifier_Some);
    } else {
        return nullptr;
    }
    Node spec = Parse_For_Loop_Param_Spec();
    Node predicate = nullptr;
    if (spec && Accept(T::Ada_Arrow)) {
        predicate = Parse_Expr();
        // The predicate falls back to a range only when no expression parses.
        if (!predicate) predicate = Parse_Range_Or_Range_Attribute();
    }
    if (!predicate) {
        Pos = start;
        return nullptr;
    }
    return Make(K::Ada_Quantified_Expr, start, {quantifier, spec, predicate});
}

// declare_expr ::= declare {object_decl | pragma} begin expr
// Only object declarations and renamings: a named number ("X : constant :=
// 1;") is no declare item, and ends the list.
Node Parser::Parse_Decl_Expr() {
    int32_t start = Pos;
    if (!At(T::Ada_Declare)) return nullptr;
    // The mark lets a declare expression without 'begin' and an expression be undone whole,
    // including declarations already parsed.
    Mark mark = Save();
    ++Pos;
    int32_t decls_start = Pos;
    Node_Vector decls;
    for (;;) {
        Mark before_decl = Save();
        Node decl = At(T::Ada_Pragma) ? Parse_Pragma() : Parse_Object_Decl();
        if (!decl) break;
        // A number declaration is undone and ends the loop. 'begin' is then not at Pos, so the
        // whole declare expression fails.
        if (decl->Kind == K::Ada_Number_Decl) {
            Restore(before_decl);
            break;
        }
        decls.push_back(decl);
    }
    Node decl_list = Make_List(K::Ada_Ada_Node_List, decls_start, decls);
    Node value = nullptr;
    if (Accept(T::Ada_Begin)) value = Parse_Expr();
    if (!value) {
        Restore(mark);
        return nullptr;
    }
    return Make(K::Ada_Decl_Expr, start, {decl_list, value});
}

// ---------------------------------------------------------------------------
// Aggregates

// "expr with", the ancestor part of an extension aggregate; nullptr when absent
Node Parser::Parse_Ancestor_Part() {
    // Both the expression and 'with' must be present; otherwise nothing is consumed and the
    // aggregate has no ancestor.
    int32_t start = Pos;
    Node ancestor = Parse_Expr();
    if (ancestor && Accept(T::Ada_With)) return ancestor;
    Pos = start;
    return nullptr;
}

// aggregate ::= ( [expr with] aggregate_assoc {, aggregate_assoc} )
//             | ( [expr with] null record )
//             | [ [expr with] {aggregate_assoc ,} ]
Node Parser::Parse_Aggregate() {
    if (At(T::Ada_Brack_Open)) return Parse_Bracket_Aggregate();
    if (!At(T::Ada_Par_Open)) return nullptr;
    int32_t start = Pos;
    ++Pos;
    Node ancestor = Parse_Ancestor_Part();
    int32_t assocs_start = Pos;
    if (Node first = Parse_Aggregate_Assoc()) {
        Node_Vector assocs{first};
        Parse_More_Items(assocs, T::Ada_Comma, &Parser::Parse_Aggregate_Assoc);
        // The list is made before ')' is consumed, so its span ends at the last association while
        // the aggregate includes the ')'.
        if (At(T::Ada_Par_Close)) {
            Node list = Make_List(K::Ada_Assoc_List, assocs_start, assocs);
            ++Pos;
            return Make(K::Ada_Aggregate, start, {ancestor, list});
        }
    }
    // Reading resumes right after the ancestor part. '(null record)' lands here because 'null'
    // parses as a positional association and 'record' is not ')'.
    Pos = assocs_start;
    if (At(T::Ada_Null) && At(T::Ada_Record, 1) && At(T::Ada_Par_Close, 2)) {
        Pos += 2;
        // The empty list takes its position with Pos on the ')' after 'null record'; then the ')'
        // is consumed.
        Node assocs = Make_Absent_List(K::Ada_Assoc_List);
        ++Pos;
        return Make(K::Ada_Null_Record_Aggregate, start, {ancestor, assocs});
    }
    // Nothing matched, so Pos goes back to the '('.
    Pos = start;
    return nullptr;
}

Node Parser::Parse_Bracket_Aggregate() {
    int32_t start = Pos;
    // Unlike the parenthesized form, no association is required: '[]' gives an empty Assoc_List.
    if (!Accept(T::Ada_Brack_Open)) return nullptr;
    Node ancestor = Parse_Ancestor_Part();
    int32_t assocs_start = Pos;
    Node_Vector assocs;
    if (Node first = Parse_Aggregate_Assoc()) {
        assocs.push_back(first);
        Parse_More_Items(assocs, T::Ada_Comma, &Parser::Parse_Aggregate_Assoc);
    }
    // A missing ']' undoes the whole aggregate, even when associations parsed.
    if (!At(T::Ada_Brack_Close)) {
        Pos = start;
        return nullptr;
    }
    Node list = Make_List(K::Ada_Assoc_List, assocs_start, assocs);
    ++Pos;
    return Make(K::Ada_Bracket_Aggregate, start, {ancestor, list});
}

// aggregate_assoc ::= iterated_assoc | [choice_list =>] (<> | expr)
Node Parser::Parse_Aggregate_Assoc() {
    // A 'for' that does not complete an iterated association falls through to the named and
    // positional forms.
    if (At(T::Ada_For))
        if (Node iterated = Parse_Iterated_Assoc()) return iterated;
    int32_t start = Pos;
    // The named form comes first, as in '1 | 2 => X' or 'others => <>'. Without '=>' and a value,
    // Pos returns to start and the same text is re-read as a positional value.
    if (Node choices = Parse_Choice_List()) {
        if (Accept(T::Ada_Arrow)) {
            Node value = At(T::Ada_Diamond) ? Make_Token_Node(K::Ada_Box_Expr) : Parse_Expr();
            if (value) return Make(K::Ada_Aggregate_Assoc, start, {choices, value});
        }
        Pos = start;
    }
    Node value = At(T::Ada_Diamond) ? Make_Token_Node(K::Ada_Box_Expr) : Parse_Expr();
    if (!value) return nullptr;
    // The absent designator list takes its position from Pos. So Pos is moved to the value's start
    // to make it, then back to its end.
    int32_t end = Pos;
    Pos = start;
    Node designators = Make_Absent_List(K::Ada_Alternatives_List);
    Pos = end;
    return Make(K::Ada_Aggregate_Assoc, start, {designators, value});
}

// iterated_assoc ::= for for_loop_param_spec [use expr] => expr
Node Parser::Parse_Iterated_Assoc() {
    int32_t start = Pos;
    if (!Accept(T::Ada_For)) return nullptr;
    Node spec = Parse_For_Loop_Param_Spec();
    Node key = nullptr;
    Node value = nullptr;
    if (spec) {
        bool ok = true;
        // A 'use' with no expression after it fails the whole association.
        if (Accept(T::Ada_Use)) {
            key = Parse_Expr();
            ok = key != nullptr;
        }
        if (ok && Accept(T::Ada_Arrow)) value = Parse_Expr();
    }
    if (!value) {
        Pos = start;
        return nullptr;
    }
    return Make(K::Ada_Iterated_Assoc, start, {spec, key, value});
}

// update_attr_aggregate ::= paren_aggregate | ( multidim_array_assoc {, multidim_array_assoc} )
// multidim_array_assoc ::= aggregate {| aggregate} => expr
// The arguments of 'Update are in parentheses, never in square brackets.
// Since a choice may itself be an aggregate, the first form always wins
// when both parse: a Multi_Dim_Array_Assoc is built only when it does not.
Node Parser::Parse_Update_Attr_Aggregate() {
    if (!At(T::Ada_Par_Open)) return nullptr;
    if (Node aggregate = Parse_Aggregate()) return aggregate;
    int32_t start = Pos;
    // Parse_Aggregate has reset Pos to this '(' on failure, so the Accept always succeeds here.
    if (!Accept(T::Ada_Par_Open)) return nullptr;
    int32_t assocs_start = Pos;
    Node_Vector assocs;
    for (;;) {
        int32_t assoc_start = Pos;
        if (!assocs.empty() && !Accept(T::Ada_Comma)) break;
        int32_t designators_start = Pos;
        Node_Vector designators;
        // Designators are aggregates joined by '|'. A '|' is consumed only when '(' or '[' follows
        // it; otherwise it stays and the '=>' check below fails.
        while (Node designator = Parse_Aggregate()) {
            designators.push_back(designator);
            if (!At(T::Ada_Pipe) || (!At(T::Ada_Par_Open, 1) && !At(T::Ada_Brack_Open, 1))) break;
            ++Pos;
        }
        Node value = nullptr;
        Node designator_list = nullptr;
        // An association needs at least one designator and '=>' followed by an expression;
        // otherwise Pos returns before its comma and the list ends.
        if (!designators.empty() && At(T::Ada_Arrow)) {
            designator_list = Make_List(K::Ada_Alternatives_List, designators_start, designators);
            ++Pos;
            value = Parse_Expr();
        }
        if (!value) {
            Pos = assoc_start;
            break;
        }
        assocs.push_back(Make(K::Ada_Multi_Dim_Array_Assoc, designators_start, {designator_list, value}));
    }
    // Zero associations or a missing ')' undo back to the '('.
    if (assocs.empty() || !At(T::Ada_Par_Close)) {
        Pos = start;
        return nullptr;
    }
    Node list = Make_List(K::Ada_Assoc_List, assocs_start, assocs);
    ++Pos;
    // The result is an ordinary Aggregate node with no ancestor, holding Multi_Dim_Array_Assoc
    // entries.
    return Make(K::Ada_Aggregate, start, {nullptr, list});
}

}  // namespace Libadalang::Implementation
