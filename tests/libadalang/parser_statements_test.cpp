// Tree shapes of statements, handled statement sequences and exceptions.
// Each case parses a small unit and compares the dump of one node (the Nth
// of a kind, in document order) with a dump written from the tree model,
// ranges included. Error recovery and nesting limits follow.
#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"
#include "libadalang/analysis.hpp"
#include "tree_dump.hpp"

namespace {

using namespace Libadalang::Analysis;
using Tree_Dump::Diagnostics_Image;
using Tree_Dump::Find;
using Tree_Dump::Count;
using namespace Libadalang::Common;

// One row of the statement table. The test parses Source as given, takes the node of Kind at index
// Occurrence in document order, and compares its dump with Expected. Unlike the expression rows,
// the source is not wrapped, so lines and columns are those of the text itself.
struct Stmt_Case {
    const char* Name;
    // A complete unit. Several rows share one of the sources below, and each row picks a different
    // node out of it.
    const char* Source;
    Ada_Node_Kind_Type Kind;
    // Zero-based: 0 is the first node of Kind in document order. Every row here uses 0 and relies
    // on choosing a distinct kind to reach the statement it wants.
    int Occurrence;
    // Ranges count from 1:1 of Source, and each end is one past the last character. In
    // Loops_Source the for loop starts at 3:4 after three spaces, and "   end loop;" puts ';' at
    // column 12, so ForLoopStmt ends at 5:13.
    const char* Expected;
};

// Shared by three rows, which dump the for loop, the named while loop and the plain loop. The exit
// inside the plain loop names Outer and has a condition, so its dump shows loop_name and cond_expr
// filled, while the exit inside Outer shows both fields as null. Adding or moving a line here
// shifts every range those rows expect.
const char* const Loops_Source =
    "procedure P is\n"
    "begin\n"
    "   for I in reverse 1 .. N loop\n"
    "      null;\n"
    "   end loop;\n"
    "   Outer : while X loop\n"
    "      exit;\n"
    "   end loop Outer;\n"
    "   loop\n"
    "      exit Outer when Done;\n"
    "   end loop;\n"
    "end P;\n";

// A named declare block, whose handlers use a choice parameter, two exception names and others,
// followed by an unnamed begin block with no handlers. The named block dumps as a DeclBlock, so
// Ada_Begin_Block with Occurrence 0 reaches the second block, at 13:4.
const char* const Blocks_Source =
    "procedure P is\n"
    "begin\n"
    "   Blk : declare\n"
    "      Y : Integer;\n"
    "   begin\n"
    "      Y := 1;\n"
    "   exception\n"
    "      when E : Constraint_Error | Program_Error =>\n"
    "         raise;\n"
    "      when others =>\n"
    "         null;\n"
    "   end Blk;\n"
    "   begin\n"
    "      null;\n"
    "   end;\n"
    "end P;\n";

const char* const Choices_Source =
    "function F return Integer is\n"
    "begin\n"
    "   if A then\n"
    "      null;\n"
    "   end if;\n"
    "   case X is\n"
    "      when 1 .. 2 | Y =>\n"
    "         <<L>> goto L;\n"
    "      when others =>\n"
    "         pragma Assert (True);\n"
    "   end case;\n"
    "   return R : Integer := 0 do\n"
    "      R := R + 1;\n"
    "   end return;\n"
    "   return 1;\n"
    "end F;\n";

// Absent parts still dump. An if without elsif or else gets two empty lists, such as
// StmtList[4:11-4:11], and a block without handlers gets an empty AdaNodeList. In the exception
// row, PublicPart starts at 1:13, one past "is" at columns 11 and 12, and ends at 4:1, where "end"
// begins.
const Stmt_Case Stmt_Cases[] = {
    {"for_loop_with_reverse_range", Loops_Source, Ada_For_Loop_Stmt, 0,
     R"(ForLoopStmt[3:4-5:13]
|spec:
|  ForLoopSpec[3:8-3:27]
|  |var_decl:
|  |  ForLoopVarDecl[3:8-3:9]
|  |  |id:
|  |  |  DefiningName[3:8-3:9]
|  |  |  |name:
|  |  |  |  Id[3:8-3:9]: I
|  |  |id_type: <null>
|  |loop_type:
|  |  IterTypeIn[3:10-3:12]
|  |has_reverse:
|  |  ReversePresent[3:13-3:20]
|  |iter_expr:
|  |  BinOp[3:21-3:27]
|  |  |left:
|  |  |  Int[3:21-3:22]: 1
|  |  |op:
|  |  |  OpDoubleDot[3:23-3:25]
|  |  |right:
|  |  |  Id[3:26-3:27]: N
|stmts:
|  StmtList[4:7-4:12]
|  |  NullStmt[4:7-4:12]
|end_name: <null>
)"},
    {"named_while_loop_keeps_its_end_name_inside", Loops_Source, Ada_Named_Stmt, 0,
     R"(NamedStmt[6:4-8:19]
|decl:
|  NamedStmtDecl[6:4-6:9]
|  |name:
|  |  DefiningName[6:4-6:9]
|  |  |name:
|  |  |  Id[6:4-6:9]: Outer
|stmt:
|  WhileLoopStmt[6:12-8:19]
|  |spec:
|  |  WhileLoopSpec[6:12-6:19]
|  |  |expr:
|  |  |  Id[6:18-6:19]: X
|  |stmts:
|  |  StmtList[7:7-7:12]
|  |  |  ExitStmt[7:7-7:12]
|  |  |  |loop_name: <null>
|  |  |  |cond_expr: <null>
|  |end_name:
|  |  EndName[8:13-8:18]
|  |  |name:
|  |  |  Id[8:13-8:18]: Outer
)"},
    {"plain_loop_with_named_conditional_exit", Loops_Source, Ada_Loop_Stmt, 0,
     R"(LoopStmt[9:4-11:13]
|spec: <null>
|stmts:
|  StmtList[10:7-10:28]
|  |  ExitStmt[10:7-10:28]
|  |  |loop_name:
|  |  |  Id[10:12-10:17]: Outer
|  |  |cond_expr:
|  |  |  Id[10:23-10:27]: Done
|end_name: <null>
)"},
    {"named_declare_block_with_handlers", Blocks_Source, Ada_Named_Stmt, 0,
     R"(NamedStmt[3:4-12:12]
|decl:
|  NamedStmtDecl[3:4-3:7]
|  |name:
|  |  DefiningName[3:4-3:7]
|  |  |name:
|  |  |  Id[3:4-3:7]: Blk
|stmt:
|  DeclBlock[3:10-12:12]
|  |decls:
|  |  DeclarativePart[3:17-5:4]
|  |  |decls:
|  |  |  AdaNodeList[4:7-4:19]
|  |  |  |  ObjectDecl[4:7-4:19]
|  |  |  |  |ids:
|  |  |  |  |  DefiningNameList[4:7-4:8]
|  |  |  |  |  |  DefiningName[4:7-4:8]
|  |  |  |  |  |  |name:
|  |  |  |  |  |  |  Id[4:7-4:8]: Y
|  |  |  |  |has_aliased:
|  |  |  |  |  AliasedAbsent[4:10-4:10]
|  |  |  |  |has_constant:
|  |  |  |  |  ConstantAbsent[4:10-4:10]
|  |  |  |  |mode:
|  |  |  |  |  ModeDefault[4:10-4:10]
|  |  |  |  |type_expr:
|  |  |  |  |  SubtypeIndication[4:11-4:18]
|  |  |  |  |  |has_not_null:
|  |  |  |  |  |  NotNullAbsent[4:10-4:10]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[4:11-4:18]: Integer
|  |  |  |  |  |constraint: <null>
|  |  |  |  |default_expr: <null>
|  |  |  |  |renaming_clause: <null>
|  |  |  |  |aspects: <null>
|  |stmts:
|  |  HandledStmts[5:9-12:4]
|  |  |stmts:
|  |  |  StmtList[6:7-6:14]
|  |  |  |  AssignStmt[6:7-6:14]
|  |  |  |  |dest:
|  |  |  |  |  Id[6:7-6:8]: Y
|  |  |  |  |expr:
|  |  |  |  |  Int[6:12-6:13]: 1
|  |  |exceptions:
|  |  |  AdaNodeList[8:7-11:15]
|  |  |  |  ExceptionHandler[8:7-9:16]
|  |  |  |  |exception_name:
|  |  |  |  |  DefiningName[8:12-8:13]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[8:12-8:13]: E
|  |  |  |  |handled_exceptions:
|  |  |  |  |  AlternativesList[8:16-8:48]
|  |  |  |  |  |  Id[8:16-8:32]: Constraint_Error
|  |  |  |  |  |  Id[8:35-8:48]: Program_Error
|  |  |  |  |stmts:
|  |  |  |  |  StmtList[9:10-9:16]
|  |  |  |  |  |  RaiseStmt[9:10-9:16]
|  |  |  |  |  |  |exception_name: <null>
|  |  |  |  |  |  |error_message: <null>
|  |  |  |  ExceptionHandler[10:7-11:15]
|  |  |  |  |exception_name: <null>
|  |  |  |  |handled_exceptions:
|  |  |  |  |  AlternativesList[10:12-10:18]
|  |  |  |  |  |  OthersDesignator[10:12-10:18]
|  |  |  |  |stmts:
|  |  |  |  |  StmtList[11:10-11:15]
|  |  |  |  |  |  NullStmt[11:10-11:15]
|  |end_name:
|  |  EndName[12:8-12:11]
|  |  |name:
|  |  |  Id[12:8-12:11]: Blk
)"},
    {"block_without_handlers_has_an_empty_list", Blocks_Source, Ada_Begin_Block, 0,
     R"(BeginBlock[13:4-15:8]
|stmts:
|  HandledStmts[13:9-15:4]
|  |stmts:
|  |  StmtList[14:7-14:12]
|  |  |  NullStmt[14:7-14:12]
|  |exceptions:
|  |  AdaNodeList[14:11-14:11]: <empty list>
|end_name: <null>
)"},
    {"if_without_elsif_or_else_has_empty_lists", Choices_Source, Ada_If_Stmt, 0,
     R"(IfStmt[3:4-5:11]
|cond_expr:
|  Id[3:7-3:8]: A
|then_stmts:
|  StmtList[4:7-4:12]
|  |  NullStmt[4:7-4:12]
|alternatives:
|  ElsifStmtPartList[4:12-4:12]: <empty list>
|else_stmts:
|  StmtList[4:11-4:11]: <empty list>
)"},
    {"case_with_range_choices_label_goto_and_pragma", Choices_Source, Ada_Case_Stmt, 0,
     R"(CaseStmt[6:4-11:13]
|expr:
|  Id[6:9-6:10]: X
|alternatives:
|  CaseStmtAlternativeList[7:7-10:31]
|  |  CaseStmtAlternative[7:7-8:23]
|  |  |choices:
|  |  |  AlternativesList[7:12-7:22]
|  |  |  |  BinOp[7:12-7:18]
|  |  |  |  |left:
|  |  |  |  |  Int[7:12-7:13]: 1
|  |  |  |  |op:
|  |  |  |  |  OpDoubleDot[7:14-7:16]
|  |  |  |  |right:
|  |  |  |  |  Int[7:17-7:18]: 2
|  |  |  |  Id[7:21-7:22]: Y
|  |  |stmts:
|  |  |  StmtList[8:10-8:23]
|  |  |  |  Label[8:10-8:15]
|  |  |  |  |decl:
|  |  |  |  |  LabelDecl[8:12-8:13]
|  |  |  |  |  |name:
|  |  |  |  |  |  DefiningName[8:12-8:13]
|  |  |  |  |  |  |name:
|  |  |  |  |  |  |  Id[8:12-8:13]: L
|  |  |  |  GotoStmt[8:16-8:23]
|  |  |  |  |label_name:
|  |  |  |  |  Id[8:21-8:22]: L
|  |  CaseStmtAlternative[9:7-10:31]
|  |  |choices:
|  |  |  AlternativesList[9:12-9:18]
|  |  |  |  OthersDesignator[9:12-9:18]
|  |  |stmts:
|  |  |  StmtList[10:10-10:31]
|  |  |  |  PragmaNode[10:10-10:31]
|  |  |  |  |id:
|  |  |  |  |  Id[10:17-10:23]: Assert
|  |  |  |  |args:
|  |  |  |  |  BaseAssocList[10:25-10:29]
|  |  |  |  |  |  PragmaArgumentAssoc[10:25-10:29]
|  |  |  |  |  |  |id: <null>
|  |  |  |  |  |  |expr:
|  |  |  |  |  |  |  Id[10:25-10:29]: True
)"},
    {"extended_return_with_statements", Choices_Source, Ada_Extended_Return_Stmt, 0,
     R"(ExtendedReturnStmt[12:4-14:15]
|decl:
|  ExtendedReturnStmtObjectDecl[12:11-12:27]
|  |ids:
|  |  DefiningNameList[12:11-12:12]
|  |  |  DefiningName[12:11-12:12]
|  |  |  |name:
|  |  |  |  Id[12:11-12:12]: R
|  |has_aliased:
|  |  AliasedAbsent[12:14-12:14]
|  |has_constant:
|  |  ConstantAbsent[12:14-12:14]
|  |mode:
|  |  ModeDefault[12:14-12:14]
|  |type_expr:
|  |  SubtypeIndication[12:15-12:22]
|  |  |has_not_null:
|  |  |  NotNullAbsent[12:14-12:14]
|  |  |name:
|  |  |  Id[12:15-12:22]: Integer
|  |  |constraint: <null>
|  |default_expr:
|  |  Int[12:26-12:27]: 0
|  |renaming_clause: <null>
|  |aspects: <null>
|stmts:
|  HandledStmts[12:30-14:4]
|  |stmts:
|  |  StmtList[13:7-13:18]
|  |  |  AssignStmt[13:7-13:18]
|  |  |  |dest:
|  |  |  |  Id[13:7-13:8]: R
|  |  |  |expr:
|  |  |  |  BinOp[13:12-13:17]
|  |  |  |  |left:
|  |  |  |  |  Id[13:12-13:13]: R
|  |  |  |  |op:
|  |  |  |  |  OpPlus[13:14-13:15]
|  |  |  |  |right:
|  |  |  |  |  Int[13:16-13:17]: 1
|  |exceptions:
|  |  AdaNodeList[13:17-13:17]: <empty list>
)"},
    {"simple_return", Choices_Source, Ada_Return_Stmt, 0,
     R"(ReturnStmt[15:4-15:13]
|return_expr:
|  Int[15:11-15:12]: 1
)"},
    {"exception_declarations_and_renaming",
     "package P is\n"
     "   E, F : exception;\n"
     "   G : exception renames E;\n"
     "end P;\n",
     Ada_Public_Part, 0,
     R"(PublicPart[1:13-4:1]
|decls:
|  AdaNodeList[2:4-3:28]
|  |  ExceptionDecl[2:4-2:21]
|  |  |ids:
|  |  |  DefiningNameList[2:4-2:8]
|  |  |  |  DefiningName[2:4-2:5]
|  |  |  |  |name:
|  |  |  |  |  Id[2:4-2:5]: E
|  |  |  |  DefiningName[2:7-2:8]
|  |  |  |  |name:
|  |  |  |  |  Id[2:7-2:8]: F
|  |  |renames: <null>
|  |  |aspects: <null>
|  |  ExceptionDecl[3:4-3:28]
|  |  |ids:
|  |  |  DefiningNameList[3:4-3:5]
|  |  |  |  DefiningName[3:4-3:5]
|  |  |  |  |name:
|  |  |  |  |  Id[3:4-3:5]: G
|  |  |renames:
|  |  |  RenamingClause[3:18-3:27]
|  |  |  |renamed_object:
|  |  |  |  Id[3:26-3:27]: E
|  |  |aspects: <null>
)"},
    {"raise_with_message_and_dotted_call",
     "procedure P is\n"
     "begin\n"
     "   raise Program_Error with \"bad\";\n"
     "   Ada.Text_IO.Put_Line (S);\n"
     "   Q.R;\n"
     "end P;\n",
     Ada_Stmt_List, 0,
     R"(StmtList[3:4-5:8]
|  RaiseStmt[3:4-3:35]
|  |exception_name:
|  |  Id[3:10-3:23]: Program_Error
|  |error_message:
|  |  Str[3:29-3:34]: "bad"
|  CallStmt[4:4-4:29]
|  |call:
|  |  CallExpr[4:4-4:28]
|  |  |name:
|  |  |  DottedName[4:4-4:24]
|  |  |  |prefix:
|  |  |  |  DottedName[4:4-4:15]
|  |  |  |  |prefix:
|  |  |  |  |  Id[4:4-4:7]: Ada
|  |  |  |  |suffix:
|  |  |  |  |  Id[4:8-4:15]: Text_IO
|  |  |  |suffix:
|  |  |  |  Id[4:16-4:24]: Put_Line
|  |  |suffix:
|  |  |  AssocList[4:26-4:27]
|  |  |  |  ParamAssoc[4:26-4:27]
|  |  |  |  |designator: <null>
|  |  |  |  |r_expr:
|  |  |  |  |  Id[4:26-4:27]: S
|  CallStmt[5:4-5:8]
|  |call:
|  |  DottedName[5:4-5:7]
|  |  |prefix:
|  |  |  Id[5:4-5:5]: Q
|  |  |suffix:
|  |  |  Id[5:6-5:7]: R
)"},
};

// Holds no state; GetParam hands TEST_P the current Stmt_Cases row.
class Parser_Statements : public testing::TestWithParam<Stmt_Case> {};

TEST_P(Parser_Statements, Dump) {
    const Stmt_Case& c = GetParam();
    // Each row gets a context and unit of its own.
    Analysis_Context context = Create_Context();
    Analysis_Unit unit = context.Get_From_Buffer("p.adb", "", c.Source);
    // Every row must parse cleanly. EXPECT lets the dump comparison still run and show the shape
    // when a row does not parse cleanly.
    EXPECT_EQ(Diagnostics_Image(unit), "");
    // Null when Source holds fewer than Occurrence + 1 nodes of Kind.
    Ada_Node node = Find(unit.Root(), c.Kind, c.Occurrence);
    // Stops before Dump is called on a null node. The message gives both the kind and the index
    // that was sought.
    ASSERT_FALSE(node.Is_Null()) << "no " << Kind_Name(c.Kind) << " #" << c.Occurrence;
    EXPECT_EQ(Tree_Dump::Dump(node), c.Expected);
}

// Lets gtest print a row by its Name, found through argument-dependent lookup.
void PrintTo(const Stmt_Case& row, std::ostream* out) { *out << row.Name; }

// One test for each Stmt_Cases row, with its name made by Case_Name().
INSTANTIATE_TEST_SUITE_P(Cases, Parser_Statements, testing::ValuesIn(Stmt_Cases), Case_Name());

}  // namespace

namespace {

// Statements placed after "procedure P is\nbegin\n" (so they start on line 3)
// and followed by "end P;".
struct Recovery_Case {
    const char* Name;
    const char* Statements;
    // The whole diagnostics image: one "line:col: message" per line, each ending in a newline, in
    // the order the messages are reported. A row with three messages, such as the one with the
    // missing "if", must list all three.
    const char* Diagnostics;
    Ada_Node_Kind_Type Kind;  // the first node of this kind...
    // Only this first dump line is compared. It checks the kind, the range and the <<INCOMPLETE>>
    // marker, but none of the children. An incomplete node may end on a later line: for example,
    // the assignment with no expression ends at 4:1.
    const char* First_Line;   // ...has this first dump line
    // Counted over the whole unit, not just inside the dumped node.
    int Error_Stmts;          // how many Error_Stmt the unit holds
};

// In the first row, "   null; ) null;" puts ')' at column 10. The diagnostic reports that token as
// skipped, the unit holds one ErrorStmt, and the list still spans 3:4-3:17 over both null
// statements. In the second row, "X := 1" lacks its ';', and the message points at 4:4, where "Y"
// begins. Parsing then goes on with "Y;" as a CallStmt and no ErrorStmt.
const Recovery_Case Recovery_Cases[] = {
    {"stray_parenthesis_is_skipped", "   null; ) null;\n", "3:10: Skipped token )\n",
     Ada_Stmt_List, "StmtList[3:4-3:17]", 1},
    {"missing_semicolon_parsing_goes_on", "   X := 1\n   Y;\n", "4:4: Missing ';'\n",
     Ada_Call_Stmt, "CallStmt[4:4-4:6]", 0},
    // The statement stops where "if" is missing; its ';' is skipped.
    {"end_without_if_stops_the_statement", "   if X then\n      null;\n   end;\n",
     "3:4: Cannot parse <if_stmt>\n5:7: Expected 'if', got ';'\n5:7: Skipped token ;\n", Ada_If_Stmt,
     "IfStmt[3:4-5:7] <<INCOMPLETE>>", 1},
    {"assignment_without_expression", "   X := ;\n", "3:9: Expected expression, got ';'\n", Ada_Assign_Stmt,
     "AssignStmt[3:4-4:1] <<INCOMPLETE>>", 0},
    {"handler_without_choice", "   null;\nexception\n   when => null;\n",
     "5:9: Cannot parse <exception_choice>\n", Ada_Exception_Handler,
     "ExceptionHandler[5:4-6:1] <<INCOMPLETE>>", 0},
    {"exit_condition_missing", "   loop\n      exit when;\n   end loop;\n", "4:16: Expected expression, got ';'\n",
     Ada_Exit_Stmt, "ExitStmt[4:7-5:4] <<INCOMPLETE>>", 0},
};

// Holds no state; GetParam hands TEST_P the current Recovery_Cases row.
class Parser_Statement_Recovery : public testing::TestWithParam<Recovery_Case> {};

TEST_P(Parser_Statement_Recovery, Recovers) {
    const Recovery_Case& c = GetParam();
    std::string source = std::string("procedure P is\nbegin\n") + c.Statements + "end P;\n";
    Analysis_Context context = Create_Context();
    Analysis_Unit unit = context.Get_From_Buffer("p.adb", "", source);
    // Compares the full text, so an extra, missing or reordered message fails the row.
    EXPECT_EQ(Diagnostics_Image(unit), c.Diagnostics);
    // Index 0: the first node of Kind in document order.
    Ada_Node node = Find(unit.Root(), c.Kind, 0);
    // Stops before dumping if recovery produced no node of the expected kind.
    ASSERT_FALSE(node.Is_Null());
    const std::string dump = Tree_Dump::Dump(node);
    // Keeps the text up to the first newline. If the dump were a single line, find would return
    // npos and substr would keep all of it.
    EXPECT_EQ(dump.substr(0, dump.find('\n')), c.First_Line);
    // Tells apart the rows whose diagnostics include a skipped token, which expect one ErrorStmt,
    // from those that only leave a node incomplete, which expect none.
    EXPECT_EQ(Count(unit.Root(), Ada_Error_Stmt), c.Error_Stmts);
    // The subprogram body itself is closed by "end P;" in every case.
    EXPECT_FALSE(Find(unit.Root(), Ada_End_Name, 0).Is_Null());
}

// Lets gtest print a row by its Name.
void PrintTo(const Recovery_Case& row, std::ostream* out) { *out << row.Name; }

// One test for each Recovery_Cases row, with its name made by Case_Name().
INSTANTIATE_TEST_SUITE_P(Cases, Parser_Statement_Recovery, testing::ValuesIn(Recovery_Cases), Case_Name());

// Concatenates count copies of text. reserve sizes the buffer once, which matters because the
// nesting tests build strings of up to 100000 copies. A count of zero gives an empty string.
std::string Repeat(const std::string& text, int count) {
    std::string result;
    result.reserve(text.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) result += text;
    return result;
}

// Nesting far beyond any real program ends in a diagnostic, not in a stack
// overflow, and the parse still gives a tree.
TEST(Parser_Statement_Nesting, Deep_Nesting_Gives_A_Diagnostic) {
    // The level count for four of the five sources; the parenthesized source uses 100000 levels
    // instead.
    const int depth = 20000;  // twenty times the nesting limit
    // Five kinds of nesting: parentheses around a literal, a chain of "not", begin blocks, plain
    // loops, and calls nested as "F (F (F ...))". Each closing part is repeated as many times as
    // its opening, so every source is balanced and only its depth is at fault.
    const std::string sources[] = {
        "procedure P is begin X := " + Repeat("(", 100000) + "1" + Repeat(")", 100000) + "; end P;",
        "procedure P is begin X := " + Repeat("not ", depth) + "Y; end P;",
        "procedure P is begin " + Repeat("begin ", depth) + Repeat("end; ", depth) + "end P;",
        "procedure P is begin " + Repeat("loop ", depth) + Repeat("end loop; ", depth) + "end P;",
        "procedure P is begin X := F" + Repeat(" (F", depth) + Repeat(")", depth) + "; end P;",
    };
    // Each source is parsed in a context of its own.
    for (const std::string& source : sources) {
        Analysis_Context context = Create_Context();
        Analysis_Unit unit = context.Get_From_Buffer("p.adb", "", source);
        // Requires only that some diagnostic exists, not its text. On failure, the first 40
        // characters are streamed, which is enough to tell the five sources apart without printing
        // the whole string.
        EXPECT_FALSE(unit.Diagnostics().empty()) << source.substr(0, 40);
        // A tree must exist even though parsing ran into the nesting limit.
        EXPECT_FALSE(unit.Root().Is_Null());
    }
}

// Moderate nesting, as deep as real code goes, parses cleanly.
TEST(Parser_Statement_Nesting, Realistic_Nesting_Is_Clean) {
    // Well below the limit: since 20000 is twenty times the limit, the limit is 1000 levels.
    const int depth = 60;
    // Three nests in one body. "F (" repeated 60 times gives 60 nested calls, and 60 "if A then"
    // each get an "end if;". The parentheses plus ", 2)" make each level a two-element aggregate
    // around the one before: with depth 2 this gives "((1, 2), 2)".
    const std::string source = "procedure P is begin X := " + Repeat("F (", depth) + "1" + Repeat(")", depth) +
                               "; " + Repeat("if A then ", depth) + "null;" + Repeat(" end if;", depth) +
                               " Y := " + Repeat("(", depth) + "1" + Repeat(", 2)", depth) + "; end P;";
    Analysis_Context context = Create_Context();
    Analysis_Unit unit = context.Get_From_Buffer("p.adb", "", source);
    // Must parse cleanly at this depth.
    EXPECT_EQ(Diagnostics_Image(unit), "");
    // Each count must equal depth exactly: one CallExpr per "F (", one IfStmt per "if A then", and
    // one Aggregate per ", 2)". A level the parser merged or split would change the count.
    EXPECT_EQ(Count(unit.Root(), Ada_Call_Expr), depth);
    EXPECT_EQ(Count(unit.Root(), Ada_If_Stmt), depth);
    EXPECT_EQ(Count(unit.Root(), Ada_Aggregate), depth);
}

}  // namespace
