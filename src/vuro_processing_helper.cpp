// Emission helpers shared by the conversions: headers, package-level copies
// of a task's objects, renamings, the prelude, and the statement writers.
#include "vuro_processing.hpp"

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

std::string Simple_Name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {
// The image of a non-negative integer as Ada's 'Image writes it: a leading blank.
std::string Image(int32_t value) { return " " + std::to_string(value); }
}  // namespace

void Write_Task_Object(const std::string& object, const std::string& init, const std::string& body,
                       int32_t priority) {
    Vuro_IO::New_Line();
    Vuro_IO::Write_Line(object + " : " + Kernel_Package + ".One_Shot_Task");
    Vuro_IO::Write_Indentation();
    Vuro_IO::Write_Line("(" + init + "'Access, " + body + "'Access, " + Image(priority) + ");");
}

int Write_Statements_Before_Main_Loop(const LAL::Stmt_List& stmts) {
    const int count = stmts.Children_Count();
    for (int i = 1; i <= count; ++i) {
        const LAL::Stmt stmt = stmts.Child(i).As_Stmt();
        if (stmt.Kind() == Common::Ada_Loop_Stmt) return i;
        Vuro_IO::Write_Line(Helper::Get_Node_As_String(stmt));
    }
    return 0;
}

// Writes the statements inside the main loop, or "null;" when there is none.
void Write_Main_Loop_Statements(const LAL::Stmt_List& stmts, int main_loop) {
    if (main_loop == 0) {
        Vuro_IO::Write_Line("null;");
        return;
    }
    for (const Ada_Node& stmt : stmts.Child(main_loop).As_Loop_Stmt().F_Stmts()) {
        Vuro_IO::Write_Line(Helper::Get_Node_As_String(stmt));
    }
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

// The node's text with some of its descendants (in document order, not
// overlapping) written otherwise; encoded and trimmed like Get_Node_As_String.
std::string Text_With_Replacements(const Ada_Node& node,
                                   const std::vector<std::pair<Ada_Node, std::string>>& replacements) {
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

bool Has_Anonymous_Array_Type(const Object_Decl& decl) {
    const LAL::Type_Expr type = decl.F_Type_Expr();
    if (type.Is_Null() || type.Kind() != Common::Ada_Anonymous_Type) return false;
    const LAL::Type_Def def = type.As_Anonymous_Type().F_Type_Decl().F_Type_Def();
    return !def.Is_Null() && !LAL::Is_A<LAL::Access_Def>(def);
}

std::string First_Name(const Object_Decl& decl) {
    for (const LAL::Defining_Name name : decl.F_Ids()) return Helper::Get_Node_As_String(name);
    return {};
}

std::string Anonymous_Array_Type_Name(const Object_Decl& decl, std::string_view prefix) {
    return std::string(prefix) + "_" + First_Name(decl) + "_Type";
}

}  // namespace

// ---- Helper ----------------------------------------------------------------

namespace Helper {

std::string Get_Node_As_String(const Ada_Node& node) {
    if (node.Is_Null()) return {};
    return Vuro_IO::Trim(Langkit_Support::Text::Encode(node.Text(), Source_Charset));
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

void Write_Global_Variable(const Object_Decl& decl, std::string_view prefix) {
    std::vector<std::pair<Ada_Node, std::string>> replacements;
    for (const LAL::Defining_Name name : decl.F_Ids()) {
        replacements.emplace_back(name, std::string(prefix) + "_" + Get_Node_As_String(name));
    }
    if (Has_Anonymous_Array_Type(decl)) {
        const std::string type_name = Anonymous_Array_Type_Name(decl, prefix);
        const LAL::Type_Expr type = decl.F_Type_Expr();
        Vuro_IO::Write_Line("type " + type_name + " is " +
                            Get_Node_As_String(type.As_Anonymous_Type().F_Type_Decl().F_Type_Def()) +
                            ";");
        replacements.emplace_back(type, type_name);
    }
    Vuro_IO::Write_Line(Vuro_IO::Trim(Text_With_Replacements(decl, replacements)));
}

void Write_Rename_Variable(std::string_view identifiers, std::string_view type_text,
                           std::string_view prefix) {
    Vuro_IO::Write_Indentation();
    Vuro_IO::Write_Line(std::string(identifiers) + " : " + std::string(type_text) + " renames " +
                        std::string(prefix) + "_" + std::string(identifiers) + ";");
    Vuro_IO::Remove_Indentation();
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

void Rename_Task_Variables(const Task_Body& task) {
    const std::string prefix = Get_Task_Name(task);
    for (const Ada_Node& node : LAL_Extensions::Find_All(task.F_Decls(), Common::Ada_Object_Decl)) {
        const Object_Decl decl = node.As_Object_Decl();
        if (Is_Renaming(decl)) {
            // The names it renames are given back by the renamings before it.
            Vuro_IO::Write_Indentation();
            Vuro_IO::Write_Line(Helper::Get_Node_As_String(decl));
            Vuro_IO::Remove_Indentation();
            continue;
        }
        const std::string type_text = Renaming_Subtype(decl, prefix);
        for (const LAL::Defining_Name name : decl.F_Ids()) {
            Helper::Write_Rename_Variable(Helper::Get_Node_As_String(name), type_text, prefix);
        }
    }
}

void Process_Package_Prelude(const Ada_Node& root) {
    const LAL::Compilation_Unit unit = root.As_Compilation_Unit();
    for (const Ada_Node& item : unit.F_Prelude()) {
        Vuro_IO::Write_Line(Helper::Get_Node_As_String(item));
    }
    Vuro_IO::Write_Line(std::string("with ") + Kernel_Package + ";");
}
}  // namespace Vuro_Processing
