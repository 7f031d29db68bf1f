/*
 * Case-insensitive comparison, prefix and suffix stripping that keeps character positions,
 * capitalization, literal escaping and substring replacement for byte strings and UTF-16 wide
 * strings, plus UTF-8 conversion in both directions, character output and file helpers. Byte
 * strings are read as ISO 8859-1; wide strings use the wide-character package for case and letter
 * tests. Indexed strings carry a First index beside their Text, and the stripping and search
 * functions report positions in that numbering. File writes go through a new file created in the
 * target's directory, synced and then renamed over the target, so readers see the old or the new
 * contents whole; moves rename first and fall back to copy and delete.
 */
#include "utils_string_utilities.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>

#include "langkit_support/text.hpp"
#include "utils_wide_characters.hpp"

namespace Utils::String_Utilities {

namespace fs = std::filesystem;
namespace WC = Utils::Wide_Characters;

namespace {

// ISO 8859-1 letters: A-Z, a-z and 192 .. 255 but for 215 and 247.
bool Is_Letter(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 192 && c != 215 && c != 247);
}
bool Is_Letter_Or_Digit(char ch) { return Is_Letter(ch) || (ch >= '0' && ch <= '9'); }
bool Is_Letter_Or_Digit(W_Char c) { return WC::Is_Letter(c) || WC::Is_Decimal_Digit(c); }

// Upper-case ISO 8859-1 letters sit 32 below their lower-case forms: 'A' (65) becomes 97 and 192
// becomes 224; 215 is not a letter and is skipped.
char Lower(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 192 && c <= 222 && c != 215)) {
        return static_cast<char>(c + 32);
    }
    return ch;
}
char Upper(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    // The inverse of Lower; 255 lies outside the range and stays as it is.
    if ((c >= 'a' && c <= 'z') || (c >= 224 && c <= 254 && c != 247)) {
        return static_cast<char>(c - 32);
    }
    return ch;
}
W_Char Lower(W_Char c) { return WC::To_Lower(c); }
W_Char Upper(W_Char c) { return WC::To_Upper(c); }

// Precondition: B is at least as long as A; every caller passes two views of equal length.
template <typename Char>
bool Equal_Ignoring_Case(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

template <typename Char>
bool Has_Prefix_Of(std::basic_string_view<Char> x, std::basic_string_view<Char> prefix) {
    return x.size() >= prefix.size() && Equal_Ignoring_Case(x.substr(0, prefix.size()), prefix);
}

template <typename Char>
bool Has_Suffix_Of(std::basic_string_view<Char> x, std::basic_string_view<Char> suffix) {
    return x.size() >= suffix.size() && Equal_Ignoring_Case(x.substr(x.size() - suffix.size()), suffix);
}

// The stripped string keeps its old numbering: First moves up by the prefix length, so "A_Foo"
// with First 1 becomes "Foo" with First 3.
template <typename Chars>
Indexed<Chars> Strip_Prefix_Of(const Indexed<Chars>& x, std::basic_string_view<typename Chars::value_type> prefix) {
    if (!Has_Prefix_Of<typename Chars::value_type>(x.Text, prefix)) {
        return x;
    }
    return Indexed<Chars>(x.First + static_cast<int32_t>(prefix.size()), x.Text.substr(prefix.size()));
}

template <typename Chars>
Indexed<Chars> Strip_Suffix_Of(const Indexed<Chars>& x, std::basic_string_view<typename Chars::value_type> suffix) {
    if (!Has_Suffix_Of<typename Chars::value_type>(x.Text, suffix)) {
        return x;
    }
    // First is kept; only the text is cut short.
    return Indexed<Chars>(x.First, x.Text.substr(0, x.Text.size() - suffix.size()));
}

// Reading the neighbour already converted gives the same characters as
// reading it in the argument: case changes keep letters letters.
template <typename Chars>
void Capitalize_In_Place(Chars& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        // Example: "hello_WORLD" becomes "Hello_World": 'h' opens the string, 'W' follows '_', and
        // the rest follow letters.
        s[i] = (i > 0 && Is_Letter_Or_Digit(s[i - 1])) ? Lower(s[i]) : Upper(s[i]);
    }
}

template <typename Chars>
std::pair<Chars, bool> Replace_Worker(std::basic_string_view<typename Chars::value_type> s,
                                      std::basic_string_view<typename Chars::value_type> from,
                                      std::basic_string_view<typename Chars::value_type> to) {
    // An empty pattern would match at every position, so the text comes back unchanged and is
    // reported as not replaced.
    if (from.empty()) {
        return {Chars(s), false};
    }
    Chars result;
    result.reserve(s.size());
    bool replaced = false;
    // Scans left to right and resumes after each match, so matches never overlap: "aaa" with "aa"
    // replaced by "b" gives "ba".
    size_t j = 0;
    while (j < s.size()) {
        if (s.size() - j >= from.size() && s.compare(j, from.size(), from) == 0) {
            result.append(to);
            j += from.size();
            replaced = true;
        } else {
            result.push_back(s[j]);
            ++j;
        }
    }
    return {std::move(result), replaced};
}

// Dereferences a string access, raising Constraint_Error for a null one instead of dereferencing
// it.
const std::string& Designated(const String_Access& s) {
    if (s == nullptr) {
        Ada::Raise(Ada::Constraint_Error, "access check failed");
    }
    return *s;
}

// A line feed is the output's new-line operation, which on this platform
// writes the same byte.
void Put_Char(std::FILE* out, char c) { std::fputc(c, out); }

}  // namespace

// ---------------------------------------------------------------------------
// UTF-8

std::string To_UTF8(std::u16string_view s, bool output_bom) {
    std::u32string code_points;
    code_points.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // A high surrogate must be followed at once by a low one; the pair is folded into one code
        // point and both units are consumed.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) {
                Ada::Raise(Encoding_Error, "invalid surrogate pair");
            }
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            Ada::Raise(Encoding_Error, "invalid surrogate pair");
        }
        code_points.push_back(c);
    }
    // Every code point is now a scalar value, which the encoder takes as is.
    std::string out = output_bom ? std::string(BOM_8) : std::string();
    out += Langkit_Support::Text::Encode(code_points, "utf-8");
    return out;
}

Wide_String From_UTF8(std::string_view s) {
    // A leading byte order mark is dropped so that it does not become a character of the result.
    if (s.substr(0, BOM_8.size()) == BOM_8) {
        s.remove_prefix(BOM_8.size());
    }
    Wide_String out;
    size_t i = 0;
    auto bad = [] { Ada::Raise(Encoding_Error, "invalid UTF-8 sequence"); };
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int extra;
        uint32_t c;
        // The lead byte gives the count of continuation bytes and the top payload bits; 0x80 ..
        // 0xBF and 0xF8 .. 0xFF cannot start a sequence.
        if (b0 < 0x80) {
            extra = 0, c = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1, c = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, c = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, c = b0 & 0x07;
        } else {
            bad();
        }
        if (i + static_cast<size_t>(extra) >= s.size()) {
            bad();
        }
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                bad();
            }
            c = (c << 6) | (b & 0x3F);
        }
        static constexpr uint32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms (C0 80 decodes to 0, below the 0x80 that a two-byte form needs),
        // values past U+10FFFF and encoded surrogates.
        if (c < Smallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            bad();
        }
        // Code points above the BMP become a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
        // giving D83D and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Prefixes and suffixes

bool Has_Prefix(std::string_view x, std::string_view prefix) { return Has_Prefix_Of(x, prefix); }
bool Has_Prefix(std::u16string_view x, std::u16string_view prefix) { return Has_Prefix_Of(x, prefix); }
bool Has_Suffix(std::string_view x, std::string_view suffix) { return Has_Suffix_Of(x, suffix); }
bool Has_Suffix(std::u16string_view x, std::u16string_view suffix) { return Has_Suffix_Of(x, suffix); }

Indexed_String Strip_Prefix(const Indexed_String& x, std::string_view prefix) { return Strip_Prefix_Of(x, prefix); }
Indexed_W_Str Strip_Prefix(const Indexed_W_Str& x, std::u16string_view prefix) {
    return Strip_Prefix_Of(x, prefix);
}
Indexed_String Strip_Suffix(const Indexed_String& x, std::string_view suffix) { return Strip_Suffix_Of(x, suffix); }
Indexed_W_Str Strip_Suffix(const Indexed_W_Str& x, std::u16string_view suffix) {
    return Strip_Suffix_Of(x, suffix);
}

// "A_" is stripped first and "AN_" after it, both case-insensitively: "An_Apple" fails "A_" but
// loses "AN_", and "A_An_X" loses both.
Indexed_String Strip_Article(const Indexed_String& s) { return Strip_Prefix(Strip_Prefix(s, "A_"), "AN_"); }
Indexed_W_Str Strip_Article(const Indexed_W_Str& s) { return Strip_Prefix(Strip_Prefix(s, u"A_"), u"AN_"); }

// ---------------------------------------------------------------------------
// Case

Indexed_String Capitalize(const Indexed_String& s) {
    Indexed_String result = s;
    Capitalize_In_Place(result.Text);
    return result;
}
Indexed_W_Str Capitalize(const Indexed_W_Str& s) {
    Indexed_W_Str result = s;
    Capitalize_In_Place(result.Text);
    return result;
}
void Capitalize(std::string* s) { Capitalize_In_Place(*s); }
void Capitalize(Wide_String* s) { Capitalize_In_Place(*s); }

void To_Lower(std::string* s) {
    for (char& c : *s) {
        c = Lower(c);
    }
}
void To_Lower(Wide_String* s) {
    for (W_Char& c : *s) {
        c = Lower(c);
    }
}

// ---------------------------------------------------------------------------
// Other transformations and queries

std::string Escape_String_Literal(std::string_view s) {
    // Each double quote is doubled, so a"b becomes a""b; other bytes pass unchanged.
    std::string result;
    result.reserve(s.size());
    for (char c : s) {
        result.push_back(c);
        if (c == '"') {
            result.push_back('"');
        }
    }
    return result;
}

// Keeps the text and drops x.First, so the result takes whatever numbering the constructor gives.
Indexed_String Slide(const Indexed_String& x) { return Indexed_String(x.Text); }
Indexed_W_Str Slide(const Indexed_W_Str& x) { return Indexed_W_Str(x.Text); }

std::string Image(int32_t x) { return std::to_string(x); }
std::string Image(Modular x) { return std::to_string(x); }

Digit Char_To_Digit(char c) {
    if (c < '0' || c > '9') {
        Ada::Raise(Ada::Constraint_Error, "not a decimal digit");
    }
    return c - '0';
}
// Code units above 255 are replaced by a space, so they raise the same Constraint_Error as any
// other non-digit.
Digit Char_To_Digit(W_Char c) { return Char_To_Digit(c > 255 ? ' ' : static_cast<char>(c)); }

int32_t Count_Chars(std::string_view s, char c) {
    int32_t count = 0;
    for (char x : s) {
        count += x == c ? 1 : 0;
    }
    return count;
}

// The position of the first match in Source's own numbering: with First 5 and a match at offset 2
// the result is 7; 0 means no match.
int32_t Find(const Indexed_W_Str& source, std::u16string_view pattern) {
    if (pattern.empty()) {
        Ada::Raise(Pattern_Error, "empty pattern");
    }
    const size_t at = source.Text.find(pattern);
    return at == Wide_String::npos ? 0 : source.First + static_cast<int32_t>(at);
}

// ---------------------------------------------------------------------------
// Output of single characters

void Text_IO_Put_Char(char c) { Put_Char(stdout, c); }
// The byte is taken as an ISO 8859-1 code point, so 0xE9 goes out as U+00E9, which is two bytes in
// UTF-8.
void Wide_Text_IO_Put_Char(char c) { Wide_Text_IO_Put_Char(static_cast<W_Char>(static_cast<unsigned char>(c))); }
void Wide_Text_IO_Put_Char(W_Char c) {
    // A lone surrogate cannot be written as UTF-8: it goes out as U+FFFD.
    const W_Char shown = c >= 0xD800 && c <= 0xDFFF ? u'\uFFFD' : c;
    std::fputs(To_UTF8(std::u16string_view(&shown, 1)).c_str(), stdout);
}
void Std_Err_Put_Char(char c) { Put_Char(stderr, c); }

// ---------------------------------------------------------------------------
// Strings on the heap

bool String_Less(const String_Access& s1, const String_Access& s2) {
    // char_traits<char> compares as unsigned char, and a prefix sorts first.
    return Designated(s1) < Designated(s2);
}
bool String_Equal(const String_Access& s1, const String_Access& s2) { return Designated(s1) == Designated(s2); }
// Same contents means equivalent; the pointers themselves play no part.
bool Equivalent_Strings(const String_Access& s1, const String_Access& s2) { return String_Equal(s1, s2); }

// Multiplies by 65599 and adds each byte, wrapping modulo 2^32: "ab" gives 97, then 97 * 65599 +
// 98 = 6363201.
uint32_t Hash(std::string_view key) {
    uint32_t h = 0;
    for (char c : key) {
        h = h * 65599u + static_cast<unsigned char>(c);
    }
    return h;
}
uint32_t Hash(const String_Access& s) { return Hash(Designated(s)); }

// ---------------------------------------------------------------------------
// Replacement

Wide_String Replace_All(std::u16string_view s, std::u16string_view from, std::u16string_view to) {
    return Replace_Worker<Wide_String>(s, from, to).first;
}
Wide_String Must_Replace(std::u16string_view s, std::u16string_view from, std::u16string_view to) {
    return Replace_All(s, from, to);
}

// A replacement of equal length is stored in the same object, which keeps its First and is
// returned; otherwise the old object is released and a new one is built from the text alone.
W_Str_Access Replace_All(W_Str_Access s, std::u16string_view from, std::u16string_view to) {
    if (s == nullptr) {
        Ada::Raise(Ada::Constraint_Error, "access check failed");
    }
    auto [replaced_text, replaced] = Replace_Worker<Wide_String>(s->Text, from, to);
    (void)replaced;
    if (replaced_text.size() == s->Text.size()) {
        s->Text = std::move(replaced_text);
        return s;
    }
    s.reset();
    return std::make_unique<Indexed_W_Str>(std::move(replaced_text));
}
W_Str_Access Must_Replace(W_Str_Access s, std::u16string_view from, std::u16string_view to) {
    return Replace_All(std::move(s), from, to);
}

std::string Replace_String(std::string_view s, std::string_view from, std::string_view to) {
    return Replace_Worker<std::string>(s, from, to).first;
}

// ---------------------------------------------------------------------------
// Files and directories

namespace {

// Both bounds of Read_File: the reported size and the bytes actually read may not exceed this.
constexpr size_t Longest_Readable = std::numeric_limits<int32_t>::max() - 1;

std::string Reason(int error) { return std::strerror(error); }

// Writes all of S, going on after a short write; the empty string or the
// system's reason for the write that failed.
std::string Write_All(int fd, std::string_view s) {
    while (!s.empty()) {
        // Retries on EINTR and after a short write; a zero-byte write would loop forever, so it is
        // reported as EIO.
        const ssize_t n = ::write(fd, s.data(), s.size());
        if (n > 0) {
            s.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && errno != EINTR) {
            return Reason(errno);
        } else if (n == 0) {
            return Reason(EIO);
        }
    }
    return {};
}

// The file that Name designates once symbolic links are followed: a
// replacement lands there and leaves the links as they are.
std::string Final_Target(const std::string& name) {
    std::string path = name;
    // Follows at most 40 links; a relative link is resolved against the directory of the link that
    // holds it. A name that is not a link or cannot be read ends the walk.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(path, ec)) {
            break;
        }
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) {
            break;
        }
        path = link.is_absolute() ? link.string() : (fs::path(path).parent_path() / link).string();
    }
    return path;
}

// Creates a file of a new name in Target's directory, so that renaming it
// over Target cannot cross a file system. The descriptor, or -1 with errno.
int Create_Beside(const std::string& target, std::string& temp_name) {
    static std::atomic<uint32_t> count{0};
    const fs::path path(target);
    // The base name is cut to 200 characters so that the dot, ".tmp" and eight hex digits still
    // give a name of bounded length.
    const std::string base = path.filename().string().substr(0, 200);
    const std::string prefix = (path.parent_path() / ("." + base + ".tmp")).string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const uint64_t now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        // Process id, a counter shared by all threads of the process and the clock make the tag
        // differ from call to call; O_EXCL below never reuses an existing name.
        const uint32_t tag = Hash(std::to_string(::getpid()) + "." + std::to_string(count++) + "." + std::to_string(now));
        char suffix[9];
        std::snprintf(suffix, sizeof suffix, "%08x", tag);
        temp_name = prefix + suffix;
        // 0666 as for a file created in place: the umask applies the same way.
        const int fd = ::open(temp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name clash is retried; any other failure returns at once with its errno, and 100
        // clashes give -1 with errno EEXIST.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Writes a new file beside Target through Fill and renames it over Target,
// so that Target holds either all of its old bytes or all of the new ones.
// The empty string, or the system's reason for the step that failed; the
// new file is gone then.
std::string Replace_File(const std::string& target, const std::function<std::string(int fd)>& fill) {
    std::string temp_name;
    // Fill, fsync, close and rename run in this order; the rename is the one step that makes the
    // new contents visible under Target.
    const int fd = Create_Beside(target, temp_name);
    if (fd < 0) {
        return Reason(errno);
    }
    std::string reason = fill(fd);
    // Errors of delayed allocation (a full disk, a quota) show at the latest here.
    if (reason.empty() && ::fsync(fd) != 0) {
        reason = Reason(errno);
    }
    // The descriptor is closed even after a failure, but the first reason found is the one
    // reported.
    if (::close(fd) != 0 && reason.empty()) {
        reason = Reason(errno);
    }
    if (reason.empty() && ::rename(temp_name.c_str(), target.c_str()) != 0) {
        reason = Reason(errno);
    }
    // On any failure the temporary file is removed, so no stray file stays beside Target.
    if (!reason.empty()) {
        ::unlink(temp_name.c_str());
    }
    return reason;
}

// Gives the file open as FD the permissions (and, where allowed, the owner)
// of the file that it replaces.
std::string Take_Attributes(int fd, const struct stat& old) {
    // Permission bits plus set-user-id, set-group-id and sticky are copied; the file type bits are
    // masked off.
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
        return Reason(errno);
    }
    // Only a privileged process may give a file away; otherwise the writer keeps it.
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
        // A failure here is ignored: the new file then keeps the writer's owner.
        const int given = ::fchown(fd, old.st_uid, old.st_gid);
        (void)given;
    }
    return {};
}

// A device or a pipe takes the bytes where it is; there is nothing to replace.
std::string Write_In_Place(const std::string& file_name, std::string_view s) {
    const int fd = ::open(file_name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        return Reason(errno);
    }
    std::string reason = Write_All(fd, s);
    if (::close(fd) != 0 && reason.empty()) {
        reason = Reason(errno);
    }
    return reason;
}

// Copies the ordinary file Old_Name over New_Name, with its permissions and
// time stamps; the empty string or the reason it failed.
std::string Copy_Over(const std::string& old_name, const std::string& new_name) {
    // O_NONBLOCK keeps the open from waiting on a FIFO, which the check below then refuses as not
    // ordinary.
    const int in = ::open(old_name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) {
        return Reason(errno);
    }
    struct stat info {};
    std::string reason;
    if (::fstat(in, &info) != 0) {
        reason = Reason(errno);
    } else if (!S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? Reason(EISDIR) : "not an ordinary file";
    } else {
        reason = Replace_File(new_name, [&](int out) {
            std::string buffer(1 << 16, '\0');
            for (;;) {
                const ssize_t n = ::read(in, buffer.data(), buffer.size());
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n < 0) {
                    return Reason(errno);
                }
                if (n == 0) {
                    break;
                }
                if (std::string written = Write_All(out, std::string_view(buffer.data(), static_cast<size_t>(n)));
                    !written.empty()) {
                    return written;
                }
            }
            // Permissions are set on the new file before the rename makes it visible.
            if (::fchmod(out, info.st_mode & 07777) != 0) {
                return Reason(errno);
            }
            // After the last write, which sets the modification time.
            const struct timespec times[2] = {info.st_atim, info.st_mtim};
            ::futimens(out, times);
            return std::string();
        });
    }
    ::close(in);
    return reason;
}

// Two names of one directory entry: the same last component in the same
// directory.
bool Same_Entry(const std::string& a, const std::string& b) {
    const fs::path pa(a), pb(b);
    if (pa.filename() != pb.filename()) {
        return false;
    }
    // A bare name lies in the current directory; the directories are compared by device and inode,
    // so different spellings of one directory count as the same.
    const std::string da = pa.has_parent_path() ? pa.parent_path().string() : ".";
    const std::string db = pb.has_parent_path() ? pb.parent_path().string() : ".";
    struct stat ia {}, ib {};
    return ::stat(da.c_str(), &ia) == 0 && ::stat(db.c_str(), &ib) == 0 && ia.st_dev == ib.st_dev &&
           ia.st_ino == ib.st_ino;
}

// rename(2) of a name onto another link of the same file succeeds and does
// nothing: the move is finished by removing the old name, unless both names
// are one entry.
void Finish_Move_Onto_Own_Link(const std::string& old_name, const std::string& new_name) {
    struct stat old_info {}, new_info {};
    // lstat, so links themselves are compared: equal device and inode mean both names lead to one
    // file.
    if (::lstat(old_name.c_str(), &old_info) != 0 || ::lstat(new_name.c_str(), &new_info) != 0 ||
        old_info.st_dev != new_info.st_dev || old_info.st_ino != new_info.st_ino) {
        return;
    }
    // A directory, a file of a single link or two spellings of one entry leave nothing to remove.
    if (S_ISDIR(old_info.st_mode) || old_info.st_nlink < 2 || Same_Entry(old_name, new_name)) {
        return;
    }
    if (::unlink(old_name.c_str()) != 0) {
        Ada::Raise(Move_Failure, "unable to delete " + old_name + ": " + Reason(errno));
    }
}

}  // namespace

// The reported length is only where reading starts: a pipe or a /proc file
// reports none, and a file may grow meanwhile.
String_Access Read_File(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        Ada::Raise(Ada::Program_Error, "Read_File failed");
    }
    if (info.st_size > static_cast<off_t>(Longest_Readable)) {
        Ada::Raise(Ada::Constraint_Error, "file too long to read");
    }
    // One byte more than reported, so that the end is seen without growing.
    auto result = std::make_shared<std::string>(info.st_size > 0 ? static_cast<size_t>(info.st_size) + 1 : 4096, '\0');
    size_t p = 0;  // bytes read so far
    while (true) {
        if (p == result->size()) {
            // A buffer already past the limit means the file holds more than Longest_Readable
            // bytes; the growth below stops at one byte past the limit so that this is seen.
            if (p > Longest_Readable) {
                Ada::Raise(Ada::Constraint_Error, "file too long to read");
            }
            result->resize(std::min(2 * p, Longest_Readable + 1));
        }
        const ssize_t n = ::read(fd, result->data() + p, result->size() - p);
        if (n > 0) {
            p += static_cast<size_t>(n);
        } else if (n == 0) {
            result->resize(p);
            return result;
        } else if (errno != EINTR) {
            Ada::Raise(Ada::Program_Error, "Read_File failed");
        }
    }
}

String_Access Read_File(const std::string& file_name) {
    const int fd = ::open(file_name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file or a path through a non-directory is File_Not_Found; every other open
        // failure is Use_Error with the system's reason.
        if (errno == ENOENT || errno == ENOTDIR) {
            Ada::Raise(File_Not_Found, "file not found: " + file_name);
        }
        Ada::Raise(Ada::Use_Error, "cannot read " + file_name + ": " + Reason(errno));
    }
    String_Access result;
    // The descriptor is closed before any exception from the read passes on.
    try {
        result = Read_File(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) {
        Ada::Raise(Ada::Program_Error, "read of " + file_name + " failed");
    }
    return result;
}

void Write_File(int fd, std::string_view s) {
    // A single write: a short write raises Program_Error instead of being resumed.
    const ssize_t written = ::write(fd, s.data(), s.size());
    if (written < 0 || static_cast<size_t>(written) != s.size()) {
        Ada::Raise(Ada::Program_Error, "Write_File failed");
    }
}

void Write_File(const std::string& file_name, std::string_view s) {
    // Replacing the link's final target keeps the symbolic links themselves in place.
    const std::string target = Final_Target(file_name);
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    std::string reason;
    // A directory is refused, a device or pipe is written in place, and an ordinary or missing
    // file is replaced through a new file.
    if (exists && S_ISDIR(info.st_mode)) {
        reason = Reason(EISDIR);
    } else if (exists && !S_ISREG(info.st_mode)) {
        reason = Write_In_Place(target, s);
    } else {
        reason = Replace_File(target, [&](int fd) {
            // The old file's permissions are set on the new one before any bytes are written.
            std::string failed = exists ? Take_Attributes(fd, info) : std::string();
            return failed.empty() ? Write_All(fd, s) : failed;
        });
    }
    if (!reason.empty()) {
        Ada::Raise(Ada::Program_Error, "write of " + file_name + " failed: " + reason);
    }
}

void Parallel_Make_Dir(const std::string& new_directory, bool give_message) {
    std::error_code ec;
    if (!fs::exists(new_directory, ec)) {
        // Another process may create it meanwhile: only the final test counts.
        if (fs::create_directories(new_directory, ec) || !ec) {
            if (give_message) {
                const fs::path full = fs::absolute(new_directory, ec).lexically_normal();
                std::cout << "Created directory " << new_directory << '\n'
                          << " [" << full.string() << "]" << std::endl;
            }
        }
    }
    // Only this test decides success, whichever process made the directory.
    if (!fs::is_directory(new_directory, ec)) {
        Ada::Raise(Ada::Use_Error, "cannot create directory " + new_directory);
    }
}

void Move_File(const std::string& old_name, const std::string& new_name) {
    // Any rename failure, not only a move across file systems, falls back to copy and delete.
    if (std::rename(old_name.c_str(), new_name.c_str()) == 0) {
        Finish_Move_Onto_Own_Link(old_name, new_name);
        return;
    }
    if (const std::string reason = Copy_Over(old_name, new_name); !reason.empty()) {
        Ada::Raise(Move_Failure, "unable to copy " + old_name + " to " + new_name + ": " + reason);
    }
    // The source is deleted only after the copy has fully replaced the target.
    if (::unlink(old_name.c_str()) != 0) {
        Ada::Raise(Move_Failure, "unable to delete " + old_name + ": " + Reason(errno));
    }
}

}  // namespace Utils::String_Utilities
