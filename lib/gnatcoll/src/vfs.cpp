/*
 * Builds and inspects Virtual_File values, which hold an absolute path string, and lists
 * directories with POSIX calls. Create makes a relative name absolute against the current
 * directory and can remove ".", ".." and empty components; Create_From_Dir joins a directory and a
 * base name. A current directory or directory that cannot be read raises VFS_DIRECTORY_ERROR as an
 * Ada exception. Sort orders files by their resolved names, through a Name_Resolver that caches
 * realpath for each parent directory, so each directory is resolved once per sort.
 */
#include "gnatcoll/vfs.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string_view>

#include "ada_exception.hpp"

namespace GNATCOLL::VFS {

namespace {

constexpr const char* Directory_Error = "GNATCOLL.VFS.VFS_DIRECTORY_ERROR";

// The buffer starts at PATH_MAX bytes and doubles while getcwd reports ERANGE; any other error
// raises. The resize to strlen cuts off the unused zero bytes.
std::string Current_Dir_Name() {
    std::string buffer(PATH_MAX, '\0');
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            Ada::Raise(Directory_Error, std::string("current directory: ") + std::strerror(errno));
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

// Removes ".", ".." and empty components of an absolute path; keeps a
// trailing "/" when there was one.
std::string Normalize_Absolute(const std::string& path) {
    // Looping while start <= size visits the empty component after a trailing slash, which is then
    // dropped. Example: "/a/./b/../c/" splits into "", "a", ".", "b", "..", "c", "", keeps a and
    // c, and gives "/a/c/". A ".." at the root is ignored, so "/.." gives "/".
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    std::string result;
    for (const auto& part : parts) result += "/" + part;
    // An empty result stands for the root.
    if (result.empty() || (path.size() > 1 && path.back() == '/')) result += "/";
    return result;
}

// stat follows symbolic links, so the mode is the target's; a failed stat makes both tests below
// false.
bool Stat_Mode(const std::string& path, mode_t& mode) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    mode = info.st_mode;
    return true;
}

}  // namespace

// A trailing slash is dropped first, so "/a/b/" gives "b"; the root "/" keeps its slash and gives
// an empty name.
std::string Virtual_File::Base_Name() const {
    std::string name = full_name_;
    if (name.size() > 1 && name.back() == '/') name.pop_back();
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool Virtual_File::Is_Regular_File() const {
    mode_t mode = 0;
    return !Is_No_File() && Stat_Mode(full_name_, mode) && S_ISREG(mode);
}

bool Virtual_File::Is_Directory() const {
    mode_t mode = 0;
    return !Is_No_File() && Stat_Mode(full_name_, mode) && S_ISDIR(mode);
}

// An empty name gives a default file; a relative name is appended to the current directory, which
// ends in '/'.
Virtual_File Create(const std::string& full_filename, bool normalize) {
    Virtual_File file;
    if (full_filename.empty()) return file;
    file.full_name_ = full_filename.front() == '/' ? full_filename
                                                    : Get_Current_Dir().full_name_ + full_filename;
    if (normalize) file.full_name_ = Normalize_Absolute(file.full_name_);
    return file;
}

// No normalization happens here; a slash is added only when missing, so "/d" and "/d/" with "x"
// both give "/d/x".
Virtual_File Create_From_Dir(const Virtual_File& dir, const std::string& base_name) {
    Virtual_File file;
    file.full_name_ = dir.full_name_;
    if (file.full_name_.empty() || file.full_name_.back() != '/') file.full_name_ += '/';
    file.full_name_ += base_name;
    return file;
}

// The trailing slash lets Create append a relative name directly.
Virtual_File Get_Current_Dir() {
    Virtual_File dir;
    dir.full_name_ = Current_Dir_Name();
    if (dir.full_name_.back() != '/') dir.full_name_ += '/';
    return dir;
}

File_Array_Access Read_Dir(const Virtual_File& dir) {
    DIR* stream = opendir(dir.Full_Name().c_str());
    if (stream == nullptr)
        Ada::Raise(Directory_Error,
                   "cannot read directory " + dir.Full_Name() + ": " + std::strerror(errno));
    // Closes the stream on every exit from this function, raises included.
    struct Closer {
        DIR* stream;
        ~Closer() { closedir(stream); }
    } closer{stream};

    auto entries = std::make_unique<File_Array>();
    // readdir returns null both at the end and on error, so errno is cleared before each call and
    // only a nonzero value after the loop means an error.
    errno = 0;
    while (const dirent* entry = readdir(stream)) {
        std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            entries->push_back(Create_From_Dir(dir, std::string(name)));
        errno = 0;
    }
    if (errno != 0)
        Ada::Raise(Directory_Error,
                   "cannot read directory " + dir.Full_Name() + ": " + std::strerror(errno));
    return entries;
}

// realpath with a null buffer allocates the result, which is freed after copying. When it fails,
// as for a missing file, the name is only normalized lexically, without resolving links.
std::string Resolved_Name(const Virtual_File& file) {
    if (file.Is_No_File()) return {};
    if (char* resolved = realpath(file.Full_Name().c_str(), nullptr)) {
        std::string result(resolved);
        std::free(resolved);
        return result;
    }
    return Normalize_Absolute(file.Full_Name());
}

std::string Join(const std::string& dir, const std::string& name) {
    return dir.ends_with('/') ? dir + name : dir + '/' + name;
}

// Only the parent directory is resolved, through the cache, and the base name appended:
// "/x/y/f.adb" resolves "/x/y/" once for all its files. A base that is empty, "." or "..", a
// symbolic link, a failed lstat or an unresolvable directory falls back to resolving the whole
// name.
std::string Name_Resolver::Resolved_Name(const Virtual_File& file) {
    const std::string& full_name = file.Full_Name();
    const size_t slash = full_name.rfind('/');
    if (slash == std::string::npos) return GNATCOLL::VFS::Resolved_Name(file);
    const std::string base = full_name.substr(slash + 1);
    struct stat info {};
    if (base.empty() || base == "." || base == ".." || lstat(full_name.c_str(), &info) != 0 ||
        S_ISLNK(info.st_mode))
        return GNATCOLL::VFS::Resolved_Name(file);

    const std::string& dir = Resolved_Directory(full_name.substr(0, slash + 1));
    if (dir.empty()) return GNATCOLL::VFS::Resolved_Name(file);
    return Join(dir, base);
}

// try_emplace stores an empty string on first sight; a failed realpath leaves it empty, which the
// caller reads as unresolved, and that failure is remembered, not retried.
const std::string& Name_Resolver::Resolved_Directory(const std::string& dir) {
    auto [place, added] = directories_.try_emplace(dir);
    if (added) {
        if (char* resolved = realpath(dir.c_str(), nullptr)) {
            place->second = resolved;
            std::free(resolved);
        }
    }
    return place->second;
}

// Each key is computed once per file; sorting indices and then moving files into place moves each
// file once. Returns the keys in the new order.
std::vector<std::string> Sort(File_Array& files) {
    Name_Resolver resolver;
    std::vector<std::string> keys;
    keys.reserve(files.size());
    for (const auto& file : files) keys.push_back(resolver.Resolved_Name(file));

    // std::string compares char_traits<char>, which orders bytes as unsigned.
    std::vector<size_t> order(files.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        // Files with equal resolved names are ordered by their full names.
        if (int c = keys[a].compare(keys[b])) return c < 0;
        return files[a].Full_Name() < files[b].Full_Name();
    });

    File_Array sorted;
    std::vector<std::string> sorted_keys;
    sorted.reserve(files.size());
    sorted_keys.reserve(files.size());
    for (size_t index : order) {
        sorted.push_back(std::move(files[index]));
        sorted_keys.push_back(std::move(keys[index]));
    }
    files = std::move(sorted);
    return sorted_keys;
}

}  // namespace GNATCOLL::VFS
