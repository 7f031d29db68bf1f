// Tree shapes of names and expressions. Each case is the right-hand side of
// an assignment on line 2 (the expression starts at column 6):
//
//   procedure P is begin
//   X := <expression>;
//   end P;
//
// and compares the dump of the first node of a kind (the outermost, in
// document order) with a dump written from the tree model, ranges included.
#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"
#include "libadalang/analysis.hpp"
#include "tree_dump.hpp"

namespace {

using namespace Libadalang::Analysis;
using Tree_Dump::Diagnostics_Image;
using namespace Libadalang::Common;

// One row of the table below: the test builds a procedure around Expression, dumps the first node
// of Kind in it and compares that dump with Expected, while Name only labels the row.
struct Expr_Case {
    // PrintTo prints this field, so gtest reports a failing row by this name rather than by the
    // raw bytes of the struct.
    const char* Name;
    // Spliced after "X := " and before ";", so the expression starts at 2:6, and a node's end
    // column is one past its last character. For example, "-A * B + C ** 2 mod 3" has 21
    // characters, so the outer BinOp ends at 2:6 + 21 = 2:27. The text must be a complete
    // expression, because the test expects no diagnostics.
    const char* Expression;
    // The kind also sets where the dump starts. The case_expression row asks for Ada_Case_Expr, so
    // its dump begins at 2:7, inside the parentheses. The if-expression row asks for
    // Ada_Paren_Expr, so the parentheses show as a ParenExpr around the IfExpr. With Ada_Bin_Op,
    // the dump starts at the loosest-binding operator, which is the outermost BinOp.
    Ada_Node_Kind_Type Kind;
    // Compared byte for byte with Tree_Dump::Dump. Each node is one line of the form
    // Kind[start-end], followed by ": text" for identifiers and literals. An absent field shows
    // "<null>", an empty list shows "<empty list>", and each field name is preceded by one "|" per
    // level of depth. The raw string must end with a newline, as every dumped line does.
    // Zero-width ranges such as AlternativesList[2:5-2:5] belong to nodes that consumed no token,
    // and their position is tested too.
    const char* Expected;
};

// Each range can be rechecked by counting columns from 6. In the second row, "A and then (B or
// else C) and not D" has 34 characters, so the outer BinOp spans 2:6-2:40. "and then" fills
// columns 8 to 15, giving OpAndThen[2:8-2:16]. Operators dump with a range but no text. In the
// membership row, "T range 3 .. 4" becomes a DiscreteSubtypeName wrapping a
// DiscreteSubtypeIndication, while "1 .. 2" stays a BinOp with OpDoubleDot.
const Expr_Case Expr_Cases[] = {
    {"unary_minus_binds_looser_than_multiplying", "-A * B + C ** 2 mod 3", Ada_Bin_Op,
     R"(BinOp[2:6-2:27]
|left:
|  UnOp[2:6-2:12]
|  |op:
|  |  OpMinus[2:6-2:7]
|  |expr:
|  |  BinOp[2:7-2:12]
|  |  |left:
|  |  |  Id[2:7-2:8]: A
|  |  |op:
|  |  |  OpMult[2:9-2:10]
|  |  |right:
|  |  |  Id[2:11-2:12]: B
|op:
|  OpPlus[2:13-2:14]
|right:
|  BinOp[2:15-2:27]
|  |left:
|  |  BinOp[2:15-2:21]
|  |  |left:
|  |  |  Id[2:15-2:16]: C
|  |  |op:
|  |  |  OpPow[2:17-2:19]
|  |  |right:
|  |  |  Int[2:20-2:21]: 2
|  |op:
|  |  OpMod[2:22-2:25]
|  |right:
|  |  Int[2:26-2:27]: 3
)"},
    {"short_circuit_operators_and_parentheses", "A and then (B or else C) and not D", Ada_Bin_Op,
     R"(BinOp[2:6-2:40]
|left:
|  BinOp[2:6-2:30]
|  |left:
|  |  Id[2:6-2:7]: A
|  |op:
|  |  OpAndThen[2:8-2:16]
|  |right:
|  |  ParenExpr[2:17-2:30]
|  |  |expr:
|  |  |  BinOp[2:18-2:29]
|  |  |  |left:
|  |  |  |  Id[2:18-2:19]: B
|  |  |  |op:
|  |  |  |  OpOrElse[2:20-2:27]
|  |  |  |right:
|  |  |  |  Id[2:28-2:29]: C
|op:
|  OpAnd[2:31-2:34]
|right:
|  UnOp[2:35-2:40]
|  |op:
|  |  OpNot[2:35-2:38]
|  |expr:
|  |  Id[2:39-2:40]: D
)"},
    {"membership_choices_of_every_kind", "Y not in 1 .. 2 | T range 3 .. 4 | Z'Range | W",
     Ada_Membership_Expr,
     R"(MembershipExpr[2:6-2:52]
|expr:
|  Id[2:6-2:7]: Y
|op:
|  OpNotIn[2:8-2:14]
|membership_exprs:
|  ExprAlternativesList[2:15-2:52]
|  |  BinOp[2:15-2:21]
|  |  |left:
|  |  |  Int[2:15-2:16]: 1
|  |  |op:
|  |  |  OpDoubleDot[2:17-2:19]
|  |  |right:
|  |  |  Int[2:20-2:21]: 2
|  |  DiscreteSubtypeName[2:24-2:38]
|  |  |subtype:
|  |  |  DiscreteSubtypeIndication[2:24-2:38]
|  |  |  |has_not_null:
|  |  |  |  NotNullAbsent[2:23-2:23]
|  |  |  |name:
|  |  |  |  Id[2:24-2:25]: T
|  |  |  |constraint:
|  |  |  |  RangeConstraint[2:26-2:38]
|  |  |  |  |range:
|  |  |  |  |  RangeSpec[2:26-2:38]
|  |  |  |  |  |range:
|  |  |  |  |  |  BinOp[2:32-2:38]
|  |  |  |  |  |  |left:
|  |  |  |  |  |  |  Int[2:32-2:33]: 3
|  |  |  |  |  |  |op:
|  |  |  |  |  |  |  OpDoubleDot[2:34-2:36]
|  |  |  |  |  |  |right:
|  |  |  |  |  |  |  Int[2:37-2:38]: 4
|  |  AttributeRef[2:41-2:48]
|  |  |prefix:
|  |  |  Id[2:41-2:42]: Z
|  |  |attribute:
|  |  |  Id[2:43-2:48]: Range
|  |  |args: <null>
|  |  Id[2:51-2:52]: W
)"},
    {"conversion_attribute_qualified_and_update",
     "T'Class (Y).Z'Image (1) & Q'(3) & R'Update (1 => 2)", Ada_Bin_Op,
     R"(BinOp[2:6-2:57]
|left:
|  BinOp[2:6-2:37]
|  |left:
|  |  AttributeRef[2:6-2:29]
|  |  |prefix:
|  |  |  DottedName[2:6-2:19]
|  |  |  |prefix:
|  |  |  |  CallExpr[2:6-2:17]
|  |  |  |  |name:
|  |  |  |  |  AttributeRef[2:6-2:13]
|  |  |  |  |  |prefix:
|  |  |  |  |  |  Id[2:6-2:7]: T
|  |  |  |  |  |attribute:
|  |  |  |  |  |  Id[2:8-2:13]: Class
|  |  |  |  |  |args: <null>
|  |  |  |  |suffix:
|  |  |  |  |  AssocList[2:15-2:16]
|  |  |  |  |  |  ParamAssoc[2:15-2:16]
|  |  |  |  |  |  |designator: <null>
|  |  |  |  |  |  |r_expr:
|  |  |  |  |  |  |  Id[2:15-2:16]: Y
|  |  |  |suffix:
|  |  |  |  Id[2:18-2:19]: Z
|  |  |attribute:
|  |  |  Id[2:20-2:25]: Image
|  |  |args:
|  |  |  AssocList[2:27-2:28]
|  |  |  |  ParamAssoc[2:27-2:28]
|  |  |  |  |designator: <null>
|  |  |  |  |r_expr:
|  |  |  |  |  Int[2:27-2:28]: 1
|  |op:
|  |  OpConcat[2:30-2:31]
|  |right:
|  |  QualExpr[2:32-2:37]
|  |  |prefix:
|  |  |  Id[2:32-2:33]: Q
|  |  |suffix:
|  |  |  ParenExpr[2:34-2:37]
|  |  |  |expr:
|  |  |  |  Int[2:35-2:36]: 3
|op:
|  OpConcat[2:38-2:39]
|right:
|  UpdateAttributeRef[2:40-2:57]
|  |prefix:
|  |  Id[2:40-2:41]: R
|  |attribute:
|  |  Id[2:42-2:48]: Update
|  |args:
|  |  Aggregate[2:49-2:57]
|  |  |ancestor_expr: <null>
|  |  |assocs:
|  |  |  AssocList[2:50-2:56]
|  |  |  |  AggregateAssoc[2:50-2:56]
|  |  |  |  |designators:
|  |  |  |  |  AlternativesList[2:50-2:51]
|  |  |  |  |  |  Int[2:50-2:51]: 1
|  |  |  |  |r_expr:
|  |  |  |  |  Int[2:55-2:56]: 2
)"},
    {"slices_range_attribute_and_dereference",
     "A (1 .. 2) & B (T range 1 .. 2) & C (D'Range) & E.all", Ada_Bin_Op,
     R"(BinOp[2:6-2:59]
|left:
|  BinOp[2:6-2:51]
|  |left:
|  |  BinOp[2:6-2:37]
|  |  |left:
|  |  |  CallExpr[2:6-2:16]
|  |  |  |name:
|  |  |  |  Id[2:6-2:7]: A
|  |  |  |suffix:
|  |  |  |  BinOp[2:9-2:15]
|  |  |  |  |left:
|  |  |  |  |  Int[2:9-2:10]: 1
|  |  |  |  |op:
|  |  |  |  |  OpDoubleDot[2:11-2:13]
|  |  |  |  |right:
|  |  |  |  |  Int[2:14-2:15]: 2
|  |  |op:
|  |  |  OpConcat[2:17-2:18]
|  |  |right:
|  |  |  CallExpr[2:19-2:37]
|  |  |  |name:
|  |  |  |  Id[2:19-2:20]: B
|  |  |  |suffix:
|  |  |  |  DiscreteSubtypeIndication[2:22-2:36]
|  |  |  |  |has_not_null:
|  |  |  |  |  NotNullAbsent[2:22-2:22]
|  |  |  |  |name:
|  |  |  |  |  Id[2:22-2:23]: T
|  |  |  |  |constraint:
|  |  |  |  |  RangeConstraint[2:24-2:36]
|  |  |  |  |  |range:
|  |  |  |  |  |  RangeSpec[2:24-2:36]
|  |  |  |  |  |  |range:
|  |  |  |  |  |  |  BinOp[2:30-2:36]
|  |  |  |  |  |  |  |left:
|  |  |  |  |  |  |  |  Int[2:30-2:31]: 1
|  |  |  |  |  |  |  |op:
|  |  |  |  |  |  |  |  OpDoubleDot[2:32-2:34]
|  |  |  |  |  |  |  |right:
|  |  |  |  |  |  |  |  Int[2:35-2:36]: 2
|  |op:
|  |  OpConcat[2:38-2:39]
|  |right:
|  |  CallExpr[2:40-2:51]
|  |  |name:
|  |  |  Id[2:40-2:41]: C
|  |  |suffix:
|  |  |  AttributeRef[2:43-2:50]
|  |  |  |prefix:
|  |  |  |  Id[2:43-2:44]: D
|  |  |  |attribute:
|  |  |  |  Id[2:45-2:50]: Range
|  |  |  |args: <null>
|op:
|  OpConcat[2:52-2:53]
|right:
|  ExplicitDeref[2:54-2:59]
|  |prefix:
|  |  Id[2:54-2:55]: E
)"},
    {"positional_aggregate_has_absent_designators", "(1, 2)", Ada_Aggregate,
     R"(Aggregate[2:6-2:12]
|ancestor_expr: <null>
|assocs:
|  AssocList[2:7-2:11]
|  |  AggregateAssoc[2:7-2:8]
|  |  |designators:
|  |  |  AlternativesList[2:5-2:5]: <empty list>
|  |  |r_expr:
|  |  |  Int[2:7-2:8]: 1
|  |  AggregateAssoc[2:10-2:11]
|  |  |designators:
|  |  |  AlternativesList[2:8-2:8]: <empty list>
|  |  |r_expr:
|  |  |  Int[2:10-2:11]: 2
)"},
    {"extension_aggregate_with_named_choices_and_box", "(R with A | B => 1, others => <>)", Ada_Aggregate,
     R"(Aggregate[2:6-2:39]
|ancestor_expr:
|  Id[2:7-2:8]: R
|assocs:
|  AssocList[2:14-2:38]
|  |  AggregateAssoc[2:14-2:24]
|  |  |designators:
|  |  |  AlternativesList[2:14-2:19]
|  |  |  |  Id[2:14-2:15]: A
|  |  |  |  Id[2:18-2:19]: B
|  |  |r_expr:
|  |  |  Int[2:23-2:24]: 1
|  |  AggregateAssoc[2:26-2:38]
|  |  |designators:
|  |  |  AlternativesList[2:26-2:32]
|  |  |  |  OthersDesignator[2:26-2:32]
|  |  |r_expr:
|  |  |  BoxExpr[2:36-2:38]
)"},
    {"null_record_aggregates_and_an_ancestor", "(null record) & (Y with null record)", Ada_Bin_Op,
     R"(BinOp[2:6-2:42]
|left:
|  NullRecordAggregate[2:6-2:19]
|  |ancestor_expr: <null>
|  |assocs:
|  |  AssocList[2:11-2:11]: <empty list>
|op:
|  OpConcat[2:20-2:21]
|right:
|  NullRecordAggregate[2:22-2:42]
|  |ancestor_expr:
|  |  Id[2:23-2:24]: Y
|  |assocs:
|  |  AssocList[2:34-2:34]: <empty list>
)"},
    {"bracket_aggregates_empty_and_qualified", "[1, 2] & [] & T'[others => 0]", Ada_Bin_Op,
     R"(BinOp[2:6-2:35]
|left:
|  BinOp[2:6-2:17]
|  |left:
|  |  BracketAggregate[2:6-2:12]
|  |  |ancestor_expr: <null>
|  |  |assocs:
|  |  |  AssocList[2:7-2:11]
|  |  |  |  AggregateAssoc[2:7-2:8]
|  |  |  |  |designators:
|  |  |  |  |  AlternativesList[2:5-2:5]: <empty list>
|  |  |  |  |r_expr:
|  |  |  |  |  Int[2:7-2:8]: 1
|  |  |  |  AggregateAssoc[2:10-2:11]
|  |  |  |  |designators:
|  |  |  |  |  AlternativesList[2:8-2:8]: <empty list>
|  |  |  |  |r_expr:
|  |  |  |  |  Int[2:10-2:11]: 2
|  |op:
|  |  OpConcat[2:13-2:14]
|  |right:
|  |  BracketAggregate[2:15-2:17]
|  |  |ancestor_expr: <null>
|  |  |assocs:
|  |  |  AssocList[2:16-2:16]: <empty list>
|op:
|  OpConcat[2:18-2:19]
|right:
|  QualExpr[2:20-2:35]
|  |prefix:
|  |  Id[2:20-2:21]: T
|  |suffix:
|  |  BracketAggregate[2:22-2:35]
|  |  |ancestor_expr: <null>
|  |  |assocs:
|  |  |  AssocList[2:23-2:34]
|  |  |  |  AggregateAssoc[2:23-2:34]
|  |  |  |  |designators:
|  |  |  |  |  AlternativesList[2:23-2:29]
|  |  |  |  |  |  OthersDesignator[2:23-2:29]
|  |  |  |  |r_expr:
|  |  |  |  |  Int[2:33-2:34]: 0
)"},
    {"iterated_component_association", "(for J in 1 .. 3 => J * 2)", Ada_Aggregate,
     R"(Aggregate[2:6-2:32]
|ancestor_expr: <null>
|assocs:
|  AssocList[2:7-2:31]
|  |  IteratedAssoc[2:7-2:31]
|  |  |spec:
|  |  |  ForLoopSpec[2:11-2:22]
|  |  |  |var_decl:
|  |  |  |  ForLoopVarDecl[2:11-2:12]
|  |  |  |  |id:
|  |  |  |  |  DefiningName[2:11-2:12]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[2:11-2:12]: J
|  |  |  |  |id_type: <null>
|  |  |  |loop_type:
|  |  |  |  IterTypeIn[2:13-2:15]
|  |  |  |has_reverse:
|  |  |  |  ReverseAbsent[2:15-2:15]
|  |  |  |iter_expr:
|  |  |  |  BinOp[2:16-2:22]
|  |  |  |  |left:
|  |  |  |  |  Int[2:16-2:17]: 1
|  |  |  |  |op:
|  |  |  |  |  OpDoubleDot[2:18-2:20]
|  |  |  |  |right:
|  |  |  |  |  Int[2:21-2:22]: 3
|  |  |key_expr: <null>
|  |  |r_expr:
|  |  |  BinOp[2:26-2:31]
|  |  |  |left:
|  |  |  |  Id[2:26-2:27]: J
|  |  |  |op:
|  |  |  |  OpMult[2:28-2:29]
|  |  |  |right:
|  |  |  |  Int[2:30-2:31]: 2
)"},
    {"if_expression_with_elsif_and_else", "(if A then 1 elsif B then 2 else 3)", Ada_Paren_Expr,
     R"(ParenExpr[2:6-2:41]
|expr:
|  IfExpr[2:7-2:40]
|  |cond_expr:
|  |  Id[2:10-2:11]: A
|  |then_expr:
|  |  Int[2:17-2:18]: 1
|  |alternatives:
|  |  ElsifExprPartList[2:19-2:33]
|  |  |  ElsifExprPart[2:19-2:33]
|  |  |  |cond_expr:
|  |  |  |  Id[2:25-2:26]: B
|  |  |  |then_expr:
|  |  |  |  Int[2:32-2:33]: 2
|  |else_expr:
|  |  Int[2:39-2:40]: 3
)"},
    {"if_expression_sole_argument_has_no_parens", "F (if A then B)", Ada_Call_Expr,
     R"(CallExpr[2:6-2:21]
|name:
|  Id[2:6-2:7]: F
|suffix:
|  AssocList[2:9-2:20]
|  |  ParamAssoc[2:9-2:20]
|  |  |designator: <null>
|  |  |r_expr:
|  |  |  IfExpr[2:9-2:20]
|  |  |  |cond_expr:
|  |  |  |  Id[2:12-2:13]: A
|  |  |  |then_expr:
|  |  |  |  Id[2:19-2:20]: B
|  |  |  |alternatives:
|  |  |  |  ElsifExprPartList[2:20-2:20]: <empty list>
|  |  |  |else_expr: <null>
)"},
    {"case_expression", "(case Y is when 1 | 2 => A, when others => B)", Ada_Case_Expr,
     R"(CaseExpr[2:7-2:50]
|expr:
|  Id[2:12-2:13]: Y
|cases:
|  CaseExprAlternativeList[2:17-2:50]
|  |  CaseExprAlternative[2:17-2:32]
|  |  |choices:
|  |  |  AlternativesList[2:22-2:27]
|  |  |  |  Int[2:22-2:23]: 1
|  |  |  |  Int[2:26-2:27]: 2
|  |  |expr:
|  |  |  Id[2:31-2:32]: A
|  |  CaseExprAlternative[2:34-2:50]
|  |  |choices:
|  |  |  AlternativesList[2:39-2:45]
|  |  |  |  OthersDesignator[2:39-2:45]
|  |  |expr:
|  |  |  Id[2:49-2:50]: B
)"},
    {"quantified_expression_over_a_container", "(for all E of C => E > 0)", Ada_Quantified_Expr,
     R"(QuantifiedExpr[2:7-2:30]
|quantifier:
|  QuantifierAll[2:11-2:14]
|loop_spec:
|  ForLoopSpec[2:15-2:21]
|  |var_decl:
|  |  ForLoopVarDecl[2:15-2:16]
|  |  |id:
|  |  |  DefiningName[2:15-2:16]
|  |  |  |name:
|  |  |  |  Id[2:15-2:16]: E
|  |  |id_type: <null>
|  |loop_type:
|  |  IterTypeOf[2:17-2:19]
|  |has_reverse:
|  |  ReverseAbsent[2:19-2:19]
|  |iter_expr:
|  |  Id[2:20-2:21]: C
|expr:
|  RelationOp[2:25-2:30]
|  |left:
|  |  Id[2:25-2:26]: E
|  |op:
|  |  OpGt[2:27-2:28]
|  |right:
|  |  Int[2:29-2:30]: 0
)"},
    {"quantified_expression_with_iterator_filter", "(for some J in 1 .. N when J /= 2 => P (J))",
     Ada_Quantified_Expr,
     R"(QuantifiedExpr[2:7-2:48]
|quantifier:
|  QuantifierSome[2:11-2:15]
|loop_spec:
|  ForLoopSpecWithFilter[2:16-2:39]
|  |var_decl:
|  |  ForLoopVarDecl[2:16-2:17]
|  |  |id:
|  |  |  DefiningName[2:16-2:17]
|  |  |  |name:
|  |  |  |  Id[2:16-2:17]: J
|  |  |id_type: <null>
|  |loop_type:
|  |  IterTypeIn[2:18-2:20]
|  |has_reverse:
|  |  ReverseAbsent[2:20-2:20]
|  |iter_expr:
|  |  BinOp[2:21-2:27]
|  |  |left:
|  |  |  Int[2:21-2:22]: 1
|  |  |op:
|  |  |  OpDoubleDot[2:23-2:25]
|  |  |right:
|  |  |  Id[2:26-2:27]: N
|  |iter_filter:
|  |  ForLoopIterFilter[2:28-2:39]
|  |  |expr:
|  |  |  RelationOp[2:33-2:39]
|  |  |  |left:
|  |  |  |  Id[2:33-2:34]: J
|  |  |  |op:
|  |  |  |  OpNeq[2:35-2:37]
|  |  |  |right:
|  |  |  |  Int[2:38-2:39]: 2
|expr:
|  CallExpr[2:43-2:48]
|  |name:
|  |  Id[2:43-2:44]: P
|  |suffix:
|  |  AssocList[2:46-2:47]
|  |  |  ParamAssoc[2:46-2:47]
|  |  |  |designator: <null>
|  |  |  |r_expr:
|  |  |  |  Id[2:46-2:47]: J
)"},
    {"allocators_and_raise_expression", "new T'(1) & new (Pool) T & (raise E with \"m\")", Ada_Bin_Op,
     R"(BinOp[2:6-2:51]
|left:
|  BinOp[2:6-2:30]
|  |left:
|  |  Allocator[2:6-2:15]
|  |  |subpool: <null>
|  |  |type_or_expr:
|  |  |  QualExpr[2:10-2:15]
|  |  |  |prefix:
|  |  |  |  Id[2:10-2:11]: T
|  |  |  |suffix:
|  |  |  |  ParenExpr[2:12-2:15]
|  |  |  |  |expr:
|  |  |  |  |  Int[2:13-2:14]: 1
|  |op:
|  |  OpConcat[2:16-2:17]
|  |right:
|  |  Allocator[2:18-2:30]
|  |  |subpool:
|  |  |  Id[2:23-2:27]: Pool
|  |  |type_or_expr:
|  |  |  SubtypeIndication[2:29-2:30]
|  |  |  |has_not_null:
|  |  |  |  NotNullAbsent[2:28-2:28]
|  |  |  |name:
|  |  |  |  Id[2:29-2:30]: T
|  |  |  |constraint: <null>
|op:
|  OpConcat[2:31-2:32]
|right:
|  ParenExpr[2:33-2:51]
|  |expr:
|  |  RaiseExpr[2:34-2:50]
|  |  |exception_name:
|  |  |  Id[2:40-2:41]: E
|  |  |error_message:
|  |  |  Str[2:47-2:50]: "m"
)"},
    {"declare_expression", "(declare Y : constant T := 1; begin Y + 1)", Ada_Decl_Expr,
     R"(DeclExpr[2:7-2:47]
|decls:
|  AdaNodeList[2:15-2:35]
|  |  ObjectDecl[2:15-2:35]
|  |  |ids:
|  |  |  DefiningNameList[2:15-2:16]
|  |  |  |  DefiningName[2:15-2:16]
|  |  |  |  |name:
|  |  |  |  |  Id[2:15-2:16]: Y
|  |  |has_aliased:
|  |  |  AliasedAbsent[2:18-2:18]
|  |  |has_constant:
|  |  |  ConstantPresent[2:19-2:27]
|  |  |mode:
|  |  |  ModeDefault[2:27-2:27]
|  |  |type_expr:
|  |  |  SubtypeIndication[2:28-2:29]
|  |  |  |has_not_null:
|  |  |  |  NotNullAbsent[2:27-2:27]
|  |  |  |name:
|  |  |  |  Id[2:28-2:29]: T
|  |  |  |constraint: <null>
|  |  |default_expr:
|  |  |  Int[2:33-2:34]: 1
|  |  |renaming_clause: <null>
|  |  |aspects: <null>
|expr:
|  BinOp[2:42-2:47]
|  |left:
|  |  Id[2:42-2:43]: Y
|  |op:
|  |  OpPlus[2:44-2:45]
|  |right:
|  |  Int[2:46-2:47]: 1
)"},
    {"target_name_and_literals", "@ + 1.5 + null + 'c' + \"s\"", Ada_Bin_Op,
     R"(BinOp[2:6-2:32]
|left:
|  BinOp[2:6-2:26]
|  |left:
|  |  BinOp[2:6-2:20]
|  |  |left:
|  |  |  BinOp[2:6-2:13]
|  |  |  |left:
|  |  |  |  TargetName[2:6-2:7]
|  |  |  |op:
|  |  |  |  OpPlus[2:8-2:9]
|  |  |  |right:
|  |  |  |  Real[2:10-2:13]: 1.5
|  |  |op:
|  |  |  OpPlus[2:14-2:15]
|  |  |right:
|  |  |  Null[2:16-2:20]: null
|  |op:
|  |  OpPlus[2:21-2:22]
|  |right:
|  |  Chr[2:23-2:26]: 'c'
|op:
|  OpPlus[2:27-2:28]
|right:
|  Str[2:29-2:32]: "s"
)"},
};

// Holds no state of its own: TestWithParam makes GetParam return the current Expr_Cases row, and
// TEST_P below runs once for each row.
class Parser_Expressions : public testing::TestWithParam<Expr_Case> {};

TEST_P(Parser_Expressions, Dump) {
    const Expr_Case& c = GetParam();
    std::string source = std::string("procedure P is begin\nX := ") + c.Expression + ";\nend P;\n";
    // Each row parses in a context of its own rather than one shared across the suite.
    Analysis_Context context = Create_Context();
    // Parses the text held in memory under the unit name "p.adb".
    Analysis_Unit unit = context.Get_From_Buffer("p.adb", "", source);
    // EXPECT rather than ASSERT, so a parse error is reported and the dump is still compared,
    // showing the broken shape as well. Diagnostics_Image must give "" here, because every row in
    // the table is valid source.
    EXPECT_EQ(Diagnostics_Image(unit), "");
    // Yields a null node when the unit holds no node of c.Kind, for instance when an Expression
    // parsed as a different construct than the row intends.
    Ada_Node node = Tree_Dump::Find(unit.Root(), c.Kind);
    // Must stop here so that Dump is never called on a null node. The message names the kind and
    // the expression, which identifies the row.
    ASSERT_FALSE(node.Is_Null()) << "no " << Kind_Name(c.Kind) << " in " << c.Expression;
    // Compares the whole dump, ranges and the trailing newline included, with the row's expected
    // text.
    EXPECT_EQ(Tree_Dump::Dump(node), c.Expected);
}

// Found by argument-dependent lookup because it sits in the same namespace as Expr_Case. gtest
// then prints a row as its Name in test output.
void PrintTo(const Expr_Case& row, std::ostream* out) { *out << row.Name; }

// ValuesIn takes the array's extent, so a row added to Expr_Cases becomes a test with no other
// change. Case_Name() is passed as the generator of the per-row test names.
INSTANTIATE_TEST_SUITE_P(Cases, Parser_Expressions, testing::ValuesIn(Expr_Cases), Case_Name());

}  // namespace
