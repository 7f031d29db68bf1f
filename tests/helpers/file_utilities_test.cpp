// Whole-file read and write, directory creation and file moves; the debug
// flags and the Utils switches.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "expect_raises.hpp"
#include "scratch.hpp"
#include "utils.hpp"
#include "utils_debug.hpp"
#include "utils_string_utilities.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Utils::String_Utilities;

// A fresh directory under Base, removed afterwards; the test runs inside it.
class Scratch_Dir {
public:
    explicit Scratch_Dir(const fs::path& base = fs::temp_directory_path()) : old_(fs::current_path()) {
        std::string pattern = (base / "helpers-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        fs::current_path(path_);
    }
    ~Scratch_Dir() {
        fs::current_path(old_);
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path old_, path_;
};

void Put(const std::string& name, const std::string& contents) { std::ofstream(name, std::ios::binary) << contents; }

TEST(FileUtilities, ReadFile) {
    Scratch_Dir dir;
    Put("empty", "");
    Put("text", "line 1\nline\0 2\n");
    const std::string binary("a\0\xFF\r\n", 5);
    Put("binary", binary);

    EXPECT_EQ(*Read_File("empty"), "");
    EXPECT_EQ(*Read_File("binary"), binary);
    Expect_Raises([] { Read_File("missing.adb"); }, "UTILS.STRING_UTILITIES.FILE_NOT_FOUND",
                  "file not found: missing.adb");

    const int fd = ::open("binary", O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(*Read_File(fd), binary);
    // The length counts the whole file, but the descriptor is at its end.
    Expect_Raises([fd] { Read_File(fd); }, "PROGRAM_ERROR", "Read_File failed");
    ::close(fd);
}

TEST(FileUtilities, WriteFile) {
    Scratch_Dir dir;
    Write_File("out", std::string("x\0y", 3));
    EXPECT_EQ(Scratch::Read_File("out"), std::string("x\0y", 3));
    Write_File("out", "");
    EXPECT_TRUE(fs::exists("out"));
    EXPECT_EQ(fs::file_size("out"), 0u);
    Expect_Raises([] { Write_File("no/such/dir/out", "x"); }, "PROGRAM_ERROR", "write of no/such/dir/out failed");

    const int fd = ::open("out", O_RDONLY);  // not open for writing
    ASSERT_GE(fd, 0);
    Expect_Raises([fd] { Write_File(fd, "abc"); }, "PROGRAM_ERROR", "Write_File failed");
    ::close(fd);
}

TEST(FileUtilities, ParallelMakeDirCreatesPathsAndReports) {
    Scratch_Dir dir;
    testing::internal::CaptureStdout();
    Parallel_Make_Dir("a/b/c", true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(fs::is_directory("a/b/c"));
    EXPECT_EQ(out, "Created directory a/b/c\n [" + (dir.Path() / "a/b/c").string() + "]\n");

    // An existing directory: nothing printed, nothing raised.
    testing::internal::CaptureStdout();
    Parallel_Make_Dir("a/b", true);
    Parallel_Make_Dir("a/b/c", false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(FileUtilities, ParallelMakeDirRefusesWhatIsNoDirectory) {
    Scratch_Dir dir;
    Put("plain", "x");
    struct Case {
        std::string path;
    };
    for (const Case& c : {Case{"plain"}, Case{"plain/sub"}}) {
        testing::internal::CaptureStdout();
        Expect_Raises([&] { Parallel_Make_Dir(c.path, true); }, "ADA.IO_EXCEPTIONS.USE_ERROR",
                      "cannot create directory " + c.path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.path;
    }
    EXPECT_TRUE(fs::is_regular_file("plain"));
}

TEST(FileUtilities, MoveFileRenamesWithinAFileSystem) {
    Scratch_Dir dir;
    Put("old", "data");
    Put("new", "to be replaced");
    Move_File("old", "new");
    EXPECT_FALSE(fs::exists("old"));
    EXPECT_EQ(Scratch::Read_File("new"), "data");

    Expect_Raises([] { Move_File("absent", "new"); }, "UTILS.STRING_UTILITIES.MOVE_FAILURE",
                  "unable to copy absent to new");
    EXPECT_EQ(Scratch::Read_File("new"), "data");
}

TEST(FileUtilities, MoveFileCopiesAcrossFileSystems) {
    const fs::path shm = "/dev/shm";
    struct stat here {}, there {};
    if (::stat(BUILD_DIR, &here) != 0 || ::stat(shm.c_str(), &there) != 0 || here.st_dev == there.st_dev) {
        GTEST_SKIP() << "no second file system beside the build directory";
    }
    Scratch_Dir target(shm);
    Scratch_Dir source(BUILD_DIR);
    Put("old", "moved across");
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, "old", times, 0), 0);

    const std::string new_name = (target.Path() / "new").string();
    Move_File("old", new_name);
    EXPECT_FALSE(fs::exists("old"));
    EXPECT_EQ(Scratch::Read_File(new_name), "moved across");
    struct stat moved {};
    ASSERT_EQ(::stat(new_name.c_str(), &moved), 0);
    EXPECT_EQ(moved.st_mtim.tv_sec, 1000000000);
}

TEST(DebugFlags, SetFromOptionCharacters) {
    using namespace Utils_Debug;
    Set_Debug_Options("a9z");
    EXPECT_TRUE(Debug_Flag_A);
    EXPECT_TRUE(Debug_Flag_9);
    EXPECT_TRUE(Debug_Flag_Z);
    EXPECT_FALSE(Debug_Flag_B);
    EXPECT_TRUE(Utils::Debug_Mode);

    Set_Debug_Flag('9', false);
    EXPECT_FALSE(Utils::Debug_Mode);
    Utils::Debug_Mode = true;
    EXPECT_TRUE(Debug_Flag_9);
    Utils::Debug_Mode = false;

    Set_Debug_Flag('a', false);
    Set_Debug_Flag('z', false);
    for (const char* options : {"ABC", "0", "", " -\x80"}) {
        Set_Debug_Options(options);
    }
    for (bool* flag : {&Debug_Flag_1, &Debug_Flag_9, &Debug_Flag_A, &Debug_Flag_B, &Debug_Flag_C, &Debug_Flag_Z}) {
        EXPECT_FALSE(*flag);
    }
    EXPECT_FALSE(Utils::Assert_Enabled);
    EXPECT_FALSE(Utils::Main_Done);
}

}  // namespace
