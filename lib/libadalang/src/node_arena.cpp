// Bump allocation of a unit's nodes and child slots: one pointer increment per
// node, and the whole tree freed at once when the unit is reparsed or dies.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "ada_exception.hpp"
#include "libadalang/implementation.hpp"

namespace Libadalang::Implementation {

namespace {

// Nodes and slots hold nothing wider than a pointer.
constexpr size_t Alignment = alignof(Bare_Node);
static_assert(alignof(Bare_Node*) <= Alignment && sizeof(Bare_Node) % Alignment == 0);

// Without an announced size, blocks grow from small (most units are small
// files) to large (few blocks for a big unit).
constexpr size_t First_Block_Size = 4 * 1024;
constexpr size_t Last_Block_Size = 1024 * 1024;
// Announced blocks stay within this size, so that a wild estimate never asks
// for much more address space than the tree needs.
constexpr size_t Max_Announced_Block = size_t{64} << 20;

constexpr size_t Round_Up(size_t size, size_t unit) { return (size + unit - 1) / unit * unit; }

}  // namespace

Node_Arena::~Node_Arena() { Clear(); }

void Node_Arena::Expect(size_t bytes) {
    auto block_for = [](size_t size) {
        return Round_Up(std::clamp(size, First_Block_Size, Max_Announced_Block), First_Block_Size);
    };
    announced_block_ = block_for(bytes);
    later_blocks_ = block_for(bytes / 16);
}

size_t Node_Arena::Next_Block_Size() {
    if (announced_block_ != 0) return std::exchange(announced_block_, 0);
    if (later_blocks_ != 0) return later_blocks_;
    if (blocks_.size() >= 16) return Last_Block_Size;
    return std::min(Last_Block_Size, First_Block_Size << blocks_.size());
}

void* Node_Arena::Allocate(size_t size) {
    size = Round_Up(size == 0 ? 1 : size, Alignment);
    if (size > left_) {
        size_t block_size = Next_Block_Size();
        // A request larger than a quarter block gets a block of its own, so
        // that the rest of the current block stays usable.
        bool dedicated = size > block_size / 4;
        if (dedicated) block_size = size;
        try {
            if (blocks_.size() == blocks_.capacity()) blocks_.reserve(blocks_.size() * 2 + 8);
        } catch (const std::bad_alloc&) {
            Ada::Raise(Ada::Storage_Error, "node arena: out of memory");
        }
        char* block = static_cast<char*>(Bulk_Memory::Allocate(block_size));
        blocks_.push_back(Block{block, block_size});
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

Bare_Node* Node_Arena::New_Node(Ada_Node_Kind_Type kind, Unit_Impl* unit, uint32_t child_count) {
    const size_t slot_bytes = static_cast<size_t>(child_count) * sizeof(Bare_Node*);
    char* memory = static_cast<char*>(Allocate(sizeof(Bare_Node) + slot_bytes));
    Bare_Node* node = new (memory) Bare_Node{};
    node->Kind = kind;
    node->Unit = unit;
    node->Child_Count = child_count;
    if (child_count != 0) {
        node->Children = static_cast<Bare_Node**>(static_cast<void*>(memory + sizeof(Bare_Node)));
        std::memset(node->Children, 0, slot_bytes);
    }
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
    for (const Block& block : blocks_) Bulk_Memory::Free(block.Memory, block.Size);
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
    announced_block_ = 0;
    later_blocks_ = 0;
}

}  // namespace Libadalang::Implementation
