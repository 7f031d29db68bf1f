// A unit that loses its single task declarations through tree rewriting.
#include "vuro_processing.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <set>
#include <vector>

#include "ada_exception.hpp"
#include "lal_extensions.hpp"
#include "langkit_support/text.hpp"
#include "libadalang/common.hpp"
#include "libadalang/rewriting.hpp"
#include "vuro_io.hpp"
#include "vuro_processing_internal.hpp"
#include "vuro_staging.hpp"

namespace Vuro_Processing {

namespace LAL = Libadalang::Analysis;
namespace Common = Libadalang::Common;
namespace Rewriting = Libadalang::Rewriting;
using Internal::Package_Items;

namespace Internal {

std::vector<Ada_Node> Package_Items(const Ada_Node& package) {
    std::vector<Ada_Node> items;
    for (const Ada_Node& part : {Ada_Node(LAL_Extensions::Vis_Part(package)),
                                 Ada_Node(LAL_Extensions::Priv_Part(package))}) {
        if (part.Is_Null()) continue;
        for (const Ada_Node& item : part.As_Declarative_Part().F_Decls().Children()) {
            if (!item.Is_Null()) items.push_back(item);
        }
    }
    return items;
}

}  // namespace Internal

namespace {

using Name_Set = std::set<LAL_Extensions::Wide_String>;

LAL_Extensions::Wide_String Lower_Text(const Ada_Node& node) {
    return LAL_Extensions::To_Lower(LAL_Extensions::Text_To_W_Str(node.Text()));
}

bool Is_Named(const Ada_Node& node, const char16_t* lower_name) {
    return !node.Is_Null() && Lower_Text(node) == lower_name;
}

bool Is_Import_Pragma(const LAL::Pragma_Node& pragma) {
    return Is_Named(pragma.F_Id(), u"import") || Is_Named(pragma.F_Id(), u"interface");
}

// The entity that a pragma Import or Interface names: its argument named
// Entity, else its second one.
Ada_Node Imported_Entity(const LAL::Pragma_Node& pragma) {
    const std::vector<Ada_Node> arguments = pragma.F_Args().Children();
    for (const Ada_Node& argument : arguments) {
        const LAL::Pragma_Argument_Assoc assoc = argument.As_Pragma_Argument_Assoc();
        if (Is_Named(assoc.F_Id(), u"entity")) return assoc.F_Expr();
    }
    if (arguments.size() < 2 || !arguments[1].As_Pragma_Argument_Assoc().F_Id().Is_Null()) return {};
    return arguments[1].As_Pragma_Argument_Assoc().F_Expr();
}

// Whether a Boolean aspect is on: given without a value or with one other
// than False.
bool Has_Aspect(const Ada_Node& decl, const char16_t* lower_name) {
    const LAL::Aspect_Spec aspects = decl.As_Basic_Decl().F_Aspects();
    if (aspects.Is_Null()) return false;
    for (const Ada_Node& child : aspects.F_Aspect_Assocs().Children()) {
        const LAL::Aspect_Assoc assoc = child.As_Aspect_Assoc();
        if (Is_Named(assoc.F_Id(), lower_name) && !Is_Named(assoc.F_Expr(), u"false")) return true;
    }
    return false;
}

bool Is_Elaborate_Body_Pragma(const Ada_Node& item) {
    return item.Kind() == Common::Ada_Pragma_Node && Is_Named(item.As_Pragma_Node().F_Id(), u"elaborate_body");
}

// Whether a package specification requires a body once its single task
// declarations are gone (RM 7.2, 3.11.1), read from its syntax alone: it
// declares a subprogram or a generic subprogram that nothing in the
// specification completes (an expression function, a null procedure or a
// renaming of the same name) and that is not imported (pragma Import or
// Interface, aspect Import); an incomplete type without a full declaration
// of its name; a protected object, protected type or task type; or a nested
// package, generic or not, that requires a body. Overloads are told apart
// by name only, which errs towards "no body required".
bool Requires_Body(const Ada_Node& package) {
    const std::vector<Ada_Node> items = Package_Items(package);
    Name_Set completed;
    Name_Set full_types;
    for (const Ada_Node& item : items) {
        switch (item.Kind()) {
            case Common::Ada_Expr_Function:
            case Common::Ada_Null_Subp_Decl:
            case Common::Ada_Subp_Renaming_Decl:
                completed.insert(Lower_Text(item.P_Defining_Name()));
                break;
            case Common::Ada_Type_Decl:
            case Common::Ada_Protected_Type_Decl:
            case Common::Ada_Task_Type_Decl:
                full_types.insert(Lower_Text(item.P_Defining_Name()));
                break;
            case Common::Ada_Pragma_Node: {
                const LAL::Pragma_Node pragma = item.As_Pragma_Node();
                if (!Is_Import_Pragma(pragma)) break;
                const Ada_Node entity = Imported_Entity(pragma);
                if (!entity.Is_Null()) completed.insert(Lower_Text(entity));
                break;
            }
            default:
                break;
        }
    }
    for (const Ada_Node& item : items) {
        switch (item.Kind()) {
            case Common::Ada_Subp_Decl:
            case Common::Ada_Generic_Subp_Decl:
                if (!completed.contains(Lower_Text(item.P_Defining_Name())) &&
                    !Has_Aspect(item, u"import")) {
                    return true;
                }
                break;
            case Common::Ada_Incomplete_Type_Decl:
            case Common::Ada_Incomplete_Tagged_Type_Decl:
                if (!full_types.contains(Lower_Text(item.P_Defining_Name()))) return true;
                break;
            case Common::Ada_Single_Protected_Decl:
            case Common::Ada_Protected_Type_Decl:
            case Common::Ada_Task_Type_Decl:
                return true;
            case Common::Ada_Package_Decl:
            case Common::Ada_Generic_Package_Decl:
                if (Requires_Body(item)) return true;
                break;
            default:
                break;
        }
    }
    return false;
}

// Whether the package has a body among the sources: through the unit
// provider, else as the body file beside the specification.
bool Has_Package_Body(const LAL::Analysis_Unit& unit, const Ada_Node& package) {
    if (!Internal::Provided_File(unit, package.P_Defining_Name(), LAL::Analysis_Unit_Kind::Unit_Body).empty()) {
        return true;
    }
    const std::string spec = unit.Get_Filename();
    if (!spec.ends_with(".ads")) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(spec.substr(0, spec.size() - 4) + ".adb", error);
}

// Where "pragma Elaborate_Body;" goes so that the package keeps its body:
// before the first declaration of the visible part (GNAT wants only pragmas
// before it), at Position (from 1) of that part's list.
struct Pragma_Place {
    Ada_Node List;  // null when no pragma is to be added
    int Position = 0;
};

// A place when Root is the specification of a library package that has a
// body, that will no longer require one and that has no such pragma or
// aspect yet; none otherwise.
Pragma_Place Elaborate_Body_Place(const Ada_Node& root) {
    if (root.Kind() != Common::Ada_Compilation_Unit) return {};
    const LAL::Compilation_Unit unit = root.As_Compilation_Unit();
    if (unit.F_Body().Kind() != Common::Ada_Library_Item) return {};
    const Ada_Node package = unit.F_Body().As_Library_Item().F_Item();
    Ada_Node specification = package;  // the node that holds the name and the aspects
    if (package.Kind() == Common::Ada_Generic_Package_Decl) {
        specification = package.As_Generic_Package_Decl().F_Package_Decl();
    } else if (package.Kind() != Common::Ada_Package_Decl) {
        return {};
    }
    if (Has_Aspect(specification, u"elaborate_body")) return {};
    for (const Ada_Node& item : Package_Items(package)) {
        if (Is_Elaborate_Body_Pragma(item)) return {};
    }
    for (const Ada_Node& item : unit.F_Pragmas().Children()) {
        if (Is_Elaborate_Body_Pragma(item)) return {};
    }
    if (Requires_Body(package) || !Has_Package_Body(root.Unit(), specification)) return {};

    const LAL::Ada_Node_List visible = LAL_Extensions::Vis_Part(package).F_Decls();
    int position = visible.First_Child_Index();
    while (position <= visible.Last_Child_Index() && visible.Child(position).Kind() == Common::Ada_Pragma_Node) {
        ++position;
    }
    return {visible, position};
}

// A byte-order mark that the unit's bytes, read from File, start with, to be
// written back before its new text; empty when there is none.
std::string Byte_Order_Mark(const LAL::Analysis_Unit& unit, const std::string& file) {
    const std::string charset = unit.Get_Charset();
    if (charset == "iso-8859-1") return {};
    if (charset != "utf-8") {
        // The text could not be written back as it was read.
        Ada::Raise(Ada::Program_Error, "File " + Internal::Simple_Name(unit.Get_Filename()) + " is encoded in " +
                                           charset + ", which is not rewritten");
    }
    char bytes[3] = {};
    std::ifstream(file, std::ios::binary).read(bytes, sizeof bytes);
    const std::string mark = "\xEF\xBB\xBF";
    return std::string(bytes, sizeof bytes) == mark ? mark : std::string();
}

// The text of the unit once its single task declarations are gone (each
// task's name handed to Removed, in the order of removal) and, where the
// package would otherwise lose its body, "pragma Elaborate_Body;" added,
// with the byte-order mark of its bytes, read from File. The unit's context
// holds the rewritten unit from then on.
std::string Converted_Text(const Ada_Node& root, const std::string& file,
                           const std::function<void(const std::string&)>& removed) {
    const LAL::Analysis_Unit unit = root.Unit();
    const std::string mark = Byte_Order_Mark(unit, file);
    const LAL::Analysis_Context context = unit.Context();
    const LAL_Extensions::Ada_Node_Array lists = LAL_Extensions::Find_All(root, Common::Ada_Ada_Node_List);
    const Pragma_Place place = Elaborate_Body_Place(root);
    Rewriting::Rewriting_Handle rewriting = Rewriting::Start_Rewriting(context);
    try {
        auto elaborate_body = [&] {
            return Rewriting::Create_From_Template(rewriting, U"pragma Elaborate_Body;",
                                                   LAL::Grammar_Rule::Pragma_Rule);
        };
        bool placed = place.List.Is_Null();

        for (const Ada_Node& node : lists) {
            const LAL::Ada_Node_List list = node.As_Ada_Node_List();
            const int first = list.First_Child_Index();
            const int last = list.Last_Child_Index();
            int removed_count = 0;
            for (int i = first; i <= last; ++i) {
                const Ada_Node child = list.Child(i);
                if (child.Is_Null() || child.Kind() != Common::Ada_Single_Task_Decl) continue;
                removed(Get_Task_Name(child.As_Single_Task_Decl()));
                if (!placed && node == place.List && i == place.Position) {
                    // The first declaration is a task: the pragma takes its place and indentation.
                    Rewriting::Replace(Rewriting::Handle(child), elaborate_body());
                    placed = true;
                    continue;
                }
                Rewriting::Remove_Child(Rewriting::Handle(list), i - removed_count);
                ++removed_count;
            }
        }
        // No removal before the position in that list, so it still holds there.
        if (!placed) Rewriting::Insert_Child(Rewriting::Handle(place.List), place.Position, elaborate_body());

        const Rewriting::Apply_Result result = Rewriting::Apply(rewriting);
        if (!result.Success) Ada::Raise(Ada::Program_Error, "Error during rewriting context...");
    } catch (...) {
        // The shared context must not be left with a rewriting open.
        if (Rewriting::Handle(context) == rewriting) Rewriting::Abort_Rewriting(rewriting);
        throw;
    }
    return mark + Langkit_Support::Text::Encode(unit.Text(), unit.Get_Charset());
}

// A text as the line writer writes it at level 0: each line without its
// trailing blanks, and a line end after the last.
std::string As_Written(const std::string& text) {
    std::string written;
    size_t start = 0;
    while (true) {
        const size_t feed = std::min(text.find('\n', start), text.size());
        size_t end = feed;
        while (end > start && text[end - 1] == ' ') --end;
        written.append(text, start, end - start);
        written += '\n';
        if (feed == text.size()) return written;
        start = feed + 1;
    }
}

}  // namespace

namespace Internal {

bool Converted_From(const LAL::Analysis_Context& context, const std::string& spec, const std::string& backup) {
    std::string backup_bytes;
    std::string spec_bytes;
    if (Vuro_Staging::Read_Regular(backup, backup_bytes) != 0 ||
        Vuro_Staging::Read_Regular(spec, spec_bytes, /*follow_link=*/true) != 0) {
        return false;
    }
    // The backup's text parsed as the specification it was, in a context of
    // its own that the rewriting may change.
    const LAL::Analysis_Context own =
        LAL::Create_Context(Source_Charset, context.Unit_Provider(), /*with_trivia=*/true, /*tab_stop=*/8);
    const LAL::Analysis_Unit unit = own.Get_From_Buffer(spec, "", backup_bytes);
    const Ada_Node root = unit.Root();
    // What the run takes for a specification to rewrite, and nothing else.
    if (root.Is_Null() || unit.Has_Diagnostics() ||
        !LAL_Extensions::Contains_Kind(root, Common::Ada_Single_Task_Decl) ||
        LAL_Extensions::Contains_Kind(root, Common::Ada_Task_Body)) {
        return false;
    }
    try {
        Refuse_Unconvertible_Tasks(root);
        return As_Written(Converted_Text(root, backup, [](const std::string&) {})) == spec_bytes;
    } catch (const Ada::Exception&) {
        return false;  // the conversion refuses it, so it never wrote the specification
    }
}

}  // namespace Internal

void Process_Package_Spec(const Ada_Node& root) {
    // The bodies converted after this rewriting still look up their tasks' priorities here.
    Internal::Remember_Original_Text(root.Unit());
    // Taken first: the rewriting ends the root's life.
    const std::string file = root.Unit().Get_Filename();
    const std::string text = Converted_Text(root, file, [](const std::string& task) {
        std::cout << "  - Processing task " << task << '\n';
    });
    Vuro_Staging::Stage_File(file, Vuro_Staging::Staged_Kind::Rewritten_Source);
    Vuro_IO::Write_Line(text);
}

}  // namespace Vuro_Processing
