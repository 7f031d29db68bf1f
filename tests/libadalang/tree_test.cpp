// The node runtime: the node table, typed views, text and source ranges,
// images, the tree dump, traversal, searches, and units in contexts.
//
// Trees are built by hand in a unit's arena over the unit's real tokens, so
// that these tests pin the runtime independently of the parser.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "ada_exception.hpp"
#include "libadalang/analysis.hpp"
#include "libadalang/iterators.hpp"
#include "tree_dump.hpp"

namespace {

using namespace Libadalang::Analysis;
using namespace Libadalang::Common;
using Libadalang::Implementation::Bare_Node;
using Libadalang::Implementation::Field_Id;
using Libadalang::Implementation::Node_Type_Id;
namespace Impl = Libadalang::Implementation;
namespace Iterators = Libadalang::Iterators;
using Langkit_Support::Slocs::Image;


// A unit parsed from Source whose tree is then built by hand with N.
struct Hand_Tree {
    // Each Hand_Tree makes its own context, so units from different tests never share one.
    Analysis_Context Context = Create_Context();
    // Parsed from the source only to get its tokens; the hand-built nodes index into that token
    // stream.
    Analysis_Unit Unit;

    // An empty charset means the context's default, which the unit tests below show to be
    // iso-8859-1.
    explicit Hand_Tree(const std::string& source, const std::string& file = "p.adb",
                       const std::string& charset = "")
        : Unit(Context.Get_From_Buffer(file, charset, source)) {}

    // A node over the significant tokens First..Last (Last = First - 1 for a
    // node that consumed no token); null entries are empty child slots.
    Bare_Node* N(Ada_Node_Kind_Type kind, int32_t first, int32_t last, std::vector<Bare_Node*> children = {}) {
        // The node and its slot array both come from the unit's arena, so they go with the unit
        // and are never deleted one by one.
        Impl::Unit_Impl& unit = *Unit.Internal();
        Bare_Node* node = unit.Arena.New_Node(kind, &unit);
        node->Token_Start = first;
        node->Token_End = last;
        // The slot count includes null entries: an empty slot still counts as a child, which is
        // why the procedure spec reports four children.
        node->Child_Count = static_cast<uint32_t>(children.size());
        node->Children = unit.Arena.New_Slots(node->Child_Count);
        for (size_t i = 0; i < children.size(); ++i) {
            node->Children[i] = children[i];
            // Parent is set only for non-null children. A node used as root keeps the Parent
            // New_Node gave it, which the navigation test reads as null.
            if (children[i]) children[i]->Parent = node;
        }
        return node;
    }
    // Tok covers exactly one token. Ghost covers none, sitting at token at with Last = at - 1.
    Bare_Node* Tok(Ada_Node_Kind_Type kind, int32_t token) { return N(kind, token, token); }
    Bare_Node* Ghost(Ada_Node_Kind_Type kind, int32_t at) { return N(kind, at, at - 1); }
    // The empty list of an absent optional part, made one token earlier.
    Bare_Node* Absent_List(Ada_Node_Kind_Type kind, int32_t at) { return N(kind, at - 1, at - 2); }
    // A defining name wrapping an identifier on the same token; images and P_Defining_Name read
    // names through this shape.
    Bare_Node* Name(int32_t token) { return N(Ada_Defining_Name, token, token, {Tok(Ada_Identifier, token)}); }
};

// procedure P is
// begin
//    null;
// end P;
const char* const Procedure_Source = "procedure P is\nbegin\n   null;\nend P;\n";
// Tokens: 0 procedure, 1 P, 2 is, 3 begin, 4 null, 5 ;, 6 end, 7 P, 8 ;, 9 Termination.

struct Procedure_Tree : Hand_Tree {
    // Raw pointers kept so tests can compare views against the exact nodes built.
    Bare_Node* Body;
    Bare_Node* Spec;
    Bare_Node* Decls;
    Bare_Node* Stmts;
    Bare_Node* Exceptions;

    // Children follow each kind's field layout. Subp_Spec has four slots (kind, name, params,
    // returns) and Subp_Body has six (overriding, spec, aspects, decls, stmts, end_name), the same
    // order the dump test prints.
    Procedure_Tree() : Hand_Tree(Procedure_Source) {
        Spec = N(Ada_Subp_Spec, 0, 1, {Tok(Ada_Subp_Kind_Procedure, 0), Name(1), nullptr, nullptr});
        // Declarations run from token 3 to token 2: a ghost that consumed nothing, placed between
        // "is" and "begin".
        Decls = N(Ada_Declarative_Part, 3, 2, {N(Ada_Ada_Node_List, 3, 2)});
        Exceptions = Absent_List(Ada_Ada_Node_List, 6);
        // Statements cover tokens 4..5, "null" and ";".
        Stmts = N(Ada_Handled_Stmts, 4, 5, {N(Ada_Stmt_List, 4, 5, {N(Ada_Null_Stmt, 4, 5)}), Exceptions});
        // The overriding marker is a ghost at token 0, the aspects slot stays empty, and the end
        // name covers token 7.
        Body = N(Ada_Subp_Body, 0, 8,
                 {Ghost(Ada_Overriding_Unspecified, 0), Spec, nullptr, Decls, Stmts,
                  N(Ada_End_Name, 7, 7, {Tok(Ada_Identifier, 7)})});
    }
};

// Renders a node's source range as "line:col-line:col".
std::string Sloc(const Ada_Node& node) { return Image(node.Sloc_Range()); }

// ---- Node table ------------------------------------------------------------

TEST(Node_Table, Kind_Is_A_Follows_Ancestors) {
    // Kind_Is_A is true when the concrete kind's type is the given type or derives from it.
    // No_Kind is false even for the root type Ada_Node.
    struct Case {
        Ada_Node_Kind_Type Kind;
        Node_Type_Id Type;
        bool Expected;
    };
    const Case cases[] = {
        {Ada_Entry_Decl, Node_Type_Id::Basic_Decl, true},
        {Ada_Entry_Decl, Node_Type_Id::Entry_Decl, true},
        {Ada_Entry_Decl, Node_Type_Id::Ada_Node, true},
        {Ada_Bracket_Aggregate, Node_Type_Id::Aggregate, true},
        {Ada_Bracket_Aggregate, Node_Type_Id::Expr, true},
        {Ada_For_Loop_Spec_With_Filter, Node_Type_Id::For_Loop_Spec, true},
        {Ada_For_Loop_Spec_With_Filter, Node_Type_Id::Loop_Spec, true},
        {Ada_Iterated_Assoc, Node_Type_Id::Basic_Assoc, true},
        {Ada_Decl_Expr, Node_Type_Id::Expr, true},
        {Ada_Alternatives_List, Node_Type_Id::Ada_Node_List, true},
        {Ada_Private_Part, Node_Type_Id::Declarative_Part, true},
        {Ada_Identifier, Node_Type_Id::Base_Id, true},
        {Ada_Identifier, Node_Type_Id::Single_Tok_Node, true},
        // Not ancestors: a sibling, a descendant, and the neighbours of the
        // appended kinds in number.
        {Ada_Task_Body, Node_Type_Id::Basic_Decl, true},
        {Ada_Task_Body, Node_Type_Id::Expr, false},
        {Ada_Aggregate, Node_Type_Id::Bracket_Aggregate, false},
        {Ada_For_Loop_Spec, Node_Type_Id::For_Loop_Spec_With_Filter, false},
        {Ada_With_Private_Present, Node_Type_Id::Basic_Assoc, false},
        {Ada_For_Loop_Iter_Filter, Node_Type_Id::Expr, false},
        {Ada_Declarative_Part, Node_Type_Id::Private_Part, false},
        {Ada_Int_Literal, Node_Type_Id::Base_Id, false},
        {Ada_Node_Kind_Type::No_Kind, Node_Type_Id::Ada_Node, false},
    };
    // On failure both sides are named through Kind_Name and Type_Name.
    for (const Case& c : cases)
        EXPECT_EQ(Impl::Kind_Is_A(c.Kind, c.Type), c.Expected)
            << Kind_Name(c.Kind) << " is a " << Impl::Type_Name(c.Type);
}

// List kinds and token-node kinds are separate tables. Aspect_Spec is no list, and Op_And_Then and
// Defining_Name are no token nodes though literals and identifiers are. Lists and token nodes have
// empty field layouts, since their children are not named fields.
TEST(Node_Table, Lists_And_Token_Nodes) {
    EXPECT_TRUE(Impl::Is_List_Kind(Ada_Ada_Node_List));
    EXPECT_TRUE(Impl::Is_List_Kind(Ada_Stmt_List));
    EXPECT_TRUE(Impl::Is_List_Kind(Ada_Assoc_List));
    EXPECT_FALSE(Impl::Is_List_Kind(Ada_Aspect_Spec));
    EXPECT_TRUE(Impl::Is_Token_Node_Kind(Ada_Identifier));
    EXPECT_FALSE(Impl::Is_Token_Node_Kind(Ada_Op_And_Then));
    EXPECT_TRUE(Impl::Is_Token_Node_Kind(Ada_String_Literal));
    EXPECT_TRUE(Impl::Is_Token_Node_Kind(Ada_Int_Literal));
    EXPECT_TRUE(Impl::Is_Token_Node_Kind(Ada_Null_Literal));
    EXPECT_FALSE(Impl::Is_Token_Node_Kind(Ada_Defining_Name));
    EXPECT_TRUE(Impl::Kind_Children(Ada_Stmt_List).empty());
    EXPECT_TRUE(Impl::Kind_Children(Ada_Identifier).empty());
}

// Field_Position gives a field's 1-based slot in a kind's child layout, or 0 when the kind has no
// such slot. One field can sit at different places in different kinds: Aspects is slot 2 of
// Task_Body but slot 8 of Object_Decl.
TEST(Node_Table, Field_Positions_And_Layouts) {
    EXPECT_EQ(Impl::Field_Position(Ada_Task_Body, Field_Id::Task_Body_F_Decls), 3);
    EXPECT_EQ(Impl::Field_Position(Ada_Task_Body, Field_Id::Basic_Decl_F_Aspects), 2);
    EXPECT_EQ(Impl::Field_Position(Ada_Object_Decl, Field_Id::Basic_Decl_F_Aspects), 8);
    // Inherited fields land where the kind's own layout puts them.
    EXPECT_EQ(Impl::Field_Position(Ada_Extended_Return_Stmt_Object_Decl, Field_Id::Object_Decl_F_Ids), 1);
    EXPECT_EQ(Impl::Field_Position(Ada_Public_Part, Field_Id::Declarative_Part_F_Decls), 1);
    // A null field: declared by the type, absent from the kind's children.
    EXPECT_EQ(Impl::Field_Position(Ada_Single_Task_Decl, Field_Id::Basic_Decl_F_Aspects), 0);
    EXPECT_EQ(Impl::Field_Position(Ada_Identifier, Field_Id::Task_Body_F_Decls), 0);

    // Each layout entry carries the dump name, the accessor name and the rule for an absent child.
    // An If_Stmt's else part is an empty list when absent, not null.
    const auto& layout = Impl::Kind_Children(Ada_If_Stmt);
    ASSERT_EQ(layout.size(), 4u);
    EXPECT_STREQ(layout[0].Dump_Name, "cond_expr");
    EXPECT_STREQ(layout[3].Accessor, "F_Else_Stmts");
    EXPECT_EQ(layout[3].Rule, Impl::Null_Rule::Empty_List);
    // Type names are the Langkit spellings, not the C++ ones: Identifier prints as "Id".
    EXPECT_EQ(Impl::Type_Name(Node_Type_Id::Basic_Decl), "BasicDecl");
    EXPECT_EQ(Impl::Type_Name(Node_Type_Id::Identifier), "Id");
    EXPECT_EQ(Impl::Type_Name(Impl::Type_Of_Kind(Ada_For_Loop_Spec_With_Filter)), "ForLoopSpecWithFilter");
}

// ---- Typed views -----------------------------------------------------------

TEST(Typed_Views, Conversions_Check_The_Kind) {
    // As_X returns a view of the same bare node when the kind is the type or derives from it. A
    // mismatch raises CONSTRAINT_ERROR "Invalid type conversion". Converting the null node yields
    // a null view and raises nothing.
    Procedure_Tree tree;
    Ada_Node body(tree.Body);
    EXPECT_EQ(body.As_Subp_Body().Internal(), tree.Body);
    EXPECT_EQ(body.As_Basic_Decl().Internal(), tree.Body);
    EXPECT_EQ(body.As_Body_Node().Internal(), tree.Body);
    EXPECT_TRUE(Is_A<Base_Subp_Body>(body));
    EXPECT_FALSE(Is_A<Expr>(body));
    EXPECT_FALSE(Is_A<Basic_Decl>(No_Ada_Node));
    try {
        (void)body.As_Task_Body();
        FAIL() << "no exception";
    } catch (const Ada::Exception& error) {
        EXPECT_EQ(error.Exception_Name(), "CONSTRAINT_ERROR");
        EXPECT_EQ(error.Exception_Message(), "Invalid type conversion");
    }
    // Public_Part derives from Declarative_Part, so a plain Declarative_Part cannot be viewed as
    // one.
    EXPECT_THROW((void)Ada_Node(tree.Decls).As_Public_Part(), Ada::Exception);
    EXPECT_TRUE(No_Ada_Node.As_Task_Body().Is_Null());
}

TEST(Typed_Views, Fields_And_List_Elements) {
    Procedure_Tree tree;
    // F_ accessors read the slot at the field's position in this kind's layout and give a null
    // view for an empty slot.
    Subp_Body body = Ada_Node(tree.Body).As_Subp_Body();
    EXPECT_EQ(body.F_Subp_Spec().Internal(), tree.Spec);
    EXPECT_EQ(body.F_Subp_Spec().F_Subp_Name().F_Name().Text(), U"P");
    EXPECT_TRUE(body.F_Subp_Spec().F_Subp_Params().Is_Null());
    EXPECT_TRUE(body.F_Aspects().Is_Null());
    EXPECT_EQ(body.F_Decls().Internal(), tree.Decls);
    EXPECT_EQ(body.F_Stmts().F_Exceptions().Internal(), tree.Exceptions);
    EXPECT_EQ(body.F_End_Name().F_Name().Text(), U"P");

    Stmt_List stmts = body.F_Stmts().F_Stmts();
    // List_Child is 1-based like Child; index 2, past the only statement, gives null.
    EXPECT_EQ(stmts.List_Child(1).Kind(), Ada_Null_Stmt);
    EXPECT_TRUE(stmts.List_Child(2).Is_Null());
    int count = 0;
    // Range-for over a list yields its elements as Ada_Node views.
    for (Ada_Node stmt : stmts) {
        EXPECT_EQ(stmt.Kind(), Ada_Null_Stmt);
        ++count;
    }
    EXPECT_EQ(count, 1);

    // A field of a null node cannot be read.
    EXPECT_THROW((void)Subp_Body().F_Decls(), Ada::Exception);
}

// Aspects is declared by Basic_Decl but has no slot in Single_Task_Decl, so the accessor yields
// null without reading a child. P_Defining_Name finds T through the task type's defining name.
TEST(Typed_Views, Null_Field_Of_A_Kind_Is_Null) {
    // task T;   Tokens: 0 task, 1 T, 2 ;
    Hand_Tree tree("task T;\n");
    // The task type has four slots: the name and three empty ones.
    Bare_Node* type = tree.N(Ada_Single_Task_Type_Decl, 0, 2, {tree.Name(1), nullptr, nullptr, nullptr});
    Bare_Node* decl = tree.N(Ada_Single_Task_Decl, 0, 2, {type});
    Single_Task_Decl task = Ada_Node(decl).As_Single_Task_Decl();
    EXPECT_TRUE(task.F_Aspects().Is_Null());
    EXPECT_EQ(task.F_Task_Type().Internal(), type);
    EXPECT_EQ(task.P_Defining_Name().Text(), U"T");
}

// ---- Navigation --------------------------------------------------------------

TEST(Navigation, Children_With_Empty_Slots) {
    // Child indices run from 1 to Children_Count. Index 0 or one past the end gives null rather
    // than raising, just like an empty slot.
    Procedure_Tree tree;
    Ada_Node spec(tree.Spec);
    EXPECT_EQ(spec.Children_Count(), 4);
    EXPECT_EQ(spec.First_Child_Index(), 1);
    EXPECT_EQ(spec.Last_Child_Index(), 4);
    EXPECT_EQ(spec.Child(1).Kind(), Ada_Subp_Kind_Procedure);
    EXPECT_EQ(spec.Child(2).Kind(), Ada_Defining_Name);
    EXPECT_TRUE(spec.Child(3).Is_Null());  // no parameters
    EXPECT_TRUE(spec.Child(4).Is_Null());  // the last slot, empty
    EXPECT_TRUE(spec.Child(5).Is_Null());  // past the end
    EXPECT_TRUE(spec.Child(0).Is_Null());
    // Children keeps null slots, so children[i] is Child(i + 1).
    std::vector<Ada_Node> children = spec.Children();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_TRUE(children[2].Is_Null());
    // Views compare equal when they wrap the same bare node.
    EXPECT_EQ(spec.Child(2).Parent(), spec);
    EXPECT_TRUE(Ada_Node(tree.Body).Parent().Is_Null());
    EXPECT_EQ(Ada_Node(tree.Exceptions).Children_Count(), 0);
}

// Every query on the null node raises CONSTRAINT_ERROR, while Short_Image renders it as "None".
TEST(Navigation, Null_Node_Queries_Raise_Constraint_Error) {
    const std::function<void()> queries[] = {
        [] { (void)No_Ada_Node.Kind(); },          [] { (void)No_Ada_Node.Parent(); },
        [] { (void)No_Ada_Node.Children_Count(); }, [] { (void)No_Ada_Node.Child(1); },
        [] { (void)No_Ada_Node.Text(); },           [] { (void)No_Ada_Node.Sloc_Range(); },
    };
    for (const auto& query : queries) {
        try {
            query();
            ADD_FAILURE() << "no exception";
        } catch (const Ada::Exception& error) {
            EXPECT_EQ(error.Exception_Name(), "CONSTRAINT_ERROR");
        }
    }
    EXPECT_EQ(No_Ada_Node.Short_Image(), "None");
}

// ---- Text and source ranges ------------------------------------------------

TEST(Text_And_Slocs, Ranges_Of_Ordinary_Ghost_Absent_And_Snapping_Nodes) {
    Procedure_Tree tree;
    struct Case {
        Bare_Node* Node;
        const char* Range;
        const char32_t* Text;
    };
    // Columns start at 1 and range ends are exclusive. "procedure P" spans 1:1-1:12, eleven
    // characters.
    const Case cases[] = {
        {tree.Body, "1:1-4:7", U"procedure P is\nbegin\n   null;\nend P;"},
        {tree.Spec, "1:1-1:12", U"procedure P"},
        // A ghost at the first token sits at its start; its text is that token.
        {tree.Body->Children[0], "1:1-1:1", U"procedure"},
        // An empty list that consumed no token: at the end of the token before.
        {tree.Decls->Children[0], "1:15-1:15", U"begin"},
        // An absent part's list is made one token earlier: end of "null".
        {tree.Exceptions, "3:8-3:8", U";"},
        // Snapping: from after "is" to "begin", and from after "begin" to "end".
        {tree.Decls, "1:15-2:1", U"begin"},
        {tree.Stmts, "2:6-4:1", U"null;"},
        {tree.Stmts->Children[0], "3:4-3:9", U"null;"},
    };
    // A node's text is the text of its tokens, without the whitespace a snapping range takes in.
    for (const Case& c : cases) {
        Ada_Node node(c.Node);
        EXPECT_EQ(Sloc(node), c.Range) << node.Kind_Name();
        EXPECT_EQ(node.Text(), c.Text) << node.Kind_Name();
    }
    // Is_Ghost means covering no token: Decls (tokens 3..2) is one, Stmts (4..5) is not, though
    // both snap.
    EXPECT_TRUE(Ada_Node(tree.Decls).Is_Ghost());
    EXPECT_FALSE(Ada_Node(tree.Stmts).Is_Ghost());
}

TEST(Text_And_Slocs, Non_Ghost_Snapping_Node_And_Leading_Trivia) {
    // package P is X : T; end P;   with a comment line before it.
    // Tokens: 0 package, 1 P, 2 is, 3 X, 4 :, 5 T, 6 ;, 7 end, 8 P, 9 ;
    Hand_Tree tree("-- header\npackage P is X : T; end P;\n");
    // The part and its list cover the same tokens 3..6, yet only the part snaps out over the
    // surrounding spaces. Which nodes snap therefore depends on the kind, not the token span. On
    // "package P is X : T; end P;", "is" ends at column 13 and "end" starts at 21.
    Bare_Node* part = tree.N(Ada_Public_Part, 3, 6, {tree.N(Ada_Ada_Node_List, 3, 6)});
    EXPECT_EQ(Sloc(Ada_Node(part)), "2:13-2:21");  // from the end of "is" to the start of "end"
    EXPECT_EQ(Sloc(Ada_Node(part->Children[0])), "2:14-2:20");
    EXPECT_EQ(Ada_Node(part).Text(), U"X : T;");
    // A ghost at the first token sits at its start, after the leading comment.
    EXPECT_EQ(Sloc(Ada_Node(tree.Ghost(Ada_Limited_Absent, 0))), "2:1-2:1");
    // The absent list of a part at the very start is clamped to the stream.
    EXPECT_EQ(Sloc(Ada_Node(tree.Absent_List(Ada_Ada_Node_List, 0))), "2:1-2:1");
}

// Token_Start and Token_End give references into the unit's full token stream, trivia included.
TEST(Text_And_Slocs, Tokens_Of_A_Node) {
    Procedure_Tree tree;
    Ada_Node spec(tree.Spec);
    EXPECT_EQ(Text(spec.Token_Start()), U"procedure");
    EXPECT_EQ(Text(spec.Token_End()), U"P");
    // A ghost's end token is its start token.
    Ada_Node ghost(tree.Decls);
    // Decls covers tokens 3..2, yet Token_End returns the start token rather than token 2.
    EXPECT_EQ(ghost.Token_Start(), ghost.Token_End());
    EXPECT_EQ(Text(ghost.Token_Start()), U"begin");
    // Token references index the whole stream: trivia lie between the two.
    EXPECT_GT(spec.Token_End().Index(), spec.Token_Start().Index() + 1);
}

// Debug_Text is the source text passed through the escaping Image without quotes, so the backslash
// in the literal doubles.
TEST(Text_And_Slocs, Debug_Text_Escapes) {
    // Tokens: 0 X, 1 :=, 2 "a\b", 3 ;
    Hand_Tree tree("X := \"a\\b\"; -- caf\xe9\n");
    Bare_Node* literal = tree.Tok(Ada_String_Literal, 2);
    EXPECT_EQ(Ada_Node(literal).Debug_Text(), "\"a\\\\b\"");
    Bare_Node* whole = tree.N(Ada_Assign_Stmt, 0, 3, {tree.Tok(Ada_Identifier, 0), literal});
    EXPECT_EQ(Ada_Node(whole).Debug_Text(), "X := \"a\\\\b\";");
    // The unit's Debug_Text covers the whole buffer, trailing comment and newline included. Byte
    // 0xE9 is read as Latin-1 by default and printed as \xe9.
    EXPECT_EQ(tree.Unit.Debug_Text(), "X := \"a\\\\b\"; -- caf\\xe9\\x0a");
}

// ---- Short images ----------------------------------------------------------

TEST(Short_Image, Declarations_Identifiers_And_Other_Kinds) {
    // Short_Image has the form <Type [names] file:range>. Declarations list their defining names
    // in brackets, token nodes show their quoted text, and other nodes show only type and range.
    // Image is the same string.
    Procedure_Tree tree;
    EXPECT_EQ(Ada_Node(tree.Body).Short_Image(), "<SubpBody [\"P\"] p.adb:1:1-4:7>");
    EXPECT_EQ(Ada_Node(tree.Spec->Children[1]->Children[0]).Short_Image(), "<Id \"P\" p.adb:1:11-1:12>");
    EXPECT_EQ(Ada_Node(tree.Decls).Short_Image(), "<DeclarativePart p.adb:1:15-2:1>");
    EXPECT_EQ(Ada_Node(tree.Exceptions).Short_Image(), "<AdaNodeList p.adb:3:8-3:8>");
    EXPECT_EQ(Ada_Node(tree.Body).Image(), Ada_Node(tree.Body).Short_Image());
}

// Images carry only the file's base name: "/some/dir/pkg-child.ads" shows as pkg-child.ads.
TEST(Short_Image, Names_Per_Declaration_Kind) {
    // 0 package 1 Pkg 2 . 3 Child 4 is 5 A 6 , 7 B 8 : 9 Integer 10 ; 11 E 12 : 13 exception 14 ;
    // 15 function 16 "+" 17 return 18 T 19 ; 20 end 21 Pkg 22 . 23 Child 24 ;
    Hand_Tree tree("package Pkg.Child is\n   A, B : Integer;\n   E : exception;\n"
                   "   function \"+\" return T;\nend Pkg.Child;\n",
                   "/some/dir/pkg-child.ads");
    // Builds a dotted name X.Y over tokens first..first+2, with the dot token inside it.
    auto dotted = [&](int32_t first) {
        return tree.N(Ada_Dotted_Name, first, first + 2,
                      {tree.Tok(Ada_Identifier, first), tree.Tok(Ada_Identifier, first + 2)});
    };
    // Eight slots. The three ghosts at token 8 cover no token and sit where ":" starts, then the
    // subtype indication and three empty slots follow.
    Bare_Node* objects =
        tree.N(Ada_Object_Decl, 5, 10,
               {tree.N(Ada_Defining_Name_List, 5, 7, {tree.Name(5), tree.Name(7)}), tree.Ghost(Ada_Aliased_Absent, 8),
                tree.Ghost(Ada_Constant_Absent, 8), tree.Ghost(Ada_Mode_Default, 8),
                tree.N(Ada_Subtype_Indication, 9, 9,
                       {tree.Ghost(Ada_Not_Null_Absent, 9), tree.Tok(Ada_Identifier, 9), nullptr}),
                nullptr, nullptr, nullptr});
    Bare_Node* exception =
        tree.N(Ada_Exception_Decl, 11, 14, {tree.N(Ada_Defining_Name_List, 11, 11, {tree.Name(11)}), nullptr, nullptr});
    Bare_Node* operator_name = tree.N(Ada_Defining_Name, 16, 16, {tree.Tok(Ada_String_Literal, 16)});
    Bare_Node* function = tree.N(
        Ada_Subp_Decl, 15, 19,
        {tree.Ghost(Ada_Overriding_Unspecified, 15),
         tree.N(Ada_Subp_Spec, 15, 18, {tree.Tok(Ada_Subp_Kind_Function, 15), operator_name, nullptr,
                                        tree.Tok(Ada_Identifier, 18)}),
         nullptr});
    Bare_Node* package = tree.N(
        Ada_Package_Decl, 0, 24,
        {tree.N(Ada_Defining_Name, 1, 3, {dotted(1)}), nullptr,
         tree.N(Ada_Public_Part, 5, 19, {tree.N(Ada_Ada_Node_List, 5, 19, {objects, exception, function})}), nullptr,
         tree.N(Ada_End_Name, 21, 23, {dotted(21)})});
    // A handler over no token (20..19) with every slot empty. Its missing name renders as "None"
    // inside the brackets, and it sits at 4:26, the end of the ";" before it.
    Bare_Node* handler = tree.N(Ada_Exception_Handler, 20, 19, {nullptr, nullptr, nullptr});
    // An error declaration has no name to show, so its brackets are empty.
    Bare_Node* error = tree.N(Ada_Error_Decl, 20, 20);

    struct Case {
        Bare_Node* Node;
        const char* Image;
    };
    // The operator's string literal keeps its own quotes inside the image's quotes, as ""+"".
    const Case cases[] = {
        {package, "<PackageDecl [\"Pkg.Child\"] pkg-child.ads:1:1-5:15>"},
        {objects, "<ObjectDecl [\"A\", \"B\"] pkg-child.ads:2:4-2:19>"},
        {exception, "<ExceptionDecl [\"E\"] pkg-child.ads:3:4-3:18>"},
        {function, "<SubpDecl [\"\"+\"\"] pkg-child.ads:4:4-4:26>"},
        {handler, "<ExceptionHandler [\"None\"] pkg-child.ads:4:26-4:26>"},
        {error, "<ErrorDecl [] pkg-child.ads:5:1-5:4>"},
        {operator_name->Children[0], "<Str \"\"+\"\" pkg-child.ads:4:13-4:16>"},
        {tree.Tok(Ada_Identifier, 9), "<Id \"Integer\" pkg-child.ads:2:11-2:18>"},
        {dotted(1), "<DottedName pkg-child.ads:1:9-1:18>"},
    };
    for (const Case& c : cases) EXPECT_EQ(Ada_Node(c.Node).Short_Image(), c.Image);

    // P_Defining_Names returns every name of a multi-name declaration in order, and
    // P_Defining_Name is the first of them. A Dotted_Name is no declaration, so asking it for
    // names raises.
    Defining_Name_Array names = Ada_Node(objects).P_Defining_Names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1].Text(), U"B");
    EXPECT_EQ(Ada_Node(objects).P_Defining_Name(), names[0]);
    EXPECT_TRUE(Ada_Node(error).P_Defining_Name().Is_Null());
    EXPECT_TRUE(Ada_Node(handler).P_Defining_Name().Is_Null());
    EXPECT_THROW((void)Ada_Node(dotted(1)).P_Defining_Names(), Ada::Exception);
}

// A generic package takes its name from the internal package, and a single task from its task
// type.
TEST(Short_Image, Wrapped_Declarations) {
    // 0 generic 1 package 2 G 3 is 4 end 5 G 6 ; 7 task 8 T 9 ;
    Hand_Tree tree("generic package G is end G; task T;\n");
    Bare_Node* internal =
        tree.N(Ada_Generic_Package_Internal, 1, 6, {tree.Name(2), nullptr, nullptr, nullptr, nullptr});
    // The formal part covers tokens 1..0: empty, placed before "package".
    Bare_Node* generic = tree.N(Ada_Generic_Package_Decl, 0, 6, {tree.N(Ada_Generic_Formal_Part, 1, 0), internal});
    Bare_Node* task = tree.N(Ada_Single_Task_Decl, 7, 9,
                             {tree.N(Ada_Single_Task_Type_Decl, 7, 9, {tree.Name(8), nullptr, nullptr, nullptr})});
    EXPECT_EQ(Ada_Node(generic).Short_Image(), "<GenericPackageDecl [\"G\"] p.adb:1:1-1:28>");
    EXPECT_EQ(Ada_Node(task).Short_Image(), "<SingleTaskDecl [\"T\"] p.adb:1:29-1:36>");
}

// The identifier's é is escaped as one character, \xe9. The file name's UTF-8 bytes are escaped
// byte by byte as \xc3\xa9.
TEST(Short_Image, Escapes_Non_Ascii_Text) {
    Hand_Tree tree("Caf\xc3\xa9 := 1;\n", "caf\xc3\xa9.adb", "utf-8");
    EXPECT_EQ(Ada_Node(tree.Tok(Ada_Identifier, 0)).Short_Image(), "<Id \"Caf\\xe9\" caf\\xc3\\xa9.adb:1:1-1:5>");
}

// ---- Tree dump ---------------------------------------------------------------

TEST(Print, Dump_Format) {
    // Print writes each node as Type[range] and, per field, a "|name:" line with the child
    // indented by "|  ". Null fields print "<null>" inline, empty lists "<empty list>" and token
    // nodes ": text". List elements get no field line but are indented one more level.
    Procedure_Tree tree;
    std::ostringstream out;
    Ada_Node(tree.Body).Print(out);
    EXPECT_EQ(out.str(),
              "SubpBody[1:1-4:7]\n"
              "|overriding:\n"
              "|  OverridingUnspecified[1:1-1:1]\n"
              "|subp_spec:\n"
              "|  SubpSpec[1:1-1:12]\n"
              "|  |subp_kind:\n"
              "|  |  SubpKindProcedure[1:1-1:10]\n"
              "|  |subp_name:\n"
              "|  |  DefiningName[1:11-1:12]\n"
              "|  |  |name:\n"
              "|  |  |  Id[1:11-1:12]: P\n"
              "|  |subp_params: <null>\n"
              "|  |subp_returns: <null>\n"
              "|aspects: <null>\n"
              "|decls:\n"
              "|  DeclarativePart[1:15-2:1]\n"
              "|  |decls:\n"
              "|  |  AdaNodeList[1:15-1:15]: <empty list>\n"
              "|stmts:\n"
              "|  HandledStmts[2:6-4:1]\n"
              "|  |stmts:\n"
              "|  |  StmtList[3:4-3:9]\n"
              "|  |  |  NullStmt[3:4-3:9]\n"
              "|  |exceptions:\n"
              "|  |  AdaNodeList[3:8-3:8]: <empty list>\n"
              "|end_name:\n"
              "|  EndName[4:5-4:6]\n"
              "|  |name:\n"
              "|  |  Id[4:5-4:6]: P\n");
}

// With false as second argument no ranges are printed, and the prefix opens every line. An
// incomplete node is flagged <<INCOMPLETE>>, token text is escaped, and the null node prints
// "None".
TEST(Print, Incomplete_Prefix_Without_Slocs_And_Escaped_Token_Text) {
    // 0 X 1 := 2 "a\b" 3 ;
    Hand_Tree tree("X := \"a\\b\";\n");
    Bare_Node* assign = tree.N(Ada_Assign_Stmt, 0, 2, {tree.Tok(Ada_Identifier, 0), tree.Tok(Ada_String_Literal, 2)});
    assign->Incomplete = true;
    std::ostringstream out;
    Ada_Node(assign).Print(out, false, "> ");
    EXPECT_EQ(out.str(),
              "> AssignStmt <<INCOMPLETE>>\n"
              "> |dest:\n"
              "> |  Id: X\n"
              "> |expr:\n"
              "> |  Str: \"a\\\\b\"\n");
    EXPECT_TRUE(Ada_Node(assign).Is_Incomplete());
    std::ostringstream none;
    No_Ada_Node.Print(none);
    EXPECT_EQ(none.str(), "None\n");
}

// ---- Traversal and searches --------------------------------------------------

std::vector<std::string> Kinds(const std::vector<Ada_Node>& nodes) {
    // Kind names, for readable vector comparisons.
    std::vector<std::string> result;
    for (const Ada_Node& node : nodes) result.push_back(node.Kind_Name());
    return result;
}

// Traverse walks in preorder, document order. Over skips a node's children but goes on with its
// siblings, while Stop ends the walk and is returned. Null slots produce no visit, so the empty
// aspects slot is never seen. A null root visits nothing and returns Into.
TEST(Traverse, Document_Order_Over_And_Stop) {
    Procedure_Tree tree;
    Ada_Node body(tree.Body);
    std::vector<Ada_Node> seen;
    Visit_Status result = body.Traverse([&](const Ada_Node& node) {
        seen.push_back(node);
        return node.Kind() == Ada_Subp_Spec || node.Kind() == Ada_Handled_Stmts ? Over : Into;
    });
    EXPECT_EQ(result, Into);
    EXPECT_EQ(Kinds(seen), (std::vector<std::string>{"SubpBody", "OverridingUnspecified", "SubpSpec",
                                                     "DeclarativePart", "AdaNodeList", "HandledStmts", "EndName",
                                                     "Id"}));

    seen.clear();
    result = body.Traverse([&](const Ada_Node& node) {
        seen.push_back(node);
        return node.Kind() == Ada_Identifier ? Stop : Into;
    });
    EXPECT_EQ(result, Stop);
    EXPECT_EQ(Kinds(seen), (std::vector<std::string>{"SubpBody", "OverridingUnspecified", "SubpSpec",
                                                     "SubpKindProcedure", "DefiningName", "Id"}));

    int visits = 0;
    EXPECT_EQ(No_Ada_Node.Traverse([&](const Ada_Node&) { ++visits; return Into; }), Into);
    EXPECT_EQ(visits, 0);
}

// 200000 nested Paren_Expr nodes over one identifier make 200001 nodes. Both Traverse and Find
// must reach the bottom without running out of stack.
TEST(Traverse, Deep_Tree_Does_Not_Exhaust_The_Stack) {
    Hand_Tree tree("X;\n");
    Bare_Node* node = tree.Tok(Ada_Identifier, 0);
    for (int i = 0; i < 200000; ++i) node = tree.N(Ada_Paren_Expr, 0, 0, {node});
    int visits = 0;
    Ada_Node(node).Traverse([&](const Ada_Node&) { ++visits; return Into; });
    EXPECT_EQ(visits, 200001);
    EXPECT_EQ(Iterators::Find(Ada_Node(node), Iterators::Kind_Is(Ada_Identifier)).Consume().size(), 1u);
}

// Find yields matching nodes lazily, in the same preorder as Traverse, with the root included.
// Kind_Is compares exact kinds, so a Declarative_Part never matches Public_Part.
TEST(Iterators, Find_And_Find_First) {
    Procedure_Tree tree;
    Ada_Node body(tree.Body);
    // Exact kinds, root included, in document order.
    std::vector<Ada_Node> ids = Iterators::Find(body, Iterators::Kind_Is(Ada_Identifier)).Consume();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(Sloc(ids[0]), "1:11-1:12");
    EXPECT_EQ(Sloc(ids[1]), "4:5-4:6");
    EXPECT_EQ(Iterators::Find(body, Iterators::Kind_Is(Ada_Subp_Body)).Consume().front(), body);
    EXPECT_TRUE(Iterators::Find(body, Iterators::Kind_Is(Ada_Declarative_Part)).Consume().size() == 1);
    EXPECT_TRUE(Iterators::Find(body, Iterators::Kind_Is(Ada_Public_Part)).Consume().empty());
    // The two matches are the empty declaration list and the exceptions list; the Stmt_List does
    // not count under exact comparison.
    EXPECT_EQ(Iterators::Find(body, Iterators::Kind_Is(Ada_Ada_Node_List)).Consume().size(), 2u);

    // Next hands the nodes out one at a time; Consume takes the rest.
    auto iterator = Iterators::Find(body, Iterators::Make_Predicate([](const Ada_Node& node) {
                                        return Is_A<Ada_List>(node);
                                    }));
    // Next writes the node and returns true, or returns false once the iterator is exhausted.
    Ada_Node first;
    ASSERT_TRUE(iterator.Next(first));
    EXPECT_EQ(first.Kind(), Ada_Ada_Node_List);
    EXPECT_EQ(Kinds(iterator.Consume()), (std::vector<std::string>{"StmtList", "AdaNodeList"}));
    EXPECT_FALSE(iterator.Next(first));

    EXPECT_EQ(Iterators::Find_First(body, Iterators::Kind_Is(Ada_Identifier)), ids[0]);
    EXPECT_TRUE(Iterators::Find_First(body, Iterators::Kind_Is(Ada_Task_Body)).Is_Null());
    EXPECT_TRUE(Iterators::Find(No_Ada_Node, Iterators::Kind_Is(Ada_Identifier)).Consume().empty());
    // With no predicate every non-null node matches: 14 here, counting the empty lists and both
    // identifiers.
    EXPECT_EQ(Iterators::Find(body).Consume().size(), 14u);
}

// ---- Units and contexts ------------------------------------------------------

class Units : public ::testing::Test {
protected:
    // Directory per process under BUILD_DIR so concurrent runs do not collide; TearDown removes
    // it.
    std::filesystem::path dir_;
    void SetUp() override {
        dir_ = std::filesystem::path(BUILD_DIR) / ("tree_test_units_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& contents) {
        // Binary mode writes the bytes unchanged. The temporary stream is closed at the end of the
        // statement, before the path is returned.
        std::ofstream((dir_ / name).string(), std::ios::binary) << contents;
        return (dir_ / name).string();
    }
};

// A missing file still registers a unit, with no tree, empty text and one location-less diagnostic
// "Cannot open <path>".
TEST_F(Units, Missing_File_Gives_A_Unit_Without_Tree_And_One_Diagnostic) {
    Analysis_Context context = Create_Context();
    std::string path = (dir_ / "missing.adb").string();
    Analysis_Unit unit = context.Get_From_File(path);
    ASSERT_FALSE(unit.Is_Null());
    EXPECT_TRUE(unit.Root().Is_Null());
    ASSERT_TRUE(unit.Has_Diagnostics());
    ASSERT_EQ(unit.Diagnostics().size(), 1u);
    EXPECT_EQ(unit.Diagnostics()[0].Sloc_Range, Langkit_Support::Slocs::No_Source_Location_Range);
    EXPECT_EQ(Langkit_Support::Diagnostics::To_Pretty_String(unit.Diagnostics()[0]), "Cannot open " + path);
    EXPECT_EQ(unit.Get_Filename(), path);
    EXPECT_TRUE(unit.Text().empty());
    EXPECT_TRUE(unit.First_Token().Is_Null());
    EXPECT_TRUE(context.Has_Unit(path));
    // Nor can a directory or a FIFO, which is not even opened: it would wait
    // for a writer.
    const std::string fifo = (dir_ / "pipe.adb").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    // The directory and the FIFO go through the same context and each get one diagnostic.
    for (const std::string& other : {dir_.string(), fifo}) {
        Analysis_Unit unit = context.Get_From_File(other);
        EXPECT_TRUE(unit.Root().Is_Null());
        EXPECT_EQ(unit.Diagnostics().size(), 1u);
    }
}

// Get_From_File returns the existing unit for a path without rereading the file unless reparse is
// asked, and other spellings of the path lead to that unit.
TEST_F(Units, Same_Unit_Unless_Reparsed) {
    std::string path = Write("p.adb", "procedure P is begin null; end P;\n");
    Analysis_Context context = Create_Context();
    Analysis_Unit first = context.Get_From_File(path);
    EXPECT_EQ(first.Text(), U"procedure P is begin null; end P;\n");
    EXPECT_EQ(first.Get_Charset(), "iso-8859-1");
    EXPECT_EQ(first.Context(), context);

    // Another spelling of the same path names the same unit.
    std::filesystem::path cwd = std::filesystem::current_path();
    // A relative path resolves against the current directory at call time, hence the temporary
    // change. dir_ holds no "sub", so "sub/.." must be folded without the file system.
    std::filesystem::current_path(dir_);
    Analysis_Unit again = context.Get_From_File("./sub/../p.adb");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(again, first);

    Write("p.adb", "procedure Q is begin null; end Q;\n");
    // Neither the file's new contents nor the other charset is taken without a reparse; the unit
    // keeps its text and iso-8859-1.
    EXPECT_EQ(context.Get_From_File(path, "utf-8").Text(), U"procedure P is begin null; end P;\n");
    EXPECT_EQ(first.Get_Charset(), "iso-8859-1");
    // Reparse with an empty charset: the same unit object now holds the new text.
    Analysis_Unit reparsed = context.Get_From_File(path, "", true);
    EXPECT_EQ(reparsed, first);
    EXPECT_EQ(first.Text(), U"procedure Q is begin null; end Q;\n");

    // Reparsing a file that has gone drops the old tree and text.
    std::filesystem::remove(path);
    // A failed reparse empties the same unit and leaves one diagnostic.
    context.Get_From_File(path, "", true);
    EXPECT_TRUE(first.Root().Is_Null());
    EXPECT_TRUE(first.Text().empty());
    EXPECT_EQ(first.Diagnostics().size(), 1u);
}

TEST_F(Units, Buffers_Charsets_Tokens_And_Providers) {
    struct Provider : Unit_Provider_Interface {
        std::string Get_Unit_Filename(const Text_Type&, Analysis_Unit_Kind) const override { return "x.ads"; }
    };
    // The context keeps the same provider reference it was given.
    Unit_Provider_Reference provider = Create_Unit_Provider_Reference(Provider{});
    Analysis_Context context = Create_Context("", provider);
    EXPECT_EQ(context.Unit_Provider(), provider);
    EXPECT_FALSE(context.Has_Unit("b.adb"));

    // A buffer's file name is made absolute against the current directory.
    Analysis_Unit latin = context.Get_From_Buffer("b.adb", "", "X\xe9;");
    EXPECT_EQ(latin.Get_Charset(), "iso-8859-1");
    EXPECT_EQ(latin.Text(), U"X\u00e9;");
    EXPECT_TRUE(context.Has_Unit("b.adb"));
    EXPECT_EQ(latin.Get_Filename(), (std::filesystem::current_path() / "b.adb").string());

    // A buffer always replaces the unit's text; the charset may change.
    Analysis_Unit utf8 = context.Get_From_Buffer("b.adb", "utf-8", "X\xc3\xa9 -- c\n");
    EXPECT_EQ(utf8, latin);
    EXPECT_EQ(utf8.Get_Charset(), "utf-8");
    EXPECT_EQ(utf8.Text(), U"X\u00e9 -- c\n");
    EXPECT_EQ(Text(utf8.First_Token()), U"X\u00e9");
    EXPECT_EQ(utf8.Last_Token().Kind(), Token_Kind::Ada_Termination);

    // An empty charset means the context's again, not the unit's last one.
    EXPECT_EQ(context.Get_From_Buffer("b.adb", "", "X\xe9;").Get_Charset(), "iso-8859-1");
    // latin and utf8 are one unit, so latin shows the latest buffer.
    EXPECT_EQ(latin.Text(), U"X\u00e9;");


    // Nodes lead back to their unit and context.
    Hand_Tree tree("X;\n");
    Ada_Node node(tree.Tok(Ada_Identifier, 0));
    EXPECT_EQ(node.Unit(), tree.Unit);
    EXPECT_EQ(node.Unit().Context(), tree.Context);

    // A default-constructed unit or context is null, and using it raises.
    EXPECT_THROW(Analysis_Unit().Root(), Ada::Exception);
    EXPECT_THROW(Analysis_Context().Get_From_File("x.adb"), Ada::Exception);
    EXPECT_THROW(Create_Context("iso-8859-1", nullptr, true, 0), Ada::Exception);
}

// Text in UTF-16 or UTF-32, either byte order, each behind its byte-order mark.
std::string With_Byte_Order_Mark(const Text_Type& text, int width, bool big_endian) {
    std::vector<uint32_t> units{0xFEFF};
    for (char32_t c : text) {
        if (width == 2 && c > 0xFFFF) {
            units.push_back(0xD800 + ((c - 0x10000) >> 10));
            units.push_back(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units.push_back(c);
        }
    }
    std::string bytes;
    for (uint32_t unit : units)
        for (int i = 0; i < width; ++i) {
            // Big-endian starts with the top byte (shift 8 * (width - 1)); little-endian starts
            // with shift 0.
            int shift = 8 * (big_endian ? width - 1 - i : i);
            bytes.push_back(static_cast<char>((unit >> shift) & 0xFF));
        }
    return bytes;
}

// With no charset given, a byte-order mark chooses the charset whatever the
// context's; the mark is no token and takes no column.
TEST_F(Units, Byte_Order_Marks_Choose_The_Charset_Of_A_File) {
    // é and U+10400 force multibyte forms in every encoding, and a surrogate pair in UTF-16.
    const Text_Type text = U"package P\u00e9\U00010400 is end P\u00e9\U00010400;\n";
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    const Case cases[] = {
        {"utf-8", "\xef\xbb\xbfpackage P\xc3\xa9\xf0\x90\x90\x80 is end P\xc3\xa9\xf0\x90\x90\x80;\n"},
        {"utf-16le", With_Byte_Order_Mark(text, 2, false)},
        {"utf-16be", With_Byte_Order_Mark(text, 2, true)},
        {"utf-32le", With_Byte_Order_Mark(text, 4, false)},
        {"utf-32be", With_Byte_Order_Mark(text, 4, true)},
    };
    Analysis_Context context = Create_Context();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Analysis_Unit unit = context.Get_From_File(Write(std::string(c.Name) + ".ads", c.Bytes));
        EXPECT_EQ(unit.Text(), text);
        EXPECT_EQ(Tree_Dump::Diagnostics_Image(unit), "");
        // The first token spans 1:1-1:8 in each encoding, so the stripped mark shifts no column.
        EXPECT_EQ(Image(unit.First_Token().Sloc_Range()), "1:1-1:8");
        // The charset reported is the one the mark chose.
        EXPECT_EQ(unit.Get_Charset(), c.Name);
        EXPECT_EQ(Tree_Dump::Find(unit.Root(), Ada_Identifier).Text(), U"P\u00e9\U00010400");
    }
    // A buffer follows the same rule.
    EXPECT_EQ(context.Get_From_Buffer("b.ads", "", cases[0].Bytes).Text(), text);
    // A charset given by name is taken as it is: the mark is a character then.
    Analysis_Unit named = context.Get_From_File(Write("named.ads", cases[0].Bytes), "utf-8");
    // With the charset named, U+FEFF stays as the first character, and the lexer reports it as an
    // invalid token at 1:1.
    EXPECT_EQ(named.Text(), U"\ufeff" + text);
    EXPECT_EQ(Tree_Dump::Diagnostics_Image(named), "1:1: Invalid token, ignored\n");
}

// A source that cannot be decoded, or a charset that is not known, leaves a
// unit without text or tree and one diagnostic that says why.
TEST_F(Units, Undecodable_Sources_And_Unknown_Charsets_Are_Diagnostics) {
    struct Case {
        const char* Context_Charset;
        const char* Charset;
        std::string Bytes;
        const char* Diagnostic;
    };
    const Case cases[] = {
        {"utf-8", "", "X := \"\xe9t\xe9\";", "Could not decode source as \"utf-8\""},
        {"iso-8859-1", "UTF-8", "X\xc3", "Could not decode source as \"UTF-8\""},
        {"iso-8859-1", "", "\xef\xbb\xbfX := \"\xe9\";", "Could not decode source as \"utf-8\""},
        {"iso-8859-1", "", "\xff\xfeX", "Could not decode source as \"utf-16le\""},
        {"iso-8859-1", "", std::string("\xfe\xff\xdc\x00", 4), "Could not decode source as \"utf-16be\""},
        {"iso-8859-1", "klingon", "X;", "Unknown charset \"klingon\""},
        {"latin-9", "", "X;", "Unknown charset \"latin-9\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Diagnostic);
        // The context charset applies only when Charset is empty. An unknown name fails the same
        // way whether it comes from the call or from the context.
        Analysis_Context context = Create_Context(c.Context_Charset);
        const std::string path = Write("p.ads", c.Bytes);
        // A unit with a tree is made first, so the reparse below shows that failure clears
        // existing content.
        Analysis_Unit unit = context.Get_From_Buffer(path, "iso-8859-1", "package P is end P;");
        ASSERT_FALSE(unit.Root().Is_Null());
        // The unit loses its earlier text and tree.
        EXPECT_EQ(context.Get_From_File(path, c.Charset, true), unit);
        EXPECT_EQ(Tree_Dump::Diagnostics_Image(unit), std::string(c.Diagnostic) + "\n");
        EXPECT_EQ(unit.Diagnostics()[0].Sloc_Range, Langkit_Support::Slocs::No_Source_Location_Range);
        EXPECT_TRUE(unit.Root().Is_Null());
        EXPECT_TRUE(unit.Text().empty());
        EXPECT_TRUE(unit.First_Token().Is_Null());
        // And a new unit is made with the same diagnostic.
        EXPECT_EQ(Tree_Dump::Diagnostics_Image(context.Get_From_Buffer("q.ads", c.Charset, c.Bytes)),
                  std::string(c.Diagnostic) + "\n");
    }
}

// ---- Node arena --------------------------------------------------------------

TEST(Node_Arena, Nodes_Slots_And_Clear) {
    // New_Node returns a node with the given kind, no children and no parent. New_Slots returns
    // zero-filled slot arrays, null for a count of 0, and Clear leaves the arena ready for reuse.
    Impl::Node_Arena arena;
    Bare_Node* node = arena.New_Node(Ada_Identifier, nullptr);
    EXPECT_EQ(node->Kind, Ada_Identifier);
    EXPECT_EQ(node->Child_Count, 0u);
    EXPECT_EQ(node->Parent, nullptr);
    // Small and block-sized requests alike come zero-filled and aligned.
    for (uint32_t count : {1u, 7u, 100000u, 3u}) {
        Bare_Node** slots = arena.New_Slots(count);
        ASSERT_NE(slots, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slots) % alignof(Bare_Node*), 0u);
        for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(slots[i], nullptr);
        // Writing the last slot shows the whole request is usable. The next request's zero-fill
        // check would then catch any overlap with it.
        slots[count - 1] = node;
    }
    EXPECT_EQ(arena.New_Slots(0), nullptr);
    // Clear after many allocations must leave the arena able to hand out new nodes.
    for (int i = 0; i < 100000; ++i) arena.New_Node(Ada_Null_Stmt, nullptr)->Token_End = i;
    arena.Clear();
    EXPECT_EQ(arena.New_Node(Ada_Null_Stmt, nullptr)->Kind, Ada_Null_Stmt);
}

// New_Node with a third argument makes the node and its zeroed slot array together. Expect gives a
// size hint, and the results must be right whatever the hint.
TEST(Node_Arena, Nodes_With_Their_Slots_Under_Any_Announced_Size) {
    // No announcement, far too small, about right; a list of 100000 items
    // takes a block of its own.
    for (size_t announced : {size_t{0}, size_t{1}, size_t{300000}}) {
        Impl::Node_Arena arena;
        if (announced != 0) arena.Expect(announced);
        std::vector<Bare_Node*> nodes;
        for (int round = 0; round < 2; ++round) {
            for (uint32_t i = 0; i < 5000; ++i) {
                // Slot counts cycle through 0..4, except one node at i == 2500 that gets 100000
                // slots.
                uint32_t count = i == 2500 ? 100000 : i % 5;
                Bare_Node* node = arena.New_Node(Ada_Identifier, nullptr, count);
                ASSERT_EQ(node->Child_Count, count);
                ASSERT_EQ(node->Children == nullptr, count == 0);
                ASSERT_EQ(reinterpret_cast<uintptr_t>(node) % alignof(Bare_Node), 0u);
                for (uint32_t c = 0; c < count; ++c) ASSERT_EQ(node->Children[c], nullptr);
                node->Token_Start = static_cast<int32_t>(i);
                // Each node's slots point to the node itself, so any overlap between nodes or slot
                // arrays shows as a changed Token_Start or slot in the check below.
                for (uint32_t c = 0; c < count; ++c) node->Children[c] = node;
                nodes.push_back(node);
            }
            // Every node kept its fields and slots: none overlaps another.
            for (uint32_t i = 0; i < nodes.size(); ++i) {
                ASSERT_EQ(nodes[i]->Token_Start, static_cast<int32_t>(i));
                for (uint32_t c = 0; c < nodes[i]->Child_Count; ++c) ASSERT_EQ(nodes[i]->Children[c], nodes[i]);
            }
            nodes.clear();
            // The second round reuses the cleared arena under the same checks.
            arena.Clear();
        }
    }
}

}  // namespace
