// Whole-program runs of the built tool: a run converts the whole program or
// writes nothing, a second run changes nothing, no file is replaced without
// its backup, and an interrupted run finishes on the next run. After the last
// run of each case every unit compiles and every priority is as written.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gnat_check.hpp"
#include "scratch.hpp"

namespace {

using Scratch::Entry;
using Scratch::File;

// A specification sorted before its body (include/ before src/) and a main
// procedure with a task in its declarative part and one in a block.
const std::string Radio_Spec =
    "package Radio is\n   task Receiver with Priority => 6;\n   procedure Tune;\nend Radio;\n";
const std::string Radio_Body =
    "package body Radio is\n   Channel : Integer := 0;\n\n   procedure Tune is\n   begin\n"
    "      Channel := Channel + 1;\n   end Tune;\n\n   task body Receiver is\n   begin\n      loop\n"
    "         Tune;\n      end loop;\n   end Receiver;\nend Radio;\n";
const std::string Station_Main =
    "with Radio;\nprocedure Station with Priority => 3 is\n   task Logger;\n   task body Logger is\n"
    "   begin\n      null;\n   end Logger;\nbegin\n   declare\n      task Watch;\n      task body Watch is\n"
    "      begin\n         null;\n      end Watch;\n   begin\n      null;\n   end;\n   loop\n      Radio.Tune;\n"
    "   end loop;\nend Station;\n";
const std::string Station_Project =
    "project Station is\n   for Source_Dirs use (\"include\", \"src\");\n   for Main use (\"station.adb\");\n"
    "end Station;\n";
const std::string Mixer_Spec = "package Zz_Mixer is\n   task Blender with Priority => 2;\nend Zz_Mixer;\n";
const std::string Mixer_Body =
    "package body Zz_Mixer is\n   task body Blender is\n   begin\n      loop\n         null;\n      end loop;\n"
    "   end Blender;\nend Zz_Mixer;\n";

std::vector<Entry> Radio() { return {File("include/radio.ads", Radio_Spec), File("src/radio.adb", Radio_Body)}; }

std::vector<Entry> Station() {
    std::vector<Entry> files = Radio();
    files.push_back(File("station.gpr", Station_Project));
    files.push_back(File("src/station.adb", Station_Main));
    return files;
}

std::vector<Entry> With(std::vector<Entry> files, const std::vector<Entry>& more) {
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

const std::string Receiver_Priority = "(Receiver_Init'Access, Receiver_Body'Access,  6);";
const std::string Station_Priority = "(Station_Init'Access, Station_Body'Access,  3);";
const std::string Blender_Priority = "(Blender_Init'Access, Blender_Body'Access,  2);";

std::string Not_A_Regular_File(const std::string& source) {
    return "raised STORAGE_ERROR : File " + source + " cannot be backed up: " + source +
           ".orig is not a regular file\n";
}

// The id of a process that has ended.
pid_t Dead_Process() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// The environment of a run on a file system that refuses hard links; a
// write to a file whose path holds Kill_In_Write_To (when given) kills the
// run half-way through it (tests/support/refuse_links.c).
std::vector<std::string> Links_Refused(const std::string& kill_in_write_to = "") {
    std::vector<std::string> environment = {std::string("LD_PRELOAD=") + REFUSE_LINKS_SHIM};
    if (!kill_in_write_to.empty()) environment.push_back("PRAVIK_KILL_IN_WRITE_TO=" + kill_in_write_to);
    return environment;
}

struct Step {
    std::function<void(Scratch::Directory&)> Prepare;  // before the run
    int Status = 0;
    std::vector<std::string> Reports;  // each found in the output
    bool Changes_Nothing = false;
    std::string Fault = {};  // injected by strace into the run's system calls; blanks part several
    // Without strace: makes the state that the faulty run leaves, in place of the run.
    std::function<void(Scratch::Directory&)> Simulation = nullptr;
    std::vector<std::string> Environment = {};  // added to the run's, as VARIABLE=value
};

struct Case {
    const char* Name;
    std::vector<Entry> Files;
    std::vector<std::string> Arguments;
    std::vector<Step> Steps;
    std::vector<std::pair<std::string, std::string>> Priorities;  // a file and the text it holds at the end
    bool Same_As_One_Run = false;  // the end is what one clean run of the same program makes
    std::vector<std::string> Present = {};  // at the end
    std::vector<std::string> Absent = {};   // at the end
};

// Runs the tool with Environment added to its own, and under strace with
// Trace_Options when there are any. LeakSanitizer cannot work under ptrace:
// a sanitized build runs without it there. A preloaded library comes before
// the sanitizers' run-time, which is told not to mind.
Scratch::Result Run_Tool(const Scratch::Directory& dir, const std::vector<std::string>& arguments,
                         std::vector<std::string> environment, const std::vector<std::string>& trace_options = {}) {
    const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (sanitizer_options ? sanitizer_options : "") +
                          ":verify_asan_link_order=0" + (trace_options.empty() ? "" : ":detect_leaks=0"));
    std::vector<std::string> command;
    if (trace_options.empty()) {
        command = environment;
    } else {
        command.push_back("-f");
        for (const std::string& variable : environment) command.insert(command.end(), {"-E", variable});
        command.insert(command.end(), trace_options.begin(), trace_options.end());
    }
    command.push_back(Scratch::Pravik_Path());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Scratch::Run(trace_options.empty() ? "env" : "strace", command, dir.Path());
}

Scratch::Result Run_Step(const Scratch::Directory& dir, const std::vector<std::string>& arguments, const Step& step) {
    if (step.Fault.empty() && step.Environment.empty()) return Scratch::Run_Pravik(dir, arguments);
    std::vector<std::string> options;
    if (!step.Fault.empty()) options = {"-o", "/dev/null"};
    std::istringstream faults(step.Fault);
    for (std::string fault; std::getline(faults, fault, ' ');) {
        options.push_back("-e");
        options.push_back("inject=" + fault);
    }
    return Run_Tool(dir, arguments, step.Environment, options);
}

TEST(Whole_Run, Converts_All_Or_Nothing_And_Finishes_What_Was_Stopped) {
    const bool have_strace = !Gnat_Check::On_Path("strace").empty();
    const std::string dead_temporary = "src/.radio.adb.pravik-" + std::to_string(Dead_Process()) + "-0";
    const std::string live_temporary = "src/.radio.adb.pravik-" + std::to_string(::getpid()) + "-0";
    const auto put = [](std::string path, std::string text) {
        return [path, text](Scratch::Directory& dir) { dir.Add(File(path, text)); };
    };
    const Step Converts{};
    const Step Changes_Nothing{nullptr, 0, {}, true};
    // A run killed at its first rename has written the main's new files,
    // linked every source it rewrites to its backup and left the temporaries.
    const auto killed_before_any_rename = [](Scratch::Directory& dir) {
        Scratch::Directory converted(Station());
        ASSERT_EQ(Scratch::Run_Pravik(converted, {"station.gpr"}).Status, 0);
        for (const char* file : {"src/main_task_station.adb", "src/main_task_station.ads"}) {
            dir.Add(File(file, converted.Read(file)));
        }
        for (const char* file : {"include/radio.ads", "src/radio.adb", "src/station.adb"}) {
            ASSERT_EQ(::link(dir.Path(file).c_str(), dir.Path(std::string(file) + ".orig").c_str()), 0);
            dir.Add(File(std::string(file).insert(std::string(file).rfind('/') + 1, ".") + ".pravik-" +
                             std::to_string(Dead_Process()) + "-0",
                         converted.Read(file)));
        }
    };
    // The runs after the first one have the Environment of their own.
    const auto station_after = [&](const char* name, const Step& first,
                                   const std::vector<std::string>& environment = {}) {
        Step converts = Converts;
        Step changes_nothing = Changes_Nothing;
        converts.Environment = changes_nothing.Environment = environment;
        return Case{name,
                    Station(),
                    {"station.gpr"},
                    {first, converts, changes_nothing},
                    {{"src/radio.adb", Receiver_Priority}, {"src/main_task_station.adb", Station_Priority}},
                    true};
    };

    const Case cases[] = {
        {"an error in the last source, a specification sorted before its body",
         With(Radio(), {File("include/zz_mixer.ads", Mixer_Spec),
                        File("src/zz_mixer.adb", Replaced(Mixer_Body, "null;", "null"))}),
         {},
         {{nullptr, 1, {"raised PROGRAM_ERROR : File zz_mixer.adb has syntax errors and is not converted\n"}, true},
          {put("src/zz_mixer.adb", Mixer_Body), 0, {"  - Processing task Blender\n"}}},
         {{"src/radio.adb", Receiver_Priority}, {"src/zz_mixer.adb", Blender_Priority}}},
        {"a misspelt task in a body: its specification alone is converted, then the body once mended",
         With({File("include/radio.ads", Radio_Spec)},
              {File("src/radio.adb", Replaced(Radio_Body, "task body", "tsak body"))}),
         {},
         {{nullptr, 0, {"Processing file: radio.adb\n   ...   but we got diagnostics:\n"}},
          {put("src/radio.adb", Radio_Body), 0, {"Processing file: radio.adb\n  - Processing task Receiver\n"}}},
         {{"src/radio.adb", Receiver_Priority}}},
        {"a unit nested deeper than the parser's limit, its task body lost from the tree",
         {File("include/radio.ads", Radio_Spec),
          File("src/radio.adb", Replaced(Radio_Body, "Channel : Integer := 0;",
                                         "Channel : Integer := " + std::string(500, '(') + "0" +
                                             std::string(500, ')') + ";"))},
         {},
         {{nullptr, 1, {"Nesting too deep", "raised PROGRAM_ERROR : File radio.adb has syntax errors"}, true}},
         {}},
        {"two runs over a main with tasks: the second changes nothing",
         Station(),
         {"station.gpr"},
         {Converts,
          {nullptr, 0,
           {"Processing file: radio.adb\n  Skipped: converted by an earlier run (radio.adb.orig)\n",
            "Processing file: radio.ads\n  Skipped: converted by an earlier run (radio.ads.orig)\n",
            "Processing file: main_task_station.adb\n  Skipped: written by the conversion of station.adb\n"
            "Processing file: main_task_station.ads\n  Skipped: written by the conversion of station.adb\n",
            "Processing file: station.adb\n  Skipped: converted by an earlier run (station.adb.orig)\n\nDone.\n"},
           true}},
         {{"src/radio.adb", Receiver_Priority}, {"src/main_task_station.adb", Station_Priority}}},
        {"the user's own file of the main's new package",
         With(Station(), {File("src/main_task_station.ads",
                               "package Main_Task_Station is\n   Started : Boolean := False;\nend Main_Task_Station;\n")}),
         {"station.gpr"},
         {{nullptr, 1,
           {"raised ADA.IO_EXCEPTIONS.USE_ERROR : File main_task_station.ads already exists and was not written by "
            "this tool\n"},
           true}},
         {}},
        {"a backup that the tool did not make",
         With(Radio(), {File("src/radio.adb.orig", "-- an editor's backup\n")}),
         {},
         {{nullptr, 1,
           {"raised STORAGE_ERROR : File radio.adb cannot be backed up: radio.adb.orig already exists and differs "
            "from it\n"},
           true}},
         {}},
        {"a backup that holds the source's bytes is kept",
         With(Radio(), {File("src/radio.adb.orig", Radio_Body)}),
         {},
         {Converts, Changes_Nothing},
         {{"src/radio.adb", Receiver_Priority}, {"src/radio.adb.orig", Radio_Body}},
         true},
        // Only a regular file is a backup: through a link the backup would
        // be the converted source, and a FIFO would block the run for ever.
        {"a link to the source at its backup path",
         With(Radio(), {Scratch::Link("src/radio.adb.orig", "radio.adb")}),
         {},
         {{nullptr, 1, {Not_A_Regular_File("radio.adb")}, true}},
         {}},
        {"a FIFO at a backup path",
         With(Radio(), {Scratch::Fifo("src/radio.adb.orig")}),
         {},
         {{nullptr, 1, {Not_A_Regular_File("radio.adb")}, true}},
         {}},
        {"a FIFO at the backup path of a specification, whose body's priority lookup comes first",
         {File("radio.adb", Radio_Body), File("radio.ads", Radio_Spec), Scratch::Fifo("radio.ads.orig")},
         {},
         {{nullptr, 1, {"Processing file: radio.adb\n  - Processing task Receiver\n", Not_A_Regular_File("radio.ads")},
           true}},
         {}},
        {"a FIFO at the backup path of a source with nothing to convert",
         With(Radio(), {File("src/plain.ads", "package Plain is\nend Plain;\n"), Scratch::Fifo("src/plain.ads.orig")}),
         {},
         {{nullptr, 0, {"Processing file: plain.ads\nProcessing file: radio.adb\n"}}, Changes_Nothing},
         {{"src/radio.adb", Receiver_Priority}}},
        // Where links are refused each backup is a copy, renamed into place
        // once whole: a kill leaves a temporary, which the next run removes.
        station_after("links refused, a run killed while it copies the first backup, then a run",
                      {nullptr, 128 + 9, {}, false, "", nullptr, Links_Refused(".orig.pravik-")}, Links_Refused()),
        station_after("links refused, a run killed while it copies the second backup, the first one whole, then a run",
                      {nullptr, 128 + 9, {}, false, "", nullptr, Links_Refused("radio.adb.orig.pravik-")},
                      Links_Refused()),
        // The renames come in the order of the sources: the specification,
        // its body, then the main.
        station_after("a run killed before it replaced any source, then a run",
                      {nullptr, 128 + 9, {}, false, "rename:signal=KILL:when=1", killed_before_any_rename}),
        station_after("a run killed once it replaced the specification alone, then a run",
                      {nullptr, 128 + 9, {}, false, "rename:signal=KILL:when=2"}),
        station_after("a run killed before it replaced the main, then a run",
                      {nullptr, 128 + 9, {}, false, "rename:signal=KILL:when=3"}),
        station_after("a rename that fails half-way through the commit undoes those before it",
                      {nullptr, 1, {"raised ADA.IO_EXCEPTIONS.USE_ERROR : Cannot rewrite radio.adb: "}, true,
                       "rename:error=EIO:when=2"}),
        station_after("a file system that refuses hard links gets copied backups",
                      {nullptr, 0, {}, false, "link:error=EPERM"}),
        station_after("a file system without renames that never replace",
                      {nullptr, 0, {}, false, "renameat2:error=EINVAL"}),
        station_after("a file system without renames that never replace, nor hard links",
                      {nullptr, 0, {}, false, "renameat2:error=EINVAL link:error=EPERM"}),
        {"temporaries left by a killed run and by a running one",
         With(Radio(), {File(dead_temporary, "partial"), File(live_temporary, "being written")}),
         {},
         {Converts},
         {{"src/radio.adb", Receiver_Priority}},
         false,
         {live_temporary},
         {dead_temporary}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool needs_strace = std::any_of(c.Steps.begin(), c.Steps.end(), [](const Step& step) {
            return !step.Fault.empty() && !step.Simulation;
        });
        if (needs_strace && !have_strace) {
            ADD_FAILURE() << "strace is needed to inject faults into a run (scripts/install-deps.sh)";
            continue;
        }
        Scratch::Directory dir(c.Files);
        for (const Step& step : c.Steps) {
            if (step.Prepare) step.Prepare(dir);
            if (!step.Fault.empty() && !have_strace) {
                step.Simulation(dir);
                continue;
            }
            const Scratch::Tree before = Scratch::Snapshot(dir);
            const Scratch::Result run = Run_Step(dir, c.Arguments, step);
            EXPECT_EQ(run.Status, step.Status) << run.Out << run.Err;
            for (const std::string& report : step.Reports) {
                EXPECT_NE(run.Out.find(report), std::string::npos) << report << "\nin:\n" << run.Out;
            }
            const Scratch::Tree after = Scratch::Snapshot(dir);
            if (step.Changes_Nothing) {
                EXPECT_EQ(after, before);
            }
            if (step.Status == 128 + 9) continue;  // killed
            // A run that ends leaves no temporary of its own.
            for (const auto& [path, content] : after) {
                if (path != live_temporary) {
                    EXPECT_EQ(path.find(".pravik-"), std::string::npos) << path;
                }
            }
        }
        for (const auto& [file, text] : c.Priorities) {
            EXPECT_NE(dir.Read(file).find(text), std::string::npos) << file << " lacks " << text << ":\n"
                                                                     << dir.Read(file);
        }
        for (const std::string& path : c.Present) EXPECT_TRUE(dir.Exists(path)) << path;
        for (const std::string& path : c.Absent) EXPECT_FALSE(dir.Exists(path)) << path;
        if (c.Same_As_One_Run) {
            Scratch::Directory reference(c.Files);
            ASSERT_EQ(Scratch::Run_Pravik(reference, c.Arguments).Status, 0);
            EXPECT_EQ(Scratch::Snapshot(dir), Scratch::Snapshot(reference));
        }
        EXPECT_EQ(Gnat_Check::Compile_Errors(dir), "");
    }
}

// A program run without its project file, from prog/, beside a directory
// shared/ that holds another package with a task.
struct Link_Case {
    const char* Name;
    std::vector<Entry> Links;  // beside prog/radio.ads, prog/radio.adb and shared/zz_mixer.ad[sb]
    int Status;
    std::string Skipped;  // the lines that open the output
    std::vector<std::string> Processed;
    bool Shared_Converted;
    std::string Mixer = Mixer_Body;  // shared/zz_mixer.adb
};

// Links out of the start directory are walked and their sources converted
// where they lie, links staying links; only links that lead back to the
// start directory or above it are passed over, each with one line. The
// whole scratch tree, shared/ included, is what a run changes or leaves.
TEST(Whole_Run, Links_Out_Of_The_Start_Directory_Are_Followed_Those_Back_Into_It_Passed_Over) {
    const std::vector<std::string> radio_and_mixer = {"radio.adb", "radio.ads", "zz_mixer.adb", "zz_mixer.ads"};
    const Link_Case cases[] = {
        {"a link to the directory beside", {Scratch::Link("prog/lib", "../shared")}, 0, "", radio_and_mixer, true},
        {"links to the files beside",
         {Scratch::Link("prog/zz_mixer.adb", "../shared/zz_mixer.adb"),
          Scratch::Link("prog/zz_mixer.ads", "../shared/zz_mixer.ads")},
         0, "", radio_and_mixer, true},
        {"links to the parent directory and to the root, the directory beside left alone",
         {Scratch::Link("prog/up", ".."), Scratch::Link("prog/root", "/")},
         0,
         "Skipped: root leads to a directory that holds this one\n"
         "Skipped: up leads to a directory that holds this one\n",
         {"radio.adb", "radio.ads"}, false},
        {"cycles beside the program, a link from there back into it, a file reached by two paths",
         {Scratch::Link("prog/lib", "../shared"), Scratch::Link("prog/zz_mixer.adb", "../shared/zz_mixer.adb"),
          Scratch::Link("shared/self", "."),
          Scratch::Link("shared/more/again", "../../shared"), Scratch::Link("shared/home", "../prog"),
          Scratch::Link("prog/sub/back", "..")},
         0,
         "Skipped: lib/home leads back to this directory\n"
         "Skipped: sub/back leads back to this directory\n",
         radio_and_mixer, true},
        {"a task type beside the program refuses the whole run", {Scratch::Link("prog/lib", "../shared")}, 1, "",
         {"radio.adb", "radio.ads", "zz_mixer.adb"}, false,
         Replaced(Mixer_Body, "   task body", "   task type Pool;\n   task body Pool is begin null; end Pool;\n   task body")},
    };
    for (const Link_Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<Entry> files = {File("prog/radio.ads", Radio_Spec), File("prog/radio.adb", Radio_Body),
                                    File("shared/zz_mixer.ads", Mixer_Spec), File("shared/zz_mixer.adb", c.Mixer)};
        files.insert(files.end(), c.Links.begin(), c.Links.end());
        Scratch::Directory dir(files);
        const Scratch::Tree before = Scratch::Snapshot(dir);
        const Scratch::Result run = Scratch::Run(Scratch::Pravik_Path(), {}, dir.Path("prog"), 60);
        ASSERT_FALSE(run.Timed_Out);
        EXPECT_EQ(run.Status, c.Status) << run.Out;
        EXPECT_TRUE(run.Out.starts_with(c.Skipped + "Processing file: ")) << run.Out;
        EXPECT_EQ(Scratch::Processed(run.Out), c.Processed);
        if (c.Status != 0) {
            EXPECT_EQ(Scratch::Snapshot(dir), before);
            continue;
        }
        for (const std::string file : {"zz_mixer.adb", "zz_mixer.ads"}) {
            EXPECT_EQ(dir.Exists("shared/" + file + ".orig"), c.Shared_Converted) << file;
            EXPECT_FALSE(dir.Exists("prog/" + file + ".orig")) << file;
        }
        if (c.Shared_Converted) {
            EXPECT_NE(dir.Read("shared/zz_mixer.adb").find(Blender_Priority), std::string::npos);
        } else {
            EXPECT_EQ(dir.Read("shared/zz_mixer.adb"), c.Mixer);
        }
        for (const Entry& link : c.Links) {
            char target[256] = {};
            EXPECT_GT(::readlink(dir.Path(link.Path).c_str(), target, sizeof target - 1), 0) << link.Path;
            EXPECT_EQ(target, link.Content);
        }
        EXPECT_EQ(Gnat_Check::Compile_Errors(dir), "");

        const Scratch::Tree converted = Scratch::Snapshot(dir);
        const Scratch::Result second = Scratch::Run(Scratch::Pravik_Path(), {}, dir.Path("prog"), 60);
        EXPECT_EQ(second.Status, 0) << second.Out;
        EXPECT_TRUE(second.Out.starts_with(c.Skipped)) << second.Out;
        EXPECT_EQ(Scratch::Snapshot(dir), converted);
    }
}

}  // namespace

// The main's package is converted code even for a run without the project
// that names the main: its task, declared in the main, stays an Ada task.
TEST(Whole_Run, Run_Without_The_Project_After_One_With_It_Changes_Nothing) {
    Scratch::Directory dir(Station());
    ASSERT_EQ(Scratch::Run_Pravik(dir, {"station.gpr"}).Status, 0);
    const Scratch::Tree converted = Scratch::Snapshot(dir);
    const Scratch::Result run = Scratch::Run_Pravik(dir, {});
    EXPECT_EQ(run.Status, 0) << run.Out;
    EXPECT_NE(run.Out.find("Processing file: main_task_station.adb\n  Skipped: written by the conversion of a main "
                           "procedure\n"),
              std::string::npos)
        << run.Out;
    EXPECT_EQ(Scratch::Snapshot(dir), converted);
    EXPECT_EQ(Gnat_Check::Compile_Errors(dir), "");
}

// A run whose closing line cannot be written fails, and so it takes back the
// files it had written.
TEST(Whole_Run, Closing_Line_That_Cannot_Be_Written_Undoes_The_Run) {
    if (Gnat_Check::On_Path("strace").empty()) GTEST_SKIP() << "strace is needed to make one write fail";
    // Which write of a clean run is the closing line's, counted, as strace
    // counts them, in the tool's own process (the project library runs
    // gnatls in another). On a loaded machine the count has once missed the
    // closing line, and the failing run then ended with "Done.": that run
    // says nothing of the tool, so it is made again.
    Scratch::Result run;
    std::unique_ptr<Scratch::Directory> dir;
    Scratch::Tree before;
    for (int attempt = 0; attempt < 5; ++attempt) {
        Scratch::Directory traced(Station());
        Scratch::Directory log_dir;
        const Scratch::Result traced_run =
            Run_Tool(traced, {"station.gpr"}, {}, {"-e", "trace=write", "-o", log_dir.Path("log")});
        ASSERT_EQ(traced_run.Status, 0) << traced_run.Err;
        ASSERT_TRUE(traced_run.Out.ends_with("\nDone.\n"));
        const std::string trace = log_dir.Read("log");
        const size_t closing = trace.find(" write(1, \"\\nDone.\\n\"");
        ASSERT_NE(closing, std::string::npos) << trace;
        const std::string process =
            trace.substr(trace.rfind('\n', closing) + 1, closing - trace.rfind('\n', closing) - 1);
        std::istringstream log(trace.substr(0, closing));
        int closing_line = 1;
        for (std::string line; std::getline(log, line);) {
            if (line.starts_with(process + " write(")) ++closing_line;
        }

        dir = std::make_unique<Scratch::Directory>(Station());
        before = Scratch::Snapshot(*dir);
        const Step failing{nullptr, 1, {}, true, "write:error=EPIPE:when=" + std::to_string(closing_line)};
        run = Run_Step(*dir, {"station.gpr"}, failing);
        if (!(run.Status == 0 && run.Out.ends_with("\nDone.\n"))) break;
    }
    EXPECT_EQ(run.Status, 1);
    // Only that one write fails: the report comes out after it.
    EXPECT_TRUE(run.Out.ends_with("raised ADA.IO_EXCEPTIONS.DEVICE_ERROR : Cannot write to standard output: Broken "
                                  "pipe\n\n"))
        << run.Out;
    EXPECT_EQ(Scratch::Snapshot(*dir), before);
}

namespace {

Scratch::Tree Without_Temporaries(Scratch::Tree tree) {
    std::erase_if(tree, [](const auto& entry) { return entry.first.find(".pravik-") != std::string::npos; });
    return tree;
}

}  // namespace

// A commit that fails half-way is undone by renames, which need no space;
// the backups that a resumed run found and kept stay. An undo step that
// fails too is reported: which files remain converted, and the commands that
// restore them from their backups, after which the tree is as before.
TEST(Whole_Run, Failed_Commit_Is_Undone_By_Renames_Or_Tells_How) {
    if (Gnat_Check::On_Path("strace").empty()) GTEST_SKIP() << "strace is needed to make a rename fail";
    // The sources are replaced in their order: the specification, its body,
    // then the main; the third rename fails, and so do the undo's with "+".
    const std::string error = "raised ADA.IO_EXCEPTIONS.USE_ERROR : Cannot rewrite station.adb: Input/output error\n";
    const struct {
        const char* Name;
        bool Resumed;  // after a run killed at its first rename, which left every backup
        std::vector<std::string> Environment;
        std::string Fault;
        std::string Undo_Report;
    } cases[] = {
        {"a resumed run", true, {}, "rename:error=EIO:when=3", ""},
        {"a resumed run where links are refused", true, Links_Refused(), "rename:error=EIO:when=3", ""},
        {"an undo whose renames fail", false, {}, "rename:error=EIO:when=3+",
         "Undo incomplete: radio.ads, radio.adb remain converted. To restore the program as it was:\n"
         "  mv include/radio.ads.orig include/radio.ads\n"
         "  mv src/radio.adb.orig src/radio.adb\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Scratch::Directory dir(Station());
        if (c.Resumed) {
            const Step killed{nullptr, 128 + 9, {}, false, "rename:signal=KILL:when=1", nullptr, c.Environment};
            ASSERT_EQ(Run_Step(dir, {"station.gpr"}, killed).Status, 128 + 9);
            ASSERT_TRUE(dir.Exists("src/radio.adb.orig"));
        }
        // The temporaries of the killed run are gone once the commit began.
        const Scratch::Tree before = Without_Temporaries(Scratch::Snapshot(dir));
        const Scratch::Result run =
            Run_Step(dir, {"station.gpr"}, {nullptr, 1, {}, false, c.Fault, nullptr, c.Environment});
        EXPECT_EQ(run.Status, 1);
        EXPECT_TRUE(run.Out.ends_with(error + c.Undo_Report + "\n")) << run.Out;
        // The user's own commands, as the report gives them.
        std::istringstream report(c.Undo_Report);
        for (std::string line; std::getline(report, line);) {
            if (!line.starts_with("  mv ")) continue;
            EXPECT_NE(dir.Read(line.substr(line.rfind(' ') + 1)), before.at(line.substr(line.rfind(' ') + 1)));
            ASSERT_EQ(Scratch::Run("sh", {"-c", line}, dir.Path()).Status, 0) << line;
        }
        EXPECT_EQ(Scratch::Snapshot(dir), before);
    }
}

// Root converting another user's program under a umask of 077 leaves every
// file that user's and readable as before: a rewritten file keeps its own
// owner, group and permission bits, a backup (copied where links are
// refused) takes the source's, and the new files of the main's package take
// the main's.
TEST(Whole_Run, Files_Keep_Their_Owner_And_Permissions) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "only root may give files to another user";
    const struct {
        const char* Name;
        std::vector<std::string> Environment;
    } cases[] = {
        {"hard links", {}},
        {"links refused", Links_Refused()},
    };
    // Each file and the source whose permission bits it takes.
    const std::pair<std::string, std::string> files[] = {
        {"src/radio.adb", "src/radio.adb"},       {"src/radio.adb.orig", "src/radio.adb"},
        {"include/radio.ads", "include/radio.ads"}, {"include/radio.ads.orig", "include/radio.ads"},
        {"src/station.adb", "src/station.adb"},   {"src/station.adb.orig", "src/station.adb"},
        {"src/main_task_station.adb", "src/station.adb"}, {"src/main_task_station.ads", "src/station.adb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Scratch::Directory dir(Station());
        const std::map<std::string, mode_t> modes = {
            {"src/radio.adb", 0640}, {"include/radio.ads", 0604}, {"src/station.adb", 0664}};
        for (const auto& [file, mode] : modes) ASSERT_EQ(::chmod(dir.Path(file).c_str(), mode), 0);
        for (const std::string& path : dir.List()) {
            ASSERT_EQ(::lchown(dir.Path(path).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        const mode_t umask = ::umask(077);
        const Scratch::Result run = Run_Step(dir, {"station.gpr"}, {nullptr, 0, {}, false, "", nullptr, c.Environment});
        ::umask(umask);
        ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
        for (const auto& [file, model] : files) {
            SCOPED_TRACE(file);
            struct stat st;
            ASSERT_EQ(::stat(dir.Path(file).c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, nobody->pw_uid);
            EXPECT_EQ(st.st_gid, nobody->pw_gid);
            EXPECT_EQ(st.st_mode & 07777, modes.at(model));
        }
    }
}
