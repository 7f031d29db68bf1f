// Task and procedure names, and the priority lookup.
#include "vuro_processing.hpp"

#include <iostream>

#include "ada_exception.hpp"
#include "lal_extensions.hpp"
#include "libadalang/common.hpp"
#include "vuro_io.hpp"
#include "vuro_processing_internal.hpp"
#include "vuro_utils.hpp"

namespace Vuro_Processing {

namespace LAL = Libadalang::Analysis;
namespace Common = Libadalang::Common;

namespace {


[[noreturn]] void Bad_Value(std::string_view text) {
    // As 'Value reports it, the text cut after 128 characters.
    std::string shown = text.size() > 128 ? std::string(text.substr(0, 128)) + "..."
                                          : std::string(text);
    Ada::Raise(Ada::Constraint_Error, "bad input for 'Value: \"" + shown + "\"");
}

// Search_Priority of Get_Task_Priority: the first declaration named Name decides.
int32_t Search_Priority(const LAL_Extensions::Ada_Node_Array& decls, const std::string& name) {
    for (const Ada_Node& decl : decls) {
        const Single_Task_Decl task = decl.As_Single_Task_Decl();
        if (Get_Task_Name(task) == name) return Get_Priority_Aspect(task);
    }
    return 0;
}

}  // namespace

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

int32_t Get_Priority_Aspect(const Basic_Decl& decl) {
    const LAL::Aspect_Spec aspects = LAL_Extensions::Get_Aspects(decl);
    if (aspects.Is_Null()) return 0;
    const LAL::Aspect_Assoc_List assocs = aspects.F_Aspect_Assocs();
    const int count = assocs.Children_Count();
    int32_t result = 0;
    for (int i = 1; i <= count; ++i) {
        const LAL::Aspect_Assoc assoc = LAL_Extensions::Childx(assocs, i).As_Aspect_Assoc();
        if (Helper::Get_Node_As_String(assoc.F_Id()) == "Priority") {
            // An aspect without expression reads as the empty text.
            result = Priority_Value(Helper::Get_Node_As_String(assoc.F_Expr()));
        }
    }
    return result;
}

int32_t Get_Task_Priority(const Task_Body& task) {
    const LAL::Analysis_Unit unit = task.Unit();
    const std::string file = unit.Get_Filename();
    const std::string name = Get_Task_Name(task);

    const int32_t priority =
        Search_Priority(LAL_Extensions::Find_All(unit.Root(), Common::Ada_Single_Task_Decl), name);
    if (priority != 0) return priority;

    const std::string spec = Vuro_Utils::Corresponding_Spec(file);
    const LAL::Analysis_Unit spec_unit = unit.Context().Get_From_File(spec);
    const LAL_Extensions::Ada_Node_Array decls =
        LAL_Extensions::Find_All(spec_unit.Root(), Common::Ada_Single_Task_Decl);
    Vuro_Utils::Show_Diagnostics(spec_unit);
    return Search_Priority(decls, name);
}
}  // namespace Vuro_Processing
