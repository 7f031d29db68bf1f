/*
 * Wraps the Ada project library's C functions in C++ types: environments, trees and projects hold
 * opaque handles that the Ada side allocates and that destructors or a shared-pointer deleter give
 * back. Each call's status goes to Check, which raises the exception the Ada side kept, so a
 * nonzero status never returns here. Text results arrive through a Binding::Texts sink and are
 * read back with Get; calls that yield one value take the first text. Most free functions on a
 * project answer the no-project value themselves, without calling the Ada side.
 */
#include "gnatcoll/projects.hpp"

#include "binding.hpp"

namespace GNATCOLL::Projects {

using Binding::Check;

Project_Environment::~Project_Environment() {
    if (handle_ != nullptr) pravik_gnatcoll_environment_free(handle_);
}

// The library is elaborated before its first call. If allocating the wrapper throws, the handle is
// freed here so it does not leak, and the exception goes on to the caller.
void Initialize(Project_Environment_Access& self, bool ide_mode) {
    Binding::Elaborate();
    void* handle = nullptr;
    Check(pravik_gnatcoll_environment_initialize(ide_mode, &handle));
    try {
        self.reset(new Project_Environment(handle));
    } catch (...) {
        pravik_gnatcoll_environment_free(handle);
        throw;
    }
}

// Elaborates too, since a tree may be the first object a program builds.
Project_Tree::Project_Tree() {
    Binding::Elaborate();
    Check(pravik_gnatcoll_tree_new(&handle_));
}

Project_Tree::~Project_Tree() {
    if (handle_ != nullptr) pravik_gnatcoll_tree_free(handle_);
}

// A null environment is passed to the Ada side as a null handle.
void Project_Tree::Load(const VFS::Virtual_File& root_project_path, Project_Environment* env) {
    Check(pravik_gnatcoll_tree_load(handle_, root_project_path.Full_Name().c_str(),
                                    env == nullptr ? nullptr : env->Handle()));
}

// The deleter hands the handle back to the Ada side when the last copy of the returned project
// goes away.
Project_Type Project_Tree::Root_Project() const {
    void* handle = nullptr;
    Check(pravik_gnatcoll_tree_root_project(handle_, &handle));
    Project_Type project;
    try {
        project.handle_.reset(handle, &pravik_gnatcoll_project_free);
    } catch (...) {
        pravik_gnatcoll_project_free(handle);
        throw;
    }
    return project;
}

// No text from the sink gives a File_Info whose language is empty.
File_Info Project_Tree::Info(const VFS::Virtual_File& file) const {
    Binding::Texts language;
    Check(pravik_gnatcoll_tree_file_language(handle_, file.Full_Name().c_str(), language.Callback(),
                                             language.Context()));
    const auto& texts = language.Get();
    return File_Info{texts.empty() ? std::string() : texts.front()};
}

// No text, or an empty first text, means no file and gives VFS::No_File; any other text goes
// through VFS::Create, which makes a relative name absolute against the current directory.
VFS::Virtual_File Project_Tree::Create(const std::string& name, const Project_Type& project,
                                       bool use_source_path, bool use_object_path) const {
    Binding::Texts result;
    Check(pravik_gnatcoll_tree_create(handle_, name.c_str(), project.Handle(), use_source_path,
                                      use_object_path, result.Callback(), result.Context()));
    const auto& texts = result.Get();
    if (texts.empty() || texts.front().empty()) return VFS::No_File;
    return VFS::Create(texts.front());
}

// The no-project value is named "default" without a call to the Ada side.
std::string Name(const Project_Type& project) {
    if (project.Is_No_Project()) return "default";
    Binding::Texts name;
    Check(pravik_gnatcoll_project_name(project.Handle(), name.Callback(), name.Context()));
    const auto& texts = name.Get();
    return texts.empty() ? std::string() : texts.front();
}

// Each text received becomes one file, in the order the sink got them; the no-project value gives
// an empty array.
VFS::File_Array_Access Source_Files(const Project_Type& project, bool recursive) {
    auto files = std::make_unique<VFS::File_Array>();
    if (project.Is_No_Project()) return files;
    Binding::Texts names;
    Check(pravik_gnatcoll_project_source_files(project.Handle(), recursive, names.Callback(),
                                               names.Context()));
    files->reserve(names.Get().size());
    for (const auto& name : names.Get()) files->push_back(VFS::Create(name));
    return files;
}

// The Ada side writes its answer as an int; any nonzero value counts as true.
bool Is_Main_File(const Project_Type& project, const std::string& file, bool case_sensitive) {
    if (project.Is_No_Project()) return false;
    int result = 0;
    Check(pravik_gnatcoll_project_is_main_file(project.Handle(), file.c_str(), case_sensitive,
                                               &result));
    return result != 0;
}

std::vector<std::string> Attribute_Value(const Project_Type& project, const Attribute_Pkg_List& attribute,
                                         const std::string& index, bool use_extended) {
    if (project.Is_No_Project()) return {};
    Binding::Texts values;
    Check(pravik_gnatcoll_project_attribute_list(project.Handle(), attribute.Name.c_str(), index.c_str(),
                                                 use_extended, values.Callback(), values.Context()));
    // The vector is moved out, since the Texts object ends on return.
    return std::move(values.Get());
}

// The default is given to the Ada side as well, and is returned here when no text comes back or
// for the no-project value.
std::string Attribute_Value(const Project_Type& project, const Attribute_Pkg_String& attribute,
                            const std::string& index, const std::string& default_value, bool use_extended) {
    if (project.Is_No_Project()) return default_value;
    Binding::Texts value;
    Check(pravik_gnatcoll_project_attribute_string(project.Handle(), attribute.Name.c_str(), index.c_str(),
                                                   default_value.c_str(), use_extended, value.Callback(),
                                                   value.Context()));
    const auto& texts = value.Get();
    return texts.empty() ? default_value : texts.front();
}

// This one does not test for the no-project value, so the handle goes to the Ada side as it is;
// the part is passed as its enum's integer value.
std::string File_From_Unit(const Project_Type& project, const std::string& unit_name,
                           Unit_Parts part, const std::string& language) {
    Binding::Texts result;
    Check(pravik_gnatcoll_project_file_from_unit(project.Handle(), unit_name.c_str(),
                                                 static_cast<int>(part), language.c_str(),
                                                 result.Callback(), result.Context()));
    const auto& texts = result.Get();
    return texts.empty() ? std::string() : texts.front();
}

}  // namespace GNATCOLL::Projects
