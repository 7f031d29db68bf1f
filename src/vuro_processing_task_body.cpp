// A task body into package-level objects, two procedures and a task object.
#include "vuro_processing.hpp"

#include <iostream>

#include "lal_extensions.hpp"
#include "libadalang/common.hpp"
#include "vuro_io.hpp"
#include "vuro_processing_internal.hpp"

namespace Vuro_Processing {

namespace LAL = Libadalang::Analysis;
namespace Common = Libadalang::Common;
using namespace Internal;

void Process_Task_Body(const Task_Body& task) {
    const std::string name = Get_Task_Name(task);
    std::cout << "  - Processing task " << name << '\n';

    // The copies below may need the task's use clauses.
    for (const Ada_Node& item : task.F_Decls().F_Decls()) {
        if (item.Kind() == Common::Ada_Use_Package_Clause || item.Kind() == Common::Ada_Use_Type_Clause) {
            Helper::Write_Node(item);
        }
    }
    // A renaming too is written once here, where it is elaborated once, as
    // in the task; each procedure renames its copy. Representation items
    // stay in their place after their objects.
    Task_Declared_Names declared;
    for (const Package_Level_Item& item : Task_Package_Level_Items(task)) {
        const Ada_Node& node = item.Node;
        if (node.Kind() == Common::Ada_Object_Decl || node.Kind() == Common::Ada_Number_Decl) {
            Helper::Write_Global_Variable(node.As_Basic_Decl(), name, declared, item.Type_Pragmas);
            Add_Declared_Names(declared, node);
        } else {
            Helper::Write_Representation_Item(node, name, declared);
        }
    }
    const Node_Writer write_statement = [&](const Ada_Node& statement) {
        Helper::Write_Task_Statement(statement, name, declared);
    };

    const std::string init = Get_Task_Init_Procedure(task);
    const std::string body = Get_Task_Main_Loop_Procedure(task);
    const LAL::Stmt_List stmts = task.F_Stmts().F_Stmts();

    // The lines made of the task's name come from its line.
    Set_Origin(task.F_Name());
    Helper::Write_Procedure_Header(init);
    Helper::Write_Procedure_Body_Header(init);
    Rename_Task_Variables(task);
    Vuro_IO::Write_Line("begin");
    Vuro_IO::Write_Indentation();
    Vuro_IO::Write_Line("null;");
    const int main_loop = Write_Statements_Before_Main_Loop(stmts, write_statement);
    Vuro_IO::Remove_Indentation();
    Set_Origin(task.F_Name());
    Helper::Write_End_Procedure_Body(init);
    Vuro_IO::New_Line();

    Helper::Write_Procedure_Header(body);
    Helper::Write_Procedure_Body_Header(body);
    Rename_Task_Variables(task);
    Vuro_IO::Write_Line("begin");
    Vuro_IO::Write_Indentation();
    Write_Main_Loop_Statements(stmts, main_loop, write_statement);
    Vuro_IO::Remove_Indentation();
    Set_Origin(task.F_Name());
    Helper::Write_End_Procedure_Body(body);

    const Task_Priority priority = Get_Task_Priority(task);
    Write_Task_Object(name, init, body, priority);
    Vuro_IO::New_Line();
    Vuro_IO::Remove_Indentation();
}

}  // namespace Vuro_Processing
