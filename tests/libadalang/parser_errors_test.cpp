// Malformed input: every case gives located diagnostics and a tree as far as
// the source goes, and none crashes, hangs or overflows the stack.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "libadalang/analysis.hpp"

namespace {

using namespace Libadalang::Analysis;
using namespace Libadalang::Common;

struct Error_Case {
    const char* Name;
    std::string Source;
    const char* First_Diagnostic;  // "" when the source is well formed
    Ada_Node_Kind_Type Root_Kind;
};

std::string Nested_Parentheses(int depth) {
    return "package P is\n   X : Integer := " + std::string(depth, '(') + "1" + std::string(depth, ')') +
           ";\nend P;\n";
}

const Error_Case Error_Cases[] = {
    {"missing_semicolon", "procedure P is\nbegin\n   null\nend P;\n", "3:4: Missing ';'", Ada_Compilation_Unit},
    {"unterminated_string", "package Q is\n   X : String := \"abc;\nend Q;\n", "2:18: Invalid token, ignored",
     Ada_Compilation_Unit},
    {"stray_end_after_the_unit", "procedure P is begin null; end P;\nend;\n", "2:1: Skipped token end",
     Ada_Compilation_Unit_List},
    {"truncated_file", "package body P is\n   procedure X is\n   begin\n      null;\n",
     "Expected 'end', got Termination", Ada_Compilation_Unit},
    // In iso-8859-1, 0xFF and 0xFE are letters: an identifier between invalid bytes.
    {"binary_bytes", std::string("\x01\x02\xff\xfe\x00\x7f", 6), "1:1: Invalid token, ignored",
     Ada_Compilation_Unit},
    {"empty_file", "", "", Ada_Compilation_Unit_List},
    {"nested_parentheses", Nested_Parentheses(100000), "Nesting too deep", Ada_Compilation_Unit},
    {"statement_in_a_task_definition", "package P is\n   task T is\n      entry E;\n      null;\n   end T;\nend P;\n",
     "4:7: Skipped token null", Ada_Compilation_Unit},
    {"select_without_end_select", "task body T is begin\n   select accept E; or delay 1.0;\nend T;\n",
     "3:5: Expected 'select', got Identifier", Ada_Compilation_Unit},
    {"context_clause_without_unit", "with Ada.Text_IO;\n", "1:1: End of input expected, got \"With\"",
     Ada_Compilation_Unit_List},
    {"generic_without_unit", "generic\n   type T is private;\n", "Expected 'package', got Termination",
     Ada_Compilation_Unit},
    {"pragma_without_identifier", "pragma (X);\npackage P is end P;\n", "1:8: Expected Identifier, got '('",
     Ada_Compilation_Unit},
    {"record_representation_without_end", "package P is\n   for R use record\n      A at 0 range 0 .. 7;\nend P;\n",
     "4:5: Expected 'record', got Identifier", Ada_Compilation_Unit},
};

class Malformed : public ::testing::TestWithParam<Error_Case> {};

TEST_P(Malformed, Reports_Located_Diagnostics_And_Keeps_A_Tree) {
    const Error_Case& c = GetParam();
    auto unit = Create_Context().Get_From_Buffer("bad.adb", "", c.Source);
    ASSERT_FALSE(unit.Root().Is_Null());
    EXPECT_EQ(unit.Root().Kind(), c.Root_Kind);
    if (c.First_Diagnostic[0] == '\0') {
        EXPECT_FALSE(unit.Has_Diagnostics());
        return;
    }
    ASSERT_TRUE(unit.Has_Diagnostics());
    std::string first = Langkit_Support::Diagnostics::To_Pretty_String(unit.Diagnostics().front());
    EXPECT_NE(first.find(c.First_Diagnostic), std::string::npos) << first;
    for (const auto& diagnostic : unit.Diagnostics()) {
        EXPECT_GE(diagnostic.Sloc_Range.Start.Line, 1u);
        EXPECT_GE(diagnostic.Sloc_Range.Start.Column, 1u);
    }
    // The tree can be walked and dumped whatever its holes.
    std::ostringstream dump;
    unit.Root().Print(dump);
    EXPECT_FALSE(dump.str().empty());
}

INSTANTIATE_TEST_SUITE_P(Parser_Errors, Malformed, ::testing::ValuesIn(Error_Cases),
                         [](const ::testing::TestParamInfo<Error_Case>& info) { return info.param.Name; });

// Every prefix of a valid unit parses without crashing and reports where the
// source stops; the full text parses cleanly.
TEST(Parser_Errors, Every_Prefix_Of_A_Tasking_Unit) {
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
    auto context = Create_Context();
    for (size_t length = 0; length <= source.size(); ++length) {
        auto unit = context.Get_From_Buffer("prefix.adb", "", source.substr(0, length));
        ASSERT_FALSE(unit.Root().Is_Null()) << length;
        if (length == source.size()) {
            EXPECT_FALSE(unit.Has_Diagnostics());
        }
    }
}

}  // namespace
