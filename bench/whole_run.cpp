// whole_run: what a whole run costs next to copying the tree it converts.
// Generates a program of N periodic-task packages (a specification with one
// task and its Priority aspect, a body with the task body), spread over four
// directories, with a project file; then, R times, copies the tree with
// `cp -r` and converts each copy with pravik, without and with the project
// file. Prints the median wall times, their ratio to the copy, and the peak
// resident size of the pravik runs.
//
//   whole_run [--files N] [--repeat R] [--strace] [PRAVIK]
//
// N packages (default 2000, so 4000 files of about 3 MB); R runs of each
// (default 3); PRAVIK defaults to this build's pravik. --strace also counts,
// with strace -c, the system calls that name or examine paths.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Package i goes to directory Subsystems[i % 4], so the files spread evenly over the four
// directories.
const char* const Subsystems[] = {"sensors", "control", "comms", "logging"};
const char* const Project_File = "whole_run.gpr";
// Passed to strace as "-e trace=" followed by this list, so only these calls are counted.
const char* const Traced_Calls = "readlink,readlinkat,stat,lstat,newfstatat,statx";

// Index 5 gives "control_0005", and after the first letter is raised, "Control_0005". The zero
// padding covers four digits; from index 10000 the number simply grows longer.
std::string Package_Name(int index) {
    std::ostringstream name;
    name << Subsystems[index % 4] << '_' << std::setw(4) << std::setfill('0') << index;
    std::string result = name.str();
    result[0] = static_cast<char>(std::toupper(result[0]));
    return result;
}

// The constants vary with the index. For index 5, Period_Ms is 5 + 5 = 10, Threshold is 100 + 5 =
// 105, and Priority is 1 + 5 = 6.
std::string Spec_Text(const std::string& name, int index) {
    std::ostringstream text;
    text << "--  " << name << ": one periodic activity of the " << Subsystems[index % 4] << " subsystem.\n"
         << "--  Its task wakes every Period_Ms milliseconds, samples, and keeps a\n"
         << "--  count of the cycles in which the sample passed the threshold.\n\n"
         << "package " << name << " is\n\n"
         << "   Period_Ms : constant := " << 5 + index % 50 << ";\n"
         << "   Threshold : constant := " << 100 + index % 900 << ";\n\n"
         << "   procedure Reset;\n"
         << "   function Cycles return Natural;\n"
         << "   function Last_Sample return Integer;\n\n"
         << "   task Worker with Priority => " << 1 + index % 20 << ";\n\n"
         << "end " << name << ";\n";
    return text.str();
}

std::string Body_Text(const std::string& name) {
    std::ostringstream text;
    text << "with Ada.Real_Time; use Ada.Real_Time;\n\n"
         << "package body " << name << " is\n\n"
         << "   Cycle_Count : Natural := 0;\n"
         << "   Sample      : Integer := 0;\n\n"
         << "   procedure Reset is\n"
         << "   begin\n"
         << "      Cycle_Count := 0;\n"
         << "      Sample := 0;\n"
         << "   end Reset;\n\n"
         << "   function Cycles return Natural is (Cycle_Count);\n\n"
         << "   function Last_Sample return Integer is (Sample);\n\n"
         << "   --  The next sample: a cheap pseudo-random walk in 0 .. 999.\n"
         << "   function Next_Sample (Previous : Integer) return Integer is\n"
         << "   begin\n"
         << "      return (Previous * 31 + 7) mod 1_000;\n"
         << "   end Next_Sample;\n\n"
         << "   task body Worker is\n"
         << "      Period : constant Time_Span := Milliseconds (Period_Ms);\n"
         << "      Next   : Time := Clock + Period;\n"
         << "      Missed : Natural := 0;\n"
         << "   begin\n"
         << "      loop\n"
         << "         delay until Next;\n"
         << "         Sample := Next_Sample (Sample);\n"
         << "         if Sample > Threshold then\n"
         << "            Cycle_Count := Cycle_Count + 1;\n"
         << "         end if;\n"
         << "         if Clock > Next + Period then\n"
         << "            Missed := Missed + 1;\n"
         << "         end if;\n"
         << "         Next := Next + Period;\n"
         << "      end loop;\n"
         << "   end Worker;\n\n"
         << "end " << name << ";\n";
    return text.str();
}

// Writes the program under Root; answers its size in bytes.
uintmax_t Generate(const fs::path& root, int packages) {
    // The project file lists the four directories as Source_Dirs. The separator comparison is
    // between pointers into the same array, so only the first entry gets no comma.
    std::ostringstream project;
    project << "project Whole_Run is\n   for Source_Dirs use (";
    for (const char* subsystem : Subsystems) {
        fs::create_directories(root / subsystem);
        project << (subsystem == Subsystems[0] ? "" : ", ") << '"' << subsystem << '"';
    }
    project << ");\nend Whole_Run;\n";
    // The temporary stream is flushed and closed at the end of the statement, before the sources
    // are written.
    std::ofstream(root / Project_File) << project.str();

    for (int i = 0; i < packages; ++i) {
        const std::string name = Package_Name(i);
        std::string file = name;
        // File names are the package name in lower case: Control_0005 becomes control_0005.ads and
        // control_0005.adb.
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
        std::ofstream(root / Subsystems[i % 4] / (file + ".ads")) << Spec_Text(name, i);
        std::ofstream(root / Subsystems[i % 4] / (file + ".adb")) << Body_Text(name);
    }
    uintmax_t bytes = 0;
    // The reported size counts every regular file, the project file included.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) bytes += entry.file_size();
    return bytes;
}

// Status stays -1, with zero time and peak, when the fork or the wait fails.
struct Measure {
    double Seconds = 0;
    long Peak_Kb = 0;
    int Status = -1;
};

// Runs Arguments in Directory, output to Output_File, and waits for it.
Measure Run(const std::vector<std::string>& arguments, const fs::path& directory,
            const fs::path& output_file) {
    // These pointers point into the strings of arguments, which outlive the exec in the child.
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The clock starts before fork, so the time includes forking and exec.
    const auto begin = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard output and error share one truncated file, so each run replaces the previous
        // run's output. A failed open, redirect or chdir, or a failed exec, ends the child with
        // 127.
        if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 || chdir(directory.c_str()) != 0) _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    Measure measure;
    int status = 0;
    struct rusage usage {};
    // wait4 reports the resource usage of this child, so the peak RSS is that of the child and not
    // of this program.
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return measure;
    measure.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    measure.Peak_Kb = usage.ru_maxrss;
    // A child killed by a signal is given 128 plus the signal number, so SIGKILL (9) gives 137.
    measure.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return measure;
}

// Takes the upper middle value for an even count: 1, 2, 3, 4 gives 3. Values must not be empty;
// the callers only pass filled vectors.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The "calls" column of strace -c's summary, by system call.
std::map<std::string, long> Call_Counts(const fs::path& summary) {
    std::map<std::string, long> counts;
    std::ifstream in(summary);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        // Splits on whitespace, so the syscall name is always the last word whether or not the
        // errors column is filled.
        for (std::string word; fields >> word;) words.push_back(word);
        // % time, seconds, usecs/call, calls, [errors,] syscall
        if (words.size() < 5 || words.back() == "total" || !std::isdigit(static_cast<unsigned char>(words[0][0])))
            continue;
        // Header and separator lines fail the leading-digit test above. The calls column is the
        // fourth word.
        counts[words.back()] = std::stol(words[3]);
    }
    return counts;
}

void Usage() {
    std::cerr << "usage: whole_run [--files N] [--repeat R] [--strace] [PRAVIK]\n";
}

}  // namespace

int main(int argc, char** argv) {
    int packages = 2000;
    int repeat = 3;
    bool trace = false;
#ifdef PRAVIK_BINARY
    // A path given at build time is the default; a path on the command line replaces it.
    std::string pravik = PRAVIK_BINARY;
#else
    std::string pravik;
#endif
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // "--files" or "--repeat" as the last argument has no value and falls through to the usage
        // branch. A value that atoi reads as 0 or less is rejected.
        if ((argument == "--files" || argument == "--repeat") && i + 1 < argc) {
            const int value = std::atoi(argv[++i]);
            if (value <= 0) {
                Usage();
                return 2;
            }
            (argument == "--files" ? packages : repeat) = value;
        } else if (argument == "--strace") {
            trace = true;
        } else if (!argument.starts_with("-")) {
            // Any argument that does not start with "-" is taken as the program; the last one
            // wins.
            pravik = argument;
        } else {
            Usage();
            return 2;
        }
    }
    if (pravik.empty() || access(pravik.c_str(), X_OK) != 0) {
        std::cerr << "whole_run: no pravik to run at '" << pravik << "'\n";
        Usage();
        return 2;
    }
    // Made absolute because each run changes directory into its copy, where a relative path would
    // no longer resolve.
    pravik = fs::absolute(pravik).string();

    std::string scratch = (fs::temp_directory_path() / "whole_run-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so scratch then holds the name of the created
    // directory.
    if (mkdtemp(scratch.data()) == nullptr) {
        std::cerr << "whole_run: cannot make " << scratch << '\n';
        return 1;
    }
    const fs::path root(scratch);
    const fs::path origin = root / "origin";
    const fs::path output = root / "output";
    // The generated tree is never run on. Each run works on its own copy of it.
    const uintmax_t bytes = Generate(origin, packages);

    struct Mode {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<double> seconds;
        long peak_kb = 0;
    };
    // The project mode passes the project file by its bare name, which resolves inside the copy
    // because Run changes directory there first.
    std::vector<Mode> modes = {{"pravik (default)", {}, {}}, {"pravik (project)", {Project_File}, {}}};
    std::vector<double> copy_seconds;
    int failures = 0;
    int copies = 0;
    // A counter gives each copy a distinct name. Every call records a copy time. A failed copy
    // exits at once and leaves the scratch directory behind.
    auto fresh_copy = [&] {
        const fs::path copy = root / ("copy-" + std::to_string(copies++));
        const Measure measure = Run({"cp", "-r", origin.string(), copy.string()}, root, output);
        if (measure.Status != 0) {
            std::cerr << "whole_run: cp -r failed\n";
            std::exit(1);
        }
        copy_seconds.push_back(measure.Seconds);
        return copy;
    };
    for (int trial = 0; trial < repeat; ++trial) {
        for (auto& mode : modes) {
            // Each pravik run is preceded by its own timed copy, so the copy median is taken over
            // 2 × R copies.
            const fs::path copy = fresh_copy();
            std::vector<std::string> command{pravik};
            command.insert(command.end(), mode.arguments.begin(), mode.arguments.end());
            const Measure measure = Run(command, copy, output);
            if (measure.Status != 0) {
                ++failures;
                std::cerr << "whole_run: " << mode.name << " ended with status " << measure.Status
                          << "; its output is in " << output << '\n';
                // A failed run's copy is not removed, and its time does not enter the mode's
                // median.
                continue;
            }
            mode.seconds.push_back(measure.Seconds);
            // Keeps the largest peak, in kilobytes, over the mode's successful runs.
            mode.peak_kb = std::max(mode.peak_kb, measure.Peak_Kb);
            fs::remove_all(copy);
        }
    }

    // The ratio column divides each mode's median by this one: 1.2 s against 0.3 s prints 4.0.
    const double copy_median = Median(copy_seconds);
    std::cout << "whole_run: " << packages << " packages, " << 2 * packages << " files, " << std::fixed
              << std::setprecision(2) << bytes / 1e6 << " MB in 4 directories; median of " << repeat
              << " run(s)\npravik: " << pravik << "\n\n"
              << std::left << std::setw(20) << "" << std::right << std::setw(10) << "wall (s)" << std::setw(10)
              << "x cp -r" << std::setw(16) << "peak RSS (MB)" << '\n'
              << std::left << std::setw(20) << "cp -r" << std::right << std::setprecision(3) << std::setw(10)
              << copy_median << std::setprecision(1) << std::setw(10) << 1.0 << std::setw(16) << "" << '\n';
    for (const auto& mode : modes) {
        // A mode that failed in every trial gets no row.
        if (mode.seconds.empty()) continue;
        const double seconds = Median(mode.seconds);
        std::cout << std::left << std::setw(20) << mode.name << std::right << std::setprecision(3)
                  << std::setw(10) << seconds << std::setprecision(1) << std::setw(10) << seconds / copy_median
                  << std::setw(16) << mode.peak_kb / 1024.0 << '\n';
    }

    if (trace) {
        // Tracing runs after the medians are printed, so strace's overhead enters no timing.
        // Counts are also divided by 2 × N files: 8000 stat calls over 4000 files shows 2.0.
        std::cout << "\nsystem calls (strace -c -f), per run and per source file:\n";
        for (const auto& mode : modes) {
            const fs::path copy = fresh_copy();
            const fs::path summary = root / "strace-summary";
            // -f also counts the calls of processes that pravik starts. -o writes the summary to a
            // file instead of into the run's output.
            std::vector<std::string> command{"strace", "-f", "-c", "-o", summary.string(), "-e",
                                             std::string("trace=") + Traced_Calls, pravik};
            command.insert(command.end(), mode.arguments.begin(), mode.arguments.end());
            // strace's exit status here is that of the traced program, so a failed conversion is
            // reported as strace not running.
            if (Run(command, copy, output).Status != 0) {
                std::cout << "  " << mode.name << ": strace did not run\n";
                continue;
            }
            std::cout << "  " << mode.name << ':';
            for (const auto& [call, count] : Call_Counts(summary))
                std::cout << ' ' << call << ' ' << count << " (" << std::setprecision(1)
                          << static_cast<double>(count) / (2 * packages) << ')';
            std::cout << '\n';
            fs::remove_all(copy);
        }
    }

    // The scratch directory is kept when any run failed, so the failed copies stay behind for
    // inspection.
    if (failures == 0) fs::remove_all(root);
    return failures == 0 ? 0 : 1;
}
