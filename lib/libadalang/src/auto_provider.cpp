#include "libadalang/auto_provider.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <vector>

#include <sys/stat.h>

namespace Libadalang::Auto_Provider {

namespace VFS = GNATCOLL::VFS;
using Analysis::Ada_Node;
using Analysis::Analysis_Unit_Kind;
using Langkit_Support::Text::Text_Type;

const std::regex& Default_Source_Filename_Pattern() {
    static const std::regex pattern(R"(.*\.(ad.|a|spc|bdy)$)");
    return pattern;
}

namespace {

enum class Entry_Kind { Other, Regular_File, Directory, Ancestor_Link };

// What the walk learns of one entry: its kind, links followed, and for a
// directory its resolved path.
struct Examined {
    Entry_Kind Kind = Entry_Kind::Other;
    std::string Resolved;
};

bool Inside(const std::string& path, const std::string& root) {
    return root == "/" || (path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/'));
}

// An entry of a directory whose resolved path is Resolved_Dir. Only a link
// costs a resolution; one that leads to Root or to a directory holding it is
// an Ancestor_Link, since walking it would walk Root again and everything
// beside it.
Examined Examine(const VFS::Virtual_File& entry, const std::string& resolved_dir, const std::string& root) {
    struct stat info {};
    if (lstat(entry.Full_Name().c_str(), &info) != 0) return {};
    Examined result;
    if (S_ISLNK(info.st_mode)) {
        char* target = realpath(entry.Full_Name().c_str(), nullptr);
        if (target == nullptr) return {};
        result.Resolved = target;
        std::free(target);
        if (Inside(root, result.Resolved)) return {Entry_Kind::Ancestor_Link, std::move(result.Resolved)};
        if (stat(result.Resolved.c_str(), &info) != 0) return {};
    }
    if (S_ISREG(info.st_mode)) result.Kind = Entry_Kind::Regular_File;
    if (S_ISDIR(info.st_mode)) {
        result.Kind = Entry_Kind::Directory;
        if (result.Resolved.empty()) result.Resolved = VFS::Join(resolved_dir, entry.Base_Name());
    }
    return result;
}

// One directory being walked: its entries, its resolved path and how far the
// walk has got.
struct Frame {
    VFS::File_Array_Access Entries;
    std::string Resolved;
    size_t Next = 0;
};

// Entries in the byte order of their names each followed by "/": depth first,
// the walk then meets every directory first under the smallest of its paths,
// the one that the source list keeps.
void Sort_By_Name(VFS::File_Array& entries) {
    std::vector<std::pair<std::string, VFS::Virtual_File>> keyed;
    keyed.reserve(entries.size());
    for (auto& entry : entries) keyed.emplace_back(entry.Base_Name() + '/', std::move(entry));
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) entries[i] = std::move(keyed[i].second);
}

void Walk(const std::regex& name_pattern, const VFS::Virtual_File& start, VFS::File_Array& found,
          VFS::File_Array* ancestor_links) {
    // Each directory is entered once, whatever the links that lead to it: a
    // link back to an ancestor ends, and links that fan out to one directory
    // cost no more than a single path to it.
    std::set<std::string> entered;
    std::vector<Frame> branch;
    auto enter = [&](const VFS::Virtual_File& dir, const std::string& resolved) {
        if (!entered.insert(resolved).second) return;
        VFS::File_Array_Access entries = VFS::Read_Dir(dir);
        Sort_By_Name(*entries);
        branch.push_back(Frame{std::move(entries), resolved, 0});
    };

    const std::string root = VFS::Resolved_Name(start);
    enter(start, root);
    while (!branch.empty()) {
        Frame& frame = branch.back();
        if (frame.Next == frame.Entries->size()) {
            branch.pop_back();
            continue;
        }
        const VFS::Virtual_File entry = (*frame.Entries)[frame.Next++];
        const Examined examined = Examine(entry, frame.Resolved, root);
        switch (examined.Kind) {
            case Entry_Kind::Regular_File:
                if (std::regex_search(entry.Base_Name(), name_pattern)) found.push_back(entry);
                break;
            case Entry_Kind::Directory:
                enter(VFS::Create_From_Dir(entry, ""), examined.Resolved);
                break;
            case Entry_Kind::Ancestor_Link:
                if (ancestor_links != nullptr) ancestor_links->push_back(entry);
                break;
            case Entry_Kind::Other:
                break;
        }
    }
}

char32_t To_Lower(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    return c;
}

// The dotted image of a unit name ("Ada.Text_IO"), or "" for a name that is
// not an identifier or a dotted name of identifiers.
Text_Type Name_Image(const Ada_Node& name) {
    if (name.Is_Null()) return {};
    switch (name.Kind()) {
        case Common::Ada_Identifier:
            return name.Text();
        case Common::Ada_Dotted_Name: {
            const auto dotted = name.As_Dotted_Name();
            Text_Type prefix = Name_Image(dotted.F_Prefix());
            Text_Type suffix = Name_Image(dotted.F_Suffix());
            if (prefix.empty() || suffix.empty()) return {};
            return prefix + U"." + suffix;
        }
        case Common::Ada_Defining_Name:
            return Name_Image(name.As_Defining_Name().F_Name());
        default:
            return {};
    }
}

// The name and kind of one compilation unit; an empty name when it has none.
std::pair<Text_Type, Analysis_Unit_Kind> Unit_Key(const Ada_Node& compilation_unit) {
    const Ada_Node body = compilation_unit.As_Compilation_Unit().F_Body();
    if (body.Is_Null()) return {};
    if (body.Kind() == Common::Ada_Subunit) {
        const auto subunit = body.As_Subunit();
        const Ada_Node subunit_body = subunit.F_Body();
        if (subunit_body.Is_Null()) return {};
        Text_Type parent = Name_Image(subunit.F_Name());
        Text_Type own = Name_Image(subunit_body.P_Defining_Name());
        if (parent.empty() || own.empty()) return {};
        return {parent + U"." + own, Analysis_Unit_Kind::Unit_Body};
    }
    if (body.Kind() != Common::Ada_Library_Item) return {};
    const Ada_Node item = body.As_Library_Item().F_Item();
    if (item.Is_Null() || item.Kind() == Common::Ada_Error_Decl) return {};
    const auto kind = Analysis::Is_A<Analysis::Body_Node>(item)
                          ? Analysis_Unit_Kind::Unit_Body
                          : Analysis_Unit_Kind::Unit_Specification;
    return {Name_Image(item.P_Defining_Name()), kind};
}

std::string Key_Text(const Text_Type& name) {
    Text_Type lower;
    lower.reserve(name.size());
    for (char32_t c : name) lower.push_back(To_Lower(c));
    return Langkit_Support::Text::Encode(lower, "utf-8");
}

}  // namespace

VFS::File_Array_Access Find_Files(const std::regex& name_pattern, const VFS::File_Array& directories,
                                  VFS::File_Array* ancestor_links) {
    auto found = std::make_unique<VFS::File_Array>();
    for (const auto& dir : directories)
        if (dir.Is_Directory()) Walk(name_pattern, dir, *found, ancestor_links);
    return found;
}

std::string Auto_Unit_Provider::Get_Unit_Filename(const Text_Type& name,
                                                  Analysis_Unit_Kind kind) const {
    auto it = mapping_.find({Key_Text(name), kind});
    return it == mapping_.end() ? std::string() : it->second;
}

Auto_Unit_Provider Create_Auto_Provider(const VFS::File_Array& input_files,
                                        const std::string& charset) {
    Auto_Unit_Provider provider;
    for (const auto& file : input_files) {
        // A context per file: only the unit names are kept, not the trees.
        const auto context = Analysis::Create_Context(charset);
        const auto unit = context.Get_From_File(file.Full_Name());
        if (unit.Has_Diagnostics()) continue;
        const Ada_Node root = unit.Root();
        if (root.Is_Null()) continue;
        std::vector<Ada_Node> compilation_units;
        if (root.Kind() == Common::Ada_Compilation_Unit)
            compilation_units.push_back(root);
        else if (root.Kind() == Common::Ada_Compilation_Unit_List)
            compilation_units = root.Children();
        for (const auto& compilation_unit : compilation_units) {
            if (compilation_unit.Is_Null() || compilation_unit.Kind() != Common::Ada_Compilation_Unit)
                continue;
            auto [name, kind] = Unit_Key(compilation_unit);
            if (name.empty()) continue;
            provider.mapping_.try_emplace({Key_Text(name), kind}, file.Full_Name());
        }
    }
    return provider;
}

}  // namespace Libadalang::Auto_Provider
