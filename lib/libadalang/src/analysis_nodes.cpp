// The node handle: navigation, text and source ranges, images, the tree dump,
// traversal, the typed conversions and the syntax fields.
#include <algorithm>
#include <ostream>

#include "ada_exception.hpp"
#include "libadalang/analysis.hpp"

namespace Libadalang::Analysis {

using Implementation::Bare_Node;
using Implementation::Field_Id;
using Implementation::Node_Type_Id;
using Implementation::Unit_Impl;
using Langkit_Support::Slocs::Source_Location;

namespace {

// Every accessor that needs a node goes through this check, so calling one on the null handle
// raises Constraint_Error instead of reading through a null pointer.
Bare_Node* Checked(Bare_Node* node) {
    if (node == nullptr) Ada::Raise(Ada::Constraint_Error, "null node");
    return node;
}

// A kind is shown by the name of the type it instantiates, such as "TaskBody", not by the
// enumerator's own spelling.
std::string_view Kind_Image(Ada_Node_Kind_Type kind) {
    return Implementation::Type_Name(Implementation::Type_Of_Kind(kind));
}

// Gives -1 for an empty stream, so callers test Has_Tokens first: std::clamp with a lower bound of
// 0 and an upper bound of -1 is not allowed.
int32_t Last_Significant(const Unit_Impl& unit) {
    return static_cast<int32_t>(unit.Tokens.Significant.size()) - 1;
}

// A node without a unit, or whose unit has no significant tokens, has no text, no token range and
// no source range.
bool Has_Tokens(const Bare_Node* node) {
    return node->Unit != nullptr && !node->Unit->Tokens.Significant.empty();
}

// First and last significant token of the node's text; a ghost node's text
// is the one token at its start index. Both clamped to the stream.
std::pair<int32_t, int32_t> Text_Tokens(const Bare_Node* node) {
    // Example: a ghost with Token_Start 5 and Token_End 4 gives {5, 5}; a Token_End past the
    // stream is pulled back to the last token, and never below the first.
    int32_t last = Last_Significant(*node->Unit);
    int32_t first_token = std::clamp(node->Token_Start, 0, last);
    int32_t last_token = node->Is_Ghost() ? first_token : std::clamp(node->Token_End, first_token, last);
    return {first_token, last_token};
}

// Handled statements and declarative parts snap outward: their range runs from the end of the
// token before them to the start of the token after them.
bool Snaps(Ada_Node_Kind_Type kind) {
    return kind == Common::Ada_Handled_Stmts || Implementation::Kind_Is_A(kind, Node_Type_Id::Declarative_Part);
}

// Each bound is a token plus a choice of its start or its end, so a range can sit in the gap
// between two tokens rather than only on token edges.
Source_Location_Range Node_Sloc_Range(const Bare_Node* node) {
    if (!Has_Tokens(node)) return Langkit_Support::Slocs::No_Source_Location_Range;
    const Unit_Impl& unit = *node->Unit;
    int32_t last = Last_Significant(unit);
    auto start_of = [&](int32_t token) {
        const auto& data = unit.Significant_Token(token);
        return Source_Location{data.Line, data.Column};
    };
    auto end_of = [&](int32_t token) { return unit.Token_Sloc(token).End; };

    // Each bound is a token and which end of it the bound sits at.
    int32_t start_token;
    bool start_at_end;
    int32_t end_token;
    bool end_at_end;
    bool ghost = node->Is_Ghost();
    // A ghost with no token before it sits at the start of the first token.
    if (ghost && node->Token_Start <= 0) return {start_of(0), start_of(0)};
    // A ghost is empty and sits at the end of the token just before it; for example, Token_Start 3
    // puts both bounds at the end of token 2.
    if (ghost) {
        start_token = node->Token_Start - 1;
        start_at_end = true;
        end_token = start_token;
        end_at_end = start_at_end;
    } else {
        start_token = node->Token_Start;
        start_at_end = false;
        end_token = node->Token_End;
        end_at_end = true;
    }
    // The end is clamped to at least the start, so a real node never gets an end before its start.
    start_token = std::clamp(start_token, 0, last);
    end_token = std::clamp(end_token, start_token, last);
    // Snapped ghost example: with Token_Start 3, the start stays at the end of token 2 and the end
    // moves to the start of token 3, covering exactly the gap between the two tokens.
    if (Snaps(node->Kind)) {
        // A ghost already starts at the end of the previous token, so only real nodes step back a
        // token.
        if (!ghost && start_token > 0) {
            start_token -= 1;
            start_at_end = true;
        }
        if (end_token < last) {
            end_token += 1;
            end_at_end = false;
        }
    } else if (node->Incomplete && !ghost && end_token < last && !Implementation::Is_List_Kind(node->Kind)) {
        // Parsing stopped at the next token: the node reaches up to it.
        end_token += 1;
        end_at_end = false;
    }
    // Each bound reads the chosen end of its token: start_of takes the first character's line and
    // column, and end_of takes the end of Token_Sloc.
    Source_Location start = start_at_end ? end_of(start_token) : start_of(start_token);
    Source_Location end = end_at_end ? end_of(end_token) : start_of(end_token);
    // As in libadalang, a list whose last item is incomplete ends where that item does.
    const Bare_Node* last_item = Implementation::Is_List_Kind(node->Kind) && node->Child_Count > 0
                                     ? node->Children[node->Child_Count - 1]
                                     : nullptr;
    // A ghost list keeps its empty range; otherwise the recursion lets an incomplete last item
    // stretch the list's end up to the token after it.
    if (!ghost && last_item != nullptr && last_item->Incomplete) end = Node_Sloc_Range(last_item).End;
    return {start, end};
}

// The text is one slice of the unit's text, from the first token's offset to the end of the last
// token, so trivia between those tokens is included; both bounds are clamped to the text's size.
Text_Type Node_Text(const Bare_Node* node) {
    if (!Has_Tokens(node)) return {};
    const Unit_Impl& unit = *node->Unit;
    auto [first_token, last_token] = Text_Tokens(node);
    const auto& first = unit.Significant_Token(first_token);
    const auto& last = unit.Significant_Token(last_token);
    size_t begin = std::min<size_t>(first.Offset, unit.Text.size());
    size_t end = std::min<size_t>(static_cast<size_t>(last.Offset) + last.Length, unit.Text.size());
    if (end <= begin) return {};
    return unit.Text.substr(begin, end - begin);
}

// Only '/' counts as a separator here; for example, "/src/foo.adb" becomes "foo.adb".
std::string Simple_File_Name(const Unit_Impl* unit) {
    if (unit == nullptr) return {};
    const std::string& name = unit->File_Name;
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Text_Type of the bytes of a file name, one character per byte.
void Append_Bytes(Text_Type& out, std::string_view bytes) {
    // Each byte becomes its own code point, so a multibyte UTF-8 name shows up as several
    // characters.
    for (unsigned char c : bytes) out.push_back(c);
}

// How a declaration's names are shown: a token name gives its text, a dotted
// name its parts joined by '.', a defining name its inner name.
void Append_Name(Text_Type& out, const Bare_Node* name) {
    // Defining-name wrappers are peeled through their first child until some other kind is
    // reached; a missing part prints "None".
    while (name != nullptr && name->Kind == Common::Ada_Defining_Name)
        name = name->Child_Count >= 1 ? name->Children[0] : nullptr;
    if (name == nullptr) {
        Append_Bytes(out, "None");
        return;
    }
    // Example: a dotted name A.B.C recurses into its prefix and prints "A.B.C"; any kind not
    // listed here prints "<>".
    switch (name->Kind) {
        case Common::Ada_Identifier:
        case Common::Ada_String_Literal:
        case Common::Ada_Char_Literal:
            out += Node_Text(name);
            return;
        case Common::Ada_Dotted_Name:
            Append_Name(out, name->Child_Count >= 1 ? name->Children[0] : nullptr);
            out.push_back(U'.');
            Append_Name(out, name->Child_Count >= 2 ? name->Children[1] : nullptr);
            return;
        default:
            Append_Bytes(out, "<>");
            return;
    }
}

// Field positions count from 1. The result is null when the kind has no such field or the node
// stores fewer slots than that position; a slot that exists may itself be null.
Bare_Node* Slot(const Bare_Node* node, Field_Id field) {
    if (node == nullptr) return nullptr;
    int position = Implementation::Field_Position(node->Kind, field);
    if (position == 0 || static_cast<uint32_t>(position) > node->Child_Count) return nullptr;
    return node->Children[position - 1];
}

// This answers from the kind's layout alone, whether or not the slot is filled. The node must not
// be null.
bool Has_Field(const Bare_Node* node, Field_Id field) {
    return Implementation::Field_Position(node->Kind, field) != 0;
}

// The names that a basic declaration defines, read from whichever of its
// fields holds them (fields are matched by accessor name across kinds).
void Collect_Defining_Names(const Bare_Node* decl, std::vector<Defining_Name>& names, int depth = 0) {
    // The depth limit bounds the recursion through the wrapping fields below.
    if (decl == nullptr || depth > 8) return;
    // Object declarations contribute every non-null element of their identifier list; a missing
    // list contributes nothing.
    if (Has_Field(decl, Field_Id::Object_Decl_F_Ids)) {
        const Bare_Node* list = Slot(decl, Field_Id::Object_Decl_F_Ids);
        if (list == nullptr) return;
        for (uint32_t i = 0; i < list->Child_Count; ++i)
            if (list->Children[i]) names.emplace_back(list->Children[i]);
        return;
    }
    static constexpr Field_Id Single_Name_Fields[] = {
        Field_Id::Base_Package_Decl_F_Package_Name, Field_Id::Base_Type_Decl_F_Name,
        Field_Id::Generic_Subp_Instantiation_F_Subp_Name, Field_Id::Entry_Body_F_Entry_Name,
        Field_Id::Entry_Index_Spec_F_Id, Field_Id::Exception_Handler_F_Exception_Name,
    };
    // The first field that the kind has decides the outcome, and its slot is added even when it is
    // null.
    for (Field_Id field : Single_Name_Fields) {
        if (Has_Field(decl, field)) {
            names.emplace_back(Slot(decl, field));
            return;
        }
    }
    // Slot on a null spec returns null, so a missing spec still adds one entry, built from a null
    // node.
    if (Has_Field(decl, Field_Id::Subp_Decl_F_Subp_Spec)) {
        names.emplace_back(Slot(Slot(decl, Field_Id::Subp_Decl_F_Subp_Spec), Field_Id::Subp_Spec_F_Subp_Name));
        return;
    }
    if (Has_Field(decl, Field_Id::Entry_Decl_F_Spec)) {
        names.emplace_back(Slot(Slot(decl, Field_Id::Entry_Decl_F_Spec), Field_Id::Entry_Spec_F_Entry_Name));
        return;
    }
    static constexpr Field_Id Wrapping_Fields[] = {
        Field_Id::Generic_Formal_F_Decl, Field_Id::Generic_Package_Decl_F_Package_Decl,
        Field_Id::Generic_Subp_Decl_F_Subp_Decl, Field_Id::Single_Task_Decl_F_Task_Type,
    };
    // Wrapping declarations hold an inner declaration, and the search continues inside it one
    // level deeper.
    for (Field_Id field : Wrapping_Fields) {
        if (Has_Field(decl, field)) {
            Collect_Defining_Names(Slot(decl, field), names, depth + 1);
            return;
        }
    }
}

}  // namespace

Ada_Node_Kind_Type Ada_Node::Kind() const { return Checked(node_)->Kind; }

std::string Ada_Node::Kind_Name() const { return std::string(Kind_Image(Kind())); }

Ada_Node Ada_Node::Parent() const { return Ada_Node(Checked(node_)->Parent); }

// Null slots come back as null handles; Traverse, by contrast, skips them.
std::vector<Ada_Node> Ada_Node::Children() const {
    const Bare_Node* node = Checked(node_);
    std::vector<Ada_Node> result;
    result.reserve(node->Child_Count);
    for (uint32_t i = 0; i < node->Child_Count; ++i) result.emplace_back(node->Children[i]);
    return result;
}

int Ada_Node::Children_Count() const { return static_cast<int>(Checked(node_)->Child_Count); }

// Indices count from 1, and an index outside 1 .. Children_Count yields the null node rather than
// raising.
Ada_Node Ada_Node::Child(int index) const {
    const Bare_Node* node = Checked(node_);
    if (index < 1 || static_cast<uint32_t>(index) > node->Child_Count) return Ada_Node();
    return Ada_Node(node->Children[index - 1]);
}

Text_Type Ada_Node::Text() const { return Node_Text(Checked(node_)); }

std::string Ada_Node::Debug_Text() const { return Langkit_Support::Text::Image(Text()); }

// The null handle prints "None" without raising. Basic declarations list their defining names in
// brackets, and Base_Id nodes show their quoted text before the file name and range.
std::string Ada_Node::Short_Image() const {
    if (node_ == nullptr) return "None";
    Ada_Node_Kind_Type kind = node_->Kind;
    Text_Type image;
    image.push_back(U'<');
    Append_Bytes(image, Kind_Image(kind));
    image.push_back(U' ');
    if (Implementation::Kind_Is_A(kind, Node_Type_Id::Basic_Decl)) {
        image.push_back(U'[');
        bool first = true;
        for (const Defining_Name& name : P_Defining_Names()) {
            if (!first) Append_Bytes(image, ", ");
            first = false;
            image.push_back(U'"');
            Append_Name(image, name.Internal());
            image.push_back(U'"');
        }
        Append_Bytes(image, "] ");
    } else if (Implementation::Kind_Is_A(kind, Node_Type_Id::Base_Id)) {
        image.push_back(U'"');
        image += Node_Text(node_);
        Append_Bytes(image, "\" ");
    }
    Append_Bytes(image, Simple_File_Name(node_->Unit));
    image.push_back(U':');
    Append_Bytes(image, Langkit_Support::Slocs::Image(Node_Sloc_Range(node_)));
    image.push_back(U'>');
    return Langkit_Support::Text::Image(image);
}

Source_Location_Range Ada_Node::Sloc_Range() const { return Node_Sloc_Range(Checked(node_)); }

// The significant index is mapped through Significant to a position in the full token list; a
// ghost's start and end are both the token at its start index.
Token_Reference Ada_Node::Token_Start() const {
    const Bare_Node* node = Checked(node_);
    if (!Has_Tokens(node)) return Common::No_Token;
    return Token_Reference(node->Unit, node->Unit->Tokens.Significant[Text_Tokens(node).first]);
}

Token_Reference Ada_Node::Token_End() const {
    const Bare_Node* node = Checked(node_);
    if (!Has_Tokens(node)) return Common::No_Token;
    return Token_Reference(node->Unit, node->Unit->Tokens.Significant[Text_Tokens(node).second]);
}

// If the context is not owned by any shared_ptr, lock() returns null and the unit handle carries
// no context.
Analysis_Unit Ada_Node::Unit() const {
    Unit_Impl* unit = Checked(node_)->Unit;
    if (unit == nullptr) return Analysis_Unit();
    std::shared_ptr<Implementation::Context_Impl> context;
    if (unit->Context != nullptr) context = unit->Context->weak_from_this().lock();
    return Analysis_Unit(std::move(context), unit);
}

bool Ada_Node::Is_Incomplete() const { return Checked(node_)->Incomplete; }

bool Ada_Node::Is_Ghost() const { return Checked(node_)->Is_Ghost(); }

// Traversal is pre-order. Children are pushed last to first, so the first child comes off the
// stack next; Over skips the node's subtree, and Stop returns at once. A null root returns Into
// without calling visit.
Visit_Status Ada_Node::Traverse(const std::function<Visit_Status(const Ada_Node&)>& visit) const {
    if (node_ == nullptr) return Into;
    // An explicit stack: a long operator chain makes a deep tree.
    std::vector<Bare_Node*> pending{node_};
    while (!pending.empty()) {
        Bare_Node* node = pending.back();
        pending.pop_back();
        switch (visit(Ada_Node(node))) {
            case Visit_Status::Stop:
                return Stop;
            case Visit_Status::Over:
                break;
            case Visit_Status::Into:
                for (uint32_t i = node->Child_Count; i > 0; --i)
                    if (node->Children[i - 1] != nullptr) pending.push_back(node->Children[i - 1]);
                break;
        }
    }
    return Into;
}

// Each field header is printed at its node's depth, and the child below it one level deeper. Token
// nodes print their text on the node's own line, empty lists print "<empty list>", and a null
// field prints "<null>" with nothing under it.
void Ada_Node::Print(std::ostream& out, bool show_slocs, const std::string& line_prefix) const {
    if (node_ == nullptr) {
        out << line_prefix << "None\n";
        return;
    }
    // Work items, done from the back: a node to dump at a depth, or the
    // header line of a field, written before the field's child.
    struct Item {
        const Bare_Node* Node;
        uint32_t Depth;
        const char* Field;  // a field header when not null
        bool Null_Field;
    };
    std::vector<Item> pending{{node_, 0, nullptr, false}};
    std::string prefix = line_prefix;  // line_prefix, then "|  " per depth
    // Grows or cuts the prefix to line_prefix plus three characters per level; for example, depth
    // 2 with an empty line_prefix gives "|  |  ".
    auto set_depth = [&](uint32_t depth) {
        size_t length = line_prefix.size() + 3 * static_cast<size_t>(depth);
        while (prefix.size() < length) prefix += "|  ";
        prefix.resize(length);
    };
    while (!pending.empty()) {
        Item item = pending.back();
        pending.pop_back();
        set_depth(item.Depth);
        if (item.Field != nullptr) {
            out << prefix << '|' << item.Field << ':' << (item.Null_Field ? " <null>\n" : "\n");
            continue;
        }
        const Bare_Node* node = item.Node;
        out << prefix << Kind_Image(node->Kind);
        if (show_slocs) out << '[' << Langkit_Support::Slocs::Image(Node_Sloc_Range(node)) << ']';
        if (node->Incomplete) out << " <<INCOMPLETE>>";
        uint32_t child_depth = item.Depth + 1;
        if (Implementation::Is_Token_Node_Kind(node->Kind)) {
            out << ": " << Langkit_Support::Text::Image(Node_Text(node)) << '\n';
        } else if (Implementation::Is_List_Kind(node->Kind)) {
            if (node->Child_Count == 0) {
                out << ": <empty list>\n";
                continue;
            }
            out << '\n';
            for (uint32_t i = node->Child_Count; i > 0; --i)
                if (node->Children[i - 1] != nullptr)
                    pending.push_back({node->Children[i - 1], child_depth, nullptr, false});
        } else {
            out << '\n';
            const auto& layout = Implementation::Kind_Children(node->Kind);
            // Fields are pushed last to first, each child before its header, so the header comes
            // off first and the child's whole subtree is printed before the next field's header.
            // For example, with fields decls and stmts, the decls header and decls subtree are
            // dumped before the stmts header.
            for (size_t i = layout.size(); i > 0; --i) {
                // A layout position past the stored slots is printed as a null field.
                const Bare_Node* child = i <= node->Child_Count ? node->Children[i - 1] : nullptr;
                if (child != nullptr) pending.push_back({child, child_depth, nullptr, false});
                pending.push_back({nullptr, item.Depth, layout[i - 1].Dump_Name, child == nullptr});
            }
        }
    }
}

// Returns the first defining name, or the null Defining_Name when the declaration yields none.
Defining_Name Ada_Node::P_Defining_Name() const {
    Defining_Name_Array names = P_Defining_Names();
    return names.empty() ? Defining_Name() : names.front();
}

// Kind() raises for the null handle; any node that is not a basic declaration raises before its
// fields are read.
Defining_Name_Array Ada_Node::P_Defining_Names() const {
    if (!Implementation::Kind_Is_A(Kind(), Node_Type_Id::Basic_Decl))
        Ada::Raise(Ada::Constraint_Error, "Invalid type conversion");
    Defining_Name_Array names;
    Collect_Defining_Names(node_, names);
    return names;
}

// Returns null for a field the node's kind lacks. That null becomes a null handle of the field's
// result type in the generated accessors.
Implementation::Bare_Node* Ada_Node::Field_Child(Implementation::Field_Id field) const {
    return Slot(Checked(node_), field);
}

// Typed conversions.
#define ADA_NODE_TYPE(Type, Base, Kind_Number, Image)                                       \
    Type Ada_Node::As_##Type() const {                                                      \
        if (node_ == nullptr) return Type();                                                \
        if (!Implementation::Kind_Is_A(node_->Kind, Node_Type_Id::Type))                    \
            Ada::Raise(Ada::Constraint_Error, "Invalid type conversion");                   \
        return Type(node_);                                                                 \
    }
#include "libadalang/ada_node_types.def"
// Syntax fields and list elements.
#define ADA_NODE_FIELD(Owner, Accessor, Result_Type) \
    Result_Type Owner::Accessor() const { return Result_Type(Field_Child(Field_Id::Owner##_##Accessor)); }
// List elements go through Child, so they count from 1, and an out-of-range index gives a null
// element instead of raising.
#define ADA_LIST_ELEMENT(List_Type, Element_Type) \
    Element_Type List_Type::List_Child(int index) const { return Element_Type(Child(index).Internal()); }
#include "libadalang/ada_node_types.def"
}  // namespace Libadalang::Analysis
