// A package body whose task bodies become Vuro task objects.
#include "vuro_processing.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "ada_exception.hpp"
#include "lal_extensions.hpp"
#include "libadalang/common.hpp"
#include "vuro_io.hpp"
#include "vuro_processing_internal.hpp"
#include "vuro_staging.hpp"

namespace Vuro_Processing {

namespace LAL = Libadalang::Analysis;
namespace Common = Libadalang::Common;
using namespace Internal;

namespace {

// A task declared in the specification leaves it only when the run rewrites
// that file; a body converted without it would leave the program half
// converted, its specification declaring a task that no longer exists.
void Check_Specification_In_Run(const LAL::Analysis_Unit& body_unit, const std::string& package,
                                const Run_Source_Test& is_run_source) {
    const std::string spec = Specification_File(body_unit);
    // The path last: a message is cut after its 200th character.
    const auto refuse = [&](const std::string& reason) {
        Ada::Raise(Ada::Program_Error, "Package " + package + "'s specification, looked up for its tasks, " +
                                           reason + ": " + Vuro_Utils::Shown_Path(spec));
    };
    if (!is_run_source(spec)) refuse("is not among the run's sources");
    if (Package_Spec_Unit(body_unit).Root().Is_Null()) refuse("cannot be read");
}

[[noreturn]] void Refuse_Task_Type() {
    Ada::Raise(Feature_Not_Implemented, "Task types not supported in this tool version");
}

}  // namespace

void Refuse_Unconvertible_Tasks(const Ada_Node& root) {
    if (LAL_Extensions::Contains_Kind(root, Common::Ada_Task_Type_Decl)) Refuse_Task_Type();
    const Ada_Node stub = Find_First(root, Common::Ada_Task_Body_Stub);
    if (stub.Is_Null()) return;
    Ada::Raise(Ada::Program_Error,
               "Task body " + Helper::Get_Node_As_String(stub.As_Task_Body_Stub().F_Name()) + " is separate (" +
                   Simple_Name(root.Unit().Get_Filename()) + ":" +
                   std::to_string(stub.Sloc_Range().Start.Line) + "): task bodies in subunits are not converted");
}

void Process_Package_Body(const Ada_Node& root, const Run_Source_Test& is_run_source) {
    const std::string file = root.Unit().Get_Filename();
    if (root.Kind() == Common::Ada_Compilation_Unit_List) {
        Ada::Raise(Ada::Program_Error, "File " + Simple_Name(file) +
                                           " holds several compilation units; its tasks are not converted");
    }
    const Ada_Node package_body = Library_Item(root);
    if (package_body.Is_Null() || package_body.Kind() != Common::Ada_Package_Body) {
        // Any other unit would be rewritten as whatever package it happens to hold.
        Ada::Raise(Ada::Program_Error,
                   "File " + Simple_Name(file) + " holds no package body to convert its tasks into");
    }
    const LAL::Package_Body pb = package_body.As_Package_Body();
    const std::string name = Helper::Get_Node_As_String(pb.F_Package_Name());
    const Ada_Node decls = Find_First(LAL_Extensions::Body_Decls(pb), Common::Ada_Ada_Node_List);
    const std::vector<Ada_Node> declarations = decls.Is_Null() ? std::vector<Ada_Node>{} : decls.Children();
    const std::vector<LAL::Task_Body> tasks = Tasks_To_Convert(pb, decls);
    if (std::any_of(tasks.begin(), tasks.end(),
                    [](const LAL::Task_Body& task) { return Own_Declaration(task).Is_Null(); })) {
        Check_Specification_In_Run(root.Unit(), name, is_run_source);
    }
    const Ada_Node spec = Package_Spec_Declaration(root.Unit());
    // The body of a task type: the specification's own step would refuse it.
    if (LAL_Extensions::Contains_Kind(spec, Common::Ada_Task_Type_Decl)) Refuse_Task_Type();
    Check_Task_Names(spec, decls);
    // The tasks' own declarations stand in the specification or among the body's.
    std::vector<Ada_Node> task_items = Task_Definition_Items(declarations);
    if (!spec.Is_Null()) {
        for (const Ada_Node& item : Task_Definition_Items(Package_Items(spec))) task_items.push_back(item);
    }
    const bool with_system = Needs_System(task_items, {root, spec.Is_Null() ? spec : spec.Unit().Root()});

    Vuro_Staging::Stage_File(file, Vuro_Staging::Staged_Kind::Rewritten_Source);

    Process_Package_Prelude(root, with_system);
    Vuro_IO::New_Line();
    Set_Origin(pb.F_Package_Name());
    Helper::Write_Package_Body_Header(name);
    Vuro_IO::Write_Indentation();

    // Every task stands among these declarations: only their own are dropped.
    for (const Ada_Node& decl : declarations) {
        if (decl.Is_Null() || decl.Kind() == Common::Ada_Task_Body || decl.Kind() == Common::Ada_Single_Task_Decl) {
            continue;
        }
        Helper::Write_Node(decl);
        Vuro_IO::New_Line();
    }

    for (const LAL::Task_Body& task : tasks) Process_Task_Body(task);

    Set_Origin(pb.F_Package_Name());
    Vuro_IO::Remove_Indentation();
    Vuro_IO::New_Line();
    Helper::Write_End_Package_Header(name);
}

}  // namespace Vuro_Processing
