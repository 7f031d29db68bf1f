// Whole-file read and write, directory creation and file moves; the debug
// flags and the Utils switches.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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
    // Makes a fresh directory from the mkdtemp pattern and makes it the current directory,
    // remembering the previous one. Old_ is declared before path_, so it is taken before the
    // change.
    explicit Scratch_Dir(const fs::path& base = fs::temp_directory_path()) : old_(fs::current_path()) {
        std::string pattern = (base / "helpers-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a directory in " + base.string());
        }
        path_ = pattern;
        fs::current_path(path_);
    }
    // Leaves the directory before removing it, so the process never stands in a removed directory.
    // Removal errors go to the error code, so the destructor does not throw.
    ~Scratch_Dir() {
        fs::current_path(old_);
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path old_, path_;
};

// Writes Contents byte for byte in binary mode. The temporary stream closes at the end of the
// statement, so the file is complete once Put returns.
void Put(const std::string& name, const std::string& contents) { std::ofstream(name, std::ios::binary) << contents; }

// Every path below Dir, sorted: what a failed write must leave as it found.
std::vector<std::string> Entries(const fs::path& dir) {
    // Sorted because the directory iterator gives no fixed order, and two listings taken with
    // nothing changed must compare equal.
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) entries.push_back(entry.path().string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Symlink_status does not follow a link, so a link reports its own permissions rather than its
// target's.
fs::perms Permissions(const std::string& name) { return fs::symlink_status(name).permissions(); }

// While it lives, a file can grow to Bytes at most; a write past that fails
// with "File too large" instead of ending the process.
class File_Size_Limit {
public:
    // Ignoring SIGXFSZ makes a write beyond the limit fail with an error instead of ending the
    // process. The old limit and handler are saved so the destructor can put both back, and
    // copying is deleted so that restore happens once.
    explicit File_Size_Limit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        struct rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~File_Size_Limit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }
    File_Size_Limit(const File_Size_Limit&) = delete;
    File_Size_Limit& operator=(const File_Size_Limit&) = delete;

private:
    struct rlimit saved_ {};
    void (*handler_)(int);
};

TEST(FileUtilities, ReadFile) {
    Scratch_Dir dir;
    Put("empty", "");
    const std::string binary("a\0\xFF\r\n", 5);
    Put("binary", binary);
    fs::create_directory("folder");
    // Serves as the expected value, read by the scratch helper, since the contents of
    // /proc/version differ from machine to machine.
    const std::string proc = Scratch::Read_File("/proc/version");
    ASSERT_FALSE(proc.empty());
    struct Case {
        std::string name, contents, error, message;
    };
    // A path through a regular file ("binary/inside") counts as not found. A directory instead
    // fails on reading, giving PROGRAM_ERROR.
    const std::vector<Case> cases = {
        {"empty", "", "", ""},
        {"binary", binary, "", ""},
        // Reports a length of 0.
        {"/proc/version", proc, "", ""},
        {"missing.adb", "", "UTILS.STRING_UTILITIES.FILE_NOT_FOUND", "file not found: missing.adb"},
        {"binary/inside", "", "UTILS.STRING_UTILITIES.FILE_NOT_FOUND", "file not found: binary/inside"},
        {"folder", "", "PROGRAM_ERROR", "Read_File failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error.empty()) {
            // Read_File answers something that must be dereferenced to reach the bytes.
            EXPECT_EQ(*Read_File(c.name), c.contents);
        } else {
            Expect_Raises([&] { Read_File(c.name); }, c.error, c.message);
        }
    }
}

// Read_File on a descriptor reads from its current offset to the end. The half-way case starts at
// offset 4 and answers "456789", and the case at the end answers an empty string.
TEST(FileUtilities, ReadFileFromADescriptor) {
    Scratch_Dir dir;
    Put("text", "0123456789");
    // More than a pipe holds at once, and more than a first guess of a length.
    const std::string long_text(200'000, 'p');
    std::thread writer;
    struct Case {
        std::string what;
        std::function<int()> open;
        std::string contents;  // "!" when the read fails
    };
    const std::vector<Case> cases = {
        {"a file from its start", [] { return ::open("text", O_RDONLY); }, "0123456789"},
        {"a file from half-way",
         [] {
             const int fd = ::open("text", O_RDONLY);
             ::lseek(fd, 4, SEEK_SET);
             return fd;
         },
         "456789"},
        {"a file from its end",
         [] {
             const int fd = ::open("text", O_RDONLY);
             ::lseek(fd, 0, SEEK_END);
             return fd;
         },
         ""},
        {"a pipe", [&] {
             int ends[2];
             if (::pipe(ends) != 0) return -1;
             // The writer runs in its own thread because 200,000 bytes do not fit in the pipe: a
             // write from this thread would block before Read_File could drain it. Closing the
             // write end gives the reader its end of file.
             writer = std::thread([end = ends[1], &long_text] {
                 (void)!::write(end, long_text.data(), long_text.size());
                 ::close(end);
             });
             return ends[0];
         },
         long_text},
        {"a descriptor open for writing only", [] { return ::open("text", O_WRONLY); }, "!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int fd = c.open();
        ASSERT_GE(fd, 0);
        if (c.contents == "!") {
            Expect_Raises([fd] { Read_File(fd); }, "PROGRAM_ERROR", "Read_File failed");
        } else {
            EXPECT_EQ(*Read_File(fd), c.contents);
        }
        ::close(fd);
        // Joining after each case keeps the thread from being destroyed while joinable, which
        // would end the program.
        if (writer.joinable()) writer.join();
    }
}

TEST(FileUtilities, WriteFile) {
    Scratch_Dir dir;
    Put("old", "old contents");
    fs::permissions("old", fs::perms(0640));
    fs::create_symlink("old", "link");
    fs::create_directory("folder");
    Put("made in place", "");
    // The mode a newly created file gets under the current umask; files that Write_File creates
    // are expected to match it.
    const fs::perms fresh = Permissions("made in place");  // what the umask leaves
    const std::string big(4096, 'b');
    struct Case {
        std::string name, contents;
        rlim_t size_limit;      // RLIM_INFINITY: none
        std::string message;    // empty when the write succeeds
        std::string read_from;  // the file that holds the result
        fs::perms permissions;
    };
    // The cases run in order in one directory. "new" is written with three bytes and then emptied;
    // "old" is replaced and then rewritten through the link. So each case's expected old bytes
    // come from the read just before it.
    const std::vector<Case> cases = {
        {"new", std::string("x\0y", 3), RLIM_INFINITY, "", "new", fresh},
        {"new", "", RLIM_INFINITY, "", "new", fresh},
        {"old", "replaced", RLIM_INFINITY, "", "old", fs::perms(0640)},
        // The link stays a link; the file it names takes the bytes.
        {"link", "through the link", RLIM_INFINITY, "", "old", fs::perms(0640)},
        {"no/such/dir/out", "x", RLIM_INFINITY, "write of no/such/dir/out failed: No such file or directory", "", {}},
        {"folder", "x", RLIM_INFINITY, "write of folder failed: Is a directory", "", {}},
        // Cut off by the file-size limit: the old bytes stay whole.
        {"old", big, 100, "write of old failed: File too large", "old", fs::perms(0640)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.contents.size()));
        const std::vector<std::string> before = Entries(".");
        // Read before the write, since a failing case must leave these bytes untouched.
        const std::string old = c.read_from.empty() ? "" : Scratch::Read_File(c.read_from);
        {
            // The limit ends with this block, so the checks below read files without it.
            const File_Size_Limit limit(c.size_limit);
            if (c.message.empty()) {
                Write_File(c.name, c.contents);
            } else {
                Expect_Raises([&] { Write_File(c.name, c.contents); }, "PROGRAM_ERROR", c.message);
            }
        }
        if (!c.message.empty()) {
            // A failed write leaves no new entry behind, partial or otherwise.
            EXPECT_EQ(Entries("."), before);
        }
        if (!c.read_from.empty()) {
            EXPECT_EQ(Scratch::Read_File(c.read_from), c.message.empty() ? c.contents : old);
            // Replacing a file keeps its mode, here 0640, rather than taking the fresh mode.
            EXPECT_EQ(Permissions(c.read_from), c.permissions);
        }
    }
    EXPECT_TRUE(fs::is_symlink("link"));
    EXPECT_TRUE(fs::is_directory("folder"));

    // Write_File on a descriptor not open for writing raises PROGRAM_ERROR.
    const int fd = ::open("old", O_RDONLY);  // not open for writing
    ASSERT_GE(fd, 0);
    Expect_Raises([fd] { Write_File(fd, "abc"); }, "PROGRAM_ERROR", "Write_File failed");
    ::close(fd);
}

// A pipe has nothing to be replaced: the bytes go into it, and it stays.
TEST(FileUtilities, WriteFileIntoAPipe) {
    Scratch_Dir dir;
    // Opening the FIFO for reading with O_NONBLOCK returns at once even with no writer. With a
    // reader present, Write_File's open for writing then does not block.
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    const int reader = ::open("pipe", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Write_File("pipe", "through");
    char buffer[16] = {};
    // The buffer was zeroed and is longer than the 7 bytes read, so it ends in a zero byte for the
    // string constructor.
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7);
    EXPECT_EQ(std::string(buffer), "through");
    ::close(reader);
    // The name still denotes a FIFO: Write_File wrote through it instead of putting a regular file
    // in its place.
    EXPECT_EQ(fs::status("pipe").type(), fs::file_type::fifo);
}

TEST(FileUtilities, RefusedForLackOfPermission) {
    // The superuser bypasses the permission bits this test relies on.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads and writes every file, so refused reads and writes cannot be tested";
    Scratch_Dir dir;
    Put("secret", "kept");
    fs::permissions("secret", fs::perms::none);
    fs::create_directory("locked");
    Put("locked/file", "kept");
    // The file keeps its own mode, and only its directory is closed to writing; that is enough for
    // the write, and the delete step of the move, to fail.
    fs::permissions("locked", fs::perms(0555));
    struct Case {
        std::string what;
        std::function<void()> call;
        std::string error, message, unchanged;
    };
    const std::vector<Case> cases = {
        {"read", [] { Read_File("secret"); }, "ADA.IO_EXCEPTIONS.USE_ERROR", "cannot read secret: Permission denied",
         ""},
        {"write in a directory closed to writing", [] { Write_File("locked/file", "new"); }, "PROGRAM_ERROR",
         "write of locked/file failed: Permission denied", "locked/file"},
        {"move out of a directory closed to writing", [] { Move_File("locked/file", "moved"); },
         "UTILS.STRING_UTILITIES.MOVE_FAILURE", "unable to delete locked/file: Permission denied", "locked/file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Expect_Raises(c.call, c.error, c.message);
        if (!c.unchanged.empty()) {
            EXPECT_EQ(Scratch::Read_File(c.unchanged), "kept");
        }
    }
    // The directory is opened again so the scratch directory's removal can delete the file inside
    // it.
    fs::permissions("locked", fs::perms(0755));
}

TEST(FileUtilities, ParallelMakeDirCreatesPathsAndReports) {
    Scratch_Dir dir;
    testing::internal::CaptureStdout();
    Parallel_Make_Dir("a/b/c", true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(fs::is_directory("a/b/c"));
    // With its second argument true, Parallel_Make_Dir reports the created path as given and then,
    // in brackets, as an absolute path. The intermediate directories a and a/b are made too.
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
    // A regular file in the way, as the path itself or as a parent, raises USE_ERROR without
    // printing anything, and the file stays a regular file.
    for (const Case& c : {Case{"plain"}, Case{"plain/sub"}}) {
        testing::internal::CaptureStdout();
        Expect_Raises([&] { Parallel_Make_Dir(c.path, true); }, "ADA.IO_EXCEPTIONS.USE_ERROR",
                      "cannot create directory " + c.path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.path;
    }
    EXPECT_TRUE(fs::is_regular_file("plain"));
}

TEST(FileUtilities, MoveFileWithinAFileSystem) {
    Scratch_Dir dir;
    struct Case {
        std::string what;
        std::vector<std::string> links;  // further names of the old file
        std::string old_name, new_name;
        bool old_stays;
        std::string message;  // empty when the move succeeds
    };
    // By POSIX, a rename between two links of the same file succeeds and does nothing, so the
    // second case checks that the old name still goes. "./old" names the same entry as "old", so
    // moving onto it keeps the file. A missing source reports the failed copy and leaves "new" as
    // it was.
    const std::vector<Case> cases = {
        {"onto another file", {}, "old", "new", false, ""},
        {"onto another link of the same file", {"new"}, "old", "new", false, ""},
        {"onto itself", {}, "old", "./old", true, ""},
        {"onto itself, with another link", {"other"}, "old", "./old", true, ""},
        {"of a missing file", {}, "absent", "new", false,
         "unable to copy absent to new: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty directory that then receives only "old" and "new".
        for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        Put("old", "data");
        Put("new", "to be replaced");
        for (const std::string& link : c.links) {
            // The existing name is removed first because create_hard_link refuses a name that
            // already exists.
            fs::remove(link);
            fs::create_hard_link("old", link);
        }
        if (c.message.empty()) {
            Move_File(c.old_name, c.new_name);
            EXPECT_EQ(fs::exists(c.old_name), c.old_stays);
            EXPECT_EQ(Scratch::Read_File(c.new_name), "data");
        } else {
            Expect_Raises([&] { Move_File(c.old_name, c.new_name); }, "UTILS.STRING_UTILITIES.MOVE_FAILURE",
                          c.message);
            EXPECT_EQ(Scratch::Read_File("new"), "to be replaced");
        }
    }
}

TEST(FileUtilities, MoveFileCopiesAcrossFileSystems) {
    const fs::path shm = "/dev/shm";
    struct stat here {}, there {};
    // Both the build directory and /dev/shm must exist on different devices, with the build
    // directory writable; otherwise no cross-device move can be made.
    if (::stat(BUILD_DIR, &here) != 0 || ::stat(shm.c_str(), &there) != 0 || here.st_dev == there.st_dev ||
        ::access(BUILD_DIR, W_OK) != 0) {
        GTEST_SKIP() << "no second file system beside a build directory open to writing";
    }
    Scratch_Dir target(shm);
    // Constructed second, so the current directory becomes the source directory and "old" is
    // created there. Destruction runs in reverse, returning first to the target directory and then
    // to the starting one.
    Scratch_Dir source(BUILD_DIR);
    const std::string new_name = (target.Path() / "new").string();
    const std::string folder = (target.Path() / "folder").string();
    fs::create_directory(folder);
    struct Case {
        std::string what, new_name;
        rlim_t size_limit;    // RLIM_INFINITY: none
        std::string message;  // empty when the move succeeds
    };
    // The cut-short case allows 8 bytes while "moved across" is 12, so the copy cannot complete.
    const std::vector<Case> cases = {
        {"a directory in the way", folder, RLIM_INFINITY, "unable to copy old to " + folder + ": Is a directory"},
        // Cut off by the file-size limit: the file it replaces stays whole.
        {"a copy cut short", new_name, 8, "unable to copy old to " + new_name + ": File too large"},
        {"a copy", new_name, RLIM_INFINITY, ""},
    };
    // Written once, since the two failing cases must leave it as it is and only the last case
    // replaces it.
    Put(new_name, "to be replaced");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Recreated in each case because a successful move removes it.
        Put("old", "moved across");
        fs::permissions("old", fs::perms(0604));
        // Sets both access and modification time to 1,000,000,000 seconds, so the check below
        // shows the copy carries the modification time over.
        struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, "old", times, 0), 0);
        const std::vector<std::string> before = Entries(target.Path());
        {
            const File_Size_Limit limit(c.size_limit);
            if (c.message.empty()) {
                Move_File("old", c.new_name);
            } else {
                Expect_Raises([&] { Move_File("old", c.new_name); }, "UTILS.STRING_UTILITIES.MOVE_FAILURE",
                              c.message);
            }
        }
        if (!c.message.empty()) {
            EXPECT_EQ(Scratch::Read_File("old"), "moved across");
            EXPECT_EQ(Scratch::Read_File(new_name), "to be replaced");
            // A failed copy leaves nothing new in the target directory.
            EXPECT_EQ(Entries(target.Path()), before);
            continue;
        }
        EXPECT_FALSE(fs::exists("old"));
        EXPECT_EQ(Scratch::Read_File(new_name), "moved across");
        // The copy keeps the mode 0604 of the moved file.
        EXPECT_EQ(Permissions(new_name), fs::perms(0604));
        struct stat moved {};
        ASSERT_EQ(::stat(new_name.c_str(), &moved), 0);
        EXPECT_EQ(moved.st_mtim.tv_sec, 1000000000);
    }
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(DebugFlags, SetFromOptionCharacters) {
    using namespace Utils_Debug;
    // Each option character sets its flag, and the '9' also makes Utils::Debug_Mode true.
    Set_Debug_Options("a9z");
    EXPECT_TRUE(Debug_Flag_A);
    EXPECT_TRUE(Debug_Flag_9);
    EXPECT_TRUE(Debug_Flag_Z);
    EXPECT_FALSE(Debug_Flag_B);
    EXPECT_TRUE(Utils::Debug_Mode);

    // Debug_Flag_9 and Utils::Debug_Mode move together: clearing the flag clears the mode, and
    // setting the mode sets the flag.
    Set_Debug_Flag('9', false);
    EXPECT_FALSE(Utils::Debug_Mode);
    Utils::Debug_Mode = true;
    EXPECT_TRUE(Debug_Flag_9);
    // The flags are global, so the test clears what it set before checking the option strings
    // below.
    Utils::Debug_Mode = false;

    Set_Debug_Flag('a', false);
    Set_Debug_Flag('z', false);
    // Upper-case letters, the digit 0, an empty string, a blank, a dash and a byte above 127 set
    // none of the six flags checked below, and none of them touches Assert_Enabled or Main_Done.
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
