// Syntax-tree queries over small Ada fixtures: subtree search, node
// collection, declaration and name queries, and name resolution.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "expect_raises.hpp"
#include "lal_extensions.hpp"
#include "libadalang/analysis.hpp"

namespace {

namespace LAL = Libadalang::Analysis;
namespace Common = Libadalang::Common;
using namespace LAL_Extensions;
using Kind = Common::Ada_Node_Kind_Type;

// Directory of the fixture sources, built from TESTS_DIR; it ends in a slash so file names can be
// appended directly.
const std::string Fixtures = std::string(TESTS_DIR) + "/fixtures/helpers/";

// Finds units by the GNAT file-name convention in the fixture directory.
class Fixture_Provider : public LAL::Unit_Provider_Interface {
public:
    // Maps a unit name to a file by replacing each dot with a dash and narrowing each character to
    // one byte, then adding .ads for a specification and .adb for a body. For example,
    // Parent.Child as a specification gives parent-child.ads. An empty answer means no such file
    // exists.
    std::string Get_Unit_Filename(const LAL::Text_Type& name, LAL::Analysis_Unit_Kind kind) const override {
        std::string file;
        for (char32_t c : name) file.push_back(c == U'.' ? '-' : static_cast<char>(c));
        file = Fixtures + file + (kind == LAL::Analysis_Unit_Kind::Unit_Specification ? ".ads" : ".adb");
        return std::filesystem::exists(file) ? file : "";
    }
};

// Every call makes a new context that decodes sources as iso-8859-1 and finds units through the
// fixture provider.
LAL::Analysis_Context Context() {
    return LAL::Create_Context("iso-8859-1", LAL::Create_Unit_Provider_Reference(Fixture_Provider()));
}

struct Unit {
    // Ctx is declared before U, so it exists when U's initializer asks it for the file.
    LAL::Analysis_Context Ctx = Context();
    LAL::Analysis_Unit U;
    explicit Unit(const std::string& file) : U(Ctx.Get_From_File(Fixtures + file)) {
        // A fixture with diagnostics is reported, but the test goes on with whatever tree was
        // built.
        EXPECT_FALSE(U.Has_Diagnostics()) << file;
    }
    Ada_Node Root() const { return U.Root(); }
};

// Keeps only the low byte of each code unit, which is enough for the ASCII names compared here.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// A basic declaration is named by its full defining name, such as "Parent.Child". Any other node,
// or a declaration without a defining name, is named by its kind name, such as "LoopStmt"; a null
// node gives "<null>".
std::string Name_Of(const Ada_Node& n) {
    if (n.Is_Null()) return "<null>";
    if (LAL::Is_A<LAL::Basic_Decl>(n)) {
        const LAL::Defining_Name name = n.P_Defining_Name();
        return name.Is_Null() ? n.Kind_Name() : Narrow(Full_Name(name));
    }
    return n.Kind_Name();
}

// The lower-case last identifier of a name.
std::string Simple_Lower(const Ada_Node& n) {
    // Unwraps defining names to their name and dotted names to their suffix until an identifier
    // remains. For example, the defining name Parent.Child gives the dotted name, then Child, then
    // "child".
    Ada_Node id = n;
    while (id.Kind() == Common::Ada_Defining_Name || id.Kind() == Common::Ada_Dotted_Name) {
        id = id.Kind() == Common::Ada_Defining_Name ? Ada_Node(id.As_Defining_Name().F_Name())
                                                    : Ada_Node(id.As_Dotted_Name().F_Suffix());
    }
    return Narrow(L_Name(id));
}

std::vector<std::string> Names(const Ada_Node_Array& nodes) {
    std::vector<std::string> names;
    for (const Ada_Node& n : nodes) names.push_back(Name_Of(n));
    return names;
}

// The first node of a kind that declares Name (any node of the kind for an empty Name).
Ada_Node Find(const Ada_Node& root, Kind kind, const std::string& name = "") {
    for (const Ada_Node& n : Find_All(root, kind)) {
        if (name.empty() || Name_Of(n) == name) return n;
    }
    ADD_FAILURE() << "no " << Common::Kind_Name(kind) << " " << name;
    return {};
}

// The identifier that starts at Line:Column.
Ada_Node Identifier_At(const Ada_Node& root, uint32_t line, uint32_t column) {
    for (const Ada_Node& n : Find_All(root, Common::Ada_Identifier)) {
        // Lines and columns count from 1, and the position must match the token's first character
        // exactly.
        if (n.Sloc_Range().Start == Langkit_Support::Slocs::Source_Location{line, column}) return n;
    }
    ADD_FAILURE() << "no identifier at " << line << ":" << column;
    return {};
}

// ---------------------------------------------------------------------------
// Subtree search

TEST(SubtreeSearch, ContainsKindComparesExactKinds) {
    // Contains_Kind matches the kind exactly, never a related one. A task type declaration does
    // not count for single tasks, and a for loop does not count as a plain loop.
    const Unit tasks("nested_tasks.adb");
    const Unit decls("declarations.ads");
    const Ada_Node helper = Find(tasks.Root(), Common::Ada_Subp_Body, "Helper");
    struct Case {
        std::string what;
        Ada_Node node;
        Kind kind;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"the node itself", tasks.Root(), Common::Ada_Compilation_Unit, true},
        {"a task body", tasks.Root(), Common::Ada_Task_Body, true},
        {"single tasks only", tasks.Root(), Common::Ada_Task_Type_Decl, false},
        {"a task type", decls.Root(), Common::Ada_Task_Type_Decl, true},
        {"a plain loop", tasks.Root(), Common::Ada_Loop_Stmt, true},
        {"only a for loop", helper, Common::Ada_Loop_Stmt, false},
        {"the for loop", helper, Common::Ada_For_Loop_Stmt, true},
        {"the null node", Ada_Node(), Common::Ada_Task_Body, false},
    };
    // The search includes the node itself, and a null node contains nothing.
    for (const Case& c : cases) EXPECT_EQ(Contains_Kind(c.node, c.kind), c.expected) << c.what;
}

TEST(SubtreeSearch, FindIterVisitsEveryNodeInDocumentOrder) {
    const Unit tasks("nested_tasks.adb");
    std::vector<Ada_Node> visited;
    // With a predicate that accepts everything, Find_Iter must produce exactly the sequence
    // Traverse gives when always stepping into children, starting at the root.
    Find_Iter(tasks.Root(), [](const Ada_Node&) { return true; }, [&](const Ada_Node& n) { visited.push_back(n); });
    std::vector<Ada_Node> walked;
    tasks.Root().Traverse([&](const Ada_Node& n) {
        walked.push_back(n);
        return LAL::Into;
    });
    ASSERT_FALSE(visited.empty());
    EXPECT_EQ(visited.front(), tasks.Root());
    EXPECT_EQ(visited, walked);
    Langkit_Support::Slocs::Source_Location previous{0, 0};
    for (const Ada_Node& n : visited) {
        if (n.Is_Ghost()) continue;  // ghost nodes take the place of the next token
        const auto start = n.Sloc_Range().Start;
        // Start positions never go backward: each node starts at or after the one before it, by
        // line and then by column.
        ASSERT_TRUE(previous.Line < start.Line || (previous.Line == start.Line && previous.Column <= start.Column))
            << n.Short_Image();
        previous = start;
    }

    int calls = 0;
    // Both the predicate and the callback bump the counter, so zero shows that neither runs for a
    // null root.
    Find_Iter(Ada_Node(), [&](const Ada_Node&) { return ++calls > 0; }, [&](const Ada_Node&) { ++calls; });
    EXPECT_EQ(calls, 0);

    // An exception of the callback ends the walk and reaches the caller.
    calls = 0;
    Expect_Raises_Starting_With(
        [&] {
            // This overload filters by kind. The callback raises on the first object declaration,
            // the walk stops there, and the error reaches Expect_Raises after exactly one call.
            Find_Iter(tasks.Root(), Common::Ada_Object_Decl, [&](const Ada_Node&) {
                ++calls;
                Ada::Raise(Ada::Program_Error, "stop here");
            });
        },
        "PROGRAM_ERROR", "stop here");
    EXPECT_EQ(calls, 1);
}

TEST(SubtreeSearch, Childx) {
    const Unit decls("declarations.ads");
    const Ada_Node object = Find(decls.Root(), Common::Ada_Object_Decl, "Value");
    const int count = object.Children_Count();
    // Children count from 1, and slot 1 of an object declaration holds its list of defining names.
    EXPECT_EQ(Childx(object, 1).Kind(), Common::Ada_Defining_Name_List);
    EXPECT_EQ(Childx(object, count), object.Child(count));
    // An index past the last child gives a null node rather than an error, as does any index on a
    // null node.
    EXPECT_TRUE(Childx(object, count + 1).Is_Null());
    EXPECT_TRUE(Childx(object, 7).Is_Null());  // no renaming clause: an empty slot
    EXPECT_TRUE(Childx(Ada_Node(), 1).Is_Null());
}

// ---------------------------------------------------------------------------
// Node collection

TEST(NodeCollection, FindAllInDocumentOrder) {
    const Unit tasks("nested_tasks.adb");
    const Ada_Node root = tasks.Root();
    struct Case {
        Kind kind;
        std::vector<std::string> expected;
    };
    // The expected names follow document order: Outer, then the Inner it encloses, then Last. A
    // kind with no occurrence gives an empty list.
    const std::vector<Case> cases = {
        {Common::Ada_Task_Body, {"Outer", "Inner", "Last"}},
        {Common::Ada_Object_Decl, {"Top", "Outer_Count", "Inner_Count", "Helper_Local"}},
        {Common::Ada_Loop_Stmt, {"LoopStmt"}},
        {Common::Ada_For_Loop_Stmt, {"ForLoopStmt"}},
        {Common::Ada_Task_Type_Decl, {}},
    };
    for (const Case& c : cases) {
        const Ada_Node_Array found = Find_All(root, c.kind);
        // The result array starts at index 1, and at 1 .. 0 when empty.
        EXPECT_EQ(found.First(), 1);
        EXPECT_EQ(Names(found), c.expected) << Common::Kind_Name(c.kind);
    }

    const Ada_Node_Array none = Find_All(Ada_Node(), Common::Ada_Task_Body);
    EXPECT_EQ(none.First(), 1);
    EXPECT_EQ(none.Last(), 0);

    const Ada_Node outer = Find(root, Common::Ada_Task_Body, "Outer");
    // The search includes its root, so the first task body found under Outer is Outer itself.
    EXPECT_EQ(Find_All(outer, Common::Ada_Task_Body)(1), outer);

    // The predicate form keeps every node the function accepts, here all task bodies but Inner.
    const Ada_Node_Array by_predicate =
        Find_All(root, [](const Ada_Node& n) { return n.Kind() == Common::Ada_Task_Body && Name_Of(n) != "Inner"; });
    EXPECT_EQ(Names(by_predicate), (std::vector<std::string>{"Outer", "Last"}));

    Ada_Node_Array first = Find_All(root, Common::Ada_Task_Body);
    const Ada_Node_Array second = Find_All(root, Common::Ada_Task_Body);
    // Each call builds its own array, so overwriting an element of one result leaves another
    // call's result unchanged.
    first(1) = Ada_Node();
    EXPECT_EQ(Name_Of(second(1)), "Outer");
}

// 1025 declarations, one more than 1024, check that every match is kept, in order, however large
// the result grows.
TEST(NodeCollection, FindAllGrowsPast1024Matches) {
    std::string source = "package Many is\n";
    for (int i = 1; i <= 1025; ++i) source += "   V" + std::to_string(i) + " : Integer;\n";
    source += "end Many;\n";
    const LAL::Analysis_Context ctx = Context();
    const LAL::Analysis_Unit unit = ctx.Get_From_Buffer("many.ads", "iso-8859-1", source);
    ASSERT_FALSE(unit.Has_Diagnostics());
    const Ada_Node_Array found = Find_All(unit.Root(), Common::Ada_Object_Decl);
    ASSERT_EQ(found.Last(), 1025);
    for (int i = 1; i <= 1025; ++i) ASSERT_EQ(Name_Of(found(i)), "V" + std::to_string(i));
}

// ---------------------------------------------------------------------------
// Declaration queries

TEST(DeclarationQueries, GetAspects) {
    const Unit decls("declarations.ads");
    const Ada_Node root = decls.Root();
    // Get_Aspects takes a basic declaration and answers a null aspect specification when the
    // declaration has none.
    const auto aspects_of = [](const Ada_Node& n) { return Get_Aspects(n.As_Basic_Decl()); };

    EXPECT_TRUE(aspects_of(Find(root, Common::Ada_Single_Task_Decl, "Plain")).Is_Null());
    const LAL::Aspect_Spec priority = aspects_of(Find(root, Common::Ada_Single_Task_Decl, "Prioritized"));
    ASSERT_FALSE(priority.Is_Null());
    EXPECT_EQ(Narrow(Full_Name(priority.F_Aspect_Assocs().List_Child(1).F_Id())), "Priority");
    // The aspects of a generic package are answered through its internal node, while the generic
    // declaration itself is refused below.
    EXPECT_FALSE(aspects_of(Find(root, Common::Ada_Generic_Package_Internal)).Is_Null());
    EXPECT_TRUE(aspects_of(Find(root, Common::Ada_Object_Decl, "Value")).Is_Null());

    struct Refused {
        Kind kind;
        std::string name;
    };
    // Each of these kinds raises PROGRAM_ERROR instead of answering a null aspect specification.
    for (const Refused& r : {Refused{Common::Ada_Generic_Package_Decl, "Stacks"},
                             Refused{Common::Ada_Component_Decl, "Left"},
                             Refused{Common::Ada_Entry_Decl, "Go"},
                             Refused{Common::Ada_Single_Task_Type_Decl, "Plain"}}) {
        const Ada_Node n = Find(root, r.kind, r.name);
        Expect_Raises_Starting_With([&] { aspects_of(n); }, "PROGRAM_ERROR");
    }
}

TEST(DeclarationQueries, BodyDecls) {
    const Unit spec("declarations.ads");
    const Unit body("declarations.adb");
    // A task body with no declarations still answers a declarative part, holding zero
    // declarations, rather than a null node.
    const LAL::Declarative_Part plain = Body_Decls(Find(body.Root(), Common::Ada_Task_Body, "Plain"));
    ASSERT_FALSE(plain.Is_Null());
    EXPECT_EQ(plain.F_Decls().Children_Count(), 0);
    const LAL::Declarative_Part package = Body_Decls(Find(body.Root(), Common::Ada_Package_Body));
    EXPECT_EQ(package.F_Decls().Children_Count(), 3);

    // A package specification and the stubs of package and task bodies have no body declarations,
    // so each raises PROGRAM_ERROR.
    for (const Ada_Node& refused : {Find(spec.Root(), Common::Ada_Package_Decl, "Declarations"),
                                    Find(body.Root(), Common::Ada_Package_Body_Stub),
                                    Find(body.Root(), Common::Ada_Task_Body_Stub)}) {
        Expect_Raises_Starting_With([&] { Body_Decls(refused); }, "PROGRAM_ERROR");
    }
}

TEST(DeclarationQueries, PartsAndSpecs) {
    const Unit decls("declarations.ads");
    const Ada_Node root = decls.Root();
    // Vis_Part of a single task reaches its public part, where the entry Start is found.
    const LAL::Public_Part task_public = Vis_Part(Find(root, Common::Ada_Single_Task_Decl, "Prioritized"));
    ASSERT_FALSE(task_public.Is_Null());
    EXPECT_EQ(Names(Find_All(task_public, Common::Ada_Entry_Decl)), (std::vector<std::string>{"Start"}));
    // A package with no private part gives a null node, not an error.
    EXPECT_TRUE(Priv_Part(Find(root, Common::Ada_Package_Decl, "Inner")).Is_Null());
    EXPECT_FALSE(Priv_Part(Find(root, Common::Ada_Protected_Type_Decl, "Guard")).Is_Null());
    EXPECT_FALSE(Vis_Part(Find(root, Common::Ada_Generic_Package_Decl, "Stacks")).Is_Null());
    EXPECT_TRUE(Vis_Part(Find(root, Common::Ada_Single_Task_Decl, "Plain")).Is_Null());  // no definition
    // The task's type declaration node is refused, unlike the single task declaration.
    Expect_Raises_Starting_With([&] { Vis_Part(Find(root, Common::Ada_Single_Task_Type_Decl, "Prioritized")); }, "PROGRAM_ERROR");

    // Only generic declarations have a formal part, so asking a plain package raises
    // PROGRAM_ERROR.
    EXPECT_FALSE(G_Formal_Part(Find(root, Common::Ada_Generic_Package_Decl, "Stacks")).Is_Null());
    Expect_Raises_Starting_With([&] { G_Formal_Part(Find(root, Common::Ada_Package_Decl, "Inner")); }, "PROGRAM_ERROR");
    // Get_Subp_Spec reaches the specification of an expression function, whose name is Twice. An
    // entry has no subprogram specification and is refused.
    EXPECT_EQ(Narrow(Full_Name(Get_Subp_Spec(Find(root, Common::Ada_Expr_Function, "Twice")).F_Subp_Name())),
              "Twice");
    Expect_Raises_Starting_With([&] { Get_Subp_Spec(Find(root, Common::Ada_Entry_Decl, "Go")); }, "PROGRAM_ERROR");
}

TEST(DeclarationQueries, Classifications) {
    const Unit decls("declarations.ads");
    const Ada_Node root = decls.Root();
    struct Case {
        Kind kind;
        std::string name;
        bool program_unit, nesting;
    };
    // Entries count as program units only inside a protected type. Expression functions, null
    // procedures, renamings and instantiations are not program units, and among these declarations
    // only packages and generic packages add a nesting level.
    const std::vector<Case> cases = {
        {Common::Ada_Entry_Decl, "Seize", true, false},  // in a protected type
        {Common::Ada_Entry_Decl, "Go", false, false},    // in a task type
        {Common::Ada_Expr_Function, "Twice", false, false},
        {Common::Ada_Null_Subp_Decl, "Nothing", false, false},
        {Common::Ada_Subp_Renaming_Decl, "Renamed", false, false},
        {Common::Ada_Generic_Package_Instantiation, "Int_Stacks", false, false},
        {Common::Ada_Subp_Decl, "Push", true, false},
        {Common::Ada_Protected_Type_Decl, "Guard", true, false},
        {Common::Ada_Single_Task_Decl, "Plain", true, false},
        {Common::Ada_Package_Decl, "Inner", true, true},
        {Common::Ada_Generic_Package_Decl, "Stacks", true, true},
    };
    for (const Case& c : cases) {
        const Ada_Node n = Find(root, c.kind, c.name);
        EXPECT_EQ(Is_Program_Unit(n), c.program_unit) << c.name;
        EXPECT_EQ(Adds_New_Nesting_Level(n), c.nesting) << c.name;
    }
    const Unit tasks("nested_tasks.adb");
    // Every loop kind adds a nesting level; a label does not.
    for (Kind k : {Common::Ada_Loop_Stmt, Common::Ada_For_Loop_Stmt, Common::Ada_While_Loop_Stmt}) {
        EXPECT_TRUE(Adds_New_Nesting_Level(Find(tasks.Root(), k)));
    }
    EXPECT_FALSE(Adds_New_Nesting_Level(Find(tasks.Root(), Common::Ada_Label)));
    // A null node is neither a program unit nor a new nesting level.
    EXPECT_FALSE(Is_Program_Unit(Ada_Node()));
    EXPECT_FALSE(Adds_New_Nesting_Level(Ada_Node()));
}

// ---------------------------------------------------------------------------
// Name queries

TEST(NameQueries, FullNameAndIdName) {
    const Unit decls("declarations.ads");
    const Ada_Node value = Find(decls.Root(), Common::Ada_Object_Decl, "Value");
    const Ada_Node attribute = Find(value, Common::Ada_Attribute_Ref);
    const LAL::Name dotted = attribute.As_Attribute_Ref().F_Prefix();
    ASSERT_EQ(dotted.Kind(), Common::Ada_Dotted_Name);
    // Full_Name joins the parts of a dotted name with dots, keeping their case; L_Full_Name gives
    // the same text in lower case.
    EXPECT_EQ(Narrow(Full_Name(dotted)), "Ada.Text_IO.Count");
    EXPECT_EQ(Narrow(L_Full_Name(dotted)), "ada.text_io.count");
    // An attribute reference is neither an identifier nor a dotted name, so Full_Name refuses it
    // with a message naming the node.
    Expect_Raises_Starting_With([&] { Full_Name(attribute.As_Name()); }, "PROGRAM_ERROR", "Full_Name of <AttributeRef");

    const Unit child("parent-child.ads");
    const LAL::Defining_Name child_name = Get_Def_Name(child.Root());
    EXPECT_EQ(Narrow(Full_Name(child_name)), "Parent.Child");
    // Id_Name accepts only a defining name that is a single identifier, so the dotted Parent.Child
    // fails the conversion with CONSTRAINT_ERROR.
    Expect_Raises_Starting_With([&] { Id_Name(child_name); }, "CONSTRAINT_ERROR", "Invalid type conversion");

    // On a compilation unit root, Get_Def_Name answers the unit's defining name; on a dotted name
    // it raises PROGRAM_ERROR.
    const LAL::Defining_Name top = Get_Def_Name(decls.Root());
    EXPECT_EQ(Narrow(Id_Name(top)), "Declarations");
    EXPECT_EQ(Narrow(L_Name(top)), "declarations");
    // L_Token_Text lowers the text of a single token, here the first token of the defining name.
    EXPECT_EQ(Narrow(L_Token_Text(top.Token_Start())), "declarations");
    Expect_Raises_Starting_With([&] { Get_Def_Name(dotted); }, "PROGRAM_ERROR", "Get_Def_Name of <DottedName");

    const Unit tasks("nested_tasks.adb");
    // Label_Name answers the bare name of the label.
    EXPECT_EQ(Narrow(Label_Name(Find(tasks.Root(), Common::Ada_Label))), "Again");
}

// A name of 50,000 parts in each place where the parser builds one: a
// context clause, an expression, and a child unit's defining name; behind a
// call, the call is the part refused.
TEST(NameQueries, FullNameOfAVeryLongName) {
    // 50,000 parts check that full names of very deep dotted names come out whole in each
    // position.
    constexpr int Parts = 50'000;
    std::string name = "Part1";
    for (int i = 2; i <= Parts; ++i) name += ".Part" + std::to_string(i);
    std::string lower = name;
    // Converts through unsigned char because tolower is undefined for negative char values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Case {
        std::string what, source;
        Kind kind;
        std::string error;  // the start of the message, empty when none
    };
    // In the last case the prefix is a call, F (1), which Full_Name cannot spell, so it stops with
    // PROGRAM_ERROR naming the call.
    const std::vector<Case> cases = {
        {"with clause", "with " + name + ";\npackage W is\nend W;\n", Common::Ada_Dotted_Name, ""},
        {"expression", "package E is\n   X : Integer := " + name + ";\nend E;\n", Common::Ada_Dotted_Name, ""},
        {"child unit", "package " + name + " is\nend " + name + ";\n", Common::Ada_Defining_Name, ""},
        {"after a call", "package C is\n   X : Integer := F (1)." + name + ";\nend C;\n", Common::Ada_Dotted_Name,
         "Full_Name of <CallExpr"},
    };
    const LAL::Analysis_Context ctx = Context();
    for (const Case& c : cases) {
        const LAL::Analysis_Unit unit = ctx.Get_From_Buffer("long.ads", "iso-8859-1", c.source);
        ASSERT_FALSE(unit.Has_Diagnostics()) << c.what;
        // The outermost node of the kind comes first in document order.
        const LAL::Name outer = Find(unit.Root(), c.kind).As_Name();
        if (!c.error.empty()) {
            Expect_Raises_Starting_With([&] { Full_Name(outer); }, "PROGRAM_ERROR", c.error);
            continue;
        }
        EXPECT_EQ(Narrow(Full_Name(outer)), name) << c.what;
        EXPECT_EQ(Narrow(L_Full_Name(outer)), lower) << c.what;
    }
}

TEST(NameQueries, WideText) {
    // Text_To_W_Str turns the character above U+FFFF into a blank and keeps é.
    EXPECT_EQ(Text_To_W_Str(U"a\U0001F600b\u00E9"), u"a b\u00E9");
    EXPECT_EQ(To_Lower(u"\u0130\u03A3X\u00C9"), u"i\u03C3x\u00E9");

    // A character above U+FFFF in a one-token name becomes a blank; the
    // lexer takes such characters only in string literals.
    const LAL::Analysis_Context ctx = Context();
    // This buffer is decoded as UTF-8, so the four bytes form one character above U+FFFF inside a
    // string literal.
    const LAL::Analysis_Unit unit =
        ctx.Get_From_Buffer("wide.ads", "utf-8", "package W is\n   S : String := \"a\xF0\x9F\x98\x80" "b\";\nend W;\n");
    ASSERT_FALSE(unit.Has_Diagnostics());
    // For a string literal, Id_Name answers the token with its quotes.
    EXPECT_EQ(Id_Name(Find(unit.Root(), Common::Ada_String_Literal)), u"\"a b\"");
}

TEST(NameQueries, Xref) {
    const Unit main("xref_main.adb");
    const Ada_Node root = main.Root();
    struct Case {
        uint32_t line, column;
        std::string file;  // of the declaration; empty for no resolution
        uint32_t decl_line, decl_column;
    };
    // Each case gives an identifier's position and where Xref should land. An identifier with no
    // declaration of its name gives a null result.
    const std::vector<Case> cases = {
        {8, 7, "xref_main.adb", 6, 7},    // the inner Total hides the outer one
        {8, 24, "xref_main.adb", 5, 19},  // a parameter
        {12, 7, "xref_main.adb", 3, 4},   // a local variable
        {12, 24, "xref_main.adb", 11, 8}, // a loop variable
        {14, 4, "xref_pkg.ads", 1, 9},    // a with'd package
        {14, 13, "xref_pkg.ads", 2, 4},   // through the dotted name
        {15, 4, "xref_pkg.ads", 2, 4},    // through the use clause
        {16, 4, "xref_main.adb", 5, 14},  // a local procedure
        {17, 4, "xref_pkg.ads", 4, 14},   // a use-visible procedure
        {19, 13, "", 0, 0},               // nothing of that name
        {20, 5, "xref_main.adb", 2, 11},  // the end name
        {1, 6, "xref_pkg.ads", 1, 9},     // the with clause itself
    };
    for (const Case& c : cases) {
        const Ada_Node id = Identifier_At(root, c.line, c.column);
        const LAL::Defining_Name found = Xref(id);
        const std::string where = std::to_string(c.line) + ":" + std::to_string(c.column);
        if (c.file.empty()) {
            EXPECT_TRUE(found.Is_Null()) << where << " gave " << found.Short_Image();
            continue;
        }
        ASSERT_FALSE(found.Is_Null()) << where;
        EXPECT_EQ(std::filesystem::path(found.Unit().Get_Filename()).filename(), c.file) << where;
        EXPECT_EQ(found.Sloc_Range().Start, (Langkit_Support::Slocs::Source_Location{c.decl_line, c.decl_column}))
            << where;
    }

    // A dotted name resolves to the same declaration as its last part.
    const Ada_Node dotted = Identifier_At(root, 14, 13).Parent();
    ASSERT_EQ(dotted.Kind(), Common::Ada_Dotted_Name);
    EXPECT_EQ(Xref(dotted), Xref(Identifier_At(root, 14, 13)));

    const Ada_Node operator_call = Find(root, Common::Ada_Call_Expr);
    Ada_Node operator_name;
    // Keeps the last dotted name whose suffix is a string literal, that is, an operator named by
    // prefix and symbol. Xref refuses such a name, as it refuses an integer literal.
    for (const Ada_Node& n : Find_All(root, Common::Ada_Dotted_Name)) {
        if (n.As_Dotted_Name().F_Suffix().Kind() == Common::Ada_String_Literal) operator_name = n;
    }
    ASSERT_FALSE(operator_name.Is_Null()) << operator_call.Short_Image();
    Expect_Raises_Starting_With([&] { Xref(operator_name); }, "PROGRAM_ERROR");
    Expect_Raises_Starting_With([&] { Xref(Find(root, Common::Ada_Int_Literal)); }, "PROGRAM_ERROR");
}

TEST(NameQueries, XrefInBodiesAndLabels) {
    const Unit tasks("nested_tasks.adb");
    const Unit body("declarations.adb");
    struct Case {
        const Unit* unit;
        uint32_t line, column;
        std::string file;
        uint32_t decl_line, decl_column;
    };
    // A body's end name resolves to its declaration, not to the body. A task body in the body file
    // resolves to the single task declared in the specification.
    const std::vector<Case> cases = {
        {&tasks, 13, 28, "nested_tasks.adb", 10, 10},  // in a nested task body
        {&tasks, 34, 12, "nested_tasks.adb", 32, 9},   // a goto label
        {&tasks, 33, 7, "nested_tasks.adb", 3, 4},     // a package-level variable
        {&tasks, 15, 11, "nested_tasks.adb", 8, 12},   // a body's end name: its declaration
        {&body, 6, 8, "declarations.ads", 3, 9},       // completing the specification's single task
    };
    for (const Case& c : cases) {
        const LAL::Defining_Name found = Xref(Identifier_At(c.unit->Root(), c.line, c.column));
        const std::string where = std::to_string(c.line) + ":" + std::to_string(c.column);
        ASSERT_FALSE(found.Is_Null()) << where;
        EXPECT_EQ(std::filesystem::path(found.Unit().Get_Filename()).filename(), c.file) << where;
        EXPECT_EQ(found.Sloc_Range().Start, (Langkit_Support::Slocs::Source_Location{c.decl_line, c.decl_column}))
            << where;
    }
}

TEST(NameQueries, XrefThroughRenamingsChildUnitsAndCycles) {
    const Unit odd("odd_names.adb");
    const Ada_Node root = odd.Root();
    struct Case {
        uint32_t line, column;
        std::string file;
        uint32_t decl_line, decl_column;
    };
    // Renamings that name each other, and use clauses that lead nowhere, give null and the search
    // ends. A component selected from an object is not resolved because that needs type
    // information.
    const std::vector<Case> cases = {
        {12, 6, "xref_pkg.ads", 2, 4},      // through a package renaming
        {12, 30, "parent-child.ads", 2, 4}, // in a child unit
        {12, 24, "parent-child.ads", 1, 9}, // the child unit itself
        {11, 11, "", 0, 0},                 // renamings that name each other
        {11, 4, "", 0, 0},                  // use clauses that lead nowhere
        {13, 36, "", 0, 0},                 // a component: needs types
    };
    for (const Case& c : cases) {
        const LAL::Defining_Name found = Xref(Identifier_At(root, c.line, c.column));
        const std::string where = std::to_string(c.line) + ":" + std::to_string(c.column);
        if (c.file.empty()) {
            EXPECT_TRUE(found.Is_Null()) << where << " gave " << found.Short_Image();
            continue;
        }
        ASSERT_FALSE(found.Is_Null()) << where;
        EXPECT_EQ(std::filesystem::path(found.Unit().Get_Filename()).filename(), c.file) << where;
        EXPECT_EQ(found.Sloc_Range().Start, (Langkit_Support::Slocs::Source_Location{c.decl_line, c.decl_column}))
            << where;
    }
}

// Every identifier of every fixture resolves to a defining name or to
// nothing, without an error.
TEST(NameQueries, XrefOfEveryIdentifierEnds) {
    // Every file in the fixture directory is parsed, each in a fresh context through Unit.
    for (const auto& entry : std::filesystem::directory_iterator(Fixtures)) {
        const Unit unit(entry.path().filename().string());
        for (const Ada_Node& id : Find_All(unit.Root(), Common::Ada_Identifier)) {
            // Calls the library's P_Xref directly. Any answer must be a defining name whose last
            // identifier matches the reference's, ignoring case.
            const LAL::Defining_Name found = id.P_Xref();
            if (!found.Is_Null()) {
                EXPECT_EQ(found.Kind(), Common::Ada_Defining_Name) << id.Short_Image();
                EXPECT_EQ(Simple_Lower(found), Simple_Lower(id)) << id.Short_Image();
            }
        }
    }
}

}  // namespace
