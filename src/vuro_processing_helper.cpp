// Emission helpers shared by the conversions: headers, package-level copies
// of a task's objects, renamings, the prelude, and the statement writers.
#include "vuro_processing.hpp"

#include <algorithm>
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

// A pragma among the statements is copied like one.
int Write_Statements_Before_Main_Loop(const LAL::Stmt_List& stmts) {
    const int count = stmts.Children_Count();
    for (int i = 1; i <= count; ++i) {
        const Ada_Node stmt = stmts.Child(i);
        if (stmt.Kind() == Common::Ada_Loop_Stmt) return i;
        Helper::Write_Node(stmt);
    }
    return 0;
}

// Writes the statements inside the main loop, or "null;" when there is none.
void Write_Main_Loop_Statements(const LAL::Stmt_List& stmts, int main_loop) {
    if (main_loop == 0) {
        Vuro_IO::Write_Line("null;");
        return;
    }
    for (const Ada_Node& stmt : stmts.Child(main_loop).As_Loop_Stmt().F_Stmts()) Helper::Write_Node(stmt);
}

Ada_Node Library_Item(const Ada_Node& root) {
    if (root.Is_Null() || root.Kind() != Common::Ada_Compilation_Unit) return {};
    const Ada_Node body = root.As_Compilation_Unit().F_Body();
    if (body.Is_Null() || body.Kind() != Common::Ada_Library_Item) return {};
    return body.As_Library_Item().F_Item();
}

bool Is_Renaming(const Object_Decl& decl) { return !decl.F_Renaming_Clause().Is_Null(); }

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

}  // namespace Internal

namespace {

// Whether an identifier stands where it names a declaration of its own scope,
// rather than as a selector, an attribute or the designator of an association.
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

// Every identifier in Node that names one of the task's earlier objects or
// named numbers visible there, with the task's prefix.
void Add_Task_References(const Ada_Node& node, std::string_view prefix, const Task_Declared_Names& earlier,
                         Replacements& replacements) {
    if (earlier.empty()) return;
    for (const Ada_Node& id : LAL_Extensions::Find_All(node, Common::Ada_Identifier)) {
        if (!Is_Direct_Reference(id)) continue;
        const auto [first, last] = earlier.equal_range(LAL_Extensions::L_Name(id));
        for (auto declared = first; declared != last; ++declared) {
            if (Is_Within(id, declared->second)) {
                replacements.emplace_back(id, std::string(prefix) + "_" + Helper::Get_Node_As_String(id));
                break;
            }
        }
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

void Write_Global_Variable(const Basic_Decl& decl, std::string_view prefix,
                           const Task_Declared_Names& earlier) {
    Replacements replacements;
    for (const LAL::Defining_Name& name : decl.P_Defining_Names()) {
        replacements.emplace_back(name, std::string(prefix) + "_" + Get_Node_As_String(name));
    }
    if (decl.Kind() == Common::Ada_Object_Decl && Has_Anonymous_Array_Type(decl.As_Object_Decl())) {
        const std::string type_name = Anonymous_Array_Type_Name(decl.As_Object_Decl(), prefix);
        const LAL::Type_Expr type = decl.As_Object_Decl().F_Type_Expr();
        const LAL::Type_Def definition = type.As_Anonymous_Type().F_Type_Decl().F_Type_Def();
        Replacements references;
        Add_Task_References(definition, prefix, earlier, references);
        Set_Origin(definition);
        Vuro_IO::Write_Line("type " + type_name + " is " +
                            Text_With_Replacements(definition, std::move(references)) + ";");
        replacements.emplace_back(type, type_name);
    }
    Add_Task_References(decl, prefix, earlier, replacements);
    Set_Origin(decl);
    Vuro_IO::Write_Line(Text_With_Replacements(decl, std::move(replacements)));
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

}  // namespace Internal

void Rename_Task_Variables(const Task_Body& task) {
    const std::string prefix = Get_Task_Name(task);
    for (const Ada_Node& node : Task_Objects_And_Numbers(task)) {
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
        if (Is_Renaming(decl)) {
            // The names it renames are given back by the renamings before it.
            Write_Nested_Line(Helper::Get_Node_As_String(decl));
            continue;
        }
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
