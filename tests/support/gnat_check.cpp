#include "gnat_check.hpp"

namespace Gnat_Check {

std::string Compile_Errors(const Scratch::Directory& dir, const std::vector<std::string>& flags,
                           const std::string& only) {
    std::vector<std::string> arguments = {"-c", "-gnatc"};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    arguments.push_back("-I" + dir.Path());
    for (const std::string& path : dir.List()) {
        if (path.ends_with("/")) arguments.push_back("-I" + dir.Path(path));
    }
    arguments.push_back("-I" + std::string(TESTS_DIR) + "/fixtures/conversions/support");
    std::string errors;
    for (const std::string& path : dir.List()) {
        const bool ada = path.ends_with(".adb") || path.ends_with(".ads");
        if (!ada || !path.starts_with(only)) continue;
        std::vector<std::string> command = arguments;
        command.push_back(path);
        Scratch::Result run = Scratch::Run("/usr/bin/gcc", command, dir.Path());
        if (run.Status != 0) errors += path + ":\n" + run.Out + run.Err;
    }
    return errors;
}

}  // namespace Gnat_Check
