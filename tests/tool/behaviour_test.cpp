// A converted program does what the program did as written. Each row is a
// small whole program under tests/fixtures/behaviour/programs whose tasks
// (and main procedure's loop) put values through the trace package of
// tests/fixtures/behaviour/trace. The program is copied to two scratch
// trees with that package; pravik converts one of them (run where the row
// starts it); both are built with GNAT, the converted one against the
// executable stand-in of the kernel's package (tests/fixtures/behaviour/kernel),
// and both are run. Each tracer's own sequence of values must be the same in
// both; the order in which the tracers' lines interleave may differ. A row
// may instead expect pravik to refuse the program, leaving every file as it
// was.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "gnat_check.hpp"
#include "scratch.hpp"

namespace {

const std::string Behaviour = std::string(TESTS_DIR) + "/fixtures/behaviour";

struct Program_Row {
    const char* Name;
    // The program's directory under tests/fixtures/behaviour/programs.
    const char* Program;
    // The main procedure's source; the trace package goes beside it.
    const char* Main;
    // The project file given to pravik and to gprbuild; without one, pravik
    // runs on the whole tree and gnatmake builds Main.
    const char* Project;
    // Each tracer's values as the program puts them as written, one line per
    // tracer in the order of their names: "Tracer: 1 2 3\n".
    const char* Trace;
    // Refused programs: the pattern of the report after "raised ".
    const char* Refusal = "";
    // The values each tracer puts before the trace ends the program; 0 for
    // as many as Trace lists. More than that lets a program that stops by
    // itself show a converted one that goes on.
    int Values = 0;
    // The directory of the tree where pravik runs; empty for its root.
    const char* Start = "";
    // A symbolic link made in the tree, and what it holds.
    const char* Link = "";
    const char* Link_Target = "";
};

const Program_Row Rows[] = {
    {"statements before, in and after the main loop", "init_and_loop", "main.adb", "",
     "Sampler: 40 50 60 70\n"},
    {"package state shared by a task and the package's procedures", "package_state", "main.adb", "",
     "Calls: 2 3 4\nIntegrator: 7 10 14\n"},
    {"several tasks in one package and a task in another", "two_packages", "main.adb", "",
     "Inlet: 3 6 9\nOutlet: 93 86 79\nValve: 2 3 1\n"},
    {"a main procedure with declarations and a loop, sources in a project directory", "main_loop",
     "src/control.adb", "station.gpr", "Control: 12 14 16\nElement: 23 25 27\n"},
    // The renaming names the component that I selects when the task starts.
    {"a renaming of a component selected by a task object", "component_renaming", "main.adb", "", "Cell: 10 10 10\n"},
    // The function runs once, when the task elaborates its renaming.
    {"a renaming of a function call with a side effect", "call_renaming", "main.adb", "",
     "Calls: 1 1 1\nValue: 7 14 21\n"},
    {"an address clause and pragma Import on a task's object", "address_overlay", "main.adb", "", "Copy: 8 9 10\n"},
    {"pragma Volatile and an alignment clause on a task's object", "volatile_aligned", "main.adb", "",
     "Alignment: 16 16 16\nBeat: 1 2 3\n"},
    {"a task type", "task_type", "main.adb", "", "Left: 1 2 3\nRight: 2 4 6\n",
     "PRAVIK\\.FEATURE_NOT_IMPLEMENTED : Task types not supported in this tool version"},
    // Converted, the task's Step would be written nowhere and the calls
    // would reach the package's Step.
    {"a task's procedure with a homograph in the package", "task_subprogram", "main.adb", "", "Worker: 1 2 3\n",
     R"(PROGRAM_ERROR : .*\bStep\b.*\bWorker\b.*\b15\b.*)"},
    // The kernel calls the body procedure again after its return.
    {"a return among the main procedure's statements", "main_return", "main.adb", "app.gpr", "Main: 1 2 3\n",
     R"(PROGRAM_ERROR : .*\b13\b.*)", 4},
    // The main's priority is on its separate declaration in main.ads.
    {"priorities of a task and of the main procedure", "priorities", "main.adb", "app.gpr",
     "Control: 5 5 5\nMain: 3 3 3\n"},
    // Run in prog/, whose package is reached through lib -> ../shared.
    {"a package reached through a link out of the program's directory", "shared_library", "prog/main.adb", "",
     "Gauge: 46 42 38\n", "", 0, "prog", "prog/lib", "../shared"},
};

void PrintTo(const Program_Row& row, std::ostream* out) { *out << row.Name; }

// The program's own files, as its fixture holds them.
std::vector<Scratch::Entry> Own_Files(const Program_Row& row) {
    return Scratch::Fixture_Files(Behaviour + "/programs/" + row.Program);
}

// The program's files and the trace package.
std::vector<Scratch::Entry> Program_Files(const Program_Row& row) {
    std::vector<Scratch::Entry> entries = Own_Files(row);
    const std::string main = row.Main;
    const std::string directory = main.substr(0, main.rfind('/') + 1);
    for (const char* name : {"trace.ads", "trace.adb"})
        entries.push_back(Scratch::File(directory + name, Scratch::Read_File(Behaviour + "/trace/" + name)));
    if (*row.Link != '\0') entries.push_back(Scratch::Link(row.Link, row.Link_Target));
    return entries;
}

// A project of the kernel's stand-in, whose objects go to Dir.
std::string Kernel_Project(Scratch::Directory& dir) {
    dir.Add(Scratch::File("kivo_stand_in.gpr", "project Kivo_Stand_In is\n   for Source_Dirs use (\"" + Behaviour +
                                                   "/kernel\");\n   for Object_Dir use \"obj\";\n"
                                                   "end Kivo_Stand_In;\n"));
    return dir.Path("kivo_stand_in.gpr");
}

// Builds the program of Dir into Executable; with Kernel, against the
// stand-in of the kernel's package. The builder's report on failure.
std::string Build_Errors(const Program_Row& row, Scratch::Directory& dir, const std::string& executable,
                         bool kernel) {
    std::vector<std::string> arguments = {"-q", "-o", executable};
    std::string builder = "gprbuild";
    Scratch::Directory kernel_dir;
    if (*row.Project != '\0') {
        arguments.insert(arguments.end(), {"-P", row.Project});
        if (kernel) arguments.push_back("--implicit-with=" + Kernel_Project(kernel_dir));
    } else {
        builder = "gnatmake";
        arguments.insert(arguments.end(), {row.Main, "-D", dir.Path("obj"), "-aI" + dir.Path()});
        for (const std::string& path : dir.List())
            if (path.ends_with("/")) arguments.push_back("-aI" + dir.Path(path));
        if (kernel) arguments.push_back("-aI" + Behaviour + "/kernel");
        dir.Add(Scratch::Dir("obj"));
    }
    const Scratch::Result build = Scratch::Run(builder, arguments, dir.Path());
    if (build.Status == 0 && !build.Timed_Out) return "";
    return builder + " exited with " + std::to_string(build.Status) + (build.Timed_Out ? " (timed out)" : "") +
           ":\n" + build.Out + build.Err;
}

// The tracers and the values each puts, from Trace's form.
std::map<std::string, std::vector<std::string>> Tracers(const std::string& text) {
    std::map<std::string, std::vector<std::string>> tracers;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string tracer;
        words >> tracer;
        if (tracer.ends_with(":")) tracer.pop_back();
        auto& values = tracers[tracer];
        for (std::string value; words >> value;) values.push_back(value);
    }
    return tracers;
}

// A program's output in Trace's form: each tracer's own values, in order.
std::string Per_Tracer(const std::string& out) {
    std::string text;
    for (const auto& [tracer, values] : Tracers(out)) {
        text += tracer + ":";
        for (const std::string& value : values) text += " " + value;
        text += "\n";
    }
    return text;
}

// Builds and runs the program of Dir; its trace in Trace's form, or the
// reason there is none.
struct Outcome {
    std::string Trace;
    std::string Failure;
};

Outcome Build_And_Run(const Program_Row& row, Scratch::Directory& dir, bool kernel) {
    const std::string executable = dir.Path("behaviour-program");
    if (std::string errors = Build_Errors(row, dir, executable, kernel); !errors.empty()) return {"", errors};
    const auto tracers = Tracers(row.Trace);
    const size_t values = row.Values > 0 ? static_cast<size_t>(row.Values) : tracers.begin()->second.size();
    const Scratch::Result run =
        Scratch::Run(executable, {std::to_string(tracers.size()), std::to_string(values)}, dir.Path(), 10);
    Outcome outcome{Per_Tracer(run.Out), ""};
    if (run.Timed_Out || run.Status != 0)
        outcome.Failure = (run.Timed_Out ? "timed out" : "exited with " + std::to_string(run.Status)) +
                          ", having put:\n" + outcome.Trace + run.Err;
    return outcome;
}

class Behaviour_Test : public testing::TestWithParam<Program_Row> {};

TEST_P(Behaviour_Test, Converted_Program_Does_What_It_Did_As_Written) {
    const Program_Row& row = GetParam();
    // The test needs both builders: a machine without them must not pass it.
    ASSERT_NE(Gnat_Check::On_Path("gnatmake"), "") << "gnatmake not found (scripts/install-deps.sh installs it)";
    ASSERT_NE(Gnat_Check::On_Path("gprbuild"), "") << "gprbuild not found (scripts/install-deps.sh installs it)";
    const auto expected = Tracers(row.Trace);
    ASSERT_FALSE(expected.empty());
    for (const auto& [tracer, values] : expected)
        ASSERT_TRUE(row.Values > 0 || values.size() == expected.begin()->second.size()) << tracer;

    Scratch::Directory written(Program_Files(row));
    const Outcome as_written = Build_And_Run(row, written, false);
    ASSERT_EQ(as_written.Failure, "") << "as written";
    EXPECT_EQ(as_written.Trace, row.Trace) << "as written";

    Scratch::Directory converted(Program_Files(row));
    const Scratch::Tree before = Scratch::Snapshot(converted);
    const std::vector<std::string> arguments =
        *row.Project != '\0' ? std::vector<std::string>{row.Project} : std::vector<std::string>{};
    const Scratch::Result conversion = Scratch::Run(Scratch::Pravik_Path(), arguments, converted.Path(row.Start));

    if (*row.Refusal != '\0') {
        if (conversion.Status == 0) {
            const Outcome as_converted = Build_And_Run(row, converted, true);
            FAIL() << "converted instead of refused; as converted it "
                   << (as_converted.Failure.empty() ? "puts:\n" + as_converted.Trace : as_converted.Failure);
        }
        EXPECT_EQ(conversion.Status, 1) << conversion.Out << conversion.Err;
        const std::string::size_type report = conversion.Out.rfind("\nraised ");
        ASSERT_NE(report, std::string::npos) << conversion.Out;
        const std::string message =
            conversion.Out.substr(report + 8, conversion.Out.find('\n', report + 1) - report - 8);
        EXPECT_TRUE(std::regex_match(message, std::regex(row.Refusal))) << message;
        EXPECT_EQ(Scratch::Snapshot(converted), before);
        return;
    }
    ASSERT_EQ(conversion.Status, 0) << conversion.Out << conversion.Err;
    EXPECT_TRUE(conversion.Out.ends_with("\nDone.\n")) << conversion.Out;
    // Same traces from a run that left the tasks as they were would prove
    // nothing: every unit with a task, and the main, must have been rewritten.
    static const std::regex task("\\btask\\b", std::regex::icase);
    for (const Scratch::Entry& entry : Own_Files(row)) {
        const bool main = *row.Project != '\0' && entry.Path == row.Main;
        if (main || std::regex_search(entry.Content, task)) {
            EXPECT_TRUE(converted.Exists(entry.Path + ".orig")) << entry.Path << " left as it was";
        }
    }
    const Outcome as_converted = Build_And_Run(row, converted, true);
    ASSERT_EQ(as_converted.Failure, "") << "as converted";
    EXPECT_EQ(as_converted.Trace, as_written.Trace) << "as converted";
}

INSTANTIATE_TEST_SUITE_P(Programs, Behaviour_Test, testing::ValuesIn(Rows), Case_Name());

}  // namespace
