// Compile checks of converted programs with GNAT, against the stand-in of the
// kernel's package and the fixtures' support packages.
#pragma once

#include <string>
#include <vector>

#include "scratch.hpp"

namespace Gnat_Check {

// Ada 2012, as the fixtures are written.
inline const std::vector<std::string> Ada_2012 = {"-gnat2012"};

// Every Ada source of the directory whose path starts with Only and that is
// not a backup, compiled for checking only (gcc -c -gnatc) with Flags, with
// the kernel's stand-in, the fixtures' support packages and every directory
// of the tree on the search path; the compiler's report on failure, empty
// when everything compiles.
std::string Compile_Errors(const Scratch::Directory& dir, const std::vector<std::string>& flags = Ada_2012,
                           const std::string& only = "");

}  // namespace Gnat_Check
