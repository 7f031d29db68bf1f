// Utils::String_Utilities: text operations over narrow strings (8-bit,
// ISO 8859-1) and wide strings (16-bit, the Basic Multilingual Plane):
// prefix and suffix tests that ignore case, case changes, images, search,
// hashing, bounded strings, replacement, and whole-file and directory
// operations.
//
// Strings indexed from 1 are plain std::string / std::u16string. Where an
// operation takes or keeps another numbering, it uses Indexed: the characters
// with the index of the first one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ada_exception.hpp"

namespace Utils::String_Utilities {

using W_Char = char16_t;
using Wide_String = std::u16string;
using Digit = int;          // 0 .. 9
using Modular = uint32_t;   // wraps around

// A string with its own index range: First .. Last, empty when Last < First.
template <typename Chars>
struct Indexed {
    int32_t First = 1;
    Chars Text;

    Indexed() = default;
    Indexed(Chars text) : Text(std::move(text)) {}  // numbered from 1
    Indexed(int32_t first, Chars text) : First(first), Text(std::move(text)) {}

    int32_t Last() const { return First + static_cast<int32_t>(Text.size()) - 1; }
    int32_t Length() const { return static_cast<int32_t>(Text.size()); }
    friend bool operator==(const Indexed&, const Indexed&) = default;
};
using Indexed_String = Indexed<std::string>;
using Indexed_W_Str = Indexed<Wide_String>;

// Owning pointers to heap strings; may be null.
using String_Access = std::shared_ptr<std::string>;
using W_Str_Access = std::unique_ptr<Indexed_W_Str>;
using String_List_Access = std::shared_ptr<std::vector<String_Access>>;

inline constexpr W_Char W_NUL = 0;
inline constexpr W_Char W_LF = 10;
inline constexpr W_Char W_CR = 13;
inline constexpr W_Char W_FF = 12;
inline constexpr W_Char W_HT = 9;
inline constexpr W_Char W_VT = 11;
inline constexpr W_Char NL = 10;
inline constexpr std::string_view BOM_8 = "\xEF\xBB\xBF";

// The module's own errors, by full name.
inline constexpr const char* File_Not_Found = "UTILS.STRING_UTILITIES.FILE_NOT_FOUND";
inline constexpr const char* Move_Failure = "UTILS.STRING_UTILITIES.MOVE_FAILURE";
inline constexpr const char* Pattern_Error = "ADA.STRINGS.PATTERN_ERROR";
inline constexpr const char* Encoding_Error = "ADA.STRINGS.UTF_ENCODING.ENCODING_ERROR";

// UTF-8 conversions of wide strings (UTF-16); malformed input raises ENCODING_ERROR.
std::string To_UTF8(std::u16string_view s, bool output_bom = false);
Wide_String From_UTF8(std::string_view s);

// ---------------------------------------------------------------------------
// Prefix and suffix tests (case ignored) and stripping (numbering kept)

bool Has_Prefix(std::string_view x, std::string_view prefix);
bool Has_Prefix(std::u16string_view x, std::u16string_view prefix);
bool Has_Suffix(std::string_view x, std::string_view suffix);
bool Has_Suffix(std::u16string_view x, std::u16string_view suffix);

Indexed_String Strip_Prefix(const Indexed_String& x, std::string_view prefix);
Indexed_W_Str Strip_Prefix(const Indexed_W_Str& x, std::u16string_view prefix);
Indexed_String Strip_Suffix(const Indexed_String& x, std::string_view suffix);
Indexed_W_Str Strip_Suffix(const Indexed_W_Str& x, std::u16string_view suffix);
// Strips "A_", then "AN_", ignoring case.
Indexed_String Strip_Article(const Indexed_String& s);
Indexed_W_Str Strip_Article(const Indexed_W_Str& s);

// ---------------------------------------------------------------------------
// Case

// The first character upper case; every other one lower case after a letter
// or a digit, upper case otherwise.
Indexed_String Capitalize(const Indexed_String& s);
Indexed_W_Str Capitalize(const Indexed_W_Str& s);
void Capitalize(std::string* s);
void Capitalize(Wide_String* s);
void To_Lower(std::string* s);
void To_Lower(Wide_String* s);

// ---------------------------------------------------------------------------
// Other transformations and queries

// Every quotation mark doubled.
std::string Escape_String_Literal(std::string_view s);
Indexed_String Slide(const Indexed_String& x);
Indexed_W_Str Slide(const Indexed_W_Str& x);
// Decimal, no leading blank.
std::string Image(int32_t x);
std::string Image(Modular x);
// CONSTRAINT_ERROR for anything but '0' .. '9'.
Digit Char_To_Digit(char c);
Digit Char_To_Digit(W_Char c);
int32_t Count_Chars(std::string_view s, char c);
// Index in Source's numbering of the leftmost occurrence of Pattern (case
// matters), 0 when none; PATTERN_ERROR for an empty Pattern.
int32_t Find(const Indexed_W_Str& source, std::u16string_view pattern);

// ---------------------------------------------------------------------------
// Output of single characters; a line feed ends the line.

void Text_IO_Put_Char(char c);
void Wide_Text_IO_Put_Char(char c);
void Wide_Text_IO_Put_Char(W_Char c);  // written as UTF-8
void Std_Err_Put_Char(char c);

// ---------------------------------------------------------------------------
// Strings on the heap, and the containers that compare and hash them.
// A null String_Access raises CONSTRAINT_ERROR.

bool String_Less(const String_Access& s1, const String_Access& s2);
bool String_Equal(const String_Access& s1, const String_Access& s2);
bool Equivalent_Strings(const String_Access& s1, const String_Access& s2);
// sdbm: h := h * 65599 + code, modulo 2**32.
uint32_t Hash(std::string_view key);
uint32_t Hash(const String_Access& s);

struct String_Access_Less {
    bool operator()(const String_Access& a, const String_Access& b) const { return String_Less(a, b); }
};
struct String_Access_Hash {
    size_t operator()(const String_Access& s) const { return Hash(s); }
};
struct String_Access_Equivalent {
    bool operator()(const String_Access& a, const String_Access& b) const { return Equivalent_Strings(a, b); }
};

namespace String_Vectors {
using Vector = std::vector<std::string>;
}
namespace String_Sets {
using Set = std::set<std::string>;  // by unsigned character codes
}
namespace String_Access_Sets {
using Set = std::set<String_Access, String_Access_Less>;
}
namespace String_String_Maps {
using Map = std::unordered_map<String_Access, String_Access, String_Access_Hash, String_Access_Equivalent>;
}
namespace String_String_List_Maps {
using Map = std::unordered_map<String_Access, String_List_Access, String_Access_Hash, String_Access_Equivalent>;
}

// ---------------------------------------------------------------------------
// Bounded strings: Max_Length characters at most, appended one by one; a
// character past the capacity raises CONSTRAINT_ERROR and is dropped.

template <typename Char, int32_t Max, const char* Overflow_Message>
struct Bounded {
    static_assert(Max >= 0);
    static constexpr int32_t Max_Length = Max;
    int32_t Length = 0;
    std::array<Char, static_cast<size_t>(Max)> Chars;  // 1 .. Length meaningful

    void Append(Char c) {
        if (Length == Max_Length) {
            Ada::Raise(Ada::Constraint_Error, Overflow_Message);
        }
        Chars[static_cast<size_t>(Length)] = c;
        ++Length;
    }
    void Append(std::basic_string_view<Char> s) {
        for (Char c : s) {
            Append(c);
        }
    }
    std::basic_string<Char> To_String() const {
        return std::basic_string<Char>(Chars.data(), static_cast<size_t>(Length));
    }
    std::basic_string<Char> operator+() const { return To_String(); }
};

inline constexpr char Bounded_Str_Overflow[] = "Bounded_Str overflow";
inline constexpr char Bounded_W_Str_Overflow[] = "Bounded_W_Str overflow";

template <int32_t Max_Length>
using Bounded_Str = Bounded<char, Max_Length, Bounded_Str_Overflow>;
template <int32_t Max_Length>
using Bounded_W_Str = Bounded<W_Char, Max_Length, Bounded_W_Str_Overflow>;

template <int32_t Max>
void Append(Bounded_Str<Max>& buffer, char c) { buffer.Append(c); }
template <int32_t Max>
void Append(Bounded_Str<Max>& buffer, std::string_view s) { buffer.Append(s); }
template <int32_t Max>
void Append(Bounded_W_Str<Max>& buffer, W_Char c) { buffer.Append(c); }
template <int32_t Max>
void Append(Bounded_W_Str<Max>& buffer, std::u16string_view s) { buffer.Append(s); }
template <int32_t Max>
std::string To_String(const Bounded_Str<Max>& buffer) { return buffer.To_String(); }
template <int32_t Max>
Wide_String To_String(const Bounded_W_Str<Max>& buffer) { return buffer.To_String(); }

// ---------------------------------------------------------------------------
// Replacement of every occurrence of From by To, left to right, never
// overlapping; inserted text is not searched again. An empty From replaces
// nothing. Results are numbered from 1.

Wide_String Replace_All(std::u16string_view s, std::u16string_view from, std::u16string_view to);
Wide_String Must_Replace(std::u16string_view s, std::u16string_view from, std::u16string_view to);
// On the heap string: when the length is kept it is overwritten in place
// (numbering kept) and S itself comes back; otherwise it is freed and a new
// string numbered from 1 comes back. A null S raises CONSTRAINT_ERROR.
W_Str_Access Replace_All(W_Str_Access s, std::u16string_view from, std::u16string_view to);
W_Str_Access Must_Replace(W_Str_Access s, std::u16string_view from, std::u16string_view to);
std::string Replace_String(std::string_view s, std::string_view from, std::string_view to);

// ---------------------------------------------------------------------------
// Files and directories

// Everything from the descriptor's position to the end of the file, however
// long the file says it is; the descriptor stays open. PROGRAM_ERROR
// "Read_File failed" when a read fails.
String_Access Read_File(int fd);
// FILE_NOT_FOUND "file not found: <name>" when there is no such file;
// USE_ERROR "cannot read <name>: <reason>" when it cannot be opened otherwise.
String_Access Read_File(const std::string& file_name);
// One write of all of S; PROGRAM_ERROR "Write_File failed" on a short write.
void Write_File(int fd, std::string_view s);
// Writes a new file beside the one named (links followed) and renames it
// into place, keeping the old file's permissions: the file holds either its
// old bytes or all of S, never a part. A device or a pipe is written in
// place. PROGRAM_ERROR "write of <name> failed: <reason>", nothing left
// behind.
void Write_File(const std::string& file_name, std::string_view s);
// Makes sure the directory exists, with its parents; tolerates another
// process creating it meanwhile. USE_ERROR when it then is no directory.
void Parallel_Make_Dir(const std::string& new_directory, bool give_message = false);
// Renames, or copies (with permissions and time stamps) and deletes; the
// copy replaces New_Name as Write_File does. A move onto another link of the
// same file removes the old name. MOVE_FAILURE "unable to copy <old> to
// <new>: <reason>" with nothing changed, or "unable to delete <old>:
// <reason>" with the copy in place.
void Move_File(const std::string& old_name, const std::string& new_name);

}  // namespace Utils::String_Utilities
