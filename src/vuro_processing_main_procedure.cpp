// The main procedure reduced to an empty procedure that withs a new package
// running its former declarations and statements as a Vuro task.
#include "vuro_processing.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "ada_exception.hpp"
#include "lal_extensions.hpp"
#include "libadalang/common.hpp"
#include "utils_string_utilities.hpp"
#include "vuro_io.hpp"
#include "vuro_processing_internal.hpp"
#include "vuro_staging.hpp"

namespace Vuro_Processing {

namespace LAL = Libadalang::Analysis;
namespace Common = Libadalang::Common;
using namespace Internal;

namespace {

// In any letter case, as Ada reads a pragma's name.
bool Is_Kept_Main_Pragma(const std::string& identifier) {
    const std::string name = Lower_Case(identifier);
    for (const char* kept :
         {"task_dispatching_policy", "locking_policy", "queuing_policy", "ravenscar", "profile"}) {
        if (name == kept) return true;
    }
    return false;
}

// The first return statement of the main procedure's own that stands in the
// statements its two procedures take (those before the main loop and the
// loop's own; all of them without a main loop); the null node when none
// does. Once converted, such a return would end one pass, which the kernel
// runs again: a main that stopped would run for ever.
Ada_Node Main_Return(const LAL::Stmt_List& stmts) {
    const int count = stmts.Children_Count();
    std::vector<Ada_Node> pending;
    for (int i = count; i >= 1; --i) {
        const Ada_Node stmt = stmts.Child(i);
        if (stmt.Is_Null()) continue;
        if (stmt.Kind() == Common::Ada_Loop_Stmt) pending.clear();
        pending.push_back(stmt);
    }
    // Depth first, in document order, without recursion.
    while (!pending.empty()) {
        const Ada_Node node = pending.back();
        pending.pop_back();
        if (node.Kind() == Common::Ada_Return_Stmt || node.Kind() == Common::Ada_Extended_Return_Stmt) return node;
        // A return of a nested subprogram (or other program unit) is its own.
        if (LAL_Extensions::Is_Program_Unit(node)) continue;
        const std::vector<Ada_Node> children = node.Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            if (!child->Is_Null()) pending.push_back(*child);
        }
    }
    return {};
}

// The priority that the main subprogram's separate declaration gives by
// its aspect, where Ada puts it; none without such a declaration.
Task_Priority Declared_Main_Priority(const Subp_Body& main) {
    const std::string file = Specification_File(main.Unit());
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return {};
    const Ada_Node declaration = Library_Item(main.Unit().Context().Get_From_File(file).Root());
    if (declaration.Is_Null() || declaration.Kind() != Common::Ada_Subp_Decl) return {};
    const auto name = [](const LAL::Defining_Name& defining) { return LAL_Extensions::L_Full_Name(defining); };
    if (name(declaration.As_Subp_Decl().F_Subp_Spec().F_Subp_Name()) != name(main.F_Subp_Spec().F_Subp_Name())) {
        return {};
    }
    return Get_Priority_Aspect(declaration.As_Basic_Decl());
}

// A dotted name as written without the blanks or comments that may stand
// around its dots.
std::string Compact_Name(const Ada_Node& name) {
    Ada_Node part = name;
    if (!part.Is_Null() && part.Kind() == Common::Ada_End_Name) part = part.As_End_Name().F_Name();
    if (!part.Is_Null() && part.Kind() == Common::Ada_Defining_Name) part = part.As_Defining_Name().F_Name();
    // From the last selector back to the first prefix, without recursion:
    // a child unit's name may have any number of parts.
    std::vector<std::string> parts;
    while (!part.Is_Null() && part.Kind() == Common::Ada_Dotted_Name) {
        const LAL::Dotted_Name dotted = part.As_Dotted_Name();
        parts.push_back(Helper::Get_Node_As_String(dotted.F_Suffix()));
        part = dotted.F_Prefix();
    }
    std::string result = Helper::Get_Node_As_String(part);
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) result += "." + *it;
    return result;
}

// GNAT's default file name of a unit, less its extension: lower case (the
// letters of Latin-1 too), dots as "-".
std::string Default_File_Stem(const std::string& unit_name) {
    std::string stem = unit_name;
    Utils::String_Utilities::To_Lower(&stem);
    std::replace(stem.begin(), stem.end(), '.', '-');
    return stem;
}

// The names that the conversion of the main procedure derives from its unit.
struct Main_Names {
    Subp_Body Subprogram;
    std::string Unit_Name;   // as written after "end", else as in its specification
    std::string Identifier;  // a child unit's name with "_" in place of its dots
    std::string Package_Name;
    Main_Task_Files Files;
};

Main_Names Get_Main_Names(const Ada_Node& root) {
    // A main source that could not be read has no tree, and so no file name here.
    if (root.Is_Null()) Ada::Raise(Ada::Program_Error, "The main source holds no subprogram body to convert");
    const std::string main_path = root.Unit().Get_Filename();
    const Ada_Node found = Find_First(root, Common::Ada_Subp_Body);
    if (found.Is_Null()) {
        Ada::Raise(Ada::Program_Error,
                   "File " + Simple_Name(main_path) + " holds no subprogram body to convert");
    }
    Main_Names names;
    names.Subprogram = found.As_Subp_Body();
    const Subp_Body& subprogram = names.Subprogram;

    names.Unit_Name = Get_Proc_Name(subprogram);
    names.Identifier = Compact_Name(subprogram.F_End_Name());
    if (names.Unit_Name.empty()) {
        names.Unit_Name = Helper::Get_Node_As_String(subprogram.F_Subp_Spec().F_Subp_Name());
        names.Identifier = Compact_Name(subprogram.F_Subp_Spec().F_Subp_Name());
    }
    if (names.Identifier.empty()) {
        Ada::Raise(Ada::Program_Error,
                   "File " + Simple_Name(main_path) + " holds no name for its main subprogram");
    }
    for (char& c : names.Identifier) {
        if (c == '.') c = '_';
    }

    names.Package_Name = "Main_Task_" + names.Identifier;
    // The package's files as GNAT names them by default, beside the main
    // source, where the project that builds the main finds them.
    const std::string file_stem = Default_File_Stem(names.Package_Name);
    const std::filesystem::path directory = std::filesystem::path(main_path).parent_path();
    names.Files = {(directory / (file_stem + ".adb")).string(), (directory / (file_stem + ".ads")).string()};
    return names;
}

}  // namespace

Main_Task_Files Get_Main_Task_Files(const Ada_Node& root) {
    return Get_Main_Names(root).Files;
}

bool Is_Main_Task_Package(const Ada_Node& root) {
    const Ada_Node item = Library_Item(root);
    if (item.Is_Null() || item.Kind() != Common::Ada_Package_Body) return false;
    const LAL::Package_Body package = item.As_Package_Body();
    constexpr std::string_view Prefix = "main_task_";
    const std::string name = Lower_Case(Compact_Name(package.F_Package_Name()));
    if (!name.starts_with(Prefix)) return false;
    // The object that the conversion declares last: Task_<Main> of the kernel's type.
    const std::string object = "task_" + name.substr(Prefix.size());
    const std::string type = Lower_Case(std::string(Kernel_Package)) + ".one_shot_task";
    const Ada_Node decls = Find_First(LAL_Extensions::Body_Decls(package), Common::Ada_Ada_Node_List);
    for (const Ada_Node& decl : decls.Is_Null() ? std::vector<Ada_Node>{} : decls.Children()) {
        if (decl.Is_Null() || decl.Kind() != Common::Ada_Object_Decl) continue;
        const LAL::Object_Decl object_decl = decl.As_Object_Decl();
        if (Lower_Case(Helper::Get_Node_As_String(object_decl.F_Ids())) == object &&
            Lower_Case(Helper::Get_Node_As_String(object_decl.F_Type_Expr())).starts_with(type)) {
            return true;
        }
    }
    return false;
}

void Process_Main_Procedure(const Ada_Node& root) {
    const Main_Names names = Get_Main_Names(root);
    const Subp_Body& subprogram = names.Subprogram;
    const std::string& unit_name = names.Unit_Name;
    const std::string& package_name = names.Package_Name;
    const std::string main_path = root.Unit().Get_Filename();
    const std::string body_file = Simple_Name(names.Files.Body);
    const std::string spec_file = Simple_Name(names.Files.Spec);
    const std::string init = names.Identifier + "_Init";
    const std::string loop_body = names.Identifier + "_Body";
    const Ada_Node decls = Find_First(LAL_Extensions::Body_Decls(subprogram), Common::Ada_Ada_Node_List);
    Check_Main_Names(subprogram, decls, names.Identifier);
    const LAL::Stmt_List stmts = subprogram.F_Stmts().F_Stmts();
    if (const Ada_Node found = Main_Return(stmts); !found.Is_Null()) {
        Ada::Raise(Ada::Program_Error, "Main procedure " + unit_name + " returns at " + Simple_Name(main_path) +
                                           ":" + std::to_string(found.Sloc_Range().Start.Line) +
                                           ": converted, the return would end one pass, and the kernel would "
                                           "run the next");
    }
    // The lines made of the main's name come from its line.
    const Ada_Node main_name = subprogram.F_Subp_Spec().F_Subp_Name();
    const bool with_system =
        Needs_System(decls.Is_Null() ? std::vector<Ada_Node>{} : decls.Children(), {root});

    // The reduced main procedure.
    Vuro_Staging::Stage_File(main_path, Vuro_Staging::Staged_Kind::Rewritten_Source);
    const LAL::Compilation_Unit compilation_unit = root.As_Compilation_Unit();
    for (const Ada_Node& node :
         LAL_Extensions::Find_All(compilation_unit.F_Prelude(), Common::Ada_Pragma_Node)) {
        const LAL::Pragma_Node pragma = node.As_Pragma_Node();
        if (Is_Kept_Main_Pragma(Helper::Get_Node_As_String(pragma.F_Id()))) Helper::Write_Node(pragma);
    }
    Vuro_IO::New_Line();
    Set_Origin(main_name);
    Vuro_IO::Write_Line("with " + package_name + ";");
    Helper::Write_Procedure_Body_Header(unit_name);
    Vuro_IO::Write_Line("begin");
    Vuro_IO::Write_Indentation();
    Vuro_IO::Write_Line("null;");
    Vuro_IO::Remove_Indentation();
    Helper::Write_End_Procedure_Body(unit_name);

    // The package body that runs the former procedure as a one-shot task.
    std::cout << "  Creating " << body_file << '\n';
    Vuro_Staging::Stage_File(names.Files.Body, Vuro_Staging::Staged_Kind::New_File, main_path);
    Process_Package_Prelude(root, with_system);
    Vuro_IO::New_Line();
    Set_Origin(main_name);
    Helper::Write_Package_Body_Header(package_name);
    Vuro_IO::Write_Indentation();
    std::cout << "  - Processing main procedure " << unit_name << '\n';

    for (const Ada_Node& decl : decls.Is_Null() ? std::vector<Ada_Node>{} : decls.Children()) {
        // A priority pragma belongs to the task object, and a package body may not hold it.
        if (decl.Is_Null() || Is_Priority_Pragma(decl)) continue;
        Helper::Write_Node(decl);
        Vuro_IO::New_Line();
    }

    const int count = stmts.Children_Count();
    Set_Origin(main_name);
    Helper::Write_Procedure_Header(init);
    Helper::Write_Procedure_Body_Header(init);
    Vuro_IO::Write_Line("begin");
    Vuro_IO::Write_Indentation();
    const int main_loop = Write_Statements_Before_Main_Loop(stmts);
    const bool wrote_statement = main_loop == 0 ? count > 0 : main_loop > 1;
    if (!wrote_statement) Vuro_IO::Write_Line("null;");
    Vuro_IO::Remove_Indentation();
    Set_Origin(main_name);
    Helper::Write_End_Procedure_Body(init);
    Vuro_IO::New_Line();

    Helper::Write_Procedure_Header(loop_body);
    Helper::Write_Procedure_Body_Header(loop_body);
    Vuro_IO::Write_Line("begin");
    Vuro_IO::Write_Indentation();
    Write_Main_Loop_Statements(stmts, main_loop);
    Vuro_IO::Remove_Indentation();
    Set_Origin(main_name);
    Helper::Write_End_Procedure_Body(loop_body);

    Task_Priority priority = Get_Priority_Aspect(subprogram);
    if (!priority.Is_Given()) priority = Get_Priority_Pragma(decls);
    if (!priority.Is_Given()) priority = Declared_Main_Priority(subprogram);
    Write_Task_Object("Task_" + names.Identifier, init, loop_body, priority);
    Set_Origin(main_name);
    Vuro_IO::New_Line();
    Vuro_IO::Remove_Indentation();
    Vuro_IO::Remove_Indentation();
    Vuro_IO::New_Line();
    Helper::Write_End_Package_Header(package_name);

    // Its specification, which only asks for the body's elaboration.
    std::cout << "  Creating " << spec_file << '\n';
    Vuro_Staging::Stage_File(names.Files.Spec, Vuro_Staging::Staged_Kind::New_File, main_path);
    Set_Origin(main_name);
    Helper::Write_Package_Spec_Header(package_name);
    Vuro_IO::Write_Indentation();
    Vuro_IO::New_Line();
    Vuro_IO::Write_Line("pragma Elaborate_Body;");
    Vuro_IO::Remove_Indentation();
    Vuro_IO::New_Line();
    Helper::Write_End_Package_Header(package_name);
}

}  // namespace Vuro_Processing
