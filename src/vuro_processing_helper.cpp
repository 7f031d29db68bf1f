// Emission helpers shared by the conversions: headers, package-level copies
// of a task's objects, renamings, the prelude, and the statement writers.
#include "vuro_processing.hpp"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "lal_extensions.hpp"
#include "langkit_support/text.hpp"
#include "libadalang/common.hpp"
#include "libadalang/iterators.hpp"
#include "vuro_io.hpp"
#include "vuro_processing_internal.hpp"

namespace Vuro_Processing {

namespace LAL = Libadalang::Analysis;
namespace Common = Libadalang::Common;
namespace Iterators = Libadalang::Iterators;
using namespace Internal;

// ---- Shared pieces ---------------------------------------------------------

namespace Internal {

Ada_Node Find_First(const Ada_Node& root, Common::Ada_Node_Kind_Type kind) {
    return Iterators::Find_First(root, Iterators::Kind_Is(kind));
}

namespace {
// A literal as Ada's 'Image writes a non-negative integer (a leading blank);
// any other expression as written.
std::string Image(const Task_Priority& priority) {
    return priority.Expression.empty() ? " " + std::to_string(priority.Value) : priority.Expression;
}
}  // namespace

void Write_Task_Object(const std::string& object, const std::string& init, const std::string& body,
                       const Task_Priority& priority) {
    Vuro_IO::New_Line();
    Vuro_IO::Write_Line(object + " : " + Kernel_Package + ".One_Shot_Task");
    Vuro_IO::Write_Indentation();
    if (!priority.Source.Is_Null()) Set_Origin(priority.Source);
    Vuro_IO::Write_Line("(" + init + "'Access, " + body + "'Access, " + Image(priority) + ");");
}

int Main_Loop_Position(const LAL::Stmt_List& stmts) {
    const int count = stmts.Children_Count();
    for (int i = 1; i <= count; ++i) {
        if (stmts.Child(i).Kind() == Common::Ada_Loop_Stmt) return i;
    }
    return 0;
}

// A pragma among the statements is copied like one.
int Write_Statements_Before_Main_Loop(const LAL::Stmt_List& stmts, const Node_Writer& write) {
    const int main_loop = Main_Loop_Position(stmts);
    const int last = main_loop == 0 ? stmts.Children_Count() : main_loop - 1;
    for (int i = 1; i <= last; ++i) write(stmts.Child(i));
    return main_loop;
}

// Writes the statements inside the main loop, or "null;" when there is none.
void Write_Main_Loop_Statements(const LAL::Stmt_List& stmts, int main_loop, const Node_Writer& write) {
    if (main_loop == 0) {
        Vuro_IO::Write_Line("null;");
        return;
    }
    for (const Ada_Node& stmt : stmts.Child(main_loop).As_Loop_Stmt().F_Stmts()) write(stmt);
}

Ada_Node Library_Item(const Ada_Node& root) {
    if (root.Is_Null() || root.Kind() != Common::Ada_Compilation_Unit) return {};
    const Ada_Node body = root.As_Compilation_Unit().F_Body();
    if (body.Is_Null() || body.Kind() != Common::Ada_Library_Item) return {};
    return body.As_Library_Item().F_Item();
}

}  // namespace Internal

namespace {

// The code-point span of a node's own tokens in its unit's text.
struct Span {
    size_t First;
    size_t Last;  // exclusive
};

Span Token_Span(const Ada_Node& node) {
    const auto* bare = node.Internal();
    if (bare->Is_Ghost()) return {0, 0};  // no text of its own; never replaced
    const auto& first = bare->Unit->Significant_Token(bare->Token_Start);
    const auto& last = bare->Unit->Significant_Token(bare->Token_End);
    return {first.Offset, static_cast<size_t>(last.Offset) + last.Length};
}

using Replacements = std::vector<std::pair<Ada_Node, std::string>>;

// The node's text with some of its descendants written otherwise (a
// descendant inside one replaced before it keeps no replacement of its own);
// encoded and trimmed like Get_Node_As_String.
std::string Text_With_Replacements(const Ada_Node& node, Replacements replacements) {
    std::stable_sort(replacements.begin(), replacements.end(), [](const auto& a, const auto& b) {
        return Token_Span(a.first).First < Token_Span(b.first).First;
    });
    const LAL::Text_Type text = node.Text();
    const size_t base = Token_Span(node).First;
    std::string result;
    size_t next = 0;
    for (const auto& [part, replacement] : replacements) {
        const Span span = Token_Span(part);
        if (span.First < base + next || span.Last > base + text.size() || span.Last <= span.First) {
            continue;  // not a piece of the node's own text
        }
        const size_t first = span.First - base;
        result += Langkit_Support::Text::Encode(
            LAL::Text_Type(text, next, first - next), Source_Charset);
        result += replacement;
        next = span.Last - base;
    }
    result += Langkit_Support::Text::Encode(LAL::Text_Type(text, next), Source_Charset);
    return Vuro_IO::Trim(result);
}

}  // namespace

namespace Internal {

bool Has_Anonymous_Array_Type(const Object_Decl& decl) {
    const LAL::Type_Expr type = decl.F_Type_Expr();
    if (type.Is_Null() || type.Kind() != Common::Ada_Anonymous_Type) return false;
    const LAL::Type_Def def = type.As_Anonymous_Type().F_Type_Decl().F_Type_Def();
    return !def.Is_Null() && !LAL::Is_A<LAL::Access_Def>(def);
}

std::string Anonymous_Array_Type_Name(const Object_Decl& decl, std::string_view prefix) {
    std::string first;
    for (const LAL::Defining_Name name : decl.F_Ids()) {
        first = Helper::Get_Node_As_String(name);
        break;
    }
    return std::string(prefix) + "_" + first + "_Type";
}

void Set_Origin(const Ada_Node& node) {
    Vuro_IO::Set_Origin(node.Unit().Get_Filename(), static_cast<int>(node.Sloc_Range().Start.Line));
}

bool Is_Direct_Reference(const Ada_Node& id) {
    const Ada_Node parent = id.Parent();
    if (parent.Is_Null()) return true;
    switch (parent.Kind()) {
        case Common::Ada_Defining_Name:
        case Common::Ada_Discriminant_Choice_List:
            return false;
        case Common::Ada_Dotted_Name:
            return !(parent.As_Dotted_Name().F_Suffix() == id);
        case Common::Ada_Attribute_Ref:
        case Common::Ada_Update_Attribute_Ref:
            return !(parent.As_Attribute_Ref().F_Attribute() == id);
        case Common::Ada_Param_Assoc:
            return !(parent.As_Param_Assoc().F_Designator() == id);
        case Common::Ada_Pragma_Argument_Assoc:
            return !(parent.As_Pragma_Argument_Assoc().F_Id() == id);
        case Common::Ada_Aspect_Assoc:
            return !(parent.As_Aspect_Assoc().F_Id() == id);
        case Common::Ada_Alternatives_List: {
            // A component's name in an aggregate.
            const Ada_Node association = parent.Parent();
            return association.Is_Null() || (association.Kind() != Common::Ada_Aggregate_Assoc &&
                                             association.Kind() != Common::Ada_Multi_Dim_Array_Assoc);
        }
        default:
            return true;
    }
}

bool Is_Within(Ada_Node node, const Ada_Node& ancestor) {
    for (; !node.Is_Null(); node = node.Parent()) {
        if (node == ancestor) return true;
    }
    return false;
}

namespace {

// A name made of identifiers and dots only.
bool Is_Plain_Name(Ada_Node name) {
    while (!name.Is_Null() && name.Kind() == Common::Ada_Dotted_Name) {
        const LAL::Dotted_Name dotted = name.As_Dotted_Name();
        if (dotted.F_Suffix().Is_Null() || dotted.F_Suffix().Kind() != Common::Ada_Identifier) return false;
        name = dotted.F_Prefix();
    }
    return !name.Is_Null() && name.Kind() == Common::Ada_Identifier;
}

}  // namespace

bool Designates_Task(const Ada_Node& name, std::string_view task_name) {
    if (name.Is_Null()) return false;
    Ada_Node last = name;
    Ada_Node package;
    if (name.Kind() == Common::Ada_Dotted_Name) {
        last = name.As_Dotted_Name().F_Suffix();
        package = name.As_Dotted_Name().F_Prefix();
    }
    if (last.Is_Null() || last.Kind() != Common::Ada_Identifier ||
        Lower_Case(Helper::Get_Node_As_String(last)) != Lower_Case(std::string(task_name))) {
        return false;
    }
    if (package.Is_Null()) return true;
    if (!Is_Plain_Name(package)) return false;
    Ada_Node body = name;
    while (!body.Is_Null() && body.Kind() != Common::Ada_Package_Body) body = body.Parent();
    return !body.Is_Null() && LAL_Extensions::L_Full_Name(package.As_Name()) ==
                                  LAL_Extensions::L_Full_Name(body.As_Package_Body().F_Package_Name());
}

}  // namespace Internal

namespace {

// Atomic_Components, Volatile_Components or Independent_Components.
bool Is_Components_Name(const Ada_Node& name) {
    if (name.Is_Null() || name.Kind() != Common::Ada_Identifier) return false;
    const std::u16string text = LAL_Extensions::L_Name(name);
    return text == u"atomic_components" || text == u"volatile_components" || text == u"independent_components";
}

// The declaration among Declared of what an identifier names where it
// stands, if it is visible there; the null node otherwise.
Ada_Node Visible_Declaration(const Ada_Node& id, const Task_Declared_Names& declared) {
    if (id.Is_Null() || id.Kind() != Common::Ada_Identifier) return {};
    const auto [first, last] = declared.equal_range(LAL_Extensions::L_Name(id));
    for (auto object = first; object != last; ++object) {
        if (Is_Within(id, object->second.Parent())) return object->second;
    }
    return {};
}

// Every identifier in Node that names one of the task's earlier objects or
// named numbers visible there, with the task's prefix.
void Add_Task_References(const Ada_Node& node, std::string_view prefix, const Task_Declared_Names& earlier,
                         Replacements& replacements) {
    if (earlier.empty()) return;
    for (const Ada_Node& id : LAL_Extensions::Find_All(node, Common::Ada_Identifier)) {
        if (Is_Direct_Reference(id) && !Visible_Declaration(id, earlier).Is_Null()) {
            replacements.emplace_back(id, std::string(prefix) + "_" + Helper::Get_Node_As_String(id));
        }
    }
}

// Every name in Node of one of the task's own objects or named numbers
// (among Declared) selected through the task's name, T.Count or P.T.Count,
// as the package-level copy: inside the task, T denoted the task, which the
// conversion turns into the kernel's object.
void Add_Task_Selections(const Ada_Node& node, std::string_view prefix, const Task_Declared_Names& declared,
                         Replacements& replacements) {
    if (declared.empty()) return;
    for (const Ada_Node& found : LAL_Extensions::Find_All(node, Common::Ada_Dotted_Name)) {
        const LAL::Dotted_Name dotted = found.As_Dotted_Name();
        const Ada_Node suffix = dotted.F_Suffix();
        if (suffix.Is_Null() || suffix.Kind() != Common::Ada_Identifier || !Designates_Task(dotted.F_Prefix(), prefix)) {
            continue;
        }
        const auto [first, last] = declared.equal_range(LAL_Extensions::L_Name(suffix));
        for (auto object = first; object != last; ++object) {
            // Only the task's own declarations, not those of scopes nested in it.
            const Ada_Node part = object->second.Parent().Parent();
            if (!part.Is_Null() && !part.Parent().Is_Null() && part.Parent().Kind() == Common::Ada_Task_Body) {
                replacements.emplace_back(dotted, std::string(prefix) + "_" + Helper::Get_Node_As_String(suffix));
                break;
            }
        }
    }
}

// The text of a piece of a task's declarative part, its names of the task's
// earlier objects made package-level ones, and Replacements made too.
std::string Task_Text(const Ada_Node& node, std::string_view prefix, const Task_Declared_Names& earlier,
                      Replacements replacements = {}) {
    Add_Task_References(node, prefix, earlier, replacements);
    Add_Task_Selections(node, prefix, earlier, replacements);
    return Text_With_Replacements(node, std::move(replacements));
}

// That text as one line (several where it spans several).
void Write_Task_Text(const Ada_Node& node, std::string_view prefix, const Task_Declared_Names& earlier,
                     Replacements replacements = {}) {
    Set_Origin(node);
    Vuro_IO::Write_Line(Task_Text(node, prefix, earlier, std::move(replacements)));
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

// The named type that the copy of an object of an anonymous array type
// declares (Replacements get the type's name in place of its definition).
// Only an object of an anonymous array type, or a type, can take the pragmas
// and aspects of its components, so those of the object go to the type,
// before the object freezes it; its other aspects stay with it, also those
// that follow the array's definition where no initial value follows, which
// the tree gives the anonymous type.
void Write_Array_Type(const Object_Decl& decl, std::string_view prefix, const Task_Declared_Names& earlier,
                      const std::vector<Ada_Node>& type_pragmas, Replacements& replacements) {
    const std::string type_name = Anonymous_Array_Type_Name(decl, prefix);
    const LAL::Type_Expr type = decl.F_Type_Expr();
    const LAL::Anonymous_Type_Decl anonymous = type.As_Anonymous_Type().F_Type_Decl();
    const LAL::Type_Def definition = anonymous.F_Type_Def();
    std::vector<std::string> type_aspects;
    std::vector<std::string> object_aspects;
    const LAL::Aspect_Spec object_spec = decl.F_Aspects();
    for (const LAL::Aspect_Spec& spec : {anonymous.F_Aspects(), object_spec}) {
        if (spec.Is_Null()) continue;
        for (const LAL::Aspect_Assoc& assoc : spec.F_Aspect_Assocs()) {
            (Is_Components_Name(assoc.F_Id()) ? type_aspects : object_aspects)
                .push_back(Task_Text(assoc, prefix, earlier));
        }
    }
    const std::string object_with = object_aspects.empty() ? "" : "with " + Joined(object_aspects);
    if (object_spec.Is_Null()) {
        replacements.emplace_back(type, type_name + (object_with.empty() ? "" : " " + object_with));
    } else {
        replacements.emplace_back(type, type_name);
        replacements.emplace_back(object_spec, object_with);
    }
    Set_Origin(definition);
    Vuro_IO::Write_Line("type " + type_name + " is " + Task_Text(definition, prefix, earlier) +
                        (type_aspects.empty() ? "" : " with " + Joined(type_aspects)) + ";");
    for (const Ada_Node& pragma : type_pragmas) {
        Replacements object_names;
        for (const Ada_Node& argument : pragma.As_Pragma_Node().F_Args().Children()) {
            if (argument.Is_Null() || argument.Kind() != Common::Ada_Pragma_Argument_Assoc) continue;
            const Ada_Node object = argument.As_Pragma_Argument_Assoc().F_Expr();
            if (!object.Is_Null() && object.Kind() == Common::Ada_Identifier) object_names.emplace_back(object, type_name);
        }
        Write_Task_Text(pragma, prefix, earlier, std::move(object_names));
    }
}

// One line one level deeper than the current indentation.
void Write_Nested_Line(const std::string& line) {
    Vuro_IO::Write_Indentation();
    Vuro_IO::Write_Line(line);
    Vuro_IO::Remove_Indentation();
}

}  // namespace

// ---- Helper ----------------------------------------------------------------

namespace Helper {

std::string Get_Node_As_String(const Ada_Node& node) {
    if (node.Is_Null()) return {};
    return Vuro_IO::Trim(Langkit_Support::Text::Encode(node.Text(), Source_Charset));
}

void Write_Node(const Ada_Node& node) {
    Set_Origin(node);
    Vuro_IO::Write_Line(Get_Node_As_String(node));
}

void Write_Package_Spec_Header(std::string_view name) {
    Vuro_IO::Write_Line("package " + std::string(name) + " is");
}

void Write_Package_Body_Header(std::string_view name) {
    Vuro_IO::Write_Line("package body " + std::string(name) + " is");
}

void Write_End_Package_Header(std::string_view name) {
    Vuro_IO::Write_Line("end " + std::string(name) + ";");
}

void Write_Procedure_Header(std::string_view name) {
    Vuro_IO::New_Line();
    Vuro_IO::Write_Line("procedure " + std::string(name) + ";");
}

void Write_Procedure_Body_Header(std::string_view name) {
    Vuro_IO::New_Line();
    Vuro_IO::Write_Line("procedure " + std::string(name) + " is");
}

void Write_End_Procedure_Body(std::string_view name) {
    Vuro_IO::Write_Line("end " + std::string(name) + ";");
}

void Write_Global_Variable(const Basic_Decl& decl, std::string_view prefix, const Task_Declared_Names& earlier,
                           const std::vector<Ada_Node>& type_pragmas) {
    Replacements replacements;
    for (const LAL::Defining_Name& name : decl.P_Defining_Names()) {
        replacements.emplace_back(name, std::string(prefix) + "_" + Get_Node_As_String(name));
    }
    if (decl.Kind() == Common::Ada_Object_Decl && Has_Anonymous_Array_Type(decl.As_Object_Decl())) {
        Write_Array_Type(decl.As_Object_Decl(), prefix, earlier, type_pragmas, replacements);
    }
    Write_Task_Text(decl, prefix, earlier, std::move(replacements));
}

void Write_Representation_Item(const Ada_Node& item, std::string_view prefix, const Task_Declared_Names& earlier) {
    Write_Task_Text(item, prefix, earlier);
}

void Write_Task_Statement(const Ada_Node& statement, std::string_view prefix, const Task_Declared_Names& objects) {
    Replacements replacements;
    Add_Task_Selections(statement, prefix, objects, replacements);
    Set_Origin(statement);
    Vuro_IO::Write_Line(Text_With_Replacements(statement, std::move(replacements)));
}

void Write_Rename_Variable(std::string_view identifiers, std::string_view type_text,
                           std::string_view prefix) {
    Write_Nested_Line(std::string(identifiers) + " : " + std::string(type_text) + " renames " +
                      std::string(prefix) + "_" + std::string(identifiers) + ";");
}

}  // namespace Helper

// ---- Renamings and prelude -------------------------------------------------

std::string Renaming_Subtype(const Object_Decl& decl, std::string_view prefix) {
    const LAL::Type_Expr type = decl.F_Type_Expr();
    if (type.Is_Null()) {
        // Only an incomplete tree gets here; the first plain subtype mark will do.
        return Helper::Get_Node_As_String(Find_First(decl, Common::Ada_Subtype_Indication));
    }
    if (LAL::Is_A<LAL::Subtype_Indication>(type)) {
        const LAL::Subtype_Indication indication = type.As_Subtype_Indication();
        if (indication.F_Constraint().Is_Null()) return Helper::Get_Node_As_String(indication);
        // A renaming takes a subtype mark, never a constraint.
        const LAL::Not_Null not_null = indication.F_Has_Not_Null();
        const bool excludes_null = !not_null.Is_Null() && not_null.Kind() == Common::Ada_Not_Null_Present;
        return (excludes_null ? "not null " : "") + Helper::Get_Node_As_String(indication.F_Name());
    }
    if (Has_Anonymous_Array_Type(decl)) return Anonymous_Array_Type_Name(decl, prefix);
    // An anonymous access definition is renamed as written.
    return Helper::Get_Node_As_String(type);
}

namespace Internal {

LAL_Extensions::Ada_Node_Array Task_Objects_And_Numbers(const Task_Body& task) {
    return LAL_Extensions::Find_All(task.F_Decls(), [](const Ada_Node& node) {
        return node.Kind() == Common::Ada_Object_Decl || node.Kind() == Common::Ada_Number_Decl;
    });
}

void Add_Declared_Names(Task_Declared_Names& declared, const Ada_Node& decl) {
    for (const LAL::Defining_Name& id : decl.P_Defining_Names()) {
        declared.emplace(LAL_Extensions::L_Name(id), decl);
    }
}

namespace {

// Pragmas that give an object its representation, its sharing or its
// interfacing; the object keeps them at package level.
bool Is_Representation_Pragma(const LAL::Pragma_Node& pragma) {
    static const std::unordered_set<std::u16string> names = {
        u"atomic", u"atomic_components", u"convention", u"export", u"import", u"independent",
        u"independent_components", u"interface", u"linker_alias", u"linker_section", u"machine_attribute",
        u"persistent_bss", u"shared", u"suppress_initialization", u"thread_local_storage", u"volatile",
        u"volatile_components", u"volatile_full_access", u"weak_external",
    };
    return !pragma.F_Id().Is_Null() && names.contains(LAL_Extensions::L_Name(pragma.F_Id()));
}

// The declaration among Declared of the object that a representation item
// applies to; the null node when it applies to none of them.
Ada_Node Represented_Object(const Ada_Node& item, const Task_Declared_Names& declared) {
    switch (item.Kind()) {
        case Common::Ada_Attribute_Def_Clause: {
            const Ada_Node attribute = item.As_Attribute_Def_Clause().F_Attribute_Expr();
            if (attribute.Is_Null() || attribute.Kind() != Common::Ada_Attribute_Ref) return {};
            return Visible_Declaration(attribute.As_Attribute_Ref().F_Prefix(), declared);
        }
        case Common::Ada_At_Clause:
            return Visible_Declaration(item.As_At_Clause().F_Name(), declared);
        case Common::Ada_Pragma_Node: {
            const LAL::Pragma_Node pragma = item.As_Pragma_Node();
            if (!Is_Representation_Pragma(pragma)) return {};
            for (const Ada_Node& argument : pragma.F_Args().Children()) {
                if (argument.Is_Null() || argument.Kind() != Common::Ada_Pragma_Argument_Assoc) continue;
                const Ada_Node object = Visible_Declaration(argument.As_Pragma_Argument_Assoc().F_Expr(), declared);
                if (!object.Is_Null()) return object;
            }
            return {};
        }
        default:
            return {};
    }
}

}  // namespace

std::vector<Package_Level_Item> Task_Package_Level_Items(const Task_Body& task) {
    const LAL_Extensions::Ada_Node_Array found = LAL_Extensions::Find_All(task.F_Decls(), [](const Ada_Node& node) {
        switch (node.Kind()) {
            case Common::Ada_Object_Decl:
            case Common::Ada_Number_Decl:
            case Common::Ada_Pragma_Node:
            case Common::Ada_Attribute_Def_Clause:
            case Common::Ada_At_Clause:
                return true;
            default:
                return false;
        }
    });
    std::vector<Package_Level_Item> items;
    std::map<Ada_Node, size_t> positions;  // of the objects among the items
    Task_Declared_Names declared;
    for (const Ada_Node& node : found) {
        if (node.Kind() == Common::Ada_Object_Decl || node.Kind() == Common::Ada_Number_Decl) {
            positions.emplace(node, items.size());
            items.push_back({node, {}});
            Add_Declared_Names(declared, node);
            continue;
        }
        const Ada_Node object = Represented_Object(node, declared);
        if (object.Is_Null()) continue;
        // The type that the copy names takes the pragmas of its components.
        if (node.Kind() == Common::Ada_Pragma_Node && Is_Components_Name(node.As_Pragma_Node().F_Id()) &&
            object.Kind() == Common::Ada_Object_Decl &&
            Has_Anonymous_Array_Type(object.As_Object_Decl())) {
            items[positions.at(object)].Type_Pragmas.push_back(node);
        } else {
            items.push_back({node, {}});
        }
    }
    return items;
}

}  // namespace Internal

void Rename_Task_Variables(const Task_Body& task) {
    const std::string prefix = Get_Task_Name(task);
    const Ada_Node own = task.F_Decls().F_Decls();
    for (const Ada_Node& node : Task_Objects_And_Numbers(task)) {
        // The statements cannot name the objects of a nested subprogram or
        // block, and a renaming of one would hide what they do name.
        if (!(node.Parent() == own)) continue;
        Set_Origin(node);
        if (node.Kind() == Common::Ada_Number_Decl) {
            // A named number cannot be renamed; its copy has the same value.
            for (const LAL::Defining_Name name : node.As_Number_Decl().F_Ids()) {
                const std::string text = Helper::Get_Node_As_String(name);
                Write_Nested_Line(text + " : constant := " + prefix + "_" + text + ";");
            }
            continue;
        }
        const Object_Decl decl = node.As_Object_Decl();
        const std::string type_text = Renaming_Subtype(decl, prefix);
        for (const LAL::Defining_Name name : decl.F_Ids()) {
            Helper::Write_Rename_Variable(Helper::Get_Node_As_String(name), type_text, prefix);
        }
    }
}

void Process_Package_Prelude(const Ada_Node& root, bool with_system) {
    const LAL::Compilation_Unit unit = root.As_Compilation_Unit();
    for (const Ada_Node& item : unit.F_Prelude()) Helper::Write_Node(item);
    if (with_system) Vuro_IO::Write_Line("with System;");
    Vuro_IO::Write_Line(std::string("with ") + Kernel_Package + ";");
}
}  // namespace Vuro_Processing
