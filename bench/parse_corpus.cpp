// parse_corpus: parses every Ada source (.ads/.adb) under the given
// directories and reports the files that do not parse cleanly: a diagnostic,
// or a token stream whose tokens and trivia do not give back the file's bytes.
//
//   parse_corpus [--fresh] DIR...   one line per failing file, then
//                                   "N passed, M failed" and the throughput
//   parse_corpus --dump FILE        the tree of FILE and its diagnostics
//
// --fresh parses each file in a context of its own instead of one shared
// context. Exits with 1 when a file fails, 2 on bad usage.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ada_exception.hpp"
#include "ada_sources.hpp"
#include "langkit_support/diagnostics.hpp"
#include "langkit_support/text.hpp"
#include "libadalang/analysis.hpp"

namespace fs = std::filesystem;
namespace LAL = Libadalang::Analysis;
using Libadalang::Implementation::Unit_Impl;

namespace {

constexpr const char* Charset = "iso-8859-1";

// Returns false only when the file cannot be opened or the stream ends in an error state other
// than end of file; an empty file reads as an empty string and counts as read.
bool Read_File(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return static_cast<bool>(in) || in.eof();
}

// Where the text rebuilt from the tokens and trivia first differs from the
// unit's text, or an empty string when it does not.
std::string Round_Trip_Fault(const Unit_Impl& unit, const std::string& bytes) {
    const auto& text = unit.Text;
    Langkit_Support::Text::Text_Type rebuilt;
    rebuilt.reserve(text.size());
    uint32_t expected_offset = 0;
    // Tokens and trivia must tile the text from offset 0 with no gap or overlap: if one token
    // covers offsets 0 to 8 (length 9) and the next starts at 10, the report is "starts at offset
    // 10, expected 9".
    for (const auto& token : unit.Tokens.All) {
        if (token.Offset != expected_offset)
            return "token at line " + std::to_string(token.Line) + " column " + std::to_string(token.Column) +
                   " starts at offset " + std::to_string(token.Offset) + ", expected " +
                   std::to_string(expected_offset);
        // This bound is checked before append, so a token whose length runs past the text is
        // reported instead of being copied.
        if (static_cast<size_t>(token.Offset) + token.Length > text.size())
            return "token at line " + std::to_string(token.Line) + " runs past the end of the text";
        rebuilt.append(text, token.Offset, token.Length);
        expected_offset = token.Offset + token.Length;
    }
    // Reached when every token is contiguous but the last one ends before the text does, leaving a
    // tail that no token or trivia covers.
    if (rebuilt != text)
        return "tokens and trivia end at offset " + std::to_string(rebuilt.size()) + " of " +
               std::to_string(text.size());
    // Re-encoding the rebuilt text and comparing it with the raw file bytes also catches
    // characters the decoding did not keep; at ends at the first differing byte, or at the shorter
    // length when one string is a prefix of the other.
    std::string encoded = Langkit_Support::Text::Encode(rebuilt, Charset);
    if (encoded != bytes) {
        size_t at = 0;
        while (at < encoded.size() && at < bytes.size() && encoded[at] == bytes[at]) ++at;
        return "tokens and trivia differ from the file's bytes at byte " + std::to_string(at);
    }
    return "";
}

// Prints the tree only when the unit has a root, then each diagnostic prefixed by the file name.
// Returns 1 when there are diagnostics, 0 otherwise, and 2 when the file cannot be read.
int Dump(const std::string& path) {
    std::string bytes;
    if (!Read_File(path, bytes)) {
        std::cerr << "parse_corpus: cannot read " << path << "\n";
        return 2;
    }
    auto context = LAL::Create_Context(Charset);
    auto unit = context.Get_From_Buffer(path, Charset, bytes);
    if (!unit.Root().Is_Null()) unit.Root().Print(std::cout);
    for (const auto& diagnostic : unit.Diagnostics())
        std::cout << fs::path(path).filename().string() << ":"
                  << Langkit_Support::Diagnostics::To_Pretty_String(diagnostic) << "\n";
    return unit.Has_Diagnostics() ? 1 : 0;
}

void Usage() {
    std::cerr << "usage: parse_corpus [--fresh] DIR...\n"
                 "       parse_corpus --dump FILE\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> dirs;
    bool fresh = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--dump") {
            // --dump must be followed by exactly one argument that is also the last one: "--dump
            // a.adb" is accepted, "--dump a.adb b" is a usage error. Because Dump returns at once,
            // any --fresh or directories given before it are ignored.
            if (i + 1 != argc - 1) {
                Usage();
                return 2;
            }
            try {
                return Dump(argv[i + 1]);
            } catch (const Ada::Exception& e) {
                std::cerr << "parse_corpus: " << e.what() << "\n";
                return 2;
            }
        }
        if (arg == "--fresh")
            fresh = true;
        else if (!arg.empty() && arg[0] == '-') {
            Usage();
            return 2;
        } else
            dirs.push_back(arg);
    }
    if (dirs.empty()) {
        Usage();
        return 2;
    }

    std::vector<std::string> files;
    for (const auto& dir : dirs) {
        std::error_code error;
        // Every directory is checked before any parsing starts, so one bad path ends the run with
        // 2 and no results.
        if (!fs::is_directory(dir, error)) {
            std::cerr << "parse_corpus: not a directory: " << dir << "\n";
            return 2;
        }
        Ada_Sources::Add(dir, files);
    }
    // Sorting makes the failure lines come out in the same order whatever order the walk returned.
    std::sort(files.begin(), files.end());

    auto shared_context = LAL::Create_Context(Charset);
    size_t passed = 0, failed = 0, total_bytes = 0;
    std::chrono::steady_clock::duration parse_time{};
    for (const auto& path : files) {
        std::string bytes;
        if (!Read_File(path, bytes)) {
            std::cout << path << ": cannot read the file\n";
            ++failed;
            continue;
        }
        total_bytes += bytes.size();
        std::string fault;
        try {
            // With --fresh each file gets a new context; otherwise every file goes through
            // shared_context, so the units parsed earlier are still in it.
            auto context = fresh ? LAL::Create_Context(Charset) : shared_context;
            // Only Get_From_Buffer is timed; reading the file and the round-trip check are left
            // out. total_bytes, however, counts every file that was read, including those that
            // fail later.
            auto begin = std::chrono::steady_clock::now();
            auto unit = context.Get_From_Buffer(path, Charset, bytes);
            parse_time += std::chrono::steady_clock::now() - begin;
            // Only the first diagnostic is shown, and the round trip is checked only for a unit
            // with no diagnostics and a tree.
            if (unit.Has_Diagnostics())
                fault = Langkit_Support::Diagnostics::To_Pretty_String(unit.Diagnostics().front());
            else if (unit.Root().Is_Null())
                fault = "no tree";
            else
                fault = Round_Trip_Fault(*unit.Internal(), bytes);
        } catch (const Ada::Exception& e) {
            // When Get_From_Buffer throws, parse_time is not updated, so that file's parse time is
            // missing from the total.
            fault = std::string("raised ") + e.what();
        }
        if (fault.empty()) {
            ++passed;
        } else {
            ++failed;
            std::cout << path << ":" << fault << "\n";
        }
    }

    double seconds = std::chrono::duration<double>(parse_time).count();
    // Megabytes are 1024*1024 bytes: 10,485,760 bytes parsed in 0.5 s prints 10.00 MB and 20.0
    // MB/s.
    double megabytes = static_cast<double>(total_bytes) / (1024.0 * 1024.0);
    struct rusage usage {};
    // On Linux ru_maxrss is in kilobytes, hence the division by 1024. It is the whole process's
    // peak, file reading and shared context included.
    getrusage(RUSAGE_SELF, &usage);
    std::cout << passed << " passed, " << failed << " failed\n";
    char line[200];
    std::snprintf(line, sizeof line, "%.2f MB parsed in %.3f s, %.1f MB/s, peak resident memory %.1f MB\n",
                  megabytes, seconds, seconds > 0 ? megabytes / seconds : 0.0,
                  static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::cout << line;
    return failed == 0 ? 0 : 1;
}
