// Finding the Ada sources a benchmark reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace Ada_Sources {

inline bool Is_Ada_Source(const std::filesystem::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".ads" || ext == ".adb";
}

// Appends the paths of the Ada sources (.ads, .adb) under Dir, at any depth,
// to Files, in directory order, and adds their sizes to Total_Bytes when it is
// given. Directories that may not be read are passed over; any other error
// ends the walk.
inline void Add(const std::string& dir, std::vector<std::string>& files, std::uintmax_t* total_bytes = nullptr) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error) || !Is_Ada_Source(it->path())) continue;
        files.push_back(it->path().string());
        if (total_bytes) *total_bytes += it->file_size(error);
    }
}

}  // namespace Ada_Sources
