// GNATCOLL.Projects: project files loaded by GNATCOLL's own project support
// (through the Ada package Pravik_GNATCOLL). An error raised in the library
// arrives as Ada::Exception with the library's full name and message, such as
// "GNATCOLL.PROJECTS.INVALID_PROJECT".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gnatcoll/vfs.hpp"

namespace GNATCOLL::Projects {

// The full name of the error that a project which cannot be loaded raises.
inline constexpr const char* Invalid_Project = "GNATCOLL.PROJECTS.INVALID_PROJECT";

// The environment that loads share (project path, naming defaults).
class Project_Environment {
public:
    ~Project_Environment();
    Project_Environment(const Project_Environment&) = delete;
    Project_Environment& operator=(const Project_Environment&) = delete;

    void* Handle() const { return handle_; }

private:
    friend void Initialize(std::unique_ptr<Project_Environment>&, bool);
    explicit Project_Environment(void* handle) : handle_(handle) {}
    void* handle_;
};

using Project_Environment_Access = std::unique_ptr<Project_Environment>;

// Makes a new environment in Self, replacing what it held.
void Initialize(Project_Environment_Access& self, bool ide_mode = false);

// One project of a loaded tree. A shared value: copies designate the same
// project; the default value is No_Project.
class Project_Type {
public:
    Project_Type() = default;

    bool Is_No_Project() const { return handle_ == nullptr; }
    void* Handle() const { return handle_.get(); }

private:
    friend class Project_Tree;
    std::shared_ptr<void> handle_;
};

inline const Project_Type No_Project{};

enum class Unit_Parts { Unit_Body, Unit_Spec, Unit_Separate };

// What a tree knows of one file.
struct File_Info {
    // As the naming schemes of the tree's projects give it, in lower case
    // ("ada", "c"); empty when none does.
    std::string Language;
};

// A root project and every project that it imports or extends.
class Project_Tree {
public:
    Project_Tree();
    // Unloads the projects, then releases the tree.
    ~Project_Tree();
    Project_Tree(const Project_Tree&) = delete;
    Project_Tree& operator=(const Project_Tree&) = delete;

    // Loads the project file Root_Project_Path (relative names are taken
    // under the current directory). The library's lines about errors go to
    // standard error, as it writes them itself; then INVALID_PROJECT is
    // raised with the first error line ("app.gpr:3:08: undefined attribute
    // \"mian\""), also for the errors after which the library would go on
    // with the project. A file that is not there raises it with "<path>:
    // project file not found" (the path relative to the current directory
    // when below it). Env should be given: without one the library makes an
    // environment that it never frees.
    void Load(const VFS::Virtual_File& root_project_path, Project_Environment* env);

    Project_Type Root_Project() const;

    // File is a full name.
    File_Info Info(const VFS::Virtual_File& file) const;

    // The file that the tree resolves Name to, No_File when none.
    VFS::Virtual_File Create(const std::string& name, const Project_Type& project = No_Project,
                             bool use_source_path = true, bool use_object_path = true) const;

private:
    void* handle_ = nullptr;
};

using Project_Tree_Access = std::unique_ptr<Project_Tree>;

// The project's name as its project file writes it ("default" for No_Project).
std::string Name(const Project_Type& project);

// The project's source files (every language), with their full names; with
// Recursive, those of the projects it imports too.
VFS::File_Array_Access Source_Files(const Project_Type& project, bool recursive = false);

// Whether File (an absolute path that is one of the project's own sources,
// or a base name) is named by the project's Main attribute, taken from the
// extended project when the project sets none. False for No_Project.
bool Is_Main_File(const Project_Type& project, const std::string& file, bool case_sensitive = true);

// A reference to a project attribute as GNATCOLL writes it: "main" for a
// top-level attribute, "naming#body_suffix" for one of a package.
struct Attribute_Pkg_List {
    std::string Name;
};
struct Attribute_Pkg_String {
    std::string Name;
};

inline const Attribute_Pkg_List Main_Attribute{"main"};
inline const Attribute_Pkg_String Impl_Suffix_Attribute{"naming#body_suffix"};

// The values of a list attribute (none when it is not set); with
// Use_Extended, those of the extended project when the project sets none.
std::vector<std::string> Attribute_Value(const Project_Type& project, const Attribute_Pkg_List& attribute,
                                         const std::string& index = "", bool use_extended = false);
// The value of a single attribute, Default when it is not set. The naming
// suffixes of a language (Index) come with the library's default for it.
std::string Attribute_Value(const Project_Type& project, const Attribute_Pkg_String& attribute,
                            const std::string& index = "", const std::string& default_value = "",
                            bool use_extended = false);

// The base name of the file that holds a unit (a dotted name), empty when the
// project does not know it.
std::string File_From_Unit(const Project_Type& project, const std::string& unit_name,
                           Unit_Parts part, const std::string& language);

}  // namespace GNATCOLL::Projects
