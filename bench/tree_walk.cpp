// tree_walk: the cost of the node runtime on parsed trees. Parses every Ada
// source (.ads/.adb) under the given directories into one context, then times
// over all nodes: a Traverse, a kind search, source ranges, short images,
// texts, typed field reads and the tree dump.
//
//   tree_walk DIR...   one line per measurement: total time and ns per node
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "libadalang/analysis.hpp"
#include "libadalang/iterators.hpp"

namespace fs = std::filesystem;
namespace LAL = Libadalang::Analysis;
namespace Iterators = Libadalang::Iterators;

namespace {

using Clock = std::chrono::steady_clock;

// Measures on the steady clock, so changes to the system time do not affect a measurement; answers
// fractional seconds.
double Seconds_Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Divides by the node count from the first Traverse in every report, even when the action counts
// something else; for example, 0.002 s over 100000 nodes gives 20 ns/node. No nodes gives 0 rather
// than a division by zero. Printing the checksum makes each action's result part of the output.
void Report(const char* what, double seconds, size_t nodes, size_t checksum) {
    std::cout << what << ": " << seconds * 1000 << " ms, " << (nodes ? seconds * 1e9 / nodes : 0)
              << " ns/node (checksum " << checksum << ")\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: tree_walk DIR...\n";
        return 2;
    }
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        // The error_code overload ends the walk of a missing or unreadable directory without
        // throwing; files found before the error are kept, and the next argument is still walked.
        for (fs::recursive_directory_iterator it(argv[i], error), end; !error && it != end; it.increment(error)) {
            std::string ext = it->path().extension().string();
            // The extension test is case-sensitive, so ".ADS" or ".Adb" files are skipped.
            if (it->is_regular_file() && (ext == ".ads" || ext == ".adb")) files.push_back(it->path().string());
        }
    }

    // All units share this one context, and the roots kept below are only used while it lives.
    LAL::Analysis_Context context = LAL::Create_Context();
    std::vector<LAL::Ada_Node> roots;
    auto start = Clock::now();
    for (const std::string& file : files) {
        LAL::Analysis_Unit unit = context.Get_From_File(file);
        // Units whose root is null are not timed, so roots may hold fewer entries than files.
        if (!unit.Root().Is_Null()) roots.push_back(unit.Root());
    }
    double parse_seconds = Seconds_Since(start);
    rusage usage{};
    // ru_maxrss is read here in kilobytes, so the integer division by 1024 gives whole megabytes.
    getrusage(RUSAGE_SELF, &usage);
    std::cout << files.size() << " files, " << roots.size() << " trees, parsed in " << parse_seconds * 1000
              << " ms, max RSS " << usage.ru_maxrss / 1024 << " MB\n";

    // The node total is set only by this walk and is the divisor of every later report, so this
    // walk must come first.
    size_t nodes = 0;
    start = Clock::now();
    for (const LAL::Ada_Node& root : roots)
        root.Traverse([&](const LAL::Ada_Node&) {
            ++nodes;
            return LAL::Into;
        });
    Report("Traverse", Seconds_Since(start), nodes, nodes);

    // Each measurement repeats a full Traverse, so its time includes the plain Traverse cost
    // reported above.
    auto for_all = [&](const char* what, const std::function<size_t(const LAL::Ada_Node&)>& action) {
        size_t checksum = 0;
        auto begin = Clock::now();
        for (const LAL::Ada_Node& root : roots)
            root.Traverse([&](const LAL::Ada_Node& node) {
                checksum += action(node);
                return LAL::Into;
            });
        Report(what, Seconds_Since(begin), nodes, checksum);
    };

    start = Clock::now();
    size_t found = 0;
    for (const LAL::Ada_Node& root : roots)
        found += Iterators::Find(root, Iterators::Kind_Is(Libadalang::Common::Ada_Object_Decl)).Consume().size();
    Report("Find (Kind_Is Object_Decl)", Seconds_Since(start), nodes, found);

    for_all("Sloc_Range", [](const LAL::Ada_Node& node) { return node.Sloc_Range().End.Column; });
    for_all("Short_Image", [](const LAL::Ada_Node& node) { return node.Short_Image().size(); });
    for_all("Text", [](const LAL::Ada_Node& node) { return node.Text().size(); });
    for_all("Children + Is_A", [](const LAL::Ada_Node& node) {
        size_t count = node.Children().size();
        return count + (LAL::Is_A<LAL::Basic_Decl>(node) ? 1 : 0);
    });
    for_all("Typed field read", [](const LAL::Ada_Node& node) {
        return LAL::Is_A<LAL::Basic_Decl>(node) && !node.As_Basic_Decl().F_Aspects().Is_Null() ? size_t{1} : 0;
    });

    // Each root gets a fresh stream, so dumped is the sum of all dump lengths.
    start = Clock::now();
    size_t dumped = 0;
    for (const LAL::Ada_Node& root : roots) {
        std::ostringstream out;
        root.Print(out);
        dumped += out.str().size();
    }
    Report("Print", Seconds_Since(start), nodes, dumped);
    return 0;
}
