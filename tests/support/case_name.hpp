// The name generator of every table-driven test: each case is named after
// its row's Name field, so that test lists and ctest lines say what it tests
// instead of printing the row's bytes. Each row type also has a PrintTo that
// prints that Name, for googletest's failure messages and test lists.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct Case_Name {
    // Anything but a letter or a digit becomes '_', which keeps the name an
    // identifier as googletest requires.
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const {
        std::string name = info.param.Name;
        for (char& c : name) {
            bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            if (!alphanumeric) c = '_';
        }
        return name;
    }
};
