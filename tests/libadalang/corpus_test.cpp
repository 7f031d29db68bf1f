// The acceptance corpus: the GNAT run-time library and the Ada libraries
// installed beside it parse with no diagnostic, and their tokens and trivia
// give back every byte. Runs the parse_corpus tool as a separate process.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Exit_Code stays -1 when the pipe cannot be opened or the child did not exit normally, so a
// caller comparing it with 0, 1 or 2 sees a mismatch rather than a stale value.
struct Run_Result {
    int Exit_Code = -1;
    std::string Output;
};

// Runs the command through the shell with popen and collects only its standard output; callers
// append 2>&1 when the tool's diagnostics must land in Output too.
Run_Result Run_Command(const std::string& command) {
    Run_Result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    size_t count;
    while ((count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.Output.append(buffer.data(), count);
    // pclose waits for the child and returns its wait status, which the W macros unpack; a run
    // ended by a signal maps to -1.
    int status = pclose(pipe);
    result.Exit_Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Wraps text in single quotes for the shell, closing, escaping and reopening around each embedded
// quote, so a'b becomes 'a'\''b' and paths with blanks or other metacharacters pass through
// literally.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

std::string Tool() { return std::string(BUILD_DIR) + "/bench/parse_corpus"; }

// The run-time library's source directory, as gnatls reports it.
std::string Gnat_Runtime_Directory() {
    // gnatls -v prints the search paths under this heading, one indented path per line, ended by a
    // blank line; the loop returns the first entry naming an adainclude directory that exists.
    Run_Result gnatls = Run_Command("gnatls -v 2>/dev/null");
    size_t search = gnatls.Output.find("Source Search Path:");
    if (search != std::string::npos) {
        size_t line_start = gnatls.Output.find('\n', search);
        while (line_start != std::string::npos) {
            // line_start sits on the newline before each line; with no newline after the last
            // line, substr clamps the length and line_end becomes npos, which ends the loop.
            size_t line_end = gnatls.Output.find('\n', line_start + 1);
            std::string line = gnatls.Output.substr(line_start + 1, line_end - line_start - 1);
            if (line.empty()) break;
            size_t first = line.find_first_not_of(' ');
            if (first != std::string::npos) {
                std::string path = line.substr(first);
                if (path.find("adainclude") != std::string::npos && fs::is_directory(path)) return path;
            }
            line_start = line_end;
        }
    }
    // Default used when gnatls is absent or lists no such directory; Expect_Clean_Parse then skips
    // the test if this path is not there either.
    return "/usr/lib/gcc/x86_64-linux-gnu/12/adainclude";
}

void Expect_Clean_Parse(const std::string& directory) {
    // GTEST_SKIP returns from this helper only, and the calling test is reported as skipped, not
    // failed.
    if (!fs::is_directory(directory)) GTEST_SKIP() << directory << " is not installed";
    ASSERT_TRUE(fs::exists(Tool())) << Tool();
    Run_Result run = Run_Command(Quoted(Tool()) + " " + Quoted(directory) + " 2>&1");
    EXPECT_EQ(run.Exit_Code, 0) << run.Output;
    EXPECT_NE(run.Output.find(" passed, 0 failed"), std::string::npos) << run.Output;
}

TEST(Corpus, Gnat_Runtime_Parses_Cleanly) { Expect_Clean_Parse(Gnat_Runtime_Directory()); }

TEST(Corpus, Installed_Ada_Libraries_Parse_Cleanly) { Expect_Clean_Parse("/usr/share/ada/adainclude"); }

// The tool itself: a failing file is named with its first diagnostic, the
// summary counts it, and the exit code says so; --dump prints the tree.
TEST(Corpus, Tool_Reports_A_Failing_File) {
    // The process id keeps concurrent runs of this test apart.
    fs::path dir = fs::temp_directory_path() / ("parse_corpus_test_" + std::to_string(getpid()));
    fs::create_directories(dir / "sub");
    {
        FILE* good = fopen((dir / "good.ads").c_str(), "w");
        ASSERT_NE(good, nullptr);
        fputs("package Good is\nend Good;\n", good);
        fclose(good);
        // bad.adb lacks the semicolon after null and sits in a subdirectory, so the walk must
        // recurse; notes.txt has no Ada extension and must not be counted.
        FILE* bad = fopen((dir / "sub" / "bad.adb").c_str(), "w");
        ASSERT_NE(bad, nullptr);
        fputs("procedure Bad is\nbegin\n   null\nend Bad;\n", bad);
        fclose(bad);
        FILE* other = fopen((dir / "notes.txt").c_str(), "w");
        ASSERT_NE(other, nullptr);
        fputs("not Ada", other);
        fclose(other);
    }
    Run_Result run = Run_Command(Quoted(Tool()) + " " + Quoted(dir.string()) + " 2>&1");
    EXPECT_EQ(run.Exit_Code, 1) << run.Output;
    EXPECT_NE(run.Output.find("bad.adb:4:1: Missing ';'"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("1 passed, 1 failed"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("MB/s"), std::string::npos) << run.Output;

    Run_Result dump = Run_Command(Quoted(Tool()) + " --dump " + Quoted((dir / "good.ads").string()) + " 2>&1");
    EXPECT_EQ(dump.Exit_Code, 0) << dump.Output;
    // rfind at position 0 checks that the dump starts with the root node; its range ends at 2:10
    // because "end Good;" fills columns 1 to 9 and ends are exclusive.
    EXPECT_EQ(dump.Output.rfind("CompilationUnit[1:1-2:10]", 0), 0u) << dump.Output;

    Run_Result usage = Run_Command(Quoted(Tool()) + " 2>&1");
    EXPECT_EQ(usage.Exit_Code, 2) << usage.Output;
    fs::remove_all(dir);
}

}  // namespace
