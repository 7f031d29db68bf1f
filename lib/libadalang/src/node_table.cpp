// The node table: type ancestry, children layouts and field positions, all
// generated from the .def files. Ancestry is computed at compile time; the
// layouts and the field-position matrix are built once on first use.
#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "libadalang/implementation.hpp"

namespace Libadalang::Implementation {

namespace {

constexpr size_t Type_Count = static_cast<size_t>(Node_Type_Id::Count);
constexpr size_t Field_Count = static_cast<size_t>(Field_Id::Count);
constexpr size_t Kind_Count = static_cast<size_t>(Common::Last_Node_Kind) + 1;
// One bit per node type, 64 to a word; for example, 130 types would need (130 + 63) / 64 = 3
// words.
constexpr size_t Ancestry_Words = (Type_Count + 63) / 64;

// One row per node type, looked up by its Node_Type_Id value. A root row names its own id as Base,
// and that self-reference is what ends the ancestor walk in Build_Static_Tables.
struct Type_Entry {
    Node_Type_Id Base;
    uint16_t Kind_Number;  // 0 for an abstract type
    std::string_view Image;
};

constexpr Type_Entry Type_Table[] = {
#define ADA_ROOT_TYPE(Type, Image) {Node_Type_Id::Type, 0, Image},
#define ADA_NODE_TYPE(Type, Base, Kind_Number, Image) {Node_Type_Id::Base, Kind_Number, Image},
#include "libadalang/ada_node_types.def"
};
static_assert(std::size(Type_Table) == Type_Count);

// Indexed by Field_Id. Several fields may share one accessor name, which is why the runtime map
// keeps a vector of fields per name.
constexpr std::string_view Field_Accessors[] = {
#define ADA_NODE_FIELD(Owner, Accessor, Result_Type) #Accessor,
#include "libadalang/ada_node_types.def"
};
static_assert(std::size(Field_Accessors) == Field_Count);

struct Static_Tables {
    // Per kind: the type that the kind instantiates, and the set of that type
    // and all its ancestors as a bit set over Node_Type_Id.
    std::array<Node_Type_Id, Kind_Count> Kind_Type{};
    std::array<std::array<uint64_t, Ancestry_Words>, Kind_Count> Ancestry{};
    // Marks the kinds that some concrete type claims; the static_assert below requires every kind
    // from 1 up to be marked.
    std::array<bool, Kind_Count> Has_Type{};
};

// For each concrete type, this follows Base links up to the root and sets one bit per type
// visited. For example, type 70 with base 3, whose base is root 0, sets word 1 bit 6, word 0 bit 3
// and word 0 bit 0. Bounding the walk at Type_Count depth keeps a cyclic table from looping
// forever during constant evaluation.
constexpr Static_Tables Build_Static_Tables() {
    Static_Tables tables{};
    for (size_t type = 0; type < Type_Count; ++type) {
        size_t kind = Type_Table[type].Kind_Number;
        // Abstract types carry no kind and get no row.
        if (kind == 0) continue;
        tables.Kind_Type[kind] = static_cast<Node_Type_Id>(type);
        tables.Has_Type[kind] = true;
        size_t current = type;
        for (size_t depth = 0; depth < Type_Count; ++depth) {
            tables.Ancestry[kind][current / 64] |= uint64_t{1} << (current % 64);
            size_t base = static_cast<size_t>(Type_Table[current].Base);
            if (base == current) break;
            current = base;
        }
    }
    return tables;
}

constexpr Static_Tables Statics = Build_Static_Tables();

constexpr bool Every_Kind_Has_A_Type() {
    // Kind 0 is skipped, since Valid_Kind never accepts it as a node kind.
    for (size_t kind = 1; kind < Kind_Count; ++kind)
        if (!Statics.Has_Type[kind]) return false;
    return true;
}
static_assert(Every_Kind_Has_A_Type(), "a kind of ada_kinds.def has no type in ada_node_types.def");

// Position is 1-based; 0 means a field that is never a child.
struct Child_Entry {
    Ada_Node_Kind_Type Kind;
    int Position;
    Child_Layout Layout;
};

const Child_Entry Child_Entries[] = {
#define ADA_KIND_CHILD(Kind, Position, Accessor, Dump_Name, Rule) \
    {Ada_Node_Kind_Type::Ada_##Kind, Position, {#Accessor, Dump_Name, Null_Rule::Rule}},
#include "libadalang/ada_kind_children.def"
#undef ADA_KIND_CHILD
};

struct Runtime_Tables {
    std::array<std::vector<Child_Layout>, Kind_Count> Children;
    // Field_Position per kind and field; 0 when the kind has no such child.
    std::vector<uint8_t> Positions;

    // Each layout grows to the highest position seen for its kind, so entries may come in any
    // order. Positions 2 then 1 give a size of 2, and slot 1 is filled before slot 0.
    Runtime_Tables() : Positions(Kind_Count * Field_Count, 0) {
        for (const Child_Entry& entry : Child_Entries) {
            if (entry.Position == 0) continue;  // a field that is never a child
            auto& layout = Children[static_cast<size_t>(entry.Kind)];
            if (layout.size() < static_cast<size_t>(entry.Position))
                layout.resize(static_cast<size_t>(entry.Position));
            layout[static_cast<size_t>(entry.Position) - 1] = entry.Layout;
        }
        // A child matches every field whose accessor has its name. Its position is stored as index
        // + 1, so that 0 keeps meaning "no such child".
        std::unordered_map<std::string_view, std::vector<size_t>> fields_by_accessor;
        for (size_t field = 0; field < Field_Count; ++field)
            fields_by_accessor[Field_Accessors[field]].push_back(field);
        for (size_t kind = 0; kind < Kind_Count; ++kind) {
            const auto& layout = Children[kind];
            for (size_t index = 0; index < layout.size(); ++index) {
                auto found = fields_by_accessor.find(layout[index].Accessor);
                if (found == fields_by_accessor.end()) continue;
                for (size_t field : found->second)
                    Positions[kind * Field_Count + field] = static_cast<uint8_t>(index + 1);
            }
        }
    }
};

// A function-local static is built on the first call, and its initialization is thread-safe under
// C++11 rules.
const Runtime_Tables& Runtime() {
    static const Runtime_Tables tables;
    return tables;
}

// Rejects kind 0 and anything at or past Kind_Count, so the table lookups below always index in
// range.
inline bool Valid_Kind(Ada_Node_Kind_Type kind) {
    size_t index = static_cast<size_t>(kind);
    return index > 0 && index < Kind_Count;
}

}  // namespace

bool Kind_Is_A(Ada_Node_Kind_Type kind, Node_Type_Id type) {
    size_t type_index = static_cast<size_t>(type);
    if (!Valid_Kind(kind) || type_index >= Type_Count) return false;
    // Reads the type's bit in the kind's ancestry set; type 70 is word 1, bit 6.
    return (Statics.Ancestry[static_cast<size_t>(kind)][type_index / 64] >> (type_index % 64)) & 1;
}

// True for every kind whose type derives from Ada_List.
bool Is_List_Kind(Ada_Node_Kind_Type kind) { return Kind_Is_A(kind, Node_Type_Id::Ada_List); }

// The operators derive from Single_Tok_Node too, but are enum alternatives.
bool Is_Token_Node_Kind(Ada_Node_Kind_Type kind) {
    switch (kind) {
        case Common::Ada_Identifier:
        case Common::Ada_String_Literal:
        case Common::Ada_Char_Literal:
        case Common::Ada_Int_Literal:
        case Common::Ada_Real_Literal:
        case Common::Ada_Null_Literal:
            return true;
        default:
            return false;
    }
}

const std::vector<Child_Layout>& Kind_Children(Ada_Node_Kind_Type kind) {
    // A static empty vector, so that an invalid kind still gets a reference that outlives the
    // call.
    static const std::vector<Child_Layout> none;
    if (!Valid_Kind(kind)) return none;
    return Runtime().Children[static_cast<size_t>(kind)];
}

int Field_Position(Ada_Node_Kind_Type kind, Field_Id field) {
    size_t field_index = static_cast<size_t>(field);
    if (!Valid_Kind(kind) || field_index >= Field_Count) return 0;
    // Returns 0 for an invalid kind or field or an absent child, and otherwise the 1-based child
    // index.
    return Runtime().Positions[static_cast<size_t>(kind) * Field_Count + field_index];
}

std::string_view Type_Name(Node_Type_Id type) {
    size_t index = static_cast<size_t>(type);
    // Returns an empty view for an id outside the table.
    if (index >= Type_Count) return {};
    return Type_Table[index].Image;
}

Node_Type_Id Type_Of_Kind(Ada_Node_Kind_Type kind) {
    // Count serves as the "no type" answer for an invalid kind.
    if (!Valid_Kind(kind)) return Node_Type_Id::Count;
    return Statics.Kind_Type[static_cast<size_t>(kind)];
}

}  // namespace Libadalang::Implementation
