// Tree shapes decided by the grammar's ordered choice, where the first
// alternative that parses wins even when a later one would read the source
// "better", the ranges of nodes that consumed no token (snapping parts,
// ghosts, lists made for an absent part), and how operators dump. Each
// case dumps the first node of a kind (in document order) and compares it
// with a dump written from the tree model, ranges included.
#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"
#include "libadalang/analysis.hpp"
#include "tree_dump.hpp"

namespace {

using namespace Libadalang::Analysis;
using namespace Libadalang::Common;

struct Shape_Case {
    const char* Name;
    const char* Source;            // a whole compilation unit
    Ada_Node_Kind_Type Kind;       // the node dumped: the first of this kind
    const char* Expected;
    const char* First_Diagnostic;  // "" when the source parses cleanly
};

const Shape_Case Shape_Cases[] = {
    // The choice of an ordinary aggregate may itself be an aggregate, so the
    // arguments of 'Update parse as one and no Multi_Dim_Array_Assoc is made.
    {"update_arguments_are_an_ordinary_aggregate", "procedure P is begin\nX := Y'Update ((1, 2) => 3);\nend P;\n",
     Ada_Update_Attribute_Ref,
     R"(UpdateAttributeRef[2:6-2:28]
|prefix:
|  Id[2:6-2:7]: Y
|attribute:
|  Id[2:8-2:14]: Update
|args:
|  Aggregate[2:15-2:28]
|  |ancestor_expr: <null>
|  |assocs:
|  |  AssocList[2:16-2:27]
|  |  |  AggregateAssoc[2:16-2:27]
|  |  |  |designators:
|  |  |  |  AlternativesList[2:16-2:22]
|  |  |  |  |  Aggregate[2:16-2:22]
|  |  |  |  |  |ancestor_expr: <null>
|  |  |  |  |  |assocs:
|  |  |  |  |  |  AssocList[2:17-2:21]
|  |  |  |  |  |  |  AggregateAssoc[2:17-2:18]
|  |  |  |  |  |  |  |designators:
|  |  |  |  |  |  |  |  AlternativesList[2:16-2:16]: <empty list>
|  |  |  |  |  |  |  |r_expr:
|  |  |  |  |  |  |  |  Int[2:17-2:18]: 1
|  |  |  |  |  |  |  AggregateAssoc[2:20-2:21]
|  |  |  |  |  |  |  |designators:
|  |  |  |  |  |  |  |  AlternativesList[2:18-2:18]: <empty list>
|  |  |  |  |  |  |  |r_expr:
|  |  |  |  |  |  |  |  Int[2:20-2:21]: 2
|  |  |  |r_expr:
|  |  |  |  Int[2:26-2:27]: 3
)",
     ""},
    // 'Update takes a parenthesized aggregate only: before square brackets
    // it is a plain attribute reference, and the brackets are left over.
    {"update_takes_no_bracket_aggregate", "procedure P is begin\nX := Y'Update [1 => 2];\nend P;\n",
     Ada_Attribute_Ref,
     R"(AttributeRef[2:6-2:14]
|prefix:
|  Id[2:6-2:7]: Y
|attribute:
|  Id[2:8-2:14]: Update
|args: <null>
)",
     "2:15: Missing ';'"},
    // A declare expression holds object declarations only: a named number
    // ends its list, "begin" is missing, and no Decl_Expr is made.
    {"named_number_is_no_declare_item",
     "procedure P is begin\nX := (declare N : constant := 1; begin N);\nend P;\n", Ada_Assign_Stmt,
     R"(AssignStmt[2:1-2:6] <<INCOMPLETE>>
|dest:
|  Id[2:1-2:2]: X
|expr: <null>
)",
     "2:6: Expected expression, got '('"},
    // An index constraint is tried first, and "F (X)" parses as a subtype
    // indication with its own index constraint.
    {"call_like_constraint_is_a_nested_index_constraint", "package P is\n   Y : T (F (X));\nend P;\n",
     Ada_Subtype_Indication,
     R"(SubtypeIndication[2:8-2:17]
|has_not_null:
|  NotNullAbsent[2:7-2:7]
|name:
|  Id[2:8-2:9]: T
|constraint:
|  IndexConstraint[2:10-2:17]
|  |constraints:
|  |  ConstraintList[2:11-2:16]
|  |  |  SubtypeIndication[2:11-2:16]
|  |  |  |has_not_null:
|  |  |  |  NotNullAbsent[2:11-2:11]
|  |  |  |name:
|  |  |  |  Id[2:11-2:12]: F
|  |  |  |constraint:
|  |  |  |  IndexConstraint[2:13-2:16]
|  |  |  |  |constraints:
|  |  |  |  |  ConstraintList[2:14-2:15]
|  |  |  |  |  |  SubtypeIndication[2:14-2:15]
|  |  |  |  |  |  |has_not_null:
|  |  |  |  |  |  |  NotNullAbsent[2:14-2:14]
|  |  |  |  |  |  |name:
|  |  |  |  |  |  |  Id[2:14-2:15]: X
|  |  |  |  |  |  |constraint: <null>
)",
     ""},
    // An aspect value is tried as an expression before contract cases: the
    // cases are an aggregate with named associations.
    {"contract_cases_aspect_is_an_aggregate",
     "package P is\n   procedure Q with Contract_Cases => (A => B, others => C);\nend P;\n", Ada_Aspect_Assoc,
     R"(AspectAssoc[2:21-2:60]
|id:
|  Id[2:21-2:35]: Contract_Cases
|expr:
|  Aggregate[2:39-2:60]
|  |ancestor_expr: <null>
|  |assocs:
|  |  AssocList[2:40-2:59]
|  |  |  AggregateAssoc[2:40-2:46]
|  |  |  |designators:
|  |  |  |  AlternativesList[2:40-2:41]
|  |  |  |  |  Id[2:40-2:41]: A
|  |  |  |r_expr:
|  |  |  |  Id[2:45-2:46]: B
|  |  |  AggregateAssoc[2:48-2:59]
|  |  |  |designators:
|  |  |  |  AlternativesList[2:48-2:54]
|  |  |  |  |  OthersDesignator[2:48-2:54]
|  |  |  |r_expr:
|  |  |  |  Id[2:58-2:59]: C
)",
     ""},
    // A pragma argument comes first; "others =>" cannot be one, so it is a
    // contract case.
    {"others_pragma_argument_is_a_contract_case", "package P is\n   pragma Foo (A => 1, others => 2);\nend P;\n",
     Ada_Pragma_Node,
     R"(PragmaNode[2:4-2:37]
|id:
|  Id[2:11-2:14]: Foo
|args:
|  BaseAssocList[2:16-2:35]
|  |  PragmaArgumentAssoc[2:16-2:22]
|  |  |id:
|  |  |  Id[2:16-2:17]: A
|  |  |expr:
|  |  |  Int[2:21-2:22]: 1
|  |  ContractCaseAssoc[2:24-2:35]
|  |  |guard:
|  |  |  OthersDesignator[2:24-2:30]
|  |  |consequence:
|  |  |  Int[2:34-2:35]: 2
)",
     ""},
    // Empty public and private parts consumed no token: each starts at the
    // end of the token before it and snaps to the start of the token after.
    {"empty_parts_snap_to_the_next_token", "package P is\n   protected R is private end R;\nend P;\n",
     Ada_Protected_Def,
     R"(ProtectedDef[2:19-2:32]
|public_part:
|  PublicPart[2:18-2:19]
|  |decls:
|  |  DeclList[2:18-2:18]: <empty list>
|private_part:
|  PrivatePart[2:26-2:27]
|  |decls:
|  |  DeclList[2:26-2:26]: <empty list>
|end_name:
|  EndName[2:31-2:32]
|  |name:
|  |  Id[2:31-2:32]: R
)",
     ""},
    // Operators are enum alternatives, not token nodes: no text after them.
    {"operator_is_no_token_node", "procedure P is begin\nif X >= 1 then null; end if;\nend P;\n", Ada_Relation_Op,
     R"(RelationOp[2:4-2:10]
|left:
|  Id[2:4-2:5]: X
|op:
|  OpGte[2:6-2:8]
|right:
|  Int[2:9-2:10]: 1
)",
     ""},
    // Ghosts before the first token sit at its start, not at 1:1.
    {"ghosts_before_the_first_token_sit_at_its_start",
     "-- Header\n--\n\n   procedure P is begin null; end P;\n", Ada_Compilation_Unit,
     R"(CompilationUnit[4:4-4:37]
|prelude:
|  AdaNodeList[4:4-4:4]: <empty list>
|body:
|  LibraryItem[4:4-4:37]
|  |has_private:
|  |  PrivateAbsent[4:4-4:4]
|  |item:
|  |  SubpBody[4:4-4:37]
|  |  |overriding:
|  |  |  OverridingUnspecified[4:4-4:4]
|  |  |subp_spec:
|  |  |  SubpSpec[4:4-4:15]
|  |  |  |subp_kind:
|  |  |  |  SubpKindProcedure[4:4-4:13]
|  |  |  |subp_name:
|  |  |  |  DefiningName[4:14-4:15]
|  |  |  |  |name:
|  |  |  |  |  Id[4:14-4:15]: P
|  |  |  |subp_params: <null>
|  |  |  |subp_returns: <null>
|  |  |aspects: <null>
|  |  |decls:
|  |  |  DeclarativePart[4:18-4:19]
|  |  |  |decls:
|  |  |  |  AdaNodeList[4:18-4:18]: <empty list>
|  |  |stmts:
|  |  |  HandledStmts[4:24-4:31]
|  |  |  |stmts:
|  |  |  |  StmtList[4:25-4:30]
|  |  |  |  |  NullStmt[4:25-4:30]
|  |  |  |exceptions:
|  |  |  |  AdaNodeList[4:29-4:29]: <empty list>
|  |  |end_name:
|  |  |  EndName[4:35-4:36]
|  |  |  |name:
|  |  |  |  Id[4:35-4:36]: P
|pragmas:
|  PragmaNodeList[4:37-4:37]: <empty list>
)",
     ""},
    // A null record still has its (empty) component list, placed like every
    // list made for an absent part: at the end of the token before "record".
    {"null_record_definition_has_an_empty_component_list", "package P is\ntype A is null record;\nend P;\n",
     Ada_Type_Decl,
     R"(TypeDecl[2:1-2:23]
|name:
|  DefiningName[2:6-2:7]
|  |name:
|  |  Id[2:6-2:7]: A
|discriminants: <null>
|type_def:
|  RecordTypeDef[2:11-2:22]
|  |has_abstract:
|  |  AbstractAbsent[2:10-2:10]
|  |has_tagged:
|  |  TaggedAbsent[2:10-2:10]
|  |has_limited:
|  |  LimitedAbsent[2:10-2:10]
|  |record_def:
|  |  NullRecordDef[2:11-2:22]
|  |  |components:
|  |  |  ComponentList[2:22-2:22]
|  |  |  |components:
|  |  |  |  AdaNodeList[2:15-2:15]: <empty list>
|  |  |  |variant_part: <null>
|aspects: <null>
)",
     ""},
    {"null_record_aggregate_has_an_empty_assoc_list", "procedure P is begin\nX := (C with null record);\nend P;\n",
     Ada_Null_Record_Aggregate,
     R"(NullRecordAggregate[2:6-2:26]
|ancestor_expr:
|  Id[2:7-2:8]: C
|assocs:
|  AssocList[2:18-2:18]: <empty list>
)",
     ""},
    // "T range <>" is a subtype indication whose constraint is a box range:
    // the unconstrained alternative of the grammar never gets a chance.
    {"box_range_index_is_a_constrained_index", "package P is\ntype Arr is array (Integer range <>) of T;\nend P;\n",
     Ada_Array_Type_Def,
     R"(ArrayTypeDef[2:13-2:42]
|indices:
|  ConstrainedArrayIndices[2:20-2:36]
|  |list:
|  |  ConstraintList[2:20-2:36]
|  |  |  SubtypeIndication[2:20-2:36]
|  |  |  |has_not_null:
|  |  |  |  NotNullAbsent[2:20-2:20]
|  |  |  |name:
|  |  |  |  Id[2:20-2:27]: Integer
|  |  |  |constraint:
|  |  |  |  RangeConstraint[2:28-2:36]
|  |  |  |  |range:
|  |  |  |  |  RangeSpec[2:28-2:36]
|  |  |  |  |  |range:
|  |  |  |  |  |  BoxExpr[2:34-2:36]
|component_type:
|  ComponentDef[2:41-2:42]
|  |has_aliased:
|  |  AliasedAbsent[2:40-2:40]
|  |has_constant:
|  |  ConstantAbsent[2:40-2:40]
|  |type_expr:
|  |  SubtypeIndication[2:41-2:42]
|  |  |has_not_null:
|  |  |  NotNullAbsent[2:40-2:40]
|  |  |name:
|  |  |  Id[2:41-2:42]: T
|  |  |constraint: <null>
)",
     ""},
};

class Parser_Shapes : public testing::TestWithParam<Shape_Case> {};

TEST_P(Parser_Shapes, Dump) {
    const Shape_Case& c = GetParam();
    Analysis_Unit unit = Create_Context().Get_From_Buffer("p.adb", "", c.Source);
    if (*c.First_Diagnostic == '\0') {
        EXPECT_FALSE(unit.Has_Diagnostics());
    } else {
        ASSERT_TRUE(unit.Has_Diagnostics());
        EXPECT_EQ(Langkit_Support::Diagnostics::To_Pretty_String(unit.Diagnostics().front()), c.First_Diagnostic);
    }
    Ada_Node node = Tree_Dump::Find(unit.Root(), c.Kind);
    ASSERT_FALSE(node.Is_Null()) << "no " << Kind_Name(c.Kind);
    EXPECT_EQ(Tree_Dump::Dump(node), c.Expected);
}

void PrintTo(const Shape_Case& row, std::ostream* out) { *out << row.Name; }

INSTANTIATE_TEST_SUITE_P(Cases, Parser_Shapes, testing::ValuesIn(Shape_Cases), Case_Name());

// Images still show an operator's text, as for every BaseId.
TEST(Operator_Nodes, Keep_Their_Text_In_Images) {
    Analysis_Unit unit = Create_Context().Get_From_Buffer("p.adb", "", "procedure P is begin\nX := A and then B;\nend P;\n");
    Ada_Node op = Tree_Dump::Find(unit.Root(), Ada_Op_And_Then);
    EXPECT_EQ(op.Short_Image(), "<OpAndThen \"and then\" p.adb:2:8-2:16>");
    EXPECT_EQ(op.Text(), U"and then");
}

}  // namespace
