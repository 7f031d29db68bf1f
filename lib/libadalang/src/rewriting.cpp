#include "libadalang/rewriting.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "ada_exception.hpp"

namespace Libadalang::Rewriting {

using Analysis::Grammar_Rule;
using Implementation::Bare_Node;
using Implementation::Context_Impl;
using Implementation::Unit_Impl;
using Langkit_Support::Text::Text_Type;

struct Node_Rewriting_State {
    Rewriting_State* Owner = nullptr;
    Unit_Rewriting_State* Unit = nullptr;  // null for a created node
    Bare_Node* Node = nullptr;
    bool Children_Loaded = false;
    std::vector<Bare_Node*> Children;  // as edited; filled on first use

    // A node created from a template: its text, whether it stands in a tree,
    // and the node of the tree whose place it took (null when inserted).
    bool Created = false;
    Text_Type Created_Text;
    bool Tied = false;
    Bare_Node* Replaces = nullptr;
};

struct Unit_Rewriting_State {
    Rewriting_State* Owner = nullptr;
    Unit_Impl* Unit = nullptr;
    bool Modified = false;
    std::vector<Bare_Node*> Removed;
    std::vector<Node_Rewriting_State*> Replacements;    // created nodes put in place of others
    std::vector<Node_Rewriting_State*> Inserted_Into;   // lists that were given created nodes
};

struct Rewriting_State {
    std::weak_ptr<Context_Impl> Context;
    bool Open = true;
    std::map<Unit_Impl*, std::unique_ptr<Unit_Rewriting_State>> Units;
    std::map<Bare_Node*, std::unique_ptr<Node_Rewriting_State>> Nodes;
    std::vector<Unit_Rewriting_State*> Modified_Units;
    std::vector<std::unique_ptr<Unit_Impl>> Templates;  // hold the created nodes' trees
};

namespace {

// The open rewriting of each context. An entry whose context is gone (or whose
// address now belongs to another context) is stale and dropped on lookup.
std::map<Context_Impl*, std::shared_ptr<Rewriting_State>>& Open_Rewritings() {
    static std::map<Context_Impl*, std::shared_ptr<Rewriting_State>> open;
    return open;
}

std::shared_ptr<Rewriting_State> Find_Open(Context_Impl* context) {
    auto& open = Open_Rewritings();
    auto it = open.find(context);
    if (it == open.end()) return nullptr;
    std::shared_ptr<Context_Impl> alive = it->second->Context.lock();
    if (!alive || alive.get() != context || !it->second->Open) {
        open.erase(it);
        return nullptr;
    }
    return it->second;
}

void Close(Rewriting_State& state) {
    state.Open = false;
    if (std::shared_ptr<Context_Impl> context = state.Context.lock()) {
        context->Rewriting_Open = false;
        auto& open = Open_Rewritings();
        auto it = open.find(context.get());
        if (it != open.end() && it->second.get() == &state) open.erase(it);
    }
}

Rewriting_State& Open_State(const Rewriting_Handle& handle) {
    if (handle.Is_Null() || !handle.Internal()->Open) {
        Ada::Raise(Ada::Program_Error, "no rewriting is open on this handle");
    }
    return *handle.Internal();
}

Rewriting_State& Open_State_Of(Context_Impl* context) {
    std::shared_ptr<Rewriting_State> state = Find_Open(context);
    if (!state) Ada::Raise(Ada::Program_Error, "no rewriting is open on the context");
    return *state;
}

Unit_Rewriting_State& Unit_State(Rewriting_State& state, Unit_Impl* unit) {
    std::unique_ptr<Unit_Rewriting_State>& slot = state.Units[unit];
    if (!slot) {
        slot = std::make_unique<Unit_Rewriting_State>();
        slot->Owner = &state;
        slot->Unit = unit;
    }
    return *slot;
}

Node_Rewriting_State& Node_State(Rewriting_State& state, Bare_Node* node) {
    std::unique_ptr<Node_Rewriting_State>& slot = state.Nodes[node];
    if (!slot) {
        slot = std::make_unique<Node_Rewriting_State>();
        slot->Owner = &state;
        slot->Unit = &Unit_State(state, node->Unit);
        slot->Node = node;
    }
    return *slot;
}

Node_Rewriting_State& Checked(const Node_Rewriting_Handle& handle) {
    if (handle.Is_Null()) Ada::Raise(Ada::Program_Error, "null node rewriting handle");
    if (!handle.Internal()->Owner->Open) Ada::Raise(Ada::Program_Error, "the rewriting is closed");
    return *handle.Internal();
}

std::vector<Bare_Node*>& Edited_Children(Node_Rewriting_State& state) {
    if (!state.Children_Loaded) {
        state.Children.assign(state.Node->Children, state.Node->Children + state.Node->Child_Count);
        state.Children_Loaded = true;
    }
    return state.Children;
}

Analysis_Unit Unit_Value(Unit_Impl* unit) {
    return Analysis_Unit(unit->Context->shared_from_this(), unit);
}

void Mark_Modified(Unit_Rewriting_State& unit) {
    if (!unit.Modified) {
        unit.Modified = true;
        unit.Owner->Modified_Units.push_back(&unit);
    }
}

// A created node that is not in a tree yet, as Replace and Insert_Child take it.
Node_Rewriting_State& Untied_New_Node(const Node_Rewriting_Handle& handle, const char* operation) {
    Node_Rewriting_State& state = Checked(handle);
    if (!state.Created || state.Tied) {
        Ada::Raise(Ada::Program_Error,
                   std::string(operation) + ": the new node must be created and not yet in a tree");
    }
    return state;
}

// ---- New text of an edited unit ----------------------------------------------

struct Span {
    size_t First;
    size_t Last;  // exclusive
};

bool Is_Blank(char32_t c) { return c == U' ' || c == U'\t'; }

// The code-point span of a node's own tokens; empty for a node without tokens.
Span Token_Span(const Unit_Impl& unit, const Bare_Node& node) {
    if (node.Is_Ghost()) return {0, 0};
    const auto& first = unit.Significant_Token(node.Token_Start);
    const auto& last = unit.Significant_Token(node.Token_End);
    return {first.Offset, static_cast<size_t>(last.Offset) + last.Length};
}

// Where the line that holds Offset begins.
size_t Line_Start(const Text_Type& text, size_t offset) {
    while (offset > 0 && text[offset - 1] != U'\n') --offset;
    return offset;
}

// Whether only blanks stand before Offset on its line.
bool Starts_Line(const Text_Type& text, size_t offset) {
    size_t before = offset;
    while (before > 0 && Is_Blank(text[before - 1])) --before;
    return before == 0 || text[before - 1] == U'\n';
}

// The blanks that open the line holding Offset.
Text_Type Indentation(const Text_Type& text, size_t offset) {
    const size_t start = Line_Start(text, offset);
    size_t end = start;
    while (end < text.size() && Is_Blank(text[end])) ++end;
    return text.substr(start, end - start);
}

// The offset just after the line end that follows Offset when only blanks
// (and, with Comment_Allowed, a comment) stand between them; npos otherwise.
// The end of the text counts as a line end.
size_t Past_Line_End(const Text_Type& text, size_t offset, bool comment_allowed) {
    size_t at = offset;
    while (at < text.size() && Is_Blank(text[at])) ++at;
    if (comment_allowed && text.compare(at, 2, U"--") == 0) {
        while (at < text.size() && text[at] != U'\n') ++at;
    }
    if (at < text.size() && text[at] == U'\r' && at + 1 < text.size() && text[at + 1] == U'\n') ++at;
    if (at == text.size()) return at;
    return text[at] == U'\n' ? at + 1 : Text_Type::npos;
}

// A removed span that stood alone on its lines takes with it the blanks
// before it on its first line and its line end (blanks before the line end
// too); otherwise only its own text goes.
Span Widen(const Text_Type& text, Span span) {
    if (!Starts_Line(text, span.First)) return span;
    const size_t past = Past_Line_End(text, span.Last, /*comment_allowed=*/false);
    if (past == Text_Type::npos) return span;
    return {Line_Start(text, span.First), past};
}

// One change of the old text: the code points First .. Last - 1 give way to
// Text (an insertion when the span is empty).
struct Edit {
    size_t First;
    size_t Last;
    Text_Type Text;
};

// The removals, each widened; children removed side by side (nested ones,
// or several on one line with only blanks between) are one removal, so their
// line goes as a whole.
void Add_Removals(const Unit_Rewriting_State& state, std::vector<Edit>& edits) {
    const Unit_Impl& unit = *state.Unit;
    const Text_Type& text = unit.Text;
    std::vector<Span> spans;
    for (const Bare_Node* node : state.Removed) {
        Span span = Token_Span(unit, *node);
        if (span.Last > span.First) spans.push_back(span);
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.First < b.First; });

    std::vector<Span> merged;
    for (const Span& span : spans) {
        if (!merged.empty()) {
            Span& last = merged.back();
            size_t gap = last.Last;
            while (gap < span.First && Is_Blank(text[gap])) ++gap;
            if (span.First <= gap) {
                last.Last = std::max(last.Last, span.Last);
                continue;
            }
        }
        merged.push_back(span);
    }
    for (const Span& span : merged) {
        const Span wide = Widen(text, span);
        edits.push_back({wide.First, wide.Last, {}});
    }
}

// A node's text, in the old text, that stands for a child of an edited list:
// an original child's own, or that of the node a created child replaced;
// none for an inserted child.
const Bare_Node* Place_Holder(const Rewriting_State& owner, const Unit_Impl& unit, Bare_Node* child) {
    if (child == nullptr) return nullptr;
    if (child->Unit == &unit) return child;
    auto it = owner.Nodes.find(child);
    return it == owner.Nodes.end() ? nullptr : it->second->Replaces;
}

// The insertion of a created child of an edited list: on a line of its own
// before the next child that has a place in the old text, at that child's
// indentation; else after the previous one; else where the list's first
// original child stood; else one level below the line of the token before
// the (empty) list.
Edit Insertion(const Rewriting_State& owner, const Unit_Impl& unit, const Bare_Node& list,
               const std::vector<Bare_Node*>& children, size_t position, const Text_Type& new_text) {
    const Text_Type& text = unit.Text;
    auto before_node = [&](const Bare_Node& anchor) -> Edit {
        const Span span = Token_Span(unit, anchor);
        if (Starts_Line(text, span.First)) {
            const size_t start = Line_Start(text, span.First);
            return {start, start, Indentation(text, span.First) + new_text + U"\n"};
        }
        return {span.First, span.First, new_text + U" "};
    };
    auto after = [&](size_t end, const Text_Type& indentation) -> Edit {
        const size_t past = Past_Line_End(text, end, /*comment_allowed=*/true);
        if (past == Text_Type::npos) return {end, end, U" " + new_text};
        const bool unterminated = past == text.size() && (past == 0 || text[past - 1] != U'\n');
        return {past, past, (unterminated ? U"\n" : U"") + indentation + new_text + U"\n"};
    };

    for (size_t i = position + 1; i < children.size(); ++i) {
        if (const Bare_Node* anchor = Place_Holder(owner, unit, children[i])) return before_node(*anchor);
    }
    for (size_t i = position; i-- > 0;) {
        if (const Bare_Node* anchor = Place_Holder(owner, unit, children[i])) {
            const Span span = Token_Span(unit, *anchor);
            return after(span.Last, Indentation(text, span.First));
        }
    }
    for (uint32_t i = 0; i < list.Child_Count; ++i) {
        if (list.Children[i] != nullptr && !list.Children[i]->Is_Ghost()) return before_node(*list.Children[i]);
    }
    if (list.Token_Start == 0) return {0, 0, new_text + U"\n"};
    const auto& previous = unit.Significant_Token(list.Token_Start - 1);
    const size_t end = static_cast<size_t>(previous.Offset) + previous.Length;
    return after(end, Indentation(text, previous.Offset) + U"   ");
}

Text_Type New_Text(const Unit_Rewriting_State& state) {
    const Unit_Impl& unit = *state.Unit;
    const Text_Type& text = unit.Text;

    std::vector<Edit> edits;
    Add_Removals(state, edits);
    for (const Node_Rewriting_State* created : state.Replacements) {
        const Span span = Token_Span(unit, *created->Replaces);
        edits.push_back({span.First, span.Last, created->Created_Text});
    }
    for (Node_Rewriting_State* list : state.Inserted_Into) {
        const std::vector<Bare_Node*>& children = Edited_Children(*list);
        for (size_t i = 0; i < children.size(); ++i) {
            if (children[i] == nullptr || children[i]->Unit == &unit) continue;
            const Node_Rewriting_State& created = *state.Owner->Nodes.at(children[i]);
            if (created.Replaces != nullptr) continue;
            edits.push_back(Insertion(*state.Owner, unit, *list->Node, children, i, created.Created_Text));
        }
    }
    // Insertions at one offset keep their order, and come before a span
    // that starts there.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.First != b.First ? a.First < b.First : a.Last - a.First < b.Last - b.First;
    });

    Text_Type result;
    result.reserve(text.size());
    size_t next = 0;
    for (const Edit& edit : edits) {
        // An edit inside text already removed goes with it.
        if (edit.First < next) {
            if (edit.Last <= next) continue;
        } else {
            result.append(text, next, edit.First - next);
        }
        result += edit.Text;
        next = std::max(next, edit.Last);
    }
    if (next < text.size()) result.append(text, next, text.size() - next);
    return result;
}

}  // namespace

Rewriting_Handle Handle(const Analysis_Context& context) {
    if (context.Is_Null()) return No_Rewriting_Handle;
    return Rewriting_Handle(Find_Open(context.Internal()));
}

Rewriting_Handle Start_Rewriting(const Analysis_Context& context) {
    if (context.Is_Null()) Ada::Raise(Ada::Program_Error, "Start_Rewriting on a null context");
    if (Find_Open(context.Internal())) {
        Ada::Raise(Ada::Program_Error, "a rewriting is already open on the context");
    }
    auto state = std::make_shared<Rewriting_State>();
    state->Context = context.Internal()->weak_from_this();
    Open_Rewritings()[context.Internal()] = state;
    context.Internal()->Rewriting_Open = true;
    return Rewriting_Handle(state);
}

Analysis_Context Context(const Rewriting_Handle& handle) {
    if (handle.Is_Null()) return Analysis_Context();
    return Analysis_Context(handle.Internal()->Context.lock());
}

void Abort_Rewriting(Rewriting_Handle& handle) {
    Close(Open_State(handle));
    handle = No_Rewriting_Handle;
}

Unit_Rewriting_Handle Handle(const Analysis_Unit& unit) {
    if (unit.Is_Null()) Ada::Raise(Ada::Program_Error, "Handle of a null unit");
    Rewriting_State& state = Open_State_Of(unit.Internal()->Context);
    return Unit_Rewriting_Handle(&Unit_State(state, unit.Internal()));
}

Node_Rewriting_Handle Handle(const Ada_Node& node) {
    if (node.Is_Null()) Ada::Raise(Ada::Program_Error, "Handle of a null node");
    Rewriting_State& state = Open_State_Of(node.Internal()->Unit->Context);
    return Node_Rewriting_Handle(&Node_State(state, node.Internal()));
}

Analysis_Unit Unit(const Unit_Rewriting_Handle& handle) {
    if (handle.Is_Null()) return Analysis_Unit();
    return Unit_Value(handle.Internal()->Unit);
}

Ada_Node Node(const Node_Rewriting_Handle& handle) {
    if (handle.Is_Null()) return Ada_Node();
    return Ada_Node(handle.Internal()->Node);
}

Ada_Node_Kind_Type Kind(const Node_Rewriting_Handle& handle) {
    return Checked(handle).Node->Kind;
}

std::vector<Unit_Rewriting_Handle> Unit_Handles(const Rewriting_Handle& handle) {
    std::vector<Unit_Rewriting_Handle> result;
    for (Unit_Rewriting_State* unit : Open_State(handle).Modified_Units) {
        result.emplace_back(unit);
    }
    return result;
}

int Children_Count(const Node_Rewriting_Handle& handle) {
    return static_cast<int>(Edited_Children(Checked(handle)).size());
}

Node_Rewriting_Handle Child(const Node_Rewriting_Handle& handle, int index) {
    Node_Rewriting_State& state = Checked(handle);
    std::vector<Bare_Node*>& children = Edited_Children(state);
    if (index < 1 || index > static_cast<int>(children.size()) || children[index - 1] == nullptr) {
        return No_Node_Rewriting_Handle;
    }
    return Node_Rewriting_Handle(&Node_State(*state.Owner, children[index - 1]));
}

void Remove_Child(const Node_Rewriting_Handle& handle, int index) {
    Node_Rewriting_State& state = Checked(handle);
    if (!Implementation::Is_List_Kind(state.Node->Kind)) {
        Ada::Raise(Ada::Program_Error, "Remove_Child on a node that is not a list");
    }
    std::vector<Bare_Node*>& children = Edited_Children(state);
    if (index < 1 || index > static_cast<int>(children.size())) {
        Ada::Raise(Ada::Constraint_Error, "Remove_Child: index " + std::to_string(index) +
                                              " not in 1 .. " + std::to_string(children.size()));
    }
    Bare_Node* removed = children[index - 1];
    children.erase(children.begin() + (index - 1));
    Unit_Rewriting_State& unit = *state.Unit;
    if (removed != nullptr && removed->Unit == unit.Unit) {
        unit.Removed.push_back(removed);
    } else if (removed != nullptr) {
        // A created child leaves the tree again; it had no text of its own here.
        Node_Rewriting_State& created = *state.Owner->Nodes.at(removed);
        created.Tied = false;
        if (created.Replaces != nullptr) unit.Removed.push_back(created.Replaces);
        std::erase(unit.Replacements, &created);
        created.Replaces = nullptr;
    }
    Mark_Modified(unit);
}

Node_Rewriting_Handle Create_From_Template(const Rewriting_Handle& handle, const Text_Type& template_text,
                                           Grammar_Rule rule) {
    Rewriting_State& state = Open_State(handle);
    std::shared_ptr<Context_Impl> context = state.Context.lock();
    auto unit = std::make_unique<Unit_Impl>();
    unit->Context = context.get();
    unit->Charset = context ? context->Charset : std::string();
    unit->Text = template_text;
    unit->Parse(rule);
    if (!unit->Diagnostics.empty() || unit->Root == nullptr) {
        Ada::Raise("LANGKIT_SUPPORT.ERRORS.REWRITING.TEMPLATE_INSTANTIATION_ERROR",
                   "the template does not parse under its rule");
    }
    Bare_Node* root = unit->Root;
    state.Templates.push_back(std::move(unit));

    auto created = std::make_unique<Node_Rewriting_State>();
    created->Owner = &state;
    created->Node = root;
    created->Created = true;
    created->Created_Text = template_text;
    Node_Rewriting_State* result = created.get();
    state.Nodes[root] = std::move(created);
    return Node_Rewriting_Handle(result);
}

void Replace(const Node_Rewriting_Handle& handle, const Node_Rewriting_Handle& by) {
    Node_Rewriting_State& state = Checked(handle);
    Node_Rewriting_State& created = Untied_New_Node(by, "Replace");
    if (state.Created) Ada::Raise(Ada::Program_Error, "Replace: only a node of a unit's tree can be replaced");
    Bare_Node* parent = state.Node->Parent;
    if (parent == nullptr) Ada::Raise(Ada::Program_Error, "Replace: a unit's root cannot be replaced");
    std::vector<Bare_Node*>& siblings = Edited_Children(Node_State(*state.Owner, parent));
    auto slot = std::find(siblings.begin(), siblings.end(), state.Node);
    if (slot == siblings.end()) Ada::Raise(Ada::Program_Error, "Replace: the node is no longer in the tree");
    *slot = created.Node;
    created.Tied = true;
    created.Replaces = state.Node;
    state.Unit->Replacements.push_back(&created);
    Mark_Modified(*state.Unit);
}

void Insert_Child(const Node_Rewriting_Handle& handle, int index, const Node_Rewriting_Handle& child) {
    Node_Rewriting_State& state = Checked(handle);
    Node_Rewriting_State& created = Untied_New_Node(child, "Insert_Child");
    if (state.Created || !Implementation::Is_List_Kind(state.Node->Kind)) {
        Ada::Raise(Ada::Program_Error, "Insert_Child on a node that is not a list of a unit's tree");
    }
    std::vector<Bare_Node*>& children = Edited_Children(state);
    if (index < 1 || index > static_cast<int>(children.size()) + 1) {
        Ada::Raise(Ada::Constraint_Error, "Insert_Child: index " + std::to_string(index) +
                                              " not in 1 .. " + std::to_string(children.size() + 1));
    }
    children.insert(children.begin() + (index - 1), created.Node);
    created.Tied = true;
    Unit_Rewriting_State& unit = *state.Unit;
    if (std::find(unit.Inserted_Into.begin(), unit.Inserted_Into.end(), &state) == unit.Inserted_Into.end()) {
        unit.Inserted_Into.push_back(&state);
    }
    Mark_Modified(unit);
}

Apply_Result Apply(Rewriting_Handle& handle) {
    Rewriting_State& state = Open_State(handle);

    // Every new text is checked before any unit changes, so that a failure
    // leaves the whole context as it was.
    std::vector<std::pair<Unit_Rewriting_State*, Text_Type>> texts;
    for (Unit_Rewriting_State* unit : state.Modified_Units) {
        Text_Type text = New_Text(*unit);
        Unit_Impl trial;
        trial.Context = unit->Unit->Context;
        trial.File_Name = unit->Unit->File_Name;
        trial.Charset = unit->Unit->Charset;
        trial.Tab_Stop = unit->Unit->Tab_Stop;
        trial.Text = text;
        trial.Parse(Implementation::Grammar_Rule::Compilation_Rule);
        if (!trial.Diagnostics.empty()) {
            Apply_Result failure;
            failure.Success = false;
            failure.Unit = Unit_Value(unit->Unit);
            failure.Diagnostics = trial.Diagnostics;
            return failure;
        }
        texts.emplace_back(unit, std::move(text));
    }

    for (auto& [unit, text] : texts) {
        Unit_Impl& target = *unit->Unit;
        target.Text = std::move(text);
        target.Diagnostics.clear();
        target.Tokens = {};
        target.Parse(Implementation::Grammar_Rule::Compilation_Rule);
    }
    Close(state);
    handle = No_Rewriting_Handle;
    return Apply_Result{};
}

}  // namespace Libadalang::Rewriting
