// The recursive-descent parser of Ada 2012 (with the Ada 2022 forms that real
// code uses). It builds the libadalang tree shapes of the kind table.
//
// Layout, as in GNAT's parser: one source file per Reference Manual chapter,
// each implementing the Parse_ functions of its section below. Every parsing
// function opens with the syntax rule it accepts and a line on its error
// recovery.
//
// Conventions shared by every chapter:
// - Pos is the current position in the significant tokens; Tok(0) is the
//   current token kind. The Termination token ends every stream, so reading
//   past the end always sees Termination.
// - A Parse_ function that cannot start returns nullptr and leaves Pos where
//   it was (no diagnostic). Once committed, it reports and returns an
//   incomplete node rather than nullptr. Units, bodies, definitions and
//   compound statements stop at a missing keyword (Expect_After_Cut):
//   "Cannot parse <rule>", what was expected, the fields parsed so far and
//   nothing more; the enclosing rules go on from that token.
// - Nodes are made with Make/Make_List/Make_Token_Node/Make_Ghost; children
//   are set in child order, null for an absent optional field.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "libadalang/implementation.hpp"

namespace Libadalang::Implementation {

using Common::Ada_Node_Kind_Type;
using Common::Token_Kind;
using Node = Bare_Node*;
using Node_Vector = std::vector<Bare_Node*>;

class Parser {
public:
    explicit Parser(Unit_Impl& unit);

    // The root: a pragma list, one compilation unit, or a compilation unit list.
    Node Parse_Root();
    // The root under Pragma_Rule: one pragma and nothing after it.
    Node Parse_Pragma_Root();

    // ---- Infrastructure (parser.cpp) ---------------------------------------

    int32_t Pos = 0;

    Token_Kind Tok(int lookahead = 0) const {
        // An index before the first token wraps around to a huge one.
        const uint64_t index = static_cast<uint64_t>(int64_t{Pos} + lookahead);
        return index < kinds_.size() ? kinds_[index] : Token_Kind::Ada_Termination;
    }
    bool At(Token_Kind kind, int lookahead = 0) const { return Tok(lookahead) == kind; }
    // An identifier whose lower-cased text is Word ("abstract", "overriding",
    // "tagged", ...: the words that the lexer gives as identifiers).
    bool At_Word(const char* word, int lookahead = 0) const;
    // Consumes the current token when it is of Kind.
    bool Accept(Token_Kind kind);
    bool Accept_Word(const char* word);
    // Consumes a token of Kind, or reports "Expected X, got Y" at the current
    // token and returns false without consuming.
    bool Expect(Token_Kind kind);
    // The recoverable ';': consumes it, or reports "Missing ';'" and goes on.
    void Expect_Semicolon();
    // A token required after a rule's cut point: consumes it, or reports
    // "Cannot parse <Rule>" at the rule's Start, then "Expected X, got Y" at
    // the current token, and returns false. The caller then builds its node
    // from the fields parsed so far and marks it incomplete.
    bool Expect_After_Cut(Token_Kind kind, int32_t start, const char* rule);
    void Report_Cannot_Parse(int32_t start, const char* rule);  // its first report
    static std::string Kind_In_Message(Token_Kind kind);  // a token kind as "Expected ..., got X" names it

    // A node spanning the tokens from Start to Pos - 1, with the given
    // children in child order (nullptr for an absent optional field).
    Node Make(Ada_Node_Kind_Type kind, int32_t start, std::initializer_list<Node> children);
    Node Make(Ada_Node_Kind_Type kind, int32_t start, const Node_Vector& children);
    // A list node over the tokens from Start to Pos - 1; zero-width at Start
    // when Items is empty.
    Node Make_List(Ada_Node_Kind_Type kind, int32_t start, const Node_Vector& items);
    // The empty list made for an absent optional part (one token earlier).
    Node Make_Absent_List(Ada_Node_Kind_Type kind);
    // A token node (Identifier, String_Literal, ...) for the current token, consumed.
    Node Make_Token_Node(Ada_Node_Kind_Type kind);
    // A node that consumed no token, zero-width at Pos (absent qualifiers,
    // Overriding_Unspecified, Mode_Default).
    Node Make_Ghost(Ada_Node_Kind_Type kind);
    // Absent/Present qualifier: Present (consuming the token) when At(kind).
    Node Make_Qualifier(Token_Kind kind, Ada_Node_Kind_Type absent, Ada_Node_Kind_Type present);
    Node Make_Word_Qualifier(const char* word, Ada_Node_Kind_Type absent, Ada_Node_Kind_Type present);
    // Make for a rule that failed after its cut point: the fields not parsed
    // are nullptr, and the node is incomplete.
    Node Make_Incomplete(Ada_Node_Kind_Type kind, int32_t start, std::initializer_list<Node> children);
    // Makes a node incomplete, and so every node made around it (Make).
    void Set_Incomplete(Node node) { if (node) node->Incomplete = true; }

    // Diagnostics at a significant token (its start location).
    void Error_At(int32_t token, const std::string& message);
    void Error_At(int32_t token, Langkit_Support::Text::Text_Type message);
    void Error(const std::string& message) { Error_At(Pos, message); }
    // "Skipped token <text>" at the current token, whose error-recovery node
    // the caller then makes; false (nothing to make) once cut short.
    bool Error_Skipped_Token();
    // Garbage is cut short: past Max_Diagnostics the tokens from Pos on are
    // skipped as one region with one last diagnostic, and nothing more is
    // reported.
    bool Is_Cut_Short() const { return cut_short_; }
    std::string Token_Text(int32_t token) const;  // iso-8859-1/utf-8 image for messages

    // Backtracking: a saved position and diagnostic count.
    struct Mark {
        int32_t Pos;
        size_t Diagnostic_Count;
    };
    Mark Save() const;
    void Restore(const Mark& mark);

    // Nesting guard: deep recursion gives a diagnostic instead of a stack overflow.
    bool Enter();  // false (with one diagnostic) when too deep
    void Leave() { --depth_; }
    struct Depth_Guard {
        Parser& P;
        bool Ok;
        explicit Depth_Guard(Parser& p) : P(p), Ok(p.Enter()) {}
        ~Depth_Guard() { if (Ok) P.Leave(); }
    };

    // ---- Chapter 2: lexical elements ----------------------------------------
    Node Parse_Identifier();        // Identifier token node, or nullptr
    Node Parse_Defining_Id();       // Defining_Name around an Identifier
    Node Parse_Defining_Id_List();  // Defining_Name_List: id {, id}

    // ---- Chapter 3: declarations and types (parser_ch03_declarations.cpp) ---
    Node Parse_Basic_Decl();                // one declarative item, or nullptr
    // The items of a declarative part up to a token that cannot start one,
    // with error recovery (Error_Decl) for skipped tokens when Recover.
    Node Parse_Decl_List(Ada_Node_Kind_Type list_kind, bool recover);
    Node Parse_Declarative_Part();          // Declarative_Part (snapping)
    Node Parse_Subtype_Indication();        // Subtype_Indication, or nullptr
    Node Parse_Discrete_Subtype_Indication();
    Node Parse_Type_Expr();                 // Subtype_Indication or Anonymous_Type
    Node Parse_Constraint();
    Node Parse_Component_Def();
    Node Parse_Discriminant_Part();
    Node Parse_Object_Decl();
    Node Parse_Type_Decl();
    Node Parse_Access_Def();                // access type definitions
    // Helpers of chapter 3.
    Node Parse_Defining_Name();             // Defining_Name around a static name, or nullptr
    Node Parse_Subtype_Name();              // name of a subtype mark: no call, no 'all'
    Node Parse_Range_Spec();                // range (a .. b | name | <>), or nullptr
    Node Parse_Index_Constraint_Item();     // a .. b, a 'Range name or a subtype indication
    Node Parse_Mode();                      // Mode; a zero-width Mode_Default when absent
    Node Parse_Anonymous_Type();            // Anonymous_Type around an array/access definition
    // The object declaration proper (Object_Decl or Extended_Return_Stmt_Object_Decl),
    // after its names and ':'; with_semicolon for declarations that end with one.
    Node Parse_Object_Decl_Rest(Ada_Node_Kind_Type kind, int32_t start, Node ids,
                                bool with_semicolon);
    Node Parse_Subtype_Decl();
    Node Parse_Type_Def();                  // every type definition of "type T is ..."
    Node Parse_Record_Type_Or_Private_Def();
    Node Parse_Derived_Type_Def();
    Node Parse_Interface_Type_Def();
    Node Parse_Real_Type_Def();
    Node Parse_Enum_Type_Def();
    Node Parse_Array_Type_Def();
    Node Parse_Record_Def();                // record ... end record | null record
    Node Parse_Component_List();
    Node Parse_Component_Item();
    Node Parse_Variant_Part();
    Node Parse_Sexpr_Or_Box();

    // ---- Chapter 4: names and expressions (parser_ch04_expressions.cpp) -----
    Node Parse_Name();                      // a name with its suffixes
    Node Parse_Static_Name();               // Identifier or Dotted_Name (unit and end names)
    Node Parse_Expr();                      // expression (with and then / or else)
    Node Parse_Simple_Expr();
    Node Parse_Primary();
    Node Parse_Aggregate();                 // Aggregate / Null_Record_Aggregate / Bracket_Aggregate
    Node Parse_Discrete_Range();            // range, subtype indication or 'Range
    Node Parse_Choice_List();               // Alternatives_List of choices
    Node Parse_Call_Suffix();               // Assoc_List in parentheses
    Node Parse_End_Name();                  // End_Name, or nullptr

    // Chapter 4 helpers. Expressions follow the ordered-choice grammar: a
    // rule that does not match returns nullptr and leaves Pos unchanged,
    // without a diagnostic; statements and declarations report instead.
    Node Parse_Param_Assoc_List();          // {param_assoc ,}+ as an Assoc_List, no parentheses
    Node Parse_Direct_Name();               // Identifier, String_Literal or Char_Literal
    Node Parse_Identifier_End_Name();       // End_Name around an Identifier, or nullptr
    Node Parse_Range_Or_Range_Attribute();  // "a .. b" Bin_Op or a 'Range attribute name
    Node Parse_Boolean_Op();
    Node Parse_Relation();
    Node Parse_Term();
    Node Parse_Factor();
    // "{separator item}" after a first item, appended to Items; a separator
    // not followed by an item is left unread.
    void Parse_More_Items(Node_Vector& items, Token_Kind separator, Node (Parser::*item)());
    // Left-associative "Left {op operand}" for the operators Op_Kind maps
    // (No_Kind: not one); an operator whose operand fails is left unread.
    Node Parse_Binary_Ops(int32_t start, Node left, Ada_Node_Kind_Type (*op_kind)(Token_Kind),
                          Node (Parser::*operand)());
    Node Parse_Membership_Choice();
    Node Parse_Choice();
    Node Parse_Param_Assoc();
    Node Parse_Call_Suffix_Contents();      // the suffix between a call's parentheses
    Node Parse_Name_Suffix(int32_t start, Node prefix);
    Node Parse_Paren_Expr();
    Node Parse_Ancestor_Part();             // "expr with" of an extension aggregate
    Node Parse_Aggregate_Assoc();
    Node Parse_Iterated_Assoc();
    Node Parse_Bracket_Aggregate();
    Node Parse_Update_Attr_Aggregate();
    Node Parse_If_Expr();
    Node Parse_Case_Expr();
    Node Parse_Quantified_Expr();
    Node Parse_Decl_Expr();
    Node Parse_Allocator();
    Node Parse_Qualified_Name();            // qualified expression of an allocator
    bool Could_Start_Discrete_Subtype_Indication() const;
    Node Try_Discrete_Subtype_Indication();
    bool Token_Is_Word(int32_t token, const char* word) const;
    Node Parse_Name_Uncached();
    Node Parse_Expr_Uncached();
    Node Parse_Simple_Expr_Uncached();

    // Results of the rules that alternatives re-parse at the same position
    // (names, simple expressions, expressions), so that backtracking stays
    // linear. A direct-mapped cache on the token position: re-parses happen
    // close to the first parse, and a bounded table keeps small units cheap.
    struct Memo_Entry {
        int32_t Start = -1;        // the position this entry holds; -1: none
        int32_t End = -1;
        Node Result = nullptr;     // nullptr: the rule does not match at Start
        int32_t Diagnostics = -1;  // index in Memo_Diagnostics, -1 when none
    };
    std::vector<Memo_Entry> Name_Memo, Expr_Memo, Simple_Expr_Memo;
    std::vector<std::vector<Langkit_Support::Diagnostics::Diagnostic>> Memo_Diagnostics;
    Node Memoized(std::vector<Memo_Entry>& table, Node (Parser::*rule)());

    // ---- Chapter 5: statements (parser_ch05_statements.cpp) -----------------
    Node Parse_Stmt();                      // one statement (or pragma), or nullptr
    // Statements up to a token that cannot start one, with error recovery
    // (Error_Stmt for skipped tokens).
    Node Parse_Stmt_List();
    Node Parse_Handled_Stmts();             // Handled_Stmts (snapping)

    // Chapter 5 helpers.
    Node Parse_For_Loop_Param_Spec();       // For_Loop_Spec (also for quantified expressions)
    bool At_Stmt_List_End() const;
    Node Parse_Label();
    Node Parse_Named_Stmt();
    Node Parse_Name_Stmt();                 // assignment, requeue or procedure call
    Node Parse_Null_Stmt();
    Node Parse_If_Stmt();
    Node Parse_Case_Stmt();
    Node Parse_Loop_Stmt();                 // loop / while / for, unnamed
    Node Parse_Block_Stmt();                // begin / declare, unnamed
    Node Parse_Return_Stmt();               // simple or extended return
    Node Parse_Extended_Return_Object_Decl();
    Node Parse_Object_Mode();
    Node Parse_Exit_Stmt();
    Node Parse_Goto_Stmt();
    // "end [keyword] [identifier] ;" of a compound statement that starts at
    // Start: Keyword is nullptr for blocks, End_Name nullptr where no name
    // may follow. False when "end" or the keyword is missing: the rule fails
    // there (reported as Expect_After_Cut does) and no ';' is read.
    bool Parse_Compound_End(int32_t start, const char* rule, const Token_Kind* keyword, Node* end_name);
    void Report_Missing_Expr();
    // A missing expression after a rule's cut point: "Cannot parse <Rule>" at Start first.
    void Report_Missing_Expr_After_Cut(int32_t start, const char* rule);

    // ---- Chapter 6: subprograms (parser_ch06_subprograms.cpp) ---------------
    Node Parse_Subp_Spec();                 // Subp_Spec, or nullptr
    Node Parse_Params();                    // Params in parentheses, or nullptr
    Node Parse_Subp_Decl_Or_Body();         // every subprogram declaration or body
    // Helpers of chapter 6.
    Node Parse_Overriding_Indicator();      // zero-width Overriding_Unspecified when absent
    Node Parse_Param_Spec();
    Node Parse_Expr_Function_Expr();        // (expr) or an aggregate, or nullptr
    // The rest of a subprogram body after its aspects: is ... end [name];
    Node Parse_Subp_Body_Rest(int32_t start, Node overriding, Node spec, Node aspects);

    // ---- Chapter 7: packages (parser_ch07_packages.cpp) ---------------------
    Node Parse_Package_Decl();
    Node Parse_Package_Body();
    // Helpers of chapter 7.
    // package name [aspects] is ... [private ...] end [name]; as a node of
    // Kind (Package_Decl or Generic_Package_Internal); Start is the "package" token.
    Node Parse_Package_Spec(Ada_Node_Kind_Type kind, int32_t start);
    // "end [name] ;" closing a package or subprogram that starts at Start:
    // the End_Name or nullptr. Without "end", the rule fails (reported as
    // Expect_After_Cut does), Failed is set and no ';' is read.
    Node Parse_Unit_End(int32_t start, const char* rule, bool& failed);

    // ---- Chapter 8: visibility rules (parser_ch08_visibility.cpp) -----------
    Node Parse_Use_Clause();
    Node Parse_Renaming_Clause();           // Renaming_Clause, or nullptr

    // ---- Chapter 9: tasks and synchronization (parser_ch09_tasks.cpp) -------
    Node Parse_Task_Decl();                 // task type / single task
    Node Parse_Task_Body();
    Node Parse_Protected_Decl();
    Node Parse_Protected_Body();
    Node Parse_Entry_Decl();
    Node Parse_Entry_Body();
    Node Parse_Tasking_Stmt();              // accept, select, delay, abort, requeue
    // Helpers of chapter 9.
    Node Parse_Task_Def();                  // Task_Def, from "is"
    Node Parse_Protected_Def();             // Protected_Def, after "is [new ... with]"
    Node Parse_Sync_Parent_List();          // Parent_List: name {and name}
    Node Parse_Sync_Interfaces();           // [new Parent_List with], an empty list when absent
    // The items of a task or protected definition part, as a Decl_List.
    Node Parse_Sync_Items(bool is_protected, bool is_private);
    Node Parse_Protected_Component_Decl();  // Component_Decl in a protected private part
    Node Parse_Entry_Family();              // the family in "entry E (Family)", or nullptr
    Node Parse_Discrete_Subtype_Definition();
    Node Parse_Accept_Stmt();
    Node Parse_Select_Stmt();
    // What task and protected bodies share after "task body" / "protected
    // body": the name, the aspects and "is"; for "is separate" the whole stub.
    struct Body_Head {
        Node Name;
        Node Aspects;
        bool Failed;  // the rule (named Rule) failed: Name or "is" is missing
        Node Stub;    // the Stub_Kind node when the body is a stub, else nullptr
    };
    Body_Head Parse_Body_Head(int32_t start, Ada_Node_Kind_Type stub_kind, const char* rule);
    // The statements, end name and ";" of a task or entry body.
    bool Parse_Body_Statements(int32_t start, const char* rule, Node& stmts, Node& end_name);

    // ---- Chapter 10: program structure (parser_ch10_units.cpp) --------------
    Node Parse_Compilation_Unit();
    Node Parse_Context_Clause();            // Ada_Node_List of with/use/pragma
    Node Parse_Subunit();
    // Helpers of chapter 10.
    Node Parse_With_Clause();               // [limited] [private] with names;, or nullptr
    Node Parse_Library_Item();              // Library_Item, or nullptr
    Node Parse_Unit_Pragmas();              // Pragma_Node_List (possibly empty)

    // ---- Chapter 11: exceptions (parser_ch11_exceptions.cpp) ----------------
    Node Parse_Exception_Decl();
    Node Parse_Exception_Handler();
    Node Parse_Raise_Stmt();
    Node Parse_Raise_Expr();

    // Chapter 11 helpers.
    Node Parse_Exception_Handler_List();    // {handler | pragma}+ after "exception"

    // ---- Chapter 12: generic units (parser_ch12_generics.cpp) ---------------
    Node Parse_Generic_Decl();
    Node Parse_Generic_Instantiation();     // package/procedure/function X is new ...
    Node Parse_Generic_Formal_Part();
    // Helpers of chapter 12.
    bool At_Generic_Instantiation() const;  // package/procedure/function Name is new
    Node Parse_Generic_Formal_Decl();       // one formal, pragma or use clause, or nullptr
    Node Parse_Formal_Subp_Decl();          // with procedure/function ...;
    Node Parse_Formal_Type_Decl();          // type T ... is ...;
    Node Parse_Formal_Box_Type_Def();       // (<>), range <>, mod <>, digits <>, delta <> [digits <>]
    Node Parse_Generic_Actual_Part();       // ( Param_Assoc {, Param_Assoc} ) as Assoc_List
    Node Parse_Generic_Renaming();          // generic package/procedure/function X renames Y;

    // ---- Chapter 13: representation, aspects, pragmas (parser_ch13_representation.cpp)
    Node Parse_Aspect_Spec();               // "with" aspects, or nullptr
    Node Parse_Pragma();                    // Pragma_Node, or nullptr
    Node Parse_Rep_Clause();                // for ... use ...;, or nullptr
    // Helpers of chapter 13.
    Node Parse_Aspect_Assoc();
    Node Parse_Contract_Cases();            // ( guard => consequence {, ...} )
    Node Parse_Contract_Case_Assoc();
    Node Parse_Pragma_Argument();
    Node Parse_Component_Clause();          // Name at Position range First .. Last;
    Node Parse_Record_Rep_Clause_Rest(int32_t start, Node name);  // after "use record"

private:
    Node Make_Node(Ada_Node_Kind_Type kind, int32_t start, const Node* children, size_t count, bool is_list);
    // Adds a diagnostic, or cuts short in its place past Max_Diagnostics.
    void Report(Langkit_Support::Diagnostics::Diagnostic diagnostic);
    void Cut_Short();

    Unit_Impl& unit_;
    std::vector<Token_Kind> kinds_;  // of the significant tokens, for Tok
    int depth_ = 0;
    bool too_deep_reported_ = false;
    size_t too_deep_index_ = SIZE_MAX;  // position of its diagnostic, kept through Restore
    bool cut_short_ = false;
};

}  // namespace Libadalang::Implementation
