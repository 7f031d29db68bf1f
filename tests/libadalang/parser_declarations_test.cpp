// The parser on declarative items: object and number declarations, type
// declarations with every kind of definition, subtype indications and
// constraints, use clauses, and recovery in declarative parts.
//
// Each case is the body of a package specification (from line 2); the
// expected dump is that of the package's public declarations.
#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"
#include "libadalang/analysis.hpp"
#include "tree_dump.hpp"

namespace {

using namespace Libadalang::Analysis;
using Tree_Dump::Diagnostics_Image;

// One row of the parameterised suite below: a declarative part to parse, plus the exact text the
// harness must get back for the parsed tree and for its diagnostics. Every field is a string
// literal, so copying a row into the gtest parameter list only copies pointers, and the text lives
// for the whole program.
struct Decl_Case {
    // Label of the row. PrintTo prints it in failure messages, and it travels with the row into
    // the suite. The shown Names are all distinct and use only letters, digits and underscores,
    // which gtest requires of instance names.
    const char* Name;
    const char* Decls;        // lines 2.. of "package P is ... end P;"
    // Compared character for character with Tree_Dump::Dump, so the indentation bars and the final
    // newline matter. Each node shows start-end as line:column with an exclusive end column:
    // "Id[2:1-2:2]: X" covers the single character X at column 1. Absent optional keywords appear
    // as zero-width nodes at the parser's position, such as AliasedAbsent[2:7-2:7] just after the
    // colon in "X, Y :".
    const char* Dump;         // dump of the public part's declaration list
    const char* Diagnostics;  // pretty strings, one per line
};

const Decl_Case Decl_Cases[] = {
    {"Objects",
     R"(X, Y : constant Integer := 0;
Z : aliased String (1 .. N);
R : Integer renames Q.X;
W : not null Ptr := Get;
)",
     R"(AdaNodeList[2:1-5:25]
|  ObjectDecl[2:1-2:30]
|  |ids:
|  |  DefiningNameList[2:1-2:5]
|  |  |  DefiningName[2:1-2:2]
|  |  |  |name:
|  |  |  |  Id[2:1-2:2]: X
|  |  |  DefiningName[2:4-2:5]
|  |  |  |name:
|  |  |  |  Id[2:4-2:5]: Y
|  |has_aliased:
|  |  AliasedAbsent[2:7-2:7]
|  |has_constant:
|  |  ConstantPresent[2:8-2:16]
|  |mode:
|  |  ModeDefault[2:16-2:16]
|  |type_expr:
|  |  SubtypeIndication[2:17-2:24]
|  |  |has_not_null:
|  |  |  NotNullAbsent[2:16-2:16]
|  |  |name:
|  |  |  Id[2:17-2:24]: Integer
|  |  |constraint: <null>
|  |default_expr:
|  |  Int[2:28-2:29]: 0
|  |renaming_clause: <null>
|  |aspects: <null>
|  ObjectDecl[3:1-3:29]
|  |ids:
|  |  DefiningNameList[3:1-3:2]
|  |  |  DefiningName[3:1-3:2]
|  |  |  |name:
|  |  |  |  Id[3:1-3:2]: Z
|  |has_aliased:
|  |  AliasedPresent[3:5-3:12]
|  |has_constant:
|  |  ConstantAbsent[3:12-3:12]
|  |mode:
|  |  ModeDefault[3:12-3:12]
|  |type_expr:
|  |  SubtypeIndication[3:13-3:28]
|  |  |has_not_null:
|  |  |  NotNullAbsent[3:12-3:12]
|  |  |name:
|  |  |  Id[3:13-3:19]: String
|  |  |constraint:
|  |  |  IndexConstraint[3:20-3:28]
|  |  |  |constraints:
|  |  |  |  ConstraintList[3:21-3:27]
|  |  |  |  |  BinOp[3:21-3:27]
|  |  |  |  |  |left:
|  |  |  |  |  |  Int[3:21-3:22]: 1
|  |  |  |  |  |op:
|  |  |  |  |  |  OpDoubleDot[3:23-3:25]
|  |  |  |  |  |right:
|  |  |  |  |  |  Id[3:26-3:27]: N
|  |default_expr: <null>
|  |renaming_clause: <null>
|  |aspects: <null>
|  ObjectDecl[4:1-4:25]
|  |ids:
|  |  DefiningNameList[4:1-4:2]
|  |  |  DefiningName[4:1-4:2]
|  |  |  |name:
|  |  |  |  Id[4:1-4:2]: R
|  |has_aliased:
|  |  AliasedAbsent[4:4-4:4]
|  |has_constant:
|  |  ConstantAbsent[4:4-4:4]
|  |mode:
|  |  ModeDefault[4:4-4:4]
|  |type_expr:
|  |  SubtypeIndication[4:5-4:12]
|  |  |has_not_null:
|  |  |  NotNullAbsent[4:4-4:4]
|  |  |name:
|  |  |  Id[4:5-4:12]: Integer
|  |  |constraint: <null>
|  |default_expr: <null>
|  |renaming_clause:
|  |  RenamingClause[4:13-4:24]
|  |  |renamed_object:
|  |  |  DottedName[4:21-4:24]
|  |  |  |prefix:
|  |  |  |  Id[4:21-4:22]: Q
|  |  |  |suffix:
|  |  |  |  Id[4:23-4:24]: X
|  |aspects: <null>
|  ObjectDecl[5:1-5:25]
|  |ids:
|  |  DefiningNameList[5:1-5:2]
|  |  |  DefiningName[5:1-5:2]
|  |  |  |name:
|  |  |  |  Id[5:1-5:2]: W
|  |has_aliased:
|  |  AliasedAbsent[5:4-5:4]
|  |has_constant:
|  |  ConstantAbsent[5:4-5:4]
|  |mode:
|  |  ModeDefault[5:4-5:4]
|  |type_expr:
|  |  SubtypeIndication[5:5-5:17]
|  |  |has_not_null:
|  |  |  NotNullPresent[5:5-5:13]
|  |  |name:
|  |  |  Id[5:14-5:17]: Ptr
|  |  |constraint: <null>
|  |default_expr:
|  |  Id[5:21-5:24]: Get
|  |renaming_clause: <null>
|  |aspects: <null>
)",
     ""},

    // A parenthesised constraint is an index constraint when it parses as
    // one ("Rec (D)"), a discriminant constraint otherwise.
    {"Constraints",
     R"(A : Rec (D => 5, E | F => 1);
B : Rec (5);
C : Rec (D);
D : Float digits 3 range 0.0 .. 1.0;
)",
     R"(AdaNodeList[2:1-5:37]
|  ObjectDecl[2:1-2:30]
|  |ids:
|  |  DefiningNameList[2:1-2:2]
|  |  |  DefiningName[2:1-2:2]
|  |  |  |name:
|  |  |  |  Id[2:1-2:2]: A
|  |has_aliased:
|  |  AliasedAbsent[2:4-2:4]
|  |has_constant:
|  |  ConstantAbsent[2:4-2:4]
|  |mode:
|  |  ModeDefault[2:4-2:4]
|  |type_expr:
|  |  SubtypeIndication[2:5-2:29]
|  |  |has_not_null:
|  |  |  NotNullAbsent[2:4-2:4]
|  |  |name:
|  |  |  Id[2:5-2:8]: Rec
|  |  |constraint:
|  |  |  DiscriminantConstraint[2:9-2:29]
|  |  |  |constraints:
|  |  |  |  AssocList[2:10-2:28]
|  |  |  |  |  DiscriminantAssoc[2:10-2:16]
|  |  |  |  |  |ids:
|  |  |  |  |  |  DiscriminantChoiceList[2:10-2:11]
|  |  |  |  |  |  |  Id[2:10-2:11]: D
|  |  |  |  |  |discr_expr:
|  |  |  |  |  |  Int[2:15-2:16]: 5
|  |  |  |  |  DiscriminantAssoc[2:18-2:28]
|  |  |  |  |  |ids:
|  |  |  |  |  |  DiscriminantChoiceList[2:18-2:23]
|  |  |  |  |  |  |  Id[2:18-2:19]: E
|  |  |  |  |  |  |  Id[2:22-2:23]: F
|  |  |  |  |  |discr_expr:
|  |  |  |  |  |  Int[2:27-2:28]: 1
|  |default_expr: <null>
|  |renaming_clause: <null>
|  |aspects: <null>
|  ObjectDecl[3:1-3:13]
|  |ids:
|  |  DefiningNameList[3:1-3:2]
|  |  |  DefiningName[3:1-3:2]
|  |  |  |name:
|  |  |  |  Id[3:1-3:2]: B
|  |has_aliased:
|  |  AliasedAbsent[3:4-3:4]
|  |has_constant:
|  |  ConstantAbsent[3:4-3:4]
|  |mode:
|  |  ModeDefault[3:4-3:4]
|  |type_expr:
|  |  SubtypeIndication[3:5-3:12]
|  |  |has_not_null:
|  |  |  NotNullAbsent[3:4-3:4]
|  |  |name:
|  |  |  Id[3:5-3:8]: Rec
|  |  |constraint:
|  |  |  DiscriminantConstraint[3:9-3:12]
|  |  |  |constraints:
|  |  |  |  AssocList[3:10-3:11]
|  |  |  |  |  DiscriminantAssoc[3:10-3:11]
|  |  |  |  |  |ids:
|  |  |  |  |  |  DiscriminantChoiceList[3:8-3:8]: <empty list>
|  |  |  |  |  |discr_expr:
|  |  |  |  |  |  Int[3:10-3:11]: 5
|  |default_expr: <null>
|  |renaming_clause: <null>
|  |aspects: <null>
|  ObjectDecl[4:1-4:13]
|  |ids:
|  |  DefiningNameList[4:1-4:2]
|  |  |  DefiningName[4:1-4:2]
|  |  |  |name:
|  |  |  |  Id[4:1-4:2]: C
|  |has_aliased:
|  |  AliasedAbsent[4:4-4:4]
|  |has_constant:
|  |  ConstantAbsent[4:4-4:4]
|  |mode:
|  |  ModeDefault[4:4-4:4]
|  |type_expr:
|  |  SubtypeIndication[4:5-4:12]
|  |  |has_not_null:
|  |  |  NotNullAbsent[4:4-4:4]
|  |  |name:
|  |  |  Id[4:5-4:8]: Rec
|  |  |constraint:
|  |  |  IndexConstraint[4:9-4:12]
|  |  |  |constraints:
|  |  |  |  ConstraintList[4:10-4:11]
|  |  |  |  |  SubtypeIndication[4:10-4:11]
|  |  |  |  |  |has_not_null:
|  |  |  |  |  |  NotNullAbsent[4:10-4:10]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[4:10-4:11]: D
|  |  |  |  |  |constraint: <null>
|  |default_expr: <null>
|  |renaming_clause: <null>
|  |aspects: <null>
|  ObjectDecl[5:1-5:37]
|  |ids:
|  |  DefiningNameList[5:1-5:2]
|  |  |  DefiningName[5:1-5:2]
|  |  |  |name:
|  |  |  |  Id[5:1-5:2]: D
|  |has_aliased:
|  |  AliasedAbsent[5:4-5:4]
|  |has_constant:
|  |  ConstantAbsent[5:4-5:4]
|  |mode:
|  |  ModeDefault[5:4-5:4]
|  |type_expr:
|  |  SubtypeIndication[5:5-5:36]
|  |  |has_not_null:
|  |  |  NotNullAbsent[5:4-5:4]
|  |  |name:
|  |  |  Id[5:5-5:10]: Float
|  |  |constraint:
|  |  |  DigitsConstraint[5:11-5:36]
|  |  |  |digits:
|  |  |  |  Int[5:18-5:19]: 3
|  |  |  |range:
|  |  |  |  RangeSpec[5:20-5:36]
|  |  |  |  |range:
|  |  |  |  |  BinOp[5:26-5:36]
|  |  |  |  |  |left:
|  |  |  |  |  |  Real[5:26-5:29]: 0.0
|  |  |  |  |  |op:
|  |  |  |  |  |  OpDoubleDot[5:30-5:32]
|  |  |  |  |  |right:
|  |  |  |  |  |  Real[5:33-5:36]: 1.0
|  |default_expr: <null>
|  |renaming_clause: <null>
|  |aspects: <null>
)",
     ""},

    // Anonymous types; the aspects written after one belong to it.
    {"Anonymous_Types",
     R"(P : access constant Integer;
Q : not null access procedure (X : Integer);
A : array (Boolean) of Integer;
V : access Integer with Volatile;
)",
     R"(AdaNodeList[2:1-5:34]
|  ObjectDecl[2:1-2:29]
|  |ids:
|  |  DefiningNameList[2:1-2:2]
|  |  |  DefiningName[2:1-2:2]
|  |  |  |name:
|  |  |  |  Id[2:1-2:2]: P
|  |has_aliased:
|  |  AliasedAbsent[2:4-2:4]
|  |has_constant:
|  |  ConstantAbsent[2:4-2:4]
|  |mode:
|  |  ModeDefault[2:4-2:4]
|  |type_expr:
|  |  AnonymousType[2:5-2:28]
|  |  |type_decl:
|  |  |  AnonymousTypeDecl[2:5-2:28]
|  |  |  |name: <null>
|  |  |  |discriminants: <null>
|  |  |  |type_def:
|  |  |  |  TypeAccessDef[2:5-2:28]
|  |  |  |  |has_not_null:
|  |  |  |  |  NotNullAbsent[2:4-2:4]
|  |  |  |  |has_all:
|  |  |  |  |  AllAbsent[2:11-2:11]
|  |  |  |  |has_constant:
|  |  |  |  |  ConstantPresent[2:12-2:20]
|  |  |  |  |subtype_indication:
|  |  |  |  |  SubtypeIndication[2:21-2:28]
|  |  |  |  |  |has_not_null:
|  |  |  |  |  |  NotNullAbsent[2:20-2:20]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[2:21-2:28]: Integer
|  |  |  |  |  |constraint: <null>
|  |  |  |aspects: <null>
|  |default_expr: <null>
|  |renaming_clause: <null>
|  |aspects: <null>
|  ObjectDecl[3:1-3:45]
|  |ids:
|  |  DefiningNameList[3:1-3:2]
|  |  |  DefiningName[3:1-3:2]
|  |  |  |name:
|  |  |  |  Id[3:1-3:2]: Q
|  |has_aliased:
|  |  AliasedAbsent[3:4-3:4]
|  |has_constant:
|  |  ConstantAbsent[3:4-3:4]
|  |mode:
|  |  ModeDefault[3:4-3:4]
|  |type_expr:
|  |  AnonymousType[3:5-3:44]
|  |  |type_decl:
|  |  |  AnonymousTypeDecl[3:5-3:44]
|  |  |  |name: <null>
|  |  |  |discriminants: <null>
|  |  |  |type_def:
|  |  |  |  AccessToSubpDef[3:5-3:44]
|  |  |  |  |has_not_null:
|  |  |  |  |  NotNullPresent[3:5-3:13]
|  |  |  |  |has_protected:
|  |  |  |  |  ProtectedAbsent[3:20-3:20]
|  |  |  |  |subp_spec:
|  |  |  |  |  SubpSpec[3:21-3:44]
|  |  |  |  |  |subp_kind:
|  |  |  |  |  |  SubpKindProcedure[3:21-3:30]
|  |  |  |  |  |subp_name: <null>
|  |  |  |  |  |subp_params:
|  |  |  |  |  |  Params[3:31-3:44]
|  |  |  |  |  |  |params:
|  |  |  |  |  |  |  ParamSpecList[3:32-3:43]
|  |  |  |  |  |  |  |  ParamSpec[3:32-3:43]
|  |  |  |  |  |  |  |  |ids:
|  |  |  |  |  |  |  |  |  DefiningNameList[3:32-3:33]
|  |  |  |  |  |  |  |  |  |  DefiningName[3:32-3:33]
|  |  |  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  |  |  Id[3:32-3:33]: X
|  |  |  |  |  |  |  |  |has_aliased:
|  |  |  |  |  |  |  |  |  AliasedAbsent[3:35-3:35]
|  |  |  |  |  |  |  |  |mode:
|  |  |  |  |  |  |  |  |  ModeDefault[3:35-3:35]
|  |  |  |  |  |  |  |  |type_expr:
|  |  |  |  |  |  |  |  |  SubtypeIndication[3:36-3:43]
|  |  |  |  |  |  |  |  |  |has_not_null:
|  |  |  |  |  |  |  |  |  |  NotNullAbsent[3:35-3:35]
|  |  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  |  Id[3:36-3:43]: Integer
|  |  |  |  |  |  |  |  |  |constraint: <null>
|  |  |  |  |  |  |  |  |default_expr: <null>
|  |  |  |  |  |subp_returns: <null>
|  |  |  |aspects: <null>
|  |default_expr: <null>
|  |renaming_clause: <null>
|  |aspects: <null>
|  ObjectDecl[4:1-4:32]
|  |ids:
|  |  DefiningNameList[4:1-4:2]
|  |  |  DefiningName[4:1-4:2]
|  |  |  |name:
|  |  |  |  Id[4:1-4:2]: A
|  |has_aliased:
|  |  AliasedAbsent[4:4-4:4]
|  |has_constant:
|  |  ConstantAbsent[4:4-4:4]
|  |mode:
|  |  ModeDefault[4:4-4:4]
|  |type_expr:
|  |  AnonymousType[4:5-4:31]
|  |  |type_decl:
|  |  |  AnonymousTypeDecl[4:5-4:31]
|  |  |  |name: <null>
|  |  |  |discriminants: <null>
|  |  |  |type_def:
|  |  |  |  ArrayTypeDef[4:5-4:31]
|  |  |  |  |indices:
|  |  |  |  |  ConstrainedArrayIndices[4:12-4:19]
|  |  |  |  |  |list:
|  |  |  |  |  |  ConstraintList[4:12-4:19]
|  |  |  |  |  |  |  SubtypeIndication[4:12-4:19]
|  |  |  |  |  |  |  |has_not_null:
|  |  |  |  |  |  |  |  NotNullAbsent[4:12-4:12]
|  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  Id[4:12-4:19]: Boolean
|  |  |  |  |  |  |  |constraint: <null>
|  |  |  |  |component_type:
|  |  |  |  |  ComponentDef[4:24-4:31]
|  |  |  |  |  |has_aliased:
|  |  |  |  |  |  AliasedAbsent[4:23-4:23]
|  |  |  |  |  |has_constant:
|  |  |  |  |  |  ConstantAbsent[4:23-4:23]
|  |  |  |  |  |type_expr:
|  |  |  |  |  |  SubtypeIndication[4:24-4:31]
|  |  |  |  |  |  |has_not_null:
|  |  |  |  |  |  |  NotNullAbsent[4:23-4:23]
|  |  |  |  |  |  |name:
|  |  |  |  |  |  |  Id[4:24-4:31]: Integer
|  |  |  |  |  |  |constraint: <null>
|  |  |  |aspects: <null>
|  |default_expr: <null>
|  |renaming_clause: <null>
|  |aspects: <null>
|  ObjectDecl[5:1-5:34]
|  |ids:
|  |  DefiningNameList[5:1-5:2]
|  |  |  DefiningName[5:1-5:2]
|  |  |  |name:
|  |  |  |  Id[5:1-5:2]: V
|  |has_aliased:
|  |  AliasedAbsent[5:4-5:4]
|  |has_constant:
|  |  ConstantAbsent[5:4-5:4]
|  |mode:
|  |  ModeDefault[5:4-5:4]
|  |type_expr:
|  |  AnonymousType[5:5-5:33]
|  |  |type_decl:
|  |  |  AnonymousTypeDecl[5:5-5:33]
|  |  |  |name: <null>
|  |  |  |discriminants: <null>
|  |  |  |type_def:
|  |  |  |  TypeAccessDef[5:5-5:19]
|  |  |  |  |has_not_null:
|  |  |  |  |  NotNullAbsent[5:4-5:4]
|  |  |  |  |has_all:
|  |  |  |  |  AllAbsent[5:11-5:11]
|  |  |  |  |has_constant:
|  |  |  |  |  ConstantAbsent[5:11-5:11]
|  |  |  |  |subtype_indication:
|  |  |  |  |  SubtypeIndication[5:12-5:19]
|  |  |  |  |  |has_not_null:
|  |  |  |  |  |  NotNullAbsent[5:11-5:11]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[5:12-5:19]: Integer
|  |  |  |  |  |constraint: <null>
|  |  |  |aspects:
|  |  |  |  AspectSpec[5:20-5:33]
|  |  |  |  |aspect_assocs:
|  |  |  |  |  AspectAssocList[5:25-5:33]
|  |  |  |  |  |  AspectAssoc[5:25-5:33]
|  |  |  |  |  |  |id:
|  |  |  |  |  |  |  Id[5:25-5:33]: Volatile
|  |  |  |  |  |  |expr: <null>
|  |default_expr: <null>
|  |renaming_clause: <null>
|  |aspects: <null>
)",
     ""},

    {"Numbers_And_Scalar_Types",
     R"(N : constant := 10;
type E is (A, 'b');
type I is range 1 .. 10;
type M is mod 256;
)",
     R"(AdaNodeList[2:1-5:19]
|  NumberDecl[2:1-2:20]
|  |ids:
|  |  DefiningNameList[2:1-2:2]
|  |  |  DefiningName[2:1-2:2]
|  |  |  |name:
|  |  |  |  Id[2:1-2:2]: N
|  |expr:
|  |  Int[2:17-2:19]: 10
|  TypeDecl[3:1-3:20]
|  |name:
|  |  DefiningName[3:6-3:7]
|  |  |name:
|  |  |  Id[3:6-3:7]: E
|  |discriminants: <null>
|  |type_def:
|  |  EnumTypeDef[3:11-3:19]
|  |  |enum_literals:
|  |  |  EnumLiteralDeclList[3:12-3:18]
|  |  |  |  EnumLiteralDecl[3:12-3:13]
|  |  |  |  |name:
|  |  |  |  |  DefiningName[3:12-3:13]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[3:12-3:13]: A
|  |  |  |  EnumLiteralDecl[3:15-3:18]
|  |  |  |  |name:
|  |  |  |  |  DefiningName[3:15-3:18]
|  |  |  |  |  |name:
|  |  |  |  |  |  Chr[3:15-3:18]: 'b'
|  |aspects: <null>
|  TypeDecl[4:1-4:25]
|  |name:
|  |  DefiningName[4:6-4:7]
|  |  |name:
|  |  |  Id[4:6-4:7]: I
|  |discriminants: <null>
|  |type_def:
|  |  SignedIntTypeDef[4:11-4:24]
|  |  |range:
|  |  |  RangeSpec[4:11-4:24]
|  |  |  |range:
|  |  |  |  BinOp[4:17-4:24]
|  |  |  |  |left:
|  |  |  |  |  Int[4:17-4:18]: 1
|  |  |  |  |op:
|  |  |  |  |  OpDoubleDot[4:19-4:21]
|  |  |  |  |right:
|  |  |  |  |  Int[4:22-4:24]: 10
|  |aspects: <null>
|  TypeDecl[5:1-5:19]
|  |name:
|  |  DefiningName[5:6-5:7]
|  |  |name:
|  |  |  Id[5:6-5:7]: M
|  |discriminants: <null>
|  |type_def:
|  |  ModIntTypeDef[5:11-5:18]
|  |  |expr:
|  |  |  Int[5:15-5:18]: 256
|  |aspects: <null>
)",
     ""},

    {"Real_Types",
     R"(type F is digits 6;
type D is delta 0.01 digits 10;
type O is delta 0.5 range 0.0 .. 10.0;
)",
     R"(AdaNodeList[2:1-4:39]
|  TypeDecl[2:1-2:20]
|  |name:
|  |  DefiningName[2:6-2:7]
|  |  |name:
|  |  |  Id[2:6-2:7]: F
|  |discriminants: <null>
|  |type_def:
|  |  FloatingPointDef[2:11-2:19]
|  |  |num_digits:
|  |  |  Int[2:18-2:19]: 6
|  |  |range: <null>
|  |aspects: <null>
|  TypeDecl[3:1-3:32]
|  |name:
|  |  DefiningName[3:6-3:7]
|  |  |name:
|  |  |  Id[3:6-3:7]: D
|  |discriminants: <null>
|  |type_def:
|  |  DecimalFixedPointDef[3:11-3:31]
|  |  |delta:
|  |  |  Real[3:17-3:21]: 0.01
|  |  |digits:
|  |  |  Int[3:29-3:31]: 10
|  |  |range: <null>
|  |aspects: <null>
|  TypeDecl[4:1-4:39]
|  |name:
|  |  DefiningName[4:6-4:7]
|  |  |name:
|  |  |  Id[4:6-4:7]: O
|  |discriminants: <null>
|  |type_def:
|  |  OrdinaryFixedPointDef[4:11-4:38]
|  |  |delta:
|  |  |  Real[4:17-4:20]: 0.5
|  |  |range:
|  |  |  RangeSpec[4:21-4:38]
|  |  |  |range:
|  |  |  |  BinOp[4:27-4:38]
|  |  |  |  |left:
|  |  |  |  |  Real[4:27-4:30]: 0.0
|  |  |  |  |op:
|  |  |  |  |  OpDoubleDot[4:31-4:33]
|  |  |  |  |right:
|  |  |  |  |  Real[4:34-4:38]: 10.0
|  |aspects: <null>
)",
     ""},

    // "T range <>" is a subtype indication constrained by a box range: the
    // indices are a constraint list whatever their form.
    {"Arrays",
     R"(type A is array (Positive range <>, Boolean range <>) of Integer;
type B is array (Index, 1 .. 2) of aliased Float;
)",
     R"(AdaNodeList[2:1-3:50]
|  TypeDecl[2:1-2:66]
|  |name:
|  |  DefiningName[2:6-2:7]
|  |  |name:
|  |  |  Id[2:6-2:7]: A
|  |discriminants: <null>
|  |type_def:
|  |  ArrayTypeDef[2:11-2:65]
|  |  |indices:
|  |  |  ConstrainedArrayIndices[2:18-2:53]
|  |  |  |list:
|  |  |  |  ConstraintList[2:18-2:53]
|  |  |  |  |  SubtypeIndication[2:18-2:35]
|  |  |  |  |  |has_not_null:
|  |  |  |  |  |  NotNullAbsent[2:18-2:18]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[2:18-2:26]: Positive
|  |  |  |  |  |constraint:
|  |  |  |  |  |  RangeConstraint[2:27-2:35]
|  |  |  |  |  |  |range:
|  |  |  |  |  |  |  RangeSpec[2:27-2:35]
|  |  |  |  |  |  |  |range:
|  |  |  |  |  |  |  |  BoxExpr[2:33-2:35]
|  |  |  |  |  SubtypeIndication[2:37-2:53]
|  |  |  |  |  |has_not_null:
|  |  |  |  |  |  NotNullAbsent[2:36-2:36]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[2:37-2:44]: Boolean
|  |  |  |  |  |constraint:
|  |  |  |  |  |  RangeConstraint[2:45-2:53]
|  |  |  |  |  |  |range:
|  |  |  |  |  |  |  RangeSpec[2:45-2:53]
|  |  |  |  |  |  |  |range:
|  |  |  |  |  |  |  |  BoxExpr[2:51-2:53]
|  |  |component_type:
|  |  |  ComponentDef[2:58-2:65]
|  |  |  |has_aliased:
|  |  |  |  AliasedAbsent[2:57-2:57]
|  |  |  |has_constant:
|  |  |  |  ConstantAbsent[2:57-2:57]
|  |  |  |type_expr:
|  |  |  |  SubtypeIndication[2:58-2:65]
|  |  |  |  |has_not_null:
|  |  |  |  |  NotNullAbsent[2:57-2:57]
|  |  |  |  |name:
|  |  |  |  |  Id[2:58-2:65]: Integer
|  |  |  |  |constraint: <null>
|  |aspects: <null>
|  TypeDecl[3:1-3:50]
|  |name:
|  |  DefiningName[3:6-3:7]
|  |  |name:
|  |  |  Id[3:6-3:7]: B
|  |discriminants: <null>
|  |type_def:
|  |  ArrayTypeDef[3:11-3:49]
|  |  |indices:
|  |  |  ConstrainedArrayIndices[3:18-3:31]
|  |  |  |list:
|  |  |  |  ConstraintList[3:18-3:31]
|  |  |  |  |  SubtypeIndication[3:18-3:23]
|  |  |  |  |  |has_not_null:
|  |  |  |  |  |  NotNullAbsent[3:18-3:18]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[3:18-3:23]: Index
|  |  |  |  |  |constraint: <null>
|  |  |  |  |  BinOp[3:25-3:31]
|  |  |  |  |  |left:
|  |  |  |  |  |  Int[3:25-3:26]: 1
|  |  |  |  |  |op:
|  |  |  |  |  |  OpDoubleDot[3:27-3:29]
|  |  |  |  |  |right:
|  |  |  |  |  |  Int[3:30-3:31]: 2
|  |  |component_type:
|  |  |  ComponentDef[3:36-3:49]
|  |  |  |has_aliased:
|  |  |  |  AliasedPresent[3:36-3:43]
|  |  |  |has_constant:
|  |  |  |  ConstantAbsent[3:43-3:43]
|  |  |  |type_expr:
|  |  |  |  SubtypeIndication[3:44-3:49]
|  |  |  |  |has_not_null:
|  |  |  |  |  NotNullAbsent[3:43-3:43]
|  |  |  |  |name:
|  |  |  |  |  Id[3:44-3:49]: Float
|  |  |  |  |constraint: <null>
|  |aspects: <null>
)",
     ""},

    {"Record_With_Variant_Part",
     R"(type R (K : Boolean := False) is record
   X : Integer := 0;
   case K is
      when True => Y : Integer;
      when others => null;
   end case;
end record;
)",
     R"(AdaNodeList[2:1-8:12]
|  TypeDecl[2:1-8:12]
|  |name:
|  |  DefiningName[2:6-2:7]
|  |  |name:
|  |  |  Id[2:6-2:7]: R
|  |discriminants:
|  |  KnownDiscriminantPart[2:8-2:30]
|  |  |discr_specs:
|  |  |  DiscriminantSpecList[2:9-2:29]
|  |  |  |  DiscriminantSpec[2:9-2:29]
|  |  |  |  |ids:
|  |  |  |  |  DefiningNameList[2:9-2:10]
|  |  |  |  |  |  DefiningName[2:9-2:10]
|  |  |  |  |  |  |name:
|  |  |  |  |  |  |  Id[2:9-2:10]: K
|  |  |  |  |type_expr:
|  |  |  |  |  SubtypeIndication[2:13-2:20]
|  |  |  |  |  |has_not_null:
|  |  |  |  |  |  NotNullAbsent[2:12-2:12]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[2:13-2:20]: Boolean
|  |  |  |  |  |constraint: <null>
|  |  |  |  |default_expr:
|  |  |  |  |  Id[2:24-2:29]: False
|  |type_def:
|  |  RecordTypeDef[2:34-8:11]
|  |  |has_abstract:
|  |  |  AbstractAbsent[2:33-2:33]
|  |  |has_tagged:
|  |  |  TaggedAbsent[2:33-2:33]
|  |  |has_limited:
|  |  |  LimitedAbsent[2:33-2:33]
|  |  |record_def:
|  |  |  RecordDef[2:34-8:11]
|  |  |  |components:
|  |  |  |  ComponentList[3:4-7:13]
|  |  |  |  |components:
|  |  |  |  |  AdaNodeList[3:4-3:21]
|  |  |  |  |  |  ComponentDecl[3:4-3:21]
|  |  |  |  |  |  |ids:
|  |  |  |  |  |  |  DefiningNameList[3:4-3:5]
|  |  |  |  |  |  |  |  DefiningName[3:4-3:5]
|  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  Id[3:4-3:5]: X
|  |  |  |  |  |  |component_def:
|  |  |  |  |  |  |  ComponentDef[3:8-3:15]
|  |  |  |  |  |  |  |has_aliased:
|  |  |  |  |  |  |  |  AliasedAbsent[3:7-3:7]
|  |  |  |  |  |  |  |has_constant:
|  |  |  |  |  |  |  |  ConstantAbsent[3:7-3:7]
|  |  |  |  |  |  |  |type_expr:
|  |  |  |  |  |  |  |  SubtypeIndication[3:8-3:15]
|  |  |  |  |  |  |  |  |has_not_null:
|  |  |  |  |  |  |  |  |  NotNullAbsent[3:7-3:7]
|  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  Id[3:8-3:15]: Integer
|  |  |  |  |  |  |  |  |constraint: <null>
|  |  |  |  |  |  |default_expr:
|  |  |  |  |  |  |  Int[3:19-3:20]: 0
|  |  |  |  |  |  |aspects: <null>
|  |  |  |  |variant_part:
|  |  |  |  |  VariantPart[4:4-7:13]
|  |  |  |  |  |discr_name:
|  |  |  |  |  |  Id[4:9-4:10]: K
|  |  |  |  |  |variant:
|  |  |  |  |  |  VariantList[5:7-6:27]
|  |  |  |  |  |  |  Variant[5:7-5:32]
|  |  |  |  |  |  |  |choices:
|  |  |  |  |  |  |  |  AlternativesList[5:12-5:16]
|  |  |  |  |  |  |  |  |  Id[5:12-5:16]: True
|  |  |  |  |  |  |  |components:
|  |  |  |  |  |  |  |  ComponentList[5:20-5:32]
|  |  |  |  |  |  |  |  |components:
|  |  |  |  |  |  |  |  |  AdaNodeList[5:20-5:32]
|  |  |  |  |  |  |  |  |  |  ComponentDecl[5:20-5:32]
|  |  |  |  |  |  |  |  |  |  |ids:
|  |  |  |  |  |  |  |  |  |  |  DefiningNameList[5:20-5:21]
|  |  |  |  |  |  |  |  |  |  |  |  DefiningName[5:20-5:21]
|  |  |  |  |  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  |  |  |  |  Id[5:20-5:21]: Y
|  |  |  |  |  |  |  |  |  |  |component_def:
|  |  |  |  |  |  |  |  |  |  |  ComponentDef[5:24-5:31]
|  |  |  |  |  |  |  |  |  |  |  |has_aliased:
|  |  |  |  |  |  |  |  |  |  |  |  AliasedAbsent[5:23-5:23]
|  |  |  |  |  |  |  |  |  |  |  |has_constant:
|  |  |  |  |  |  |  |  |  |  |  |  ConstantAbsent[5:23-5:23]
|  |  |  |  |  |  |  |  |  |  |  |type_expr:
|  |  |  |  |  |  |  |  |  |  |  |  SubtypeIndication[5:24-5:31]
|  |  |  |  |  |  |  |  |  |  |  |  |has_not_null:
|  |  |  |  |  |  |  |  |  |  |  |  |  NotNullAbsent[5:23-5:23]
|  |  |  |  |  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  |  |  |  |  Id[5:24-5:31]: Integer
|  |  |  |  |  |  |  |  |  |  |  |  |constraint: <null>
|  |  |  |  |  |  |  |  |  |  |default_expr: <null>
|  |  |  |  |  |  |  |  |  |  |aspects: <null>
|  |  |  |  |  |  |  |  |variant_part: <null>
|  |  |  |  |  |  |  Variant[6:7-6:27]
|  |  |  |  |  |  |  |choices:
|  |  |  |  |  |  |  |  AlternativesList[6:12-6:18]
|  |  |  |  |  |  |  |  |  OthersDesignator[6:12-6:18]
|  |  |  |  |  |  |  |components:
|  |  |  |  |  |  |  |  ComponentList[6:22-6:27]
|  |  |  |  |  |  |  |  |components:
|  |  |  |  |  |  |  |  |  AdaNodeList[6:22-6:27]
|  |  |  |  |  |  |  |  |  |  NullComponentDecl[6:22-6:27]
|  |  |  |  |  |  |  |  |variant_part: <null>
|  |aspects: <null>
)",
     ""},

    {"Tagged_And_Derived_Types",
     R"(type T is tagged null record;
type D is new T and I with record Z : Integer; end record;
type E is abstract new T with private;
type N is new Integer range 1 .. 10;
)",
     R"(AdaNodeList[2:1-5:37]
|  TypeDecl[2:1-2:30]
|  |name:
|  |  DefiningName[2:6-2:7]
|  |  |name:
|  |  |  Id[2:6-2:7]: T
|  |discriminants: <null>
|  |type_def:
|  |  RecordTypeDef[2:11-2:29]
|  |  |has_abstract:
|  |  |  AbstractAbsent[2:10-2:10]
|  |  |has_tagged:
|  |  |  TaggedPresent[2:11-2:17]
|  |  |has_limited:
|  |  |  LimitedAbsent[2:17-2:17]
|  |  |record_def:
|  |  |  NullRecordDef[2:18-2:29]
|  |  |  |components:
|  |  |  |  ComponentList[2:29-2:29]
|  |  |  |  |components:
|  |  |  |  |  AdaNodeList[2:22-2:22]: <empty list>
|  |  |  |  |variant_part: <null>
|  |aspects: <null>
|  TypeDecl[3:1-3:59]
|  |name:
|  |  DefiningName[3:6-3:7]
|  |  |name:
|  |  |  Id[3:6-3:7]: D
|  |discriminants: <null>
|  |type_def:
|  |  DerivedTypeDef[3:11-3:58]
|  |  |has_abstract:
|  |  |  AbstractAbsent[3:10-3:10]
|  |  |has_limited:
|  |  |  LimitedAbsent[3:10-3:10]
|  |  |has_synchronized:
|  |  |  SynchronizedAbsent[3:10-3:10]
|  |  |subtype_indication:
|  |  |  SubtypeIndication[3:15-3:16]
|  |  |  |has_not_null:
|  |  |  |  NotNullAbsent[3:14-3:14]
|  |  |  |name:
|  |  |  |  Id[3:15-3:16]: T
|  |  |  |constraint: <null>
|  |  |interfaces:
|  |  |  ParentList[3:21-3:22]
|  |  |  |  Id[3:21-3:22]: I
|  |  |record_extension:
|  |  |  RecordDef[3:28-3:58]
|  |  |  |components:
|  |  |  |  ComponentList[3:35-3:47]
|  |  |  |  |components:
|  |  |  |  |  AdaNodeList[3:35-3:47]
|  |  |  |  |  |  ComponentDecl[3:35-3:47]
|  |  |  |  |  |  |ids:
|  |  |  |  |  |  |  DefiningNameList[3:35-3:36]
|  |  |  |  |  |  |  |  DefiningName[3:35-3:36]
|  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  Id[3:35-3:36]: Z
|  |  |  |  |  |  |component_def:
|  |  |  |  |  |  |  ComponentDef[3:39-3:46]
|  |  |  |  |  |  |  |has_aliased:
|  |  |  |  |  |  |  |  AliasedAbsent[3:38-3:38]
|  |  |  |  |  |  |  |has_constant:
|  |  |  |  |  |  |  |  ConstantAbsent[3:38-3:38]
|  |  |  |  |  |  |  |type_expr:
|  |  |  |  |  |  |  |  SubtypeIndication[3:39-3:46]
|  |  |  |  |  |  |  |  |has_not_null:
|  |  |  |  |  |  |  |  |  NotNullAbsent[3:38-3:38]
|  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  Id[3:39-3:46]: Integer
|  |  |  |  |  |  |  |  |constraint: <null>
|  |  |  |  |  |  |default_expr: <null>
|  |  |  |  |  |  |aspects: <null>
|  |  |  |  |variant_part: <null>
|  |  |has_with_private:
|  |  |  WithPrivateAbsent[3:58-3:58]
|  |aspects: <null>
|  TypeDecl[4:1-4:39]
|  |name:
|  |  DefiningName[4:6-4:7]
|  |  |name:
|  |  |  Id[4:6-4:7]: E
|  |discriminants: <null>
|  |type_def:
|  |  DerivedTypeDef[4:11-4:38]
|  |  |has_abstract:
|  |  |  AbstractPresent[4:11-4:19]
|  |  |has_limited:
|  |  |  LimitedAbsent[4:19-4:19]
|  |  |has_synchronized:
|  |  |  SynchronizedAbsent[4:19-4:19]
|  |  |subtype_indication:
|  |  |  SubtypeIndication[4:24-4:25]
|  |  |  |has_not_null:
|  |  |  |  NotNullAbsent[4:23-4:23]
|  |  |  |name:
|  |  |  |  Id[4:24-4:25]: T
|  |  |  |constraint: <null>
|  |  |interfaces:
|  |  |  ParentList[4:23-4:23]: <empty list>
|  |  |record_extension: <null>
|  |  |has_with_private:
|  |  |  WithPrivatePresent[4:26-4:38]
|  |aspects: <null>
|  TypeDecl[5:1-5:37]
|  |name:
|  |  DefiningName[5:6-5:7]
|  |  |name:
|  |  |  Id[5:6-5:7]: N
|  |discriminants: <null>
|  |type_def:
|  |  DerivedTypeDef[5:11-5:36]
|  |  |has_abstract:
|  |  |  AbstractAbsent[5:10-5:10]
|  |  |has_limited:
|  |  |  LimitedAbsent[5:10-5:10]
|  |  |has_synchronized:
|  |  |  SynchronizedAbsent[5:10-5:10]
|  |  |subtype_indication:
|  |  |  SubtypeIndication[5:15-5:36]
|  |  |  |has_not_null:
|  |  |  |  NotNullAbsent[5:14-5:14]
|  |  |  |name:
|  |  |  |  Id[5:15-5:22]: Integer
|  |  |  |constraint:
|  |  |  |  RangeConstraint[5:23-5:36]
|  |  |  |  |range:
|  |  |  |  |  RangeSpec[5:23-5:36]
|  |  |  |  |  |range:
|  |  |  |  |  |  BinOp[5:29-5:36]
|  |  |  |  |  |  |left:
|  |  |  |  |  |  |  Int[5:29-5:30]: 1
|  |  |  |  |  |  |op:
|  |  |  |  |  |  |  OpDoubleDot[5:31-5:33]
|  |  |  |  |  |  |right:
|  |  |  |  |  |  |  Int[5:34-5:36]: 10
|  |  |interfaces:
|  |  |  ParentList[5:33-5:33]: <empty list>
|  |  |record_extension: <null>
|  |  |has_with_private:
|  |  |  WithPrivateAbsent[5:36-5:36]
|  |aspects: <null>
)",
     ""},

    {"Interface_Access_And_Private_Types",
     R"(type I is limited interface and J;
type A is access all T'Class;
type F is access protected function (X : Integer) return Boolean;
type P (<>) is abstract tagged limited private;
)",
     R"(AdaNodeList[2:1-5:48]
|  TypeDecl[2:1-2:35]
|  |name:
|  |  DefiningName[2:6-2:7]
|  |  |name:
|  |  |  Id[2:6-2:7]: I
|  |discriminants: <null>
|  |type_def:
|  |  InterfaceTypeDef[2:11-2:34]
|  |  |interface_kind:
|  |  |  InterfaceKindLimited[2:11-2:18]
|  |  |interfaces:
|  |  |  ParentList[2:33-2:34]
|  |  |  |  Id[2:33-2:34]: J
|  |aspects: <null>
|  TypeDecl[3:1-3:30]
|  |name:
|  |  DefiningName[3:6-3:7]
|  |  |name:
|  |  |  Id[3:6-3:7]: A
|  |discriminants: <null>
|  |type_def:
|  |  TypeAccessDef[3:11-3:29]
|  |  |has_not_null:
|  |  |  NotNullAbsent[3:10-3:10]
|  |  |has_all:
|  |  |  AllPresent[3:18-3:21]
|  |  |has_constant:
|  |  |  ConstantAbsent[3:21-3:21]
|  |  |subtype_indication:
|  |  |  SubtypeIndication[3:22-3:29]
|  |  |  |has_not_null:
|  |  |  |  NotNullAbsent[3:21-3:21]
|  |  |  |name:
|  |  |  |  AttributeRef[3:22-3:29]
|  |  |  |  |prefix:
|  |  |  |  |  Id[3:22-3:23]: T
|  |  |  |  |attribute:
|  |  |  |  |  Id[3:24-3:29]: Class
|  |  |  |  |args: <null>
|  |  |  |constraint: <null>
|  |aspects: <null>
|  TypeDecl[4:1-4:66]
|  |name:
|  |  DefiningName[4:6-4:7]
|  |  |name:
|  |  |  Id[4:6-4:7]: F
|  |discriminants: <null>
|  |type_def:
|  |  AccessToSubpDef[4:11-4:65]
|  |  |has_not_null:
|  |  |  NotNullAbsent[4:10-4:10]
|  |  |has_protected:
|  |  |  ProtectedPresent[4:18-4:27]
|  |  |subp_spec:
|  |  |  SubpSpec[4:28-4:65]
|  |  |  |subp_kind:
|  |  |  |  SubpKindFunction[4:28-4:36]
|  |  |  |subp_name: <null>
|  |  |  |subp_params:
|  |  |  |  Params[4:37-4:50]
|  |  |  |  |params:
|  |  |  |  |  ParamSpecList[4:38-4:49]
|  |  |  |  |  |  ParamSpec[4:38-4:49]
|  |  |  |  |  |  |ids:
|  |  |  |  |  |  |  DefiningNameList[4:38-4:39]
|  |  |  |  |  |  |  |  DefiningName[4:38-4:39]
|  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  Id[4:38-4:39]: X
|  |  |  |  |  |  |has_aliased:
|  |  |  |  |  |  |  AliasedAbsent[4:41-4:41]
|  |  |  |  |  |  |mode:
|  |  |  |  |  |  |  ModeDefault[4:41-4:41]
|  |  |  |  |  |  |type_expr:
|  |  |  |  |  |  |  SubtypeIndication[4:42-4:49]
|  |  |  |  |  |  |  |has_not_null:
|  |  |  |  |  |  |  |  NotNullAbsent[4:41-4:41]
|  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  Id[4:42-4:49]: Integer
|  |  |  |  |  |  |  |constraint: <null>
|  |  |  |  |  |  |default_expr: <null>
|  |  |  |subp_returns:
|  |  |  |  SubtypeIndication[4:58-4:65]
|  |  |  |  |has_not_null:
|  |  |  |  |  NotNullAbsent[4:57-4:57]
|  |  |  |  |name:
|  |  |  |  |  Id[4:58-4:65]: Boolean
|  |  |  |  |constraint: <null>
|  |aspects: <null>
|  TypeDecl[5:1-5:48]
|  |name:
|  |  DefiningName[5:6-5:7]
|  |  |name:
|  |  |  Id[5:6-5:7]: P
|  |discriminants:
|  |  UnknownDiscriminantPart[5:8-5:12]
|  |type_def:
|  |  PrivateTypeDef[5:16-5:47]
|  |  |has_abstract:
|  |  |  AbstractPresent[5:16-5:24]
|  |  |has_tagged:
|  |  |  TaggedPresent[5:25-5:31]
|  |  |has_limited:
|  |  |  LimitedPresent[5:32-5:39]
|  |aspects: <null>
)",
     ""},

    {"Incomplete_Types_And_Subtypes",
     R"(type T;
type U is tagged;
type V (D : Integer);
subtype S is Integer range 1 .. 10;
subtype B is T'Base;
)",
     R"(AdaNodeList[2:1-6:21]
|  IncompleteTypeDecl[2:1-2:8]
|  |name:
|  |  DefiningName[2:6-2:7]
|  |  |name:
|  |  |  Id[2:6-2:7]: T
|  |discriminants: <null>
|  IncompleteTaggedTypeDecl[3:1-3:18]
|  |name:
|  |  DefiningName[3:6-3:7]
|  |  |name:
|  |  |  Id[3:6-3:7]: U
|  |discriminants: <null>
|  |has_abstract:
|  |  AbstractAbsent[3:10-3:10]
|  IncompleteTypeDecl[4:1-4:22]
|  |name:
|  |  DefiningName[4:6-4:7]
|  |  |name:
|  |  |  Id[4:6-4:7]: V
|  |discriminants:
|  |  KnownDiscriminantPart[4:8-4:21]
|  |  |discr_specs:
|  |  |  DiscriminantSpecList[4:9-4:20]
|  |  |  |  DiscriminantSpec[4:9-4:20]
|  |  |  |  |ids:
|  |  |  |  |  DefiningNameList[4:9-4:10]
|  |  |  |  |  |  DefiningName[4:9-4:10]
|  |  |  |  |  |  |name:
|  |  |  |  |  |  |  Id[4:9-4:10]: D
|  |  |  |  |type_expr:
|  |  |  |  |  SubtypeIndication[4:13-4:20]
|  |  |  |  |  |has_not_null:
|  |  |  |  |  |  NotNullAbsent[4:12-4:12]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[4:13-4:20]: Integer
|  |  |  |  |  |constraint: <null>
|  |  |  |  |default_expr: <null>
|  SubtypeDecl[5:1-5:36]
|  |name:
|  |  DefiningName[5:9-5:10]
|  |  |name:
|  |  |  Id[5:9-5:10]: S
|  |subtype:
|  |  SubtypeIndication[5:14-5:35]
|  |  |has_not_null:
|  |  |  NotNullAbsent[5:13-5:13]
|  |  |name:
|  |  |  Id[5:14-5:21]: Integer
|  |  |constraint:
|  |  |  RangeConstraint[5:22-5:35]
|  |  |  |range:
|  |  |  |  RangeSpec[5:22-5:35]
|  |  |  |  |range:
|  |  |  |  |  BinOp[5:28-5:35]
|  |  |  |  |  |left:
|  |  |  |  |  |  Int[5:28-5:29]: 1
|  |  |  |  |  |op:
|  |  |  |  |  |  OpDoubleDot[5:30-5:32]
|  |  |  |  |  |right:
|  |  |  |  |  |  Int[5:33-5:35]: 10
|  |aspects: <null>
|  SubtypeDecl[6:1-6:21]
|  |name:
|  |  DefiningName[6:9-6:10]
|  |  |name:
|  |  |  Id[6:9-6:10]: B
|  |subtype:
|  |  SubtypeIndication[6:14-6:20]
|  |  |has_not_null:
|  |  |  NotNullAbsent[6:13-6:13]
|  |  |name:
|  |  |  AttributeRef[6:14-6:20]
|  |  |  |prefix:
|  |  |  |  Id[6:14-6:15]: T
|  |  |  |attribute:
|  |  |  |  Id[6:16-6:20]: Base
|  |  |  |args: <null>
|  |  |constraint: <null>
|  |aspects: <null>
)",
     ""},

    {"Use_Clauses",
     R"(use Ada.Text_IO, B;
use all type T;
use type Integer, P.Q;
)",
     R"(AdaNodeList[2:1-4:23]
|  UsePackageClause[2:1-2:20]
|  |packages:
|  |  NameList[2:5-2:19]
|  |  |  DottedName[2:5-2:16]
|  |  |  |prefix:
|  |  |  |  Id[2:5-2:8]: Ada
|  |  |  |suffix:
|  |  |  |  Id[2:9-2:16]: Text_IO
|  |  |  Id[2:18-2:19]: B
|  UseTypeClause[3:1-3:16]
|  |has_all:
|  |  AllPresent[3:5-3:8]
|  |types:
|  |  NameList[3:14-3:15]
|  |  |  Id[3:14-3:15]: T
|  UseTypeClause[4:1-4:23]
|  |has_all:
|  |  AllAbsent[4:4-4:4]
|  |types:
|  |  NameList[4:10-4:22]
|  |  |  Id[4:10-4:17]: Integer
|  |  |  DottedName[4:19-4:22]
|  |  |  |prefix:
|  |  |  |  Id[4:19-4:20]: P
|  |  |  |suffix:
|  |  |  |  Id[4:21-4:22]: Q
)",
     ""},

    // Exception declarations and pragmas are declarative items too.
    {"Exception_And_Pragma",
     R"(E : exception;
pragma Inline (F);
)",
     R"(AdaNodeList[2:1-3:19]
|  ExceptionDecl[2:1-2:15]
|  |ids:
|  |  DefiningNameList[2:1-2:2]
|  |  |  DefiningName[2:1-2:2]
|  |  |  |name:
|  |  |  |  Id[2:1-2:2]: E
|  |renames: <null>
|  |aspects: <null>
|  PragmaNode[3:1-3:19]
|  |id:
|  |  Id[3:8-3:14]: Inline
|  |args:
|  |  BaseAssocList[3:16-3:17]
|  |  |  PragmaArgumentAssoc[3:16-3:17]
|  |  |  |id: <null>
|  |  |  |expr:
|  |  |  |  Id[3:16-3:17]: F
)",
     ""},

    // An object declaration without a type is incomplete; tokens that start
    // no declaration are skipped one by one.
    {"Recovery",
     R"(X : ;
foo;
Y : Integer;
)",
     R"(AdaNodeList[2:1-4:13]
|  ObjectDecl[2:1-2:5] <<INCOMPLETE>>
|  |ids:
|  |  DefiningNameList[2:1-2:2]
|  |  |  DefiningName[2:1-2:2]
|  |  |  |name:
|  |  |  |  Id[2:1-2:2]: X
|  |has_aliased:
|  |  AliasedAbsent[2:4-2:4]
|  |has_constant:
|  |  ConstantAbsent[2:4-2:4]
|  |mode:
|  |  ModeDefault[2:4-2:4]
|  |type_expr: <null>
|  |default_expr: <null>
|  |renaming_clause: <null>
|  |aspects: <null>
|  ErrorDecl[2:5-2:6]
|  ErrorDecl[3:1-3:4]
|  ErrorDecl[3:4-3:5]
|  ObjectDecl[4:1-4:13]
|  |ids:
|  |  DefiningNameList[4:1-4:2]
|  |  |  DefiningName[4:1-4:2]
|  |  |  |name:
|  |  |  |  Id[4:1-4:2]: Y
|  |has_aliased:
|  |  AliasedAbsent[4:4-4:4]
|  |has_constant:
|  |  ConstantAbsent[4:4-4:4]
|  |mode:
|  |  ModeDefault[4:4-4:4]
|  |type_expr:
|  |  SubtypeIndication[4:5-4:12]
|  |  |has_not_null:
|  |  |  NotNullAbsent[4:4-4:4]
|  |  |name:
|  |  |  Id[4:5-4:12]: Integer
|  |  |constraint: <null>
|  |default_expr: <null>
|  |renaming_clause: <null>
|  |aspects: <null>
)",
     "2:5: Expected Identifier, got ';'\n"
     "2:5: Skipped token ;\n"
     "3:1: Skipped token foo\n"
     "3:4: Skipped token ;\n"},

    // A type without a definition is incomplete; a missing ';' is reported
    // at the token before it and the declaration kept whole.
    {"Recovery_In_Types",
     R"(type T is 5;
subtype S is Integer
Z : Integer;
)",
     R"(AdaNodeList[2:1-4:13]
|  TypeDecl[2:1-2:11] <<INCOMPLETE>>
|  |name:
|  |  DefiningName[2:6-2:7]
|  |  |name:
|  |  |  Id[2:6-2:7]: T
|  |discriminants: <null>
|  |type_def: <null>
|  |aspects: <null>
|  ErrorDecl[2:11-2:12]
|  ErrorDecl[2:12-2:13]
|  SubtypeDecl[3:1-3:21]
|  |name:
|  |  DefiningName[3:9-3:10]
|  |  |name:
|  |  |  Id[3:9-3:10]: S
|  |subtype:
|  |  SubtypeIndication[3:14-3:21]
|  |  |has_not_null:
|  |  |  NotNullAbsent[3:13-3:13]
|  |  |name:
|  |  |  Id[3:14-3:21]: Integer
|  |  |constraint: <null>
|  |aspects: <null>
|  ObjectDecl[4:1-4:13]
|  |ids:
|  |  DefiningNameList[4:1-4:2]
|  |  |  DefiningName[4:1-4:2]
|  |  |  |name:
|  |  |  |  Id[4:1-4:2]: Z
|  |has_aliased:
|  |  AliasedAbsent[4:4-4:4]
|  |has_constant:
|  |  ConstantAbsent[4:4-4:4]
|  |mode:
|  |  ModeDefault[4:4-4:4]
|  |type_expr:
|  |  SubtypeIndication[4:5-4:12]
|  |  |has_not_null:
|  |  |  NotNullAbsent[4:4-4:4]
|  |  |name:
|  |  |  Id[4:5-4:12]: Integer
|  |  |constraint: <null>
|  |default_expr: <null>
|  |renaming_clause: <null>
|  |aspects: <null>
)",
     "2:11: Cannot parse <type_def>\n"
     "2:11: Skipped token 5\n"
     "2:12: Skipped token ;\n"
     "4:1: Missing ';'\n"},
};

// Empty fixture: TestWithParam only supplies GetParam, so each instance receives its row and
// nothing more. All setup happens inside the test body, and no state carries over from one row to
// the next.
class Parser_Declarations : public testing::TestWithParam<Decl_Case> {};

// For one row, the test parses the wrapped text, checks the diagnostics text, walks from the root
// to the public declaration list and compares that list's dump. The diagnostics check runs first
// and does not stop the test, so a failing row reports both mismatches in one run.
TEST_P(Parser_Declarations, Dump) {
    // Reference to the row that gtest holds for this instance; it stays valid for the whole test
    // body.
    const Decl_Case& c = GetParam();
    // A fresh context for each row, so rows that all name their buffer "p.ads" never share a
    // context.
    Analysis_Context context = Create_Context();
    Analysis_Unit unit = context.Get_From_Buffer("p.ads", "", std::string("package P is\n") + c.Decls + "end P;\n");
    // Non-fatal check, so a row whose diagnostics differ still goes on to compare its tree.
    EXPECT_EQ(Diagnostics_Image(unit), c.Diagnostics);
    // CompilationUnit > LibraryItem > PackageDecl > PublicPart > AdaNodeList
    Ada_Node decls = unit.Root().Child(2).Child(2).Child(3).Child(1);
    // The path above indexes fixed child slots of each node kind. A parse that yields a different
    // top shape can land on a null child, and stopping here keeps the dump from running on a null
    // node.
    ASSERT_FALSE(decls.Is_Null());
    // Only the public part's list is dumped. The package wrapper never appears in the expected
    // text, but the positions still count its first line.
    EXPECT_EQ(Tree_Dump::Dump(decls), c.Dump);
}

// gtest finds this overload by argument-dependent lookup, because it lives in the same namespace
// as Decl_Case. It uses the overload in failure output to show the row's Name instead of the
// struct's raw bytes, which would only show four pointer values.
void PrintTo(const Decl_Case& row, std::ostream* out) { *out << row.Name; }

// Creates one instance of the Dump test per element of Decl_Cases, in array order. The generator
// Case_Name() gives each instance its name suffix, and gtest rejects a suite whose suffixes repeat
// or contain characters other than letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Parser_Declarations, testing::ValuesIn(Decl_Cases), Case_Name());

// Deep nesting in declarations gives a diagnostic, not a stack overflow.
TEST(Parser_Declarations_Nesting, Deep_Packages_And_Access_Parameters) {
    // Nesting depth shared by the two inputs built below.
    const int depth = 20000;
    // Built as every opening followed by every closing: 20000 copies of "package Q is " (13
    // characters each), then 20000 copies of "end Q; " (7 characters each). That is 400000
    // characters in all, with each package declared inside the previous one's public part.
    std::string packages;
    for (int i = 0; i < depth; ++i) packages += "package Q is ";
    // The closings match the openings one for one, so the text is well-formed apart from its
    // depth.
    for (int i = 0; i < depth; ++i) packages += "end Q; ";
    // Second input: an object whose anonymous access-to-procedure type has a parameter of the same
    // kind, nested 20000 times.
    std::string parameters = "X : access procedure ";
    // Each round opens one parenthesis. With a depth of 2 the text would be "X : access procedure
    // (Y : access procedure (Y : access procedure " before the closings, so the last Y's procedure
    // ends up with no parameter list.
    for (int i = 0; i < depth; ++i) parameters += "(Y : access procedure ";
    // Exactly depth closing parentheses, one per opening, then ";\n" to end the object
    // declaration, so that "end P;" follows on a new line.
    parameters += std::string(depth, ')') + ";\n";
    // Runs the same checks on both inputs. The initializer list holds copies of the two strings
    // for the duration of the loop.
    for (const std::string& decls : {packages, parameters}) {
        // A fresh context for each input, so the second parse starts with nothing left by the
        // first.
        Analysis_Context context = Create_Context();
        // Same wrapper as the table rows: the nested text sits inside package P, after its first
        // line.
        Analysis_Unit unit = context.Get_From_Buffer("p.ads", "", "package P is\n" + decls + "end P;\n");
        // Fatal, because the next line reads element 0, which would be out of range on an empty
        // list.
        ASSERT_FALSE(unit.Diagnostics().empty());
        // Only the first diagnostic is pinned, so the depth report must come before anything else
        // reported for the unit. Encode turns the message text into a UTF-8 std::string so it can
        // be compared with a literal.
        EXPECT_EQ(Langkit_Support::Text::Encode(unit.Diagnostics()[0].Message, "utf-8"), "Nesting too deep");
    }
}

// Constraints nest through expressions too; a failed deep alternative is
// backtracked, but the depth report survives it.
TEST(Parser_Declarations_Nesting, Deep_Constraints) {
    // Same depth as in the test above, here spent on nested constraints instead of nested
    // declarations.
    const int depth = 20000;
    // Built from "X : T " (6 characters), 20000 copies of "(T " (3 characters each), 20000 closing
    // parentheses and ";\n", which totals 80008 characters. It reads as T constrained by (T
    // constrained by (T ...)).
    std::string decl = "X : T ";
    // Each "(T " opens a parenthesised constraint whose content is another subtype name with its
    // own constraint. As the Constraints row shows, such a parenthesis has more than one reading,
    // either an index constraint or a discriminant constraint.
    for (int i = 0; i < depth; ++i) decl += "(T ";
    // Closes every parenthesis, so the text is balanced and only its depth is unusual.
    decl += std::string(depth, ')') + ";\n";
    // Fresh context, as in the test above, so nothing from an earlier parse is present.
    Analysis_Context context = Create_Context();
    Analysis_Unit unit = context.Get_From_Buffer("p.ads", "", "package P is\n" + decl + "end P;\n");
    // Non-fatal: the loop below still runs, and it reports its own failure if the list turns out
    // to be empty.
    EXPECT_TRUE(unit.Has_Diagnostics());
    // Set once any diagnostic carries the depth message. Unlike the test above, this test does not
    // check where the report falls among the diagnostics, only that it is present.
    bool reported = false;
    // Using |= on the flag keeps it true once it is set, so a later, non-matching diagnostic
    // cannot clear it.
    for (const auto& diagnostic : unit.Diagnostics())
        reported |= Langkit_Support::Text::Encode(diagnostic.Message, "utf-8") == "Nesting too deep";
    // Fails if no diagnostic text equals the depth message exactly; a message that only contains
    // it does not count.
    EXPECT_TRUE(reported);
    // The unit still has a CompilationUnit root after the depth failure, so the parse ended with
    // the usual top node rather than leaving the unit without one.
    EXPECT_EQ(unit.Root().Kind(), Libadalang::Common::Ada_Compilation_Unit);
}

}  // namespace
