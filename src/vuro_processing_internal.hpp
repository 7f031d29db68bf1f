// Pieces shared by the conversions of Vuro_Processing; not part of its interface.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lal_extensions.hpp"
#include "libadalang/analysis.hpp"
#include "libadalang/common.hpp"
#include "vuro_utils.hpp"
#include "vuro_processing.hpp"

namespace Vuro_Processing::Internal {

inline constexpr const char* Source_Charset = "iso-8859-1";
inline constexpr const char* Kernel_Package = "Kivo_Dispatching_Stack_Sharing";

Libadalang::Analysis::Ada_Node Find_First(const Libadalang::Analysis::Ada_Node& root,
                                          Libadalang::Common::Ada_Node_Kind_Type kind);

using Vuro_Utils::Simple_Name;

// The unit declared by a root that is one compilation unit with a library
// item; the null node for a subunit, a file of several units or no tree.
Libadalang::Analysis::Ada_Node Library_Item(const Libadalang::Analysis::Ada_Node& root);

// The file that the run's unit provider gives for a package's specification
// or body; empty when it knows none.
std::string Provided_File(const Libadalang::Analysis::Analysis_Unit& unit,
                          const Libadalang::Analysis::Defining_Name& package,
                          Libadalang::Analysis::Analysis_Unit_Kind kind);

// The object and number declarations anywhere in the task's declarative part, in document order.
LAL_Extensions::Ada_Node_Array Task_Objects_And_Numbers(const Libadalang::Analysis::Task_Body& task);
// One declaration or representation item that the conversion of a task
// writes at package level. An object of an anonymous array type carries the
// pragmas of its components (Atomic_Components...) with it, for the type
// that its copy names.
struct Package_Level_Item {
    Libadalang::Analysis::Ada_Node Node;
    std::vector<Libadalang::Analysis::Ada_Node> Type_Pragmas;
};
// What the conversion of a task writes at package level, in document order:
// its object declarations (renamings included) and named numbers, and the
// representation items of those objects (attribute definition clauses,
// address clauses, and the pragmas of representation, sharing and
// interfacing that name one of them).
std::vector<Package_Level_Item> Task_Package_Level_Items(const Libadalang::Analysis::Task_Body& task);
// Adds the names of an object or number declaration of a task.
void Add_Declared_Names(Task_Declared_Names& declared, const Libadalang::Analysis::Ada_Node& decl);

// Whether an identifier stands where it names a declaration of its own scope,
// rather than as a selector, an attribute or the designator of an association.
bool Is_Direct_Reference(const Libadalang::Analysis::Ada_Node& id);
bool Is_Within(Libadalang::Analysis::Ada_Node node, const Libadalang::Analysis::Ada_Node& ancestor);
// Whether a name, inside the task named Task_Name, designates that task: its
// name, or its name selected from the package whose body holds it (P.T).
bool Designates_Task(const Libadalang::Analysis::Ada_Node& name, std::string_view task_name);

// A name as Ada compares names: in lower case, the letters of Latin-1 too.
std::string Lower_Case(std::string name);

// A pragma Priority or Interrupt_Priority, in any letter case.
bool Is_Priority_Pragma(const Libadalang::Analysis::Ada_Node& node);
// A pragma Interrupt_Priority without argument, whose priority is written
// with System's name.
bool Is_Default_Interrupt_Priority(const Libadalang::Analysis::Ada_Node& node);

// The file of the specification of the library unit (a package or a
// subprogram) whose body the unit holds: the one that the run's unit
// provider names, else the file beside the body.
std::string Specification_File(const Libadalang::Analysis::Analysis_Unit& body_unit);

// The specification of the package whose body the unit holds, as the
// priority lookup reads it: as it was before this run rewrote it; parsed
// into the shared context when needed. Its diagnostics are not printed.
Libadalang::Analysis::Analysis_Unit Package_Spec_Unit(const Libadalang::Analysis::Analysis_Unit& body_unit);

// The package declaration (generic or not) of the specification of the
// package whose body the unit holds, as Package_Spec_Unit reads it; the
// null node when it holds none.
Libadalang::Analysis::Ada_Node Package_Spec_Declaration(const Libadalang::Analysis::Analysis_Unit& body_unit);

// The single task declaration of the task in the body's own unit (letter
// case does not count); the null node when the unit does not declare it.
Libadalang::Analysis::Single_Task_Decl Own_Declaration(const Libadalang::Analysis::Task_Body& task);

// Whether the file Spec holds exactly what the conversion of the unit in
// Backup, standing at Spec, writes: the backup was made by this tool, and
// still holds the declarations that the specification lost. Read with the
// unit provider of the run's context.
bool Converted_From(const Libadalang::Analysis::Analysis_Context& context, const std::string& spec,
                    const std::string& backup);

// The declarations and pragmas of both parts of a package specification
// (a Package_Decl or a Generic_Package_Decl).
std::vector<Libadalang::Analysis::Ada_Node> Package_Items(const Libadalang::Analysis::Ada_Node& package);

// Whether an object's type is an anonymous array type, which the package-level
// copy declares under the name below.
bool Has_Anonymous_Array_Type(const Libadalang::Analysis::Object_Decl& decl);
std::string Anonymous_Array_Type_Name(const Libadalang::Analysis::Object_Decl& decl, std::string_view prefix);

// The lines written next come from the node's first line (Vuro_IO::Set_Origin).
void Set_Origin(const Libadalang::Analysis::Ada_Node& node);

// Refusals, raised before anything is written. The task bodies of the unit,
// in document order; PROGRAM_ERROR when a task body or single task
// declaration of the unit is not one of the package body's own declarations:
// converting it would drop its container.
std::vector<Libadalang::Analysis::Task_Body> Tasks_To_Convert(const Libadalang::Analysis::Package_Body& package_body,
                                                              const Libadalang::Analysis::Ada_Node& declarations);
// PROGRAM_ERROR when a name that the conversion of a package body's tasks
// declares is declared already in the package (Spec, its specification's
// Package_Spec_Declaration, or Declarations, the body's), is declared twice,
// or would be hidden inside the tasks' procedures; or when what the
// conversion keeps of a task names one of the task's declarations that it
// writes nowhere (a type, a subprogram, a package...), which the converted
// code would find undefined or, worse, find in the package.
void Check_Task_Names(const Libadalang::Analysis::Ada_Node& spec,
                      const Libadalang::Analysis::Ada_Node& declarations);
// PROGRAM_ERROR when a name that the main procedure's conversion declares is
// one of the main procedure's own declarations, which are copied beside it.
void Check_Main_Names(const Libadalang::Analysis::Subp_Body& main, const Libadalang::Analysis::Ada_Node& declarations,
                      const std::string& identifier);

// The pragmas and declarations of the task definitions of the single task
// declarations among Declarations.
std::vector<Libadalang::Analysis::Ada_Node> Task_Definition_Items(
    const std::vector<Libadalang::Analysis::Ada_Node>& declarations);
// Whether the converted unit needs "with System;" for the priority of a
// pragma Interrupt_Priority without argument among Items, none of the
// units of Roots withing System already.
bool Needs_System(const std::vector<Libadalang::Analysis::Ada_Node>& items,
                  const std::vector<Libadalang::Analysis::Ada_Node>& roots);

// The main loop: the position (from 1) in Stmts of the first plain loop
// statement among them, 0 when there is none.
int Main_Loop_Position(const Libadalang::Analysis::Stmt_List& stmts);

// Writes one copied statement.
using Node_Writer = std::function<void(const Libadalang::Analysis::Ada_Node&)>;

// Writes the statements that come before the main loop; returns the main
// loop's position.
int Write_Statements_Before_Main_Loop(const Libadalang::Analysis::Stmt_List& stmts,
                                      const Node_Writer& write = Helper::Write_Node);

// Writes the statements inside the main loop, or "null;" when there is none.
void Write_Main_Loop_Statements(const Libadalang::Analysis::Stmt_List& stmts, int main_loop,
                                const Node_Writer& write = Helper::Write_Node);

// The task object joining the two procedures; leaves the writer one level
// deeper, on the object's second line.
void Write_Task_Object(const std::string& object, const std::string& init, const std::string& body,
                       const Task_Priority& priority);

// Marks the unit's file as rewritten by this run: the priority lookup then
// reads the file, which holds its former text until the run's end, in place
// of the rewritten unit.
void Remember_Original_Text(const Libadalang::Analysis::Analysis_Unit& unit);

}  // namespace Vuro_Processing::Internal
