// LAL_Extensions: queries over libadalang's syntax trees: subtree searches,
// node collection, and the declaration, name and nesting queries beside them.
//
// Kinds are compared one by one, never by class: a query that serves
// Ada_Task_Type_Decl does not serve Ada_Single_Task_Type_Decl. A query meeting
// a kind it does not serve raises PROGRAM_ERROR. Every node query needs a node
// that is not null unless it says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "langkit_support/text.hpp"
#include "libadalang/analysis.hpp"
#include "libadalang/common.hpp"
#include "utils_arrays.hpp"
#include "utils_fast_vectors.hpp"

namespace LAL_Extensions {

using Libadalang::Analysis::Ada_Node;
using Libadalang::Common::Ada_Node_Kind_Type;
using Libadalang::Common::Token_Reference;

// 16-bit text, indexed from 1 in Ada terms (position 0 in C++).
using Wide_String = std::u16string;

// Nodes indexed 1 .. the number of nodes.
using Ada_Node_Array = Utils::Array<Ada_Node>;
using Ada_Node_Vectors = Utils::Fast_Vectors<int32_t, Ada_Node, Ada_Node_Array>;

using Node_Predicate = std::function<bool(const Ada_Node&)>;
using Node_Action = std::function<void(const Ada_Node&)>;

// Subtree searches. They walk a subtree in document order, root first, and
// skip empty child slots; a null root is not visited.

// The child of Node at Index (from 1), as a plain node; the null node past the
// last child or for an empty slot. The null node has no children: the null
// node for it too.
Ada_Node Childx(const Ada_Node& node, int index);

// Whether Node or any node below it has exactly the kind Kind; false for the null node.
bool Contains_Kind(const Ada_Node& node, Ada_Node_Kind_Type kind);

// Calls Visit on every node of the subtree (Node included) for which
// Predicate holds. Nested matches are found too; nothing is caught.
void Find_Iter(const Ada_Node& node, const Node_Predicate& predicate, const Node_Action& visit);
// The same for every node whose kind is Node_Kind.
void Find_Iter(const Ada_Node& node, Ada_Node_Kind_Type node_kind, const Node_Action& visit);

// Every node of the subtree (Node included) that passes the test, in document
// order, indexed from 1; empty for no match or a null Node.
Ada_Node_Array Find_All(const Ada_Node& node, const Node_Predicate& predicate);
Ada_Node_Array Find_All(const Ada_Node& node, Ada_Node_Kind_Type node_kind);

// Text and names.

// 32-bit text as 16-bit text; characters above U+FFFF become blanks.
Wide_String Text_To_W_Str(const Langkit_Support::Text::Text_Type& text);
// Unicode simple lower-case mapping of every character; the length is kept.
Wide_String To_Lower(const Wide_String& text);

Wide_String Token_Text(const Token_Reference& tok);
Wide_String L_Token_Text(const Token_Reference& tok);
// The name of a one-token name node (through defining names); a dotted name
// raises CONSTRAINT_ERROR "Invalid type conversion".
Wide_String Id_Name(const Ada_Node& nm);
Wide_String L_Name(const Ada_Node& nm);
// The name of a label's declaration.
Wide_String Label_Name(const Ada_Node& label);
// The full dotted name of a dotted name, identifier, string literal or
// defining name; PROGRAM_ERROR "Full_Name of <short image>" otherwise.
Wide_String Full_Name(const Libadalang::Analysis::Name& nm);
Wide_String L_Full_Name(const Libadalang::Analysis::Name& nm);

// Declarations.

// The first defining name of a basic declaration, a compilation unit, a
// library item or a subunit; PROGRAM_ERROR "Get_Def_Name of <short image>" otherwise.
Libadalang::Analysis::Defining_Name Get_Def_Name(const Ada_Node& decl);
// The aspect specification of one of 28 declaration kinds, the null node when
// it has none; PROGRAM_ERROR for every other kind.
Libadalang::Analysis::Aspect_Spec Get_Aspects(const Libadalang::Analysis::Basic_Decl& decl);
Libadalang::Analysis::Generic_Formal_Part G_Formal_Part(const Ada_Node& node);
Libadalang::Analysis::Public_Part Vis_Part(const Ada_Node& node);
Libadalang::Analysis::Private_Part Priv_Part(const Ada_Node& node);
// The declarative part of a subprogram, entry, package, protected or task
// body; PROGRAM_ERROR for any other node, body stubs included.
Libadalang::Analysis::Declarative_Part Body_Decls(const Ada_Node& node);
Libadalang::Analysis::Subp_Spec Get_Subp_Spec(const Ada_Node& node);
// What a dotted name's last identifier, or an identifier, refers to; the null
// node when it cannot be resolved; PROGRAM_ERROR for other kinds.
Libadalang::Analysis::Defining_Name Xref(const Ada_Node& node);

// Classifications: they answer false for a kind they do not serve, the null node included.
bool Is_Program_Unit(const Ada_Node& node);
bool Adds_New_Nesting_Level(const Ada_Node& node);

}  // namespace LAL_Extensions
