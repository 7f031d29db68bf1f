// One exception type for every error of the project. Each carries the Ada-style
// full name of the error it stands for ("CONSTRAINT_ERROR",
// "GNATCOLL.PROJECTS.INVALID_PROJECT", ...) and a message, so that the report
// printed for it reads as the Ada run-time would print it.
#pragma once

#include <stdexcept>
#include <string>

namespace Ada {

class Exception : public std::runtime_error {
public:
    Exception(std::string full_name, std::string message)
        : std::runtime_error(message), name_(std::move(full_name)) {}

    const std::string& Exception_Name() const noexcept { return name_; }
    std::string Exception_Message() const { return what(); }

private:
    std::string name_;
};

// The standard names, written once.
inline constexpr const char* Constraint_Error = "CONSTRAINT_ERROR";
inline constexpr const char* Program_Error = "PROGRAM_ERROR";
inline constexpr const char* Storage_Error = "STORAGE_ERROR";
inline constexpr const char* Use_Error = "ADA.IO_EXCEPTIONS.USE_ERROR";
inline constexpr const char* Name_Error = "ADA.IO_EXCEPTIONS.NAME_ERROR";
inline constexpr const char* Device_Error = "ADA.IO_EXCEPTIONS.DEVICE_ERROR";

[[noreturn]] inline void Raise(const char* full_name, std::string message = {}) {
    throw Exception(full_name, std::move(message));
}

}  // namespace Ada
