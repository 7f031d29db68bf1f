// Checking that a call raises the Ada exception a test expects.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ada_exception.hpp"

// What F raised, after checking its name; a test failure and nothing when F
// raises nothing.
template <typename F>
std::optional<Ada::Exception> Raised_As(F&& f, const std::string& name) {
    try {
        f();
    } catch (const Ada::Exception& e) {
        EXPECT_EQ(e.Exception_Name(), name);
        return e;
    }
    ADD_FAILURE() << "nothing raised, expected " << name;
    return std::nullopt;
}

// F raises Name with exactly Message.
template <typename F>
void Expect_Raises(F&& f, const std::string& name, const std::string& message) {
    if (auto e = Raised_As(f, name)) {
        EXPECT_EQ(e->Exception_Message(), message);
    }
}

// F raises Name with a message that starts with Message_Start.
template <typename F>
void Expect_Raises_Starting_With(F&& f, const std::string& name, const std::string& message_start = "") {
    if (auto e = Raised_As(f, name)) {
        EXPECT_EQ(e->Exception_Message().substr(0, message_start.size()), message_start) << e->Exception_Message();
    }
}
