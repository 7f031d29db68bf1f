/*
 * Collects the Ada sources a run converts and builds a Libadalang unit provider over them, either
 * from a project file's root project or by searching down from the current directory. Both loaders
 * sort and deduplicate the files through To_String_Vector, and they hand back the provider, the
 * sources and the project only after every step has succeeded. Check_Project and Is_Ada_Main read
 * the project's Main attribute and Ada body suffix, so a Main value may be given without that
 * suffix. The remaining helpers print to standard output: paths relative to the working directory,
 * diagnostics, and node text in ISO-8859-1.
 */
#include "vuro_utils.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include "ada_exception.hpp"
#include "langkit_support/diagnostics.hpp"
#include "langkit_support/text.hpp"
#include "libadalang/auto_provider.hpp"
#include "libadalang/project_provider.hpp"

namespace Vuro_Utils {

namespace Analysis = Libadalang::Analysis;
namespace Projects = GNATCOLL::Projects;
namespace VFS = GNATCOLL::VFS;

// Case-sensitive, so "p.ADB" or "p.ada" never match. It drives the directory search in
// Load_Default_Project, the check in Load_Project and the final filter in To_String_Vector.
const std::regex Source_Files_Pattern(R"(.*\.(ads|adb)$)");


// The outputs are assigned only in the last three statements, after every step that can raise, so
// a failed load leaves the caller's provider, project and sources as they were.
void Load_Project(const std::string& project_file, Analysis::Unit_Provider_Reference& provider,
                  Projects::Project_Type& project, String_Vectors::Vector& sources) {
    // Declared before the tree, so that on an error the tree is unloaded
    // while its environment still exists.
    Projects::Project_Environment_Access env;
    auto tree = std::make_unique<Projects::Project_Tree>();
    Projects::Initialize(env);
    tree->Load(VFS::Create(project_file), env.get());

    Projects::Project_Type root = tree->Root_Project();
    const VFS::File_Array_Access files = Projects::Source_Files(root, /*recursive=*/false);
    // Only the root project's own sources are listed, not those of projects it imports. The
    // erasure uses the tree, so it must run before the tree is moved into the provider below.
    std::erase_if(*files, [&tree](const VFS::Virtual_File& file) { return tree->Info(file).Language != "ada"; });
    // Converting the rest of the program around an Ada source that the run
    // cannot read would leave it half converted.
    for (const VFS::Virtual_File& file : *files) {
        if (std::regex_search(file.Base_Name(), Source_Files_Pattern)) continue;
        Ada::Raise(Projects::Invalid_Project, Shown_Path(file.Full_Name()) + ": an Ada source of project " + Projects::Name(root) +
                                                  " that is not converted (only .ads and .adb files are)");
    }
    String_Vectors::Vector list = To_String_Vector(*files);
    // The tree and the environment move into the provider, which owns them from here on. The local
    // tree is empty afterwards, so no later line may use it.
    Analysis::Unit_Provider_Reference new_provider = Analysis::Create_Unit_Provider_Reference(
        Libadalang::Project_Provider::Create_Project_Unit_Provider(std::move(tree), std::move(env)));

    provider = std::move(new_provider);
    project = std::move(root);
    sources = std::move(list);
}

void Check_Project(const Projects::Project_Type& project, const String_Vectors::Vector& sources) {
    if (sources.empty())
        Ada::Raise(Projects::Invalid_Project, "no Ada source found in project " + Projects::Name(project));

    const std::vector<std::string> mains =
        Projects::Attribute_Value(project, Projects::Main_Attribute, "", /*use_extended=*/true);
    if (mains.empty()) return;
    // With a suffix of ".adb", a Main value of "hello" matches a source "hello.adb". An empty
    // suffix allows only an exact name.
    const std::string suffix = Projects::Attribute_Value(project, Projects::Impl_Suffix_Attribute, "ada");
    const auto names_a_source = [&project, &suffix](const std::string& main, bool recursive) {
        const VFS::File_Array_Access files = Projects::Source_Files(project, recursive);
        return std::any_of(files->begin(), files->end(), [&main, &suffix](const VFS::Virtual_File& file) {
            const std::string base = file.Base_Name();
            return base == main || (!suffix.empty() && base == main + suffix);
        });
    };
    // The first main that names none of the project's own sources raises an error. The recursive
    // search only chooses the wording of the message.
    for (const std::string& main : mains) {
        if (names_a_source(main, /*recursive=*/false)) continue;
        // gprbuild would build a main of an imported or extended project,
        // but the run would leave it unconverted.
        const std::string elsewhere =
            names_a_source(main, /*recursive=*/true)
                ? " but in a project it imports or extends, which the run does not convert"
                : "";
        Ada::Raise(Projects::Invalid_Project,
                   main + ": main not found in project " + Projects::Name(project) + elsewhere);
    }
}

void Load_Default_Project(Analysis::Unit_Provider_Reference& provider,
                          String_Vectors::Vector& sources) {
    const VFS::Virtual_File start = VFS::Get_Current_Dir();
    VFS::File_Array ancestor_links;
    const VFS::File_Array_Access found =
        Libadalang::Auto_Provider::Find_Files(Source_Files_Pattern, {start}, &ancestor_links);
    // Links met during the search that lead back to the starting directory or to one of its
    // ancestors are reported as skipped.
    if (!ancestor_links.empty()) {
        const std::string resolved_start = VFS::Resolved_Name(start);
        for (const VFS::Virtual_File& link : ancestor_links) {
            std::cout << "Skipped: " << Shown_Path(link.Full_Name())
                      << (VFS::Resolved_Name(link) == resolved_start ? " leads back to this directory\n"
                                                                      : " leads to a directory that holds this one\n");
        }
    }
    // To_String_Vector sorts and deduplicates *found in place, so the auto provider below receives
    // the reduced array.
    String_Vectors::Vector list = To_String_Vector(*found);
    Analysis::Unit_Provider_Reference new_provider = Analysis::Create_Unit_Provider_Reference(
        Libadalang::Auto_Provider::Create_Auto_Provider(*found, "iso-8859-1"));

    provider = std::move(new_provider);
    sources = std::move(list);
}

String_Vectors::Vector To_String_Vector(VFS::File_Array& files) {
    // keys[i] is read as the key of files[i], and the loop below relies on the two staying
    // aligned.
    std::vector<std::string> keys = VFS::Sort(files);

    // After the sort, every path of one file stands next to the others; only
    // the first is kept, so no unit is ever converted twice in a run.
    size_t kept = 0;
    std::string previous_key;
    for (size_t i = 0; i < files.size(); ++i) {
        // The kept > 0 test keeps the first file even when its key equals the empty initial
        // previous_key. For keys a, a, b, files[0] and files[2] are kept, and kept ends at 2.
        if (kept > 0 && keys[i] == previous_key) continue;
        previous_key = std::move(keys[i]);
        if (kept != i) files[kept] = std::move(files[i]);
        ++kept;
    }
    files.resize(kept);

    String_Vectors::Vector list;
    // The list is filtered again, so it holds only .ads and .adb names whichever array it was
    // built from.
    for (const auto& file : files)
        if (std::regex_search(file.Base_Name(), Source_Files_Pattern)) list.push_back(file.Full_Name());
    return list;
}

bool Is_Ada_Main(const std::string& path, const Projects::Project_Type& project) {
    if (Projects::Is_Main_File(project, path, /*case_sensitive=*/true)) return true;
    if (project.Is_No_Project()) return false;

    // As gprbuild reads Main: a value that names no source names the source
    // that the value followed by Ada's body suffix names.
    const std::string base = VFS::Create(path).Base_Name();
    const std::string suffix = Projects::Attribute_Value(project, Projects::Impl_Suffix_Attribute, "ada");
    // A base of "hello.adb" with suffix ".adb" gives the value "hello". A base of just ".adb"
    // fails the size test.
    if (suffix.empty() || base.size() <= suffix.size() || !base.ends_with(suffix)) return false;
    const std::string value = base.substr(0, base.size() - suffix.size());
    const std::vector<std::string> mains =
        Projects::Attribute_Value(project, Projects::Main_Attribute, "", /*use_extended=*/true);
    if (std::find(mains.begin(), mains.end(), value) == mains.end()) return false;

    bool own_source = false;
    const VFS::File_Array_Access sources = Projects::Source_Files(project, /*recursive=*/false);
    for (const VFS::Virtual_File& file : *sources) {
        // A source named exactly as the value means Main names that source, not this one. The
        // function then returns false even if path was already seen.
        if (file.Base_Name() == value) return false;
        own_source = own_source || file.Full_Name() == path;
    }
    return own_source;
}

std::string Simple_Name(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Shown_Path(const std::string& path) {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    // lexically_proximate returns the path unchanged when no relative form exists. When there is
    // no current directory, the path is shown as given.
    return error ? path : std::filesystem::path(path).lexically_proximate(here).string();
}

std::string Corresponding_Spec(const std::string& file) {
    // The last four characters are replaced, so "src/p.adb" gives "src/p.ads". A name of four
    // characters or fewer yields just ".ads".
    return (file.size() > 4 ? file.substr(0, file.size() - 4) : std::string()) + ".ads";
}

void Show_Diagnostics(const Analysis::Analysis_Unit& unit) {
    if (!unit.Has_Diagnostics()) return;
    std::cout << "   ...   but we got diagnostics:\n";
    for (const auto& diagnostic : unit.Diagnostics())
        std::cout << "   " << Langkit_Support::Diagnostics::To_Pretty_String(diagnostic) << '\n';
}

void Put_Node(const Analysis::Ada_Node& node) {
    std::cout << "  " << node.Short_Image() << '\n';
}

void Put_Node_Text(const Analysis::Ada_Node& node) {
    // ISO-8859-1 is the same charset the default provider reads sources with.
    std::cout << Langkit_Support::Text::Encode(node.Text(), "iso-8859-1") << '\n';
}

void Run_Find(const Analysis::Analysis_Context& context, const std::string& file,
              const std::string& label, const Libadalang::Iterators::Ada_Node_Predicate& predicate) {
    std::cout << '[' << file << "] " << label << ":\n";
    std::vector<Analysis::Ada_Node> nodes;
    {
        // The unit handle lives only in this block. Consume gathers the matches into nodes before
        // the block ends, and they are printed after it.
        const Analysis::Analysis_Unit unit = context.Get_From_File(file);
        nodes = Libadalang::Iterators::Find(unit.Root(), predicate).Consume();
    }
    for (const auto& node : nodes) Put_Node_Text(node);
    std::cout << '\n';
}

}  // namespace Vuro_Utils
