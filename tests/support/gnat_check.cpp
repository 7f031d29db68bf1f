/*
 * Compiles Ada sources of a scratch tree with GNAT in check-only mode and looks programs up on
 * PATH. Compile_Errors builds one shared argument list of flags and include directories, then runs
 * gcc once per matching source and joins the output of each failed run.
 */
#include "gnat_check.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace Gnat_Check {

namespace fs = std::filesystem;

std::string Compile_Errors(const Scratch::Directory& dir, const std::vector<std::string>& flags,
                           const std::string& only) {
    std::vector<std::string> arguments = {"-c", "-gnatc"};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    arguments.push_back("-I" + dir.Path());
    for (const std::string& path : dir.List()) {
        // Directory entries from List end in '/', so every subdirectory of the tree joins the
        // search path.
        if (path.ends_with("/")) arguments.push_back("-I" + dir.Path(path));
    }
    arguments.push_back("-I" + std::string(TESTS_DIR) + "/fixtures/conversions/support");
    arguments.push_back("-I" + Kernel_Stand_In_Directory);
    std::string errors;
    for (const std::string& path : dir.List()) {
        const bool ada = path.ends_with(".adb") || path.ends_with(".ads");
        // Only is a prefix of the relative path, and the default empty Only matches every source.
        if (!ada || !path.starts_with(only)) continue;
        std::vector<std::string> command = arguments;
        command.push_back(path);
        Scratch::Result run = Scratch::Run("/usr/bin/gcc", command, dir.Path());
        // Empty when every compile exits 0; otherwise each failing file's name followed by its
        // stdout and stderr.
        if (run.Status != 0) errors += path + ":\n" + run.Out + run.Err;
    }
    return errors;
}

std::string On_Path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream directories(path == nullptr ? "" : path);
    for (std::string directory; std::getline(directories, directory, ':');) {
        // An empty PATH entry stands for the current directory, so "a::b" also searches "."; the
        // first executable match wins.
        const fs::path candidate = fs::path(directory.empty() ? "." : directory) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

}  // namespace Gnat_Check
