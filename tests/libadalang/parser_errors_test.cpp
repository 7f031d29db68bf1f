// Malformed input: every case gives located diagnostics and a tree as far as
// the source goes, and none crashes, hangs or overflows the stack.
#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"
#include "libadalang/analysis.hpp"
#include "tree_dump.hpp"

namespace {

using namespace Libadalang::Analysis;
using namespace Libadalang::Common;

// Feeds malformed or truncated Ada source to a fresh analysis context and checks what the parser
// returns: a root of the expected kind, diagnostics with line and column from 1 up, and a tree
// dump that is not empty. Error_Cases rows drive the Malformed fixture, which matches the first
// diagnostic as a substring and, when a row sets them, compares the full diagnostic text and the
// dump. Cut_Cases rows drive Cut_Short, which checks the exact count and the last message around
// the 1,000-error limit. Two plain tests cover per-token skipping of a bare declaration and every
// prefix of a tasking unit.
struct Error_Case {
    // Printed by PrintTo, so a failing row is shown by this label rather than by its source text.
    const char* Name;
    // A std::string rather than a const char*, so binary_bytes can keep its embedded '\0' byte; a
    // C string would end the source there.
    std::string Source;
    // Matched as a substring of the first pretty-printed diagnostic, so a row may give only the
    // message without its position, as "Nesting too deep" does.
    const char* First_Diagnostic;  // "" when the source is well formed
    // Ada_Compilation_Unit_List appears when tokens left over after the first unit become units of
    // their own, and for the empty file; otherwise the root is the single unit.
    Ada_Node_Kind_Type Root_Kind;
    // When set, every diagnostic ("input:L:C: message" lines) and the whole tree.
    const char* Diagnostics = nullptr;
    // Compared exactly with Tree_Dump::Dump of the root; when null, only the not-empty check on
    // the dump runs.
    const char* Dump = nullptr;
};

// Wraps the literal 1 in depth pairs of parentheses inside one object declaration; depth 2 gives
// "X : Integer := ((1));". With depth 100000 the source holds 200,000 parentheses, and the row
// expects a "Nesting too deep" diagnostic instead of unbounded recursion.
std::string Nested_Parentheses(int depth) {
    return "package P is\n   X : Integer := " + std::string(depth, '(') + "1" + std::string(depth, ')') +
           ";\nend P;\n";
}

// Rows are built during static initialization, so Nested_Parentheses and std::string concatenation
// run before any test. Where a row lists all diagnostics, they appear in the order the parser
// emits them: an inner "Cannot parse" and its cause come before the outer rule's, as in
// truncated_file.
const Error_Case Error_Cases[] = {
    // Reported at the token where the ';' was expected.
    {"missing_semicolon", "procedure P is\nbegin\n   null\nend P;\n", "4:1: Missing ';'", Ada_Compilation_Unit},
    {"unterminated_string", "package Q is\n   X : String := \"abc;\nend Q;\n", "2:18: Invalid token, ignored",
     Ada_Compilation_Unit},
    {"stray_end_after_the_unit", "procedure P is begin null; end P;\nend;\n", "2:1: Skipped token end",
     Ada_Compilation_Unit_List},
    {"truncated_file", "package body P is\n   procedure X is\n   begin\n      null;\n",
     "2:4: Cannot parse <subp_body>", Ada_Compilation_Unit, R"(input:2:4: Cannot parse <subp_body>
input:5:1: Expected 'end', got Termination
input:1:1: Cannot parse <package_body>
input:5:1: Expected 'end', got Termination
)"},
    // In iso-8859-1, 0xFF and 0xFE are letters: an identifier between invalid bytes.
    {"binary_bytes", std::string("\x01\x02\xff\xfe\x00\x7f", 6), "1:1: Invalid token, ignored",
     Ada_Compilation_Unit},
    {"empty_file", "", "", Ada_Compilation_Unit_List},
    {"nested_parentheses", Nested_Parentheses(100000), "Nesting too deep", Ada_Compilation_Unit},
    {"statement_in_a_task_definition", "package P is\n   task T is\n      entry E;\n      null;\n   end T;\nend P;\n",
     "4:7: Skipped token null", Ada_Compilation_Unit},
    {"select_without_end_select", "separate (P) task body T is begin\n   select accept E; or delay 1.0;\nend T;\n",
     "2:4: Cannot parse <select_stmt>", Ada_Compilation_Unit},
    {"context_clause_without_unit", "with Ada.Text_IO;\n", "1:1: End of input expected, got \"With\"",
     Ada_Compilation_Unit_List},
    {"generic_without_unit", "generic\n   type T is private;\n", "Expected 'package', got Termination",
     Ada_Compilation_Unit},
    {"pragma_without_identifier", "pragma (X);\npackage P is end P;\n", "1:8: Expected Identifier, got '('",
     Ada_Compilation_Unit},
    {"record_representation_without_end", "package P is\n   for R use record\n      A at 0 range 0 .. 7;\nend P;\n",
     "2:4: Cannot parse <record_rep_clause>", Ada_Compilation_Unit},
    // Only library units may be library items: any other declaration is
    // skipped token by token, each token making a unit of its own.
    {"object_declaration_as_library_item", "X : Integer := 1;\n", "1:1: Skipped token X", Ada_Compilation_Unit_List},
    {"number_declaration_as_library_item", "N : constant := 1;\n", "1:1: Skipped token N", Ada_Compilation_Unit_List},
    {"exception_declaration_as_library_item", "E : exception;\n", "1:1: Skipped token E", Ada_Compilation_Unit_List},
    {"type_declaration_as_library_item", "type T is range 1 .. 10;\n", "1:1: Skipped token type",
     Ada_Compilation_Unit_List},
    {"subtype_declaration_as_library_item", "subtype S is Integer;\n", "1:1: Skipped token subtype",
     Ada_Compilation_Unit_List},
    {"task_type_as_library_item", "task type T;\n", "1:1: Skipped token task", Ada_Compilation_Unit_List},
    {"task_body_as_library_item", "task body T is begin null; end T;\n", "1:1: Skipped token task",
     Ada_Compilation_Unit_List},
    {"protected_object_as_library_item", "protected P is end P;\n", "1:1: Skipped token protected",
     Ada_Compilation_Unit_List},
    {"protected_body_as_library_item", "protected body P is end P;\n", "1:1: Skipped token protected",
     Ada_Compilation_Unit_List},
    {"subprogram_body_stub_as_library_item", "procedure P is separate;\n", "1:1: Skipped token procedure",
     Ada_Compilation_Unit_List},
    {"package_body_stub_as_library_item", "package body P is separate;\n", "1:1: Skipped token package",
     Ada_Compilation_Unit_List},
    {"representation_clause_as_library_item", "for T'Size use 8;\n", "1:1: Skipped token for",
     Ada_Compilation_Unit_List},
    {"private_object_declaration", "private X : Integer;\n", "1:9: Skipped token X", Ada_Compilation_Unit_List},
    {"object_declaration_after_a_context_clause", "with A;\nX : Integer;\n", "2:1: Skipped token X",
     Ada_Compilation_Unit_List},
    // The plain argument is tried first and takes the guard "A > 0": the
    // argument list then stops at "=>".
    {"contract_case_as_pragma_argument", "pragma Contract_Cases (A > 0 => B);\npackage P is end P;\n",
     "1:30: Expected ')', got '=>'", Ada_Compilation_Unit},
    {"contract_cases_after_a_plain_argument", "pragma Contract_Cases (A > 0 => B, others => C);\npackage P is end P;\n",
     "1:30: Expected ')', got '=>'", Ada_Compilation_Unit},
    // Task and protected definitions and accept statements end with a single identifier.
    {"dotted_end_name_of_a_task_definition", "package P is\n   task T is\n   end A.B;\nend P;\n",
     "3:9: Missing ';'", Ada_Compilation_Unit},
    {"dotted_end_name_of_a_protected_definition", "package P is\n   protected O is\n   end A.B;\nend P;\n",
     "3:9: Missing ';'", Ada_Compilation_Unit},
    {"dotted_end_name_of_an_accept_statement",
     "separate (P) task body T is begin\n   accept E do null; end A.B;\nend T;\n", "2:27: Missing ';'",
     Ada_Compilation_Unit},
    // An at clause names a direct name, a record representation a static name.
    {"at_clause_with_a_dotted_name", "package P is\n   for A.B use at 16#10#;\nend P;\n",
     "2:16: Expected expression, got 'at'", Ada_Compilation_Unit},
    // (its "end record" then closes the package, and the rest is skipped)
    {"record_representation_of_a_call", "package P is\n   for R (1) use record\n   end record;\nend P;\n",
     "2:18: Expected expression, got 'record'", Ada_Compilation_Unit_List},
    // A rule that fails after its cut point keeps the fields it parsed, and
    // its node and those around it (a list only when the node is its last
    // item) are incomplete and reach up to the next token; the tokens left
    // over are units of their own.
    {"subprogram_body_without_begin", "procedure Test_Incorrect is\nend Test_Incorrect;\n",
     "1:1: Cannot parse <subp_body>", Ada_Compilation_Unit_List, R"(input:1:1: Cannot parse <subp_body>
input:2:1: Expected 'begin', got 'end'
input:2:1: Skipped token end
input:2:5: Skipped token Test_Incorrect
input:2:19: Skipped token ;
)",
     R"(CompilationUnitList[1:1-2:20]
|  CompilationUnit[1:1-2:1] <<INCOMPLETE>>
|  |prelude:
|  |  AdaNodeList[1:1-1:1]: <empty list>
|  |body:
|  |  LibraryItem[1:1-2:1] <<INCOMPLETE>>
|  |  |has_private:
|  |  |  PrivateAbsent[1:1-1:1]
|  |  |item:
|  |  |  SubpBody[1:1-2:1] <<INCOMPLETE>>
|  |  |  |overriding:
|  |  |  |  OverridingUnspecified[1:1-1:1]
|  |  |  |subp_spec:
|  |  |  |  SubpSpec[1:1-1:25]
|  |  |  |  |subp_kind:
|  |  |  |  |  SubpKindProcedure[1:1-1:10]
|  |  |  |  |subp_name:
|  |  |  |  |  DefiningName[1:11-1:25]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[1:11-1:25]: Test_Incorrect
|  |  |  |  |subp_params: <null>
|  |  |  |  |subp_returns: <null>
|  |  |  |aspects: <null>
|  |  |  |decls:
|  |  |  |  DeclarativePart[1:28-2:1]
|  |  |  |  |decls:
|  |  |  |  |  AdaNodeList[1:28-1:28]: <empty list>
|  |  |  |stmts: <null>
|  |  |  |end_name: <null>
|  |pragmas:
|  |  PragmaNodeList[1:28-1:28]: <empty list>
|  CompilationUnit[2:1-2:4]
|  |prelude:
|  |  AdaNodeList[1:28-1:28]: <empty list>
|  |body:
|  |  LibraryItem[2:1-2:4]
|  |  |has_private:
|  |  |  PrivateAbsent[1:28-1:28]
|  |  |item:
|  |  |  ErrorDecl[2:1-2:4]
|  |pragmas:
|  |  PragmaNodeList[2:4-2:4]: <empty list>
|  CompilationUnit[2:5-2:19]
|  |prelude:
|  |  AdaNodeList[2:4-2:4]: <empty list>
|  |body:
|  |  LibraryItem[2:5-2:19]
|  |  |has_private:
|  |  |  PrivateAbsent[2:4-2:4]
|  |  |item:
|  |  |  ErrorDecl[2:5-2:19]
|  |pragmas:
|  |  PragmaNodeList[2:19-2:19]: <empty list>
|  CompilationUnit[2:19-2:20]
|  |prelude:
|  |  AdaNodeList[2:19-2:19]: <empty list>
|  |body:
|  |  LibraryItem[2:19-2:20]
|  |  |has_private:
|  |  |  PrivateAbsent[2:19-2:19]
|  |  |item:
|  |  |  ErrorDecl[2:19-2:20]
|  |pragmas:
|  |  PragmaNodeList[2:20-2:20]: <empty list>
)"},
    // A nested body that stops early leaves its "end" to the body around it,
    // whose own "end" is then left over.
    {"nested_body_without_begin", "package body P is\n   procedure Q is\n   end Q;\nend P;\n",
     "2:4: Cannot parse <subp_body>", Ada_Compilation_Unit_List, R"(input:2:4: Cannot parse <subp_body>
input:3:4: Expected 'begin', got 'end'
input:4:1: Skipped token end
input:4:5: Skipped token P
input:4:6: Skipped token ;
)"},
    // Each list of declarations ends with an incomplete body, and so ends
    // where that body does: at the end of input.
    {"nested_bodies_cut_short", "procedure P is\n   procedure Q is\n      procedure R is\n      begin\n",
     "3:7: Cannot parse <subp_body>", Ada_Compilation_Unit, R"(input:3:7: Cannot parse <subp_body>
input:5:1: Expected 'end', got Termination
input:2:4: Cannot parse <subp_body>
input:5:1: Expected 'begin', got Termination
input:1:1: Cannot parse <subp_body>
input:5:1: Expected 'begin', got Termination
)",
     R"(CompilationUnit[1:1-5:1] <<INCOMPLETE>>
|prelude:
|  AdaNodeList[1:1-1:1]: <empty list>
|body:
|  LibraryItem[1:1-5:1] <<INCOMPLETE>>
|  |has_private:
|  |  PrivateAbsent[1:1-1:1]
|  |item:
|  |  SubpBody[1:1-5:1] <<INCOMPLETE>>
|  |  |overriding:
|  |  |  OverridingUnspecified[1:1-1:1]
|  |  |subp_spec:
|  |  |  SubpSpec[1:1-1:12]
|  |  |  |subp_kind:
|  |  |  |  SubpKindProcedure[1:1-1:10]
|  |  |  |subp_name:
|  |  |  |  DefiningName[1:11-1:12]
|  |  |  |  |name:
|  |  |  |  |  Id[1:11-1:12]: P
|  |  |  |subp_params: <null>
|  |  |  |subp_returns: <null>
|  |  |aspects: <null>
|  |  |decls:
|  |  |  DeclarativePart[1:15-5:1] <<INCOMPLETE>>
|  |  |  |decls:
|  |  |  |  AdaNodeList[2:4-5:1] <<INCOMPLETE>>
|  |  |  |  |  SubpBody[2:4-5:1] <<INCOMPLETE>>
|  |  |  |  |  |overriding:
|  |  |  |  |  |  OverridingUnspecified[1:15-1:15]
|  |  |  |  |  |subp_spec:
|  |  |  |  |  |  SubpSpec[2:4-2:15]
|  |  |  |  |  |  |subp_kind:
|  |  |  |  |  |  |  SubpKindProcedure[2:4-2:13]
|  |  |  |  |  |  |subp_name:
|  |  |  |  |  |  |  DefiningName[2:14-2:15]
|  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  Id[2:14-2:15]: Q
|  |  |  |  |  |  |subp_params: <null>
|  |  |  |  |  |  |subp_returns: <null>
|  |  |  |  |  |aspects: <null>
|  |  |  |  |  |decls:
|  |  |  |  |  |  DeclarativePart[2:18-5:1] <<INCOMPLETE>>
|  |  |  |  |  |  |decls:
|  |  |  |  |  |  |  AdaNodeList[3:7-5:1] <<INCOMPLETE>>
|  |  |  |  |  |  |  |  SubpBody[3:7-5:1] <<INCOMPLETE>>
|  |  |  |  |  |  |  |  |overriding:
|  |  |  |  |  |  |  |  |  OverridingUnspecified[2:18-2:18]
|  |  |  |  |  |  |  |  |subp_spec:
|  |  |  |  |  |  |  |  |  SubpSpec[3:7-3:18]
|  |  |  |  |  |  |  |  |  |subp_kind:
|  |  |  |  |  |  |  |  |  |  SubpKindProcedure[3:7-3:16]
|  |  |  |  |  |  |  |  |  |subp_name:
|  |  |  |  |  |  |  |  |  |  DefiningName[3:17-3:18]
|  |  |  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  |  |  Id[3:17-3:18]: R
|  |  |  |  |  |  |  |  |  |subp_params: <null>
|  |  |  |  |  |  |  |  |  |subp_returns: <null>
|  |  |  |  |  |  |  |  |aspects: <null>
|  |  |  |  |  |  |  |  |decls:
|  |  |  |  |  |  |  |  |  DeclarativePart[3:21-4:7]
|  |  |  |  |  |  |  |  |  |decls:
|  |  |  |  |  |  |  |  |  |  AdaNodeList[3:21-3:21]: <empty list>
|  |  |  |  |  |  |  |  |stmts:
|  |  |  |  |  |  |  |  |  HandledStmts[4:12-5:1]
|  |  |  |  |  |  |  |  |  |stmts:
|  |  |  |  |  |  |  |  |  |  StmtList[4:12-4:12]: <empty list>
|  |  |  |  |  |  |  |  |  |exceptions:
|  |  |  |  |  |  |  |  |  |  AdaNodeList[3:21-3:21]: <empty list>
|  |  |  |  |  |  |  |  |end_name: <null>
|  |  |  |  |  |stmts: <null>
|  |  |  |  |  |end_name: <null>
|  |  |stmts: <null>
|  |  |end_name: <null>
|pragmas:
|  PragmaNodeList[4:12-4:12]: <empty list>
)"},
    {"package_without_is", "package P\n   X : Integer;\nend P;\n", "1:1: Cannot parse <package_decl>",
     Ada_Compilation_Unit_List},
    {"task_body_without_end", "separate (P) task body T is begin\n   null;\n", "1:14: Cannot parse <task_body>",
     Ada_Compilation_Unit, R"(input:1:14: Cannot parse <task_body>
input:3:1: Expected 'end', got Termination
)"},
    // Compound statements stop likewise; the token that failed them is skipped.
    {"loop_end_without_loop", "procedure P is begin\n   while X loop null; end;\nend P;\n",
     "2:4: Cannot parse <while_loop_stmt>", Ada_Compilation_Unit, R"(input:2:4: Cannot parse <while_loop_stmt>
input:2:26: Expected 'loop', got ';'
input:2:26: Skipped token ;
)"},
    {"case_without_alternatives", "procedure P is begin\n   case X is\n   end case;\nend P;\n",
     "2:4: Cannot parse <case_stmt>", Ada_Compilation_Unit_List},
    {"protected_object_without_is", "package P is\n   protected O\n      procedure Q;\n   end O;\nend P;\n",
     "2:4: Cannot parse <single_protected_decl>", Ada_Compilation_Unit_List},
    {"bad_brackets_encoding", "package P is\n   X : Integer := A[\"123\"];\nend P;\n",
     "2:19: invalid brackets encoding", Ada_Compilation_Unit},
};

// Empty fixture whose only job is to bind Error_Case as the parameter type for TEST_P.
class Malformed : public ::testing::TestWithParam<Error_Case> {};

TEST_P(Malformed, Recovers) {
    const Error_Case& c = GetParam();
    // A new context for each row, so no unit parsed for an earlier row is shared with this one.
    auto unit = Create_Context().Get_From_Buffer("bad.adb", "", c.Source);
    // ASSERT rather than EXPECT, because Kind() and the dumps below need a root; a null root ends
    // the test here.
    ASSERT_FALSE(unit.Root().Is_Null());
    EXPECT_EQ(unit.Root().Kind(), c.Root_Kind);
    // An empty First_Diagnostic marks a well-formed source (empty_file is the only such row); the
    // early return also skips the dump checks.
    if (c.First_Diagnostic[0] == '\0') {
        EXPECT_FALSE(unit.Has_Diagnostics());
        return;
    }
    // ASSERT guards front() below, which would otherwise be called on an empty diagnostic list.
    ASSERT_TRUE(unit.Has_Diagnostics());
    std::string first = Langkit_Support::Diagnostics::To_Pretty_String(unit.Diagnostics().front());
    // Streaming first prints the actual message when the expected text is not found in it.
    EXPECT_NE(first.find(c.First_Diagnostic), std::string::npos) << first;
    std::string diagnostics;
    for (const auto& diagnostic : unit.Diagnostics()) {
        // Lines and columns count from 1, so a 0 here means a diagnostic with no real position;
        // the 1u literals keep the comparison unsigned.
        EXPECT_GE(diagnostic.Sloc_Range.Start.Line, 1u);
        EXPECT_GE(diagnostic.Sloc_Range.Start.Column, 1u);
        // Rebuilds the form used by the Diagnostics field: To_Pretty_String gives "L:C: message",
        // so the prefix and newline turn it into "input:2:4: Cannot parse <subp_body>\n".
        diagnostics += "input:" + Langkit_Support::Diagnostics::To_Pretty_String(diagnostic) + "\n";
    }
    // Only rows that set Diagnostics get the exact comparison; the others are checked only on
    // their first diagnostic.
    if (c.Diagnostics) {
        EXPECT_EQ(diagnostics, c.Diagnostics);
    }
    if (c.Dump) {
        EXPECT_EQ(Tree_Dump::Dump(unit.Root()), c.Dump);
    }
    // The tree can be walked and dumped whatever its holes.
    EXPECT_FALSE(Tree_Dump::Dump(unit.Root()).empty());
}

// gtest finds this overload through argument-dependent lookup, since it is in the same namespace
// as Error_Case, and prints only the name instead of sources that may hold 200,000 characters or
// binary bytes.
void PrintTo(const Error_Case& row, std::ostream* out) { *out << row.Name; }

// Runs Recovers once for each row of Error_Cases, with Case_Name() passed as the name generator.
INSTANTIATE_TEST_SUITE_P(Parser_Errors, Malformed, ::testing::ValuesIn(Error_Cases), Case_Name());

// A file holding only an object declaration: no library unit starts at any
// of its tokens, so each one is skipped into a unit of its own.
TEST(Parser_Errors, Declaration_Outside_A_Library_Unit_Is_Skipped) {
    auto unit = Create_Context().Get_From_Buffer("x.ads", "", "X : T;");
    // One skip per token, punctuation included: X in column 1, ':' in 3, T in 5 and ';' in 6.
    EXPECT_EQ(Tree_Dump::Diagnostics_Image(unit),
              "1:1: Skipped token X\n"
              "1:3: Skipped token :\n"
              "1:5: Skipped token T\n"
              "1:6: Skipped token ;\n");
    // Each CompilationUnit spans exactly its one token, for instance [1:3-1:4] for ':', while its
    // empty prelude and PrivateAbsent sit at zero width at the end of the token before (1:2).
    EXPECT_EQ(Tree_Dump::Dump(unit.Root()), R"(CompilationUnitList[1:1-1:7]
|  CompilationUnit[1:1-1:2]
|  |prelude:
|  |  AdaNodeList[1:1-1:1]: <empty list>
|  |body:
|  |  LibraryItem[1:1-1:2]
|  |  |has_private:
|  |  |  PrivateAbsent[1:1-1:1]
|  |  |item:
|  |  |  ErrorDecl[1:1-1:2]
|  |pragmas:
|  |  PragmaNodeList[1:2-1:2]: <empty list>
|  CompilationUnit[1:3-1:4]
|  |prelude:
|  |  AdaNodeList[1:2-1:2]: <empty list>
|  |body:
|  |  LibraryItem[1:3-1:4]
|  |  |has_private:
|  |  |  PrivateAbsent[1:2-1:2]
|  |  |item:
|  |  |  ErrorDecl[1:3-1:4]
|  |pragmas:
|  |  PragmaNodeList[1:4-1:4]: <empty list>
|  CompilationUnit[1:5-1:6]
|  |prelude:
|  |  AdaNodeList[1:4-1:4]: <empty list>
|  |body:
|  |  LibraryItem[1:5-1:6]
|  |  |has_private:
|  |  |  PrivateAbsent[1:4-1:4]
|  |  |item:
|  |  |  ErrorDecl[1:5-1:6]
|  |pragmas:
|  |  PragmaNodeList[1:6-1:6]: <empty list>
|  CompilationUnit[1:6-1:7]
|  |prelude:
|  |  AdaNodeList[1:6-1:6]: <empty list>
|  |body:
|  |  LibraryItem[1:6-1:7]
|  |  |has_private:
|  |  |  PrivateAbsent[1:6-1:6]
|  |  |item:
|  |  |  ErrorDecl[1:6-1:7]
|  |pragmas:
|  |  PragmaNodeList[1:7-1:7]: <empty list>
)");
}

// Garbage is cut short: past 1,000 diagnostics the rest of the file is skipped
// as one region, reported once with the number of tokens skipped. Fewer
// errors are all reported; lexing failures past the limit are counted.
struct Cut_Case {
    // Printed by PrintTo as the name of the test.
    const char* Name;
    std::string Source;
    // Exact size of the diagnostic list: 1001 once the limit is passed (1,000 ordinary diagnostics
    // plus one summary), 1000 when the errors only reach it and no summary is added.
    size_t Diagnostic_Count;
    // Compared exactly with the last diagnostic's pretty string, which has no "input:" prefix.
    const char* Last_Diagnostic;
    Ada_Node_Kind_Type Root_Kind;
};

// Concatenates count copies of text; a count of 0 or less gives an empty string. Repeated(")\n",
// 2) is ")\n)\n".
std::string Repeated(const std::string& text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) result += text;
    return result;
}

const Cut_Case Cut_Cases[] = {
    {"stray_tokens_past_the_limit", Repeated(")\n", 1500), 1001, "1001:1: Too many errors, 500 tokens skipped",
     Ada_Compilation_Unit_List},
    {"stray_tokens_at_the_limit", Repeated(")\n", 1000), 1000, "1000:1: Skipped token )", Ada_Compilation_Unit_List},
    {"statements_past_the_limit",
     "procedure P is\nbegin\n" + Repeated("   ) ;\n", 600) + "end P;\n", 1001,
     "503:4: Too many errors, 203 tokens skipped", Ada_Compilation_Unit},
    {"invalid_characters_in_a_valid_unit", "package P is\n" + Repeated("\x01", 1200) + "\nend P;\n", 1001,
     "2:1001: Too many errors, 200 more invalid tokens ignored", Ada_Compilation_Unit},
    {"invalid_characters_then_a_syntax_error", Repeated("\x01", 1200) + "\npackage P is X end P;\n", 1001,
     "2:14: Too many errors, 4 tokens skipped", Ada_Compilation_Unit},
};

// Empty fixture binding Cut_Case as the parameter type.
class Cut_Short : public ::testing::TestWithParam<Cut_Case> {};

TEST_P(Cut_Short, Diagnostics) {
    const Cut_Case& c = GetParam();
    auto unit = Create_Context().Get_From_Buffer("garbage.adb", "", c.Source);
    ASSERT_FALSE(unit.Root().Is_Null());
    EXPECT_EQ(unit.Root().Kind(), c.Root_Kind);
    // ASSERT so that a wrong count stops the test before back(), which would be called on an empty
    // list if the count were 0.
    ASSERT_EQ(unit.Diagnostics().size(), c.Diagnostic_Count);
    // Exact equality, unlike the substring match in Malformed, so both the position and the
    // skipped-token count must match.
    EXPECT_EQ(Langkit_Support::Diagnostics::To_Pretty_String(unit.Diagnostics().back()), c.Last_Diagnostic);
    EXPECT_FALSE(Tree_Dump::Dump(unit.Root()).empty());
}

// Prints only the name; the sources here hold thousands of repeated tokens.
void PrintTo(const Cut_Case& row, std::ostream* out) { *out << row.Name; }

// One Diagnostics test per Cut_Cases row, named through Case_Name().
INSTANTIATE_TEST_SUITE_P(Parser_Errors, Cut_Short, ::testing::ValuesIn(Cut_Cases), Case_Name());

// Every prefix of a valid unit parses without crashing and reports where the
// source stops; the full text parses cleanly.
TEST(Parser_Errors, Every_Prefix_Of_A_Tasking_Unit) {
    // Puts a with clause, a protected type with a private part, a protected body whose entry has a
    // barrier, a task spec and a task body with a select and terminate alternative into one
    // package body, so the cut points fall inside each of these constructs.
    const std::string source =
        "with Ada.Text_IO;\n"
        "package body P is\n"
        "   protected type Q is\n"
        "      entry Put (I : Integer);\n"
        "   private\n"
        "      Count : Natural := 0;\n"
        "   end Q;\n"
        "   protected body Q is\n"
        "      entry Put (I : Integer) when Count < 10 is\n"
        "      begin\n"
        "         Count := Count + 1;\n"
        "      end Put;\n"
        "   end Q;\n"
        "   task T is entry Go; end T;\n"
        "   task body T is\n"
        "   begin\n"
        "      select accept Go; or terminate; end select;\n"
        "   end T;\n"
        "end P;\n";
    // One context serves every prefix, and each prefix is parsed under the same file name
    // "prefix.adb".
    auto context = Create_Context();
    // length runs from 0, the empty buffer, through source.size() inclusive, so the last pass
    // parses the full text.
    for (size_t length = 0; length <= source.size(); ++length) {
        auto unit = context.Get_From_Buffer("prefix.adb", "", source.substr(0, length));
        // Streaming length names the prefix that failed.
        ASSERT_FALSE(unit.Root().Is_Null()) << length;
        // Only the full text must be free of diagnostics; shorter prefixes are required only to
        // give a non-null root.
        if (length == source.size()) {
            EXPECT_FALSE(unit.Has_Diagnostics());
        }
    }
}

}  // namespace
