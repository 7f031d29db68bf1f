// parse_runtime: parses every Ada source of the GNAT run-time library (or of
// the given directories) as a tool run does: one shared analysis context,
// every unit read from its file and kept to the end.
//
//   parse_runtime [DIR...]
//
// Prints the volume, the wall-clock and processor time of the parse (file
// reading included), the throughput, the page faults and the peak resident
// memory of the process. Processor time and page faults move less than the
// wall clock when the machine is shared. Exits with 1 when a unit has
// diagnostics or no tree, 2 on bad usage.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ada_exception.hpp"
#include "ada_sources.hpp"
#include "libadalang/analysis.hpp"

namespace fs = std::filesystem;
namespace LAL = Libadalang::Analysis;

namespace {

constexpr const char* Default_Directory = "/usr/lib/gcc/x86_64-linux-gnu/12/adainclude";

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

struct Usage {
    double Processor_Seconds;
    long Minor_Faults;
    double Peak_Megabytes;
};

Usage Current_Usage() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return {Seconds(usage.ru_utime) + Seconds(usage.ru_stime), usage.ru_minflt,
            static_cast<double>(usage.ru_maxrss) / 1024.0};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> dirs(argv + 1, argv + argc);
    if (dirs.empty()) dirs.emplace_back(Default_Directory);

    std::vector<std::string> files;
    uintmax_t total_bytes = 0;
    for (const auto& dir : dirs) {
        std::error_code error;
        if (!fs::is_directory(dir, error)) {
            std::cerr << "parse_runtime: not a directory: " << dir << "\n";
            return 2;
        }
        Ada_Sources::Add(dir, files, &total_bytes);
    }
    std::sort(files.begin(), files.end());

    const Usage before = Current_Usage();
    const auto begin = std::chrono::steady_clock::now();
    size_t failed = 0;
    auto context = LAL::Create_Context("iso-8859-1");
    for (const auto& path : files) {
        try {
            auto unit = context.Get_From_File(path);
            if (unit.Has_Diagnostics() || unit.Root().Is_Null()) ++failed;
        } catch (const Ada::Exception& e) {
            std::cerr << path << ": raised " << e.what() << "\n";
            ++failed;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const Usage after = Current_Usage();

    const double megabytes = static_cast<double>(total_bytes) / (1024.0 * 1024.0);
    const double processor = after.Processor_Seconds - before.Processor_Seconds;
    std::printf("%zu files, %zu with diagnostics, %.2f MB\n", files.size(), failed, megabytes);
    std::printf("wall %.3f s (%.1f MB/s), processor %.3f s (%.1f MB/s)\n", wall, wall > 0 ? megabytes / wall : 0.0,
                processor, processor > 0 ? megabytes / processor : 0.0);
    std::printf("minor page faults %ld, peak resident memory %.1f MB\n", after.Minor_Faults - before.Minor_Faults,
                after.Peak_Megabytes);
    return failed == 0 ? 0 : 1;
}
