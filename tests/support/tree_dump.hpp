// Looking into a parsed unit from a test: its diagnostics as text, the Nth
// node of a kind, and a node's dump as the tree printer writes it.
#pragma once

#include <string>

#include "libadalang/analysis.hpp"

namespace Tree_Dump {

// The pretty string of every diagnostic, one per line, each ended by "\n";
// "" for a clean parse.
std::string Diagnostics_Image(const Libadalang::Analysis::Analysis_Unit& unit);

// The node of Kind that comes Occurrence-th (from 0) in document order under
// Root, Root included; a null node when there are fewer.
Libadalang::Analysis::Ada_Node Find(const Libadalang::Analysis::Ada_Node& root,
                                    Libadalang::Common::Ada_Node_Kind_Type kind, int occurrence = 0);

// How many nodes of Kind there are under Root, Root included.
int Count(const Libadalang::Analysis::Ada_Node& root, Libadalang::Common::Ada_Node_Kind_Type kind);

// Node's Print output, source ranges included.
std::string Dump(const Libadalang::Analysis::Ada_Node& node);

}  // namespace Tree_Dump
