// Memory for the bulk of a unit (its token stream and node blocks), taken
// from large regions that the kernel may back with 2 MB pages. Touching fresh
// memory costs one page fault per page, and with 4 KB pages those faults take
// a large share of the time spent parsing a whole library.
#pragma once

#include <cstddef>

namespace Libadalang::Implementation::Bulk_Memory {

// Bytes of storage aligned on a page; fewer than a page come from the heap.
// Raises STORAGE_ERROR when memory runs out.
void* Allocate(size_t bytes);
// Gives back what Allocate gave for the same byte count, for reuse.
void Free(void* memory, size_t bytes) noexcept;

// A standard allocator over Allocate and Free.
template <class T>
struct Allocator {
    using value_type = T;

    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}

    T* allocate(size_t count) { return static_cast<T*>(Allocate(count * sizeof(T))); }
    void deallocate(T* memory, size_t count) noexcept { Free(memory, count * sizeof(T)); }

    template <class U>
    friend bool operator==(const Allocator&, const Allocator<U>&) noexcept {
        return true;
    }
};

}  // namespace Libadalang::Implementation::Bulk_Memory
