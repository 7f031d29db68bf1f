/*
 * Turns Ada tasks into pairs of procedures that a one-shot task object of a kernel package runs.
 * It reads Libadalang trees and writes the new text through Vuro_IO's single writer. In a package
 * body, each task body's variables become package-level objects prefixed with the task's name. Its
 * statements before the first loop become an _Init procedure, the statements inside that loop
 * become a _Body procedure, and both see the variables again through renamings. In a
 * specification, single task declarations are cut out through a rewriting session, and a main
 * subprogram is reduced to a null procedure that withs a new Main_Task_ package pair doing the
 * same conversion. Each file is backed up before Create_File truncates it.
 */
#include "vuro_processing.hpp"

#include <iostream>
#include <utility>
#include <vector>

#include "ada_exception.hpp"
#include "lal_extensions.hpp"
#include "langkit_support/text.hpp"
#include "libadalang/common.hpp"
#include "libadalang/iterators.hpp"
#include "libadalang/rewriting.hpp"
#include "vuro_io.hpp"
#include "vuro_utils.hpp"

namespace Vuro_Processing {

namespace LAL = Libadalang::Analysis;
namespace Common = Libadalang::Common;
namespace Iterators = Libadalang::Iterators;
namespace Rewriting = Libadalang::Rewriting;
using Common::Ada_Node_Kind_Type;

namespace {

// Node text is encoded to bytes in this charset before it is written, and the replacement names
// inserted by Text_With_Replacements are appended as they are.
constexpr const char* Source_Charset = "iso-8859-1";
// The package that every converted unit withs, and whose One_Shot_Task type the generated task
// objects have.
constexpr const char* Kernel_Package = "Kivo_Dispatching_Stack_Sharing";

// The first node of that kind under Root, Root included, or a null node.
Ada_Node Find_First(const Ada_Node& root, Ada_Node_Kind_Type kind) {
    return Iterators::Find_First(root, Iterators::Kind_Is(kind));
}

// The text after the last '/', or the whole path when it holds none.
std::string Simple_Name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The code-point span of a node's own tokens in its unit's text.
struct Span {
    // Offsets count code points, the same unit as the index of the node's Text, so they can be
    // subtracted and used as positions in it.
    size_t First;
    size_t Last;  // exclusive
};

Span Token_Span(const Ada_Node& node) {
    const auto* bare = node.Internal();
    // A ghost node has no tokens, and the empty span {0,0} makes Text_With_Replacements skip it
    // through the First < Last test.
    if (bare->Is_Ghost()) return {0, 0};  // no text of its own; never replaced
    const auto& first = bare->Unit->Significant_Token(bare->Token_Start);
    const auto& last = bare->Unit->Significant_Token(bare->Token_End);
    // Last is the last token's offset plus its length, so the span ends just past it.
    return {first.Offset, static_cast<size_t>(last.Offset) + last.Length};
}

// The node's text with some of its descendants (in document order, not
// overlapping) written otherwise; encoded and trimmed like Get_Node_As_String.
std::string Text_With_Replacements(const Ada_Node& node,
                                   const std::vector<std::pair<Ada_Node, std::string>>& replacements) {
    // Text starts at the node's first token, so subtracting Base turns a descendant's span into
    // positions in Text.
    const LAL::Text_Type text = node.Text();
    const size_t base = Token_Span(node).First;
    std::string result;
    size_t next = 0;
    for (const auto& [part, replacement] : replacements) {
        const Span span = Token_Span(part);
        // A replacement is skipped when it starts before the text already consumed (out of order
        // or overlapping), ends past the node, or is empty. For "X, Y : Integer;" with
        // replacements X and Y in that order, the pieces are "", ", " and " : Integer;".
        if (span.First < base + next || span.Last > base + text.size() || span.Last <= span.First) {
            continue;  // not a piece of the node's own text
        }
        // First - Next characters of the original lie between the previous replacement and this
        // one.
        const size_t first = span.First - base;
        result += Langkit_Support::Text::Encode(
            LAL::Text_Type(text, next, first - next), Source_Charset);
        result += replacement;
        next = span.Last - base;
    }
    // The tail after the last replacement; when every replacement was skipped, this is the whole
    // text.
    result += Langkit_Support::Text::Encode(LAL::Text_Type(text, next), Source_Charset);
    return Vuro_IO::Trim(result);
}

bool Is_Renaming(const Object_Decl& decl) { return !decl.F_Renaming_Clause().Is_Null(); }

// True for an anonymous type whose definition is present and is not an access definition; such a
// type is declared under a name of its own at package level.
bool Has_Anonymous_Array_Type(const Object_Decl& decl) {
    const LAL::Type_Expr type = decl.F_Type_Expr();
    if (type.Is_Null() || type.Kind() != Common::Ada_Anonymous_Type) return false;
    const LAL::Type_Def def = type.As_Anonymous_Type().F_Type_Decl().F_Type_Def();
    return !def.Is_Null() && !LAL::Is_A<LAL::Access_Def>(def);
}

// The first defining name of the declaration, or an empty string when it has none.
std::string First_Name(const Object_Decl& decl) {
    for (const LAL::Defining_Name name : decl.F_Ids()) return Helper::Get_Node_As_String(name);
    return {};
}

// For prefix "Worker" and "Buf : array (1 .. 4) of Integer;" the name is "Worker_Buf_Type".
std::string Anonymous_Array_Type_Name(const Object_Decl& decl, std::string_view prefix) {
    return std::string(prefix) + "_" + First_Name(decl) + "_Type";
}

// Raises CONSTRAINT_ERROR. A text of 200 characters shows its first 128 followed by "...".
[[noreturn]] void Bad_Value(std::string_view text) {
    // As 'Value reports it, the text cut after 128 characters.
    std::string shown = text.size() > 128 ? std::string(text.substr(0, 128)) + "..."
                                          : std::string(text);
    Ada::Raise(Ada::Constraint_Error, "bad input for 'Value: \"" + shown + "\"");
}

// Search_Priority of Get_Task_Priority: the first declaration named Name decides.
int32_t Search_Priority(const LAL_Extensions::Ada_Node_Array& decls, const std::string& name) {
    // Every element is converted to Single_Task_Decl, so Decls must hold only such nodes, as
    // Find_All with that kind gives.
    for (const Ada_Node& decl : decls) {
        const Single_Task_Decl task = decl.As_Single_Task_Decl();
        // The first declaration with a matching name returns its priority, even when that priority
        // is 0.
        if (Get_Task_Name(task) == name) return Get_Priority_Aspect(task);
    }
    return 0;
}

// The image of a non-negative integer as Ada's 'Image writes it: a leading blank.
std::string Image(int32_t value) { return " " + std::to_string(value); }

// Leaves the writer one level deeper, on the object's second line.
void Write_Task_Object(const std::string& object, const std::string& init, const std::string& body,
                       int32_t priority) {
    // The object is written after a blank line as two lines, for example "Worker :
    // Kivo_Dispatching_Stack_Sharing.One_Shot_Task" and "(Worker_Init'Access, Worker_Body'Access,
    // 5);". The doubled blank comes from Image.
    Vuro_IO::New_Line();
    Vuro_IO::Write_Line(object + " : " + Kernel_Package + ".One_Shot_Task");
    Vuro_IO::Write_Indentation();
    Vuro_IO::Write_Line("(" + init + "'Access, " + body + "'Access, " + Image(priority) + ");");
}

}  // namespace

// ---- Helper ----------------------------------------------------------------

namespace Helper {

// A null node gives the empty string, so optional parts such as a missing expression read as "".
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

// Each defining name gets the prefix. For prefix "Worker", "Count : Natural := 0;" is written as
// "Worker_Count : Natural := 0;".
void Write_Global_Variable(const Object_Decl& decl, std::string_view prefix) {
    std::vector<std::pair<Ada_Node, std::string>> replacements;
    for (const LAL::Defining_Name name : decl.F_Ids()) {
        replacements.emplace_back(name, std::string(prefix) + "_" + Get_Node_As_String(name));
    }
    // The type declaration is written before the object that uses it. Its replacement comes after
    // the names in the vector, which keeps the vector in the document order that
    // Text_With_Replacements needs.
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

// Inside a procedure's declarative part, one level deeper than its header, for example "Count :
// Natural renames Worker_Count;".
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
    // The renaming needs a subtype mark that matches the package-level object written by
    // Write_Global_Variable, with the same prefix.
    const LAL::Type_Expr type = decl.F_Type_Expr();
    if (type.Is_Null()) {
        // Only an incomplete tree gets here; the first plain subtype mark will do.
        return Helper::Get_Node_As_String(Find_First(decl, Common::Ada_Subtype_Indication));
    }
    if (LAL::Is_A<LAL::Subtype_Indication>(type)) {
        const LAL::Subtype_Indication indication = type.As_Subtype_Indication();
        // Without a constraint, the indication is copied as written, including any "not null".
        if (indication.F_Constraint().Is_Null()) return Helper::Get_Node_As_String(indication);
        // A renaming takes a subtype mark, never a constraint.
        const LAL::Not_Null not_null = indication.F_Has_Not_Null();
        const bool excludes_null = !not_null.Is_Null() && not_null.Kind() == Common::Ada_Not_Null_Present;
        // "not null Integer range 1 .. 10" gives "not null Integer".
        return (excludes_null ? "not null " : "") + Helper::Get_Node_As_String(indication.F_Name());
    }
    // The anonymous type was given a name at package level, and the renaming uses that name.
    if (Has_Anonymous_Array_Type(decl)) return Anonymous_Array_Type_Name(decl, prefix);
    // An anonymous access definition is renamed as written.
    return Helper::Get_Node_As_String(type);
}

// Called once for each generated procedure, so _Init and _Body each re-declare all the task's
// objects under their original names and the copied statements work unchanged.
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
        // A declaration with several names gives one renaming per name, all with the same subtype.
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

// ---- Names and priority ----------------------------------------------------

std::string Get_Task_Name(const Task_Body& task) {
    // The task's name as written, trimmed; it serves as the prefix of the task's objects and
    // procedures.
    return Vuro_IO::Trim(Helper::Get_Node_As_String(task.F_Name()));
}

std::string Get_Task_Name(const Single_Task_Decl& decl) {
    return Vuro_IO::Trim(Helper::Get_Node_As_String(decl.F_Task_Type().F_Name()));
}

// Empty when the body has no end name. Process_Main_Procedure then falls back to the name in the
// specification.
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

// Parses an integer literal the way 'Value does. It accepts leading and trailing blanks, a sign, a
// decimal numeral with single underscores, a base from 2 to 16 closed by '#' or ':', and an
// exponent. "16#FF#" gives 255, and "2#1_0#E3" gives 2 times 2 to the power 3, which is 16. Any
// other text raises CONSTRAINT_ERROR with Bad_Value's message.
int32_t Priority_Value(std::string_view text) {
    const size_t length = text.size();
    size_t p = 0;
    // Past the end, At gives NUL, whose digit value 99 is no digit in any base, so every scan
    // stops at the end of the text.
    auto at = [&](size_t i) { return i < length ? text[i] : '\0'; };
    auto digit_value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 99;
    };
    // Clamping at Limit keeps Value times 16 plus 15 far below 2 to the power 64, so long numerals
    // never wrap around.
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
            // An underscore counts only when a digit of the base follows it, so "1__2" and "1_"
            // stop before the underscore and then fail the end-of-text check.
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
        // The base is read as a decimal numeral first. "1#0#" and "17#0#" raise CONSTRAINT_ERROR.
        if (value < 2 || value > 16) Bad_Value(text);
        base = static_cast<unsigned>(value);
        ++p;
        // The closing mark must match the opening one, so "16#FF:" raises CONSTRAINT_ERROR.
        if (!scan_numeral(base, value) || at(p) != base_mark) Bad_Value(text);
        ++p;
    }
    if (at(p) == 'E' || at(p) == 'e') {
        ++p;
        if (at(p) == '+') ++p;
        // The exponent is a power of the base. A huge exponent only matters
        // for a value that is not 0, which then overflows anyway.
        const bool value_overflow = overflow;
        // Scanning the exponent can set Overflow by itself. The value's own overflow state is
        // saved before the scan and restored after it.
        uint64_t exponent = 0;
        if (!scan_numeral(10, exponent)) Bad_Value(text);
        overflow = value_overflow;
        // The loop stops at the first overflow or when the value is 0, so it runs at most about 32
        // times, and "0E4294967296" still gives 0.
        for (uint64_t i = 0; i < exponent && value != 0 && !overflow; ++i) {
            value *= base;
            if (value >= Limit) overflow = true;
        }
    }
    while (at(p) == ' ') ++p;
    if (p != length) Bad_Value(text);
    // A minus sign allows a magnitude up to 2**31. "-2147483648" passes this test and then fails
    // the next one, while "2147483648" raises the 'Value error.
    const uint64_t most = minus ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    if (overflow || value > most) Bad_Value(text);
    // Any negative number other than zero raises "range check failed", and "-0" gives 0.
    if (minus && value != 0) Ada::Raise(Ada::Constraint_Error, "range check failed");
    return static_cast<int32_t>(value);
}

// Zero when the declaration has no aspects or no Priority aspect. When several Priority aspects
// are present, the last one decides.
int32_t Get_Priority_Aspect(const Basic_Decl& decl) {
    const LAL::Aspect_Spec aspects = LAL_Extensions::Get_Aspects(decl);
    if (aspects.Is_Null()) return 0;
    const LAL::Aspect_Assoc_List assocs = aspects.F_Aspect_Assocs();
    const int count = assocs.Children_Count();
    int32_t result = 0;
    // Aspect associations are indexed from 1, as Childx takes them.
    for (int i = 1; i <= count; ++i) {
        const LAL::Aspect_Assoc assoc = LAL_Extensions::Childx(assocs, i).As_Aspect_Assoc();
        if (Helper::Get_Node_As_String(assoc.F_Id()) == "Priority") {
            // An aspect without expression reads as the empty text.
            result = Priority_Value(Helper::Get_Node_As_String(assoc.F_Expr()));
        }
    }
    return result;
}

// Looks first at the single task declarations of the task body's own unit, then at those of its
// specification, whose diagnostics are shown. A priority of 0 found in the body unit counts as not
// found, so the specification decides in that case.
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

namespace {

// Writes the statements that come before the first loop statement; returns
// that loop's index in Stmts (from 1), 0 when there is none.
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
    // Only the statements inside the loop are written; the loop's own header and end are not.
    for (const Ada_Node& stmt : stmts.Child(main_loop).As_Loop_Stmt().F_Stmts()) {
        Vuro_IO::Write_Line(Helper::Get_Node_As_String(stmt));
    }
}

}  // namespace

// ---- Task body -------------------------------------------------------------

void Process_Task_Body(const Task_Body& task) {
    // The name is the prefix of every package-level object, of both procedures and of the task
    // object.
    const std::string name = Get_Task_Name(task);
    std::cout << "  - Processing task " << name << '\n';

    for (const Ada_Node& node : LAL_Extensions::Find_All(task.F_Decls(), Common::Ada_Object_Decl)) {
        const Object_Decl decl = node.As_Object_Decl();
        // A renaming names objects of the task, which do not exist at package
        // level: it is declared again inside each procedure instead.
        if (!Is_Renaming(decl)) Helper::Write_Global_Variable(decl, name);
    }

    const std::string init = Get_Task_Init_Procedure(task);
    const std::string body = Get_Task_Main_Loop_Procedure(task);
    const LAL::Stmt_List stmts = task.F_Stmts().F_Stmts();

    // Each procedure gets a separate declaration before its body.
    Helper::Write_Procedure_Header(init);
    Helper::Write_Procedure_Body_Header(init);
    Rename_Task_Variables(task);
    Vuro_IO::Write_Line("begin");
    Vuro_IO::Write_Indentation();
    // "null;" comes first, so the _Init procedure stays legal even when no statement comes before
    // the loop.
    Vuro_IO::Write_Line("null;");
    const int main_loop = Write_Statements_Before_Main_Loop(stmts);
    Vuro_IO::Remove_Indentation();
    Helper::Write_End_Procedure_Body(init);
    Vuro_IO::New_Line();

    Helper::Write_Procedure_Header(body);
    Helper::Write_Procedure_Body_Header(body);
    Rename_Task_Variables(task);
    Vuro_IO::Write_Line("begin");
    Vuro_IO::Write_Indentation();
    Write_Main_Loop_Statements(stmts, main_loop);
    Vuro_IO::Remove_Indentation();
    Helper::Write_End_Procedure_Body(body);

    // The priority is read only after both procedures are written. A bad Priority text therefore
    // raises after part of the task has been output.
    const int32_t priority = Get_Task_Priority(task);
    Write_Task_Object(name, init, body, priority);
    Vuro_IO::New_Line();
    // Undoes the level that Write_Task_Object left open, so the next task starts at the package's
    // level.
    Vuro_IO::Remove_Indentation();
}

// ---- Package body ----------------------------------------------------------

void Process_Package_Body(const Ada_Node& root) {
    // The unit's first package body is the one converted. Its name is written in the package
    // header and end line, and its declarations are copied.
    const Ada_Node package_body = Find_First(root, Common::Ada_Package_Body);
    const std::string file = root.Unit().Get_Filename();
    if (package_body.Is_Null()) {
        Ada::Raise(Ada::Program_Error,
                   "File " + Simple_Name(file) + " holds no package body to convert its tasks into");
    }
    const LAL::Package_Body pb = package_body.As_Package_Body();
    const std::string name = Helper::Get_Node_As_String(pb.F_Package_Name());
    // Task bodies are collected across the whole unit and written after the other declarations,
    // each expanded by Process_Task_Body.
    const LAL_Extensions::Ada_Node_Array tasks = LAL_Extensions::Find_All(root, Common::Ada_Task_Body);

    // The backup is taken before Create_File truncates the file on disk.
    if (!Vuro_IO::Backup_File(file)) Ada::Raise(Ada::Storage_Error, "File cannot be backed up");
    const Vuro_IO::File_Descriptor fd = Vuro_IO::Create_File(file);

    Process_Package_Prelude(root);
    Vuro_IO::New_Line();
    Helper::Write_Package_Body_Header(name);
    Vuro_IO::Write_Indentation();

    const Ada_Node decls = Find_First(LAL_Extensions::Body_Decls(pb), Common::Ada_Ada_Node_List);
    for (const Ada_Node& decl : decls.Is_Null() ? std::vector<Ada_Node>{} : decls.Children()) {
        if (decl.Is_Null()) continue;
        // A declaration that is or holds a task body or single task declaration is not copied,
        // because the task's converted form replaces it.
        if (LAL_Extensions::Contains_Kind(decl, Common::Ada_Task_Body) ||
            LAL_Extensions::Contains_Kind(decl, Common::Ada_Single_Task_Decl)) {
            continue;
        }
        Vuro_IO::Write_Line(Helper::Get_Node_As_String(decl));
        Vuro_IO::New_Line();
    }

    for (const Ada_Node& task : tasks) Process_Task_Body(task.As_Task_Body());

    Vuro_IO::Remove_Indentation();
    Vuro_IO::New_Line();
    Helper::Write_End_Package_Header(name);
    Vuro_IO::Close_File(fd);
}

// ---- Package specification -------------------------------------------------

void Process_Package_Spec(const Ada_Node& root) {
    const LAL::Analysis_Context context = root.Unit().Context();
    const LAL_Extensions::Ada_Node_Array lists = LAL_Extensions::Find_All(root, Common::Ada_Ada_Node_List);
    Rewriting::Rewriting_Handle rewriting = Rewriting::Start_Rewriting(context);

    for (const Ada_Node& node : lists) {
        const LAL::Ada_Node_List list = node.As_Ada_Node_List();
        // Indices from the list's first to its last child address the tree as it was before the
        // removals.
        const int first = list.First_Child_Index();
        const int last = list.Last_Child_Index();
        int removed = 0;
        for (int i = first; i <= last; ++i) {
            const Ada_Node child = list.Child(i);
            if (child.Is_Null() || child.Kind() != Common::Ada_Single_Task_Decl) continue;
            std::cout << "  - Processing task " << Get_Task_Name(child.As_Single_Task_Decl()) << '\n';
            // Each removal shifts later children one place to the left. With tasks at indices 2
            // and 3, the first removal is at 2 and the second at 3 - 1 = 2.
            Rewriting::Remove_Child(Rewriting::Handle(list), i - removed);
            ++removed;
        }
    }

    // The affected units are read from the rewriting handle before Apply is called, so each
    // rewritten file can be written afterwards.
    std::vector<LAL::Analysis_Unit> units;
    for (const Rewriting::Unit_Rewriting_Handle& handle : Rewriting::Unit_Handles(rewriting)) {
        units.push_back(Rewriting::Unit(handle));
    }
    const Rewriting::Apply_Result result = Rewriting::Apply(rewriting);
    if (!result.Success) Ada::Raise(Ada::Program_Error, "Error during rewriting context...");

    for (const LAL::Analysis_Unit& unit : units) {
        const std::string file = unit.Get_Filename();
        // The rewritten text keeps its unit's own charset rather than Source_Charset.
        const std::string bytes = Langkit_Support::Text::Encode(unit.Text(), unit.Get_Charset());
        if (!Vuro_IO::Backup_File(file)) Ada::Raise(Ada::Storage_Error, "File cannot be backed up");
        const Vuro_IO::File_Descriptor fd = Vuro_IO::Create_File(file);
        // The whole text goes through one Write_Line, so each of its line feeds ends a line of its
        // own and trailing blanks are dropped.
        Vuro_IO::Write_Line(bytes);
        Vuro_IO::Close_File(fd);
    }
}

// ---- Main procedure --------------------------------------------------------

namespace {

bool Is_Kept_Main_Pragma(const std::string& identifier) {
    for (const char* kept :
         {"Task_Dispatching_Policy", "Locking_Policy", "Queuing_Policy", "Ravenscar", "Profile"}) {
        if (identifier == kept) return true;
    }
    return false;
}

// A dotted name as written without the blanks or comments that may stand
// around its dots.
std::string Compact_Name(const Ada_Node& name) {
    if (name.Is_Null()) return {};
    // End and defining names are unwrapped to their inner name, and a dotted name is rebuilt from
    // its parts. "Parent . Child" therefore gives "Parent.Child".
    if (name.Kind() == Common::Ada_End_Name) return Compact_Name(name.As_End_Name().F_Name());
    if (name.Kind() == Common::Ada_Defining_Name) return Compact_Name(name.As_Defining_Name().F_Name());
    if (name.Kind() == Common::Ada_Dotted_Name) {
        const LAL::Dotted_Name dotted = name.As_Dotted_Name();
        return Compact_Name(dotted.F_Prefix()) + "." + Compact_Name(dotted.F_Suffix());
    }
    return Helper::Get_Node_As_String(name);
}

}  // namespace

void Process_Main_Procedure(const Ada_Node& root) {
    // A main source that could not be read has no tree, and so no file name here.
    if (root.Is_Null()) Ada::Raise(Ada::Program_Error, "The main source holds no subprogram body to convert");
    const std::string main_path = root.Unit().Get_Filename();
    const Ada_Node found = Find_First(root, Common::Ada_Subp_Body);
    if (found.Is_Null()) {
        Ada::Raise(Ada::Program_Error,
                   "File " + Simple_Name(main_path) + " holds no subprogram body to convert");
    }
    const Subp_Body subprogram = found.As_Subp_Body();

    // The unit's name as it is written after "end", else as in its specification.
    std::string unit_name = Get_Proc_Name(subprogram);
    // Unit_Name keeps the text as written for the procedure's header and end, while Identifier is
    // the compact form used to build the generated names.
    std::string identifier = Compact_Name(subprogram.F_End_Name());
    if (unit_name.empty()) {
        unit_name = Helper::Get_Node_As_String(subprogram.F_Subp_Spec().F_Subp_Name());
        identifier = Compact_Name(subprogram.F_Subp_Spec().F_Subp_Name());
    }
    if (identifier.empty()) {
        Ada::Raise(Ada::Program_Error,
                   "File " + Simple_Name(main_path) + " holds no name for its main subprogram");
    }
    // A child unit's name gives identifiers with "_" in place of its dots.
    for (char& c : identifier) {
        // "Parent.Child" becomes "Parent_Child", which gives the package "Main_Task_Parent_Child".
        if (c == '.') c = '_';
    }

    const std::string package_name = "Main_Task_" + identifier;
    // The generated files carry no directory, so they are created relative to the working
    // directory, while Main_Path is rewritten where it is.
    const std::string body_file = "main_task_" + Simple_Name(main_path);
    std::string spec_file;
    // Every ".adb" in the name is replaced. "main.adb" gives "main_task_main.ads", and a name
    // without ".adb" gets ".ads" appended, for example "main_task_main.ada.ads".
    if (body_file.find(".adb") == std::string::npos) {
        spec_file = body_file + ".ads";
    } else {
        for (size_t i = 0; i < body_file.size();) {
            if (body_file.compare(i, 4, ".adb") == 0) {
                spec_file += ".ads";
                i += 4;
            } else {
                spec_file += body_file[i++];
            }
        }
    }
    const std::string init = identifier + "_Init";
    const std::string loop_body = identifier + "_Body";

    // Only the main file is backed up; the two Main_Task_ files are created or overwritten without
    // a backup.
    if (!Vuro_IO::Backup_File(main_path)) Ada::Raise(Ada::Storage_Error, "File cannot be backed up");

    // The reduced main procedure.
    Vuro_IO::File_Descriptor fd = Vuro_IO::Create_File(main_path);
    const LAL::Compilation_Unit compilation_unit = root.As_Compilation_Unit();
    for (const Ada_Node& node :
         LAL_Extensions::Find_All(compilation_unit.F_Prelude(), Common::Ada_Pragma_Node)) {
        const LAL::Pragma_Node pragma = node.As_Pragma_Node();
        if (Is_Kept_Main_Pragma(Helper::Get_Node_As_String(pragma.F_Id()))) {
            Vuro_IO::Write_Line(Helper::Get_Node_As_String(pragma));
        }
    }
    Vuro_IO::New_Line();
    // The reduced main only withs the new package, whose elaboration declares the task object, and
    // its own body is a null statement.
    Vuro_IO::Write_Line("with " + package_name + ";");
    Helper::Write_Procedure_Body_Header(unit_name);
    Vuro_IO::Write_Line("begin");
    Vuro_IO::Write_Indentation();
    Vuro_IO::Write_Line("null;");
    Vuro_IO::Remove_Indentation();
    Helper::Write_End_Procedure_Body(unit_name);
    Vuro_IO::Close_File(fd);

    // The package body that runs the former procedure as a one-shot task.
    std::cout << "  Creating " << body_file << '\n';
    fd = Vuro_IO::Create_File(body_file);
    Process_Package_Prelude(root);
    Vuro_IO::New_Line();
    Helper::Write_Package_Body_Header(package_name);
    Vuro_IO::Write_Indentation();
    std::cout << "  - Processing main procedure " << unit_name << '\n';

    // The subprogram's declarations are copied unchanged to package level, so no prefixes or
    // renamings are needed here.
    const Ada_Node decls = Find_First(LAL_Extensions::Body_Decls(subprogram), Common::Ada_Ada_Node_List);
    for (const Ada_Node& decl : decls.Is_Null() ? std::vector<Ada_Node>{} : decls.Children()) {
        if (decl.Is_Null()) continue;
        Vuro_IO::Write_Line(Helper::Get_Node_As_String(decl));
        Vuro_IO::New_Line();
    }

    const LAL::Stmt_List stmts = subprogram.F_Stmts().F_Stmts();
    const int count = stmts.Children_Count();
    Helper::Write_Procedure_Header(init);
    Helper::Write_Procedure_Body_Header(init);
    Vuro_IO::Write_Line("begin");
    Vuro_IO::Write_Indentation();
    const int main_loop = Write_Statements_Before_Main_Loop(stmts);
    // Statements were written when a loop follows at least one statement, or when there is no loop
    // and the list is not empty. Otherwise "null;" keeps the procedure legal.
    const bool wrote_statement = main_loop == 0 ? count > 0 : main_loop > 1;
    if (!wrote_statement) Vuro_IO::Write_Line("null;");
    Vuro_IO::Remove_Indentation();
    Helper::Write_End_Procedure_Body(init);
    Vuro_IO::New_Line();

    Helper::Write_Procedure_Header(loop_body);
    Helper::Write_Procedure_Body_Header(loop_body);
    Vuro_IO::Write_Line("begin");
    Vuro_IO::Write_Indentation();
    Write_Main_Loop_Statements(stmts, main_loop);
    Vuro_IO::Remove_Indentation();
    Helper::Write_End_Procedure_Body(loop_body);

    // The main subprogram's own Priority aspect decides, with 0 when it has none.
    const int32_t priority = Get_Priority_Aspect(subprogram);
    Write_Task_Object("Task_" + identifier, init, loop_body, priority);
    Vuro_IO::New_Line();
    Vuro_IO::Remove_Indentation();
    // The first Remove_Indentation undoes the level left by Write_Task_Object, and this one undoes
    // the package level opened after the header.
    Vuro_IO::Remove_Indentation();
    Vuro_IO::New_Line();
    Helper::Write_End_Package_Header(package_name);
    Vuro_IO::Close_File(fd);

    // Its specification, which only asks for the body's elaboration.
    std::cout << "  Creating " << spec_file << '\n';
    fd = Vuro_IO::Create_File(spec_file);
    Helper::Write_Package_Spec_Header(package_name);
    Vuro_IO::Write_Indentation();
    Vuro_IO::New_Line();
    // The specification declares nothing else. Elaborate_Body requires the package to have a body
    // and has it elaborated right after this specification.
    Vuro_IO::Write_Line("pragma Elaborate_Body;");
    Vuro_IO::Remove_Indentation();
    Vuro_IO::New_Line();
    Helper::Write_End_Package_Header(package_name);
    Vuro_IO::Close_File(fd);
}

}  // namespace Vuro_Processing
