// source_walk: the default walk's cost on a tree where links multiply the
// paths to a directory. For each length N builds, in a scratch directory,
// directories l1 to lN, each holding two links to the next (2^(N-1) paths
// lead to lN, no cycle), and times Find_Files over it: the time should follow
// the tree's real size, not the number of paths.
//
//   source_walk [N...]   default 10 16 20 28 32; one line per length
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "libadalang/auto_provider.hpp"

namespace fs = std::filesystem;

namespace {

void Make_Chain(const fs::path& root, int levels) {
    for (int i = 1; i <= levels; ++i) fs::create_directory(root / ("l" + std::to_string(i)));
    for (int i = 1; i < levels; ++i) {
        const fs::path next = "../l" + std::to_string(i + 1);
        fs::create_directory_symlink(next, root / ("l" + std::to_string(i)) / "a");
        fs::create_directory_symlink(next, root / ("l" + std::to_string(i)) / "b");
    }
    std::ofstream(root / ("l" + std::to_string(levels)) / "deep.ads") << "package Deep is end Deep;\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> lengths;
    for (int i = 1; i < argc; ++i) lengths.push_back(std::stoi(argv[i]));
    if (lengths.empty()) lengths = {10, 16, 20, 28, 32};

    const std::regex pattern(R"(.*\.(ads|adb)$)");
    for (int levels : lengths) {
        std::string name = (fs::temp_directory_path() / "source_walk-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) {
            std::cerr << "source_walk: cannot make " << name << '\n';
            return 1;
        }
        const fs::path root(name);
        Make_Chain(root, levels);
        const GNATCOLL::VFS::File_Array start{GNATCOLL::VFS::Create(root.string() + "/")};
        const auto begin = std::chrono::steady_clock::now();
        const auto found = Libadalang::Auto_Provider::Find_Files(pattern, start);
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - begin;
        std::cout << levels << " levels: " << seconds.count() << " s, " << found->size() << " file(s) found\n";
        fs::remove_all(root);
    }
    return 0;
}
