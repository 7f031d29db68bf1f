// parse_malformed: the parser's cost on malformed input. Builds several kinds
// of bad source text in memory at 1, 2, 4 and 8 MB, parses each in a child
// process and prints its wall-clock and processor time, peak memory and
// diagnostic count, so that a cost that grows faster than the input shows as
// a ratio above 2 between consecutive sizes (processor time moves less than
// the wall clock when the machine is shared). "peak B/B" is the peak memory
// per input byte, the figure that garbage files (open_parens, random_bytes,
// nul_bytes) must keep small.
//
//   parse_malformed [--sizes 1,2,4,8] [--kind NAME]... [--write DIR]
//
// --write DIR writes each generated text to DIR/<kind>_<size>mb.adb instead
// of parsing it (to compare trees and diagnostics between two builds).
// Exits with 2 on bad usage, 1 when a child fails (crash, exception).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "ada_exception.hpp"
#include "libadalang/analysis.hpp"

namespace LAL = Libadalang::Analysis;

namespace {

constexpr size_t Megabyte = 1024 * 1024;

// Repeats Line until Text reaches Size bytes.
void Fill(std::string& text, const std::string& line, size_t size) {
    while (text.size() < size) text += line;
}

std::string Library_Decls(size_t size) {
    std::string text;
    Fill(text, "X : Integer := 1;\n", size);
    return text;
}

std::string Decl_Part_Stray(size_t size) {
    std::string text = "package body P is\n";
    Fill(text, "   X : Integer := 1; ) then => 3 ;\n", size);
    return text + "begin\n   null;\nend P;\n";
}

std::string Stmt_List_Stray(size_t size) {
    std::string text = "procedure P is\nbegin\n";
    Fill(text, "   X := 1; ) => is 3 ;\n", size);
    return text + "end P;\n";
}

// Nested parentheses deeper than the nesting limit, then 'end;' leftovers
// for the recovery to go through.
std::string Deep_Nesting(size_t size) {
    std::string text = "procedure P is\nbegin\n   X := ";
    text.append(size / 4, '(');
    text += "\n";
    Fill(text, "end;\n", size);
    return text;
}

std::string Random_Bytes(size_t size) {
    std::string text;
    text.reserve(size);
    uint64_t state = 0x9E3779B97F4A7C15u;
    while (text.size() < size) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        text += static_cast<char>(state & 0xFF);
    }
    return text;
}

std::string Open_Parens(size_t size) { return std::string(size, '('); }

std::string Nul_Bytes(size_t size) { return std::string(size, '\0'); }

std::string Unterminated_Strings(size_t size) {
    std::string text = "package P is\n";
    Fill(text, "   S : String := \"no closing quote ; end P;\n", size);
    return text;
}

std::string Only_End(size_t size) {
    std::string text;
    Fill(text, "end;\n", size);
    return text;
}

struct Kind {
    const char* Name;
    std::function<std::string(size_t)> Generate;
};

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds{
        {"library_decls", Library_Decls},   {"decl_part_stray", Decl_Part_Stray},
        {"stmt_list_stray", Stmt_List_Stray}, {"deep_nesting", Deep_Nesting},
        {"random_bytes", Random_Bytes},     {"unterminated_strings", Unterminated_Strings},
        {"only_end", Only_End},             {"open_parens", Open_Parens},
        {"nul_bytes", Nul_Bytes},
    };
    return kinds;
}

struct Result {
    double Seconds = 0;
    size_t Diagnostics = 0;
};

// Parses in a child so that each input has its own peak memory; the child
// reports through a pipe, its peak memory comes from wait4.
bool Measure(const std::string& text, Result& result, double& processor_seconds, double& peak_megabytes) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(fds[0]);
        Result measured;
        try {
            const auto begin = std::chrono::steady_clock::now();
            auto context = LAL::Create_Context("iso-8859-1");
            auto unit = context.Get_From_Buffer("malformed.adb", "", text);
            measured.Diagnostics = unit.Diagnostics().size();
            measured.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        } catch (const Ada::Exception& e) {
            std::cerr << "raised " << e.what() << "\n";
            _exit(1);
        }
        ssize_t written = write(fds[1], &measured, sizeof measured);
        _exit(written == static_cast<ssize_t>(sizeof measured) ? 0 : 1);
    }
    close(fds[1]);
    ssize_t got = read(fds[0], &result, sizeof result);
    close(fds[0]);
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child) return false;
    peak_megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    processor_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return got == static_cast<ssize_t>(sizeof result) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<size_t> Parse_Sizes(const std::string& list) {
    std::vector<size_t> sizes;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        size_t value = std::strtoul(list.substr(start, comma - start).c_str(), nullptr, 10);
        if (value == 0) return {};
        sizes.push_back(value);
        start = comma + 1;
    }
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<size_t> sizes{1, 2, 4, 8};
    std::vector<std::string> selected;
    std::string write_dir;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--sizes" && i + 1 < argc) {
            sizes = Parse_Sizes(argv[++i]);
        } else if (arg == "--kind" && i + 1 < argc) {
            selected.emplace_back(argv[++i]);
        } else if (arg == "--write" && i + 1 < argc) {
            write_dir = argv[++i];
        } else {
            sizes.clear();
        }
        if (sizes.empty()) {
            std::cerr << "usage: parse_malformed [--sizes 1,2,4,8] [--kind NAME]... [--write DIR]\n";
            return 2;
        }
    }

    int status = 0;
    if (write_dir.empty())
        std::printf("%-22s %4s %8s %10s %8s %9s %9s %12s\n", "kind", "MB", "wall s", "process s", "ratio", "peak MB",
                    "peak B/B", "diagnostics");
    for (const Kind& kind : Kinds()) {
        if (!selected.empty() && std::find(selected.begin(), selected.end(), kind.Name) == selected.end()) continue;
        double previous = 0;
        for (size_t size : sizes) {
            const std::string text = kind.Generate(size * Megabyte);
            if (!write_dir.empty()) {
                std::ofstream(write_dir + "/" + kind.Name + "_" + std::to_string(size) + "mb.adb", std::ios::binary)
                    << text;
                continue;
            }
            Result result;
            double processor = 0, peak = 0;
            if (!Measure(text, result, processor, peak)) {
                std::printf("%-22s %4zu   FAILED\n", kind.Name, size);
                status = 1;
                continue;
            }
            // Processor time is the child's: the parse and the unit's teardown.
            std::printf("%-22s %4zu %8.3f %10.3f %8.2f %9.1f %9.1f %12zu\n", kind.Name, size, result.Seconds,
                        processor, previous > 0 ? processor / previous : 0.0, peak,
                        peak * static_cast<double>(Megabyte) / static_cast<double>(text.size()), result.Diagnostics);
            std::fflush(stdout);
            previous = processor;
        }
    }
    return status;
}
