// Lexes every .ads/.adb under the given directories (default: the GNAT
// run-time library) and reports the time spent in the lexer alone, with the
// token and failure counts.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "langkit_support/text.hpp"
#include "libadalang/implementation.hpp"

// Every file is read and decoded before any timing starts, so the rounds measure the lexer alone
// and not disk reads or charset decoding.
int main(int argc, char** argv) {
    std::vector<std::string> directories;
    for (int i = 1; i < argc; ++i) directories.emplace_back(argv[i]);
    // Without arguments the program walks one fixed run-time library directory.
    if (directories.empty()) directories.emplace_back("/usr/lib/gcc/x86_64-linux-gnu/12/adainclude");

    std::vector<Langkit_Support::Text::Text_Type> texts;
    size_t characters = 0;
    for (const auto& dir : directories) {
        std::error_code error;
        // The error_code form means a directory that cannot be opened adds no files instead of
        // throwing.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error)) {
            auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".ads" && extension != ".adb")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            texts.push_back(Langkit_Support::Text::Decode(bytes.str(), "iso-8859-1"));
            // The character count comes from the decoded text, not the file bytes, so the MB/s
            // figure below is millions of characters per second.
            characters += texts.back().size();
        }
    }

    size_t tokens = 0, significant = 0, failures = 0;
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        // The counters are reset each round, so the printed counts are one round's, while best
        // keeps only the fastest of the five timings.
        tokens = significant = failures = 0;
        auto start = std::chrono::steady_clock::now();
        for (const auto& text : texts) {
            Libadalang::Implementation::Token_Stream stream;
            Langkit_Support::Diagnostics::Diagnostics_Array diagnostics;
            Libadalang::Implementation::Lex(text, 8, stream, diagnostics);
            tokens += stream.All.size();
            significant += stream.Significant.size();
            failures += diagnostics.size();
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds < best) best = seconds;
    }
    std::printf("files %zu, characters %zu, tokens %zu (significant %zu), lexing failures %zu\n", texts.size(),
                characters, tokens, significant, failures);
    // For example, 40,000,000 characters lexed in 0.5 s prints 80.0 MB/s.
    std::printf("best of 5: %.3f s (%.1f MB/s)\n", best, characters / best / 1e6);
    return 0;
}
