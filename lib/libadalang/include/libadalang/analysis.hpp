// Libadalang.Analysis: analysis contexts, units, and the node handles with
// their typed views, fields and properties.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "langkit_support/diagnostics.hpp"
#include "langkit_support/slocs.hpp"
#include "langkit_support/text.hpp"
#include "libadalang/common.hpp"
#include "libadalang/implementation.hpp"

namespace Libadalang::Analysis {

using Common::Ada_Node_Kind_Type;
using Common::Token_Reference;
using Langkit_Support::Slocs::Source_Location_Range;
using Langkit_Support::Text::Text_Type;
using Grammar_Rule = Implementation::Grammar_Rule;
inline constexpr Grammar_Rule Default_Grammar_Rule = Grammar_Rule::Compilation_Rule;

class Analysis_Context;
class Analysis_Unit;

enum class Visit_Status { Into, Over, Stop };
inline constexpr Visit_Status Into = Visit_Status::Into;
inline constexpr Visit_Status Over = Visit_Status::Over;
inline constexpr Visit_Status Stop = Visit_Status::Stop;

// Forward declarations of every typed view.
#define ADA_ROOT_TYPE(Type, Image) class Type;
#define ADA_NODE_TYPE(Type, Base, Kind_Number, Image) class Type;
#include "libadalang/ada_node_types.def"

using Defining_Name_Array = std::vector<Defining_Name>;  // indexed from 0 in C++

// A value that designates one syntax node, or the null node (the default).
class Ada_Node {
public:
    Ada_Node() = default;
    explicit Ada_Node(Implementation::Bare_Node* node) : node_(node) {}

    bool Is_Null() const { return node_ == nullptr; }
    // The kind of a node that is not null (CONSTRAINT_ERROR on the null node).
    Ada_Node_Kind_Type Kind() const;
    std::string Kind_Name() const;
    Ada_Node Parent() const;
    // Every child slot, null ones included, in child order.
    std::vector<Ada_Node> Children() const;
    int Children_Count() const;
    int First_Child_Index() const { return 1; }
    int Last_Child_Index() const { return Children_Count(); }
    // The child at Index (from 1); the null node for an empty slot or a position past the last.
    Ada_Node Child(int index) const;

    // The source from the node's first token to its last, trivia between included.
    Text_Type Text() const;
    // Image of Text: backslashes doubled, other characters escaped.
    std::string Debug_Text() const;
    // "<TaskBody ["Worker"] file.adb:3:4-9:12>", "None" for the null node.
    std::string Short_Image() const;
    std::string Image() const { return Short_Image(); }
    Source_Location_Range Sloc_Range() const;
    Token_Reference Token_Start() const;
    Token_Reference Token_End() const;
    Analysis_Unit Unit() const;
    bool Is_Incomplete() const;
    bool Is_Ghost() const;

    // Walks the subtree in document order, root included; the result is Stop
    // when a visitor answered Stop, Into otherwise. A null root is not visited.
    Visit_Status Traverse(const std::function<Visit_Status(const Ada_Node&)>& visit) const;

    // The tree dump, one line per node.
    void Print(std::ostream& out, bool show_slocs = true, const std::string& line_prefix = "") const;

    // Properties.
    Defining_Name P_Defining_Name() const;      // of a Basic_Decl
    Defining_Name_Array P_Defining_Names() const;  // of a Basic_Decl
    Defining_Name P_Xref() const;                  // of a name: what it refers to, or null

    // Typed conversions; a node of another kind raises CONSTRAINT_ERROR
    // "Invalid type conversion". The null node converts to the null node.
#define ADA_NODE_TYPE(Type, Base, Kind_Number, Image) Type As_##Type() const;
#include "libadalang/ada_node_types.def"
    Ada_Node As_Ada_Node() const { return *this; }

    Implementation::Bare_Node* Internal() const { return node_; }
    friend bool operator==(const Ada_Node& a, const Ada_Node& b) { return a.node_ == b.node_; }
    friend bool operator<(const Ada_Node& a, const Ada_Node& b) { return a.node_ < b.node_; }

protected:
    // The child that Field fills in this node's kind; null for a null field.
    Implementation::Bare_Node* Field_Child(Implementation::Field_Id field) const;

    Implementation::Bare_Node* node_ = nullptr;
};

inline const Ada_Node No_Ada_Node{};

// Whether a node is of a given typed view (Is_A<Basic_Decl>(N)).
template <typename View>
bool Is_A(const Ada_Node& node) {
    return !node.Is_Null() && Implementation::Kind_Is_A(node.Kind(), View::Type_Id);
}

// Iteration over the elements of a list node.
template <typename Element>
class List_Iterator {
public:
    List_Iterator(Implementation::Bare_Node* const* slot) : slot_(slot) {}
    Element operator*() const { return Element(*slot_); }
    List_Iterator& operator++() { ++slot_; return *this; }
    bool operator!=(const List_Iterator& other) const { return slot_ != other.slot_; }
    bool operator==(const List_Iterator& other) const { return slot_ == other.slot_; }

private:
    Implementation::Bare_Node* const* slot_;
};

// The typed views, each with the fields it declares.
#define ADA_NODE_TYPE(Type, Base, Kind_Number, Image)                                         \
    class Type : public Base {                                                                \
    public:                                                                                   \
        static constexpr Implementation::Node_Type_Id Type_Id = Implementation::Node_Type_Id::Type; \
        Type() = default;                                                                     \
        explicit Type(Implementation::Bare_Node* node) : Base(node) {}
#define ADA_NODE_FIELD(Owner, Accessor, Result_Type) Result_Type Accessor() const;
#define ADA_LIST_ELEMENT(List_Type, Element_Type)                                        \
    Element_Type List_Child(int index) const;                                            \
    List_Iterator<Element_Type> begin() const { return {node_ ? node_->Children : nullptr}; } \
    List_Iterator<Element_Type> end() const {                                            \
        return {node_ ? node_->Children + node_->Child_Count : nullptr};                 \
    }
#define ADA_NODE_TYPE_END(Type) \
    };
#include "libadalang/ada_node_types.def"

// Unit providers map unit names to source files for a context.
enum class Analysis_Unit_Kind { Unit_Specification, Unit_Body };

class Unit_Provider_Interface {
public:
    virtual ~Unit_Provider_Interface() = default;
    // The file that holds the unit (lower-case dotted name, "ada.text_io"), or "" when unknown.
    virtual std::string Get_Unit_Filename(const Text_Type& name, Analysis_Unit_Kind kind) const = 0;
};

using Unit_Provider_Reference = std::shared_ptr<Unit_Provider_Interface>;
inline const Unit_Provider_Reference No_Unit_Provider_Reference{};

template <typename Provider>
Unit_Provider_Reference Create_Unit_Provider_Reference(Provider provider) {
    return std::make_shared<Provider>(std::move(provider));
}

class Analysis_Unit {
public:
    Analysis_Unit() = default;
    Analysis_Unit(std::shared_ptr<Implementation::Context_Impl> context, Implementation::Unit_Impl* unit)
        : context_(std::move(context)), unit_(unit) {}

    bool Is_Null() const { return unit_ == nullptr; }
    Ada_Node Root() const;
    std::string Get_Filename() const;
    // The charset the text was read in: a byte-order mark's, else the one asked for.
    std::string Get_Charset() const;
    bool Has_Diagnostics() const;
    const Langkit_Support::Diagnostics::Diagnostics_Array& Diagnostics() const;
    Text_Type Text() const;
    Analysis_Context Context() const;
    Token_Reference First_Token() const;
    Token_Reference Last_Token() const;
    std::string Debug_Text() const;

    Implementation::Unit_Impl* Internal() const { return unit_; }
    friend bool operator==(const Analysis_Unit& a, const Analysis_Unit& b) { return a.unit_ == b.unit_; }

private:
    std::shared_ptr<Implementation::Context_Impl> context_;
    Implementation::Unit_Impl* unit_ = nullptr;
};

class Analysis_Context {
public:
    Analysis_Context() = default;
    explicit Analysis_Context(std::shared_ptr<Implementation::Context_Impl> impl) : impl_(std::move(impl)) {}

    bool Is_Null() const { return impl_ == nullptr; }
    // The unit of a file, parsed on first request; the same unit again on later
    // requests unless Reparse. An empty Charset means the context's, overridden
    // by a UTF-8, UTF-16 or UTF-32 byte-order mark. A file that cannot be read
    // or decoded, or an unknown charset, gives a unit with a null root and one
    // diagnostic without a location.
    Analysis_Unit Get_From_File(const std::string& filename, const std::string& charset = "",
                                bool reparse = false, Grammar_Rule rule = Default_Grammar_Rule) const;
    // The unit of a file, parsed from the given bytes instead of the file's
    // (read as Get_From_File reads a file).
    Analysis_Unit Get_From_Buffer(const std::string& filename, const std::string& charset,
                                  const std::string& buffer, Grammar_Rule rule = Default_Grammar_Rule) const;
    bool Has_Unit(const std::string& filename) const;
    Unit_Provider_Reference Unit_Provider() const;

    Implementation::Context_Impl* Internal() const { return impl_.get(); }
    friend bool operator==(const Analysis_Context& a, const Analysis_Context& b) { return a.impl_ == b.impl_; }

private:
    std::shared_ptr<Implementation::Context_Impl> impl_;
};

Analysis_Context Create_Context(const std::string& charset = "iso-8859-1",
                                Unit_Provider_Reference provider = No_Unit_Provider_Reference,
                                bool with_trivia = true, unsigned tab_stop = 8);

}  // namespace Libadalang::Analysis
