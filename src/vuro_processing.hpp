// Vuro_Processing: the conversions of units that hold tasks, and of the main
// procedure, into code for the Vuro kernel.
#pragma once

#include "libadalang/analysis.hpp"

namespace Vuro_Processing {

using Libadalang::Analysis::Ada_Node;

// Converts the project's main procedure (its unit's root node).
void Process_Main_Procedure(const Ada_Node& root);
// Converts a unit that holds task bodies.
void Process_Package_Body(const Ada_Node& root);
// Removes the single task declarations of a unit.
void Process_Package_Spec(const Ada_Node& root);

}  // namespace Vuro_Processing
