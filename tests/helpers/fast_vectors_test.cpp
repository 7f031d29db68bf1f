// The growable vector: growth figures, copies, moves, cursors and iteration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lal_extensions.hpp"
#include "utils_fast_vectors.hpp"

namespace {

using Int_Array = Utils::Array<int>;
using Int_Vectors = Utils::Fast_Vectors<int32_t, int, Int_Array>;
using Vector = Int_Vectors::Vector;
using LAL_Extensions::Ada_Node_Vectors;

// Builds a vector holding 1 to Count. A positive hint first gives the vector its own block of that
// many slots: Set_Length allocates exactly the hint, and Clear drops the length but keeps the
// block, as GrowthFigures checks. With no hint, the first Append takes the vector off the shared
// empty block.
Vector Filled(int count, int capacity_hint = 0) {
    Vector v;
    if (capacity_hint > 0) {
        v.Set_Length(capacity_hint);
        v.Clear();
    }
    for (int i = 1; i <= count; ++i) {
        v.Append(i);
    }
    return v;
}

// Elements are indexed from 1, so Items(3) holds 1, 2, 3 at indexes 1 to 3.
Int_Array Items(int count) {
    Int_Array items(count);
    for (int i = 1; i <= count; ++i) {
        items(i) = i;
    }
    return items;
}

// Compares addresses, not contents: a vector on the shared empty block has allocated nothing of
// its own, while a vector owning a block of zero slots does not match.
bool Holds_Empty_Elements(const Vector& v) { return v.Elements() == &Int_Vectors::Empty_Elements; }

TEST(FastVectors, DefaultVectorIsEmptyAndSharesTheEmptyBlock) {
    Vector v;
    EXPECT_EQ(v.Length(), 0);
    EXPECT_TRUE(v.Is_Empty());
    // An empty vector has no valid index, so Last_Index answers No_Index and both cursor ends
    // answer No_Element.
    EXPECT_EQ(v.Last_Index(), Int_Vectors::No_Index);
    EXPECT_EQ(v.First(), Int_Vectors::No_Element);
    EXPECT_EQ(v.Last(), Int_Vectors::No_Element);
    EXPECT_TRUE(Holds_Empty_Elements(v));
    const Int_Array a = v.To_Array();
    // An empty export is the range 1 .. 0.
    EXPECT_EQ(a.First(), 1);
    EXPECT_EQ(a.Last(), 0);
    // Copying an empty vector keeps the copy on the shared block instead of allocating.
    const Vector copy = v;
    EXPECT_TRUE(Holds_Empty_Elements(copy));
}

// The first Append moves off the shared block to 1024 slots, and each later Append that finds the
// block full doubles it. The 1025th item gives 2048, the 2049th gives 4096 and the 4097th gives
// 8192, hence the four recorded figures.
TEST(FastVectors, AppendingOneByOneDoublesFrom1024) {
    Vector v;
    std::vector<int> capacities;
    // Only changes of capacity are recorded, so the starting figure of the empty vector never
    // appears in the list.
    int last_capacity = v.Capacity();
    for (int i = 1; i <= 4097; ++i) {
        v.Append(i);
        if (v.Capacity() != last_capacity) {
            capacities.push_back(v.Capacity());
            last_capacity = v.Capacity();
        }
    }
    EXPECT_EQ(capacities, (std::vector<int>{1024, 2048, 4096, 8192}));
    EXPECT_EQ(v.Length(), 4097);
    for (int i = 1; i <= 4097; ++i) {
        ASSERT_EQ(v.Element(i), i);
    }
}

TEST(FastVectors, GrowthFigures) {
    struct Case {
        std::string name;
        std::function<void(Vector&)> build;
        int length;
        int capacity;
    };
    // Appending an array to an empty vector sizes the block to the array (3000), and the next
    // single Append doubles it (6000). For 1020 items plus 10, the 1030 needed exceed 1024, and
    // the new block holds 2040, twice the 1020 held. Set_Length gives a block of exactly the new
    // length. A single Append onto a zero-slot block jumps to 1024, while an array onto it takes
    // the array's length (7).
    const std::vector<Case> cases = {
        {"empty array into the empty block", [](Vector& v) { v.Append(Int_Array()); }, 0, 1024},
        {"3000 items into an empty vector", [](Vector& v) { v.Append(Items(3000)); }, 3000, 3000},
        {"3000 items, then one", [](Vector& v) { v.Append(Items(3000)); v.Append(1); }, 3001, 6000},
        {"10 items onto 1020 of 1024",
         [](Vector& v) { v = Vector(); for (int i = 0; i < 1020; ++i) v.Append(i); v.Append(Items(10)); }, 1030,
         2040},
        {"Set_Length 5 on an empty vector", [](Vector& v) { v.Set_Length(5); }, 5, 5},
        {"Set_Length 5, then one", [](Vector& v) { v.Set_Length(5); v.Append(1); }, 6, 10},
        {"Set_Length 0 owns a block of 0", [](Vector& v) { v.Set_Length(0); }, 0, 0},
        {"Set_Length 0, then one", [](Vector& v) { v.Set_Length(0); v.Append(1); }, 1, 1024},
        {"Set_Length 0, then 7 items", [](Vector& v) { v.Set_Length(0); v.Append(Items(7)); }, 7, 7},
        {"shorter Set_Length keeps the block", [](Vector& v) { v.Append(Items(50)); v.Set_Length(3); }, 3, 1024},
        {"Clear keeps the block", [](Vector& v) { v.Append(Items(50)); v.Clear(); }, 0, 1024},
    };
    // Every case starts from a fresh default vector, so the cases cannot influence one another.
    for (const Case& c : cases) {
        Vector v;
        c.build(v);
        EXPECT_EQ(v.Length(), c.length) << c.name;
        EXPECT_EQ(v.Capacity(), c.capacity) << c.name;
    }
}

// Set_Length(0) allocates a block of its own even though the vector holds nothing; Free releases
// it and puts the vector back on the shared block.
TEST(FastVectors, SetLengthZeroOwnsABlockDistinctFromTheSharedOne) {
    Vector v;
    v.Set_Length(0);
    EXPECT_FALSE(Holds_Empty_Elements(v));
    v.Free();
    EXPECT_TRUE(Holds_Empty_Elements(v));
}

TEST(FastVectors, SetLengthExposesDefaultNodes) {
    Ada_Node_Vectors::Vector v;
    // The five exposed elements are default nodes, and the block is exactly five slots.
    v.Set_Length(5);
    EXPECT_EQ(v.Capacity(), 5);
    for (const auto& node : v) {
        EXPECT_TRUE(node.Is_Null());
    }
}

// A copy allocates exactly its length rather than the source's capacity, so its next Append
// doubles 3 to 6. The two blocks are separate, so writes to one never show in the other.
TEST(FastVectors, CopyHasExactCapacityAndIsIndependent) {
    Vector source = Filled(3);
    ASSERT_EQ(source.Capacity(), 1024);
    Vector copy = source;
    EXPECT_EQ(copy.Capacity(), 3);
    EXPECT_TRUE(copy == source);
    copy.Append(4);
    EXPECT_EQ(copy.Capacity(), 6);
    EXPECT_EQ(source.Length(), 3);
    copy(1) = 99;
    EXPECT_EQ(source(1), 1);

    Vector assigned = Filled(10);
    assigned = source;
    EXPECT_EQ(assigned.Capacity(), 3);
    assigned = assigned;  // self-assignment changes nothing
    EXPECT_EQ(assigned.Length(), 3);
    Vector emptied = Filled(10);
    emptied = Vector();
    // Assigning a default vector puts the target back on the shared block.
    EXPECT_TRUE(Holds_Empty_Elements(emptied));

    Vector cleared = Filled(3);
    cleared.Clear();
    // The cleared source still owns its 1024 slots, but a copy of a length-0 vector shares the
    // empty block.
    const Vector copy_of_cleared = cleared;
    EXPECT_TRUE(Holds_Empty_Elements(copy_of_cleared));
}

TEST(FastVectors, MoveExchangesBlocks) {
    Vector target = Filled(2);
    target.Append(Items(2000));  // capacity max(2 x 2, 2002)
    Vector source = Filled(5);
    // Move exchanges the blocks: the target takes the source's 1024-slot block and its length 5,
    // and the source gets the target's 2002-slot block with length 0.
    Int_Vectors::Move(target, source);
    EXPECT_EQ(target.Length(), 5);
    EXPECT_EQ(target.Capacity(), 1024);
    EXPECT_EQ(source.Length(), 0);
    EXPECT_EQ(source.Capacity(), 2002);
    // Moving a vector onto itself keeps its length and elements.
    Int_Vectors::Move(target, target);
    EXPECT_EQ(target.Length(), 5);
    EXPECT_EQ(target(5), 5);
}

TEST(FastVectors, AppendWithoutItemReusesTheRemovedSlot) {
    Vector v = Filled(3);
    v.Delete_Last();
    EXPECT_EQ(v.Length(), 2);
    // Append without an item lengthens the vector by one and answers the slot as it stands.
    // Delete_Last only shortened the vector, so the slot still holds 3.
    int* slot = v.Append();
    EXPECT_EQ(*slot, 3);
    EXPECT_EQ(v.Last_Ptr(), slot);
    v.Pop();
    v.Push(7);
    EXPECT_EQ(v.Last_Element(), 7);
}

// Equality compares length and elements only, so b's larger block, left after growing and
// shrinking back to 3, does not matter.
TEST(FastVectors, Equality) {
    Vector a = Filled(3);
    Vector b = Filled(3);
    b.Append(Items(3000));
    b.Set_Length(3);
    EXPECT_NE(a.Capacity(), b.Capacity());
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(Filled(2) == Filled(3));
    Vector c = Filled(3);
    c(2) = 0;
    EXPECT_FALSE(a == c);
}

TEST(FastVectors, Cursors) {
    Vector v = Filled(5);
    // Indexes outside 1 .. Length, here 0 and 6, give No_Element.
    EXPECT_EQ(v.To_Cursor(0), Int_Vectors::No_Element);
    EXPECT_EQ(v.To_Cursor(6), Int_Vectors::No_Element);
    const Int_Vectors::Cursor third = v.To_Cursor(3);
    EXPECT_EQ(Int_Vectors::Element(third), 3);
    EXPECT_EQ(v(third), 3);
    EXPECT_EQ(Int_Vectors::To_Index(third), 3);

    // Shrinking does not void the cursor, which still names the vector, so Has_Element answers
    // true. Its index 3 is past the new length 2, however, so To_Index answers No_Index.
    v.Set_Length(2);
    EXPECT_TRUE(Int_Vectors::Has_Element(third));
    EXPECT_EQ(Int_Vectors::To_Index(third), Int_Vectors::No_Index);
    EXPECT_FALSE(Int_Vectors::Has_Element(Int_Vectors::No_Element));

    const Int_Vectors::Cursor last = v.Last();
    // Stepping past either end gives No_Element.
    EXPECT_EQ(Int_Vectors::Next(last), Int_Vectors::No_Element);
    EXPECT_EQ(Int_Vectors::Previous(v.First()), Int_Vectors::No_Element);
    Int_Vectors::Cursor c = v.First();
    Int_Vectors::Next(&c);
    EXPECT_EQ(c, last);
    Int_Vectors::Cursor orphan{nullptr, 4};
    Int_Vectors::Next(&orphan);
    EXPECT_EQ(orphan.Index, 4);  // a cursor without a container is left as it is
    EXPECT_EQ(Int_Vectors::Next(orphan), Int_Vectors::No_Element);
}

TEST(FastVectors, SlicesAndExport) {
    const Vector v = Filled(5);
    // A slice whose last index is below its first yields an empty array bounded 1 .. 0.
    const Int_Array empty = v.Slice(3, 2);
    EXPECT_EQ(empty.First(), 1);
    EXPECT_EQ(empty.Last(), 0);
    EXPECT_EQ(v.Slice(2, 4), (Int_Array{2, 3, 4}));
    EXPECT_EQ(v.Slice(v.Full_Range()), (Int_Array{1, 2, 3, 4, 5}));
    EXPECT_EQ(v.To_Array(), (Int_Array{1, 2, 3, 4, 5}));
    // Elems exposes the stored elements with the same 1-based indexes.
    EXPECT_EQ(v.Elems()(5), 5);
}

TEST(FastVectors, BrokenLimitsRaiseConstraintError) {
    Vector v = Filled(2);
    // Each misuse breaks a limit: index 0 or 3 of a two-element vector, a slice ending at 3,
    // iteration from index 9, or removing or reading the last element of an empty vector. Every
    // one must raise CONSTRAINT_ERROR.
    const std::vector<std::function<void()>> misuses = {
        [&] { (void)v.Element(0); },
        [&] { (void)v.Element(3); },
        [&] { (void)v.Slice(1, 3); },
        [&] { v.Iterate(Int_Vectors::Cursor{&v, 9}); },
        [] { Vector e; e.Delete_Last(); },
        [] { Vector e; (void)e.Last_Element(); },
        [] { Vector e; (void)e.Last_Ptr(); },
    };
    for (size_t i = 0; i < misuses.size(); ++i) {
        try {
            misuses[i]();
            ADD_FAILURE() << "misuse " << i << " raised nothing";
        } catch (const Ada::Exception& e) {
            EXPECT_EQ(e.Exception_Name(), "CONSTRAINT_ERROR") << i;
        }
    }
}

// Iterate walks only the elements present when it starts. The three appended inside the callback
// (10, 20, 30) are not visited, though the vector ends with six and the later reverse walk sees
// them all.
TEST(FastVectors, IterationVisitsOnlyTheElementsPresentAtTheStart) {
    Vector empty;
    int calls = 0;
    empty.Iterate([&](const Int_Vectors::Cursor&) { ++calls; });
    empty.Reverse_Iterate([&](const Int_Vectors::Cursor&) { ++calls; });
    EXPECT_EQ(calls, 0);

    Vector v = Filled(3);
    std::vector<int> seen;
    v.Iterate([&](const Int_Vectors::Cursor& c) {
        seen.push_back(v(c));
        v.Append(v(c) * 10);
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(v.Length(), 6);

    seen.clear();
    v.Reverse_Iterate([&](const Int_Vectors::Cursor& c) { seen.push_back(v(c)); });
    EXPECT_EQ(seen, (std::vector<int>{30, 20, 10, 3, 2, 1}));
}

TEST(FastVectors, IteratorFromAStartCursor) {
    Vector v = Filled(5);
    // From a start cursor, First and Last both begin at that cursor; Next then moves up to 5 and
    // Previous down to 1.
    const Int_Vectors::Iterator it = v.Iterate(v.To_Cursor(3));
    std::vector<int> forward, backward;
    for (auto c = it.First(); Int_Vectors::Has_Element(c); c = it.Next(c)) forward.push_back(v(c));
    for (auto c = it.Last(); Int_Vectors::Has_Element(c); c = it.Previous(c)) backward.push_back(v(c));
    EXPECT_EQ(forward, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(backward, (std::vector<int>{3, 2, 1}));

    const Int_Vectors::Iterator whole = v.Iterate();
    forward.clear();
    for (auto c = whole.First(); Int_Vectors::Has_Element(c); c = whole.Next(c)) forward.push_back(v(c));
    EXPECT_EQ(forward, (std::vector<int>{1, 2, 3, 4, 5}));
}

// The separator runs only between consecutive elements: nothing for an empty vector, no separator
// for one element, and two separators for three.
TEST(FastVectors, PutSeparatesConsecutiveElements) {
    std::string out;
    auto put = [&](const int& e) { out += std::to_string(e); };
    auto between = [&] { out += ","; };
    Vector().Put(put, between);
    EXPECT_EQ(out, "");
    Filled(1).Put(put, between);
    EXPECT_EQ(out, "1");
    out.clear();
    Filled(3).Put(put, between);
    EXPECT_EQ(out, "1,2,3");
}

}  // namespace
