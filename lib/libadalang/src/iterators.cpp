// Subtree searches: a pre-order walk driven by an explicit stack, so that the
// iterator can stop after any node and resume later.
#include "libadalang/iterators.hpp"

namespace Libadalang::Iterators {

namespace {

// Matches a node exactly when its Kind equals the kind given at construction.
class Kind_Predicate final : public Ada_Node_Predicate_Interface {
public:
    explicit Kind_Predicate(Ada_Node_Kind_Type kind) : kind_(kind) {}
    bool Evaluate(const Ada_Node& node) const override { return node.Kind() == kind_; }

private:
    Ada_Node_Kind_Type kind_;
};

class Function_Predicate final : public Ada_Node_Predicate_Interface {
public:
    explicit Function_Predicate(std::function<bool(const Ada_Node&)> test) : test_(std::move(test)) {}
    // An empty function matches no node instead of being called.
    bool Evaluate(const Ada_Node& node) const override { return test_ && test_(node); }

private:
    std::function<bool(const Ada_Node&)> test_;
};

}  // namespace

Ada_Node_Predicate Kind_Is(Ada_Node_Kind_Type kind) { return std::make_shared<Kind_Predicate>(kind); }

Ada_Node_Predicate Make_Predicate(std::function<bool(const Ada_Node&)> test) {
    return std::make_shared<Function_Predicate>(std::move(test));
}

Ada_Node_Iterator::Ada_Node_Iterator(const Ada_Node& root, Ada_Node_Predicate predicate)
    : predicate_(std::move(predicate)) {
    // A null root leaves the stack empty, so the first Next already returns false.
    if (!root.Is_Null()) pending_.push_back(root.Internal());
}

bool Ada_Node_Iterator::Next(Ada_Node& node) {
    while (!pending_.empty()) {
        Implementation::Bare_Node* current = pending_.back();
        pending_.pop_back();
        // Children are pushed last to first so that the first child is popped next, which gives a
        // left-to-right pre-order; null children are skipped.
        for (uint32_t i = current->Child_Count; i > 0; --i)
            if (current->Children[i - 1] != nullptr) pending_.push_back(current->Children[i - 1]);
        Ada_Node candidate(current);
        // The children are stacked before the test, so the subtree of a rejected node is still
        // searched; a null predicate accepts every node.
        if (!predicate_ || predicate_->Evaluate(candidate)) {
            node = candidate;
            return true;
        }
    }
    return false;
}

// Drains only what Next has not yet returned, so after earlier calls the result holds just the
// remaining matches.
std::vector<Ada_Node> Ada_Node_Iterator::Consume() {
    std::vector<Ada_Node> result;
    Ada_Node node;
    while (Next(node)) result.push_back(node);
    return result;
}

Ada_Node_Iterator Find(const Ada_Node& root, Ada_Node_Predicate predicate) {
    return Ada_Node_Iterator(root, std::move(predicate));
}

Ada_Node Find_First(const Ada_Node& root, Ada_Node_Predicate predicate) {
    Ada_Node_Iterator iterator(root, std::move(predicate));
    Ada_Node node;
    // Stops at the first pre-order match; with none, a default-constructed Ada_Node is returned.
    return iterator.Next(node) ? node : Ada_Node();
}

}  // namespace Libadalang::Iterators
