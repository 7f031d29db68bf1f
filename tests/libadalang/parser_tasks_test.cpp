// Tree shapes of the parser's tasking, program-structure, generic and
// representation constructs. Each case parses a small source and compares the
// dump of one node (the Nth of a kind, in document order) with a dump written
// from the tree model, ranges included.
#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"
#include "libadalang/analysis.hpp"
#include "tree_dump.hpp"

namespace {

using namespace Libadalang::Analysis;
using namespace Libadalang::Common;

// One row of the parameterized dump test: a buffer to parse, the node to pick from its tree, and
// the exact text that node's dump must equal.
struct Shape_Case {
    // Row label. PrintTo prints only this for a row, and the message after a missing node streams
    // it, so it is what identifies a failing row.
    const char* Name;
    const char* File;
    // Buffer contents. The two task rows share one identical source, and the first two protected
    // rows share another; they differ only in the node they pick. An edit to that text must be
    // repeated in each such row, along with every range in their expected dumps.
    const char* Source;
    // Handed to Find. Any value other than No_Kind is looked up by Tree_Dump::Find together with
    // Occurrence.
    Ada_Node_Kind_Type Kind;  // No_Kind: the root
    // Rank among nodes of Kind in document order, with 0 as the first. Every row here uses 0. The
    // value is ignored when Kind is No_Kind, because Find then returns the root without searching.
    int Occurrence;
    // Full text of Dump(node). Each node prints as Kind[start line:col-end line:col], and each
    // field name gets its own line, indented with "|" per depth. An absent field shows "<null>"
    // and an empty list shows "<empty list>". Columns count from 1 and the end is one past the
    // last character: in "   task T", T spans columns 9 to 9, so it prints as Id[2:9-2:10].
    const char* Expected;
};

using Tree_Dump::Diagnostics_Image;
using Tree_Dump::Dump;

Ada_Node Find(const Ada_Node& root, Ada_Node_Kind_Type kind, int occurrence) {
    // The root is returned before any search, so occurrence has no effect when kind is No_Kind.
    return kind == Ada_Node_Kind_Type::No_Kind ? root : Tree_Dump::Find(root, kind, occurrence);
}

// In these dumps, marker nodes for absent keywords (NotNullAbsent, LimitedAbsent,
// OverridingUnspecified, UntilAbsent) and empty lists get zero-width ranges at a nearby token
// boundary, which can lie outside their parent. For example, LimitedAbsent[1:26-1:26] belongs to
// the WithClause at 2:1-2:8, and PublicPart[2:37-4:4] starts before its ProtectedDef[3:7-6:9]. The
// last row picks PublicPart so that a single dump covers all of its declarations.
const Shape_Case Shape_Cases[] = {
    {"single_task_with_interface_family_and_private_part", "p.ads",
     "package P is\n"
     "   task T is new I with\n"
     "      entry E (1 .. 3);\n"
     "   private\n"
     "      pragma Priority (5);\n"
     "   end T;\n"
     "   task type W with Storage_Size => 1024;\n"
     "end P;\n",
     Ada_Single_Task_Decl, 0,
     R"(SingleTaskDecl[2:4-6:10]
|task_type:
|  SingleTaskTypeDecl[2:9-6:9]
|  |name:
|  |  DefiningName[2:9-2:10]
|  |  |name:
|  |  |  Id[2:9-2:10]: T
|  |discriminants: <null>
|  |aspects: <null>
|  |definition:
|  |  TaskDef[2:11-6:9]
|  |  |interfaces:
|  |  |  ParentList[2:18-2:19]
|  |  |  |  Id[2:18-2:19]: I
|  |  |public_part:
|  |  |  PublicPart[2:24-4:4]
|  |  |  |decls:
|  |  |  |  DeclList[3:7-3:24]
|  |  |  |  |  EntryDecl[3:7-3:24]
|  |  |  |  |  |overriding:
|  |  |  |  |  |  OverridingUnspecified[2:24-2:24]
|  |  |  |  |  |spec:
|  |  |  |  |  |  EntrySpec[3:7-3:23]
|  |  |  |  |  |  |entry_name:
|  |  |  |  |  |  |  DefiningName[3:13-3:14]
|  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  Id[3:13-3:14]: E
|  |  |  |  |  |  |family_type:
|  |  |  |  |  |  |  BinOp[3:16-3:22]
|  |  |  |  |  |  |  |left:
|  |  |  |  |  |  |  |  Int[3:16-3:17]: 1
|  |  |  |  |  |  |  |op:
|  |  |  |  |  |  |  |  OpDoubleDot[3:18-3:20]
|  |  |  |  |  |  |  |right:
|  |  |  |  |  |  |  |  Int[3:21-3:22]: 3
|  |  |  |  |  |  |entry_params: <null>
|  |  |  |  |  |aspects: <null>
|  |  |private_part:
|  |  |  PrivatePart[4:11-6:4]
|  |  |  |decls:
|  |  |  |  DeclList[5:7-5:27]
|  |  |  |  |  PragmaNode[5:7-5:27]
|  |  |  |  |  |id:
|  |  |  |  |  |  Id[5:14-5:22]: Priority
|  |  |  |  |  |args:
|  |  |  |  |  |  BaseAssocList[5:24-5:25]
|  |  |  |  |  |  |  PragmaArgumentAssoc[5:24-5:25]
|  |  |  |  |  |  |  |id: <null>
|  |  |  |  |  |  |  |expr:
|  |  |  |  |  |  |  |  Int[5:24-5:25]: 5
|  |  |end_name:
|  |  |  EndName[6:8-6:9]
|  |  |  |name:
|  |  |  |  Id[6:8-6:9]: T
)"},
    {"task_type_with_aspects_and_no_definition", "p.ads",
     "package P is\n"
     "   task T is new I with\n"
     "      entry E (1 .. 3);\n"
     "   private\n"
     "      pragma Priority (5);\n"
     "   end T;\n"
     "   task type W with Storage_Size => 1024;\n"
     "end P;\n",
     Ada_Task_Type_Decl, 0,
     R"(TaskTypeDecl[7:4-7:42]
|name:
|  DefiningName[7:14-7:15]
|  |name:
|  |  Id[7:14-7:15]: W
|discriminants: <null>
|aspects:
|  AspectSpec[7:16-7:41]
|  |aspect_assocs:
|  |  AspectAssocList[7:21-7:41]
|  |  |  AspectAssoc[7:21-7:41]
|  |  |  |id:
|  |  |  |  Id[7:21-7:33]: Storage_Size
|  |  |  |expr:
|  |  |  |  Int[7:37-7:41]: 1024
|definition: <null>
)"},
    {"task_body_with_tasking_statements", "p-t.adb",
     "separate (P) task body T is\n"
     "   pragma Priority (1);\n"
     "begin\n"
     "   select\n"
     "      when X > 0 =>\n"
     "         accept E (1) do\n"
     "            null;\n"
     "         end E;\n"
     "   or\n"
     "      terminate;\n"
     "   end select;\n"
     "   select\n"
     "      delay until Deadline;\n"
     "   then abort\n"
     "      abort W, Q.R;\n"
     "   end select;\n"
     "   requeue Server.Start with abort;\n"
     "   delay 0.5;\n"
     "   accept F;\n"
     "end T;\n",
     Ada_Task_Body, 0,
     R"(TaskBody[1:14-20:7]
|name:
|  DefiningName[1:24-1:25]
|  |name:
|  |  Id[1:24-1:25]: T
|aspects: <null>
|decls:
|  DeclarativePart[1:28-3:1]
|  |decls:
|  |  AdaNodeList[2:4-2:24]
|  |  |  PragmaNode[2:4-2:24]
|  |  |  |id:
|  |  |  |  Id[2:11-2:19]: Priority
|  |  |  |args:
|  |  |  |  BaseAssocList[2:21-2:22]
|  |  |  |  |  PragmaArgumentAssoc[2:21-2:22]
|  |  |  |  |  |id: <null>
|  |  |  |  |  |expr:
|  |  |  |  |  |  Int[2:21-2:22]: 1
|stmts:
|  HandledStmts[3:6-20:1]
|  |stmts:
|  |  StmtList[4:4-19:13]
|  |  |  SelectStmt[4:4-11:15]
|  |  |  |guards:
|  |  |  |  SelectWhenPartList[5:7-10:17]
|  |  |  |  |  SelectWhenPart[5:7-8:16]
|  |  |  |  |  |cond_expr:
|  |  |  |  |  |  RelationOp[5:12-5:17]
|  |  |  |  |  |  |left:
|  |  |  |  |  |  |  Id[5:12-5:13]: X
|  |  |  |  |  |  |op:
|  |  |  |  |  |  |  OpGt[5:14-5:15]
|  |  |  |  |  |  |right:
|  |  |  |  |  |  |  Int[5:16-5:17]: 0
|  |  |  |  |  |stmts:
|  |  |  |  |  |  StmtList[6:10-8:16]
|  |  |  |  |  |  |  AcceptStmtWithStmts[6:10-8:16]
|  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  Id[6:17-6:18]: E
|  |  |  |  |  |  |  |entry_index_expr:
|  |  |  |  |  |  |  |  Int[6:20-6:21]: 1
|  |  |  |  |  |  |  |params: <null>
|  |  |  |  |  |  |  |stmts:
|  |  |  |  |  |  |  |  HandledStmts[6:25-8:10]
|  |  |  |  |  |  |  |  |stmts:
|  |  |  |  |  |  |  |  |  StmtList[7:13-7:18]
|  |  |  |  |  |  |  |  |  |  NullStmt[7:13-7:18]
|  |  |  |  |  |  |  |  |exceptions:
|  |  |  |  |  |  |  |  |  AdaNodeList[7:17-7:17]: <empty list>
|  |  |  |  |  |  |  |end_name:
|  |  |  |  |  |  |  |  EndName[8:14-8:15]
|  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  Id[8:14-8:15]: E
|  |  |  |  |  SelectWhenPart[10:7-10:17]
|  |  |  |  |  |cond_expr: <null>
|  |  |  |  |  |stmts:
|  |  |  |  |  |  StmtList[10:7-10:17]
|  |  |  |  |  |  |  TerminateAlternative[10:7-10:17]
|  |  |  |else_stmts:
|  |  |  |  StmtList[10:16-10:16]: <empty list>
|  |  |  |abort_stmts:
|  |  |  |  StmtList[10:16-10:16]: <empty list>
|  |  |  SelectStmt[12:4-16:15]
|  |  |  |guards:
|  |  |  |  SelectWhenPartList[13:7-13:28]
|  |  |  |  |  SelectWhenPart[13:7-13:28]
|  |  |  |  |  |cond_expr: <null>
|  |  |  |  |  |stmts:
|  |  |  |  |  |  StmtList[13:7-13:28]
|  |  |  |  |  |  |  DelayStmt[13:7-13:28]
|  |  |  |  |  |  |  |has_until:
|  |  |  |  |  |  |  |  UntilPresent[13:13-13:18]
|  |  |  |  |  |  |  |expr:
|  |  |  |  |  |  |  |  Id[13:19-13:27]: Deadline
|  |  |  |else_stmts:
|  |  |  |  StmtList[13:27-13:27]: <empty list>
|  |  |  |abort_stmts:
|  |  |  |  StmtList[15:7-15:20]
|  |  |  |  |  AbortStmt[15:7-15:20]
|  |  |  |  |  |names:
|  |  |  |  |  |  NameList[15:13-15:19]
|  |  |  |  |  |  |  Id[15:13-15:14]: W
|  |  |  |  |  |  |  DottedName[15:16-15:19]
|  |  |  |  |  |  |  |prefix:
|  |  |  |  |  |  |  |  Id[15:16-15:17]: Q
|  |  |  |  |  |  |  |suffix:
|  |  |  |  |  |  |  |  Id[15:18-15:19]: R
|  |  |  RequeueStmt[17:4-17:36]
|  |  |  |call_name:
|  |  |  |  DottedName[17:12-17:24]
|  |  |  |  |prefix:
|  |  |  |  |  Id[17:12-17:18]: Server
|  |  |  |  |suffix:
|  |  |  |  |  Id[17:19-17:24]: Start
|  |  |  |has_abort:
|  |  |  |  AbortPresent[17:25-17:35]
|  |  |  DelayStmt[18:4-18:14]
|  |  |  |has_until:
|  |  |  |  UntilAbsent[18:9-18:9]
|  |  |  |expr:
|  |  |  |  Real[18:10-18:13]: 0.5
|  |  |  AcceptStmt[19:4-19:13]
|  |  |  |name:
|  |  |  |  Id[19:11-19:12]: F
|  |  |  |entry_index_expr: <null>
|  |  |  |params: <null>
|  |exceptions:
|  |  AdaNodeList[19:12-19:12]: <empty list>
|end_name:
|  EndName[20:5-20:6]
|  |name:
|  |  Id[20:5-20:6]: T
)"},
    {"protected_type_with_entry_and_private_component", "p.adb",
     "package body P is\n"
     "   protected type Q (N : Natural) is\n"
     "      entry Put (I : Integer);\n"
     "   private\n"
     "      Count : Natural := 0;\n"
     "   end Q;\n"
     "   protected body Q is\n"
     "      entry Put (for J in 1 .. N) (I : Integer) when Count < N is\n"
     "      begin\n"
     "         null;\n"
     "      end Put;\n"
     "   end Q;\n"
     "   protected body R is separate;\n"
     "end P;\n",
     Ada_Protected_Type_Decl, 0,
     R"(ProtectedTypeDecl[2:4-6:10]
|name:
|  DefiningName[2:19-2:20]
|  |name:
|  |  Id[2:19-2:20]: Q
|discriminants:
|  KnownDiscriminantPart[2:21-2:34]
|  |discr_specs:
|  |  DiscriminantSpecList[2:22-2:33]
|  |  |  DiscriminantSpec[2:22-2:33]
|  |  |  |ids:
|  |  |  |  DefiningNameList[2:22-2:23]
|  |  |  |  |  DefiningName[2:22-2:23]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[2:22-2:23]: N
|  |  |  |type_expr:
|  |  |  |  SubtypeIndication[2:26-2:33]
|  |  |  |  |has_not_null:
|  |  |  |  |  NotNullAbsent[2:25-2:25]
|  |  |  |  |name:
|  |  |  |  |  Id[2:26-2:33]: Natural
|  |  |  |  |constraint: <null>
|  |  |  |default_expr: <null>
|aspects: <null>
|interfaces:
|  ParentList[2:34-2:34]: <empty list>
|definition:
|  ProtectedDef[3:7-6:9]
|  |public_part:
|  |  PublicPart[2:37-4:4]
|  |  |decls:
|  |  |  DeclList[3:7-3:31]
|  |  |  |  EntryDecl[3:7-3:31]
|  |  |  |  |overriding:
|  |  |  |  |  OverridingUnspecified[2:37-2:37]
|  |  |  |  |spec:
|  |  |  |  |  EntrySpec[3:7-3:30]
|  |  |  |  |  |entry_name:
|  |  |  |  |  |  DefiningName[3:13-3:16]
|  |  |  |  |  |  |name:
|  |  |  |  |  |  |  Id[3:13-3:16]: Put
|  |  |  |  |  |family_type: <null>
|  |  |  |  |  |entry_params:
|  |  |  |  |  |  Params[3:17-3:30]
|  |  |  |  |  |  |params:
|  |  |  |  |  |  |  ParamSpecList[3:18-3:29]
|  |  |  |  |  |  |  |  ParamSpec[3:18-3:29]
|  |  |  |  |  |  |  |  |ids:
|  |  |  |  |  |  |  |  |  DefiningNameList[3:18-3:19]
|  |  |  |  |  |  |  |  |  |  DefiningName[3:18-3:19]
|  |  |  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  |  |  Id[3:18-3:19]: I
|  |  |  |  |  |  |  |  |has_aliased:
|  |  |  |  |  |  |  |  |  AliasedAbsent[3:21-3:21]
|  |  |  |  |  |  |  |  |mode:
|  |  |  |  |  |  |  |  |  ModeDefault[3:21-3:21]
|  |  |  |  |  |  |  |  |type_expr:
|  |  |  |  |  |  |  |  |  SubtypeIndication[3:22-3:29]
|  |  |  |  |  |  |  |  |  |has_not_null:
|  |  |  |  |  |  |  |  |  |  NotNullAbsent[3:21-3:21]
|  |  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  |  Id[3:22-3:29]: Integer
|  |  |  |  |  |  |  |  |  |constraint: <null>
|  |  |  |  |  |  |  |  |default_expr: <null>
|  |  |  |  |aspects: <null>
|  |private_part:
|  |  PrivatePart[4:11-6:4]
|  |  |decls:
|  |  |  DeclList[5:7-5:28]
|  |  |  |  ComponentDecl[5:7-5:28]
|  |  |  |  |ids:
|  |  |  |  |  DefiningNameList[5:7-5:12]
|  |  |  |  |  |  DefiningName[5:7-5:12]
|  |  |  |  |  |  |name:
|  |  |  |  |  |  |  Id[5:7-5:12]: Count
|  |  |  |  |component_def:
|  |  |  |  |  ComponentDef[5:15-5:22]
|  |  |  |  |  |has_aliased:
|  |  |  |  |  |  AliasedAbsent[5:14-5:14]
|  |  |  |  |  |has_constant:
|  |  |  |  |  |  ConstantAbsent[5:14-5:14]
|  |  |  |  |  |type_expr:
|  |  |  |  |  |  SubtypeIndication[5:15-5:22]
|  |  |  |  |  |  |has_not_null:
|  |  |  |  |  |  |  NotNullAbsent[5:14-5:14]
|  |  |  |  |  |  |name:
|  |  |  |  |  |  |  Id[5:15-5:22]: Natural
|  |  |  |  |  |  |constraint: <null>
|  |  |  |  |default_expr:
|  |  |  |  |  Int[5:26-5:27]: 0
|  |  |  |  |aspects: <null>
|  |end_name:
|  |  EndName[6:8-6:9]
|  |  |name:
|  |  |  Id[6:8-6:9]: Q
)"},
    {"protected_body_with_entry_family_body", "p.adb",
     "package body P is\n"
     "   protected type Q (N : Natural) is\n"
     "      entry Put (I : Integer);\n"
     "   private\n"
     "      Count : Natural := 0;\n"
     "   end Q;\n"
     "   protected body Q is\n"
     "      entry Put (for J in 1 .. N) (I : Integer) when Count < N is\n"
     "      begin\n"
     "         null;\n"
     "      end Put;\n"
     "   end Q;\n"
     "   protected body R is separate;\n"
     "end P;\n",
     Ada_Protected_Body, 0,
     R"(ProtectedBody[7:4-12:10]
|name:
|  DefiningName[7:19-7:20]
|  |name:
|  |  Id[7:19-7:20]: Q
|aspects: <null>
|decls:
|  DeclarativePart[7:23-12:4]
|  |decls:
|  |  AdaNodeList[8:7-11:15]
|  |  |  EntryBody[8:7-11:15]
|  |  |  |entry_name:
|  |  |  |  DefiningName[8:13-8:16]
|  |  |  |  |name:
|  |  |  |  |  Id[8:13-8:16]: Put
|  |  |  |index_spec:
|  |  |  |  EntryIndexSpec[8:17-8:34]
|  |  |  |  |id:
|  |  |  |  |  DefiningName[8:22-8:23]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[8:22-8:23]: J
|  |  |  |  |subtype:
|  |  |  |  |  BinOp[8:27-8:33]
|  |  |  |  |  |left:
|  |  |  |  |  |  Int[8:27-8:28]: 1
|  |  |  |  |  |op:
|  |  |  |  |  |  OpDoubleDot[8:29-8:31]
|  |  |  |  |  |right:
|  |  |  |  |  |  Id[8:32-8:33]: N
|  |  |  |params:
|  |  |  |  Params[8:35-8:48]
|  |  |  |  |params:
|  |  |  |  |  ParamSpecList[8:36-8:47]
|  |  |  |  |  |  ParamSpec[8:36-8:47]
|  |  |  |  |  |  |ids:
|  |  |  |  |  |  |  DefiningNameList[8:36-8:37]
|  |  |  |  |  |  |  |  DefiningName[8:36-8:37]
|  |  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  |  Id[8:36-8:37]: I
|  |  |  |  |  |  |has_aliased:
|  |  |  |  |  |  |  AliasedAbsent[8:39-8:39]
|  |  |  |  |  |  |mode:
|  |  |  |  |  |  |  ModeDefault[8:39-8:39]
|  |  |  |  |  |  |type_expr:
|  |  |  |  |  |  |  SubtypeIndication[8:40-8:47]
|  |  |  |  |  |  |  |has_not_null:
|  |  |  |  |  |  |  |  NotNullAbsent[8:39-8:39]
|  |  |  |  |  |  |  |name:
|  |  |  |  |  |  |  |  Id[8:40-8:47]: Integer
|  |  |  |  |  |  |  |constraint: <null>
|  |  |  |  |  |  |default_expr: <null>
|  |  |  |barrier:
|  |  |  |  RelationOp[8:54-8:63]
|  |  |  |  |left:
|  |  |  |  |  Id[8:54-8:59]: Count
|  |  |  |  |op:
|  |  |  |  |  OpLt[8:60-8:61]
|  |  |  |  |right:
|  |  |  |  |  Id[8:62-8:63]: N
|  |  |  |decls:
|  |  |  |  DeclarativePart[8:66-9:7]
|  |  |  |  |decls:
|  |  |  |  |  AdaNodeList[8:66-8:66]: <empty list>
|  |  |  |stmts:
|  |  |  |  HandledStmts[9:12-11:7]
|  |  |  |  |stmts:
|  |  |  |  |  StmtList[10:10-10:15]
|  |  |  |  |  |  NullStmt[10:10-10:15]
|  |  |  |  |exceptions:
|  |  |  |  |  AdaNodeList[10:14-10:14]: <empty list>
|  |  |  |end_name:
|  |  |  |  EndName[11:11-11:14]
|  |  |  |  |name:
|  |  |  |  |  Id[11:11-11:14]: Put
|end_name:
|  EndName[12:8-12:9]
|  |name:
|  |  Id[12:8-12:9]: Q
)"},
    {"protected_body_stub", "p.adb",
     "package body P is\n"
     "   protected body R is separate;\n"
     "end P;\n",
     Ada_Protected_Body_Stub, 0,
     R"(ProtectedBodyStub[2:4-2:33]
|name:
|  DefiningName[2:19-2:20]
|  |name:
|  |  Id[2:19-2:20]: R
|aspects: <null>
)"},
    {"unit_with_context_private_item_and_pragmas", "d-e.ads",
     "limited private with A.B;\n"
     "with C; use C;\n"
     "pragma Elaborate_All (C);\n"
     "private package D.E is\n"
     "   pragma Pure;\n"
     "end D.E;\n"
     "pragma Inline (X => D.E);\n",
     Ada_Node_Kind_Type::No_Kind, 0,
     R"(CompilationUnit[1:1-7:26]
|prelude:
|  AdaNodeList[1:1-3:26]
|  |  WithClause[1:1-1:26]
|  |  |has_limited:
|  |  |  LimitedPresent[1:1-1:8]
|  |  |has_private:
|  |  |  PrivatePresent[1:9-1:16]
|  |  |packages:
|  |  |  NameList[1:22-1:25]
|  |  |  |  DottedName[1:22-1:25]
|  |  |  |  |prefix:
|  |  |  |  |  Id[1:22-1:23]: A
|  |  |  |  |suffix:
|  |  |  |  |  Id[1:24-1:25]: B
|  |  WithClause[2:1-2:8]
|  |  |has_limited:
|  |  |  LimitedAbsent[1:26-1:26]
|  |  |has_private:
|  |  |  PrivateAbsent[1:26-1:26]
|  |  |packages:
|  |  |  NameList[2:6-2:7]
|  |  |  |  Id[2:6-2:7]: C
|  |  UsePackageClause[2:9-2:15]
|  |  |packages:
|  |  |  NameList[2:13-2:14]
|  |  |  |  Id[2:13-2:14]: C
|  |  PragmaNode[3:1-3:26]
|  |  |id:
|  |  |  Id[3:8-3:21]: Elaborate_All
|  |  |args:
|  |  |  BaseAssocList[3:23-3:24]
|  |  |  |  PragmaArgumentAssoc[3:23-3:24]
|  |  |  |  |id: <null>
|  |  |  |  |expr:
|  |  |  |  |  Id[3:23-3:24]: C
|body:
|  LibraryItem[4:1-6:9]
|  |has_private:
|  |  PrivatePresent[4:1-4:8]
|  |item:
|  |  PackageDecl[4:9-6:9]
|  |  |package_name:
|  |  |  DefiningName[4:17-4:20]
|  |  |  |name:
|  |  |  |  DottedName[4:17-4:20]
|  |  |  |  |prefix:
|  |  |  |  |  Id[4:17-4:18]: D
|  |  |  |  |suffix:
|  |  |  |  |  Id[4:19-4:20]: E
|  |  |aspects: <null>
|  |  |public_part:
|  |  |  PublicPart[4:23-6:1]
|  |  |  |decls:
|  |  |  |  AdaNodeList[5:4-5:16]
|  |  |  |  |  PragmaNode[5:4-5:16]
|  |  |  |  |  |id:
|  |  |  |  |  |  Id[5:11-5:15]: Pure
|  |  |  |  |  |args:
|  |  |  |  |  |  BaseAssocList[5:10-5:10]: <empty list>
|  |  |private_part: <null>
|  |  |end_name:
|  |  |  EndName[6:5-6:8]
|  |  |  |name:
|  |  |  |  DottedName[6:5-6:8]
|  |  |  |  |prefix:
|  |  |  |  |  Id[6:5-6:6]: D
|  |  |  |  |suffix:
|  |  |  |  |  Id[6:7-6:8]: E
|pragmas:
|  PragmaNodeList[7:1-7:26]
|  |  PragmaNode[7:1-7:26]
|  |  |id:
|  |  |  Id[7:8-7:14]: Inline
|  |  |args:
|  |  |  BaseAssocList[7:16-7:24]
|  |  |  |  PragmaArgumentAssoc[7:16-7:24]
|  |  |  |  |id:
|  |  |  |  |  Id[7:16-7:17]: X
|  |  |  |  |expr:
|  |  |  |  |  DottedName[7:21-7:24]
|  |  |  |  |  |prefix:
|  |  |  |  |  |  Id[7:21-7:22]: D
|  |  |  |  |  |suffix:
|  |  |  |  |  |  Id[7:23-7:24]: E
)"},
    {"subunit_of_a_protected_body", "p-q-t.adb",
     "separate (P.Q)\n"
     "protected body T is\n"
     "end T;\n",
     Ada_Subunit, 0,
     R"(Subunit[1:1-3:7]
|name:
|  DottedName[1:11-1:14]
|  |prefix:
|  |  Id[1:11-1:12]: P
|  |suffix:
|  |  Id[1:13-1:14]: Q
|body:
|  ProtectedBody[2:1-3:7]
|  |name:
|  |  DefiningName[2:16-2:17]
|  |  |name:
|  |  |  Id[2:16-2:17]: T
|  |aspects: <null>
|  |decls:
|  |  DeclarativePart[2:20-3:1]
|  |  |decls:
|  |  |  AdaNodeList[2:20-2:20]: <empty list>
|  |end_name:
|  |  EndName[3:5-3:6]
|  |  |name:
|  |  |  Id[3:5-3:6]: T
)"},
    {"pragma_only_file", "gnat.adc", "pragma No_Body;\n", Ada_Node_Kind_Type::No_Kind, 0,
     R"(PragmaNodeList[1:1-1:16]
|  PragmaNode[1:1-1:16]
|  |id:
|  |  Id[1:8-1:15]: No_Body
|  |args:
|  |  BaseAssocList[1:7-1:7]: <empty list>
)"},
    {"empty_file", "e.adb", "", Ada_Node_Kind_Type::No_Kind, 0,
     "CompilationUnitList[1:1-1:1]: <empty list>\n"},
    {"generic_package_with_every_kind_of_formal", "p.ads",
     "generic\n"
     "   type E is private;\n"
     "   type I is (<>);\n"
     "   type M is mod <>;\n"
     "   type F is delta <> digits <>;\n"
     "   X : in out E;\n"
     "   with function \"<\" return Boolean is <>;\n"
     "   with procedure Free is null;\n"
     "   with package S is new G (<>);\n"
     "   pragma Assert (True);\n"
     "package P is\n"
     "end P;\n",
     Ada_Generic_Package_Decl, 0,
     R"(GenericPackageDecl[1:1-12:7]
|formal_part:
|  GenericFormalPart[1:1-10:25]
|  |decls:
|  |  AdaNodeList[2:4-10:25]
|  |  |  GenericFormalTypeDecl[2:4-2:22]
|  |  |  |decl:
|  |  |  |  TypeDecl[2:4-2:22]
|  |  |  |  |name:
|  |  |  |  |  DefiningName[2:9-2:10]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[2:9-2:10]: E
|  |  |  |  |discriminants: <null>
|  |  |  |  |type_def:
|  |  |  |  |  PrivateTypeDef[2:14-2:21]
|  |  |  |  |  |has_abstract:
|  |  |  |  |  |  AbstractAbsent[2:13-2:13]
|  |  |  |  |  |has_tagged:
|  |  |  |  |  |  TaggedAbsent[2:13-2:13]
|  |  |  |  |  |has_limited:
|  |  |  |  |  |  LimitedAbsent[2:13-2:13]
|  |  |  |  |aspects: <null>
|  |  |  GenericFormalTypeDecl[3:4-3:19]
|  |  |  |decl:
|  |  |  |  TypeDecl[3:4-3:19]
|  |  |  |  |name:
|  |  |  |  |  DefiningName[3:9-3:10]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[3:9-3:10]: I
|  |  |  |  |discriminants: <null>
|  |  |  |  |type_def:
|  |  |  |  |  FormalDiscreteTypeDef[3:14-3:18]
|  |  |  |  |aspects: <null>
|  |  |  GenericFormalTypeDecl[4:4-4:21]
|  |  |  |decl:
|  |  |  |  TypeDecl[4:4-4:21]
|  |  |  |  |name:
|  |  |  |  |  DefiningName[4:9-4:10]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[4:9-4:10]: M
|  |  |  |  |discriminants: <null>
|  |  |  |  |type_def:
|  |  |  |  |  ModIntTypeDef[4:14-4:20]
|  |  |  |  |  |expr:
|  |  |  |  |  |  BoxExpr[4:18-4:20]
|  |  |  |  |aspects: <null>
|  |  |  GenericFormalTypeDecl[5:4-5:33]
|  |  |  |decl:
|  |  |  |  TypeDecl[5:4-5:33]
|  |  |  |  |name:
|  |  |  |  |  DefiningName[5:9-5:10]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[5:9-5:10]: F
|  |  |  |  |discriminants: <null>
|  |  |  |  |type_def:
|  |  |  |  |  DecimalFixedPointDef[5:14-5:32]
|  |  |  |  |  |delta:
|  |  |  |  |  |  BoxExpr[5:20-5:22]
|  |  |  |  |  |digits:
|  |  |  |  |  |  BoxExpr[5:30-5:32]
|  |  |  |  |  |range: <null>
|  |  |  |  |aspects: <null>
|  |  |  GenericFormalObjDecl[6:4-6:17]
|  |  |  |decl:
|  |  |  |  ObjectDecl[6:4-6:17]
|  |  |  |  |ids:
|  |  |  |  |  DefiningNameList[6:4-6:5]
|  |  |  |  |  |  DefiningName[6:4-6:5]
|  |  |  |  |  |  |name:
|  |  |  |  |  |  |  Id[6:4-6:5]: X
|  |  |  |  |has_aliased:
|  |  |  |  |  AliasedAbsent[6:7-6:7]
|  |  |  |  |has_constant:
|  |  |  |  |  ConstantAbsent[6:7-6:7]
|  |  |  |  |mode:
|  |  |  |  |  ModeInOut[6:8-6:14]
|  |  |  |  |type_expr:
|  |  |  |  |  SubtypeIndication[6:15-6:16]
|  |  |  |  |  |has_not_null:
|  |  |  |  |  |  NotNullAbsent[6:14-6:14]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[6:15-6:16]: E
|  |  |  |  |  |constraint: <null>
|  |  |  |  |default_expr: <null>
|  |  |  |  |renaming_clause: <null>
|  |  |  |  |aspects: <null>
|  |  |  GenericFormalSubpDecl[7:4-7:43]
|  |  |  |decl:
|  |  |  |  ConcreteFormalSubpDecl[7:4-7:43]
|  |  |  |  |overriding:
|  |  |  |  |  OverridingUnspecified[7:8-7:8]
|  |  |  |  |subp_spec:
|  |  |  |  |  SubpSpec[7:9-7:36]
|  |  |  |  |  |subp_kind:
|  |  |  |  |  |  SubpKindFunction[7:9-7:17]
|  |  |  |  |  |subp_name:
|  |  |  |  |  |  DefiningName[7:18-7:21]
|  |  |  |  |  |  |name:
|  |  |  |  |  |  |  Str[7:18-7:21]: "<"
|  |  |  |  |  |subp_params: <null>
|  |  |  |  |  |subp_returns:
|  |  |  |  |  |  SubtypeIndication[7:29-7:36]
|  |  |  |  |  |  |has_not_null:
|  |  |  |  |  |  |  NotNullAbsent[7:28-7:28]
|  |  |  |  |  |  |name:
|  |  |  |  |  |  |  Id[7:29-7:36]: Boolean
|  |  |  |  |  |  |constraint: <null>
|  |  |  |  |default_expr:
|  |  |  |  |  BoxExpr[7:40-7:42]
|  |  |  |  |aspects: <null>
|  |  |  GenericFormalSubpDecl[8:4-8:32]
|  |  |  |decl:
|  |  |  |  ConcreteFormalSubpDecl[8:4-8:32]
|  |  |  |  |overriding:
|  |  |  |  |  OverridingUnspecified[8:8-8:8]
|  |  |  |  |subp_spec:
|  |  |  |  |  SubpSpec[8:9-8:23]
|  |  |  |  |  |subp_kind:
|  |  |  |  |  |  SubpKindProcedure[8:9-8:18]
|  |  |  |  |  |subp_name:
|  |  |  |  |  |  DefiningName[8:19-8:23]
|  |  |  |  |  |  |name:
|  |  |  |  |  |  |  Id[8:19-8:23]: Free
|  |  |  |  |  |subp_params: <null>
|  |  |  |  |  |subp_returns: <null>
|  |  |  |  |default_expr:
|  |  |  |  |  Null[8:27-8:31]: null
|  |  |  |  |aspects: <null>
|  |  |  GenericFormalPackage[9:4-9:33]
|  |  |  |decl:
|  |  |  |  GenericPackageInstantiation[9:9-9:33]
|  |  |  |  |name:
|  |  |  |  |  DefiningName[9:17-9:18]
|  |  |  |  |  |name:
|  |  |  |  |  |  Id[9:17-9:18]: S
|  |  |  |  |generic_pkg_name:
|  |  |  |  |  Id[9:26-9:27]: G
|  |  |  |  |params:
|  |  |  |  |  AssocList[9:29-9:31]
|  |  |  |  |  |  ParamAssoc[9:29-9:31]
|  |  |  |  |  |  |designator: <null>
|  |  |  |  |  |  |r_expr:
|  |  |  |  |  |  |  BoxExpr[9:29-9:31]
|  |  |  |  |aspects: <null>
|  |  |  PragmaNode[10:4-10:25]
|  |  |  |id:
|  |  |  |  Id[10:11-10:17]: Assert
|  |  |  |args:
|  |  |  |  BaseAssocList[10:19-10:23]
|  |  |  |  |  PragmaArgumentAssoc[10:19-10:23]
|  |  |  |  |  |id: <null>
|  |  |  |  |  |expr:
|  |  |  |  |  |  Id[10:19-10:23]: True
|package_decl:
|  GenericPackageInternal[11:1-12:7]
|  |package_name:
|  |  DefiningName[11:9-11:10]
|  |  |name:
|  |  |  Id[11:9-11:10]: P
|  |aspects: <null>
|  |public_part:
|  |  PublicPart[11:13-12:1]
|  |  |decls:
|  |  |  AdaNodeList[11:13-11:13]: <empty list>
|  |private_part: <null>
|  |end_name:
|  |  EndName[12:5-12:6]
|  |  |name:
|  |  |  Id[12:5-12:6]: P
)"},
    {"instantiations_renaming_aspects_and_rep_clauses", "q.ads",
     "package Q is\n"
     "   package I is new G (T => Integer, others => <>);\n"
     "   overriding function F is new H;\n"
     "   generic package R renames G;\n"
     "   procedure X with Pre'Class => True, Inline;\n"
     "   for T'Size use 32;\n"
     "   for Color use (Red => 1, Green => 2);\n"
     "   for Rec use record at mod 8;\n"
     "      A at 0 range 0 .. 7;\n"
     "   end record;\n"
     "   for V use at 16#10#;\n"
     "end Q;\n",
     Ada_Public_Part, 0,
     R"(PublicPart[1:13-12:1]
|decls:
|  AdaNodeList[2:4-11:24]
|  |  GenericPackageInstantiation[2:4-2:52]
|  |  |name:
|  |  |  DefiningName[2:12-2:13]
|  |  |  |name:
|  |  |  |  Id[2:12-2:13]: I
|  |  |generic_pkg_name:
|  |  |  Id[2:21-2:22]: G
|  |  |params:
|  |  |  AssocList[2:24-2:50]
|  |  |  |  ParamAssoc[2:24-2:36]
|  |  |  |  |designator:
|  |  |  |  |  Id[2:24-2:25]: T
|  |  |  |  |r_expr:
|  |  |  |  |  Id[2:29-2:36]: Integer
|  |  |  |  ParamAssoc[2:38-2:50]
|  |  |  |  |designator:
|  |  |  |  |  OthersDesignator[2:38-2:44]
|  |  |  |  |r_expr:
|  |  |  |  |  BoxExpr[2:48-2:50]
|  |  |aspects: <null>
|  |  GenericSubpInstantiation[3:4-3:35]
|  |  |overriding:
|  |  |  OverridingOverriding[3:4-3:14]
|  |  |kind:
|  |  |  SubpKindFunction[3:15-3:23]
|  |  |subp_name:
|  |  |  DefiningName[3:24-3:25]
|  |  |  |name:
|  |  |  |  Id[3:24-3:25]: F
|  |  |generic_subp_name:
|  |  |  Id[3:33-3:34]: H
|  |  |params:
|  |  |  AssocList[3:32-3:32]: <empty list>
|  |  |aspects: <null>
|  |  GenericPackageRenamingDecl[4:4-4:32]
|  |  |name:
|  |  |  DefiningName[4:20-4:21]
|  |  |  |name:
|  |  |  |  Id[4:20-4:21]: R
|  |  |renames:
|  |  |  Id[4:30-4:31]: G
|  |  |aspects: <null>
|  |  SubpDecl[5:4-5:47]
|  |  |overriding:
|  |  |  OverridingUnspecified[4:32-4:32]
|  |  |subp_spec:
|  |  |  SubpSpec[5:4-5:15]
|  |  |  |subp_kind:
|  |  |  |  SubpKindProcedure[5:4-5:13]
|  |  |  |subp_name:
|  |  |  |  DefiningName[5:14-5:15]
|  |  |  |  |name:
|  |  |  |  |  Id[5:14-5:15]: X
|  |  |  |subp_params: <null>
|  |  |  |subp_returns: <null>
|  |  |aspects:
|  |  |  AspectSpec[5:16-5:46]
|  |  |  |aspect_assocs:
|  |  |  |  AspectAssocList[5:21-5:46]
|  |  |  |  |  AspectAssoc[5:21-5:38]
|  |  |  |  |  |id:
|  |  |  |  |  |  AttributeRef[5:21-5:30]
|  |  |  |  |  |  |prefix:
|  |  |  |  |  |  |  Id[5:21-5:24]: Pre
|  |  |  |  |  |  |attribute:
|  |  |  |  |  |  |  Id[5:25-5:30]: Class
|  |  |  |  |  |  |args: <null>
|  |  |  |  |  |expr:
|  |  |  |  |  |  Id[5:34-5:38]: True
|  |  |  |  |  AspectAssoc[5:40-5:46]
|  |  |  |  |  |id:
|  |  |  |  |  |  Id[5:40-5:46]: Inline
|  |  |  |  |  |expr: <null>
|  |  AttributeDefClause[6:4-6:22]
|  |  |attribute_expr:
|  |  |  AttributeRef[6:8-6:14]
|  |  |  |prefix:
|  |  |  |  Id[6:8-6:9]: T
|  |  |  |attribute:
|  |  |  |  Id[6:10-6:14]: Size
|  |  |  |args: <null>
|  |  |expr:
|  |  |  Int[6:19-6:21]: 32
|  |  EnumRepClause[7:4-7:41]
|  |  |type_name:
|  |  |  Id[7:8-7:13]: Color
|  |  |aggregate:
|  |  |  Aggregate[7:18-7:40]
|  |  |  |ancestor_expr: <null>
|  |  |  |assocs:
|  |  |  |  AssocList[7:19-7:39]
|  |  |  |  |  AggregateAssoc[7:19-7:27]
|  |  |  |  |  |designators:
|  |  |  |  |  |  AlternativesList[7:19-7:22]
|  |  |  |  |  |  |  Id[7:19-7:22]: Red
|  |  |  |  |  |r_expr:
|  |  |  |  |  |  Int[7:26-7:27]: 1
|  |  |  |  |  AggregateAssoc[7:29-7:39]
|  |  |  |  |  |designators:
|  |  |  |  |  |  AlternativesList[7:29-7:34]
|  |  |  |  |  |  |  Id[7:29-7:34]: Green
|  |  |  |  |  |r_expr:
|  |  |  |  |  |  Int[7:38-7:39]: 2
|  |  RecordRepClause[8:4-10:15]
|  |  |name:
|  |  |  Id[8:8-8:11]: Rec
|  |  |at_expr:
|  |  |  Int[8:30-8:31]: 8
|  |  |components:
|  |  |  AdaNodeList[9:7-9:27]
|  |  |  |  ComponentClause[9:7-9:27]
|  |  |  |  |id:
|  |  |  |  |  Id[9:7-9:8]: A
|  |  |  |  |position:
|  |  |  |  |  Int[9:12-9:13]: 0
|  |  |  |  |range:
|  |  |  |  |  RangeSpec[9:14-9:26]
|  |  |  |  |  |range:
|  |  |  |  |  |  BinOp[9:20-9:26]
|  |  |  |  |  |  |left:
|  |  |  |  |  |  |  Int[9:20-9:21]: 0
|  |  |  |  |  |  |op:
|  |  |  |  |  |  |  OpDoubleDot[9:22-9:24]
|  |  |  |  |  |  |right:
|  |  |  |  |  |  |  Int[9:25-9:26]: 7
|  |  AtClause[11:4-11:24]
|  |  |name:
|  |  |  Id[11:8-11:9]: V
|  |  |expr:
|  |  |  Int[11:17-11:23]: 16#10#
)"},
};

// Holds no state of its own. It only binds Shape_Case as the parameter type, so that TEST_P and
// INSTANTIATE_TEST_SUITE_P below can hand each row to the test through GetParam.
class Shapes : public ::testing::TestWithParam<Shape_Case> {};

// For each row: parse the source, require a parse without diagnostics, pick the node, and compare
// its whole dump with the expected text.
TEST_P(Shapes, Dump) {
    // The char pointers in the row point at string literals of static storage, so they stay valid
    // for the whole test.
    const Shape_Case& c = GetParam();
    auto context = Create_Context();
    // Parses c.Source under the file name c.File. The middle argument is the same in every
    // Get_From_Buffer call in this file.
    auto unit = context.Get_From_Buffer(c.File, "", c.Source);
    // A non-fatal check. If the parse reports diagnostics, the test still goes on to find the node
    // and compare its dump, so both mismatches show in one run.
    EXPECT_EQ(Diagnostics_Image(unit), "");
    // Occurrence matters only when Kind is not No_Kind, since Find returns the root directly in
    // that case.
    Ada_Node node = Find(unit.Root(), c.Kind, c.Occurrence);
    // Fatal, so Dump is never called on a null node. The message names the row because a source
    // alone can be shared by several rows.
    ASSERT_FALSE(node.Is_Null()) << "no such node in " << c.Name;
    // Compares the whole string, so any change to a range, a field name, a null or empty marker,
    // or the indentation fails the row.
    EXPECT_EQ(Dump(node), c.Expected);
}

// gtest finds this overload by argument-dependent lookup, since it sits in the same unnamed
// namespace as Shape_Case. Failure reports then print the row's name rather than a byte dump of
// the struct.
void PrintTo(const Shape_Case& row, std::ostream* out) { *out << row.Name; }

// Creates one instance per element of Shape_Cases under the prefix Parser_Tasks, with Case_Name()
// handed to gtest as the instance name generator.
INSTANTIATE_TEST_SUITE_P(Parser_Tasks, Shapes, ::testing::ValuesIn(Shape_Cases), Case_Name());

// The root of a file: which kind, and how many units or pragmas it holds.
TEST(Parser_Root, Kind_Follows_The_Number_Of_Units) {
    // One source with the kind its root must have and the number of children that root must
    // report.
    struct Root_Case {
        const char* Source;
        Ada_Node_Kind_Type Kind;
        int Children;
    };
    const Root_Case cases[] = {
        {"pragma Restrictions (No_Tasking); pragma Ada_2012;", Ada_Pragma_Node_List, 2},
        {"procedure A is begin null; end A;", Ada_Compilation_Unit, 3},
        {"procedure A is begin null; end A; procedure B is begin null; end B;", Ada_Compilation_Unit_List, 2},
        {"pragma Ada_2012; package A is end A;", Ada_Compilation_Unit, 3},
        {"", Ada_Compilation_Unit_List, 0},
        {"-- only a comment\n", Ada_Compilation_Unit_List, 0},
    };
    // The ASSERTs in this loop return from the whole test. After a fatal failure, the remaining
    // rows are not checked.
    for (const auto& c : cases) {
        // Every row is parsed under the same name "r.adb", so the different root kinds come from
        // the text alone.
        auto unit = Create_Context().Get_From_Buffer("r.adb", "", c.Source);
        // Checks Has_Diagnostics rather than Diagnostics_Image, so a failure prints only the
        // offending source, not the diagnostics themselves.
        EXPECT_FALSE(unit.Has_Diagnostics()) << c.Source;
        // Guards the Kind and Children_Count calls below against a null root.
        ASSERT_FALSE(unit.Root().Is_Null()) << c.Source;
        EXPECT_EQ(unit.Root().Kind(), c.Kind) << c.Source;
        EXPECT_EQ(unit.Root().Children_Count(), c.Children) << c.Source;
    }
}

// What a library item may hold: subprogram and package declarations, bodies
// and renamings, instantiations and generic declarations.
TEST(Parser_Root, Library_Item_Holds_A_Library_Unit) {
    // Source of a single library unit, and the kind the library item must hold.
    struct Item_Case {
        const char* Source;
        Ada_Node_Kind_Type Kind;
    };
    // The rows pair forms that share leading keywords but yield distinct kinds: "is null", "is
    // abstract", "is (expr)", "renames" and "is new" after a subprogram spec, or "generic" before
    // a renaming versus a declaration. Overriding indicators and "private" leave the kind
    // unchanged. Both overriding rows give SubpDecl, and "private package" gives PackageDecl, with
    // the keyword going to LibraryItem's has_private as in the d-e.ads dump.
    const Item_Case cases[] = {
        {"procedure P is null;", Ada_Null_Subp_Decl},
        {"procedure P is abstract;", Ada_Abstract_Subp_Decl},
        {"function F return T is (1);", Ada_Expr_Function},
        {"procedure P renames Q;", Ada_Subp_Renaming_Decl},
        {"package P is new G;", Ada_Generic_Package_Instantiation},
        {"procedure P is new G;", Ada_Generic_Subp_Instantiation},
        {"procedure P is begin null; end P;", Ada_Subp_Body},
        {"package body P is end P;", Ada_Package_Body},
        {"procedure P;", Ada_Subp_Decl},
        {"overriding procedure P;", Ada_Subp_Decl},
        {"not overriding function F return T;", Ada_Subp_Decl},
        {"package P renames Q;", Ada_Package_Renaming_Decl},
        {"generic package P renames Q;", Ada_Generic_Package_Renaming_Decl},
        {"generic procedure P renames Q;", Ada_Generic_Subp_Renaming_Decl},
        {"generic package P is end P;", Ada_Generic_Package_Decl},
        {"generic procedure P;", Ada_Generic_Subp_Decl},
        {"package P is end P;", Ada_Package_Decl},
        {"private package P.Q is end P.Q;", Ada_Package_Decl},
    };
    // Each source holds exactly one unit, so the root must be a single CompilationUnit rather than
    // a list.
    for (const auto& c : cases) {
        // The ".ads" name is kept even for the body rows, and the diagnostics check below still
        // expects those to parse cleanly.
        auto unit = Create_Context().Get_From_Buffer("l.ads", "", c.Source);
        EXPECT_EQ(Diagnostics_Image(unit), "") << c.Source;
        // Fatal, because Child(2) below is meaningful only on a CompilationUnit. A failure also
        // ends the loop.
        ASSERT_EQ(unit.Root().Kind(), Ada_Compilation_Unit) << c.Source;
        Ada_Node item = unit.Root().Child(2);
        ASSERT_EQ(item.Kind(), Ada_Library_Item) << c.Source;
        // Inside LibraryItem, field 1 is has_private and field 2 the item. For "private package
        // P.Q is end P.Q;", field 1 is PrivatePresent and field 2 the PackageDecl.
        EXPECT_EQ(item.Child(2).Kind(), c.Kind) << c.Source;
    }
}

// The choices that the grammar leaves to token order: an entry family versus
// a parameter profile, an accept's index versus its parameters, a "(" after
// "for T use" (enumeration representation or attribute definition), and a
// generic subprogram declaration versus its renaming.
TEST(Parser_Tasks, Ordered_Choices) {
    // One check: find the first node of Kind, take its child at Field, and compare that child's
    // kind with Child_Kind.
    struct Choice_Case {
        // Parsed under the name "c.ads". Several rows repeat a source to check different fields of
        // the same node.
        const char* Source;
        // Kind of the node searched for. It is never No_Kind here, so Find always searches rather
        // than returning the root.
        Ada_Node_Kind_Type Kind;
        // Positions follow the field order of the dumps above. For EntrySpec: 1 entry_name, 2
        // family_type, 3 entry_params. For AcceptStmt: 1 name, 2 entry_index_expr, 3 params. For
        // TypeDecl: 3 type_def.
        int Field;  // child position, from 1
        // The kind is compared exactly, so a ConstrainedSubtypeIndication child does not pass as a
        // SubtypeIndication or the reverse.
        Ada_Node_Kind_Type Child_Kind;  // No_Kind: the field is null
    };
    using K = Ada_Node_Kind_Type;
    const Choice_Case cases[] = {
        {"package P is task T is entry E (X : Integer); end T; end P;", Ada_Entry_Spec, 2, K::No_Kind},
        {"package P is task T is entry E (X : Integer); end T; end P;", Ada_Entry_Spec, 3, Ada_Params},
        {"package P is task T is entry E (Index); end T; end P;", Ada_Entry_Spec, 2, Ada_Subtype_Indication},
        {"package P is task T is entry E (Integer range 1 .. 3); end T; end P;", Ada_Entry_Spec, 2,
         Ada_Constrained_Subtype_Indication},
        {"package P is task T is entry E (T'Range) (X : T); end T; end P;", Ada_Entry_Spec, 2, Ada_Attribute_Ref},
        {"package P is task T is entry E (T'Range) (X : T); end T; end P;", Ada_Entry_Spec, 3, Ada_Params},
        {"separate (P) task body T is begin accept E (X : Integer); end T;", Ada_Accept_Stmt, 2, K::No_Kind},
        {"separate (P) task body T is begin accept E (X : Integer); end T;", Ada_Accept_Stmt, 3, Ada_Params},
        {"separate (P) task body T is begin accept E (I) (X : Integer); end T;", Ada_Accept_Stmt, 2, Ada_Identifier},
        {"package P is for T use (A => 1); end P;", Ada_Enum_Rep_Clause, 2, Ada_Aggregate},
        {"package P is for T'Size use (8); end P;", Ada_Attribute_Def_Clause, 2, Ada_Paren_Expr},
        {"package P is for X'Address use (Y'Address); end P;", Ada_Attribute_Def_Clause, 1, Ada_Attribute_Ref},
        {"generic procedure P renames Q;", Ada_Generic_Subp_Renaming_Decl, 1, Ada_Subp_Kind_Procedure},
        {"generic with procedure Q; procedure P;", Ada_Generic_Subp_Decl, 2, Ada_Generic_Subp_Internal},
        {"generic type T is range <>; package P is end P;", Ada_Type_Decl, 3, Ada_Signed_Int_Type_Def},
        {"generic type T is digits <>; package P is end P;", Ada_Type_Decl, 3, Ada_Floating_Point_Def},
        {"generic type T is delta <>; package P is end P;", Ada_Type_Decl, 3, Ada_Ordinary_Fixed_Point_Def},
        {"generic with function F return T is abstract; package P is end P;", Ada_Generic_Formal_Subp_Decl, 1,
         Ada_Abstract_Formal_Subp_Decl},
        {"generic with procedure Q is Default_Q; package P is end P;", Ada_Concrete_Formal_Subp_Decl, 3,
         Ada_Identifier},
        {"package P is protected Obj is procedure Op; private X : Integer; end Obj; end P;", Ada_Single_Protected_Decl,
         4, Ada_Protected_Def},
        {"package P is pragma Contract_Cases ((A => B, others => C)); end P;", Ada_Pragma_Argument_Assoc, 2,
         Ada_Aggregate},
        {"package P is pragma Contract_Cases (A => B, others => C); end P;", Ada_Pragma_Node, 2,
         Ada_Base_Assoc_List},
        // A pragma argument is tried before a contract case: only "others" makes one.
        {"package P is pragma Contract_Cases (A => B, others => C); end P;", Ada_Pragma_Argument_Assoc, 1,
         Ada_Identifier},
        {"package P is pragma Contract_Cases (A => B, others => C); end P;", Ada_Contract_Case_Assoc, 1,
         Ada_Others_Designator},
        // Enumeration and record representations take a static name, an at
        // clause a direct name; any other name makes an attribute definition.
        {"package P is for A.B use (X => 1); end P;", Ada_Enum_Rep_Clause, 1, Ada_Dotted_Name},
        {"package P is for X.all use (A => 1); end P;", Ada_Attribute_Def_Clause, 1, Ada_Explicit_Deref},
        {"package P is for F (1) use (A => 1); end P;", Ada_Attribute_Def_Clause, 2, Ada_Aggregate},
        {"package P is for A.B use record end record; end P;", Ada_Record_Rep_Clause, 1, Ada_Dotted_Name},
        {"package P is for X use at 16#10#; end P;", Ada_At_Clause, 1, Ada_Identifier},
    };
    // The ASSERTs in this loop return from the whole test. A fatal failure on one row leaves the
    // rows after it unchecked.
    for (const auto& c : cases) {
        auto unit = Create_Context().Get_From_Buffer("c.ads", "", c.Source);
        EXPECT_EQ(Diagnostics_Image(unit), "") << c.Source;
        Ada_Node node = Find(unit.Root(), c.Kind, 0);
        ASSERT_FALSE(node.Is_Null()) << c.Source;
        // Child may be null for an absent field. The branch below checks that before Kind is ever
        // read.
        Ada_Node child = node.Child(c.Field);
        // A No_Kind row expects the field to be absent, as with family_type of "entry E (X :
        // Integer)" or entry_index_expr of "accept E (X : Integer)".
        if (c.Child_Kind == K::No_Kind)
            EXPECT_TRUE(child.Is_Null()) << c.Source;
        else {
            // Fatal, so Kind() is never read on a null child. This also ends the loop for the rows
            // after it.
            ASSERT_FALSE(child.Is_Null()) << c.Source;
            // Example of the exact match: "delta <>" alone gives OrdinaryFixedPointDef, "digits
            // <>" gives FloatingPointDef, and "range <>" gives SignedIntTypeDef. "delta <> digits
            // <>" in the generic dump above gives DecimalFixedPointDef.
            EXPECT_EQ(child.Kind(), c.Child_Kind) << c.Source;
        }
    }
}

}  // namespace
