// Runs that fail, stop or repeat never damage the program: every original is
// byte for byte at its path or, once its conversion is complete, at its
// backup; no half-written file or temporary is left behind.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scratch.hpp"

namespace {

using Scratch::Snapshot;
using Scratch::Tree;

const std::string Program = std::string(TESTS_DIR) + "/fixtures/conversions/program";

// What a clean run makes of the program: the tree every file is checked against.
const Tree& Converted_Program() {
    static const Tree tree = [] {
        Scratch::Directory dir(Scratch::Fixture_Files(Program));
        const Scratch::Result run = Scratch::Run_Pravik(dir, {"app.gpr"});
        EXPECT_EQ(run.Status, 0) << run.Out;
        return Snapshot(dir);
    }();
    return tree;
}

// Each original is either untouched with no backup, or at its backup with the
// complete conversion at its path; new files are complete or absent; nothing
// else appears.
void Expect_Nothing_Lost(const Tree& before, const Tree& after) {
    const Tree& converted = Converted_Program();
    for (const auto& [path, content] : before) {
        if (path.ends_with("/") || path.ends_with(".orig")) continue;
        SCOPED_TRACE(path);
        const auto backup = after.find(path + ".orig");
        if (backup == after.end() || before.contains(path + ".orig")) {
            ASSERT_TRUE(after.contains(path));
            EXPECT_EQ(after.at(path), content);
        } else {
            EXPECT_EQ(backup->second, content);
            ASSERT_TRUE(converted.contains(path));
            EXPECT_EQ(after.at(path), converted.at(path));
        }
    }
    for (const auto& [path, content] : after) {
        SCOPED_TRACE(path);
        EXPECT_EQ(path.find(".pravik-"), std::string::npos);
        if (before.contains(path) || path.ends_with(".orig")) continue;
        ASSERT_TRUE(converted.contains(path));
        EXPECT_EQ(content, converted.at(path));
    }
}

Scratch::Result Run_In_Shell(const Scratch::Directory& dir, const std::string& script) {
    return Scratch::Run("/bin/sh", {"-c", script, Scratch::Pravik_Path()}, dir.Path());
}

const std::string Valves_With_Syntax_Error =
    "package body Valves is\n   task body Controller is\n   begin\n      loop\n         null\n"
    "      end loop;\n   end Controller;\nend Valves;\n";

TEST(Conversion_Safety, Failures_And_Repeated_Runs_Lose_No_Original) {
    const struct Scenario {
        const char* name;
        std::vector<Scratch::Entry> extra;  // added to (or replacing) the program's files
        std::function<Scratch::Result(const Scratch::Directory&)> run;
        int status;
        std::string report;  // found on standard output or standard error
        std::vector<std::string> untouched;  // sources that must keep their bytes
    } scenarios[] = {
        {"a task after a converted one fails in the same file",
         {Scratch::File("pumps.ads", "package Pumps is\n   task Intake with Priority => 12;\n"
                                     "   task Outlet with Priority => 99_999_999_999;\n"
                                     "   procedure Prime;\nend Pumps;\n")},
         [](const Scratch::Directory& dir) { return Scratch::Run_Pravik(dir, {"app.gpr"}); }, 1,
         "raised CONSTRAINT_ERROR", {"pumps.adb", "pumps.ads"}},
        // The sources are listed, so that the project does not take the
        // directory for one.
        {"the main's package file cannot be created",
         {Scratch::Dir("main_task_app.adb"),
          Scratch::File("app.gpr", "project App is\n   for Source_Files use (\"app.adb\", \"pumps.adb\", "
                                   "\"pumps.ads\", \"util.adb\", \"util.ads\", \"valves.adb\", "
                                   "\"valves.ads\");\n   for Main use (\"app.adb\");\nend App;\n")},
         [](const Scratch::Directory& dir) { return Scratch::Run_Pravik(dir, {"app.gpr"}); }, 1,
         "raised ADA.IO_EXCEPTIONS.USE_ERROR : Cannot create main_task_app.adb: Is a directory",
         {"app.adb", "pumps.adb"}},
        {"a file-size limit is hit while writing", {},
         [](const Scratch::Directory& dir) { return Run_In_Shell(dir, "ulimit -f 1; exec \"$0\" app.gpr"); },
         1, "File too large", {"pumps.adb"}},
        {"a procedure holds a nested package body and a task",
         {Scratch::File("demo.adb",
                        "procedure Demo is\n   package Counter is\n      procedure Up;\n   end Counter;\n"
                        "   package body Counter is\n      procedure Up is null;\n   end Counter;\n"
                        "   task T;\n   task body T is\n   begin\n      Counter.Up;\n   end T;\n"
                        "begin\n   null;\nend Demo;\n")},
         [](const Scratch::Directory& dir) { return Scratch::Run_Pravik(dir); }, 1,
         "raised PROGRAM_ERROR : File demo.adb holds no package body to convert its tasks into",
         {"demo.adb", "pumps.adb"}},
        {"a unit with syntax errors holds a task body", {Scratch::File("valves.adb", Valves_With_Syntax_Error)},
         [](const Scratch::Directory& dir) { return Scratch::Run_Pravik(dir, {"app.gpr"}); }, 1,
         "raised PROGRAM_ERROR : File valves.adb has syntax errors and is not converted", {"valves.adb"}},
        {"a backup that the tool did not make exists already",
         {Scratch::File("pumps.adb.orig", "an earlier backup\n")},
         [](const Scratch::Directory& dir) { return Scratch::Run_Pravik(dir, {"app.gpr"}); }, 1,
         "raised STORAGE_ERROR : File pumps.adb cannot be backed up: pumps.adb.orig already exists and differs "
         "from it\n",
         {"app.adb", "pumps.adb", "pumps.ads"}},
        // The reading end is closed before the run starts: its first report
        // fails, before anything is touched.
        {"standard output is a closed pipe", {},
         [](const Scratch::Directory& dir) {
             return Scratch::Run("/usr/bin/perl",
                                 {"-e", "pipe(R, W); close R; open(STDOUT, '>&', \\*W); exec @ARGV",
                                  Scratch::Pravik_Path(), "app.gpr"},
                                 dir.Path());
         },
         1, "raised ADA.IO_EXCEPTIONS.DEVICE_ERROR", {"app.adb", "pumps.adb", "pumps.ads", "valves.adb"}},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        Scratch::Directory dir(Scratch::Fixture_Files(Program));
        for (const Scratch::Entry& entry : s.extra) dir.Add(entry);
        const Tree before = Snapshot(dir);
        const Scratch::Result run = s.run(dir);
        EXPECT_EQ(run.Status, s.status) << run.Out << run.Err;
        EXPECT_NE((run.Out + run.Err).find(s.report), std::string::npos) << run.Out << run.Err;
        const Tree after = Snapshot(dir);
        Expect_Nothing_Lost(before, after);
        for (const std::string& source : s.untouched) {
            SCOPED_TRACE(source);
            EXPECT_EQ(after.at(source), before.at(source));
        }
        for (const auto& [path, content] : before) {
            if (path.ends_with(".orig")) {
                EXPECT_EQ(after.at(path), content) << path;
            }
        }
    }
}

// Whatever the closing reader gets, the run goes no further than a complete
// conversion of each source it touched.
TEST(Conversion_Safety, Output_Pipe_Closed_Early_Loses_Nothing) {
    Scratch::Directory dir(Scratch::Fixture_Files(Program));
    const Tree before = Snapshot(dir);
    const Scratch::Result run = Run_In_Shell(dir, "\"$0\" app.gpr | head -c 10");
    EXPECT_EQ(run.Status, 0);  // head's
    Expect_Nothing_Lost(before, Snapshot(dir));
}

TEST(Conversion_Safety, Second_Run_Over_A_Converted_Program_Changes_Nothing) {
    Scratch::Directory dir(Scratch::Fixture_Files(Program));
    ASSERT_EQ(Scratch::Run_Pravik(dir, {"app.gpr"}).Status, 0);
    const Tree converted = Snapshot(dir);
    const Scratch::Result again = Scratch::Run_Pravik(dir, {"app.gpr"});
    EXPECT_EQ(again.Status, 0);
    EXPECT_EQ(again.Out.rfind("Processing file: app.adb\n  Skipped: converted by an earlier run (app.adb.orig)\n"
                              "Processing file: main_task_app.adb\n"
                              "  Skipped: written by the conversion of app.adb\n", 0),
              0u)
        << again.Out;
    EXPECT_EQ(Snapshot(dir), converted);
}

// A run stopped by a faulty source writes nothing; once the source is
// mended, the next run converts the whole program.
TEST(Conversion_Safety, Run_Again_After_The_Cause_Of_A_Stop_Is_Mended) {
    Scratch::Directory dir(Scratch::Fixture_Files(Program));
    const Tree original = Snapshot(dir);
    dir.Add(Scratch::File("valves.adb", Valves_With_Syntax_Error));
    const Tree faulty = Snapshot(dir);
    EXPECT_EQ(Scratch::Run_Pravik(dir, {"app.gpr"}).Status, 1);
    EXPECT_EQ(Snapshot(dir), faulty);

    dir.Add(Scratch::File("valves.adb", original.at("valves.adb")));
    const Scratch::Result again = Scratch::Run_Pravik(dir, {"app.gpr"});
    EXPECT_EQ(again.Status, 0) << again.Out;
    EXPECT_EQ(Snapshot(dir), Converted_Program());
}

// A rewritten source keeps its permission bits, so that a private source
// does not become readable by others, and its owner and group (run as root,
// over another user's files), so that its owner can still read it; its
// backup is the original itself.
TEST(Conversion_Safety, Rewritten_Source_Keeps_Its_Permissions_And_Owner) {
    Scratch::Directory dir(Scratch::Fixture_Files(Program));
    const passwd* nobody = ::getpwnam("nobody");
    const bool as_root = ::geteuid() == 0 && nobody != nullptr;
    const uid_t owner = as_root ? nobody->pw_uid : ::geteuid();
    const gid_t group = as_root ? nobody->pw_gid : ::getegid();
    ASSERT_EQ(::chmod(dir.Path("pumps.adb").c_str(), 0640), 0);
    ASSERT_EQ(::chmod(dir.Path("pumps.ads").c_str(), 0600), 0);
    for (const std::string& path : dir.List()) ASSERT_EQ(::lchown(dir.Path(path).c_str(), owner, group), 0) << path;
    ASSERT_EQ(Scratch::Run_Pravik(dir, {"app.gpr"}).Status, 0);
    for (const auto& [file, mode] : {std::pair{"pumps.adb", 0640}, {"pumps.ads", 0600}}) {
        SCOPED_TRACE(file);
        struct stat converted, backup;
        ASSERT_EQ(::stat(dir.Path(file).c_str(), &converted), 0);
        ASSERT_EQ(::stat(dir.Path(std::string(file) + ".orig").c_str(), &backup), 0);
        EXPECT_EQ(converted.st_mode & 07777, static_cast<mode_t>(mode));
        EXPECT_EQ(backup.st_mode & 07777, static_cast<mode_t>(mode));
        EXPECT_EQ(converted.st_uid, owner);
        EXPECT_EQ(converted.st_gid, group);
        EXPECT_EQ(backup.st_uid, owner);
    }
}

}  // namespace
