// Libadalang.Rewriting: edits of the trees of a context's units, turned into
// new unit texts that are reparsed in place.
//
// Edits are kept apart from the trees until Apply: Child and Children_Count on
// analysis nodes keep reading the unchanged tree, while a node's rewriting
// handle sees the edits made so far. The new text of a modified unit is its
// old text with the removed children cut out and the new nodes' texts put in,
// everything else kept byte for byte; a child that stood alone on its lines
// takes its line's leading blanks and its line end with it.
#pragma once

#include <memory>
#include <vector>

#include "langkit_support/diagnostics.hpp"
#include "libadalang/analysis.hpp"

namespace Libadalang::Rewriting {

using Analysis::Ada_Node;
using Analysis::Analysis_Context;
using Analysis::Analysis_Unit;
using Common::Ada_Node_Kind_Type;

struct Rewriting_State;
struct Unit_Rewriting_State;
struct Node_Rewriting_State;

class Rewriting_Handle {
public:
    Rewriting_Handle() = default;
    explicit Rewriting_Handle(std::shared_ptr<Rewriting_State> state) : state_(std::move(state)) {}
    bool Is_Null() const { return state_ == nullptr; }
    Rewriting_State* Internal() const { return state_.get(); }
    friend bool operator==(const Rewriting_Handle& a, const Rewriting_Handle& b) {
        return a.state_ == b.state_;
    }

private:
    std::shared_ptr<Rewriting_State> state_;
};

class Unit_Rewriting_Handle {
public:
    Unit_Rewriting_Handle() = default;
    explicit Unit_Rewriting_Handle(Unit_Rewriting_State* state) : state_(state) {}
    bool Is_Null() const { return state_ == nullptr; }
    Unit_Rewriting_State* Internal() const { return state_; }
    friend bool operator==(const Unit_Rewriting_Handle&, const Unit_Rewriting_Handle&) = default;

private:
    Unit_Rewriting_State* state_ = nullptr;
};

class Node_Rewriting_Handle {
public:
    Node_Rewriting_Handle() = default;
    explicit Node_Rewriting_Handle(Node_Rewriting_State* state) : state_(state) {}
    bool Is_Null() const { return state_ == nullptr; }
    Node_Rewriting_State* Internal() const { return state_; }
    friend bool operator==(const Node_Rewriting_Handle&, const Node_Rewriting_Handle&) = default;

private:
    Node_Rewriting_State* state_ = nullptr;
};

inline const Rewriting_Handle No_Rewriting_Handle{};
inline const Unit_Rewriting_Handle No_Unit_Rewriting_Handle{};
inline const Node_Rewriting_Handle No_Node_Rewriting_Handle{};

// The rewriting handle open on the context, or No_Rewriting_Handle.
Rewriting_Handle Handle(const Analysis_Context& context);
// Opens the rewriting of the context; PROGRAM_ERROR when one is already open.
Rewriting_Handle Start_Rewriting(const Analysis_Context& context);
Analysis_Context Context(const Rewriting_Handle& handle);
// Closes the rewriting and forgets its edits.
void Abort_Rewriting(Rewriting_Handle& handle);

// The handles of a unit and of a node; the same handle for every call while
// the rewriting is open. PROGRAM_ERROR when no rewriting is open on the
// node's context, or for a null node.
Unit_Rewriting_Handle Handle(const Analysis_Unit& unit);
Node_Rewriting_Handle Handle(const Ada_Node& node);

Analysis_Unit Unit(const Unit_Rewriting_Handle& handle);
Ada_Node Node(const Node_Rewriting_Handle& handle);
Ada_Node_Kind_Type Kind(const Node_Rewriting_Handle& handle);

// The units that have been edited, in the order of their first edit.
std::vector<Unit_Rewriting_Handle> Unit_Handles(const Rewriting_Handle& handle);

// The children of a list node as edited so far.
int Children_Count(const Node_Rewriting_Handle& handle);
Node_Rewriting_Handle Child(const Node_Rewriting_Handle& handle, int index);

// Removes the child at Index (from 1) of a list as already edited; later
// children move down by one. PROGRAM_ERROR for a node that is not a list,
// CONSTRAINT_ERROR for an index outside 1 .. Children_Count.
void Remove_Child(const Node_Rewriting_Handle& handle, int index);

// A new node parsed from Template (its text, kept as written) under Rule; it
// stands in no tree until Replace or Insert_Child puts it there. Templates
// take no arguments here. LANGKIT_SUPPORT.ERRORS.REWRITING.
// TEMPLATE_INSTANTIATION_ERROR when the text does not parse.
Node_Rewriting_Handle Create_From_Template(const Rewriting_Handle& handle,
                                           const Langkit_Support::Text::Text_Type& template_text,
                                           Analysis::Grammar_Rule rule);

// Puts By, a new node in no tree, in the place of the node of Handle, a node
// of a unit's tree: By's text takes the place of the node's text (from its
// first to its last token), so a node alone on its line keeps its
// indentation. PROGRAM_ERROR for a new or removed node, a unit's root, or a
// By that is not a new node in no tree.
void Replace(const Node_Rewriting_Handle& handle, const Node_Rewriting_Handle& by);

// Inserts Child, a new node in no tree, at Index (from 1) of a list as already
// edited; later children move up by one. Its text goes on a line of its own
// before the next child that has a text in the unit, at that child's
// indentation (beside it when that child does not begin its line); else
// after the previous one, at its indentation; else where the list's first
// child stood; in a list that had no children, on the line after the token
// before the list, three blanks deeper than that line. PROGRAM_ERROR for a
// node that is not a list of a unit's tree or a Child that is not a new node
// in no tree, CONSTRAINT_ERROR for an index outside 1 .. Children_Count + 1.
void Insert_Child(const Node_Rewriting_Handle& handle, int index, const Node_Rewriting_Handle& child);

struct Apply_Result {
    bool Success = true;
    // When Success is false: the unit whose new text did not parse, and why.
    Analysis_Unit Unit;
    Langkit_Support::Diagnostics::Diagnostics_Array Diagnostics;
};

// Produces the new text of every edited unit and reparses it. When every new
// text parses without diagnostics, the units of the context take the new texts
// and trees (earlier node values of those units are no longer valid), the
// rewriting is closed and Handle becomes No_Rewriting_Handle. Otherwise
// nothing changes and the rewriting stays open.
Apply_Result Apply(Rewriting_Handle& handle);

}  // namespace Libadalang::Rewriting
