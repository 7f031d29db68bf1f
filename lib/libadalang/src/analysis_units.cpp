// Analysis contexts and units: reading, decoding, lexing and parsing source
// files into units that a context keeps by absolute file name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "ada_exception.hpp"
#include "libadalang/analysis.hpp"
#include "source_decoding.hpp"

namespace Libadalang::Analysis {

using Implementation::Context_Impl;
using Implementation::Unit_Impl;

namespace {

Unit_Impl& Checked(Unit_Impl* unit) {
    if (unit == nullptr) Ada::Raise(Ada::Constraint_Error, "null unit");
    return *unit;
}

Context_Impl& Checked(const std::shared_ptr<Context_Impl>& context) {
    if (context == nullptr) Ada::Raise(Ada::Constraint_Error, "null context");
    return *context;
}

// The key of a file in its context: the absolute path with "." and ".."
// components folded. Falls back on the name itself when the current
// directory cannot be read.
std::string Absolute_Name(const std::string& filename) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(filename, error);
    if (error) return filename;
    return path.lexically_normal().string();
}

// Only a regular file is read: opening a FIFO would wait for a writer, and a
// device or a directory holds no source. The open does not wait either, in
// case the file was replaced between the test and the open.
bool Read_File(const std::string& filename, std::string& bytes) {
    struct stat info {};
    if (stat(filename.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const int fd = open(filename.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        return false;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return false;
    }
    bytes.clear();
    // Room for the whole file up front; what it holds is read to the end anyway.
    if (info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

// The unit of Key, made (empty) when the context does not hold it yet.
Unit_Impl& Unit_For(Context_Impl& context, const std::string& key, bool& created) {
    auto found = context.Units.find(key);
    created = found == context.Units.end();
    if (created) {
        auto unit = std::make_unique<Unit_Impl>();
        unit->Context = &context;
        unit->File_Name = key;
        unit->Charset = context.Charset;
        unit->Tab_Stop = context.Tab_Stop;
        found = context.Units.emplace(key, std::move(unit)).first;
    }
    return *found->second;
}

// A unit without text or tree, its one diagnostic saying why.
void Set_Without_Source(Unit_Impl& unit, const std::string& charset, const std::string& message) {
    unit.Charset = charset;
    unit.Arena.Clear();
    unit.Root = nullptr;
    unit.Text.clear();
    unit.Tokens.All.clear();
    unit.Tokens.Significant.clear();
    unit.Diagnostics.clear();
    unit.Diagnostics.push_back({Langkit_Support::Slocs::No_Source_Location_Range,
                                Langkit_Support::Text::Decode(message, "iso-8859-1")});
}

// Decodes Bytes into the unit and parses it. An empty Charset means the
// context's, and then a byte-order mark may choose another. A source that
// cannot be decoded leaves the unit without text, as one that cannot be read.
void Load(Context_Impl& context, Unit_Impl& unit, const std::string& charset, const std::string& bytes,
          Grammar_Rule rule) {
    const std::string& actual = charset.empty() ? context.Charset : charset;
    std::string decoded_as;
    switch (Langkit_Support::Text::Decode_Source(bytes, actual, charset.empty(), unit.Text, decoded_as)) {
        case Langkit_Support::Text::Source_Decoding::Decoded:
            // A byte-order mark's charset, so that the text can be written back as it was read.
            unit.Charset = decoded_as;
            unit.Parse(rule);
            return;
        case Langkit_Support::Text::Source_Decoding::Unknown_Charset:
            return Set_Without_Source(unit, actual, "Unknown charset \"" + actual + "\"");
        case Langkit_Support::Text::Source_Decoding::Invalid_Input:
            return Set_Without_Source(unit, actual, "Could not decode source as \"" + decoded_as + "\"");
    }
}

}  // namespace

}  // namespace Libadalang::Analysis

namespace Libadalang::Implementation {

void Unit_Impl::Parse(Grammar_Rule rule) {
    Root = nullptr;
    Arena.Clear();
    Tokens.All.clear();
    Tokens.Significant.clear();
    Diagnostics.clear();
    Lex(Text, Tab_Stop, Tokens, Diagnostics);
    // A tree takes about 56 bytes per significant token (in the GNAT run-time
    // library a tenth of the files take under 57, half under 68).
    constexpr size_t Tree_Bytes_Per_Token = 56;
    Arena.Expect(Tokens.Significant.size() * Tree_Bytes_Per_Token);
    Root = Parse_Unit(*this, rule);
}

}  // namespace Libadalang::Implementation

namespace Libadalang::Analysis {

// ---- Analysis_Unit ---------------------------------------------------------

Ada_Node Analysis_Unit::Root() const { return Ada_Node(Checked(unit_).Root); }

std::string Analysis_Unit::Get_Filename() const { return Checked(unit_).File_Name; }

std::string Analysis_Unit::Get_Charset() const { return Checked(unit_).Charset; }

bool Analysis_Unit::Has_Diagnostics() const { return !Checked(unit_).Diagnostics.empty(); }

const Langkit_Support::Diagnostics::Diagnostics_Array& Analysis_Unit::Diagnostics() const {
    return Checked(unit_).Diagnostics;
}

Text_Type Analysis_Unit::Text() const { return Checked(unit_).Text; }

Analysis_Context Analysis_Unit::Context() const {
    Checked(unit_);
    if (context_ != nullptr) return Analysis_Context(context_);
    if (unit_->Context != nullptr) return Analysis_Context(unit_->Context->weak_from_this().lock());
    return Analysis_Context();
}

Token_Reference Analysis_Unit::First_Token() const {
    const Unit_Impl& unit = Checked(unit_);
    if (unit.Tokens.All.empty()) return Common::No_Token;
    return Token_Reference(&unit, 0);
}

Token_Reference Analysis_Unit::Last_Token() const {
    const Unit_Impl& unit = Checked(unit_);
    if (unit.Tokens.All.empty()) return Common::No_Token;
    return Token_Reference(&unit, static_cast<uint32_t>(unit.Tokens.All.size() - 1));
}

std::string Analysis_Unit::Debug_Text() const { return Langkit_Support::Text::Image(Checked(unit_).Text); }

// ---- Analysis_Context ------------------------------------------------------

Analysis_Unit Analysis_Context::Get_From_File(const std::string& filename, const std::string& charset, bool reparse,
                                              Grammar_Rule rule) const {
    Context_Impl& context = Checked(impl_);
    std::string key = Absolute_Name(filename);
    bool created;
    Unit_Impl& unit = Unit_For(context, key, created);
    if (!created && !reparse) return Analysis_Unit(impl_, &unit);
    std::string bytes;
    if (!Read_File(key, bytes)) {
        Set_Without_Source(unit, charset.empty() ? context.Charset : charset, "Cannot open " + unit.File_Name);
        return Analysis_Unit(impl_, &unit);
    }
    Load(context, unit, charset, bytes, rule);
    return Analysis_Unit(impl_, &unit);
}

Analysis_Unit Analysis_Context::Get_From_Buffer(const std::string& filename, const std::string& charset,
                                                const std::string& buffer, Grammar_Rule rule) const {
    Context_Impl& context = Checked(impl_);
    bool created;
    Unit_Impl& unit = Unit_For(context, Absolute_Name(filename), created);
    Load(context, unit, charset, buffer, rule);
    return Analysis_Unit(impl_, &unit);
}

bool Analysis_Context::Has_Unit(const std::string& filename) const {
    return Checked(impl_).Units.count(Absolute_Name(filename)) != 0;
}

Unit_Provider_Reference Analysis_Context::Unit_Provider() const { return Checked(impl_).Provider; }

Analysis_Context Create_Context(const std::string& charset, Unit_Provider_Reference provider, bool with_trivia,
                                unsigned tab_stop) {
    if (tab_stop == 0) Ada::Raise(Ada::Constraint_Error, "tab stop must be positive");
    auto context = std::make_shared<Context_Impl>();
    context->Charset = charset.empty() ? "iso-8859-1" : charset;
    context->Provider = std::move(provider);
    context->With_Trivia = with_trivia;
    context->Tab_Stop = tab_stop;
    return Analysis_Context(std::move(context));
}

}  // namespace Libadalang::Analysis
