// kind_census: how often each node kind, and each kind in each child slot,
// appears in the trees of the Ada sources under the given directories.
//
//   kind_census DIR...
//
// Prints, for every concrete kind, its count and a first occurrence; then,
// for every field, the kinds found in it (with a first occurrence each) and
// how often it was null or an empty list, and the kinds found in each list
// field. A line starting with "!" is a child that contradicts the field's
// null rule (a null in a field that is never null, a child in a field that
// is always null), a node whose child count differs from its kind's, or a
// child whose tokens are outside its parent's or overlap its previous
// sibling's. Kinds never built are listed at the end. Exits with 1 when
// there is a "!" line.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ada_exception.hpp"
#include "ada_sources.hpp"
#include "libadalang/analysis.hpp"

namespace fs = std::filesystem;
namespace LAL = Libadalang::Analysis;
using Libadalang::Common::Ada_Node_Kind_Type;

namespace {

constexpr const char* Charset = "iso-8859-1";

struct Field_Info {
    std::string Name;
    std::string Null_Rule;
};

struct Kind_Info {
    std::string Name;
    std::vector<Field_Info> Fields;  // child slots, in order
    bool Is_List = false;
};

std::map<int, Kind_Info> Kind_Table() {
    std::map<int, Kind_Info> table;
#define ADA_KIND(Kind, Number, Image) table[Number].Name = Image;
#include "libadalang/ada_kinds.def"
#undef ADA_KIND
#define ADA_KIND_CHILD(Kind, Position, Accessor, Dump_Name, Null_Rule)                       \
    if (Position > 0) {                                                                      \
        auto& fields = table[static_cast<int>(Libadalang::Common::Ada_##Kind)].Fields;       \
        if (fields.size() < static_cast<size_t>(Position)) fields.resize(Position);          \
        fields[Position - 1] = Field_Info{Dump_Name, #Null_Rule};                            \
    }
#include "libadalang/ada_kind_children.def"
#undef ADA_KIND_CHILD
    return table;
}

struct Seen {
    long Count = 0;
    std::string First;  // file:line:column of the first occurrence
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: kind_census DIR...\n";
        return 2;
    }
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        Ada_Sources::Add(argv[i], files);
    }
    std::sort(files.begin(), files.end());

    auto table = Kind_Table();
    std::map<int, Seen> kinds;
    // (kind, slot) -> child kind name ("null", "empty <List>") -> seen
    std::map<std::pair<int, int>, std::map<std::string, Seen>> slots;
    // (kind, slot) of a list child -> element kind name -> seen
    std::map<std::pair<int, int>, std::map<std::string, Seen>> list_elements;
    std::vector<std::string> violations;

    auto context = LAL::Create_Context(Charset);
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        LAL::Analysis_Unit unit;
        try {
            unit = context.Get_From_Buffer(path, Charset, buffer.str());
        } catch (const Ada::Exception& e) {
            std::cerr << path << ": raised " << e.what() << "\n";
            continue;
        }
        std::string file = fs::path(path).filename().string();
        auto where = [&](const LAL::Ada_Node& node) {
            auto range = node.Sloc_Range();
            return file + ":" + std::to_string(range.Start.Line) + ":" + std::to_string(range.Start.Column);
        };
        auto note = [&](Seen& seen, const LAL::Ada_Node& node) {
            if (seen.Count++ == 0) seen.First = where(node);
        };
        unit.Root().Traverse([&](const LAL::Ada_Node& node) {
            int kind = static_cast<int>(node.Kind());
            note(kinds[kind], node);
            const Kind_Info& info = table[kind];
            bool is_list = Libadalang::Implementation::Is_List_Kind(node.Kind());
            int count = node.Children_Count();
            if (!is_list && count != static_cast<int>(info.Fields.size()))
                violations.push_back("! " + info.Name + " has " + std::to_string(count) + " children at " +
                                     where(node));
            // Children that consumed tokens lie inside the node, in order.
            uint32_t previous_end = 0;
            bool first_token_child = true;
            for (int i = 1; i <= count; ++i) {
                LAL::Ada_Node child = node.Child(i);
                if (child.Is_Null() || child.Is_Ghost() || node.Is_Ghost()) continue;
                uint32_t start = child.Token_Start().Index(), end = child.Token_End().Index();
                if (start < node.Token_Start().Index() || end > node.Token_End().Index() ||
                    (!first_token_child && start <= previous_end))
                    violations.push_back("! " + info.Name + " child " + std::to_string(i) + " out of place at " +
                                         where(child));
                previous_end = end;
                first_token_child = false;
            }
            if (is_list) return LAL::Into;
            for (int i = 1; i <= count; ++i) {
                LAL::Ada_Node child = node.Child(i);
                std::string label;
                if (child.Is_Null())
                    label = "null";
                else if (Libadalang::Implementation::Is_List_Kind(child.Kind()) && child.Children_Count() == 0)
                    label = "empty " + child.Kind_Name();
                else
                    label = child.Kind_Name();
                note(slots[{kind, i}][label], child.Is_Null() ? node : child);
                if (!child.Is_Null() && Libadalang::Implementation::Is_List_Kind(child.Kind())) {
                    auto& elements = list_elements[{kind, i}];
                    for (int j = 1; j <= child.Children_Count(); ++j) {
                        LAL::Ada_Node element = child.Child(j);
                        note(elements[element.Is_Null() ? "null" : element.Kind_Name()],
                             element.Is_Null() ? child : element);
                    }
                }
                if (i > static_cast<int>(info.Fields.size())) continue;
                const std::string& rule = info.Fields[i - 1].Null_Rule;
                bool may_be_null = rule == "Optional" || rule == "Always_Null";
                bool bad = child.Is_Null() ? !may_be_null : rule == "Always_Null";
                if (bad && slots[{kind, i}][label].Count == 1)
                    violations.push_back("! " + info.Name + "." + info.Fields[i - 1].Name + " (" + rule + ") is " +
                                         label + " at " + where(node));
            }
            return LAL::Into;
        });
    }

    std::cout << "== kinds\n";
    for (const auto& [number, info] : table) {
        auto it = kinds.find(number);
        if (it == kinds.end()) continue;
        std::cout << number << " " << info.Name << " " << it->second.Count << " " << it->second.First << "\n";
    }
    std::cout << "== fields\n";
    for (const auto& [key, children] : slots) {
        const Kind_Info& info = table[key.first];
        std::string field = key.second <= static_cast<int>(info.Fields.size())
                                ? info.Fields[key.second - 1].Name + " (" + info.Fields[key.second - 1].Null_Rule + ")"
                                : "#" + std::to_string(key.second);
        std::cout << info.Name << "." << field << ":";
        for (const auto& [label, seen] : children) std::cout << " " << label << "=" << seen.Count << "@" << seen.First;
        std::cout << "\n";
    }
    std::cout << "== list elements\n";
    for (const auto& [key, elements] : list_elements) {
        const Kind_Info& info = table[key.first];
        std::string field =
            key.second <= static_cast<int>(info.Fields.size()) ? info.Fields[key.second - 1].Name : "#";
        std::cout << info.Name << "." << field << "[]:";
        for (const auto& [label, seen] : elements) std::cout << " " << label << "=" << seen.Count << "@" << seen.First;
        std::cout << "\n";
    }
    std::cout << "== violations\n";
    for (const auto& line : violations) std::cout << line << "\n";
    std::cout << "== never built\n";
    for (const auto& [number, info] : table)
        if (!kinds.count(number)) std::cout << number << " " << info.Name << "\n";
    return violations.empty() ? 0 : 1;
}
