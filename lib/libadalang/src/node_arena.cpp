// Bump allocation of a unit's nodes and child slots: one pointer increment per
// node, and the whole tree freed at once when the unit is reparsed or dies.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ada_exception.hpp"
#include "libadalang/implementation.hpp"

namespace Libadalang::Implementation {

namespace {

constexpr size_t Alignment = alignof(std::max_align_t);
// Blocks grow from small (most units are small files) to large (few blocks
// for a big unit).
constexpr size_t First_Block_Size = 4 * 1024;
constexpr size_t Last_Block_Size = 1024 * 1024;

constexpr size_t Round_Up(size_t size) { return (size + Alignment - 1) & ~(Alignment - 1); }

}  // namespace

Node_Arena::~Node_Arena() { Clear(); }

void* Node_Arena::Allocate(size_t size) {
    size = Round_Up(size == 0 ? 1 : size);
    if (size > left_) {
        size_t block_size = Last_Block_Size;
        if (blocks_.size() < 16) block_size = std::min(Last_Block_Size, First_Block_Size << blocks_.size());
        // A request larger than a quarter block gets a block of its own, so
        // that the rest of the current block stays usable.
        bool dedicated = size > block_size / 4;
        if (dedicated) block_size = size;
        try {
            if (blocks_.size() == blocks_.capacity()) blocks_.reserve(blocks_.size() * 2 + 8);
        } catch (const std::bad_alloc&) {
            Ada::Raise(Ada::Storage_Error, "node arena: out of memory");
        }
        char* block = static_cast<char*>(std::malloc(block_size));
        if (block == nullptr) Ada::Raise(Ada::Storage_Error, "node arena: out of memory");
        blocks_.push_back(block);
        if (dedicated) return block;
        next_ = block;
        left_ = block_size;
    }
    void* result = next_;
    next_ += size;
    left_ -= size;
    return result;
}

Bare_Node* Node_Arena::New_Node(Ada_Node_Kind_Type kind, Unit_Impl* unit) {
    Bare_Node* node = new (Allocate(sizeof(Bare_Node))) Bare_Node{};
    node->Kind = kind;
    node->Unit = unit;
    return node;
}

Bare_Node** Node_Arena::New_Slots(uint32_t count) {
    if (count == 0) return nullptr;
    size_t bytes = static_cast<size_t>(count) * sizeof(Bare_Node*);
    auto** slots = static_cast<Bare_Node**>(Allocate(bytes));
    std::memset(slots, 0, bytes);
    return slots;
}

void Node_Arena::Clear() {
    for (char* block : blocks_) std::free(block);
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
}

}  // namespace Libadalang::Implementation
