#include "libadalang/rewriting.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "ada_exception.hpp"

namespace Libadalang::Rewriting {

using Implementation::Bare_Node;
using Implementation::Context_Impl;
using Implementation::Unit_Impl;
using Langkit_Support::Text::Text_Type;

struct Node_Rewriting_State {
    Rewriting_State* Owner = nullptr;
    Unit_Rewriting_State* Unit = nullptr;
    Bare_Node* Node = nullptr;
    bool Children_Loaded = false;
    std::vector<Bare_Node*> Children;  // as edited; filled on first use
};

struct Unit_Rewriting_State {
    Rewriting_State* Owner = nullptr;
    Unit_Impl* Unit = nullptr;
    bool Modified = false;
    std::vector<Bare_Node*> Removed;
};

struct Rewriting_State {
    std::weak_ptr<Context_Impl> Context;
    bool Open = true;
    std::map<Unit_Impl*, std::unique_ptr<Unit_Rewriting_State>> Units;
    std::map<Bare_Node*, std::unique_ptr<Node_Rewriting_State>> Nodes;
    std::vector<Unit_Rewriting_State*> Modified_Units;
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

// A removed span that stood alone on its lines takes with it the blanks
// before it on its first line and its line end (blanks before the line end
// too); otherwise only its own text goes.
Span Widen(const Text_Type& text, Span span) {
    size_t before = span.First;
    while (before > 0 && Is_Blank(text[before - 1])) --before;
    const bool starts_line = before == 0 || text[before - 1] == U'\n';

    size_t after = span.Last;
    while (after < text.size() && Is_Blank(text[after])) ++after;
    if (after < text.size() && text[after] == U'\r' && after + 1 < text.size() &&
        text[after + 1] == U'\n') {
        ++after;
    }
    const bool ends_line = after == text.size() || text[after] == U'\n';

    if (starts_line && ends_line) return {before, after < text.size() ? after + 1 : after};
    return span;
}

Text_Type New_Text(const Unit_Rewriting_State& state) {
    const Unit_Impl& unit = *state.Unit;
    const Text_Type& text = unit.Text;

    std::vector<Span> spans;
    for (const Bare_Node* node : state.Removed) {
        Span span = Token_Span(unit, *node);
        if (span.Last > span.First) spans.push_back(span);
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.First < b.First; });

    // Children removed side by side (nested ones, or several on one line with
    // only blanks between) are one removal, so their line goes as a whole.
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

    Text_Type result;
    result.reserve(text.size());
    size_t next = 0;
    for (const Span& span : merged) {
        Span wide = Widen(text, span);
        wide.First = std::max(wide.First, next);
        if (wide.First > next) result.append(text, next, wide.First - next);
        next = std::max(next, wide.Last);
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
    if (removed != nullptr) unit.Removed.push_back(removed);
    if (!unit.Modified) {
        unit.Modified = true;
        state.Owner->Modified_Units.push_back(&unit);
    }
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
