// A unit that loses its single task declarations through tree rewriting.
#include "vuro_processing.hpp"

#include <iostream>
#include <vector>

#include "ada_exception.hpp"
#include "lal_extensions.hpp"
#include "langkit_support/text.hpp"
#include "libadalang/common.hpp"
#include "libadalang/rewriting.hpp"
#include "vuro_io.hpp"
#include "vuro_processing_internal.hpp"

namespace Vuro_Processing {

namespace LAL = Libadalang::Analysis;
namespace Common = Libadalang::Common;
namespace Rewriting = Libadalang::Rewriting;

void Process_Package_Spec(const Ada_Node& root) {
    // The bodies converted after this rewriting still look up their tasks' priorities here.
    Internal::Remember_Original_Text(root.Unit());
    const LAL::Analysis_Context context = root.Unit().Context();
    const LAL_Extensions::Ada_Node_Array lists = LAL_Extensions::Find_All(root, Common::Ada_Ada_Node_List);
    Rewriting::Rewriting_Handle rewriting = Rewriting::Start_Rewriting(context);

    for (const Ada_Node& node : lists) {
        const LAL::Ada_Node_List list = node.As_Ada_Node_List();
        const int first = list.First_Child_Index();
        const int last = list.Last_Child_Index();
        int removed = 0;
        for (int i = first; i <= last; ++i) {
            const Ada_Node child = list.Child(i);
            if (child.Is_Null() || child.Kind() != Common::Ada_Single_Task_Decl) continue;
            std::cout << "  - Processing task " << Get_Task_Name(child.As_Single_Task_Decl()) << '\n';
            Rewriting::Remove_Child(Rewriting::Handle(list), i - removed);
            ++removed;
        }
    }

    std::vector<LAL::Analysis_Unit> units;
    for (const Rewriting::Unit_Rewriting_Handle& handle : Rewriting::Unit_Handles(rewriting)) {
        units.push_back(Rewriting::Unit(handle));
    }
    const Rewriting::Apply_Result result = Rewriting::Apply(rewriting);
    if (!result.Success) Ada::Raise(Ada::Program_Error, "Error during rewriting context...");

    for (const LAL::Analysis_Unit& unit : units) {
        const std::string file = unit.Get_Filename();
        const std::string bytes = Langkit_Support::Text::Encode(unit.Text(), unit.Get_Charset());
        Vuro_IO::Stage_File(file, Vuro_IO::Staged_Kind::Rewritten_Source);
        Vuro_IO::Write_Line(bytes);
    }
}

}  // namespace Vuro_Processing
