// Utils::Fast_Vectors: a growable vector built for speed. Elements lie in one
// block that the vector owns, numbered from 1; a full block is replaced by one
// of 1024 slots, then of twice the length. Empty vectors share one static
// block of capacity 0 and own nothing. Nothing counts readers or takes a lock:
// keeping indexes and cursors valid is the caller's part, though indexes and
// cursors that name no element are refused with CONSTRAINT_ERROR.
//
// Instantiate as Fast_Vectors<Index_Type, Element_Type, Elements_Array>, where
// Index_Type is a signed integer type whose first value is 1 and
// Elements_Array an array type constructible from a length and indexed from 1
// by operator() (Utils::Array).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include "ada_exception.hpp"

namespace Utils {

template <typename Index_Type, typename Element_Type, typename Elements_Array>
struct Fast_Vectors {
    static_assert(std::is_integral_v<Index_Type> && std::is_signed_v<Index_Type>,
                  "the index type is a signed integer type from 1");

    using Extended_Index = Index_Type;  // 0 .. the index type's last value
    static constexpr Extended_Index No_Index = 0;
    static constexpr Extended_Index Index_Last = std::numeric_limits<Index_Type>::max();

    // A storage block: capacity Last, slots EA(1 .. Last).
    struct Elements_Type {
        Extended_Index Last = 0;
        Element_Type* EA = nullptr;  // EA[I - 1] is slot I
    };

    // Shared by every vector that owns no block; never released.
    static inline Elements_Type Empty_Elements{};

    class Vector;
    using Vector_Access = Vector*;
    using Element_Access = Element_Type*;

    struct Cursor {
        Vector_Access Container = nullptr;
        Index_Type Index = 1;
        friend bool operator==(const Cursor&, const Cursor&) = default;
    };
    static constexpr Cursor No_Element{};

    struct Constant_Reference_Type {
        const Element_Type* Element;
    };
    struct Reference_Type {
        Element_Type* Element;
    };

    // Views of a vector's slots from slot 1, with no upper bound of their own.
    struct Big_Ptr {
        const Element_Type* Slots;
        const Element_Type& operator()(Index_Type index) const { return Slots[index - 1]; }
    };
    struct Big_Ptr_Var {
        Element_Type* Slots;
        Element_Type& operator()(Index_Type index) const { return Slots[index - 1]; }
    };

    struct Subrange {
        Index_Type First = 1;
        Extended_Index Last = 0;
    };

    // A reversible iterator over one vector; Index 0 means "no start index".
    class Iterator {
    public:
        Iterator(Vector_Access container, int32_t index) : Container(container), Index(index) {}

        Cursor First() const {
            return Index != 0 ? Cursor{Container, static_cast<Index_Type>(Index)} : Container->First();
        }
        Cursor Last() const {
            return Index != 0 ? Cursor{Container, static_cast<Index_Type>(Index)} : Container->Last();
        }
        Cursor Next(const Cursor& position) const { return Fast_Vectors::Next(position); }
        Cursor Previous(const Cursor& position) const { return Fast_Vectors::Previous(position); }

        Vector_Access Container;
        int32_t Index;
    };

    class Vector {
    public:
        Vector() noexcept = default;

        // A copy owns a block of exactly its length; a copy of an empty vector
        // shares the static empty block.
        Vector(const Vector& source) { Copy_Elements_Of(source); }

        Vector(Vector&& source) noexcept : elements_(source.elements_), last_(source.last_) {
            source.elements_ = &Empty_Elements;
            source.last_ = 0;
        }

        Vector& operator=(const Vector& source) {
            if (this != &source) {
                Free();
                Copy_Elements_Of(source);
            }
            return *this;
        }

        Vector& operator=(Vector&& source) noexcept {
            if (this != &source) {
                Free();
                std::swap(elements_, source.elements_);
                std::swap(last_, source.last_);
            }
            return *this;
        }

        ~Vector() { Free(); }

        // Size and removal.

        Extended_Index Length() const { return last_; }
        Extended_Index Last_Index() const { return last_; }
        bool Is_Empty() const { return last_ == 0; }
        Extended_Index Capacity() const { return elements_->Last; }
        // The block this vector holds (&Empty_Elements when it owns none).
        const Elements_Type* Elements() const { return elements_; }

        void Clear() { last_ = 0; }

        void Free() {
            if (elements_ != &Empty_Elements) {
                Release(elements_);
                elements_ = &Empty_Elements;
            }
            last_ = 0;
        }

        // A block of exactly Length slots when the vector holds the empty block
        // or a smaller one; a shorter length keeps the block as it is.
        void Set_Length(Extended_Index length) {
            if (length < 0) {
                Ada::Raise(Ada::Constraint_Error, "negative length");
            }
            if (elements_ == &Empty_Elements || elements_->Last < length) {
                Replace_Block(length);
            }
            last_ = length;
        }

        void Delete_Last() {
            Check_Not_Empty();
            --last_;
        }
        void Pop() { Delete_Last(); }

        // Element access.

        Cursor To_Cursor(Extended_Index index) {
            return index >= 1 && index <= last_ ? Cursor{this, index} : No_Element;
        }

        Element_Type Element(Index_Type index) const { return Slot(Checked(index)); }
        Element_Type Last_Element() const {
            Check_Not_Empty();
            return Slot(last_);
        }

        Constant_Reference_Type Constant_Reference(const Cursor& position) const {
            return {&Slot(Checked(position.Index))};
        }
        Reference_Type Reference(const Cursor& position) { return {&Slot(Checked(position.Index))}; }
        Constant_Reference_Type Constant_Reference(Index_Type index) const { return {&Slot(Checked(index))}; }
        Reference_Type Reference(Index_Type index) { return {&Slot(Checked(index))}; }

        // Indexing like an array: by index or by cursor.
        const Element_Type& operator()(Index_Type index) const { return *Constant_Reference(index).Element; }
        Element_Type& operator()(Index_Type index) { return *Reference(index).Element; }
        const Element_Type& operator()(const Cursor& position) const {
            return *Constant_Reference(position).Element;
        }
        Element_Type& operator()(const Cursor& position) { return *Reference(position).Element; }

        Element_Access Last_Ptr() {
            Check_Not_Empty();
            return &Slot(last_);
        }

        Big_Ptr Elems() const { return {elements_->EA}; }
        Big_Ptr_Var Elems_Var() { return {elements_->EA}; }
        Subrange Full_Range() const { return {1, last_}; }

        // Growth.

        void Append(const Element_Type& new_item) {
            Element_Type copy = new_item;  // New_Item may lie in this vector's own block
            *Append() = std::move(copy);
        }
        void Push(const Element_Type& new_item) { Append(new_item); }

        // Raises the length by one and returns the new last slot unwritten.
        Element_Access Append() {
            if (last_ == elements_->Last) {
                if (last_ == Index_Last) {
                    Ada::Raise(Ada::Constraint_Error, "vector is full");
                }
                Replace_Block(last_ == 0 ? 1024 : Doubled(last_));
            }
            ++last_;
            return &Slot(last_);
        }

        // New_Items must not be a view of this vector's own block.
        void Append(const Elements_Array& new_items) {
            const int64_t count = new_items.Length();
            const int64_t needed = int64_t{last_} + count;
            if (needed > Index_Last) {
                Ada::Raise(Ada::Constraint_Error, "vector is full");
            }
            const auto n = static_cast<Extended_Index>(needed);
            if (elements_ == &Empty_Elements) {
                Replace_Block(std::max<Extended_Index>(1024, n));
            } else if (elements_->Last < n) {
                Replace_Block(std::max(Doubled(last_), n));
            }
            Index_Type j = 1;
            for (Index_Type i = last_ + 1; i <= n; ++i, ++j) {
                elements_->EA[i - 1] = new_items(j);
            }
            last_ = n;
        }

        // Cursors.

        Cursor First() { return last_ > 0 ? Cursor{this, 1} : No_Element; }
        Cursor Last() { return last_ > 0 ? Cursor{this, last_} : No_Element; }

        // Iteration. The length is read once: elements appended by Process are
        // not visited.

        void Iterate(const std::function<void(const Cursor&)>& process) {
            const Extended_Index n = last_;
            for (Index_Type i = 1; i <= n; ++i) {
                process(Cursor{this, i});
            }
        }

        void Reverse_Iterate(const std::function<void(const Cursor&)>& process) {
            for (Index_Type i = last_; i >= 1; --i) {
                process(Cursor{this, i});
            }
        }

        Iterator Iterate() { return Iterator(this, 0); }
        // Start must designate an element of this vector; its container is not consulted.
        Iterator Iterate(const Cursor& start) {
            Checked(start.Index);
            return Iterator(this, start.Index);
        }

        // Slices and export: new arrays indexed from 1, sharing nothing with the vector.

        Elements_Array Slice(Index_Type first, Extended_Index last) const {
            if (last < first) {
                return Elements_Array();
            }
            Checked(first);
            Checked(last);
            Elements_Array result(static_cast<Extended_Index>(last - first + 1));
            for (Index_Type i = first; i <= last; ++i) {
                result(static_cast<Index_Type>(i - first + 1)) = Slot(i);
            }
            return result;
        }
        Elements_Array Slice(const Subrange& r) const { return Slice(r.First, r.Last); }
        Elements_Array To_Array() const { return Slice(1, last_); }

        // Calls Put with each element in index order, and Put_Between between
        // two consecutive elements.
        void Put(const std::function<void(const Element_Type&)>& put,
                 const std::function<void()>& put_between) {
            const Iterator it = Iterate();
            bool first = true;
            for (Cursor c = it.First(); c != No_Element; c = it.Next(c)) {
                if (!first) {
                    put_between();
                }
                first = false;
                put(*Constant_Reference(c).Element);
            }
        }

        // Equal lengths and equal elements; capacities play no part.
        friend bool operator==(const Vector& left, const Vector& right) {
            if (&left == &right) {
                return true;
            }
            if (left.last_ != right.last_) {
                return false;
            }
            for (Index_Type i = 1; i <= left.last_; ++i) {
                if (!(left.Slot(i) == right.Slot(i))) {
                    return false;
                }
            }
            return true;
        }

        // Range-for over the elements 1 .. length.
        Element_Type* begin() { return elements_->EA; }
        Element_Type* end() { return elements_->EA + last_; }
        const Element_Type* begin() const { return elements_->EA; }
        const Element_Type* end() const { return elements_->EA + last_; }

    private:
        friend struct Fast_Vectors;

        Element_Type& Slot(Index_Type index) { return elements_->EA[index - 1]; }
        const Element_Type& Slot(Index_Type index) const { return elements_->EA[index - 1]; }

        Index_Type Checked(Index_Type index) const {
            if (index < 1 || index > last_) {
                Ada::Raise(Ada::Constraint_Error, "index check failed");
            }
            return index;
        }
        void Check_Not_Empty() const {
            if (last_ == 0) {
                Ada::Raise(Ada::Constraint_Error, "empty vector");
            }
        }

        static Extended_Index Doubled(Extended_Index length) {
            return length > Index_Last / 2 ? Index_Last : static_cast<Extended_Index>(length * 2);
        }

        static Elements_Type* Make_Block(Extended_Index capacity) {
            try {
                auto* block = new Elements_Type;
                block->Last = capacity;
                try {
                    block->EA = new Element_Type[static_cast<size_t>(capacity)]();
                } catch (...) {
                    delete block;
                    throw;
                }
                return block;
            } catch (const std::bad_alloc&) {
                Ada::Raise(Ada::Storage_Error, "heap exhausted");
            }
        }

        static void Release(Elements_Type* block) {
            delete[] block->EA;
            delete block;
        }

        // Makes a block of Capacity default slots and moves the elements into
        // it; the vector is untouched when the block cannot be made.
        void Replace_Block(Extended_Index capacity) {
            Elements_Type* block = Make_Block(capacity);
            const Extended_Index kept = std::min(last_, capacity);
            for (Extended_Index i = 0; i < kept; ++i) {
                block->EA[i] = std::move(elements_->EA[i]);
            }
            if (elements_ != &Empty_Elements) {
                Release(elements_);
            }
            elements_ = block;
        }

        // The copy half of copy construction and assignment; leaves a valid
        // empty vector when the block cannot be made.
        void Copy_Elements_Of(const Vector& source) {
            elements_ = &Empty_Elements;
            last_ = 0;
            if (source.last_ == 0) {
                return;
            }
            Elements_Type* block = Make_Block(source.last_);
            try {
                for (Extended_Index i = 0; i < source.last_; ++i) {
                    block->EA[i] = source.elements_->EA[i];
                }
            } catch (...) {
                Release(block);
                throw;
            }
            elements_ = block;
            last_ = source.last_;
        }

        Elements_Type* elements_ = &Empty_Elements;
        Extended_Index last_ = 0;
    };

    static inline const Vector Empty_Vector{};

    // Hands Source's elements to Target by exchanging their blocks; Source
    // keeps Target's former block with length 0.
    static void Move(Vector& target, Vector& source) {
        if (&target == &source) {
            return;
        }
        std::swap(target.elements_, source.elements_);
        target.last_ = source.last_;
        source.last_ = 0;
    }

    // Free functions on cursors.

    static Element_Type Element(const Cursor& position) {
        if (position.Container == nullptr) {
            Ada::Raise(Ada::Constraint_Error, "cursor has no element");
        }
        return position.Container->Element(position.Index);
    }

    static Extended_Index To_Index(const Cursor& position) {
        return position.Container != nullptr && position.Index <= position.Container->Length() ? position.Index
                                                                                                : No_Index;
    }

    // True for every cursor other than No_Element; the length is not consulted.
    static bool Has_Element(const Cursor& position) { return position != No_Element; }

    static Cursor Next(const Cursor& position) {
        return position.Container != nullptr && position.Index < position.Container->Length()
                   ? Cursor{position.Container, static_cast<Index_Type>(position.Index + 1)}
                   : No_Element;
    }
    static Cursor Previous(const Cursor& position) {
        return position.Container != nullptr && position.Index > 1
                   ? Cursor{position.Container, static_cast<Index_Type>(position.Index - 1)}
                   : No_Element;
    }
    // The forms that update their argument; a cursor without a container stays as it is.
    static void Next(Cursor* position) {
        if (position->Container != nullptr) {
            *position = Next(*position);
        }
    }
    static void Previous(Cursor* position) {
        if (position->Container != nullptr) {
            *position = Previous(*position);
        }
    }
};

}  // namespace Utils
