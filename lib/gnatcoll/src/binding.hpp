// The C functions that the Ada package Pravik_GNATCOLL exports, and the few
// pieces every facade module needs to call them safely.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

extern "C" {

using pravik_gnatcoll_sink = void (*)(void* context, const char* data, std::size_t length);

// Elaboration and finalisation of the standalone library.
void pravikgnatcollinit();
void pravikgnatcollfinal();

void pravik_gnatcoll_last_error(pravik_gnatcoll_sink sink, void* context);
int pravik_gnatcoll_environment_initialize(int ide_mode, void** env);
void pravik_gnatcoll_environment_free(void* env);
int pravik_gnatcoll_tree_new(void** tree);
void pravik_gnatcoll_tree_free(void* tree);
int pravik_gnatcoll_tree_load(void* tree, const char* path, void* env);
int pravik_gnatcoll_tree_root_project(void* tree, void** project);
int pravik_gnatcoll_tree_create(void* tree, const char* name, void* project, int use_source_path,
                                int use_object_path, pravik_gnatcoll_sink sink, void* context);
int pravik_gnatcoll_tree_file_language(void* tree, const char* file, pravik_gnatcoll_sink sink, void* context);
void pravik_gnatcoll_project_free(void* project);
int pravik_gnatcoll_project_name(void* project, pravik_gnatcoll_sink sink, void* context);
int pravik_gnatcoll_project_source_files(void* project, int recursive, pravik_gnatcoll_sink sink,
                                         void* context);
int pravik_gnatcoll_project_is_main_file(void* project, const char* file, int case_sensitive,
                                         int* result);
int pravik_gnatcoll_project_attribute_list(void* project, const char* attribute, const char* index,
                                           int use_extended, pravik_gnatcoll_sink sink, void* context);
int pravik_gnatcoll_project_attribute_string(void* project, const char* attribute, const char* index,
                                             const char* default_value, int use_extended,
                                             pravik_gnatcoll_sink sink, void* context);
int pravik_gnatcoll_project_file_from_unit(void* project, const char* unit_name, int part,
                                           const char* language, pravik_gnatcoll_sink sink,
                                           void* context);
}

namespace GNATCOLL::Binding {

// Elaborates the Ada library on first use; it is finalised at process exit.
void Elaborate();

// Raises the exception that the last failed call kept, under its own name.
[[noreturn]] void Raise_Last_Error();

inline void Check(int status) {
    if (status != 0) Raise_Last_Error();
}

// Collects the texts that a call hands to its sink. The sink runs inside Ada
// frames, so it never lets a C++ exception escape: a failed allocation is
// remembered and raised once the call is back.
class Texts {
public:
    static void Sink(void* context, const char* data, std::size_t length) noexcept;
    pravik_gnatcoll_sink Callback() { return &Sink; }
    void* Context() { return this; }
    // The texts received; STORAGE_ERROR when one could not be kept.
    std::vector<std::string>& Get();

private:
    std::vector<std::string> texts_;
    bool out_of_memory_ = false;
};

}  // namespace GNATCOLL::Binding
