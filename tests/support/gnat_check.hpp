// Judging converted programs as a user would: compiling them with GNAT.
#pragma once

#include <string>
#include <vector>

#include "scratch.hpp"

namespace Gnat_Check {

// The kernel's stand-in, the one shipped with the bundled example.
inline const std::string Kernel_Stand_In_Directory = std::string(TESTS_DIR) + "/../examples/kernel";

// Ada 2012, as the test programs are written.
inline const std::vector<std::string> Ada_2012 = {"-gnat2012"};

// Every Ada source of the directory whose path starts with Only and that is
// not a backup, compiled for checking only with Flags, with the kernel's
// stand-in, the fixtures' support packages and every directory of the tree
// on the search path; the compiler's report on failure.
std::string Compile_Errors(const Scratch::Directory& dir, const std::vector<std::string>& flags = Ada_2012,
                           const std::string& only = "");

// A program's path as PATH finds it; empty when it is not there.
std::string On_Path(const std::string& program);

}  // namespace Gnat_Check
