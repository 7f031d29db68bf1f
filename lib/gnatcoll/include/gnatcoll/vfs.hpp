// GNATCOLL.VFS: file names as the project library and the source walk hand
// them around. A file is its full name, kept exactly as it was made: never
// normalised, links never resolved, except where an operation says so.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace GNATCOLL::VFS {

class Virtual_File {
public:
    Virtual_File() = default;  // No_File

    bool Is_No_File() const { return full_name_.empty(); }
    // The path as made; directories end in "/".
    const std::string& Full_Name() const { return full_name_; }
    // The part after the last "/" of the full name, a directory's trailing "/" aside.
    std::string Base_Name() const;
    // Both follow symbolic links; false for a path that cannot be examined.
    bool Is_Regular_File() const;
    bool Is_Directory() const;

    friend bool operator==(const Virtual_File&, const Virtual_File&) = default;

private:
    friend Virtual_File Create(const std::string&, bool);
    friend Virtual_File Create_From_Dir(const Virtual_File&, const std::string&);
    friend Virtual_File Get_Current_Dir();
    std::string full_name_;
};

inline const Virtual_File No_File{};

// A file of the given name; a relative name is taken under the current
// directory. With Normalize, "." and ".." components and doubled separators
// are removed (links are not resolved).
Virtual_File Create(const std::string& full_filename, bool normalize = false);
// Dir's full name with one "/" after it, then Base_Name.
Virtual_File Create_From_Dir(const Virtual_File& dir, const std::string& base_name);
// The current working directory as the platform reports it, ending in "/";
// GNATCOLL.VFS.VFS_DIRECTORY_ERROR when the platform cannot tell it.
Virtual_File Get_Current_Dir();

using File_Array = std::vector<Virtual_File>;
using File_Array_Access = std::unique_ptr<File_Array>;

// Every entry of a directory but "." and "..", hidden ones included, each
// made with Create_From_Dir, in the platform's order.
// GNATCOLL.VFS.VFS_DIRECTORY_ERROR when the directory cannot be read.
File_Array_Access Read_Dir(const Virtual_File& dir);

// Ascending order of the normalised absolute path with every symbolic link
// resolved, compared byte by byte (unsigned); a prefix sorts first. Files of
// equal key (one file reached by several paths) keep the order of their full
// names, so the result does not depend on the input order. Answers the keys,
// in the new order.
std::vector<std::string> Sort(File_Array& files);

// The sort key of Sort: the resolved path, or the normalised absolute path of
// a file that cannot be resolved.
std::string Resolved_Name(const Virtual_File& file);

// Resolved_Name for many files at the cost of one resolution per directory
// (resolving a path reads every link along it): a file that is not itself a
// link is its directory's resolved path and its base name.
class Name_Resolver {
public:
    std::string Resolved_Name(const Virtual_File& file);
    // The directory's path with every symbolic link resolved, resolved once;
    // "" when it cannot be resolved.
    const std::string& Resolved_Directory(const std::string& dir);

private:
    // A directory's path as met -> its resolved path, or "".
    std::unordered_map<std::string, std::string> directories_;
};

// Dir (a resolved directory path) with one "/" and Name after it.
std::string Join(const std::string& dir, const std::string& name);

}  // namespace GNATCOLL::VFS
