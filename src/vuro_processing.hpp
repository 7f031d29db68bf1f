// Vuro_Processing: the conversions of units that hold tasks, and of the main
// procedure, into code for the Vuro kernel.
//
// A task body becomes package-level copies of its objects, a procedure for
// what it does before its first plain loop ("_Init"), a procedure for one pass
// of that loop ("_Body") and a Kivo_Dispatching_Stack_Sharing.One_Shot_Task
// object that joins the two with the task's priority. Every generated line
// goes through Vuro_IO; progress lines go to standard output.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "libadalang/analysis.hpp"

namespace Vuro_Processing {

// The error of a unit that declares a task type, which no conversion takes.
inline constexpr const char* Feature_Not_Implemented = "PRAVIK.FEATURE_NOT_IMPLEMENTED";

using Libadalang::Analysis::Ada_Node;
using Libadalang::Analysis::Basic_Decl;
using Libadalang::Analysis::Object_Decl;
using Libadalang::Analysis::Single_Task_Decl;
using Libadalang::Analysis::Subp_Body;
using Libadalang::Analysis::Task_Body;

// A priority as the task object is given it: the value of an integer
// literal, or the source text of any other expression. The literal 0 stands
// for no priority at all.
struct Task_Priority {
    int32_t Value = 0;
    std::string Expression;  // empty for a literal
    Ada_Node Source;         // the expression it was read from, if any

    bool Is_Given() const { return Value != 0 || !Expression.empty(); }
};

// The objects and named numbers that a task has declared so far, each as its
// lower-case name and its declaration: a package-level copy names those
// visible from it with the task's prefix.
using Task_Declared_Names = std::multimap<std::u16string, Ada_Node>;

// Small writers of generated text shared by the conversions.
namespace Helper {

// The node's source text in iso-8859-1, without leading and trailing blanks.
std::string Get_Node_As_String(const Ada_Node& node);
// That text written as one line (several where it spans several).
void Write_Node(const Ada_Node& node);

void Write_Package_Spec_Header(std::string_view name);    // package N is
void Write_Package_Body_Header(std::string_view name);    // package body N is
void Write_End_Package_Header(std::string_view name);     // end N;
void Write_Procedure_Header(std::string_view name);       // (empty line) procedure N;
void Write_Procedure_Body_Header(std::string_view name);  // (empty line) procedure N is
void Write_End_Procedure_Body(std::string_view name);     // end N;

// The package-level copy of a task's object declaration or named number:
// every name gets the prefix and "_" (A, B : T := 0; gives Worker_A, Worker_B
// : T := 0;), and so does every reference to an earlier object or named
// number of the task, whether direct or selected through the task's name
// (Worker.A). A renaming is copied likewise, so that it is elaborated once.
// An anonymous array type, which no renaming could name, is first declared
// as a named type (type Worker_A_Type is array ...;) and used in its place;
// that type takes the aspects of the object's components, and Type_Pragmas,
// pragmas of the object's components, are written for it between the two.
void Write_Global_Variable(const Basic_Decl& decl, std::string_view prefix,
                           const Task_Declared_Names& earlier = {},
                           const std::vector<Ada_Node>& type_pragmas = {});

// A representation item of a task's objects at package level, each name of
// the task's earlier objects with the prefix, as in Write_Global_Variable.
void Write_Representation_Item(const Ada_Node& item, std::string_view prefix, const Task_Declared_Names& earlier);

// A statement of the task named Prefix, with each of the task's Objects that
// it selects through the task's name (Prefix.Count) written as its
// package-level copy (Prefix_Count).
void Write_Task_Statement(const Ada_Node& statement, std::string_view prefix, const Task_Declared_Names& objects);

// One renaming, one level deeper than the current indentation:
// "Identifiers : Type_Text renames Prefix_Identifiers;".
void Write_Rename_Variable(std::string_view identifiers, std::string_view type_text,
                           std::string_view prefix);

}  // namespace Helper

// The subtype written in the renaming of the declaration's objects: the
// subtype mark (with its null exclusion) of a subtype indication, an anonymous
// access definition as written, and for an anonymous array the type named by
// Helper::Write_Global_Variable.
std::string Renaming_Subtype(const Object_Decl& decl, std::string_view prefix);

// One renaming per object name declared in the task's own declarative part
// (renamings included), so that the statements copied into its procedures
// keep their names; a named number is declared again with the package-level
// one as value. The objects of scopes nested in the task, which the
// statements cannot name, get none.
void Rename_Task_Variables(const Task_Body& task);

// The unit's context clauses, one item per line, then "with System;" when
// asked, then the with clause of the kernel's package. A root that is not a
// single compilation unit raises CONSTRAINT_ERROR before anything is written.
void Process_Package_Prelude(const Ada_Node& root, bool with_system = false);

// Names.
std::string Get_Task_Name(const Task_Body& task);
std::string Get_Task_Name(const Single_Task_Decl& decl);
// The name after the closing "end" of the body; empty for a bare "end;".
std::string Get_Proc_Name(const Subp_Body& body);
std::string Get_Task_Init_Procedure(const Task_Body& task);       // Name_Init
std::string Get_Task_Main_Loop_Procedure(const Task_Body& task);  // Name_Body
std::string Get_Main_Task_Main_Loop_Procedure(const Subp_Body& body);

// The value of an Ada integer literal as 'Value reads it (sign, blanks around,
// underscores, bases 2 .. 16, non-negative exponent), which must be a natural
// 32-bit number; CONSTRAINT_ERROR otherwise.
int32_t Priority_Value(std::string_view text);

// A priority expression: an integer literal, signed or not, is read with
// Priority_Value (and a missing expression as the empty text); any other
// expression is carried as its text.
Task_Priority Read_Priority(const Libadalang::Analysis::Expr& expr);

// The last "Priority" or "Interrupt_Priority" aspect of the declaration (in
// any letter case), 0 without one.
Task_Priority Get_Priority_Aspect(const Basic_Decl& decl);

// The last "pragma Priority" or "pragma Interrupt_Priority" among the items
// of List itself, 0 without one. An Interrupt_Priority without argument is
// the highest, as GNAT reads it: System.Interrupt_Priority'Last.
Task_Priority Get_Priority_Pragma(const Ada_Node& list);

// The priority that a single task declaration gives: its aspect, else a
// pragma in its task definition.
Task_Priority Get_Declared_Priority(const Single_Task_Decl& decl);

// The priority of the task's single task declaration: the one in the body's
// own unit when it declares the task, else the one in the specification of
// the body's package (the file that the unit provider names, else the file
// beside the body), parsed into the shared context (its diagnostics are
// printed). A specification that this run has rewritten is read as it was
// before; one that an earlier run rewrote, from its backup.
Task_Priority Get_Task_Priority(const Task_Body& task);

// Writes one task body's conversion at the current indentation and returns there.
void Process_Task_Body(const Task_Body& task);

// The two files of the package Main_Task_<Main> that the conversion of the
// main procedure (its unit's root node) writes, beside the main source.
struct Main_Task_Files {
    std::string Body;
    std::string Spec;
};
// Raises, as the conversion does, when the unit names no main subprogram.
Main_Task_Files Get_Main_Task_Files(const Ada_Node& root);

// Whether the unit is the body of a package Main_Task_<Main> as the
// conversion of a main procedure writes it (with its object Task_<Main> of
// the kernel's type), so that a run without the project that named the main
// still knows it for converted code.
bool Is_Main_Task_Package(const Ada_Node& root);

// Refuses a unit that holds what no conversion takes: a task type
// declaration (FEATURE_NOT_IMPLEMENTED), or the stub of a task body, whose
// subunit would keep the task while its declaration left the specification
// (PROGRAM_ERROR naming the stub and its line).
void Refuse_Unconvertible_Tasks(const Ada_Node& root);

// Whether the file at a path is one of the run's sources, whatever path
// names it.
using Run_Source_Test = std::function<bool(const std::string& path)>;

// Converts the project's main procedure (its unit's root node). A main that
// returns among the statements its procedures take is refused.
void Process_Main_Procedure(const Ada_Node& root);
// Converts a unit that holds task bodies. When one of its tasks is declared
// in the package's specification, that file must be one of the run's
// sources and readable, or the unit is refused: the declaration would stay.
void Process_Package_Body(const Ada_Node& root, const Run_Source_Test& is_run_source);
// Removes the single task declarations of a unit.
void Process_Package_Spec(const Ada_Node& root);

}  // namespace Vuro_Processing
