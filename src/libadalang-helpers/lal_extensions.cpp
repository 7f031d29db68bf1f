/*
 * Implements the tree queries over libadalang nodes, grouped as subtree searches, text and name
 * extraction, declaration accessors and kind classifications. The searches all rest on Traverse:
 * Find_Iter visits the whole subtree and filters with a predicate, and Find_All collects the
 * matches into a vector that it exports as a 1-based array. The name functions convert
 * libadalang's 32-bit text to 16-bit Wide_String and lower-case it on request. The declaration
 * accessors switch on the exact node kind, unwrap wrapper nodes, and call Refuse for any kind they
 * do not handle.
 */
#include "lal_extensions.hpp"

#include <optional>
#include <vector>

#include "ada_exception.hpp"
#include "utils_wide_characters.hpp"

namespace LAL_Extensions {

namespace LAL = Libadalang::Analysis;
namespace Common = Libadalang::Common;
using Kind = Ada_Node_Kind_Type;

namespace {

// Raises PROGRAM_ERROR with Message, which is empty by default; being noreturn, it lets the
// switch-based accessors below end in a default branch with no return value.
[[noreturn]] void Refuse(std::string message = {}) { Ada::Raise(Ada::Program_Error, std::move(message)); }

}  // namespace

// ---------------------------------------------------------------------------
// Subtree searches

Ada_Node Childx(const Ada_Node& node, int index) {
    // The null node is handled here so callers can chain Childx through empty slots without
    // testing each step.
    if (node.Is_Null()) {
        return Ada_Node();
    }
    // Index is passed to libadalang unchanged, so it follows libadalang's own child numbering.
    return node.Child(index);
}

bool Contains_Kind(const Ada_Node& node, Ada_Node_Kind_Type kind) {
    // The walk stops at the first node of the kind, so a match near the root spares the rest of
    // the subtree.
    const LAL::Visit_Status status =
        node.Traverse([kind](const Ada_Node& n) { return n.Kind() == kind ? LAL::Stop : LAL::Into; });
    // Traverse reports Stop only when the callback returned it, which happens only on a match.
    return status == LAL::Stop;
}

void Find_Iter(const Ada_Node& node, const Node_Predicate& predicate, const Node_Action& visit) {
    // The callback always answers Into, so the walk never prunes: a match's own descendants are
    // still tested, and visit sees outer matches before inner ones.
    node.Traverse([&](const Ada_Node& n) {
        if (predicate(n)) {
            visit(n);
        }
        return LAL::Into;
    });
}

void Find_Iter(const Ada_Node& node, Ada_Node_Kind_Type node_kind, const Node_Action& visit) {
    Find_Iter(node, [node_kind](const Ada_Node& n) { return n.Kind() == node_kind; }, visit);
}

Ada_Node_Array Find_All(const Ada_Node& node, const Node_Predicate& predicate) {
    Ada_Node_Vectors::Vector result_vector;
    // Each match is stored as a plain Ada_Node, whatever its typed view, so the array holds one
    // element type.
    Find_Iter(node, predicate, [&result_vector](const Ada_Node& n) { result_vector.Append(n.As_Ada_Node()); });
    return result_vector.To_Array();
}

Ada_Node_Array Find_All(const Ada_Node& node, Ada_Node_Kind_Type node_kind) {
    Ada_Node_Vectors::Vector result_vector;
    Find_Iter(node, node_kind, [&result_vector](const Ada_Node& n) { result_vector.Append(n.As_Ada_Node()); });
    return result_vector.To_Array();
}

// ---------------------------------------------------------------------------
// Text and names

Wide_String Text_To_W_Str(const Langkit_Support::Text::Text_Type& text) {
    // The string is filled with blanks first, so any character above U+FFFF, which is skipped
    // below, stays a blank and the length stays equal to the input's.
    Wide_String result(text.size(), u' ');
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] <= 0xFFFF) {
            result[i] = static_cast<char16_t>(text[i]);
        }
    }
    return result;
}

Wide_String To_Lower(const Wide_String& text) {
    Wide_String result = text;
    for (char16_t& c : result) {
        c = Utils::Wide_Characters::To_Lower(c);
    }
    return result;
}

Wide_String Token_Text(const Token_Reference& tok) { return Text_To_W_Str(Common::Text(tok)); }

Wide_String L_Token_Text(const Token_Reference& tok) { return To_Lower(Token_Text(tok)); }

Wide_String Id_Name(const Ada_Node& nm) {
    Ada_Node name = nm;
    // Unwraps any chain of defining names down to the name they carry, so Id_Name takes a
    // declaration's defining name and a plain identifier alike.
    while (!name.Is_Null() && name.Kind() == Common::Ada_Defining_Name) {
        name = name.As_Defining_Name().F_Name();
    }
    // The single-token view is what rejects anything that is more than one token.
    return Text_To_W_Str(name.As_Single_Tok_Node().Text());
}

Wide_String L_Name(const Ada_Node& nm) { return To_Lower(Id_Name(nm)); }

Wide_String Label_Name(const Ada_Node& label) {
    return Text_To_W_Str(label.As_Label().F_Decl().F_Name().Text());
}

// Left to right with an explicit stack: a dotted name nests to the left as
// deep as it has parts, far deeper than the call stack allows.
Wide_String Full_Name(const LAL::Name& nm) {
    Wide_String result;
    // A null entry on the stack stands for the dot between a prefix and its suffix, so dots come
    // out in the right places without any recursion.
    std::vector<std::optional<Ada_Node>> pending{Ada_Node(nm)};  // no node: the dot
    while (!pending.empty()) {
        const std::optional<Ada_Node> part = pending.back();
        pending.pop_back();
        if (!part) {
            result += u'.';
            continue;
        }
        const Ada_Node& n = *part;
        switch (n.Kind()) {
            case Common::Ada_Dotted_Name: {
                const LAL::Dotted_Name dotted = n.As_Dotted_Name();
                // Pushed in reverse (suffix, dot, prefix) because the stack pops the last push
                // first. For A.B.C, which is Dotted(Dotted(A, B), C): the pops give Dotted(A, B),
                // which pushes B, a dot and A; A gives "A", then the dot gives "A.", B gives
                // "A.B", the next dot gives "A.B.", and C gives "A.B.C".
                pending.push_back(dotted.F_Suffix());
                pending.push_back(std::nullopt);
                pending.push_back(dotted.F_Prefix());
                break;
            }
            case Common::Ada_Identifier:
            case Common::Ada_String_Literal:
                // A string literal names an operator here, so its text, quotes included, becomes
                // the name.
                result += Id_Name(n);
                break;
            case Common::Ada_Defining_Name:
                // The defining name is replaced by the name it wraps, which can itself be dotted.
                pending.push_back(n.As_Defining_Name().F_Name());
                break;
            default:
                Refuse("Full_Name of " + n.Short_Image());
        }
    }
    return result;
}

Wide_String L_Full_Name(const LAL::Name& nm) { return To_Lower(Full_Name(nm)); }

// ---------------------------------------------------------------------------
// Declarations

LAL::Defining_Name Get_Def_Name(const Ada_Node& decl) {
    const Kind k = decl.Kind();
    // Every kind in this enumeration range is read through the Basic_Decl view, and its first
    // defining name is returned.
    if (k >= Common::Ada_Component_Decl && k <= Common::Ada_Single_Task_Decl) {
        const LAL::Defining_Name_Array names = decl.As_Basic_Decl().P_Defining_Names();
        if (names.empty()) {
            // A declaration with no defining names raises here, before front() would read past the
            // end.
            Ada::Raise(Ada::Constraint_Error, "index check failed");
        }
        return names.front();
    }
    switch (k) {
        case Common::Ada_Compilation_Unit:
            // A compilation unit leads through its body, which may be a library item or a subunit,
            // to the declaration that gives the name.
            return Get_Def_Name(decl.As_Compilation_Unit().F_Body());
        case Common::Ada_Library_Item:
            return Get_Def_Name(decl.As_Library_Item().F_Item());
        case Common::Ada_Subunit:
            return Get_Def_Name(decl.As_Subunit().F_Body());
        default:
            Refuse("Get_Def_Name of " + decl.Short_Image());
    }
}

LAL::Aspect_Spec Get_Aspects(const LAL::Basic_Decl& decl) {
    switch (decl.Kind()) {
        case Common::Ada_Generic_Package_Internal:
        case Common::Ada_Package_Decl:
        case Common::Ada_Subtype_Decl:
        case Common::Ada_Protected_Type_Decl:
        case Common::Ada_Task_Type_Decl:
        case Common::Ada_Type_Decl:
        case Common::Ada_Abstract_Subp_Decl:
        case Common::Ada_Subp_Decl:
        case Common::Ada_Expr_Function:
        case Common::Ada_Null_Subp_Decl:
        case Common::Ada_Subp_Body:
        case Common::Ada_Subp_Renaming_Decl:
        case Common::Ada_Package_Body_Stub:
        case Common::Ada_Subp_Body_Stub:
        case Common::Ada_Task_Body_Stub:
        case Common::Ada_Package_Body:
        case Common::Ada_Protected_Body:
        case Common::Ada_Task_Body:
        case Common::Ada_Exception_Decl:
        case Common::Ada_Object_Decl:
        case Common::Ada_Package_Renaming_Decl:
        case Common::Ada_Single_Protected_Decl:
        case Common::Ada_Generic_Package_Instantiation:
        case Common::Ada_Generic_Subp_Instantiation:
        case Common::Ada_Generic_Package_Renaming_Decl:
        case Common::Ada_Generic_Subp_Renaming_Decl:
            // Each of these kinds carries its aspects field directly.
            return decl.F_Aspects();
        case Common::Ada_Generic_Subp_Decl:
            // A generic subprogram keeps its aspects on the inner subprogram declaration, and a
            // single task keeps them on its task type.
            return decl.As_Generic_Subp_Decl().F_Subp_Decl().F_Aspects();
        case Common::Ada_Single_Task_Decl:
            return decl.As_Single_Task_Decl().F_Task_Type().F_Aspects();
        default:
            // No message is given, so the raised PROGRAM_ERROR has an empty text.
            Refuse();
    }
}

LAL::Generic_Formal_Part G_Formal_Part(const Ada_Node& node) {
    switch (node.Kind()) {
        case Common::Ada_Generic_Package_Decl:
        case Common::Ada_Generic_Subp_Decl:
            return node.As_Generic_Decl().F_Formal_Part();
        default:
            Refuse();
    }
}

namespace {

// Vis_Part and Priv_Part walk the same kinds down to the node that holds
// both parts; the null node for a task without a definition.
Ada_Node Parts_Holder(const Ada_Node& node) {
    switch (node.Kind()) {
        case Common::Ada_Package_Decl:
            // A package declaration, a protected definition and a task definition each hold their
            // parts themselves, so they are returned as they are.
            return node;
        case Common::Ada_Generic_Package_Decl:
            return node.As_Generic_Package_Decl().F_Package_Decl();
        case Common::Ada_Protected_Def:
        case Common::Ada_Task_Def:
            return node;
        case Common::Ada_Protected_Type_Decl:
            return node.As_Protected_Type_Decl().F_Definition();
        case Common::Ada_Single_Protected_Decl:
            return node.As_Single_Protected_Decl().F_Definition();
        case Common::Ada_Task_Type_Decl:
            return node.As_Task_Type_Decl().F_Definition();
        case Common::Ada_Single_Task_Decl:
            // A single task reaches its definition through the task type it declares; that
            // definition can be null, and Part_Of then returns a null part.
            return node.As_Single_Task_Decl().F_Task_Type().F_Definition();
        default:
            Refuse();
    }
}

}  // namespace

namespace {

// The part Get takes from the holder of Node's parts; a null part when Node
// has none.
template <typename Part, typename Getter>
Part Part_Of(const Ada_Node& node, Getter get) {
    const Ada_Node holder = Parts_Holder(node);
    if (holder.Is_Null()) {
        return Part();
    }
    // The holder is switched to its typed view so the generic getter is compiled once for each
    // holder type. Any holder kind not listed here is treated as a task definition.
    switch (holder.Kind()) {
        case Common::Ada_Package_Decl:
            return get(holder.As_Package_Decl());
        case Common::Ada_Generic_Package_Internal:
            return get(holder.As_Generic_Package_Internal());
        case Common::Ada_Protected_Def:
            return get(holder.As_Protected_Def());
        default:
            return get(holder.As_Task_Def());
    }
}

}  // namespace

LAL::Public_Part Vis_Part(const Ada_Node& node) {
    // The generic lambda takes whatever typed holder Part_Of passes in; each holder type has an
    // F_Public_Part field.
    return Part_Of<LAL::Public_Part>(node, [](const auto& holder) { return holder.F_Public_Part(); });
}

LAL::Private_Part Priv_Part(const Ada_Node& node) {
    return Part_Of<LAL::Private_Part>(node, [](const auto& holder) { return holder.F_Private_Part(); });
}

LAL::Declarative_Part Body_Decls(const Ada_Node& node) {
    switch (node.Kind()) {
        case Common::Ada_Subp_Body:
            return node.As_Subp_Body().F_Decls();
        case Common::Ada_Entry_Body:
            return node.As_Entry_Body().F_Decls();
        case Common::Ada_Package_Body:
            return node.As_Package_Body().F_Decls();
        case Common::Ada_Protected_Body:
            return node.As_Protected_Body().F_Decls();
        case Common::Ada_Task_Body:
            return node.As_Task_Body().F_Decls();
        default:
            Refuse();
    }
}

LAL::Subp_Spec Get_Subp_Spec(const Ada_Node& node) {
    switch (node.Kind()) {
        case Common::Ada_Abstract_Subp_Decl:
            return node.As_Abstract_Subp_Decl().F_Subp_Spec();
        case Common::Ada_Abstract_Formal_Subp_Decl:
            return node.As_Abstract_Formal_Subp_Decl().F_Subp_Spec();
        case Common::Ada_Concrete_Formal_Subp_Decl:
            return node.As_Concrete_Formal_Subp_Decl().F_Subp_Spec();
        case Common::Ada_Subp_Decl:
            return node.As_Subp_Decl().F_Subp_Spec();
        case Common::Ada_Expr_Function:
            return node.As_Expr_Function().F_Subp_Spec();
        case Common::Ada_Null_Subp_Decl:
            return node.As_Null_Subp_Decl().F_Subp_Spec();
        case Common::Ada_Subp_Body:
            return node.As_Subp_Body().F_Subp_Spec();
        case Common::Ada_Subp_Renaming_Decl:
            return node.As_Subp_Renaming_Decl().F_Subp_Spec();
        case Common::Ada_Subp_Body_Stub:
            return node.As_Subp_Body_Stub().F_Subp_Spec();
        case Common::Ada_Generic_Subp_Decl:
            // As in Get_Aspects, the spec of a generic subprogram sits on its inner subprogram
            // declaration.
            return node.As_Generic_Subp_Decl().F_Subp_Decl().F_Subp_Spec();
        case Common::Ada_Access_To_Subp_Def:
            return node.As_Access_To_Subp_Def().F_Subp_Spec();
        default:
            Refuse();
    }
}

LAL::Defining_Name Xref(const Ada_Node& node) {
    switch (node.Kind()) {
        case Common::Ada_Dotted_Name:
            // Only the last part of a dotted name is resolved: for A.B.C it is C, through the
            // recursion on the suffix.
            return Xref(node.As_Dotted_Name().F_Suffix());
        case Common::Ada_Identifier:
            return node.P_Xref();
        default:
            Refuse();
    }
}

// ---------------------------------------------------------------------------
// Classifications

bool Is_Program_Unit(const Ada_Node& node) {
    if (node.Is_Null()) {
        return false;
    }
    switch (node.Kind()) {
        case Common::Ada_Package_Decl:
        case Common::Ada_Protected_Type_Decl:
        case Common::Ada_Task_Type_Decl:
        case Common::Ada_Abstract_Subp_Decl:
        case Common::Ada_Subp_Decl:
        case Common::Ada_Subp_Body:
        case Common::Ada_Package_Body_Stub:
        case Common::Ada_Protected_Body_Stub:
        case Common::Ada_Subp_Body_Stub:
        case Common::Ada_Task_Body_Stub:
        case Common::Ada_Entry_Body:
        case Common::Ada_Package_Body:
        case Common::Ada_Protected_Body:
        case Common::Ada_Task_Body:
        case Common::Ada_Generic_Package_Decl:
        case Common::Ada_Generic_Subp_Decl:
        case Common::Ada_Single_Protected_Decl:
        case Common::Ada_Single_Task_Decl:
            return true;
        case Common::Ada_Entry_Decl: {
            // Entry declaration < declaration list < public or private part < definition.
            const Ada_Node definition = node.Parent().Parent().Parent();
            return !definition.Is_Null() && definition.Kind() == Common::Ada_Protected_Def;
        }
        default:
            return false;
    }
}

bool Adds_New_Nesting_Level(const Ada_Node& node) {
    if (node.Is_Null()) {
        return false;
    }
    switch (node.Kind()) {
        // Subprogram declarations and stubs are absent, so only nodes whose bodies hold nested
        // code or statements open a level.
        case Common::Ada_Package_Decl:
        case Common::Ada_Subp_Body:
        case Common::Ada_Entry_Body:
        case Common::Ada_Package_Body:
        case Common::Ada_Protected_Body:
        case Common::Ada_Task_Body:
        case Common::Ada_Generic_Package_Decl:
        case Common::Ada_Accept_Stmt:
        case Common::Ada_Accept_Stmt_With_Stmts:
        case Common::Ada_For_Loop_Stmt:
        case Common::Ada_Loop_Stmt:
        case Common::Ada_While_Loop_Stmt:
        case Common::Ada_Begin_Block:
        case Common::Ada_Decl_Block:
        case Common::Ada_Case_Stmt:
        case Common::Ada_If_Stmt:
        case Common::Ada_Select_Stmt:
            return true;
        default:
            return false;
    }
}

}  // namespace LAL_Extensions
