// Libadalang.Iterators: searches of a subtree for the nodes that satisfy a
// predicate, in document order (a node before its children, children in
// child order), the root included.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "libadalang/analysis.hpp"

namespace Libadalang::Iterators {

using Analysis::Ada_Node;
using Common::Ada_Node_Kind_Type;

// A test on nodes, shared between the searches that use it.
class Ada_Node_Predicate_Interface {
public:
    virtual ~Ada_Node_Predicate_Interface() = default;
    virtual bool Evaluate(const Ada_Node& node) const = 0;
};

using Ada_Node_Predicate = std::shared_ptr<const Ada_Node_Predicate_Interface>;

// Whether the node's kind is exactly Kind (a subkind does not match).
Ada_Node_Predicate Kind_Is(Ada_Node_Kind_Type kind);
// A predicate from any callable test.
Ada_Node_Predicate Make_Predicate(std::function<bool(const Ada_Node&)> test);

// The nodes of a subtree that satisfy a predicate, produced one at a time.
class Ada_Node_Iterator {
public:
    Ada_Node_Iterator() = default;
    Ada_Node_Iterator(const Ada_Node& root, Ada_Node_Predicate predicate);

    // The next matching node in document order; false once there is none.
    bool Next(Ada_Node& node);
    // Every remaining matching node, in document order.
    std::vector<Ada_Node> Consume();

private:
    std::vector<Implementation::Bare_Node*> pending_;
    Ada_Node_Predicate predicate_;
};

// Without a predicate every node matches. A null root yields nothing.
Ada_Node_Iterator Find(const Ada_Node& root, Ada_Node_Predicate predicate = nullptr);
// The first matching node in document order, or the null node.
Ada_Node Find_First(const Ada_Node& root, Ada_Node_Predicate predicate = nullptr);

}  // namespace Libadalang::Iterators
