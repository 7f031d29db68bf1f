#include "vuro_io.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ada_exception.hpp"
#include "scratch.hpp"

namespace fs = std::filesystem;

namespace {

// A fresh directory, removed with its content at the end of the scope.
struct Temp_Dir {
    explicit Temp_Dir(const std::string& name)
        : Path(fs::temp_directory_path() / ("vuro_io_" + name + "_" + std::to_string(::getpid()))) {
        fs::remove_all(Path);
        fs::create_directories(Path);
    }
    ~Temp_Dir() {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
    fs::path Path;
};

// Runs the writes with the writer pointed at a fresh file, at the given number
// of levels, and returns what reached the file. The level is brought back to 0.
template <typename Writes>
std::string Capture(int levels, Writes writes) {
    Temp_Dir dir("capture");
    fs::path file = dir.Path / "out";
    Vuro_IO::File_Descriptor fd = Vuro_IO::Create_File(file.string());
    EXPECT_GE(fd, 0);
    for (int i = 0; i < levels; ++i) Vuro_IO::Write_Indentation();
    writes();
    for (int i = 0; i < levels; ++i) Vuro_IO::Remove_Indentation();
    Vuro_IO::Close_File(fd);
    return Scratch::Read_File(file);
}

struct Line_Case {
    const char* name;
    int levels;
    std::string text;
    std::string expected;
};

std::string Repeat(char c, size_t n) { return std::string(n, c); }

}  // namespace

TEST(Vuro_IO_Write_Line, Lines_Follow_The_Writer_Rules) {
    const std::vector<Line_Case> cases = {
        {"plain line at level 0", 0, "x", "x\n"},
        {"trailing blanks dropped", 1, "x  ", "   x\n"},
        {"blank-only text is an empty line", 1, "   ", "\n"},
        {"empty text never indented", 2, "", "\n"},
        {"line feed splits, each part indented", 1, "a\nb", "   a\n   b\n"},
        {"continuation keeps its own blanks", 1, "a\n   b", "   a\n      b\n"},
        {"text ending in a line feed adds an empty line", 1, "a\n", "   a\n\n"},
        {"carriage return and blanks before it stay", 0, "a \r", "a \r\n"},
        {"lone carriage return is indented", 1, "\r", "   \r\n"},
        {"trailing tab stays", 0, "a\t", "a\t\n"},
        {"32,762 characters still indented", 1, Repeat('x', 32'762),
         "   " + Repeat('x', 32'762) + "\n"},
        {"32,763 characters written unindented", 1, Repeat('x', 32'763),
         Repeat('x', 32'763) + "\n"},
        // The longest line GNAT reads is written whole; blanks after it go.
        {"32,765 characters and blanks", 0, Repeat('x', 32'765) + Repeat(' ', 10) + "\n",
         Repeat('x', 32'765) + "\n\n"},
    };
    for (const Line_Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Capture(c.levels, [&] { Vuro_IO::Write_Line(c.text); }), c.expected);
    }
}

// A line is never cut: one that GNAT would not read raises, naming the line
// of the source it comes from, and nothing of it is written.
TEST(Vuro_IO_Write_Line, Line_Too_Long_For_GNAT_Is_Refused) {
    const std::string too_long = Repeat('x', 32'766);
    const struct {
        const char* name;
        int origin_line;  // 0: not known
        std::string text;
        std::string message;
    } cases[] = {
        {"first line", 7, too_long, "Line 7 of p.adb would be 32766 characters long"},
        {"third line of a text", 7, "a\nb\n" + too_long + "\nc", "Line 9 of p.adb would be 32766"},
        {"line not known", 0, Repeat('y', 40'000), "A line of p.adb would be 40000 characters long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = Capture(1, [&] {
            Vuro_IO::Set_Origin("src/p.adb", c.origin_line);
            try {
                Vuro_IO::Write_Line(c.text);
                ADD_FAILURE() << "no error";
            } catch (const Ada::Exception& e) {
                EXPECT_EQ(e.Exception_Name(), "PROGRAM_ERROR");
                EXPECT_TRUE(e.Exception_Message().starts_with(c.message)) << e.Exception_Message();
                EXPECT_TRUE(e.Exception_Message().ends_with(
                    " characters long once converted, longer than GNAT accepts (32765)"))
                    << e.Exception_Message();
            }
            // The writer goes on with the next line.
            Vuro_IO::Write_Line("z");
        });
        EXPECT_EQ(written.find("xx"), std::string::npos);
        EXPECT_TRUE(written.ends_with("   z\n")) << written.substr(0, 80);
    }
}

TEST(Vuro_IO_Write_Line, New_Line_Is_Never_Indented) {
    EXPECT_EQ(Capture(2, [] { Vuro_IO::New_Line(); }), "\n");
}

// On a sequenced-packet socket every write arrives as one message, so the
// messages show how the lines were handed to the platform.
TEST(Vuro_IO_Write_Line, Each_Line_Is_One_Write) {
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sockets), 0);
    Vuro_IO::Set_Output(sockets[0]);
    Vuro_IO::Write_Indentation();
    Vuro_IO::Write_Line("a\n\nb  ");
    Vuro_IO::Write_Line(Repeat('x', 32'763));
    Vuro_IO::Remove_Indentation();
    Vuro_IO::Set_Output(1);

    std::vector<std::string> writes;
    std::vector<char> message(40'000);
    for (int i = 0; i < 4; ++i) {
        const ssize_t size = ::recv(sockets[1], message.data(), message.size(), MSG_DONTWAIT);
        if (size < 0) break;
        writes.emplace_back(message.data(), static_cast<size_t>(size));
    }
    ::close(sockets[0]);
    ::close(sockets[1]);
    EXPECT_EQ(writes, (std::vector<std::string>{"   a\n", "\n", "   b\n", Repeat('x', 32'763) + "\n"}));
}

TEST(Vuro_IO_Indentation, Counts_Modulo_40) {
    // From 0, one step back is 37 blanks; thirteen steps in from 0 give 39,
    // one more wraps to 2; a step back from 2 restores 39.
    EXPECT_EQ(Capture(0, [] {
                  Vuro_IO::Remove_Indentation();
                  Vuro_IO::Write_Line("a");
                  Vuro_IO::Write_Indentation();
              }),
              Repeat(' ', 37) + "a\n");
    EXPECT_EQ(Capture(0, [] {
                  for (int i = 0; i < 13; ++i) Vuro_IO::Write_Indentation();
                  Vuro_IO::Write_Line("b");
                  Vuro_IO::Write_Indentation();
                  Vuro_IO::Write_Line("c");
                  Vuro_IO::Remove_Indentation();
                  Vuro_IO::Write_Line("d");
                  for (int i = 0; i < 13; ++i) Vuro_IO::Remove_Indentation();
                  Vuro_IO::Write_Line("e");
              }),
              Repeat(' ', 39) + "b\n" + Repeat(' ', 2) + "c\n" + Repeat(' ', 39) + "d\ne\n");
}

TEST(Vuro_IO_Trim, Removes_Only_Blanks) {
    EXPECT_EQ(Vuro_IO::Trim("  a b  "), "a b");
    EXPECT_EQ(Vuro_IO::Trim("\ta "), "\ta");
    EXPECT_EQ(Vuro_IO::Trim("   "), "");
}

TEST(Vuro_IO_Files, Create_Truncates) {
    Temp_Dir temp("create");
    const fs::path file = temp.Path / "p.adb";
    std::ofstream(file) << "something long that must go\n";
    Vuro_IO::File_Descriptor fd = Vuro_IO::Create_File(file.string());
    Vuro_IO::Write_Line("short");
    Vuro_IO::Close_File(fd);
    EXPECT_EQ(Scratch::Read_File(file), "short\n");
}

using Vuro_IO_Death_Test = ::testing::Test;

TEST_F(Vuro_IO_Death_Test, Failed_Write_Ends_The_Process_With_Status_2) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // /dev/full refuses every write, also for root.
    EXPECT_EXIT(
        {
            Vuro_IO::Create_File("/dev/full");
            Vuro_IO::Write_Line("procedure P;");
        },
        ::testing::ExitedWithCode(2), "^fatal error: disk full\n$");
    // The message carries the current indentation.
    EXPECT_EXIT(
        {
            Vuro_IO::Create_File("/dev/full");
            Vuro_IO::Write_Indentation();
            Vuro_IO::Write_Line("x");
        },
        ::testing::ExitedWithCode(2), "^   fatal error: disk full\n$");
}

TEST_F(Vuro_IO_Death_Test, File_Not_Created_Fails_At_The_First_Line) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string missing =
        (fs::temp_directory_path() / ("vuro_io_missing_" + std::to_string(::getpid())) / "p.adb").string();
    EXPECT_EQ(Vuro_IO::Create_File(missing), Vuro_IO::Invalid_File);
    EXPECT_EXIT(Vuro_IO::New_Line(), ::testing::ExitedWithCode(2), "^fatal error: disk full\n$");
    Vuro_IO::Set_Output(1);
}
