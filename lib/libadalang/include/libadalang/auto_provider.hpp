// Libadalang.Auto_Provider: source files found under directories, and a unit
// provider that knows the units those files hold. A program that uses it
// links the target gnatcoll (for GNATCOLL::VFS).
#pragma once

#include <map>
#include <regex>
#include <string>
#include <utility>

#include "gnatcoll/vfs.hpp"
#include "libadalang/analysis.hpp"

namespace Libadalang::Auto_Provider {

// The default of Find_Files: the usual Ada source suffixes.
const std::regex& Default_Source_Filename_Pattern();

// Every regular file under each of Directories, at any depth, whose base name
// Name_Pattern matches (searched anywhere in the name). Symbolic links are
// followed, to files and to directories, wherever they lead, and kept in the
// paths as met; only a link that leads to the start directory or to a
// directory that holds it is not followed, since it would walk the start
// again with everything beside it: when Ancestor_Links is given, each such
// link is appended to it, as met. Hidden entries are included; a start that
// is not a directory yields nothing. Each directory is entered once, under
// the first path met (the smallest, since entries are taken in name order),
// so a link cycle ends and the walk takes time in the tree's real size.
// GNATCOLL.VFS.VFS_DIRECTORY_ERROR when a directory cannot be read.
GNATCOLL::VFS::File_Array_Access Find_Files(const std::regex& name_pattern,
                                            const GNATCOLL::VFS::File_Array& directories,
                                            GNATCOLL::VFS::File_Array* ancestor_links = nullptr);

class Auto_Unit_Provider : public Analysis::Unit_Provider_Interface {
public:
    std::string Get_Unit_Filename(const Langkit_Support::Text::Text_Type& name,
                                  Analysis::Analysis_Unit_Kind kind) const override;

private:
    friend Auto_Unit_Provider Create_Auto_Provider(const GNATCOLL::VFS::File_Array&,
                                                   const std::string&);
    // (lower-case dotted unit name, kind) -> full name of the file.
    std::map<std::pair<std::string, Analysis::Analysis_Unit_Kind>, std::string> mapping_;
};

// Parses each input file once, in a context of its own with Charset, and
// enters every compilation unit of the files that parse without diagnostics;
// when two files hold the same unit, the earlier file wins.
Auto_Unit_Provider Create_Auto_Provider(const GNATCOLL::VFS::File_Array& input_files,
                                        const std::string& charset = "iso-8859-1");

}  // namespace Libadalang::Auto_Provider
