// Name resolution without types: what an identifier refers to, found by
// walking the declarative regions that enclose it, the visible parts of
// packages named by a prefix, the library units of with clauses (read through
// the context's unit provider) and the packages of use clauses. Overloaded
// names resolve to the nearest visible declaration; a body that completes a
// declaration stands for that declaration. What needs types (components,
// primitive operations, overload resolution by profile) is not resolved: the
// result is then the null node.
//
// Only the public node API is used here.
#include <map>
#include <string>
#include <vector>

#include "libadalang/analysis.hpp"

namespace Libadalang::Analysis {

namespace {

using Common::Ada_Node_Kind_Type;
namespace C = Common;

// Bounds the chains of prefixes, renamings and use clauses that one query
// follows, so that circular or very deep source cannot hang or overflow it.
constexpr int Max_Depth = 64;

Ada_Node_Kind_Type Kind_Of(const Ada_Node& node) { return node.Is_Null() ? C::Ada_Node_Kind_Type::No_Kind : node.Kind(); }

// Ada identifiers compare without case: fold ASCII and Latin-1 letters and the
// basic Unicode blocks that have a fixed case offset.
char32_t Fold(char32_t c) {
    // Upper-case letters map to lower case and every other code point comes back unchanged. No
    // result of the fold lies in any of the ranges tested here, so folding already folded text
    // changes nothing. For example, 'A' plus 32 gives 'a', which then passes through unchanged.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek
    if (c >= 0x410 && c <= 0x42F) return c + 32;                // Cyrillic
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

// Every name comparison in this file is between folded texts, so both sides of a comparison must
// pass through here.
Text_Type Folded(const Text_Type& text) {
    Text_Type result = text;
    for (char32_t& c : result) c = Fold(c);
    return result;
}

// The folded simple name of a defining name (the last part of a dotted one)
// or of an identifier.
Text_Type Simple_Name(const Ada_Node& name) {
    // Defining names and dotted names are unwrapped down to their last identifier, so a defining
    // name "Ada.Text_IO" yields "text_io". Identifiers and literals return their folded source
    // text. Any other kind yields the empty text, which callers treat as "no name". The guard
    // keeps a malformed chain from looping forever.
    Ada_Node n = name;
    for (int guard = 0; guard < Max_Depth && !n.Is_Null(); ++guard) {
        switch (n.Kind()) {
            case C::Ada_Defining_Name:
                n = n.As_Defining_Name().F_Name();
                break;
            case C::Ada_Dotted_Name:
                n = n.As_Dotted_Name().F_Suffix();
                break;
            case C::Ada_Identifier:
            case C::Ada_String_Literal:
            case C::Ada_Char_Literal:
                return Folded(n.Text());
            default:
                return {};
        }
    }
    return {};
}

// The folded dotted name ("ada.text_io") of a name or defining name; empty
// for anything else.
Text_Type Dotted_Text(const Ada_Node& name, int depth = 0) {
    // The depth guard stops runaway recursion on very deep prefixes.
    if (name.Is_Null() || depth > Max_Depth) return {};
    switch (name.Kind()) {
        case C::Ada_Defining_Name:
            return Dotted_Text(name.As_Defining_Name().F_Name(), depth + 1);
        case C::Ada_Dotted_Name: {
            // Each part must itself be an identifier chain. For A.B.C the prefix A.B gives "a.b"
            // and the suffix gives "c", so the result is "a.b.c". A prefix such as a call yields
            // empty, and so the whole name is empty.
            Text_Type prefix = Dotted_Text(name.As_Dotted_Name().F_Prefix(), depth + 1);
            Text_Type suffix = Dotted_Text(name.As_Dotted_Name().F_Suffix(), depth + 1);
            if (prefix.empty() || suffix.empty()) return {};
            return prefix + U"." + suffix;
        }
        case C::Ada_Identifier:
            return Folded(name.Text());
        default:
            return {};
    }
}

// Stubs count as bodies, so they too are replaced by the declaration they complete in Match and
// Own_Name.
bool Is_Body_Kind(Ada_Node_Kind_Type k) {
    switch (k) {
        case C::Ada_Subp_Body:
        case C::Ada_Package_Body:
        case C::Ada_Task_Body:
        case C::Ada_Protected_Body:
        case C::Ada_Subp_Body_Stub:
        case C::Ada_Package_Body_Stub:
        case C::Ada_Task_Body_Stub:
        case C::Ada_Protected_Body_Stub:
            return true;
        default:
            return false;
    }
}

// These are the kinds Find_Spec accepts as the declaration that a body completes. Anything else
// found under the same name is not taken as its specification.
bool Is_Spec_Kind(Ada_Node_Kind_Type k) {
    switch (k) {
        case C::Ada_Subp_Decl:
        case C::Ada_Abstract_Subp_Decl:
        case C::Ada_Generic_Subp_Decl:
        case C::Ada_Package_Decl:
        case C::Ada_Generic_Package_Decl:
        case C::Ada_Task_Type_Decl:
        case C::Ada_Single_Task_Decl:
        case C::Ada_Protected_Type_Decl:
        case C::Ada_Single_Protected_Decl:
            return true;
        default:
            return false;
    }
}

// The declaration that a defining name belongs to.
Ada_Node Decl_Of(const Ada_Node& defining_name) {
    // The search starts from the parent, because the defining name itself is not a Basic_Decl. It
    // then climbs to the nearest Basic_Decl above it.
    Ada_Node n = defining_name.Is_Null() ? Ada_Node() : defining_name.Parent();
    while (!n.Is_Null() && !Is_A<Basic_Decl>(n)) n = n.Parent();
    if (n.Is_Null()) return n;
    const Ada_Node parent = n.Parent();
    // These two kinds sit inside an outer declaration. When the parent is itself a Basic_Decl, the
    // outer declaration is returned instead, so callers see the declaration that holds the parts
    // they query.
    switch (n.Kind()) {
        case C::Ada_Single_Task_Type_Decl:
        case C::Ada_Generic_Subp_Internal:
            if (!parent.Is_Null() && Is_A<Basic_Decl>(parent)) return parent;
            break;
        default:
            break;
    }
    return n;
}

// One Resolver serves one P_Xref query. It keeps the reference node, which is used for
// private-part visibility, for finding enclosing bodies and for reaching the analysis context. A
// depth counter is shared by Resolve, Spec_Of and Inside, and the use-clause cache lives only as
// long as the query.
class Resolver {
public:
    explicit Resolver(const Ada_Node& reference) : reference_(reference) {}

    Defining_Name Resolve(const Ada_Node& id) {
        // Every nested resolution goes through here, so depth_ counts how deeply resolutions are
        // stacked. Past Max_Depth the answer is the null name.
        if (++depth_ > Max_Depth) return {};
        Defining_Name result = Resolve_Id(id);
        --depth_;
        return result;
    }

private:
    // ---------------------------------------------------------------------
    // One identifier

    Defining_Name Resolve_Id(const Ada_Node& id) {
        const Text_Type name = Simple_Name(id);
        // A node that is not an identifier chain cannot be resolved.
        if (name.empty()) return {};
        const Ada_Node parent = id.Parent();
        // When the identifier is the suffix of Prefix.Name, only the prefix decides what it refers
        // to. A prefix identifier does not take this path, because it is not its parent's suffix,
        // so it is looked up directly.
        if (Kind_Of(parent) == C::Ada_Dotted_Name && parent.As_Dotted_Name().F_Suffix() == id) {
            return Resolve_Selected(parent.As_Dotted_Name(), name);
        }
        if (Kind_Of(parent) == C::Ada_Defining_Name) {
            return parent.As_Defining_Name();  // a name being declared refers to itself
        }
        // Use clauses are consulted only after direct lookup fails, so a directly visible
        // declaration hides any use-visible one of the same name.
        Defining_Name found = Direct(id, name);
        if (found.Is_Null()) found = Use_Visible(id, name);
        return found;
    }

    // Prefix.Name: the prefix names a package, a body, a task or a unit.
    Defining_Name Resolve_Selected(const Dotted_Name& dotted, const Text_Type& name) {
        const Ada_Node prefix = dotted.F_Prefix();
        Defining_Name prefix_name;
        // An identifier prefix is resolved as it stands, and a dotted prefix through its suffix,
        // which recurses back into Resolve_Selected for its own prefix. Calls, attributes and
        // other prefixes give the null name.
        switch (Kind_Of(prefix)) {
            case C::Ada_Identifier:
                prefix_name = Resolve(prefix);
                break;
            case C::Ada_Dotted_Name:
                prefix_name = Resolve(prefix.As_Dotted_Name().F_Suffix());
                break;
            default:
                return {};
        }
        if (prefix_name.Is_Null()) return {};
        // For Ada.Text_IO.Put_Line, the prefix resolves to the defining name of Text_IO, and
        // Inside then searches that declaration's visible part for "put_line".
        Defining_Name found = Inside(Decl_Of(prefix_name), name);
        if (found.Is_Null()) {
            // A child unit: Parent.Child.
            const Text_Type unit_name = Unit_Name_Of(Decl_Of(prefix_name));
            // With prefix unit "ada" and name "text_io", the child unit "ada.text_io" is fetched
            // through the unit provider. A prefix that is not a library unit has an empty unit
            // name and gets no such lookup.
            if (!unit_name.empty()) found = Library_Unit(unit_name + U"." + name);
        }
        return found;
    }

    // ---------------------------------------------------------------------
    // Direct visibility: the enclosing regions, innermost first.

    Defining_Name Direct(const Ada_Node& ref, const Text_Type& name) {
        Ada_Node child = ref;
        // child is always the node on the path just below node, so each region can tell which of
        // its parts the reference sits in.
        for (Ada_Node node = ref.Parent(); !node.Is_Null(); child = node, node = node.Parent()) {
            Defining_Name found = In_Region(node, child, name);
            if (!found.Is_Null()) return found;
        }
        return {};
    }

    // What Region declares that is visible from its child Child.
    Defining_Name In_Region(const Ada_Node& region, const Ada_Node& child, const Text_Type& name) {
        const Ada_Node_Kind_Type k = region.Kind();
        // In a declaration list, only the declarations before the reference are visible.
        if (Is_Declaration_List(region)) return In_List_Before(region, child, name);

        // The statements of a body or block see all of its declarations.
        const Declarative_Part decls = Body_Decls_Of(region);
        // Skipping the part when the reference lies inside it matters: the list level has already
        // searched the earlier declarations there, and searching the whole part here would let
        // later declarations become visible.
        if (!decls.Is_Null() && child != decls) {
            const Defining_Name found = In_Part(decls, name);
            if (!found.Is_Null()) return found;
        }

        switch (k) {
            case C::Ada_Subp_Body:
            case C::Ada_Subp_Decl:
            case C::Ada_Abstract_Subp_Decl:
            case C::Ada_Expr_Function:
            case C::Ada_Null_Subp_Decl:
            case C::Ada_Subp_Renaming_Decl:
            case C::Ada_Subp_Body_Stub:
            case C::Ada_Generic_Subp_Internal:
            case C::Ada_Abstract_Formal_Subp_Decl:
            case C::Ada_Concrete_Formal_Subp_Decl: {
                // Parameters are searched first, so a parameter hides the subprogram's own name.
                // Bodies then see their own name, which resolves to the specification when there
                // is one, and only subprogram bodies search their labels.
                Defining_Name found = In_Params(Subp_Spec_Of(region), name);
                if (found.Is_Null() && Is_Body_Kind(k)) found = Own_Name(region, name);
                if (found.Is_Null() && k == C::Ada_Subp_Body) found = Labels(region, name);
                return found;
            }
            case C::Ada_Entry_Body: {
                const Entry_Body body = region.As_Entry_Body();
                Defining_Name found = In_Params(body.F_Params(), name);
                // An entry body also declares its family index, which is found after the
                // parameters.
                if (found.Is_Null()) found = Match(body.F_Index_Spec(), name);
                if (found.Is_Null()) found = Labels(region, name);
                return found;
            }
            case C::Ada_Entry_Decl:
                return In_Params(region.As_Entry_Decl().F_Spec().F_Entry_Params(), name);
            case C::Ada_Accept_Stmt:
            case C::Ada_Accept_Stmt_With_Stmts: {
                // The entry name of an accept statement is not looked up among that statement's
                // own parameters. The null result lets the walk continue outward.
                if (child == region.As_Accept_Stmt().F_Name()) return {};
                Defining_Name found = In_Params(region.As_Accept_Stmt().F_Params(), name);
                if (found.Is_Null() && k == C::Ada_Accept_Stmt_With_Stmts) found = Labels(region, name);
                return found;
            }
            case C::Ada_Package_Body:
            case C::Ada_Task_Body:
            case C::Ada_Protected_Body: {
                // After the body's own name comes the whole specification: its private part, then
                // its public part. Protected bodies have no statements, so they have no labels to
                // search.
                Defining_Name found = Own_Name(region, name);
                if (found.Is_Null()) found = In_Spec_Parts(Spec_Of(region), name);
                if (found.Is_Null() && k != C::Ada_Protected_Body) found = Labels(region, name);
                return found;
            }
            case C::Ada_Package_Decl:
            case C::Ada_Generic_Package_Internal:
            case C::Ada_Task_Def:
            case C::Ada_Protected_Def:
                // From the private part, the whole public part is visible.
                if (Kind_Of(child) == C::Ada_Private_Part) return In_Part(Public_Part_Of(region), name);
                return Own_Name(region, name);
            case C::Ada_Task_Type_Decl:
            case C::Ada_Single_Task_Type_Decl:
            case C::Ada_Protected_Type_Decl:
            case C::Ada_Single_Protected_Decl:
                return Own_Name(region, name);
            case C::Ada_Generic_Package_Decl:
            case C::Ada_Generic_Subp_Decl: {
                const Generic_Decl generic = region.As_Generic_Decl();
                // Inside the formal part, the list level has already handled the earlier formals.
                // From the generic unit itself, every formal is visible, which is why a null child
                // is passed.
                if (child == generic.F_Formal_Part()) return {};
                const Generic_Formal_Part formals = generic.F_Formal_Part();
                return formals.Is_Null() ? Defining_Name() : In_List_Before(formals.F_Decls(), Ada_Node(), name);
            }
            case C::Ada_For_Loop_Stmt:
                if (child == region.As_Base_Loop_Stmt().F_Spec()) return {};
                return Loop_Variable(region.As_Base_Loop_Stmt().F_Spec(), name);
            case C::Ada_Quantified_Expr:
                if (child == region.As_Quantified_Expr().F_Loop_Spec()) return {};
                return Loop_Variable(region.As_Quantified_Expr().F_Loop_Spec(), name);
            case C::Ada_Decl_Block:
            case C::Ada_Begin_Block:
                // A declare block's declarations were searched above through Body_Decls_Of; here
                // only its labels remain.
                return Labels(region, name);
            case C::Ada_Named_Stmt:
                // The statement's own name is visible inside it, so "exit Outer" finds the loop
                // named Outer.
                return Match(region.As_Named_Stmt().F_Decl(), name);
            case C::Ada_Exception_Handler:
                // Match gives a result only when the handler node is a Basic_Decl. Its defining
                // names are then visible to the handler's statements.
                return Match(region, name);
            case C::Ada_Extended_Return_Stmt:
                // The return object is visible in the statements of the extended return, but not
                // within its own declaration.
                if (child == region.As_Extended_Return_Stmt().F_Decl()) return {};
                return Match(region.As_Extended_Return_Stmt().F_Decl(), name);
            case C::Ada_Compilation_Unit:
                // The compilation unit is the last region reached, where with clauses and parent
                // units are consulted.
                return In_Context_Clause(region.As_Compilation_Unit(), name);
            default:
                return {};
        }
    }

    static bool Is_Declaration_List(const Ada_Node& node) {
        // A declaration list is an Ada_List placed directly under one of four part kinds. The same
        // test drives linear visibility, the sibling search in Find_Spec and the use-clause walk.
        if (!Is_A<Ada_List>(node)) return false;
        const Ada_Node_Kind_Type parent = Kind_Of(node.Parent());
        return parent == C::Ada_Declarative_Part || parent == C::Ada_Public_Part ||
               parent == C::Ada_Private_Part || parent == C::Ada_Generic_Formal_Part;
    }

    // The declarations of a list that come before Child (all of them for a
    // null Child), the nearest first.
    Defining_Name In_List_Before(const Ada_Node& list, const Ada_Node& child, const Text_Type& name) {
        if (list.Is_Null()) return {};
        // The default is the whole list, used when child is null or is not in the list.
        int last = list.Children_Count();
        if (!child.Is_Null()) {
            for (int i = 1; i <= list.Children_Count(); ++i) {
                if (list.Child(i) == child) {
                    last = i - 1;
                    // A body's own name is visible inside it: through its region.
                    break;
                }
            }
        }
        // The search runs backward so the nearest preceding declaration wins. With five children
        // and child at index 4, indices 3, 2 and 1 are tried in that order.
        for (int i = last; i >= 1; --i) {
            Defining_Name found = Match(list.Child(i), name);
            if (!found.Is_Null()) return found;
        }
        return {};
    }

    Defining_Name In_Part(const Ada_Node& part, const Text_Type& name) {
        // Public and private parts are also accepted here, because the rest of this file casts
        // them with As_Declarative_Part.
        if (part.Is_Null() || !Is_A<Declarative_Part>(part)) return {};
        return In_List_Before(part.As_Declarative_Part().F_Decls(), Ada_Node(), name);
    }

    // A declaration that defines Name, as the declaration it completes when
    // it is a body; enumeration literals count as declared beside their type.
    Defining_Name Match(const Ada_Node& decl, const Text_Type& name) {
        if (decl.Is_Null() || !Is_A<Basic_Decl>(decl)) return {};
        for (const Defining_Name& defined : decl.P_Defining_Names()) {
            if (!defined.Is_Null() && Simple_Name(defined) == name) {
                // A body returns the first defining name of its specification, so a body and its
                // specification resolve to the same name. A body without a specification returns
                // its own name.
                if (Is_Body_Kind(decl.Kind())) {
                    const Ada_Node spec = Spec_Of(decl);
                    if (!spec.Is_Null()) return Def_Name(spec);
                }
                return defined;
            }
        }
        // Enumeration literals are checked only after the type's own name. For "type Color is
        // (Red, Green)", Match on that declaration with "red" returns the defining name of Red.
        if (decl.Kind() == C::Ada_Type_Decl) {
            const Ada_Node def = decl.As_Type_Decl().F_Type_Def();
            if (Kind_Of(def) == C::Ada_Enum_Type_Def) {
                for (const Enum_Literal_Decl literal : def.As_Enum_Type_Def().F_Enum_Literals()) {
                    if (!literal.Is_Null() && Simple_Name(literal.F_Name()) == name) return literal.F_Name();
                }
            }
        }
        return {};
    }

    Defining_Name Own_Name(const Ada_Node& decl, const Text_Type& name) {
        if (decl.Is_Null() || !Is_A<Basic_Decl>(decl)) return {};
        // Only the first defining name of the declaration is compared. A body is replaced by its
        // specification, as in Match.
        const Defining_Name own = Def_Name(decl);
        if (own.Is_Null() || Simple_Name(own) != name) return {};
        if (Is_Body_Kind(decl.Kind())) {
            const Ada_Node spec = Spec_Of(decl);
            if (!spec.Is_Null()) return Def_Name(spec);
        }
        return own;
    }

    static Defining_Name Def_Name(const Ada_Node& decl) {
        if (decl.Is_Null() || !Is_A<Basic_Decl>(decl)) return {};
        const Defining_Name_Array names = decl.P_Defining_Names();
        // A declaration with no defining names, or a node that is not a Basic_Decl, gives the null
        // name.
        return names.empty() ? Defining_Name() : names.front();
    }

    static Ada_Node Subp_Spec_Of(const Ada_Node& decl) {
        // Direct children are scanned for a Subp_Spec, so one routine serves all the subprogram
        // kinds. The result is null when there is none, and In_Params then rejects it.
        for (int i = 1; i <= decl.Children_Count(); ++i) {
            const Ada_Node child = decl.Child(i);
            if (Kind_Of(child) == C::Ada_Subp_Spec) return child;
        }
        return {};
    }

    Defining_Name In_Params(const Ada_Node& holder, const Text_Type& name) {
        Ada_Node params = holder;
        // Either a Subp_Spec or a Params node is accepted. Anything else, including null, gives
        // the null name, and the first parameter in order that matches wins.
        if (Kind_Of(params) == C::Ada_Subp_Spec) params = params.As_Subp_Spec().F_Subp_Params();
        if (Kind_Of(params) != C::Ada_Params) return {};
        for (const Param_Spec spec : params.As_Params().F_Params()) {
            Defining_Name found = Match(spec, name);
            if (!found.Is_Null()) return found;
        }
        return {};
    }

    Defining_Name Loop_Variable(const Ada_Node& spec, const Text_Type& name) {
        // Only for-loop specifications declare a variable here; other loop specification kinds
        // give the null name.
        if (Kind_Of(spec) != C::Ada_For_Loop_Spec) return {};
        return Match(spec.As_For_Loop_Spec().F_Var_Decl(), name);
    }

    // Labels and statement names are declared by the innermost body or block
    // that holds them.
    Defining_Name Labels(const Ada_Node& region, const Text_Type& name) {
        Defining_Name found;
        for (int i = 1; i <= region.Children_Count(); ++i) {
            const Ada_Node child = region.Child(i);
            if (Kind_Of(child) != C::Ada_Handled_Stmts) continue;
            // Labels belong to the innermost body or block that holds them. Nested blocks, accept
            // statements with statements and bodies are therefore stepped Over rather than
            // entered, and Stop ends the walk at the first match.
            child.Traverse([&](const Ada_Node& n) {
                switch (n.Kind()) {
                    case C::Ada_Label_Decl:
                    case C::Ada_Named_Stmt_Decl:
                        found = Match(n, name);
                        return found.Is_Null() ? Over : Stop;
                    case C::Ada_Decl_Block:
                    case C::Ada_Begin_Block:
                    case C::Ada_Accept_Stmt_With_Stmts:
                        return Over;
                    default:
                        return Is_A<Body_Node>(n) ? Over : Into;
                }
            });
        }
        return found;
    }

    // ---------------------------------------------------------------------
    // Specifications and parts

    enum class Part { Public, Private };

    template <typename Holder>
    static Ada_Node Part_Of_Def(const Holder& holder, Part part) {
        if (part == Part::Public) return holder.F_Public_Part();
        return holder.F_Private_Part();
    }

    // The public or private part of a package, task or protected
    // declaration (generic or not) or definition; a null node for others.
    static Ada_Node Part_Of(const Ada_Node& holder, Part part) {
        switch (Kind_Of(holder)) {
            case C::Ada_Package_Decl:
                return Part_Of_Def(holder.As_Package_Decl(), part);
            case C::Ada_Generic_Package_Internal:
                return Part_Of_Def(holder.As_Generic_Package_Internal(), part);
            case C::Ada_Generic_Package_Decl:
                // Generic packages delegate to their inner package, and task and protected
                // declarations to their definitions. A declaration with no definition yields the
                // null node.
                return Part_Of(holder.As_Generic_Package_Decl().F_Package_Decl(), part);
            case C::Ada_Task_Def:
                return Part_Of_Def(holder.As_Task_Def(), part);
            case C::Ada_Protected_Def:
                return Part_Of_Def(holder.As_Protected_Def(), part);
            case C::Ada_Task_Type_Decl:
                return Part_Of(holder.As_Task_Type_Decl().F_Definition(), part);
            case C::Ada_Single_Task_Decl:
                return Part_Of(holder.As_Single_Task_Decl().F_Task_Type(), part);
            case C::Ada_Protected_Type_Decl:
                return Part_Of(holder.As_Protected_Type_Decl().F_Definition(), part);
            case C::Ada_Single_Protected_Decl:
                return Part_Of(holder.As_Single_Protected_Decl().F_Definition(), part);
            default:
                return {};
        }
    }

    static Ada_Node Public_Part_Of(const Ada_Node& holder) { return Part_Of(holder, Part::Public); }
    static Ada_Node Private_Part_Of(const Ada_Node& holder) { return Part_Of(holder, Part::Private); }

    // The whole of a specification, as seen from its body.
    Defining_Name In_Spec_Parts(const Ada_Node& spec, const Text_Type& name) {
        if (spec.Is_Null()) return {};
        // For a generic package, the formals are also reached, through In_Region with a null
        // child, which makes every formal visible.
        Defining_Name found = In_Part(Private_Part_Of(spec), name);
        if (found.Is_Null()) found = In_Part(Public_Part_Of(spec), name);
        if (found.Is_Null() && (spec.Kind() == C::Ada_Generic_Package_Decl)) {
            found = In_Region(spec, Ada_Node(), name);
        }
        return found;
    }

    // The declaration that a body completes, or the null node.
    Ada_Node Spec_Of(const Ada_Node& body) {
        // The guard is needed because Find_Spec calls back into Spec_Of for an enclosing package
        // body and follows library lookups, and it shares depth_ with Resolve and Inside.
        if (++depth_ > Max_Depth) {
            --depth_;
            return {};
        }
        Ada_Node result = Find_Spec(body);
        --depth_;
        return result;
    }

    Ada_Node Find_Spec(const Ada_Node& body) {
        const Defining_Name own = Def_Name(body);
        if (own.Is_Null()) return {};
        const Text_Type name = Simple_Name(own);
        const Ada_Node parent = body.Parent();
        if (Kind_Of(parent) == C::Ada_Library_Item) {
            // A library-level body looks up its unit by its full dotted name. When the unit has no
            // specification file, the lookup can return the body itself, which the kind test turns
            // into the null node.
            const Ada_Node unit = Library_Unit_Decl(Dotted_Text(own));
            return Is_Spec_Kind(Kind_Of(unit)) ? unit : Ada_Node();
        }
        // A subunit has no specification found by this code.
        if (Kind_Of(parent) == C::Ada_Subunit) return {};
        if (Is_Declaration_List(parent)) {
            // Only siblings that come before the body are tried, matched by simple name alone. The
            // earliest matching specification wins, so overloads are not told apart.
            for (int i = 1; i <= parent.Children_Count() && parent.Child(i) != body; ++i) {
                const Ada_Node candidate = parent.Child(i);
                if (Is_Spec_Kind(Kind_Of(candidate)) && Simple_Name(Def_Name(candidate)) == name) return candidate;
            }
            // A body in a package body completes a declaration of the package's specification.
            const Ada_Node region = parent.Parent().Parent();
            if (Kind_Of(region) == C::Ada_Package_Body) {
                const Ada_Node spec = Spec_Of(region);
                // Both visible parts of the package specification are searched, public first. A
                // null part, or a null specification, is skipped.
                for (const Ada_Node& part : {Public_Part_Of(spec), Private_Part_Of(spec)}) {
                    if (part.Is_Null()) continue;
                    for (const Ada_Node candidate : part.As_Declarative_Part().F_Decls()) {
                        if (Is_Spec_Kind(Kind_Of(candidate)) && Simple_Name(Def_Name(candidate)) == name) {
                            return candidate;
                        }
                    }
                }
            }
        }
        return {};
    }

    // What a declaration named by a prefix holds.
    Defining_Name Inside(const Ada_Node& decl, const Text_Type& name) {
        // A null declaration returns before depth_ is incremented, so depth_ is decremented only
        // when it was incremented.
        if (decl.Is_Null() || ++depth_ > Max_Depth) {
            if (!decl.Is_Null()) --depth_;
            return {};
        }
        Defining_Name found;
        switch (decl.Kind()) {
            case C::Ada_Package_Decl:
            case C::Ada_Generic_Package_Decl:
            case C::Ada_Task_Type_Decl:
            case C::Ada_Single_Task_Decl:
            case C::Ada_Protected_Type_Decl:
            case C::Ada_Single_Protected_Decl:
                found = In_Part(Public_Part_Of(decl), name);
                // Inside the unit itself its private part is visible too.
                if (found.Is_Null() && Is_Within(reference_, decl)) found = In_Part(Private_Part_Of(decl), name);
                break;
            case C::Ada_Package_Renaming_Decl: {
                const Ada_Node renamed = decl.As_Package_Renaming_Decl().F_Renames().F_Renamed_Object();
                // The renamed name is resolved, and then the target is searched. Chains of
                // renamings are bounded by depth_.
                const Defining_Name target = Resolve_Name(renamed);
                if (!target.Is_Null()) found = Inside(Decl_Of(target), name);
                break;
            }
            case C::Ada_Generic_Package_Instantiation: {
                const Defining_Name generic = Resolve_Name(decl.As_Generic_Package_Instantiation().F_Generic_Pkg_Name());
                // The result comes from the generic's own declaration, not from any instance of
                // it.
                if (!generic.Is_Null()) found = Inside(Decl_Of(generic), name);
                break;
            }
            case C::Ada_Package_Body:
            case C::Ada_Task_Body:
            case C::Ada_Protected_Body:
            case C::Ada_Subp_Body:
            case C::Ada_Entry_Body: {
                // An expanded name from inside the body: Proc.X.
                const Declarative_Part decls = Body_Decls_Of(decl);
                // The body's declarations are searched first, then its parameters if it is a
                // subprogram body.
                found = In_Part(decls, name);
                if (found.Is_Null()) found = In_Params(Subp_Spec_Of(decl), name);
                break;
            }
            case C::Ada_Subp_Decl:
            case C::Ada_Generic_Subp_Decl: {
                // Proc.X inside the body of Proc, whose name resolved to its spec.
                const Ada_Node body = Enclosing_Body_Named(Def_Name(decl));
                if (!body.Is_Null()) found = Inside(body, name);
                break;
            }
            default:
                break;
        }
        --depth_;
        return found;
    }

    static Declarative_Part Body_Decls_Of(const Ada_Node& body) {
        // Only these kinds can have a declarative part. The first Declarative_Part child is the
        // one returned.
        switch (body.Kind()) {
            case C::Ada_Subp_Body:
            case C::Ada_Task_Body:
            case C::Ada_Entry_Body:
            case C::Ada_Package_Body:
            case C::Ada_Protected_Body:
            case C::Ada_Decl_Block:
                break;
            default:
                return {};
        }
        for (int i = 1; i <= body.Children_Count(); ++i) {
            const Ada_Node child = body.Child(i);
            if (Kind_Of(child) == C::Ada_Declarative_Part) return child.As_Declarative_Part();
        }
        return {};
    }

    Ada_Node Enclosing_Body_Named(const Defining_Name& spec_name) {
        const Text_Type name = Simple_Name(spec_name);
        for (Ada_Node n = reference_.Parent(); !n.Is_Null(); n = n.Parent()) {
            // The nearest enclosing subprogram body with that simple name is returned; the profile
            // is not checked.
            if (n.Kind() == C::Ada_Subp_Body && Simple_Name(Def_Name(n)) == name) return n;
        }
        return {};
    }

    static bool Is_Within(const Ada_Node& node, const Ada_Node& ancestor) {
        for (Ada_Node n = node; !n.Is_Null(); n = n.Parent()) {
            // A node counts as lying within itself.
            if (n == ancestor) return true;
        }
        return false;
    }

    // An identifier or a dotted name used as a name (a use clause's package,
    // a renamed package, a generic).
    Defining_Name Resolve_Name(const Ada_Node& name) {
        switch (Kind_Of(name)) {
            case C::Ada_Identifier:
                // A dotted name is resolved through its suffix, which in turn resolves its prefix.
                return Resolve(name);
            case C::Ada_Dotted_Name:
                return Resolve(name.As_Dotted_Name().F_Suffix());
            default:
                return {};
        }
    }

    // ---------------------------------------------------------------------
    // Library units

    // The dotted name of a library unit's declaration, or empty when the
    // declaration is not a library unit.
    static Text_Type Unit_Name_Of(const Ada_Node& decl) {
        if (decl.Is_Null()) return {};
        Ada_Node item = decl;
        // A generic package's inner declaration sits under the Generic_Package_Decl, so the test
        // steps up one level before checking for a library item.
        if (Kind_Of(item.Parent()) == C::Ada_Generic_Package_Decl) item = item.Parent();
        if (Kind_Of(item.Parent()) != C::Ada_Library_Item) return {};
        return Dotted_Text(Def_Name(item));
    }

    // The declaration of the library unit of that (folded, dotted) name: its
    // specification, or the body of a unit that has none.
    Ada_Node Library_Unit_Decl(const Text_Type& unit_name) {
        if (unit_name.empty()) return {};
        // A unit, a context and a unit provider must all be present; without any one of them the
        // result is the null node.
        const Analysis_Unit unit = reference_.Unit();
        if (unit.Is_Null()) return {};
        const Analysis_Context context = unit.Context();
        if (context.Is_Null()) return {};
        const Unit_Provider_Reference provider = context.Unit_Provider();
        if (provider == nullptr) return {};
        // The specification file is tried first, then the body file. A file that does not hold a
        // unit of that name falls through to the next kind.
        for (Analysis_Unit_Kind kind : {Analysis_Unit_Kind::Unit_Specification, Analysis_Unit_Kind::Unit_Body}) {
            const std::string file = provider->Get_Unit_Filename(unit_name, kind);
            if (file.empty()) continue;
            const Ada_Node decl = Unit_In(context.Get_From_File(file).Root(), unit_name);
            if (!decl.Is_Null()) return decl;
        }
        return {};
    }

    static Ada_Node Unit_In(const Ada_Node& root, const Text_Type& unit_name) {
        if (root.Is_Null()) return {};
        std::vector<Ada_Node> units;
        // The root may be a single compilation unit or a list of them. Each is matched by the full
        // dotted name of its library item.
        if (root.Kind() == C::Ada_Compilation_Unit) units.push_back(root);
        if (root.Kind() == C::Ada_Compilation_Unit_List) units = root.Children();
        for (const Ada_Node& cu : units) {
            if (Kind_Of(cu) != C::Ada_Compilation_Unit) continue;
            const Ada_Node item = cu.As_Compilation_Unit().F_Body();
            if (Kind_Of(item) != C::Ada_Library_Item) continue;
            const Ada_Node decl = item.As_Library_Item().F_Item();
            if (Dotted_Text(Def_Name(decl)) == unit_name) return decl;
        }
        return {};
    }

    // The first defining name of the unit's declaration, or null when the unit is not found.
    Defining_Name Library_Unit(const Text_Type& unit_name) { return Def_Name(Library_Unit_Decl(unit_name)); }

    // A with clause makes its unit's root name directly visible ("with A.B"
    // makes A visible, and A.B through the expanded name); a child unit sees
    // its parents by name and their declarations.
    Defining_Name In_Context_Clause(const Compilation_Unit& cu, const Text_Type& name) {
        for (const Ada_Node clause : cu.F_Prelude()) {
            if (Kind_Of(clause) != C::Ada_With_Clause) continue;
            for (const Name withed : clause.As_With_Clause().F_Packages()) {
                const Text_Type full = Dotted_Text(withed);
                // With "with Ada.Text_IO" and name "ada", the full name "ada.text_io" is cut at
                // its first dot to "ada", which matches. A name without a dot is compared whole,
                // because find returns npos.
                if (full.substr(0, full.find(U'.')) == name) {
                    const Defining_Name unit = Library_Unit(name);
                    if (!unit.Is_Null()) return unit;
                }
            }
        }
        const Ada_Node item = cu.F_Body();
        if (Kind_Of(item) != C::Ada_Library_Item) return {};
        Text_Type unit_name = Dotted_Text(Def_Name(item.As_Library_Item().F_Item()));
        // For unit "a.b.c" and name "b", the first pass cuts the name to "a.b", and its last part
        // "b" matches, so unit a.b is returned. Otherwise the specification of a.b is searched,
        // and the next pass does the same for "a". The unit's own declarations are not searched
        // here, since the direct regions cover them.
        for (size_t dot = unit_name.rfind(U'.'); dot != Text_Type::npos; dot = unit_name.rfind(U'.')) {
            unit_name.resize(dot);
            const size_t last_dot = unit_name.rfind(U'.');
            if (unit_name.substr(last_dot == Text_Type::npos ? 0 : last_dot + 1) == name) {
                return Library_Unit(unit_name);
            }
            const Defining_Name found = In_Spec_Parts(Library_Unit_Decl(unit_name), name);
            if (!found.Is_Null()) return found;
        }
        return {};
    }

    // ---------------------------------------------------------------------
    // Use clauses: consulted only when nothing is directly visible.

    Defining_Name Use_Visible(const Ada_Node& ref, const Text_Type& name) {
        Ada_Node child = ref;
        for (Ada_Node node = ref.Parent(); !node.Is_Null(); child = node, node = node.Parent()) {
            Ada_Node list;
            Ada_Node before;
            // The walk climbs like Direct. In a declaration list, only the use clauses before the
            // reference count, while the context clause of the compilation unit counts in full.
            if (Is_Declaration_List(node)) {
                list = node;
                before = child;
            } else if (node.Kind() == C::Ada_Compilation_Unit) {
                list = node.As_Compilation_Unit().F_Prelude();
            } else if (Kind_Of(node) == C::Ada_Package_Body || Kind_Of(node) == C::Ada_Task_Body) {
                // Use clauses of the specification reach its body.
                const Ada_Node spec = Spec_Of(node);
                // Each visible part of the specification is searched with a null bound, so all of
                // its use clauses apply to the body.
                for (const Ada_Node& part : {Public_Part_Of(spec), Private_Part_Of(spec)}) {
                    if (part.Is_Null()) continue;
                    const Defining_Name found = Through_Uses(part.As_Declarative_Part().F_Decls(), Ada_Node(), name);
                    if (!found.Is_Null()) return found;
                }
                continue;
            } else {
                continue;
            }
            const Defining_Name found = Through_Uses(list, before, name);
            if (!found.Is_Null()) return found;
        }
        return {};
    }

    Defining_Name Through_Uses(const Ada_Node& list, const Ada_Node& before, const Text_Type& name) {
        if (list.Is_Null()) return {};
        for (int i = 1; i <= list.Children_Count(); ++i) {
            const Ada_Node clause = list.Child(i);
            // Clauses at or after the reference's position in the list are not considered.
            if (clause == before && !before.Is_Null()) break;
            if (Kind_Of(clause) != C::Ada_Use_Package_Clause) continue;
            // Each package of the clause is tried in order; one that does not resolve is skipped.
            for (const Name package : clause.As_Use_Package_Clause().F_Packages()) {
                const Defining_Name used = Used_Package(package);
                if (used.Is_Null()) continue;
                const Defining_Name found = Inside(Decl_Of(used), name);
                if (!found.Is_Null()) return found;
            }
        }
        return {};
    }

    // Each use clause's package is resolved once per query; one whose
    // resolution is under way counts as unresolved, which ends cycles.
    Defining_Name Used_Package(const Ada_Node& package) {
        const auto known = used_packages_.find(package);
        if (known != used_packages_.end()) return known->second;
        // The package is marked unresolved before it is resolved. A lookup that comes back to this
        // same clause while the resolution is under way then gets the null name and stops.
        used_packages_[package] = Defining_Name();
        const Defining_Name used = Resolve_Name(package);
        used_packages_[package] = used;
        return used;
    }

    Ada_Node reference_;
    int depth_ = 0;
    // The cache is keyed by the package's name node and lives for one query.
    std::map<Ada_Node, Defining_Name> used_packages_;
};

}  // namespace

Defining_Name Ada_Node::P_Xref() const {
    // A null node resolves to the null name.
    if (node_ == nullptr) return {};
    switch (Kind()) {
        case Common::Ada_Identifier:
            // Each query builds a fresh Resolver, so depth and cache start empty.
            return Resolver(*this).Resolve(*this);
        case Common::Ada_Dotted_Name:
            // A dotted name is resolved as its suffix. Any other kind gives the null name.
            return As_Dotted_Name().F_Suffix().P_Xref();
        default:
            return {};
    }
}

}  // namespace Libadalang::Analysis
