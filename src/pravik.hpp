// Pravik: the tool's entry point (pravik.cpp) and the error report that its
// handler prints.
#pragma once

#include <exception>
#include <ios>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "ada_exception.hpp"
#include "vuro_processing.hpp"

namespace Pravik {

// Raised when a unit holds a task type declaration.
using Vuro_Processing::Feature_Not_Implemented;

// An Ada exception holds at most this many characters of its message.
inline constexpr size_t Message_Max_Length = 200;

// The full Ada name and the message of an error. Errors of the C++ run-time
// get the names of their Ada counterparts.
inline std::pair<std::string, std::string> Exception_Information(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Ada::Exception& e) {
        return {e.Exception_Name(), e.Exception_Message()};
    } catch (const std::bad_alloc&) {
        return {Ada::Storage_Error, "heap exhausted"};
    } catch (const std::length_error& e) {
        return {Ada::Storage_Error, e.what()};
    } catch (const std::ios_base::failure& e) {
        return {Ada::Device_Error, e.what()};
    } catch (const std::out_of_range& e) {
        return {Ada::Constraint_Error, e.what()};
    } catch (const std::exception& e) {
        return {Ada::Program_Error, e.what()};
    } catch (...) {
        return {Ada::Program_Error, "unknown exception"};
    }
}

// One line: "raised NAME", then " : " and the message cut to
// Message_Max_Length characters when there is one.
inline void Put_Exception_Information(std::ostream& out,
                                      const std::pair<std::string, std::string>& error) {
    out << "raised " << error.first;
    if (!error.second.empty()) out << " : " << error.second.substr(0, Message_Max_Length);
    out << '\n';
}

}  // namespace Pravik
