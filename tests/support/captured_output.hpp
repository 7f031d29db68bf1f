// Standard output of the calls made while an object lives, captured.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

class Captured_Output {
public:
    Captured_Output() : saved_(std::cout.rdbuf(text_.rdbuf())) {}
    ~Captured_Output() { std::cout.rdbuf(saved_); }
    Captured_Output(const Captured_Output&) = delete;
    Captured_Output& operator=(const Captured_Output&) = delete;
    std::string Text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* saved_;
};
