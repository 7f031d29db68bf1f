// The tool's main procedure: reads the command line, loads the sources, and
// hands each unit that needs it to its conversion.
//
// Exit status: 0 only when the run printed "Done." (or the help was asked
// for); 1 after an error, whether the handler reported it on standard output
// or it escaped the handler and was reported on standard error; 2 for a
// command line that is refused before anything is read, and the line
// writer's own (Vuro_IO).
#include "pravik.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ada_exception.hpp"
#include "gnatcoll/projects.hpp"
#include "gnatcoll/utils.hpp"
#include "lal_extensions.hpp"
#include "libadalang/analysis.hpp"
#include "vuro_processing.hpp"
#include "vuro_staging.hpp"
#include "vuro_utils.hpp"

namespace Pravik {

namespace {

namespace Analysis = Libadalang::Analysis;
namespace Common = Libadalang::Common;
using GNATCOLL::Utils::Starts_With;

using Vuro_Utils::Simple_Name;

enum class Conversion { None, Main_Procedure, Package_Body, Package_Spec };

// What the run knows of its main procedures before it walks the sources.
struct Main_Procedures {
    std::set<std::string> Paths;  // the project's mains, as the source list holds them
    // The files of each Main_Task_ package, by resolved path, and the simple
    // name of the main whose conversion writes them.
    std::map<std::string, std::string> Package_Files;
};

// The mains and the files their conversions write, so that those files are
// never taken for sources to convert, wherever they sort.
Main_Procedures Find_Main_Procedures(const Analysis::Analysis_Context& context,
                                     const Vuro_Utils::String_Vectors::Vector& sources,
                                     const GNATCOLL::Projects::Project_Type& project) {
    Main_Procedures mains;
    if (project.Is_No_Project()) return mains;
    for (const std::string& path : sources) {
        if (!Vuro_Utils::Is_Ada_Main(path, project)) continue;
        mains.Paths.insert(path);
        const Analysis::Analysis_Unit unit = context.Get_From_File(path);
        if (unit.Root().Is_Null() || unit.Has_Diagnostics()) continue;  // the main's own step reports it
        try {
            const Vuro_Processing::Main_Task_Files files = Vuro_Processing::Get_Main_Task_Files(unit.Root());
            mains.Package_Files[Vuro_Staging::Resolved_Source(files.Body)] = Simple_Name(path);
            mains.Package_Files[Vuro_Staging::Resolved_Source(files.Spec)] = Simple_Name(path);
        } catch (const Ada::Exception&) {
            // A main without a name: its own step reports it.
        }
    }
    return mains;
}

Conversion Needed_Conversion(const Analysis::Ada_Node& root, const std::string& path, const Main_Procedures& mains) {
    if (mains.Paths.contains(path)) return Conversion::Main_Procedure;
    if (LAL_Extensions::Contains_Kind(root, Common::Ada_Task_Body)) return Conversion::Package_Body;
    if (LAL_Extensions::Contains_Kind(root, Common::Ada_Single_Task_Decl)) return Conversion::Package_Spec;
    return Conversion::None;
}

// Whether the unit's text holds the keyword "task" anywhere, whatever tree
// its parser could make of it.
bool Holds_Task_Keyword(const Analysis::Analysis_Unit& unit) {
    for (Common::Token_Reference token = unit.First_Token(); !token.Is_Null(); token = token.Next(true)) {
        if (token.Kind() == Common::Token_Kind::Ada_Task) return true;
    }
    return false;
}

// Whether an earlier run converted the source: its backup is a regular file
// and the source needs no conversion any more, or, for a main procedure, the
// main is no longer its former self and its package's files are there.
bool Converted_Earlier(Conversion conversion, const Vuro_Staging::Source_State& state, const Analysis::Ada_Node& root) {
    using enum Vuro_Staging::Backup_State;
    switch (conversion) {
        case Conversion::None: return state.State == Holds_Source || state.State == Other_Text;
        case Conversion::Main_Procedure: {
            if (state.State != Other_Text) return false;
            const Vuro_Processing::Main_Task_Files files = Vuro_Processing::Get_Main_Task_Files(root);
            std::error_code error;
            return std::filesystem::exists(files.Body, error) && std::filesystem::exists(files.Spec, error);
        }
        case Conversion::Package_Body:
        case Conversion::Package_Spec: return false;
    }
    return false;
}

// The run's sources known by their files on disk (device and inode), so
// that a path of another spelling, through a link or "..", finds its file.
// Made on the first question: most runs ask none.
class Run_Sources {
public:
    explicit Run_Sources(const Vuro_Utils::String_Vectors::Vector& paths) : paths_(paths) {}

    bool Contains(const std::string& path) {
        if (!files_) {
            files_.emplace();
            for (const std::string& source : paths_) {
                if (const auto file = File_Of(source)) files_->insert(*file);
            }
        }
        const auto file = File_Of(path);
        return file && files_->contains(*file);
    }

private:
    using File = std::pair<dev_t, ino_t>;

    static std::optional<File> File_Of(const std::string& path) {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) return std::nullopt;
        return File{status.st_dev, status.st_ino};
    }

    const Vuro_Utils::String_Vectors::Vector& paths_;
    std::optional<std::set<File>> files_;
};

// One source's road: skip, report, parse, pick the conversion and stage its
// files; nothing is written before every source has gone through.
void Process_Source(const Analysis::Analysis_Context& context, Analysis::Analysis_Unit& unit,
                    const std::string& path, const Main_Procedures& mains, Run_Sources& sources) {
    const std::string simple_name = Simple_Name(path);
    // The kernel's own package is never converted.
    if (Starts_With(simple_name, "kivo_dispatching_stack_sharing")) return;

    std::cout << "Processing file: " << simple_name << '\n';
    // Resolving reads the source's directory, once per run: its backups, and
    // the leftovers of killed runs that the commit removes.
    const Vuro_Staging::Source_State state = Vuro_Staging::State_Of(path);
    // Nor is the package that the main's conversion writes.
    const auto written_by = mains.Package_Files.find(state.Path);
    if (written_by != mains.Package_Files.end()) {
        std::cout << "  Skipped: written by the conversion of " << written_by->second << '\n';
        return;
    }
    unit = context.Get_From_File(path, "", /*reparse=*/false, Analysis::Default_Grammar_Rule);
    Vuro_Utils::Show_Diagnostics(unit);

    const Analysis::Ada_Node root = unit.Root();
    // Going on would convert the rest of the program around the missing unit.
    if (root.Is_Null()) Ada::Raise(Ada::Use_Error, "Cannot read " + simple_name);
    Vuro_Processing::Refuse_Unconvertible_Tasks(root);
    const Conversion conversion = Needed_Conversion(root, path, mains);
    // A partial tree would give a partial program: a unit whose text names a
    // task, or the main, is converted whole or the run stops. Any other unit
    // the parser cannot read is left alone.
    if (unit.Has_Diagnostics()) {
        if (conversion == Conversion::Main_Procedure || Holds_Task_Keyword(unit))
            Ada::Raise(Ada::Program_Error, "File " + simple_name + " has syntax errors and is not converted");
        return;
    }

    // Without the project that names the main, its package is known by its shape.
    if (conversion != Conversion::Main_Procedure && conversion != Conversion::None &&
        Vuro_Processing::Is_Main_Task_Package(root)) {
        std::cout << "  Skipped: written by the conversion of a main procedure\n";
        return;
    }
    if (Converted_Earlier(conversion, state, root)) {
        std::cout << "  Skipped: converted by an earlier run (" << Simple_Name(state.Backup) << ")\n";
        return;
    }
    // A source with nothing to convert is left alone, whatever stands at its
    // backup path.
    if (conversion == Conversion::None) return;
    // A backup this tool did not make is never replaced, nor is anything but
    // a regular file taken for one; one that holds the source's bytes is a
    // run's that stopped before replacing the source.
    if (state.State == Vuro_Staging::Backup_State::Other_Text || state.State == Vuro_Staging::Backup_State::Not_Regular)
        Vuro_Staging::Refuse_Backup(state);

    switch (conversion) {
        case Conversion::Main_Procedure: Vuro_Processing::Process_Main_Procedure(root); break;
        case Conversion::Package_Body:
            Vuro_Processing::Process_Package_Body(
                root, [&sources](const std::string& file) { return sources.Contains(file); });
            break;
        case Conversion::Package_Spec: Vuro_Processing::Process_Package_Spec(root); break;
        case Conversion::None: break;
    }
}

// A path as the user types it in the directory of the run, quoted for the
// shell when it holds more than plain characters.
std::string Shell_Path(const std::string& path) {
    std::string shown = Vuro_Utils::Shown_Path(path);
    if (shown.starts_with('-')) shown = "./" + shown;  // never an option of mv
    const bool plain = !shown.empty() && std::all_of(shown.begin(), shown.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+", c) != nullptr;
    });
    if (plain) return shown;
    std::string quoted = "'";
    for (char c : shown) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What an undo that could not finish left, and the commands that finish it.
void Put_Undo_Report(std::ostream& out, const std::vector<Vuro_Staging::Not_Undone>& not_undone) {
    if (not_undone.empty()) return;
    out << "Undo incomplete: ";
    for (size_t i = 0; i < not_undone.size(); ++i) out << (i == 0 ? "" : ", ") << Simple_Name(not_undone[i].Path);
    out << (not_undone.size() == 1 ? " remains" : " remain") << " converted. To restore the program as it was:\n";
    for (const Vuro_Staging::Not_Undone& file : not_undone) {
        if (file.Backup.empty()) {
            out << "  rm " << Shell_Path(file.Path) << '\n';
        } else {
            out << "  mv " << Shell_Path(file.Backup) << ' ' << Shell_Path(file.Path) << '\n';
        }
    }
}

constexpr std::string_view Usage =
    "Usage: pravik [project.gpr]\n"
    "\n"
    "Rewrites, in place, an Ada program that uses tasks into the form that the\n"
    "Vuro kernel accepts: each task body becomes procedures run by a\n"
    "Kivo_Dispatching_Stack_Sharing.One_Shot_Task object, single task\n"
    "declarations leave the specifications, and the main procedure becomes a\n"
    "package Main_Task_<name>. With a project file, the project's own sources\n"
    "are converted and its Main attribute names the main procedure; without one,\n"
    "every .ads and .adb file under the current directory is converted.\n"
    "\n"
    "Every file is backed up before it is rewritten, beside it, as <file>.orig.\n"
    "\n"
    "Options:\n"
    "  -h, --help  print this text and exit\n"
    "\n"
    "Exit status:\n"
    "  0  the run ended with \"Done.\"\n"
    "  1  an error stopped the run; it is reported as \"raised NAME : message\"\n"
    "  2  the command line was refused (nothing was read)\n";

// As gprbuild takes a project file name: any letter case of the extension.
bool Is_Project_File_Name(std::string_view argument) {
    constexpr std::string_view Extension = ".gpr";
    if (argument.size() < Extension.size()) return false;
    return std::equal(Extension.begin(), Extension.end(), argument.end() - Extension.size(),
                      [](char expected, char c) {
                          return expected == std::tolower(static_cast<unsigned char>(c));
                      });
}

// What the command line asks for: a run over Project_File (none: the tree
// under the current directory), or an end with Exit_Status once the usage
// has been printed.
struct Command_Line {
    std::string Project_File;
    std::optional<int> Exit_Status;
};

// Anything but one optional project file stops here: a run that guessed
// what was meant would rewrite the user's sources by surprise.
Command_Line Parse_Command_Line(int argc, char** argv) {
    Command_Line result;
    const auto refuse = [&result](const std::string& reason) {
        std::cerr << "pravik: " << reason << "\n\n" << Usage;
        std::cerr.flush();
        result.Exit_Status = 2;
        return result;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            std::cout << Usage;
            std::cout.flush();
            result.Exit_Status = 0;
            return result;
        }
        if (argument.starts_with("-")) return refuse("unknown option \"" + argument + "\"");
        if (!Is_Project_File_Name(argument))
            return refuse("\"" + argument + "\": not a project file (a project file's name ends in .gpr)");
        if (!result.Project_File.empty())
            return refuse("more than one project file (\"" + result.Project_File + "\", \"" + argument +
                          "\")");
        result.Project_File = argument;
    }
    return result;
}

int Pravik(int argc, char** argv) {
    // Released in the reverse order: project, project file name, source
    // list, provider, unit, context.
    Analysis::Analysis_Context context;
    Analysis::Analysis_Unit unit;
    Analysis::Unit_Provider_Reference provider;
    Vuro_Utils::String_Vectors::Vector sources;
    std::string project_file;
    GNATCOLL::Projects::Project_Type project;

    try {
        const Command_Line command_line = Parse_Command_Line(argc, argv);
        if (command_line.Exit_Status) return *command_line.Exit_Status;
        project_file = command_line.Project_File;

        if (project_file.empty()) {
            Vuro_Utils::Load_Default_Project(provider, sources);
        } else {
            Vuro_Utils::Load_Project(project_file, provider, project, sources);
            Vuro_Utils::Check_Project(project, sources);
        }

        context = Analysis::Create_Context("iso-8859-1", provider, /*with_trivia=*/true,
                                           /*tab_stop=*/8);
        const Main_Procedures mains = Find_Main_Procedures(context, sources, project);
        Run_Sources run_sources(sources);
        for (const auto& path : sources) Process_Source(context, unit, path, mains, run_sources);

        // The whole run's files, only once every source went through and
        // its report is out; a closing line that cannot be written undoes them.
        std::cout.flush();
        Vuro_Staging::Commit_Staged_Files();
        std::cout << "\nDone.\n";
        std::cout.flush();
        return 0;
    } catch (...) {
        const std::vector<Vuro_Staging::Not_Undone> not_undone = Vuro_Staging::Roll_Back();
        // Whatever stopped the run; an error while reporting it escapes. A
        // stream that failed before is tried again, so that it is its own
        // write that fails, with the system's reason.
        std::cout.clear();
        Put_Exception_Information(std::cout, Exception_Information(std::current_exception()));
        Put_Undo_Report(std::cout, not_undone);
        std::cout << '\n';
        std::cout.flush();
        return 1;
    }
}

// Standard output written by the process itself, so that a failed write
// stops the run with the system's reason ("Cannot write to standard output:
// Bad file descriptor"). The bytes that could not be written are dropped.
class Standard_Output_Buffer : public std::streambuf {
public:
    Standard_Output_Buffer() { setp(buffer_, buffer_ + sizeof buffer_); }

protected:
    int_type overflow(int_type c) override {
        Write_Pending();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }

    int sync() override {
        Write_Pending();
        return 0;
    }

private:
    void Write_Pending() {
        const char* next = pbase();
        const char* const end = pptr();
        setp(buffer_, buffer_ + sizeof buffer_);
        while (next < end) {
            const ssize_t written = ::write(STDOUT_FILENO, next, static_cast<size_t>(end - next));
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                const int error = written < 0 ? errno : EIO;
                Ada::Raise(Ada::Device_Error, std::string("Cannot write to standard output: ") + std::strerror(error));
            }
            next += written;
        }
    }

    char buffer_[8192];
};

}  // namespace

}  // namespace Pravik

int main(int argc, char** argv) {
    // A closed output pipe or a file-size limit is a failed write that the
    // run reports and undoes, not a signal that kills it half-way.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // A failed write on standard output is an error like any other, not a
    // silent loss of the report; its exception passes through the stream.
    Pravik::Standard_Output_Buffer output;
    struct Restore_Output {
        std::streambuf* Previous;
        ~Restore_Output() {
            try {
                std::cout.flush();
            } catch (...) {
                // Reported already, or nothing left to report it on.
            }
            std::cout.rdbuf(Previous);
        }
    } restore{std::cout.rdbuf(&output)};
    std::cout.exceptions(std::ios_base::badbit);
    try {
        return Pravik::Pravik(argc, argv);
    } catch (...) {
        const auto error = Pravik::Exception_Information(std::current_exception());
        std::cout.exceptions(std::ios_base::goodbit);
        std::cerr << '\n';
        Pravik::Put_Exception_Information(std::cerr, error);
        std::cerr.flush();
        return 1;
    }
}
