// Vuro_Utils: what a run works on (its source list and unit provider, from a
// project file or from the current directory tree), the main-procedure test,
// the diagnostics report, and node printers for inspecting trees.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "gnatcoll/projects.hpp"
#include "gnatcoll/vfs.hpp"
#include "libadalang/analysis.hpp"
#include "libadalang/iterators.hpp"

namespace Vuro_Utils {

namespace String_Vectors {
using Vector = std::vector<std::string>;
}

// Base names of Ada sources: ".*\.(ads|adb)$", case-sensitive, searched
// anywhere in the name. Compiled once at start-up.
extern const std::regex Source_Files_Pattern;

// Loads Project_File (a relative path is taken under the current directory)
// and replaces all three outputs: a provider that owns the project tree and
// its environment, the root project, and the root project's own Ada sources
// (not those of imported or extended projects; sources of other languages
// are left out). Errors of the project file are printed by the project
// library on standard error, then GNATCOLL.PROJECTS.INVALID_PROJECT is raised
// with the first of them and the outputs are untouched; the same error, when
// an Ada source of the project is not an .ads or .adb file (another suffix
// in package Naming, a file named for one unit), since the run would convert
// the program around it.
void Load_Project(const std::string& project_file,
                  Libadalang::Analysis::Unit_Provider_Reference& provider,
                  GNATCOLL::Projects::Project_Type& project, String_Vectors::Vector& sources);

// Stops a run, before any source is read, that gprbuild would refuse or that
// would convert nothing: raises GNATCOLL.PROJECTS.INVALID_PROJECT when
// Sources (the run's list from Load_Project) is empty, or when a value of the
// project's Main attribute names none of its own sources, read as
// Is_Ada_Main reads it ("blink.adb: main not found in project Blink"), even
// when it names a source of an imported or extended project.
void Check_Project(const GNATCOLL::Projects::Project_Type& project, const String_Vectors::Vector& sources);

// Every Ada source under the current directory, at any depth, links followed
// wherever they lead, and a provider that knows the units of those that parse
// without diagnostics. A link that leads back to the current directory or to
// one that holds it is not followed: one line on standard output names it
// ("Skipped: up leads to a directory that holds this one").
void Load_Default_Project(Libadalang::Analysis::Unit_Provider_Reference& provider,
                          String_Vectors::Vector& sources);

// Sorts Files in place (GNATCOLL::VFS::Sort), drops every later path of a file
// already met (same resolved path), and answers the full names, as held, of
// those whose base name matches Source_Files_Pattern.
String_Vectors::Vector To_String_Vector(GNATCOLL::VFS::File_Array& files);

// Whether Path (absolute, from the source list) is one of the project's own
// sources and its base name, extension included, is a value of the project's
// Main attribute; or, as gprbuild takes it, the value followed by the
// project's body suffix of Ada when no source of the project has the value
// itself as its name ("blink" for blink.adb). Always false for No_Project.
bool Is_Ada_Main(const std::string& path, const GNATCOLL::Projects::Project_Type& project);

// The path's last component.
std::string Simple_Name(const std::string& path);

// The path as the user knows it in the run's directory: relative to it
// ("../include/x.ads" beside it); as given when that cannot be told.
std::string Shown_Path(const std::string& path);

// File less its last four characters, then ".ads" (nothing checks that File
// ends in ".adb").
std::string Corresponding_Spec(const std::string& file);

// Prints the unit's diagnostics on standard output, if it has any.
void Show_Diagnostics(const Libadalang::Analysis::Analysis_Unit& unit);

// Inspection printers, on standard output.
// Two blanks and the node's short image.
void Put_Node(const Libadalang::Analysis::Ada_Node& node);
// The node's source text, as it stands, encoded in iso-8859-1, then a line end.
void Put_Node_Text(const Libadalang::Analysis::Ada_Node& node);
// "[File] Label:", the text of every node of File's tree that Predicate
// accepts (document order, root included), then an empty line.
void Run_Find(const Libadalang::Analysis::Analysis_Context& context, const std::string& file,
              const std::string& label, const Libadalang::Iterators::Ada_Node_Predicate& predicate);

}  // namespace Vuro_Utils
