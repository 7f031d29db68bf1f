// Utils::Array: a fixed-length array whose indexes run from 1 to its length,
// the result type of slices and exports of the growable vectors.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ada_exception.hpp"

namespace Utils {

template <typename Element>
class Array {
public:
    using value_type = Element;
    using Index = int32_t;

    Array() = default;
    // Length default elements, indexed 1 .. Length.
    explicit Array(Index length) : items_(length > 0 ? static_cast<size_t>(length) : 0) {}
    Array(std::initializer_list<Element> items) : items_(items) {}

    Index First() const { return 1; }
    Index Last() const { return static_cast<Index>(items_.size()); }
    Index Length() const { return Last(); }
    bool Is_Empty() const { return items_.empty(); }

    // Element at Index; outside First .. Last raises CONSTRAINT_ERROR.
    Element& operator()(Index index) { return items_[Checked(index)]; }
    const Element& operator()(Index index) const { return items_[Checked(index)]; }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    friend bool operator==(const Array& a, const Array& b) { return a.items_ == b.items_; }

private:
    size_t Checked(Index index) const {
        if (index < 1 || index > Last()) {
            Ada::Raise(Ada::Constraint_Error, "index " + std::to_string(index) + " not in 1 .. " +
                                                  std::to_string(Last()));
        }
        return static_cast<size_t>(index - 1);
    }

    std::vector<Element> items_;
};

}  // namespace Utils
