/*
 * Implements the tree helpers for tests: Find and Count walk a node's subtree with Traverse,
 * starting at Root itself, and Dump captures Print's output in a string.
 */
#include "tree_dump.hpp"

#include <sstream>

namespace Tree_Dump {

using namespace Libadalang::Analysis;
using Libadalang::Common::Ada_Node_Kind_Type;

std::string Diagnostics_Image(const Analysis_Unit& unit) {
    std::string image;
    for (const auto& diagnostic : unit.Diagnostics())
        image += Langkit_Support::Diagnostics::To_Pretty_String(diagnostic) + "\n";
    return image;
}

Ada_Node Find(const Ada_Node& root, Ada_Node_Kind_Type kind, int occurrence) {
    Ada_Node found;
    int seen = 0;
    root.Traverse([&](const Ada_Node& node) {
        // Nodes of other kinds, and the first Occurrence matches, keep the walk going; with
        // Occurrence 2 the third match stops it.
        if (node.Kind() != kind) return Into;
        if (seen++ < occurrence) return Into;
        found = node;
        return Stop;
    });
    return found;
}

int Count(const Ada_Node& root, Ada_Node_Kind_Type kind) {
    int count = 0;
    root.Traverse([&](const Ada_Node& node) {
        if (node.Kind() == kind) ++count;
        return Into;
    });
    return count;
}

std::string Dump(const Ada_Node& node) {
    std::ostringstream dump;
    node.Print(dump);
    return dump.str();
}

}  // namespace Tree_Dump
