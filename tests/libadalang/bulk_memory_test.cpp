// The page pool behind token streams and node blocks: sizes around its
// limits, reuse, live blocks that never overlap (also across threads), and
// exhaustion.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "ada_exception.hpp"
#include "libadalang/bulk_memory.hpp"

namespace {

namespace Bulk_Memory = Libadalang::Implementation::Bulk_Memory;

constexpr size_t Page = 4096;
constexpr size_t Huge_Page = size_t{2} << 20;

TEST(Bulk_Memory, Blocks_On_Both_Sides_Of_Each_Limit_Are_Whole_And_Aligned) {
    // Under a page (heap), pooled pages, and beyond 2 MB (a mapping of its own).
    for (size_t bytes : {size_t{0}, size_t{1}, Page - 1, Page, Page + 1, 3 * Page, Huge_Page - 1, Huge_Page,
                         Huge_Page + 1, 5 * Huge_Page + 123}) {
        auto* block = static_cast<unsigned char*>(Bulk_Memory::Allocate(bytes));
        ASSERT_NE(block, nullptr) << bytes;
        if (bytes >= Page) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % Page, 0u) << bytes;
        }
        std::memset(block, 0xA5, bytes);
        if (bytes > 0) {
            EXPECT_EQ(block[bytes - 1], 0xA5) << bytes;
        }
        Bulk_Memory::Free(block, bytes);
    }
    Bulk_Memory::Free(nullptr, Page);
}

TEST(Bulk_Memory, A_Freed_Block_Serves_The_Next_Request_Of_Its_Size) {
    void* first = Bulk_Memory::Allocate(5 * Page);
    Bulk_Memory::Free(first, 5 * Page);
    void* second = Bulk_Memory::Allocate(5 * Page - 100);  // the same five pages
    EXPECT_EQ(second, first);
    Bulk_Memory::Free(second, 5 * Page - 100);
}

// Random sizes, each live block filled with its own byte; a block found
// changed means two live blocks overlapped.
void Churn(unsigned seed, int rounds) {
    std::mt19937 random(seed);
    struct Live {
        unsigned char* Memory;
        size_t Bytes;
        unsigned char Fill;
    };
    std::vector<Live> live;
    auto intact = [](const Live& block) {
        for (size_t i = 0; i < block.Bytes; i += 509)
            if (block.Memory[i] != block.Fill) return false;
        return block.Bytes == 0 || block.Memory[block.Bytes - 1] == block.Fill;
    };
    for (int round = 0; round < rounds; ++round) {
        if (live.size() < 48 && (live.empty() || random() % 3 != 0)) {
            // Mostly under 64 KB, now and then up to 6 MB.
            size_t bytes = random() % 16 == 0 ? random() % (3 * Huge_Page) : random() % (64 * 1024);
            auto fill = static_cast<unsigned char>(round);
            auto* memory = static_cast<unsigned char*>(Bulk_Memory::Allocate(bytes));
            std::memset(memory, fill, bytes);
            live.push_back({memory, bytes, fill});
        } else {
            size_t index = random() % live.size();
            ASSERT_TRUE(intact(live[index])) << "round " << round;
            Bulk_Memory::Free(live[index].Memory, live[index].Bytes);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
    for (const Live& block : live) {
        EXPECT_TRUE(intact(block));
        Bulk_Memory::Free(block.Memory, block.Bytes);
    }
}

TEST(Bulk_Memory, Live_Blocks_Never_Overlap) { Churn(7, 3000); }

TEST(Bulk_Memory, Threads_Share_The_Pool_Safely) {
    std::vector<std::thread> threads;
    for (unsigned seed = 1; seed <= 4; ++seed) threads.emplace_back(Churn, seed, 1500);
    for (auto& thread : threads) thread.join();
}

TEST(Bulk_Memory, Exhaustion_Raises_Storage_Error) {
    for (size_t bytes : {SIZE_MAX, SIZE_MAX / 2}) {
        try {
            Bulk_Memory::Allocate(bytes);
            ADD_FAILURE() << bytes << " bytes were allocated";
        } catch (const Ada::Exception& e) {
            EXPECT_EQ(e.Exception_Name(), "STORAGE_ERROR");
        }
    }
}

TEST(Bulk_Memory, Standard_Containers_Use_The_Allocator) {
    std::vector<uint32_t, Bulk_Memory::Allocator<uint32_t>> values;
    for (uint32_t i = 0; i < 300000; ++i) values.push_back(i);  // crosses every size limit
    for (uint32_t i = 0; i < 300000; i += 997) ASSERT_EQ(values[i], i);
    auto copy = values;
    values.clear();
    values.shrink_to_fit();
    EXPECT_EQ(copy.size(), 300000u);
    EXPECT_EQ(copy.back(), 299999u);
}

}  // namespace
