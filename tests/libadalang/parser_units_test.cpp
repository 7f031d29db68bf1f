// The parser on subprograms and packages: specifications, parameters, every
// form of subprogram declaration, bodies, stubs, package specifications and
// bodies, renamings, and what a missing part gives.
//
// Each case is a whole compilation unit; the expected dump is that of its
// library item's declaration.
#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"
#include "libadalang/analysis.hpp"
#include "tree_dump.hpp"

namespace {

using namespace Libadalang::Analysis;
using Tree_Dump::Diagnostics_Image;

// One row of the parameterized parser test. Every field is compared as an exact string, so a row
// passes only when both the tree and the reported diagnostics match character for character.
struct Unit_Case {
    // Identifies the row in test output: PrintTo writes it, and the rows use distinct identifiers
    // made of letters and underscores.
    const char* Name;
    // A whole compilation unit, always ending in a newline. Every span in Dump is counted in this
    // text as line:column from 1, so changing even one character means recomputing the spans that
    // follow it.
    const char* Source;
    // Each node prints as Kind[start-end], where the end column is one past the node's last
    // character. For example, Id[1:11-1:12]: P covers the single letter P. Absent flags such as
    // NotNullAbsent get an empty span at the end of the previous token. A field with no node
    // prints <null>, a list with no elements prints <empty list>, and a node the parser had to
    // abandon is marked <<INCOMPLETE>>.
    const char* Dump;         // dump of the library item's declaration
    // Lines of the form line:column: message, in the order they are reported, with one line for
    // each skipped token. Rows that parse cleanly give an empty string, so any diagnostic at all
    // makes them fail.
    const char* Diagnostics;  // pretty strings, one per line
};

// Each row becomes one instance of Parser_Units.Dump. When a declaration has no overriding
// indicator, its OverridingUnspecified node takes an empty span at the end of the token before it.
// In Package_Spec, for example, D's node sits at 4:39, just after C's semicolon. Reordering or
// editing one declaration therefore shifts the span recorded for the next one.
const Unit_Case Unit_Cases[] = {
    {"Procedure_Body",
     R"(procedure P (A, B : in out Integer; C : aliased Float := 0.0; D : access T) is
   X : Integer;
begin
   null;
end P;
)",
     R"(SubpBody[1:1-5:7]
|overriding:
|  OverridingUnspecified[1:1-1:1]
|subp_spec:
|  SubpSpec[1:1-1:76]
|  |subp_kind:
|  |  SubpKindProcedure[1:1-1:10]
|  |subp_name:
|  |  DefiningName[1:11-1:12]
|  |  |name:
|  |  |  Id[1:11-1:12]: P
|  |subp_params:
|  |  Params[1:13-1:76]
|  |  |params:
|  |  |  ParamSpecList[1:14-1:75]
|  |  |  |  ParamSpec[1:14-1:35]
|  |  |  |  |ids:
|  |  |  |  |  DefiningNameList[1:14-1:18]
|  |  |  |  |  |  DefiningName[1:14-1:15]
|  |  |  |  |  |  |name:
|  |  |  |  |  |  |  Id[1:14-1:15]: A
|  |  |  |  |  |  DefiningName[1:17-1:18]
|  |  |  |  |  |  |name:
|  |  |  |  |  |  |  Id[1:17-1:18]: B
|  |  |  |  |has_aliased:
|  |  |  |  |  AliasedAbsent[1:20-1:20]
|  |  |  |  |mode:
|  |  |  |  |  ModeInOut[1:21-1:27]
|  |  |  |  |type_expr:
|  |  |  |  |  SubtypeIndication[1:28-1:35]
|  |  |  |  |  |has_not_null:
|  |  |  |  |  |  NotNullAbsent[1:27-1:27]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[1:28-1:35]: Integer
|  |  |  |  |  |constraint: <null>
|  |  |  |  |default_expr: <null>
|  |  |  |  ParamSpec[1:37-1:61]
|  |  |  |  |ids:
|  |  |  |  |  DefiningNameList[1:37-1:38]
|  |  |  |  |  |  DefiningName[1:37-1:38]
|  |  |  |  |  |  |name:
|  |  |  |  |  |  |  Id[1:37-1:38]: C
|  |  |  |  |has_aliased:
|  |  |  |  |  AliasedPresent[1:41-1:48]
|  |  |  |  |mode:
|  |  |  |  |  ModeDefault[1:48-1:48]
|  |  |  |  |type_expr:
|  |  |  |  |  SubtypeIndication[1:49-1:54]
|  |  |  |  |  |has_not_null:
|  |  |  |  |  |  NotNullAbsent[1:48-1:48]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[1:49-1:54]: Float
|  |  |  |  |  |constraint: <null>
|  |  |  |  |default_expr:
|  |  |  |  |  Real[1:58-1:61]: 0.0
|  |  |  |  ParamSpec[1:63-1:75]
|  |  |  |  |ids:
|  |  |  |  |  DefiningNameList[1:63-1:64]
|  |  |  |  |  |  DefiningName[1:63-1:64]
|  |  |  |  |  |  |name:
|  |  |  |  |  |  |  Id[1:63-1:64]: D
|  |  |  |  |has_aliased:
|  |  |  |  |  AliasedAbsent[1:66-1:66]
|  |  |  |  |mode:
|  |  |  |  |  ModeDefault[1:66-1:66]
|  |  |  |  |type_expr:
|  |  |  |  |  AnonymousType[1:67-1:75]
|  |  |  |  |  |type_decl:
|  |  |  |  |  |  AnonymousTypeDecl[1:67-1:75]
|  |  |  |  |  |  |name: <null>
|  |  |  |  |  |  |discriminants: <null>
|  |  |  |  |  |  |type_def:
|  |  |  |  |  |  |  TypeAccessDef[1:67-1:75]
|  |  |  |  |  |  |  |has_not_null:
|  |  |  |  |  |  |  |  NotNullAbsent[1:66-1:66]
|  |  |  |  |  |  |  |has_all:
|  |  |  |  |  |  |  |  AllAbsent[1:73-1:73]
|  |  |  |  |  |  |  |has_constant:
|  |  |  |  |  |  |  |  ConstantAbsent[1:73-1:73]
|  |  |  |  |  |  |  |subtype_indication:
|  |  |  |  |  |  |  |  SubtypeIndication[1:74-1:75]
|  |  |  |  |  |  |  |  |has_not_null:
|  |  |  |  |  |  |  |  |  NotNullAbsent[1:73-1:73]
|  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  Id[1:74-1:75]: T
|  |  |  |  |  |  |  |  |constraint: <null>
|  |  |  |  |  |  |aspects: <null>
|  |  |  |  |default_expr: <null>
|  |subp_returns: <null>
|aspects: <null>
|decls:
|  DeclarativePart[1:79-3:1]
|  |decls:
|  |  AdaNodeList[2:4-2:16]
|  |  |  ObjectDecl[2:4-2:16]
|  |  |  |ids:
|  |  |  |  DefiningNameList[2:4-2:5]
|  |  |  |  |  DefiningName[2:4-2:5]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[2:4-2:5]: X
|  |  |  |has_aliased:
|  |  |  |  AliasedAbsent[2:7-2:7]
|  |  |  |has_constant:
|  |  |  |  ConstantAbsent[2:7-2:7]
|  |  |  |mode:
|  |  |  |  ModeDefault[2:7-2:7]
|  |  |  |type_expr:
|  |  |  |  SubtypeIndication[2:8-2:15]
|  |  |  |  |has_not_null:
|  |  |  |  |  NotNullAbsent[2:7-2:7]
|  |  |  |  |name:
|  |  |  |  |  Id[2:8-2:15]: Integer
|  |  |  |  |constraint: <null>
|  |  |  |default_expr: <null>
|  |  |  |renaming_clause: <null>
|  |  |  |aspects: <null>
|stmts:
|  HandledStmts[3:6-5:1]
|  |stmts:
|  |  StmtList[4:4-4:9]
|  |  |  NullStmt[4:4-4:9]
|  |exceptions:
|  |  AdaNodeList[4:8-4:8]: <empty list>
|end_name:
|  EndName[5:5-5:6]
|  |name:
|  |  Id[5:5-5:6]: P
)",
     ""},

    // Aspects of a body come before "is"; "end;" leaves the end name null.
    {"Function_Body_With_Aspects",
     R"(function F return Boolean with Inline is
begin
   return True;
end;
)",
     R"(SubpBody[1:1-4:5]
|overriding:
|  OverridingUnspecified[1:1-1:1]
|subp_spec:
|  SubpSpec[1:1-1:26]
|  |subp_kind:
|  |  SubpKindFunction[1:1-1:9]
|  |subp_name:
|  |  DefiningName[1:10-1:11]
|  |  |name:
|  |  |  Id[1:10-1:11]: F
|  |subp_params: <null>
|  |subp_returns:
|  |  SubtypeIndication[1:19-1:26]
|  |  |has_not_null:
|  |  |  NotNullAbsent[1:18-1:18]
|  |  |name:
|  |  |  Id[1:19-1:26]: Boolean
|  |  |constraint: <null>
|aspects:
|  AspectSpec[1:27-1:38]
|  |aspect_assocs:
|  |  AspectAssocList[1:32-1:38]
|  |  |  AspectAssoc[1:32-1:38]
|  |  |  |id:
|  |  |  |  Id[1:32-1:38]: Inline
|  |  |  |expr: <null>
|decls:
|  DeclarativePart[1:41-2:1]
|  |decls:
|  |  AdaNodeList[1:41-1:41]: <empty list>
|stmts:
|  HandledStmts[2:6-4:1]
|  |stmts:
|  |  StmtList[3:4-3:16]
|  |  |  ReturnStmt[3:4-3:16]
|  |  |  |return_expr:
|  |  |  |  Id[3:11-3:15]: True
|  |exceptions:
|  |  AdaNodeList[3:15-3:15]: <empty list>
|end_name: <null>
)",
     ""},

    // Every form of subprogram declaration, and a private part.
    {"Package_Spec",
     R"(package P is
   procedure A;
   overriding function B (X : T) return T is abstract;
   not overriding procedure C is null;
   function D return Integer is (1);
   function E return R is (X => 1);
   function "+" (L, R : T) return T renames Plus;
private
   procedure G with Inline;
end P;
)",
     R"(PackageDecl[1:1-10:7]
|package_name:
|  DefiningName[1:9-1:10]
|  |name:
|  |  Id[1:9-1:10]: P
|aspects: <null>
|public_part:
|  PublicPart[1:13-8:1]
|  |decls:
|  |  AdaNodeList[2:4-7:50]
|  |  |  SubpDecl[2:4-2:16]
|  |  |  |overriding:
|  |  |  |  OverridingUnspecified[1:13-1:13]
|  |  |  |subp_spec:
|  |  |  |  SubpSpec[2:4-2:15]
|  |  |  |  |subp_kind:
|  |  |  |  |  SubpKindProcedure[2:4-2:13]
|  |  |  |  |subp_name:
|  |  |  |  |  DefiningName[2:14-2:15]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[2:14-2:15]: A
|  |  |  |  |subp_params: <null>
|  |  |  |  |subp_returns: <null>
|  |  |  |aspects: <null>
|  |  |  AbstractSubpDecl[3:4-3:55]
|  |  |  |overriding:
|  |  |  |  OverridingOverriding[3:4-3:14]
|  |  |  |subp_spec:
|  |  |  |  SubpSpec[3:15-3:42]
|  |  |  |  |subp_kind:
|  |  |  |  |  SubpKindFunction[3:15-3:23]
|  |  |  |  |subp_name:
|  |  |  |  |  DefiningName[3:24-3:25]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[3:24-3:25]: B
|  |  |  |  |subp_params:
|  |  |  |  |  Params[3:26-3:33]
|  |  |  |  |  |params:
|  |  |  |  |  |  ParamSpecList[3:27-3:32]
|  |  |  |  |  |  |  ParamSpec[3:27-3:32]
|  |  |  |  |  |  |  |ids:
|  |  |  |  |  |  |  |  DefiningNameList[3:27-3:28]
|  |  |  |  |  |  |  |  |  DefiningName[3:27-3:28]
|  |  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  |  Id[3:27-3:28]: X
|  |  |  |  |  |  |  |has_aliased:
|  |  |  |  |  |  |  |  AliasedAbsent[3:30-3:30]
|  |  |  |  |  |  |  |mode:
|  |  |  |  |  |  |  |  ModeDefault[3:30-3:30]
|  |  |  |  |  |  |  |type_expr:
|  |  |  |  |  |  |  |  SubtypeIndication[3:31-3:32]
|  |  |  |  |  |  |  |  |has_not_null:
|  |  |  |  |  |  |  |  |  NotNullAbsent[3:30-3:30]
|  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  Id[3:31-3:32]: T
|  |  |  |  |  |  |  |  |constraint: <null>
|  |  |  |  |  |  |  |default_expr: <null>
|  |  |  |  |subp_returns:
|  |  |  |  |  SubtypeIndication[3:41-3:42]
|  |  |  |  |  |has_not_null:
|  |  |  |  |  |  NotNullAbsent[3:40-3:40]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[3:41-3:42]: T
|  |  |  |  |  |constraint: <null>
|  |  |  |aspects: <null>
|  |  |  NullSubpDecl[4:4-4:39]
|  |  |  |overriding:
|  |  |  |  OverridingNotOverriding[4:4-4:18]
|  |  |  |subp_spec:
|  |  |  |  SubpSpec[4:19-4:30]
|  |  |  |  |subp_kind:
|  |  |  |  |  SubpKindProcedure[4:19-4:28]
|  |  |  |  |subp_name:
|  |  |  |  |  DefiningName[4:29-4:30]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[4:29-4:30]: C
|  |  |  |  |subp_params: <null>
|  |  |  |  |subp_returns: <null>
|  |  |  |aspects: <null>
|  |  |  ExprFunction[5:4-5:37]
|  |  |  |overriding:
|  |  |  |  OverridingUnspecified[4:39-4:39]
|  |  |  |subp_spec:
|  |  |  |  SubpSpec[5:4-5:29]
|  |  |  |  |subp_kind:
|  |  |  |  |  SubpKindFunction[5:4-5:12]
|  |  |  |  |subp_name:
|  |  |  |  |  DefiningName[5:13-5:14]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[5:13-5:14]: D
|  |  |  |  |subp_params: <null>
|  |  |  |  |subp_returns:
|  |  |  |  |  SubtypeIndication[5:22-5:29]
|  |  |  |  |  |has_not_null:
|  |  |  |  |  |  NotNullAbsent[5:21-5:21]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[5:22-5:29]: Integer
|  |  |  |  |  |constraint: <null>
|  |  |  |expr:
|  |  |  |  ParenExpr[5:33-5:36]
|  |  |  |  |expr:
|  |  |  |  |  Int[5:34-5:35]: 1
|  |  |  |aspects: <null>
|  |  |  ExprFunction[6:4-6:36]
|  |  |  |overriding:
|  |  |  |  OverridingUnspecified[5:37-5:37]
|  |  |  |subp_spec:
|  |  |  |  SubpSpec[6:4-6:23]
|  |  |  |  |subp_kind:
|  |  |  |  |  SubpKindFunction[6:4-6:12]
|  |  |  |  |subp_name:
|  |  |  |  |  DefiningName[6:13-6:14]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[6:13-6:14]: E
|  |  |  |  |subp_params: <null>
|  |  |  |  |subp_returns:
|  |  |  |  |  SubtypeIndication[6:22-6:23]
|  |  |  |  |  |has_not_null:
|  |  |  |  |  |  NotNullAbsent[6:21-6:21]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[6:22-6:23]: R
|  |  |  |  |  |constraint: <null>
|  |  |  |expr:
|  |  |  |  Aggregate[6:27-6:35]
|  |  |  |  |ancestor_expr: <null>
|  |  |  |  |assocs:
|  |  |  |  |  AssocList[6:28-6:34]
|  |  |  |  |  |  AggregateAssoc[6:28-6:34]
|  |  |  |  |  |  |designators:
|  |  |  |  |  |  |  AlternativesList[6:28-6:29]
|  |  |  |  |  |  |  |  Id[6:28-6:29]: X
|  |  |  |  |  |  |r_expr:
|  |  |  |  |  |  |  Int[6:33-6:34]: 1
|  |  |  |aspects: <null>
|  |  |  SubpRenamingDecl[7:4-7:50]
|  |  |  |overriding:
|  |  |  |  OverridingUnspecified[6:36-6:36]
|  |  |  |subp_spec:
|  |  |  |  SubpSpec[7:4-7:36]
|  |  |  |  |subp_kind:
|  |  |  |  |  SubpKindFunction[7:4-7:12]
|  |  |  |  |subp_name:
|  |  |  |  |  DefiningName[7:13-7:16]
|  |  |  |  |  |name:
|  |  |  |  |  |  Str[7:13-7:16]: "+"
|  |  |  |  |subp_params:
|  |  |  |  |  Params[7:17-7:27]
|  |  |  |  |  |params:
|  |  |  |  |  |  ParamSpecList[7:18-7:26]
|  |  |  |  |  |  |  ParamSpec[7:18-7:26]
|  |  |  |  |  |  |  |ids:
|  |  |  |  |  |  |  |  DefiningNameList[7:18-7:22]
|  |  |  |  |  |  |  |  |  DefiningName[7:18-7:19]
|  |  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  |  Id[7:18-7:19]: L
|  |  |  |  |  |  |  |  |  DefiningName[7:21-7:22]
|  |  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  |  Id[7:21-7:22]: R
|  |  |  |  |  |  |  |has_aliased:
|  |  |  |  |  |  |  |  AliasedAbsent[7:24-7:24]
|  |  |  |  |  |  |  |mode:
|  |  |  |  |  |  |  |  ModeDefault[7:24-7:24]
|  |  |  |  |  |  |  |type_expr:
|  |  |  |  |  |  |  |  SubtypeIndication[7:25-7:26]
|  |  |  |  |  |  |  |  |has_not_null:
|  |  |  |  |  |  |  |  |  NotNullAbsent[7:24-7:24]
|  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  Id[7:25-7:26]: T
|  |  |  |  |  |  |  |  |constraint: <null>
|  |  |  |  |  |  |  |default_expr: <null>
|  |  |  |  |subp_returns:
|  |  |  |  |  SubtypeIndication[7:35-7:36]
|  |  |  |  |  |has_not_null:
|  |  |  |  |  |  NotNullAbsent[7:34-7:34]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[7:35-7:36]: T
|  |  |  |  |  |constraint: <null>
|  |  |  |renames:
|  |  |  |  RenamingClause[7:37-7:49]
|  |  |  |  |renamed_object:
|  |  |  |  |  Id[7:45-7:49]: Plus
|  |  |  |aspects: <null>
|private_part:
|  PrivatePart[8:8-10:1]
|  |decls:
|  |  AdaNodeList[9:4-9:28]
|  |  |  SubpDecl[9:4-9:28]
|  |  |  |overriding:
|  |  |  |  OverridingUnspecified[8:8-8:8]
|  |  |  |subp_spec:
|  |  |  |  SubpSpec[9:4-9:15]
|  |  |  |  |subp_kind:
|  |  |  |  |  SubpKindProcedure[9:4-9:13]
|  |  |  |  |subp_name:
|  |  |  |  |  DefiningName[9:14-9:15]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[9:14-9:15]: G
|  |  |  |  |subp_params: <null>
|  |  |  |  |subp_returns: <null>
|  |  |  |aspects:
|  |  |  |  AspectSpec[9:16-9:27]
|  |  |  |  |aspect_assocs:
|  |  |  |  |  AspectAssocList[9:21-9:27]
|  |  |  |  |  |  AspectAssoc[9:21-9:27]
|  |  |  |  |  |  |id:
|  |  |  |  |  |  |  Id[9:21-9:27]: Inline
|  |  |  |  |  |  |expr: <null>
|end_name:
|  EndName[10:5-10:6]
|  |name:
|  |  Id[10:5-10:6]: P
)",
     ""},

    // Instantiations are declarations of chapter 12, reached from the same items.
    {"Package_Spec_With_Instantiations",
     R"(package P is
   procedure I is new G;
   package N is new G;
end P;
)",
     R"(PackageDecl[1:1-4:7]
|package_name:
|  DefiningName[1:9-1:10]
|  |name:
|  |  Id[1:9-1:10]: P
|aspects: <null>
|public_part:
|  PublicPart[1:13-4:1]
|  |decls:
|  |  AdaNodeList[2:4-3:23]
|  |  |  GenericSubpInstantiation[2:4-2:25]
|  |  |  |overriding:
|  |  |  |  OverridingUnspecified[1:13-1:13]
|  |  |  |kind:
|  |  |  |  SubpKindProcedure[2:4-2:13]
|  |  |  |subp_name:
|  |  |  |  DefiningName[2:14-2:15]
|  |  |  |  |name:
|  |  |  |  |  Id[2:14-2:15]: I
|  |  |  |generic_subp_name:
|  |  |  |  Id[2:23-2:24]: G
|  |  |  |params:
|  |  |  |  AssocList[2:22-2:22]: <empty list>
|  |  |  |aspects: <null>
|  |  |  GenericPackageInstantiation[3:4-3:23]
|  |  |  |name:
|  |  |  |  DefiningName[3:12-3:13]
|  |  |  |  |name:
|  |  |  |  |  Id[3:12-3:13]: N
|  |  |  |generic_pkg_name:
|  |  |  |  Id[3:21-3:22]: G
|  |  |  |params:
|  |  |  |  AssocList[3:20-3:20]: <empty list>
|  |  |  |aspects: <null>
|private_part: <null>
|end_name:
|  EndName[4:5-4:6]
|  |name:
|  |  Id[4:5-4:6]: P
)",
     ""},

    {"Package_Body_With_Stubs",
     R"(package body P is
   procedure S is separate;
   package body Q is separate;
begin
   null;
end P;
)",
     R"(PackageBody[1:1-6:7]
|package_name:
|  DefiningName[1:14-1:15]
|  |name:
|  |  Id[1:14-1:15]: P
|aspects: <null>
|decls:
|  DeclarativePart[1:18-4:1]
|  |decls:
|  |  AdaNodeList[2:4-3:31]
|  |  |  SubpBodyStub[2:4-2:28]
|  |  |  |overriding:
|  |  |  |  OverridingUnspecified[1:18-1:18]
|  |  |  |subp_spec:
|  |  |  |  SubpSpec[2:4-2:15]
|  |  |  |  |subp_kind:
|  |  |  |  |  SubpKindProcedure[2:4-2:13]
|  |  |  |  |subp_name:
|  |  |  |  |  DefiningName[2:14-2:15]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[2:14-2:15]: S
|  |  |  |  |subp_params: <null>
|  |  |  |  |subp_returns: <null>
|  |  |  |aspects: <null>
|  |  |  PackageBodyStub[3:4-3:31]
|  |  |  |name:
|  |  |  |  DefiningName[3:17-3:18]
|  |  |  |  |name:
|  |  |  |  |  Id[3:17-3:18]: Q
|  |  |  |aspects: <null>
|stmts:
|  HandledStmts[4:6-6:1]
|  |stmts:
|  |  StmtList[5:4-5:9]
|  |  |  NullStmt[5:4-5:9]
|  |exceptions:
|  |  AdaNodeList[5:8-5:8]: <empty list>
|end_name:
|  EndName[6:5-6:6]
|  |name:
|  |  Id[6:5-6:6]: P
)",
     ""},

    // Without "begin" a package body has no statements (null, not empty).
    {"Package_Body_Without_Begin",
     R"(package body P.Q is
   package R renames Ada.Text_IO;
end P.Q;
)",
     R"(PackageBody[1:1-3:9]
|package_name:
|  DefiningName[1:14-1:17]
|  |name:
|  |  DottedName[1:14-1:17]
|  |  |prefix:
|  |  |  Id[1:14-1:15]: P
|  |  |suffix:
|  |  |  Id[1:16-1:17]: Q
|aspects: <null>
|decls:
|  DeclarativePart[1:20-3:1]
|  |decls:
|  |  AdaNodeList[2:4-2:34]
|  |  |  PackageRenamingDecl[2:4-2:34]
|  |  |  |name:
|  |  |  |  DefiningName[2:12-2:13]
|  |  |  |  |name:
|  |  |  |  |  Id[2:12-2:13]: R
|  |  |  |renames:
|  |  |  |  RenamingClause[2:14-2:33]
|  |  |  |  |renamed_object:
|  |  |  |  |  DottedName[2:22-2:33]
|  |  |  |  |  |prefix:
|  |  |  |  |  |  Id[2:22-2:25]: Ada
|  |  |  |  |  |suffix:
|  |  |  |  |  |  Id[2:26-2:33]: Text_IO
|  |  |  |aspects: <null>
|stmts: <null>
|end_name:
|  EndName[3:5-3:8]
|  |name:
|  |  DottedName[3:5-3:8]
|  |  |prefix:
|  |  |  Id[3:5-3:6]: P
|  |  |suffix:
|  |  |  Id[3:7-3:8]: Q
)",
     ""},

    // A body without "begin" stops there: incomplete, up to the "end" it
    // could not take, without statements or end name; the tokens left over
    // are skipped.
    {"Body_Missing_Begin",
     R"(procedure P is
   X : Integer;
end P;
)",
     R"(SubpBody[1:1-3:1] <<INCOMPLETE>>
|overriding:
|  OverridingUnspecified[1:1-1:1]
|subp_spec:
|  SubpSpec[1:1-1:12]
|  |subp_kind:
|  |  SubpKindProcedure[1:1-1:10]
|  |subp_name:
|  |  DefiningName[1:11-1:12]
|  |  |name:
|  |  |  Id[1:11-1:12]: P
|  |subp_params: <null>
|  |subp_returns: <null>
|aspects: <null>
|decls:
|  DeclarativePart[1:15-3:1]
|  |decls:
|  |  AdaNodeList[2:4-2:16]
|  |  |  ObjectDecl[2:4-2:16]
|  |  |  |ids:
|  |  |  |  DefiningNameList[2:4-2:5]
|  |  |  |  |  DefiningName[2:4-2:5]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[2:4-2:5]: X
|  |  |  |has_aliased:
|  |  |  |  AliasedAbsent[2:7-2:7]
|  |  |  |has_constant:
|  |  |  |  ConstantAbsent[2:7-2:7]
|  |  |  |mode:
|  |  |  |  ModeDefault[2:7-2:7]
|  |  |  |type_expr:
|  |  |  |  SubtypeIndication[2:8-2:15]
|  |  |  |  |has_not_null:
|  |  |  |  |  NotNullAbsent[2:7-2:7]
|  |  |  |  |name:
|  |  |  |  |  Id[2:8-2:15]: Integer
|  |  |  |  |constraint: <null>
|  |  |  |default_expr: <null>
|  |  |  |renaming_clause: <null>
|  |  |  |aspects: <null>
|stmts: <null>
|end_name: <null>
)",
     "1:1: Cannot parse <subp_body>\n"
     "3:1: Expected 'begin', got 'end'\n"
     "3:1: Skipped token end\n"
     "3:5: Skipped token P\n"
     "3:6: Skipped token ;\n"},
};

// Has no members; it exists only to carry Unit_Case as the parameter that GetParam returns inside
// TEST_P.
class Parser_Units : public testing::TestWithParam<Unit_Case> {};

// Parses the row's source, checks the diagnostics first and then the dump of the library item's
// declaration. Because the diagnostics check is non-fatal, a row that gets both wrong reports both
// mismatches.
TEST_P(Parser_Units, Dump) {
    // The reference points into the static Unit_Cases array, so it stays valid for the whole test.
    const Unit_Case& c = GetParam();
    // Each row creates its own context, so no unit left from an earlier row takes part in this
    // parse.
    Analysis_Context context = Create_Context();
    // Every row uses the name u.adb, package specifications included. The expected diagnostic
    // strings carry only positions, so the name never appears in them.
    Analysis_Unit unit = context.Get_From_Buffer("u.adb", "", c.Source);
    // Diagnostics_Image is compared as one string, so both the order and the count of messages
    // matter. In Body_Missing_Begin, the three skipped tokens must appear as three separate lines
    // after the expected-begin error.
    EXPECT_EQ(Diagnostics_Image(unit), c.Diagnostics);
    // CompilationUnit > LibraryItem > the declaration (the first unit when
    // tokens are left over)
    Ada_Node root = unit.Root();
    // When tokens are left over, the root is a list of compilation units rather than a single
    // unit. Child numbering starts at 1, so Child(1) selects the first unit, the one the row
    // describes, and the units built from skipped tokens are ignored.
    if (root.Kind() == Libadalang::Common::Ada_Compilation_Unit_List) root = root.Child(1);
    // The first Child(2) takes the LibraryItem from the compilation unit, and the second takes its
    // declaration. If the parser builds a different shape, either call can yield a null node, and
    // the next line catches that.
    Ada_Node item = root.Child(2).Child(2);
    // A fatal assertion, so that Dump is never called on a null node when the unit does not have
    // the expected shape.
    ASSERT_FALSE(item.Is_Null());
    // The comparison is exact, so a single shifted column or a field printed in a different order
    // fails the row. The message then shows the whole dump, which can be pasted back into the row
    // once the change is known to be correct.
    EXPECT_EQ(Tree_Dump::Dump(item), c.Dump);
}

// Googletest finds this overload by argument-dependent lookup, because it sits in the same
// namespace as Unit_Case. Failure messages then print the row's name instead of a raw byte dump of
// the struct.
void PrintTo(const Unit_Case& row, std::ostream* out) { *out << row.Name; }

// Instantiates one test per element of Unit_Cases, under the prefix Cases. Case_Name is passed as
// the name generator, and adding a row needs no other change.
INSTANTIATE_TEST_SUITE_P(Cases, Parser_Units, testing::ValuesIn(Unit_Cases), Case_Name());

// Every prefix of a unit ends somewhere inside one of its constructs: the
// parser reports and never crashes or loops.
TEST(Parser_Units_Truncated, Every_Prefix_Gives_Diagnostics) {
    // One package body mixing many constructs: a discriminated record with an access component, an
    // expression function with aspects, two kinds of stub, a renaming, and a nested body with a
    // constant of a constrained type. Cutting this text at any point leaves the parser inside some
    // unfinished construct.
    const std::string source = R"(package body P is
   type R (D : Integer) is record X : access T; end record;
   function F (X : in out R) return Integer is (X.D) with Inline;
   procedure Q is separate;
   package N renames M;
   procedure S (A : Integer := 0) is
      Y : constant String (1 .. 2) := "ab";
   begin
      null;
   end S;
begin
   null;
end P;
)";
    // Tries lengths from 1 to size minus 2. With N characters, length N minus 1 is the whole unit
    // without its final newline; that still ends in "end P;" and parses without diagnostics, so
    // the bound stops before it. Length N minus 2 ends at "end P", with the semicolon missing, and
    // is the longest prefix checked.
    for (size_t length = 1; length + 1 < source.size(); ++length) {
        // A prefix ending in a space or newline yields the same tokens as the shorter prefix
        // without that character, which has already been checked or itself ends in whitespace. For
        // example, "package " and "package" give the same tokens. Skipping them saves parses
        // without losing any case.
        if (source[length - 1] == ' ' || source[length - 1] == '\n') continue;
        // Each prefix gets a fresh context, so every parse stands on its own and none reuses a
        // unit from an earlier iteration.
        Analysis_Context context = Create_Context();
        // substr(0, length) takes exactly the first length characters. Some prefixes end inside a
        // token, such as "packa" or a string literal cut after its opening quote, so the lexer is
        // exercised as well as the parser.
        Analysis_Unit unit = context.Get_From_Buffer("u.adb", "", source.substr(0, length));
        // Checks only that at least one diagnostic exists, not its text, so changes to the
        // messages do not break this test. A crash or endless loop shows up as an aborted or hung
        // test rather than a failure, and the streamed length identifies the prefix to reproduce.
        EXPECT_TRUE(unit.Has_Diagnostics()) << "prefix of length " << length;
    }
}

}  // namespace
