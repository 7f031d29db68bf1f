// What a conversion checks before it writes anything: tasks whose container
// it would drop, names that it would declare twice and declarations of a
// task that it would write nowhere, which refuse the unit, and whether the
// unit needs System for a priority.
#include <string_view>
#include <unordered_map>
#include <string>
#include <vector>

#include "ada_exception.hpp"
#include "lal_extensions.hpp"
#include "libadalang/common.hpp"
#include "vuro_processing.hpp"
#include "vuro_processing_internal.hpp"

namespace Vuro_Processing::Internal {

namespace LAL = Libadalang::Analysis;
namespace Common = Libadalang::Common;

namespace {

int Line_Of(const Ada_Node& node) { return static_cast<int>(node.Sloc_Range().Start.Line); }

std::string Name_Of(const Ada_Node& name) { return Helper::Get_Node_As_String(name); }

// The construct that directly holds Node, as a message names it.
std::string Container(const Ada_Node& node) {
    for (Ada_Node up = node.Parent(); !up.Is_Null(); up = up.Parent()) {
        switch (up.Kind()) {
            case Common::Ada_Package_Body:
                return "package " + Name_Of(up.As_Package_Body().F_Package_Name());
            case Common::Ada_Package_Decl:
            case Common::Ada_Generic_Package_Internal:
                return "package " + Name_Of(up.As_Base_Package_Decl().F_Package_Name());
            case Common::Ada_Subp_Body: {
                const LAL::Subp_Spec spec = up.As_Subp_Body().F_Subp_Spec();
                const bool function =
                    !spec.F_Subp_Kind().Is_Null() && spec.F_Subp_Kind().Kind() == Common::Ada_Subp_Kind_Function;
                return (function ? "function " : "procedure ") + Name_Of(spec.F_Subp_Name());
            }
            case Common::Ada_Task_Body:
                return "task " + Name_Of(up.As_Task_Body().F_Name());
            case Common::Ada_Protected_Body:
                return "protected " + Name_Of(up.As_Protected_Body().F_Name());
            case Common::Ada_Entry_Body:
                return "entry " + Name_Of(up.As_Entry_Body().F_Entry_Name());
            case Common::Ada_Decl_Block:
            case Common::Ada_Begin_Block:
                return "a block at line " + std::to_string(Line_Of(up));
            default:
                break;
        }
    }
    return "the unit";
}

// Who declares a name; the words for it are made only when a conflict is told.
struct Holder {
    enum class Role { Own, Copy, Array_Type, Init, Body, Object };
    Role Kind = Role::Own;
    Ada_Node Name;   // its defining name; for a copy or an array type, the task object's
    Ada_Node Owner;  // a generated name's task or main procedure: its name
    std::string Written;  // a generated name as the conversion writes it

    std::string Described() const {
        const auto line = [](const Ada_Node& node) { return ", line " + std::to_string(Line_Of(node)); };
        if (Kind == Role::Own) {
            return "the declaration at " + Simple_Name(Name.Unit().Get_Filename()) + ":" +
                   std::to_string(Line_Of(Name));
        }
        const std::string owner =
            (Owner.Parent().Kind() == Common::Ada_Subp_Spec ? "main procedure " : "task ") + Name_Of(Owner);
        switch (Kind) {
            case Role::Copy: return Written + " (" + owner + "'s " + Name_Of(Name) + line(Name) + ")";
            case Role::Array_Type:
                return Written + " (the array type of " + owner + "'s " + Name_Of(Name) + line(Name) + ")";
            case Role::Init: return Written + " (the initialisation procedure of " + owner + line(Owner) + ")";
            case Role::Body: return Written + " (the body procedure of " + owner + line(Owner) + ")";
            default: return Written + " (the object of " + owner + line(Owner) + ")";
        }
    }
};

// The names declared in one declarative region, each (in lower case, as Ada
// compares them) with the first declaration that holds it.
class Region {
public:
    // A declaration of the program: its names, an enumeration type's literals too.
    void Add_Own(const Ada_Node& decl) {
        if (decl.Is_Null() || !LAL::Is_A<LAL::Basic_Decl>(decl)) return;
        for (const LAL::Defining_Name& name : decl.P_Defining_Names()) Add_Own_Name(name);
        if (decl.Kind() != Common::Ada_Type_Decl) return;
        const LAL::Type_Def definition = decl.As_Type_Decl().F_Type_Def();
        if (definition.Is_Null() || definition.Kind() != Common::Ada_Enum_Type_Def) return;
        for (const LAL::Enum_Literal_Decl literal : definition.As_Enum_Type_Def().F_Enum_Literals()) {
            Add_Own_Name(literal.F_Name());
        }
    }

    void Add_Own_Name(const Ada_Node& name) {
        if (!name.Is_Null()) holders_.try_emplace(Lower_Case(Name_Of(name)), Holder{Holder::Role::Own, name, {}, {}});
    }

    // A name that the conversion declares.
    void Add_Generated(Holder generated) {
        const auto [holder, added] = holders_.try_emplace(Lower_Case(generated.Written), generated);
        if (!added) Refuse(generated, holder->second);
    }

    // A name that the conversion refers to, which a declaration already
    // held here would stand for instead.
    void Check_Reference(const Holder& reference) const {
        const auto holder = holders_.find(Lower_Case(reference.Written));
        if (holder != holders_.end()) Refuse(reference, holder->second);
    }

private:
    [[noreturn]] static void Refuse(const Holder& generated, const Holder& holder) {
        Ada::Raise(Ada::Program_Error, generated.Described() + " conflicts with " + holder.Described());
    }

    std::unordered_map<std::string, Holder> holders_;
};

// The package-level copies of the task's objects (renamings included) and
// named numbers, its two procedures and its object, in the order they are
// written. Inside each procedure, every object and named number of the
// task's own declarative part is declared again, in order, as a renaming of
// its copy or a number of its value: a name that the task declares before it
// would stand for the copy instead.
void Add_Task_Names(Region& package, const Task_Body& task) {
    using Role = Holder::Role;
    const std::string name = Get_Task_Name(task);
    const Ada_Node owner = task.F_Name();
    const Ada_Node own = task.F_Decls().F_Decls();
    Region procedure;
    for (const Ada_Node& node : Task_Objects_And_Numbers(task)) {
        if (node.Kind() == Common::Ada_Object_Decl && Has_Anonymous_Array_Type(node.As_Object_Decl())) {
            package.Add_Generated({Role::Array_Type, node.P_Defining_Name(), owner,
                                   Anonymous_Array_Type_Name(node.As_Object_Decl(), name)});
        }
        for (const LAL::Defining_Name& id : node.P_Defining_Names()) {
            const Holder copy{Role::Copy, id, owner, name + "_" + Name_Of(id)};
            package.Add_Generated(copy);
            procedure.Check_Reference(copy);
            if (node.Parent() == own) procedure.Add_Own_Name(id);
        }
    }
    package.Add_Generated({Role::Init, {}, owner, Get_Task_Init_Procedure(task)});
    package.Add_Generated({Role::Body, {}, owner, Get_Task_Main_Loop_Procedure(task)});
    package.Add_Generated({Role::Object, {}, owner, name});
}

// The nearest declaration that holds Node, the task body at the outermost.
Ada_Node Enclosing_Declaration(const Ada_Node& node) {
    Ada_Node up = node.Parent();
    while (!up.Is_Null() && !LAL::Is_A<LAL::Basic_Decl>(up)) up = up.Parent();
    return up;
}

bool Is_Function(const Ada_Node& subprogram) {
    bool function = false;
    subprogram.Traverse([&](const Ada_Node& node) {
        if (node.Kind() == Common::Ada_Subp_Kind_Function) function = true;
        const bool found = function || node.Kind() == Common::Ada_Subp_Kind_Procedure;
        return found ? LAL::Stop : LAL::Into;
    });
    return function;
}

// What a declaration is, as a message names it.
std::string Declaration_Kind(const Ada_Node& decl) {
    const auto subprogram = [](const Ada_Node& node) { return Is_Function(node) ? "function" : "procedure"; };
    switch (decl.Kind()) {
        case Common::Ada_Subtype_Decl: return "subtype";
        case Common::Ada_Exception_Decl: return "exception";
        case Common::Ada_Param_Spec: return "parameter";
        case Common::Ada_Enum_Literal_Decl: return "enumeration literal";
        case Common::Ada_Component_Decl: return "component";
        case Common::Ada_Discriminant_Spec: return "discriminant";
        case Common::Ada_Single_Protected_Decl:
        case Common::Ada_Protected_Body: return "protected object";
        case Common::Ada_Entry_Decl:
        case Common::Ada_Entry_Body: return "entry";
        case Common::Ada_For_Loop_Var_Decl: return "loop parameter";
        case Common::Ada_Label_Decl: return "label";
        case Common::Ada_Generic_Package_Decl: return "generic package";
        case Common::Ada_Generic_Subp_Decl:
            return std::string("generic ") + subprogram(decl.As_Generic_Subp_Decl().F_Subp_Decl());
        case Common::Ada_Generic_Package_Instantiation: return "package instance";
        case Common::Ada_Generic_Subp_Instantiation: return std::string(subprogram(decl)) + " instance";
        case Common::Ada_Package_Decl:
        case Common::Ada_Package_Body:
        case Common::Ada_Package_Body_Stub:
        case Common::Ada_Package_Renaming_Decl: return "package";
        default: break;
    }
    if (LAL::Is_A<LAL::Generic_Formal>(decl)) return "generic formal";
    if (LAL::Is_A<LAL::Base_Type_Decl>(decl)) return "type";
    if (LAL::Is_A<LAL::Base_Subp_Body>(decl) || LAL::Is_A<LAL::Basic_Subp_Decl>(decl) ||
        decl.Kind() == Common::Ada_Subp_Body_Stub) {
        return subprogram(decl);
    }
    return "declaration";
}

// A declaration of a task that its conversion writes nowhere, and the
// declaration within which its name can be named: the subprogram of a
// parameter or a local, the type of a component, the task for its own and
// for those of its packages.
struct Unwritten {
    LAL::Defining_Name Name;
    Ada_Node Declaration;
    Ada_Node Scope;
};

// Every declaration anywhere in the task's declarative part but its objects
// and named numbers, which are copied: types, subprograms, packages,
// exceptions, instances..., and what they declare.
std::unordered_multimap<std::u16string, Unwritten> Unwritten_Declarations(const Task_Body& task) {
    std::unordered_multimap<std::u16string, Unwritten> unwritten;
    const LAL_Extensions::Ada_Node_Array found = LAL_Extensions::Find_All(task.F_Decls(), [](const Ada_Node& node) {
        return LAL::Is_A<LAL::Basic_Decl>(node) && node.Kind() != Common::Ada_Object_Decl &&
               node.Kind() != Common::Ada_Number_Decl;
    });
    for (const Ada_Node& decl : found) {
        Ada_Node scope = Enclosing_Declaration(decl);
        // An enumeration literal is declared where its type is, and a
        // package's declarations can be used wherever the package can.
        if (decl.Kind() == Common::Ada_Enum_Literal_Decl && !scope.Is_Null()) scope = Enclosing_Declaration(scope);
        while (LAL::Is_A<LAL::Base_Package_Decl>(scope) || LAL::Is_A<LAL::Generic_Package_Decl>(scope)) {
            scope = Enclosing_Declaration(scope);
        }
        for (const LAL::Defining_Name& name : decl.P_Defining_Names()) {
            if (name.Is_Null() || !LAL::Is_A<LAL::Single_Tok_Node>(name.F_Name())) continue;
            unwritten.emplace(LAL_Extensions::L_Name(name), Unwritten{name, decl, scope});
        }
    }
    return unwritten;
}

// Whether an identifier is a selector that names a declaration of the task
// through the task's name (Count in T.Count).
bool Is_Selected_From_Task(const Ada_Node& id, std::string_view task_name) {
    const Ada_Node parent = id.Parent();
    return !parent.Is_Null() && parent.Kind() == Common::Ada_Dotted_Name &&
           parent.As_Dotted_Name().F_Suffix() == id && Designates_Task(parent.As_Dotted_Name().F_Prefix(), task_name);
}

// Refuses the unit when what the conversion keeps of the task (its use
// clauses, what it writes at package level, its statements up to and with
// the main loop) names a declaration of the task that it writes nowhere. A
// name is taken for one as written, in any letter case, wherever the
// declaration could be visible: too strict at worst, never too lax.
void Check_Unwritten_Declarations(const Task_Body& task) {
    const std::unordered_multimap<std::u16string, Unwritten> unwritten = Unwritten_Declarations(task);
    if (unwritten.empty()) return;
    const std::string task_name = Get_Task_Name(task);
    const auto check = [&](const Ada_Node& kept) {
        for (const Ada_Node& id : LAL_Extensions::Find_All(kept, Common::Ada_Identifier)) {
            if (!Is_Direct_Reference(id) && !Is_Selected_From_Task(id, task_name)) continue;
            const auto [first, last] = unwritten.equal_range(LAL_Extensions::L_Name(id));
            for (auto declared = first; declared != last; ++declared) {
                const Unwritten& declaration = declared->second;
                if (!Is_Within(id, declaration.Scope)) continue;
                Ada::Raise(Ada::Program_Error,
                           Name_Of(declaration.Name) + " (" + Declaration_Kind(declaration.Declaration) +
                               " of task " + task_name + ", line " + std::to_string(Line_Of(declaration.Name)) +
                               ") is not converted: line " + std::to_string(Line_Of(id)) +
                               " names it; move it out of the task, into the package body");
            }
        }
    };
    for (const Ada_Node& item : task.F_Decls().F_Decls()) {
        if (item.Kind() == Common::Ada_Use_Package_Clause || item.Kind() == Common::Ada_Use_Type_Clause) check(item);
    }
    for (const Package_Level_Item& item : Task_Package_Level_Items(task)) {
        check(item.Node);
        for (const Ada_Node& pragma : item.Type_Pragmas) check(pragma);
    }
    const LAL::Stmt_List stmts = task.F_Stmts().F_Stmts();
    const int main_loop = Main_Loop_Position(stmts);
    const int last = main_loop == 0 ? stmts.Children_Count() : main_loop;
    for (int i = 1; i <= last; ++i) check(stmts.Child(i));
}

}  // namespace

std::vector<Task_Body> Tasks_To_Convert(const LAL::Package_Body& package_body, const Ada_Node& declarations) {
    const LAL_Extensions::Ada_Node_Array tasks =
        LAL_Extensions::Find_All(package_body.Unit().Root(), [](const Ada_Node& node) {
            return node.Kind() == Common::Ada_Task_Body || node.Kind() == Common::Ada_Single_Task_Decl;
        });
    std::vector<Task_Body> bodies;
    for (const Ada_Node& task : tasks) {
        if (!declarations.Is_Null() && task.Parent() == declarations) {
            if (task.Kind() == Common::Ada_Task_Body) bodies.push_back(task.As_Task_Body());
            continue;
        }
        const std::string name = task.Kind() == Common::Ada_Task_Body ? Get_Task_Name(task.As_Task_Body())
                                                                      : Get_Task_Name(task.As_Single_Task_Decl());
        Ada::Raise(Ada::Program_Error, "Task " + name + " stands in " + Container(task) +
                                           ": only tasks declared directly in a package body are converted");
    }
    return bodies;
}

void Check_Task_Names(const Ada_Node& spec, const Ada_Node& declarations) {
    Region package;
    // The specification's declarations share the body's region; its single
    // task declarations go.
    if (!spec.Is_Null()) {
        if (spec.Kind() == Common::Ada_Generic_Package_Decl) {
            for (const Ada_Node& formal : spec.As_Generic_Package_Decl().F_Formal_Part().F_Decls()) {
                package.Add_Own(formal);
            }
        }
        for (const Ada_Node& item : Package_Items(spec)) {
            if (item.Kind() != Common::Ada_Single_Task_Decl) package.Add_Own(item);
        }
    }
    std::vector<Task_Body> tasks;
    for (const Ada_Node& item : declarations.Is_Null() ? std::vector<Ada_Node>{} : declarations.Children()) {
        if (item.Is_Null() || item.Kind() == Common::Ada_Single_Task_Decl) continue;
        if (item.Kind() == Common::Ada_Task_Body) {
            tasks.push_back(item.As_Task_Body());
        } else {
            package.Add_Own(item);
        }
    }
    for (const Task_Body& task : tasks) Add_Task_Names(package, task);
    for (const Task_Body& task : tasks) Check_Unwritten_Declarations(task);
}

void Check_Main_Names(const Subp_Body& main, const Ada_Node& declarations, const std::string& identifier) {
    Region package;
    for (const Ada_Node& item : declarations.Is_Null() ? std::vector<Ada_Node>{} : declarations.Children()) {
        package.Add_Own(item);
    }
    using Role = Holder::Role;
    const Ada_Node owner = main.F_Subp_Spec().F_Subp_Name();
    package.Add_Generated({Role::Init, {}, owner, identifier + "_Init"});
    package.Add_Generated({Role::Body, {}, owner, identifier + "_Body"});
    package.Add_Generated({Role::Object, {}, owner, "Task_" + identifier});
}

std::vector<Ada_Node> Task_Definition_Items(const std::vector<Ada_Node>& declarations) {
    std::vector<Ada_Node> items;
    for (const Ada_Node& task : declarations) {
        if (task.Is_Null() || task.Kind() != Common::Ada_Single_Task_Decl) continue;
        const LAL::Task_Def definition = task.As_Single_Task_Decl().F_Task_Type().F_Definition();
        if (definition.Is_Null()) continue;
        for (const Ada_Node& part : {Ada_Node(definition.F_Public_Part()), Ada_Node(definition.F_Private_Part())}) {
            if (part.Is_Null()) continue;
            for (const Ada_Node& item : part.As_Declarative_Part().F_Decls().Children()) items.push_back(item);
        }
    }
    return items;
}

bool Needs_System(const std::vector<Ada_Node>& items, const std::vector<Ada_Node>& roots) {
    bool needed = false;
    for (const Ada_Node& item : items) needed = needed || Is_Default_Interrupt_Priority(item);
    if (!needed) return false;
    for (const Ada_Node& root : roots) {
        if (root.Is_Null() || root.Kind() != Common::Ada_Compilation_Unit) continue;
        for (const Ada_Node& item : root.As_Compilation_Unit().F_Prelude()) {
            if (item.Kind() != Common::Ada_With_Clause) continue;
            for (const Ada_Node& name : item.As_With_Clause().F_Packages()) {
                if (Lower_Case(Name_Of(name)) == "system") return false;
            }
        }
    }
    return true;
}

}  // namespace Vuro_Processing::Internal
