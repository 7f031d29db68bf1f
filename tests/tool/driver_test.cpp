// The built pravik run as a process in scratch directories: command line,
// the walk, the skip of the kernel's files, the task-type stop, error
// reports and exit statuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <unistd.h>

#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pravik.hpp"
#include "scratch.hpp"

namespace {

using Scratch::Directory;
using Scratch::Processed;
using Scratch::Run_Pravik;

const std::string Spec_With_Task = "package X is\n   task T;\nend X;\n";
const std::string Task_Type_Report =
    "raised PRAVIK.FEATURE_NOT_IMPLEMENTED : Task types not supported in this tool version\n\n";

TEST(Driver, EmptyDirectoryWithoutArgumentsIsDone) {
    Directory dir;
    const auto run = Run_Pravik(dir);
    EXPECT_EQ(run.Out, "\nDone.\n");
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Status, 0);
}

// Two complete projects over separate directories, each with a task to
// convert, so that a run that went ahead shows in the tree.
const std::vector<Scratch::Entry> Two_Projects{
    {"app.gpr", "project App is for Source_Dirs use (\"src_app\"); end App;\n"},
    {"LIB.GPR", "project Lib is for Source_Dirs use (\"src_lib\"); end Lib;\n"},
    {"src_app/pa.ads", "package Pa is\n   task T;\nend Pa;\n"},
    {"src_lib/pl.ads", "package Pl is\n   task T;\nend Pl;\n"},
};

// The usage as --help prints it.
std::string Usage() {
    Directory dir;
    return Run_Pravik(dir, {"--help"}).Out;
}

TEST(Driver, HelpPrintsTheUsageAndTouchesNothing) {
    for (const auto& args : {std::vector<std::string>{"--help"}, {"-h"}, {"app.gpr", "-h"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        Directory dir(Two_Projects);
        const auto before = Scratch::Snapshot(dir);
        const auto run = Run_Pravik(dir, args);
        EXPECT_TRUE(run.Out.starts_with("Usage: pravik [project.gpr]\n")) << run.Out;
        for (const char* part : {"<file>.orig", "Exit status:", "  2  the command line was refused"})
            EXPECT_NE(run.Out.find(part), std::string::npos) << part;
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(Scratch::Snapshot(dir), before);
    }
}

// Anything but one project file is refused before any file is read: the
// reason and the usage on standard error, status 2, the tree as it was.
TEST(Driver, CommandLineOtherThanOneProjectFileIsRefused) {
    const std::string usage = Usage();
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{"--version"}, "unknown option \"--version\""},
        {{"app.gpr", "-x"}, "unknown option \"-x\""},
        {{"-missing.gpr"}, "unknown option \"-missing.gpr\""},
        {{"app"}, "\"app\": not a project file (a project file's name ends in .gpr)"},
        {{"app.gpr.bak"}, "\"app.gpr.bak\": not a project file (a project file's name ends in .gpr)"},
        {{""}, "\"\": not a project file (a project file's name ends in .gpr)"},
        {{"app.gpr", "LIB.GPR"}, "more than one project file (\"app.gpr\", \"LIB.GPR\")"},
        {{"app.gpr", "app.gpr"}, "more than one project file (\"app.gpr\", \"app.gpr\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Directory dir(Two_Projects);
        const auto before = Scratch::Snapshot(dir);
        const auto run = Run_Pravik(dir, c.args);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "pravik: " + c.reason + "\n\n" + usage);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(Scratch::Snapshot(dir), before);
    }
}

// A name ending in ".gpr" in any letter case is a project file, looked up as
// written, as gprbuild does.
TEST(Driver, ProjectFileNameInAnyLetterCase) {
    const struct {
        std::string project;
        std::vector<std::string> processed;  // none: the load fails
    } cases[] = {
        {"app.gpr", {"pa.ads"}},
        {"LIB.GPR", {"pl.ads"}},
        {"APP.GPR", {}},
        {"lib.gpr", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        Directory dir(Two_Projects);
        const auto before = Scratch::Snapshot(dir);
        const auto run = Run_Pravik(dir, {c.project});
        EXPECT_EQ(Processed(run.Out), c.processed);
        if (c.processed.empty()) {
            EXPECT_EQ(run.Out, "raised GNATCOLL.PROJECTS.INVALID_PROJECT : " + c.project +
                                   ": project file not found\n\n");
            EXPECT_EQ(run.Status, 1);
            EXPECT_EQ(Scratch::Snapshot(dir), before);
        } else {
            EXPECT_TRUE(run.Out.ends_with("\nDone.\n")) << run.Out;
            EXPECT_EQ(run.Status, 0);
            EXPECT_TRUE(dir.Exists((c.project == "app.gpr" ? "src_app/pa.ads" : "src_lib/pl.ads") +
                                   std::string(".orig")));
        }
    }
}

TEST(Driver, KernelFilesAreSkippedSilently) {
    Directory dir({
        {"kivo_dispatching_stack_sharing.ads", "package Kivo_Dispatching_Stack_Sharing is end;\n"},
        {"kivo_dispatching_stack_sharing.adb", "package body Kivo_Dispatching_Stack_Sharing is end;\n"},
        {"kivo_dispatching_stack_sharing-extra.ads", "task type T;\n"},
        {"Kivo_Dispatching_Stack_Sharing.ads", "package K is end K;\n"},
        {"kivo_dispatching_stack_sharing_dir/inside.ads", "package Inside is end Inside;\n"},
    });
    const auto run = Run_Pravik(dir);
    EXPECT_EQ(run.Out,
              "Processing file: Kivo_Dispatching_Stack_Sharing.ads\n"
              "Processing file: inside.ads\n"
              "\nDone.\n");
    EXPECT_EQ(run.Status, 0);
}

// The walk stops at the unit with the task type; what came before is not
// written either, what comes after is not looked at.
TEST(Driver, TaskTypeStopsTheWalkWithItsReport) {
    const std::string earlier_task = "package A is\n   task T;\nend A;\n";
    const std::string nested_task_type =
        "package body B is\n"
        "   procedure P is\n"
        "      task type Worker;\n"
        "      task body Worker is begin null; end Worker;\n"
        "   begin\n"
        "      null;\n"
        "   end P;\n"
        "end B;\n";
    const std::string later_task = "package C is\n   task T;\nend C;\n";
    Directory dir({
        {"a.ads", earlier_task},
        {"b.adb", nested_task_type},
        {"c.ads", later_task},
    });
    const auto run = Run_Pravik(dir);
    EXPECT_EQ(run.Out, "Processing file: a.ads\n  - Processing task T\nProcessing file: b.adb\n" +
                           Task_Type_Report);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.ads", "b.adb", "c.ads"}));
    EXPECT_EQ(dir.Read("a.ads"), earlier_task);
    EXPECT_EQ(dir.Read("b.adb"), nested_task_type);
    EXPECT_EQ(dir.Read("c.ads"), later_task);
}

// The report names the project file as given and why it cannot be loaded;
// nothing is read or written.
TEST(Driver, MissingProjectFileIsNamed) {
    Directory outside;
    const struct {
        std::string project;
        std::string message;
    } cases[] = {
        {"nonexist.gpr", "nonexist.gpr: project file not found"},
        {"sub/nonexist.gpr", "sub/nonexist.gpr: project file not found"},
        {"../nonexist.gpr", "../nonexist.gpr: project file not found"},
        {outside.Path("nonexist.gpr"), outside.Path("nonexist.gpr") + ": project file not found"},
        {"dir.gpr", "dir.gpr: is a directory, not a project file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        Directory dir({{"a.ads", Spec_With_Task}, Scratch::Dir("sub"), Scratch::Dir("dir.gpr")});
        const auto before = Scratch::Snapshot(dir);
        const auto run = Run_Pravik(dir, {c.project});
        EXPECT_EQ(run.Out, "raised GNATCOLL.PROJECTS.INVALID_PROJECT : " + c.message + "\n\n");
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(Scratch::Snapshot(dir), before);
    }
}

// A project file with errors, a project that gprbuild would not build, or
// one in which nothing or only part of the Ada sources could be converted
// stops the run before any source is read. The project library's lines
// about errors stay on standard error; the report names the first error,
// not a warning before it, also for errors the library would go on with.
TEST(Driver, ProjectThatCannotBeUsedIsRefused) {
    const std::string blink = "procedure Blink is begin null; end Blink;\n";
    const struct {
        const char* name;
        std::vector<Scratch::Entry> files;
        std::string message;  // empty: the run goes ahead
        bool library_lines = false;  // the message is the first of them
    } cases[] = {
        {"misspelt attribute, then a missing semicolon",
         {{"p.gpr", "project Bad is\n   for Source_Dirz use (\".\");\n   for Main use \"x\"\nend Bad;\n"}},
         "p.gpr:2:08: undefined attribute \"source_dirz\"", true},
        {"error in an imported project",
         {{"p.gpr", "with \"lib/lib.gpr\";\nproject P is end P;\n"},
          {"lib/lib.gpr", "project Lib is\n   for Source_Dirs use (\".\")\nend Lib;\n"}},
         "lib.gpr:3:01: \";\" after declarative items expected", true},
        {"imported project not found",
         {{"p.gpr", "with \"nothere.gpr\";\nproject P is end P;\n"}},
         "p.gpr:1:06: imported project file \"nothere.gpr\" not found", true},
        {"a warning, then an error the library goes on with",
         {{"p.gpr", "project P is\n   for Source_Dirs use (\".\", \"missing\");\n"
                    "   package Naming is for Body_Suffix (\"Ada\") use \".ads\"; end Naming;\nend P;\n"}},
         "p.gpr:3:50: Body_Suffix (\".ads\") for language ada is also defined for language ada.", true},
        {"main not among the sources",
         {{"p.gpr", "project Blink is for Main use (\"blink.adb\"); end Blink;\n"}},
         "blink.adb: main not found in project Blink"},
        {"main without extension, no such source",
         {{"p.gpr", "project Blink is for Main use (\"blink\"); end Blink;\n"}},
         "blink: main not found in project Blink"},
        {"second main missing",
         {{"p.gpr", "project Blink is for Main use (\"blink.adb\", \"other.adb\"); end Blink;\n"},
          {"blink.adb", blink}},
         "other.adb: main not found in project Blink"},
        {"main in another letter case",
         {{"p.gpr", "project Blink is for Main use (\"Blink.adb\"); end Blink;\n"}, {"blink.adb", blink}},
         "Blink.adb: main not found in project Blink"},
        {"main only in an imported project",
         {{"p.gpr", "with \"lib/lib.gpr\";\nproject Blink is for Source_Dirs use (\"src\");\n"
                    "for Main use (\"blink.adb\"); end Blink;\n"},
          {"src/util.ads", "package Util is end Util;\n"}, {"lib/lib.gpr", "project Lib is end Lib;\n"},
          {"lib/blink.adb", blink}},
         "blink.adb: main not found in project Blink but in a project it imports or extends, which the run "
         "does not convert"},
        {"main only in the extended project",
         {{"base/base.gpr", "project Base is for Main use (\"blink.adb\"); end Base;\n"},
          {"base/blink.adb", blink}, {"p.gpr", "project Ext extends \"base/base.gpr\" is end Ext;\n"}},
         "blink.adb: main not found in project Ext but in a project it imports or extends, which the run "
         "does not convert"},
        {"main without extension, its source there",
         {{"p.gpr", "project Blink is for Main use (\"blink\"); end Blink;\n"}, {"blink.adb", blink}}, ""},
        {"main in C",
         {{"p.gpr", "project Blink is for Languages use (\"Ada\", \"C\");\n"
                    "for Main use (\"main.c\"); end Blink;\n"},
          {"main.c", "int main(void) { return 0; }\n"}},
         ""},
        {"no source directory",
         {{"p.gpr", "project Empty is for Source_Dirs use (); end Empty;\n"}},
         "no Ada source found in project Empty"},
        {"only C sources",
         {{"p.gpr", "project Only_C is for Languages use (\"C\"); end Only_C;\n"}, {"x.c", "int x;\n"}},
         "no Ada source found in project Only_C"},
        {"body with another suffix",
         {{"p.gpr", "project Fan is for Languages use (\"Ada\", \"C\");\n"
                    "package Naming is for Body_Suffix (\"Ada\") use \".ada\"; end Naming; end Fan;\n"},
          {"fan.ada", "package body Fan is end Fan;\n"}, {"helper.c", "int x;\n"}},
         "fan.ada: an Ada source of project Fan that is not converted (only .ads and .adb files are)"},
        {"both suffixes other, in a source directory",
         {{"p.gpr", "project Fan is for Source_Dirs use (\"src\");\n"
                    "package Naming is for Spec_Suffix (\"Ada\") use \".1.ada\";\n"
                    "for Body_Suffix (\"Ada\") use \".2.ada\"; end Naming; end Fan;\n"},
          {"src/fan.1.ada", "package Fan is end Fan;\n"}, {"src/fan.2.ada", "package body Fan is end Fan;\n"}},
         "src/fan.1.ada: an Ada source of project Fan that is not converted (only .ads and .adb files are)"},
        {"body file named in package Naming",
         {{"p.gpr", "project Fan is\n"
                    "package Naming is for Body (\"Fan\") use \"fan_impl.txt\"; end Naming; end Fan;\n"},
          {"fan_impl.txt", "package body Fan is end Fan;\n"}},
         "fan_impl.txt: an Ada source of project Fan that is not converted (only .ads and .adb files are)"},
        // The project library reads a body that has no specification to see
        // whether it is a subunit; a directory in its place makes it drop
        // every source of the project.
        {"directory named as a body",
         {{"p.gpr", "project Foo is end Foo;\n"}, Scratch::Dir("foo.adb")},
         "no Ada source found in project Foo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Scratch::Entry> files = c.files;
        files.push_back({"a.ads", Spec_With_Task});
        Directory dir(files);
        const auto before = Scratch::Snapshot(dir);
        const auto run = Run_Pravik(dir, {"p.gpr"});
        if (c.message.empty()) {
            EXPECT_TRUE(run.Out.ends_with("\nDone.\n")) << run.Out;
            EXPECT_EQ(run.Status, 0);
            continue;
        }
        EXPECT_EQ(run.Out, "raised GNATCOLL.PROJECTS.INVALID_PROJECT : " + c.message + "\n\n");
        if (c.library_lines) {
            EXPECT_TRUE(std::regex_match(run.Err, std::regex("([a-z]+\\.gpr:[0-9]+:[0-9]{2,}: [^\n]+\n)+")))
                << run.Err;
            EXPECT_NE(run.Err.find(c.message + "\n"), std::string::npos) << run.Err;
        }
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(Scratch::Snapshot(dir), before);
    }
}

// Directories l1 to lN, each holding two links to the next: 2^(N-1) paths
// lead to lN, which holds the only source of the chain.
std::vector<Scratch::Entry> Chain_Of_Double_Links(int levels) {
    std::vector<Scratch::Entry> entries;
    for (int i = 1; i < levels; ++i) {
        const std::string next = "../l" + std::to_string(i + 1);
        entries.push_back(Scratch::Link("l" + std::to_string(i) + "/a", next));
        entries.push_back(Scratch::Link("l" + std::to_string(i) + "/b", next));
    }
    entries.push_back({"l" + std::to_string(levels) + "/deep.ads", Spec_With_Task});
    return entries;
}

// Whatever the links, each file is processed once; a FIFO is not a regular
// file, so the walk does not take it.
TEST(Driver, TreesWithLinksAndSpecialFilesAreWalkedOnce) {
    const struct {
        const char* name;
        std::vector<Scratch::Entry> entries;
        std::vector<std::string> processed;
    } cases[] = {
        {"chain of 32 levels, two links per level", Chain_Of_Double_Links(32), {"deep.ads"}},
        {"link to a directory of the same tree",
         {{"real/r.ads", Spec_With_Task}, {"real/sub/s.ads", Spec_With_Task}, Scratch::Link("alias", "real"),
          Scratch::Link("real/sub/up", "..")},
         {"r.ads", "s.ads"}},
        {"FIFO with a source's name", {Scratch::Fifo("pipe.adb"), {"x.ads", Spec_With_Task}}, {"x.ads"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Directory dir(c.entries);
        const auto run = Run_Pravik(dir, {}, 60);
        ASSERT_FALSE(run.Timed_Out);
        EXPECT_EQ(Processed(run.Out), c.processed);
        EXPECT_TRUE(run.Out.ends_with("\nDone.\n")) << run.Out;
        EXPECT_EQ(run.Status, 0);
    }
}

// A source whose body cannot be read stops the run right after its
// diagnostic: the specification of the same package, which comes after it,
// keeps its task.

void Expect_Stopped_At_Unreadable_Body(const Scratch::Result& run, const Directory& dir,
                                       const std::string& body, const std::string& spec,
                                       const std::string& diagnostic_path) {
    EXPECT_FALSE(run.Timed_Out);
    const std::string simple_name = body.substr(body.rfind('/') + 1);
    EXPECT_EQ(run.Out,
              "Processing file: " + simple_name + "\n"
              "   ...   but we got diagnostics:\n"
              "   Cannot open " + diagnostic_path + "\n"
              "raised ADA.IO_EXCEPTIONS.USE_ERROR : Cannot read " + simple_name + "\n\n");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(dir.Read(spec), Spec_With_Task);
    EXPECT_FALSE(dir.Exists(spec + ".orig"));
}

// Sources that no one can read, root included. A project lists what its
// source directories hold, whatever the kind of file: a FIFO (which must not
// block the run), a directory, a device. /proc/self/mem is a regular file
// that cannot be read at offset 0; the odd directory name holds a tab, a
// backslash and a Latin-1 letter, which the diagnostic escapes.
TEST(Driver, UnreadableSourceStopsTheRunAfterItsDiagnostic) {
    const std::string odd_dir = "t\tb\\c\xe9";
    const std::string project = "project P is for Source_Dirs use (\"src/**\"); end P;\n";
    const struct {
        const char* name;
        Scratch::Entry body;
        std::string spec;
        std::vector<std::string> args;
        std::string diagnostic_path;  // below the tree's root
    } cases[] = {
        {"FIFO", Scratch::Fifo("src/x.adb"), "src/x.ads", {"p.gpr"}, "src/x.adb"},
        {"directory", Scratch::Dir("src/x.adb"), "src/x.ads", {"p.gpr"}, "src/x.adb"},
        {"device", Scratch::Link("src/x.adb", "/dev/null"), "src/x.ads", {"p.gpr"}, "src/x.adb"},
        {"no readable bytes", Scratch::Link("src/" + odd_dir + "/x.adb", "/proc/self/mem"),
         "src/" + odd_dir + "/x.ads", {"p.gpr"}, "src/t\\x09b\\\\c\\xe9/x.adb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Directory dir({{"p.gpr", project}, c.body, {c.spec, Spec_With_Task}});
        const auto run = Run_Pravik(dir, c.args, 60);
        Expect_Stopped_At_Unreadable_Body(run, dir, c.body.Path, c.spec, dir.Path() + "/" + c.diagnostic_path);
    }
}

TEST(Driver, SourceWithoutReadPermissionStopsTheRun) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file, so a refused read cannot be tested";
    Directory dir({Scratch::File("x.adb", "package body X is\n   task body T is begin null; end T;\nend X;\n", 0),
                   {"x.ads", Spec_With_Task}});
    const auto run = Run_Pravik(dir);
    Expect_Stopped_At_Unreadable_Body(run, dir, "x.adb", "x.ads", dir.Path("x.adb"));
}

TEST(Driver, SyntaxErrorsAreShownAndTheWalkGoesOn) {
    Directory dir({
        {"a.ads", "package A is\n   X : Integer := ;\nend A;\n"},
        {"b.ads", "package B is end B;\n"},
    });
    const auto run = Run_Pravik(dir);
    EXPECT_TRUE(std::regex_match(run.Out, std::regex("Processing file: a\\.ads\n"
                                                     "   \\.\\.\\.   but we got diagnostics:\n"
                                                     "(   [0-9]+:[0-9]+: [^\n]+\n)+"
                                                     "Processing file: b\\.ads\n"
                                                     "\nDone\\.\n")))
        << run.Out;
    EXPECT_EQ(run.Status, 0);
}

// Garbage with an Ada extension is cut short: 1,000 diagnostics, then one
// that names the tokens skipped, and the walk goes on.
TEST(Driver, GarbageSourceGetsAtMostOneThousandAndOneDiagnostics) {
    Directory dir({
        {"garbage.adb", std::string(100000, '(')},
        {"b.ads", "package B is end B;\n"},
    });
    const auto run = Run_Pravik(dir);
    std::istringstream out(run.Out);
    std::vector<std::string> diagnostics;
    for (std::string line; std::getline(out, line);)
        if (line.rfind("   1:", 0) == 0) diagnostics.push_back(line);
    ASSERT_EQ(diagnostics.size(), 1001u) << run.Out.substr(0, 300);
    EXPECT_EQ(diagnostics.front(), "   1:1: Skipped token (");
    EXPECT_EQ(diagnostics.back(), "   1:1001: Too many errors, 99000 tokens skipped");
    EXPECT_NE(run.Out.find("Processing file: b.ads\n"), std::string::npos);
    EXPECT_TRUE(run.Out.ends_with("skipped\n\nDone.\n"));
    EXPECT_EQ(run.Status, 0);
}

// Which conversion each unit gets. A conversion's trace: the main procedure's
// prints its line; a package body's withs the kernel; a specification's only
// drops its task declarations; a unit left alone has no backup.
TEST(Driver, EachUnitGoesToTheConversionItNeeds) {
    enum class Route { Main, Body, Spec, None };
    const std::string main_with_task =
        "procedure Main is\n   task T;\n   task body T is begin null; end T;\nbegin\n   null;\nend Main;\n";
    const std::string body_and_single_task =
        "package body P is\n   task T;\n   task body T is begin loop null; end loop; end T;\nend P;\n";
    const std::string spec_with_task = "package P is\n   task T;\nend P;\n";
    const std::string main_with_single_task = "procedure Main is\n   task T;\nbegin\n   null;\nend Main;\n";
    const std::string plain_main = "procedure Main is\nbegin\n   null;\nend Main;\n";
    const std::string project = "project P is for Main use (\"main.adb\"); end P;\n";
    const struct {
        const char* name;
        std::string file;
        std::string content;
        bool with_project;
        Route route;
    } cases[] = {
        {"main procedure holding a task body", "main.adb", main_with_task, true, Route::Main},
        {"task body and single task declaration", "p.adb", body_and_single_task, false, Route::Body},
        {"single task declaration", "p.ads", spec_with_task, false, Route::Spec},
        {"main without a project file, single task", "main.adb", main_with_single_task, false, Route::Spec},
        {"main without a project file, no task", "main.adb", plain_main, false, Route::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Directory dir({{c.file, c.content}, {"p.gpr", project}});
        const auto run = Run_Pravik(dir, c.with_project ? std::vector<std::string>{"p.gpr"}
                                                        : std::vector<std::string>{});
        EXPECT_EQ(run.Status, 0) << run.Out;
        const bool main_line = run.Out.find("  - Processing main procedure Main\n") != std::string::npos;
        const bool backup = dir.Exists(c.file + ".orig");
        const bool kernel = dir.Read(c.file).find("with Kivo_Dispatching_Stack_Sharing;") != std::string::npos;
        EXPECT_EQ(main_line, c.route == Route::Main) << run.Out;
        EXPECT_EQ(backup, c.route != Route::None);
        EXPECT_EQ(kernel, c.route == Route::Body) << dir.Read(c.file);
        if (c.route == Route::Spec) {
            EXPECT_EQ(dir.Read(c.file).find("task T"), std::string::npos);
        }
    }
}

// A report that cannot be written escapes the handler: it goes to standard
// error and the run ends with status 1, never as a success.
// It names the system's reason, and the run writes no file.
TEST(Driver, UnwritableStandardOutputEndsWithStatusOne) {
    const struct {
        const char* redirection;
        const char* reason;
    } cases[] = {
        {"> /dev/full", "No space left on device"},
        {">&-", "Bad file descriptor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.redirection);
        Directory dir({{"a.ads", "package A is\n   task T;\nend A;\n"}});
        const auto run = Scratch::Run(
            "/bin/sh", {"-c", std::string("exec \"$0\" ") + c.redirection, Scratch::Pravik_Path()}, dir.Path());
        EXPECT_EQ(run.Err, std::string("\nraised ADA.IO_EXCEPTIONS.DEVICE_ERROR : Cannot write to standard output: ") +
                               c.reason + "\n");
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(dir.List(), std::vector<std::string>{"a.ads"});
    }
}

// The report line for each kind of error the handler can meet.
TEST(Driver, ErrorReportLine) {
    const std::string long_message(250, 'm');
    const struct {
        std::exception_ptr error;
        std::string line;
    } cases[] = {
        {std::make_exception_ptr(Ada::Exception(Pravik::Feature_Not_Implemented, "Task types")),
         "raised PRAVIK.FEATURE_NOT_IMPLEMENTED : Task types\n"},
        {std::make_exception_ptr(Ada::Exception("GNATCOLL.PROJECTS.INVALID_PROJECT", "")),
         "raised GNATCOLL.PROJECTS.INVALID_PROJECT\n"},
        {std::make_exception_ptr(Ada::Exception(Ada::Program_Error, long_message)),
         "raised PROGRAM_ERROR : " + long_message.substr(0, 200) + "\n"},
        {std::make_exception_ptr(std::bad_alloc()), "raised STORAGE_ERROR : heap exhausted\n"},
        {std::make_exception_ptr(std::out_of_range("index 7")), "raised CONSTRAINT_ERROR : index 7\n"},
        {std::make_exception_ptr(std::runtime_error("odd")), "raised PROGRAM_ERROR : odd\n"},
        {std::make_exception_ptr(42), "raised PROGRAM_ERROR : unknown exception\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        Pravik::Put_Exception_Information(out, Pravik::Exception_Information(c.error));
        EXPECT_EQ(out.str(), c.line);
    }
}

}  // namespace

// A source reached through a symbolic link is converted where it lies; the
// link stays a link to it. Its task is its own, so no specification is needed.
TEST(Driver, SourceThroughALinkIsConvertedAtItsTarget) {
    const std::string body =
        "package body Sensors is\n   task Poll;\n   task body Poll is\n   begin\n      loop\n         null;\n"
        "      end loop;\n   end Poll;\nend Sensors;\n";
    Directory dir({
        {"sensors.adb", body},
        Scratch::Link("alias.adb", "sensors.adb"),
    });
    const auto run = Run_Pravik(dir);
    EXPECT_EQ(run.Status, 0) << run.Out;
    EXPECT_EQ(Processed(run.Out), std::vector<std::string>{"alias.adb"});
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"alias.adb", "sensors.adb", "sensors.adb.orig"}));
    EXPECT_EQ(dir.Read("sensors.adb.orig"), body);
    EXPECT_NE(dir.Read("sensors.adb").find("Poll : Kivo_Dispatching_Stack_Sharing.One_Shot_Task"),
              std::string::npos);
    char target[64] = {};
    ASSERT_GT(::readlink(dir.Path("alias.adb").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "sensors.adb");
}
