// A page pool: blocks of whole 4 KB pages cut from 64 MB regions aligned on
// 2 MB and advised for huge pages. A freed block is kept for reuse (the
// smallest free block that fits is taken and its rest kept free), so memory
// goes back to the system only when the process ends. Requests beyond 2 MB get
// a mapping of their own, unmapped when freed.
#include "libadalang/bulk_memory.hpp"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "ada_exception.hpp"

namespace Libadalang::Implementation::Bulk_Memory {

namespace {

constexpr size_t Page = 4096;
constexpr size_t Huge_Page = size_t{2} << 20;
constexpr size_t Region_Size = size_t{64} << 20;
constexpr size_t Max_Pooled_Pages = Huge_Page / Page;

constexpr size_t Pages(size_t bytes) { return (bytes + Page - 1) / Page; }

// Anonymous memory of Size bytes aligned on a huge page, or nullptr.
char* Map(size_t size) {
    void* mapped = mmap(nullptr, size + Huge_Page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + Huge_Page - 1) & ~(Huge_Page - 1);
    const uintptr_t end = start + size + Huge_Page;
    if (aligned > start) munmap(mapped, aligned - start);
    if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    // Only a hint: without huge pages the memory works the same.
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

// A free block holds the link to the next free block of its size.
struct Free_Block {
    Free_Block* Next;
};

class Pool {
public:
    char* Allocate(size_t pages);
    void Free(char* block, size_t pages) noexcept;

private:
    std::mutex mutex_;
    std::array<Free_Block*, Max_Pooled_Pages + 1> free_{};  // by page count
    char* next_ = nullptr;  // the untouched rest of the current region
    size_t left_ = 0;

    void Push(char* block, size_t pages) noexcept;
    char* Pop(size_t pages) noexcept;
};

void Pool::Push(char* block, size_t pages) noexcept {
    ASAN_UNPOISON_MEMORY_REGION(block, sizeof(Free_Block));
    auto* free_block = reinterpret_cast<Free_Block*>(block);
    free_block->Next = free_[pages];
    free_[pages] = free_block;
    ASAN_POISON_MEMORY_REGION(block, sizeof(Free_Block));
}

char* Pool::Pop(size_t pages) noexcept {
    Free_Block* free_block = free_[pages];
    ASAN_UNPOISON_MEMORY_REGION(free_block, sizeof(Free_Block));
    free_[pages] = free_block->Next;
    ASAN_POISON_MEMORY_REGION(free_block, sizeof(Free_Block));
    return reinterpret_cast<char*>(free_block);
}

char* Pool::Allocate(size_t pages) {
    std::lock_guard lock(mutex_);
    for (size_t size = pages; size <= Max_Pooled_Pages; ++size) {
        if (free_[size] == nullptr) continue;
        char* block = Pop(size);
        if (size > pages) Push(block + pages * Page, size - pages);
        return block;
    }
    const size_t bytes = pages * Page;
    if (bytes > left_) {
        char* region = Map(Region_Size);
        if (region == nullptr) return nullptr;
        ASAN_POISON_MEMORY_REGION(region, Region_Size);
        // The rest of the old region is less than the largest pooled block.
        if (left_ != 0) Push(next_, left_ / Page);
        next_ = region;
        left_ = Region_Size;
    }
    char* block = next_;
    next_ += bytes;
    left_ -= bytes;
    return block;
}

void Pool::Free(char* block, size_t pages) noexcept {
    std::lock_guard lock(mutex_);
    ASAN_POISON_MEMORY_REGION(block, pages * Page);
    Push(block, pages);
}

// Never destroyed: units may be freed by other static destructors.
Pool& The_Pool() {
    static Pool* pool = new Pool;
    return *pool;
}

}  // namespace

void* Allocate(size_t bytes) {
    if (bytes < Page) {
        void* memory = std::malloc(bytes == 0 ? 1 : bytes);
        if (memory == nullptr) Ada::Raise(Ada::Storage_Error, "out of memory");
        return memory;
    }
    if (bytes > SIZE_MAX - Huge_Page) Ada::Raise(Ada::Storage_Error, "out of memory");
    const size_t pages = Pages(bytes);
    char* block = pages > Max_Pooled_Pages ? Map(pages * Page) : The_Pool().Allocate(pages);
    if (block == nullptr) Ada::Raise(Ada::Storage_Error, "out of memory");
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    return block;
}

void Free(void* memory, size_t bytes) noexcept {
    if (memory == nullptr) return;
    if (bytes < Page) {
        std::free(memory);
        return;
    }
    const size_t pages = Pages(bytes);
    if (pages > Max_Pooled_Pages)
        munmap(memory, pages * Page);
    else
        The_Pool().Free(static_cast<char*>(memory), pages);
}

}  // namespace Libadalang::Implementation::Bulk_Memory
