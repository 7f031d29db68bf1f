// Pieces shared by the conversions of Vuro_Processing; not part of its interface.
#pragma once

#include <cstdint>
#include <string>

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

bool Is_Renaming(const Libadalang::Analysis::Object_Decl& decl);

// The object and number declarations anywhere in the task's declarative part, in document order.
LAL_Extensions::Ada_Node_Array Task_Objects_And_Numbers(const Libadalang::Analysis::Task_Body& task);

bool Is_Priority_Pragma(const Libadalang::Analysis::Ada_Node& node);

// Writes the statements that come before the first loop statement; returns
// that loop's index in Stmts (from 1), 0 when there is none.
int Write_Statements_Before_Main_Loop(const Libadalang::Analysis::Stmt_List& stmts);

// Writes the statements inside the main loop, or "null;" when there is none.
void Write_Main_Loop_Statements(const Libadalang::Analysis::Stmt_List& stmts, int main_loop);

// The task object joining the two procedures; leaves the writer one level
// deeper, on the object's second line.
void Write_Task_Object(const std::string& object, const std::string& init, const std::string& body,
                       const Task_Priority& priority);

// Marks the unit's file as rewritten by this run: the priority lookup then
// reads the file, which holds its former text until the run's end, in place
// of the rewritten unit.
void Remember_Original_Text(const Libadalang::Analysis::Analysis_Unit& unit);

}  // namespace Vuro_Processing::Internal
