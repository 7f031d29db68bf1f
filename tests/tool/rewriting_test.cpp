/*
 * Exercises the rewriting session API on an analysis context. A context has at most one open
 * session. Edits go through node handles and leave the parsed tree untouched until Apply. A
 * successful Apply puts the edits into the unit's text and tree and closes the session; a failed
 * one leaves text, diagnostics and session as they were. The helpers find the public declaration
 * list, read a unit's text back as bytes, and reduce any Ada exception to its name so that each
 * misuse is checked by name. Each test builds its own context and ends with Apply or
 * Abort_Rewriting.
 */
#include "libadalang/rewriting.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ada_exception.hpp"
#include "langkit_support/text.hpp"
#include "libadalang/iterators.hpp"

namespace LAL = Libadalang::Analysis;
namespace RW = Libadalang::Rewriting;
namespace Common = Libadalang::Common;

namespace {

// Four declarations sit at list positions 1 to 4 (A to D). B carries a comment on its own line, so
// the tests can show that removing B spares the comment.
const std::string Four_Decls =
    "package P is\n"
    "   A : Integer;\n"
    "   B : Integer;  --  b\n"
    "   C : Integer;\n"
    "   D : Integer;\n"
    "end P;\n";

// The list of the public part (the first list is the context clause).
LAL::Ada_Node Public_Decls(const LAL::Analysis_Unit& unit) {
    // Find_First walks down from the root. The context clause is also an Ada_Node_List, so
    // matching on the kind alone could return it; the parent check picks the list under the public
    // part.
    return Libadalang::Iterators::Find_First(unit.Root(), Libadalang::Iterators::Make_Predicate(
        [](const LAL::Ada_Node& node) {
            // The root has no parent, so Parent is tested for null before its kind is read.
            return node.Kind() == Common::Ada_Ada_Node_List && !node.Parent().Is_Null() &&
                   node.Parent().Kind() == Common::Ada_Public_Part;
        }));
}

std::string Text_Of(const LAL::Analysis_Unit& unit) {
    // The test sources are ASCII, so encoding as ISO-8859-1 gives one byte per character, and the
    // result compares directly with the std::string literals.
    return Langkit_Support::Text::Encode(unit.Text(), "iso-8859-1");
}

// Returns the name of the Ada exception the call raises, or "none" when it returns normally. A
// missing error therefore shows up as a plain mismatch; exceptions of other types still propagate.
template <typename Call>
std::string Error_Name(Call call) {
    try {
        call();
    } catch (const Ada::Exception& e) {
        return e.Exception_Name();
    }
    return "none";
}

}  // namespace

TEST(Rewriting, One_Handle_Per_Context) {
    LAL::Analysis_Context context = LAL::Create_Context();
    // Before Start_Rewriting, a context has no handle.
    EXPECT_TRUE(RW::Handle(context).Is_Null());
    RW::Rewriting_Handle handle = RW::Start_Rewriting(context);
    EXPECT_EQ(RW::Handle(context), handle);
    // A second start on the same context while a session is open raises PROGRAM_ERROR.
    EXPECT_EQ(Error_Name([&] { RW::Start_Rewriting(context); }), "PROGRAM_ERROR");

    // Another context is free.
    LAL::Analysis_Context other = LAL::Create_Context();
    // The one-session rule is per context: another context can open its own session while the
    // first is still open.
    RW::Rewriting_Handle second = RW::Start_Rewriting(other);
    RW::Abort_Rewriting(second);

    // Abort resets both the local handle and the context's, after which a new session can start on
    // the same context.
    RW::Abort_Rewriting(handle);
    EXPECT_TRUE(handle.Is_Null());
    EXPECT_TRUE(RW::Handle(context).Is_Null());
    RW::Rewriting_Handle again = RW::Start_Rewriting(context);
    RW::Abort_Rewriting(again);
}

TEST(Rewriting, Removes_At_Positions_Of_The_Edited_List_And_Applies) {
    LAL::Analysis_Context context = LAL::Create_Context();
    LAL::Analysis_Unit unit = context.Get_From_Buffer("p.ads", "", Four_Decls);
    ASSERT_FALSE(unit.Has_Diagnostics());
    const LAL::Ada_Node list = Public_Decls(unit);
    ASSERT_EQ(list.Children_Count(), 4);

    RW::Rewriting_Handle handle = RW::Start_Rewriting(context);
    // No unit handle exists yet, because no edit has been made.
    EXPECT_TRUE(RW::Unit_Handles(handle).empty());
    const RW::Node_Rewriting_Handle list_handle = RW::Handle(list);
    EXPECT_EQ(RW::Handle(list), list_handle);

    // Positions are 1-based. Removing 2 takes B, leaving A C D, so the same index on the next line
    // removes C.
    RW::Remove_Child(list_handle, 2);  // B
    RW::Remove_Child(RW::Handle(list), 2);  // C, now second
    EXPECT_EQ(RW::Children_Count(list_handle), 2);
    // After both removals, position 2 holds D, which is still child 4 of the unparsed tree.
    EXPECT_EQ(RW::Node(RW::Child(list_handle, 2)), list.Child(4));
    EXPECT_EQ(list.Children_Count(), 4);  // the tree itself is unchanged until Apply

    // Exactly one unit was edited, so there is exactly one unit handle, and it points back at that
    // unit.
    const auto units = RW::Unit_Handles(handle);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(RW::Unit(units[0]), unit);

    // A successful Apply closes the session, so both the local handle and the context's become
    // null.
    const RW::Apply_Result result = RW::Apply(handle);
    ASSERT_TRUE(result.Success);
    EXPECT_TRUE(handle.Is_Null());
    EXPECT_TRUE(RW::Handle(context).Is_Null());
    // C stood alone and takes its line; B shared its line with a comment, so
    // only its own text goes.
    EXPECT_EQ(Text_Of(unit), "package P is\n   A : Integer;\n     --  b\n   D : Integer;\nend P;\n");
    EXPECT_EQ(Public_Decls(unit).Children_Count(), 2);
    // Asking the context for the same file name returns the unit it already holds, with the
    // rewritten tree.
    EXPECT_EQ(context.Get_From_File("p.ads").Root(), unit.Root());
}

// The source already has diagnostics (the semicolon after X is missing), so the reparse after
// removing task T fails and Apply must roll back.
TEST(Rewriting, Failed_Apply_Leaves_The_Context_As_It_Was) {
    LAL::Analysis_Context context = LAL::Create_Context();
    const std::string text = "package P is\n   task T;\n   X : Integer\nend P;\n";
    LAL::Analysis_Unit unit = context.Get_From_Buffer("p.ads", "", text);
    ASSERT_TRUE(unit.Has_Diagnostics());
    const size_t diagnostics = unit.Diagnostics().size();

    RW::Rewriting_Handle handle = RW::Start_Rewriting(context);
    RW::Remove_Child(RW::Handle(Public_Decls(unit)), 1);
    const RW::Apply_Result result = RW::Apply(handle);
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Unit, unit);
    EXPECT_FALSE(result.Diagnostics.empty());
    EXPECT_EQ(Text_Of(unit), text);
    EXPECT_EQ(unit.Diagnostics().size(), diagnostics);
    // The tree still holds its two children, task T and X.
    EXPECT_EQ(Public_Decls(unit).Children_Count(), 2);
    // A failed Apply keeps the session open, so it has to be aborted explicitly.
    EXPECT_EQ(RW::Handle(context), handle);  // still open
    RW::Abort_Rewriting(handle);
}

TEST(Rewriting, Refuses_Misuse) {
    LAL::Analysis_Context context = LAL::Create_Context();
    LAL::Analysis_Unit unit = context.Get_From_Buffer("p.ads", "", Four_Decls);
    const LAL::Ada_Node list = Public_Decls(unit);
    // Taking a node handle needs an open session.
    EXPECT_EQ(Error_Name([&] { RW::Handle(list); }), "PROGRAM_ERROR");  // no rewriting open

    RW::Rewriting_Handle handle = RW::Start_Rewriting(context);
    // Child 1 is a declaration, not a list, so removing a child from it raises PROGRAM_ERROR.
    EXPECT_EQ(Error_Name([&] { RW::Remove_Child(RW::Handle(list.Child(1)), 1); }), "PROGRAM_ERROR");
    // With four children, valid positions are 1 to 4, so 5 and 0 raise CONSTRAINT_ERROR.
    EXPECT_EQ(Error_Name([&] { RW::Remove_Child(RW::Handle(list), 5); }), "CONSTRAINT_ERROR");
    EXPECT_EQ(Error_Name([&] { RW::Remove_Child(RW::Handle(list), 0); }), "CONSTRAINT_ERROR");
    EXPECT_EQ(Error_Name([&] { RW::Handle(LAL::Ada_Node()); }), "PROGRAM_ERROR");
    // Nothing was edited: Apply changes nothing and closes.
    EXPECT_TRUE(RW::Apply(handle).Success);
    // Rejected calls left no edit, so Apply succeeds and the text is unchanged.
    EXPECT_EQ(Text_Of(unit), Four_Decls);
}

// A node made from a template takes a removed child's place, or a line of its
// own; all other text stays byte for byte.
TEST(Rewriting, New_Nodes_Take_A_Place_In_The_Text) {
    using Edit = std::function<void(RW::Rewriting_Handle&, const LAL::Ada_Node& list)>;
    auto pragma = [](RW::Rewriting_Handle& handle) {
        return RW::Create_From_Template(handle, U"pragma Elaborate_Body;", LAL::Grammar_Rule::Pragma_Rule);
    };
    const Edit insert_first = [&](RW::Rewriting_Handle& h, const LAL::Ada_Node& list) {
        RW::Insert_Child(RW::Handle(list), 1, pragma(h));
    };
    const struct {
        const char* name;
        std::string input;
        Edit edit;
        std::string output;
        int pragma_position;  // in the public part once applied
    } cases[] = {
        {"in place of a removed child over several lines",
         "package P is\n   X : Integer;\n   task A is\n      entry Go;\n   end A;\n   task B;  -- b\nend P;\n",
         [&](RW::Rewriting_Handle& h, const LAL::Ada_Node& list) {
             // Replace keeps the child count, so task B is still at position 3 when it is removed.
             // Its trailing comment stays in the text.
             RW::Replace(RW::Handle(list.Child(2)), pragma(h));
             RW::Remove_Child(RW::Handle(list), 3);
         },
         "package P is\n   X : Integer;\n   pragma Elaborate_Body;\n     -- b\nend P;\n", 2},
        {"before the first child, after a comment",
         "package P is\n   --  c\n\tX : Integer;\nend P;\n",
         insert_first,
         "package P is\n   --  c\n\tpragma Elaborate_Body;\n\tX : Integer;\nend P;\n", 1},
        {"after the last child and its comment",
         "package P is\n   X : Integer;  -- x\nend P;\n",
         [&](RW::Rewriting_Handle& h, const LAL::Ada_Node& list) { RW::Insert_Child(RW::Handle(list), 2, pragma(h)); },
         "package P is\n   X : Integer;  -- x\n   pragma Elaborate_Body;\nend P;\n", 2},
        {"where the removed children stood",
         "package P is\n      task A;\n   task B;\nprivate\nend P;\n",
         [&](RW::Rewriting_Handle& h, const LAL::Ada_Node& list) {
             // The second removal at position 1 takes task B, which moved up after task A went.
             // The insert then fills the empty list and reuses task A's six-space indentation.
             RW::Remove_Child(RW::Handle(list), 1);
             RW::Remove_Child(RW::Handle(list), 1);
             RW::Insert_Child(RW::Handle(list), 1, pragma(h));
         },
         "package P is\n      pragma Elaborate_Body;\nprivate\nend P;\n", 1},
        {"into a list that had no children",
         "package P is  -- p\nprivate\n   X : Integer;\nend P;\n",
         insert_first,
         "package P is  -- p\n   pragma Elaborate_Body;\nprivate\n   X : Integer;\nend P;\n", 1},
        {"on one line",
         "package P is X : Integer; end P;",
         insert_first,
         "package P is pragma Elaborate_Body; X : Integer; end P;", 1},
        {"into an empty list on one line",
         "package P is end P;",
         insert_first,
         "package P is pragma Elaborate_Body; end P;", 1},
        {"inserted, then removed again",
         "package P is\n   X : Integer;\nend P;\n",
         [&](RW::Rewriting_Handle& h, const LAL::Ada_Node& list) {
             // The insert and the removal cancel out, so the text comes back byte for byte.
             RW::Insert_Child(RW::Handle(list), 1, pragma(h));
             RW::Remove_Child(RW::Handle(list), 1);
         },
         "package P is\n   X : Integer;\nend P;\n", 0},
    };
    // Each case gets its own context, so no session or unit carries over from one case to the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LAL::Analysis_Context context = LAL::Create_Context();
        LAL::Analysis_Unit unit = context.Get_From_Buffer("p.ads", "", c.input);
        ASSERT_FALSE(unit.Has_Diagnostics());
        RW::Rewriting_Handle handle = RW::Start_Rewriting(context);
        c.edit(handle, Public_Decls(unit));
        ASSERT_TRUE(RW::Apply(handle).Success);
        EXPECT_EQ(Text_Of(unit), c.output);
        if (c.pragma_position > 0) {
            const LAL::Ada_Node placed = Public_Decls(unit).Child(c.pragma_position);
            EXPECT_EQ(placed.Kind(), Common::Ada_Pragma_Node);
        }
    }
}

TEST(Rewriting, Refuses_Misplaced_New_Nodes) {
    LAL::Analysis_Context context = LAL::Create_Context();
    LAL::Analysis_Unit unit = context.Get_From_Buffer("p.ads", "", Four_Decls);
    const LAL::Ada_Node list = Public_Decls(unit);
    RW::Rewriting_Handle handle = RW::Start_Rewriting(context);
    EXPECT_EQ(Error_Name([&] { RW::Create_From_Template(handle, U"pragma", LAL::Grammar_Rule::Pragma_Rule); }),
              "LANGKIT_SUPPORT.ERRORS.REWRITING.TEMPLATE_INSTANTIATION_ERROR");
    EXPECT_EQ(Error_Name([&] { RW::Create_From_Template(handle, U"pragma A; pragma B;",
                                                        LAL::Grammar_Rule::Pragma_Rule); }),
              "LANGKIT_SUPPORT.ERRORS.REWRITING.TEMPLATE_INSTANTIATION_ERROR");
    const RW::Node_Rewriting_Handle node =
        RW::Create_From_Template(handle, U"pragma Pure;", LAL::Grammar_Rule::Pragma_Rule);
    EXPECT_EQ(RW::Kind(node), Common::Ada_Pragma_Node);
    // Only a new node in no tree can be put in one, and only in a unit's tree.
    EXPECT_EQ(Error_Name([&] { RW::Replace(RW::Handle(list.Child(1)), RW::Handle(list.Child(2))); }), "PROGRAM_ERROR");
    EXPECT_EQ(Error_Name([&] { RW::Replace(RW::Handle(unit.Root()), node); }), "PROGRAM_ERROR");
    EXPECT_EQ(Error_Name([&] { RW::Insert_Child(RW::Handle(list.Child(1)), 1, node); }), "PROGRAM_ERROR");
    // A list of four accepts insert positions 1 to 5, where 5 appends, so 6 is out of range.
    EXPECT_EQ(Error_Name([&] { RW::Insert_Child(RW::Handle(list), 6, node); }), "CONSTRAINT_ERROR");
    // None of the refused calls made an edit, so no unit handle exists yet.
    EXPECT_TRUE(RW::Unit_Handles(handle).empty());
    RW::Insert_Child(RW::Handle(list), 5, node);
    EXPECT_EQ(Error_Name([&] { RW::Replace(RW::Handle(list.Child(1)), node); }), "PROGRAM_ERROR");
    EXPECT_EQ(Error_Name([&] { RW::Replace(node, node); }), "PROGRAM_ERROR");
    // Only the one accepted insert counts toward the five children.
    EXPECT_EQ(RW::Children_Count(RW::Handle(list)), 5);
    // Aborting discards the pending insert, leaving the unit's text as parsed.
    RW::Abort_Rewriting(handle);
}
