// Task and procedure names, and the priority lookup.
#include "vuro_processing.hpp"

#include <string>
#include <iostream>
#include <unordered_set>

#include "ada_exception.hpp"
#include "lal_extensions.hpp"
#include "libadalang/common.hpp"
#include "utils_string_utilities.hpp"
#include "vuro_io.hpp"
#include "vuro_processing_internal.hpp"
#include "vuro_staging.hpp"
#include "vuro_utils.hpp"

namespace Vuro_Processing {

namespace LAL = Libadalang::Analysis;
namespace Common = Libadalang::Common;
using namespace Internal;

namespace {


[[noreturn]] void Bad_Value(std::string_view text) {
    // As 'Value reports it, the text cut after 128 characters.
    std::string shown = text.size() > 128 ? std::string(text.substr(0, 128)) + "..."
                                          : std::string(text);
    Ada::Raise(Ada::Constraint_Error, "bad input for 'Value: \"" + shown + "\"");
}

// The first of the single task declarations named Name (in lower case:
// letter case does not count in Ada); the null node when none is.
Single_Task_Decl Find_Declaration(const LAL_Extensions::Ada_Node_Array& decls, const std::string& name) {
    for (const Ada_Node& decl : decls) {
        const Single_Task_Decl task = decl.As_Single_Task_Decl();
        if (Lower_Case(Get_Task_Name(task)) == name) return task;
    }
    return {};
}

// Search_Priority of Get_Task_Priority: the first declaration named Name decides.
Task_Priority Search_Priority(const LAL_Extensions::Ada_Node_Array& decls, const std::string& name) {
    const Single_Task_Decl task = Find_Declaration(decls, name);
    return task.Is_Null() ? Task_Priority{} : Get_Declared_Priority(task);
}

// An integer literal, possibly with a sign: what 'Value reads.
bool Is_Integer_Literal(const LAL::Expr& expr) {
    if (expr.Kind() == Common::Ada_Int_Literal) return true;
    if (expr.Kind() != Common::Ada_Un_Op) return false;
    const LAL::Un_Op op = expr.As_Un_Op();
    const Common::Ada_Node_Kind_Type sign = op.F_Op().Kind();
    return (sign == Common::Ada_Op_Plus || sign == Common::Ada_Op_Minus) &&
           op.F_Expr().Kind() == Common::Ada_Int_Literal;
}

// Files read as they stand on disk, each parsed on first need into a context
// of its own, so that the shared context keeps the trees this run rewrote.
LAL::Analysis_Unit Unit_On_Disk(const std::string& file) {
    static const LAL::Analysis_Context context = LAL::Create_Context(Source_Charset);
    return context.Get_From_File(file);
}

// The files whose units this run rewrote; none is written before the run's
// end, so each still holds its former text.
std::unordered_set<std::string>& Rewritten_Files() {
    static std::unordered_set<std::string> files;
    return files;
}

// The unit of File as it was before this run rewrote it; the null unit when
// the run did not.
LAL::Analysis_Unit Original_Unit(const std::string& file) {
    return Rewritten_Files().contains(file) ? Unit_On_Disk(file) : LAL::Analysis_Unit();
}

// An earlier run that rewrote the specification File left its former text
// in its backup; the null unit when there is none (only a regular file is
// one), or when the backup is not what the specification was converted from
// (an editor's, or one left by "patch -b"), whose tasks are not the program's.
LAL::Analysis_Unit Backup_Unit(const LAL::Analysis_Context& context, const std::string& file) {
    const std::string backup = Vuro_Staging::Regular_Backup(file);
    if (backup.empty()) return {};
    return Converted_From(context, file, backup) ? Unit_On_Disk(backup) : LAL::Analysis_Unit();
}

// "Priority" or "Interrupt_Priority", in any letter case.
bool Is_Priority_Name(const Ada_Node& name) {
    if (name.Is_Null() || name.Kind() != Common::Ada_Identifier) return false;
    const std::u16string lower = LAL_Extensions::L_Name(name);
    return lower == u"priority" || lower == u"interrupt_priority";
}

}  // namespace

namespace Internal {

std::string Specification_File(const LAL::Analysis_Unit& body_unit) {
    const Ada_Node item = Library_Item(body_unit.Root());
    LAL::Defining_Name name;
    if (!item.Is_Null() && item.Kind() == Common::Ada_Package_Body) {
        name = item.As_Package_Body().F_Package_Name();
    } else if (!item.Is_Null() && item.Kind() == Common::Ada_Subp_Body) {
        name = item.As_Subp_Body().F_Subp_Spec().F_Subp_Name();
    }
    if (!name.Is_Null()) {
        const std::string file = Provided_File(body_unit, name, LAL::Analysis_Unit_Kind::Unit_Specification);
        if (!file.empty()) return file;
    }
    return Vuro_Utils::Corresponding_Spec(body_unit.Get_Filename());
}

LAL::Analysis_Unit Package_Spec_Unit(const LAL::Analysis_Unit& body_unit) {
    const std::string spec = Specification_File(body_unit);
    const LAL::Analysis_Unit original = Original_Unit(spec);
    return original.Is_Null() ? body_unit.Context().Get_From_File(spec) : original;
}

Single_Task_Decl Own_Declaration(const Task_Body& task) {
    return Find_Declaration(LAL_Extensions::Find_All(task.Unit().Root(), Common::Ada_Single_Task_Decl),
                            Lower_Case(Get_Task_Name(task)));
}

std::string Provided_File(const LAL::Analysis_Unit& unit, const LAL::Defining_Name& package,
                          LAL::Analysis_Unit_Kind kind) {
    const LAL::Unit_Provider_Reference provider = unit.Context().Unit_Provider();
    if (!provider) return {};
    const std::u16string dotted = LAL_Extensions::L_Full_Name(package);
    return provider->Get_Unit_Filename(LAL::Text_Type(dotted.begin(), dotted.end()), kind);
}

std::string Lower_Case(std::string name) {
    Utils::String_Utilities::To_Lower(&name);
    return name;
}

bool Is_Priority_Pragma(const Ada_Node& node) {
    return !node.Is_Null() && node.Kind() == Common::Ada_Pragma_Node && Is_Priority_Name(node.As_Pragma_Node().F_Id());
}

bool Is_Default_Interrupt_Priority(const Ada_Node& node) {
    return Is_Priority_Pragma(node) && LAL_Extensions::L_Name(node.As_Pragma_Node().F_Id()) == u"interrupt_priority" &&
           node.As_Pragma_Node().F_Args().Children_Count() == 0;
}

Ada_Node Package_Spec_Declaration(const LAL::Analysis_Unit& body_unit) {
    const Ada_Node item = Library_Item(Package_Spec_Unit(body_unit).Root());
    const bool package = !item.Is_Null() && (item.Kind() == Common::Ada_Package_Decl ||
                                              item.Kind() == Common::Ada_Generic_Package_Decl);
    return package ? item : Ada_Node();
}

void Remember_Original_Text(const LAL::Analysis_Unit& unit) {
    Rewritten_Files().insert(unit.Get_Filename());
}

}  // namespace Internal

// ---- Names and priority ----------------------------------------------------

std::string Get_Task_Name(const Task_Body& task) {
    return Vuro_IO::Trim(Helper::Get_Node_As_String(task.F_Name()));
}

std::string Get_Task_Name(const Single_Task_Decl& decl) {
    return Vuro_IO::Trim(Helper::Get_Node_As_String(decl.F_Task_Type().F_Name()));
}

std::string Get_Proc_Name(const Subp_Body& body) {
    const LAL::End_Name end_name = body.F_End_Name();
    if (end_name.Is_Null()) return {};
    return Vuro_IO::Trim(Helper::Get_Node_As_String(end_name));
}

std::string Get_Task_Init_Procedure(const Task_Body& task) { return Get_Task_Name(task) + "_Init"; }

std::string Get_Task_Main_Loop_Procedure(const Task_Body& task) {
    return Get_Task_Name(task) + "_Body";
}

std::string Get_Main_Task_Main_Loop_Procedure(const Subp_Body& body) {
    return Get_Proc_Name(body) + "_Body";
}

int32_t Priority_Value(std::string_view text) {
    const size_t length = text.size();
    size_t p = 0;
    auto at = [&](size_t i) { return i < length ? text[i] : '\0'; };
    auto digit_value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 99;
    };
    constexpr uint64_t Limit = uint64_t{1} << 32;  // beyond every 32-bit magnitude
    bool overflow = false;
    // digit {[_] digit} in Base; false when no digit stands at P.
    auto scan_numeral = [&](unsigned base, uint64_t& value) {
        if (digit_value(at(p)) >= static_cast<int>(base)) return false;
        value = 0;
        while (true) {
            value = value * base + static_cast<unsigned>(digit_value(at(p)));
            if (value >= Limit) {
                overflow = true;
                value = Limit;
            }
            ++p;
            if (at(p) == '_' && digit_value(at(p + 1)) < static_cast<int>(base)) {
                ++p;
            } else if (digit_value(at(p)) >= static_cast<int>(base)) {
                return true;
            }
        }
    };

    while (at(p) == ' ') ++p;
    bool minus = false;
    if (at(p) == '-' || at(p) == '+') {
        minus = at(p) == '-';
        ++p;
    }
    uint64_t value = 0;
    if (!scan_numeral(10, value)) Bad_Value(text);
    unsigned base = 10;
    if (at(p) == '#' || at(p) == ':') {
        const char base_mark = at(p);
        if (value < 2 || value > 16) Bad_Value(text);
        base = static_cast<unsigned>(value);
        ++p;
        if (!scan_numeral(base, value) || at(p) != base_mark) Bad_Value(text);
        ++p;
    }
    if (at(p) == 'E' || at(p) == 'e') {
        ++p;
        if (at(p) == '+') ++p;
        // The exponent is a power of the base. A huge exponent only matters
        // for a value that is not 0, which then overflows anyway.
        const bool value_overflow = overflow;
        uint64_t exponent = 0;
        if (!scan_numeral(10, exponent)) Bad_Value(text);
        overflow = value_overflow;
        for (uint64_t i = 0; i < exponent && value != 0 && !overflow; ++i) {
            value *= base;
            if (value >= Limit) overflow = true;
        }
    }
    while (at(p) == ' ') ++p;
    if (p != length) Bad_Value(text);
    const uint64_t most = minus ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    if (overflow || value > most) Bad_Value(text);
    if (minus && value != 0) Ada::Raise(Ada::Constraint_Error, "range check failed");
    return static_cast<int32_t>(value);
}

Task_Priority Read_Priority(const LAL::Expr& expr) {
    const std::string text = Helper::Get_Node_As_String(expr);
    if (expr.Is_Null() || Is_Integer_Literal(expr)) return {Priority_Value(text), {}, expr};
    return {0, text, expr};
}

Task_Priority Get_Priority_Aspect(const Basic_Decl& decl) {
    const LAL::Aspect_Spec aspects = LAL_Extensions::Get_Aspects(decl);
    if (aspects.Is_Null()) return {};
    const LAL::Aspect_Assoc_List assocs = aspects.F_Aspect_Assocs();
    const int count = assocs.Children_Count();
    Task_Priority result;
    for (int i = 1; i <= count; ++i) {
        const LAL::Aspect_Assoc assoc = LAL_Extensions::Childx(assocs, i).As_Aspect_Assoc();
        if (Is_Priority_Name(assoc.F_Id())) result = Read_Priority(assoc.F_Expr());
    }
    return result;
}

Task_Priority Get_Priority_Pragma(const Ada_Node& list) {
    Task_Priority result;
    if (list.Is_Null()) return result;
    for (const Ada_Node& item : list.Children()) {
        if (!Is_Priority_Pragma(item)) continue;
        if (Is_Default_Interrupt_Priority(item)) {
            result = {0, "System.Interrupt_Priority'Last", {}};
            continue;
        }
        // A pragma Priority without argument reads as the empty text, like the aspect.
        const Ada_Node first = LAL_Extensions::Childx(item.As_Pragma_Node().F_Args(), 1);
        result = Read_Priority(first.Is_Null() ? LAL::Expr() : first.As_Pragma_Argument_Assoc().F_Expr());
    }
    return result;
}

Task_Priority Get_Declared_Priority(const Single_Task_Decl& decl) {
    const Task_Priority aspect = Get_Priority_Aspect(decl);
    const LAL::Task_Def definition = decl.F_Task_Type().F_Definition();
    if (aspect.Is_Given() || definition.Is_Null()) return aspect;
    Task_Priority result = Get_Priority_Pragma(definition.F_Public_Part().F_Decls());
    const LAL::Private_Part private_part = definition.F_Private_Part();
    if (!private_part.Is_Null()) {
        const Task_Priority in_private = Get_Priority_Pragma(private_part.F_Decls());
        if (in_private.Is_Given()) result = in_private;
    }
    return result;
}

Task_Priority Get_Task_Priority(const Task_Body& task) {
    // A task declared in the package body is declared nowhere else.
    const Single_Task_Decl own = Own_Declaration(task);
    if (!own.Is_Null()) return Get_Declared_Priority(own);

    const LAL::Analysis_Unit unit = task.Unit();
    const std::string name = Lower_Case(Get_Task_Name(task));
    const LAL::Analysis_Unit spec_unit = Package_Spec_Unit(unit);
    const LAL_Extensions::Ada_Node_Array decls =
        LAL_Extensions::Find_All(spec_unit.Root(), Common::Ada_Single_Task_Decl);
    Vuro_Utils::Show_Diagnostics(spec_unit);
    if (Find_Declaration(decls, name).Is_Null()) {
        // A run that stopped half-way may have rewritten the specification only.
        const LAL::Analysis_Unit backup = Backup_Unit(unit.Context(), Specification_File(unit));
        if (!backup.Is_Null()) {
            return Search_Priority(LAL_Extensions::Find_All(backup.Root(), Common::Ada_Single_Task_Decl), name);
        }
    }
    return Search_Priority(decls, name);
}

}  // namespace Vuro_Processing
