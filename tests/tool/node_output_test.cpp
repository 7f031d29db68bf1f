// The inspection printers of Vuro_Utils over a small fixture with nested loops.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "captured_output.hpp"
#include "libadalang/iterators.hpp"
#include "vuro_utils.hpp"

namespace {

namespace Analysis = Libadalang::Analysis;
namespace Iterators = Libadalang::Iterators;
namespace Common = Libadalang::Common;

// TESTS_DIR is a build-time macro. Run_Find prints this exact path in its header, so the expected
// strings below reuse the same variable.
const std::string Fixture = std::string(TESTS_DIR) + "/fixtures/driver/nested_loops.adb";

// The outer loop's text as Put_Node_Text and Run_Find print it. It begins at the loop keyword with
// no indentation, while each later line keeps the fixture's leading blanks.
const std::string Outer_Loop =
    "loop\n"
    "      N := N + 1;\n"
    "      loop\n"
    "         exit;\n"
    "      end loop;\n"
    "      exit when N > 2;\n"
    "   end loop;";
const std::string Inner_Loop = "loop\n         exit;\n      end loop;";

class Node_Output : public ::testing::Test {
protected:
    // Members are initialized in declaration order, so the context exists before unit loads the
    // fixture through it.
    Analysis::Analysis_Context context = Analysis::Create_Context();
    Analysis::Analysis_Unit unit = context.Get_From_File(Fixture);
};

TEST_F(Node_Output, PutNodeIsTwoBlanksAndTheShortImage) {
    // Find_First gives the outer loop here, not the inner one; the next test relies on the same
    // order.
    const auto loop = Iterators::Find_First(unit.Root(), Iterators::Kind_Is(Common::Ada_Loop_Stmt));
    ASSERT_FALSE(loop.Is_Null());
    Captured_Output output;
    Vuro_Utils::Put_Node(loop);
    EXPECT_EQ(output.Text(), "  " + loop.Short_Image() + "\n");
    // Pins the image's kind prefix separately, since the first check would also pass if
    // Short_Image itself changed.
    EXPECT_TRUE(output.Text().starts_with("  <LoopStmt ")) << output.Text();
}

TEST_F(Node_Output, PutNodeTextKeepsTheSourceLines) {
    const auto object = Iterators::Find_First(unit.Root(), Iterators::Kind_Is(Common::Ada_Object_Decl));
    const auto loop = Iterators::Find_First(unit.Root(), Iterators::Kind_Is(Common::Ada_Loop_Stmt));
    Captured_Output output;
    Vuro_Utils::Put_Node_Text(object);
    Vuro_Utils::Put_Node_Text(loop);
    // Each Put_Node_Text call ends its node's text with one newline, so two calls give two blocks
    // back to back with nothing between them.
    EXPECT_EQ(output.Text(), "N : Integer := 0;\n" + Outer_Loop + "\n");
}

TEST_F(Node_Output, RunFindPrintsHeaderMatchesAndEmptyLine) {
    // The Tasks row has no match, so its body is empty and only the header and the closing blank
    // line remain.
    const struct {
        const char* label;
        Iterators::Ada_Node_Predicate predicate;
        std::string body;
    } cases[] = {
        {"Loops", Iterators::Kind_Is(Common::Ada_Loop_Stmt), Outer_Loop + "\n" + Inner_Loop + "\n"},
        {"Tasks", Iterators::Kind_Is(Common::Ada_Task_Body), ""},
        {"Exits", Iterators::Kind_Is(Common::Ada_Exit_Stmt), "exit;\nexit when N > 2;\n"},
    };
    for (const auto& c : cases) {
        Captured_Output output;
        Vuro_Utils::Run_Find(context, Fixture, c.label, c.predicate);
        // Every Run_Find output has the same shape: a header line, each match's text on its own
        // line in tree order, then one empty line.
        EXPECT_EQ(output.Text(), "[" + Fixture + "] " + c.label + ":\n" + c.body + "\n");
    }
}

TEST_F(Node_Output, RunFindOnTheRootPrintsTheWholeUnitFirst) {
    Captured_Output output;
    Vuro_Utils::Run_Find(context, Fixture, "All",
                         Iterators::Make_Predicate([](const Analysis::Ada_Node&) { return true; }));
    std::ifstream in(Fixture);
    const std::string whole_file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(output.Text().starts_with("[" + Fixture + "] All:\n" + whole_file)) << output.Text();
}

}  // namespace
