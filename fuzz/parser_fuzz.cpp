// libFuzzer target over the lexer and the parser: any bytes must give a unit
// whose tree can be walked, dumped and measured, without a crash, a hang or a
// sanitizer report. The first byte picks the charset so that both decoders
// are exercised.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "libadalang/analysis.hpp"

namespace {

using namespace Libadalang::Analysis;

void Check(bool condition) {
    if (!condition) std::abort();
}

// Parent links agree with the children, and every node's text and range can
// be computed.
void Walk(const Ada_Node& root) {
    root.Traverse([](const Ada_Node& node) {
        for (const Ada_Node& child : node.Children())
            if (!child.Is_Null()) Check(child.Parent() == node);
        auto range = node.Sloc_Range();
        Check(range.Start.Line <= range.End.Line);
        (void)node.Text();
        (void)node.Short_Image();
        return Into;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Analysis_Context context = Create_Context();
    std::string charset = size > 0 && (data[0] & 1) ? "utf-8" : "iso-8859-1";
    std::string buffer(reinterpret_cast<const char*>(data), size);
    Analysis_Unit unit = context.Get_From_Buffer("fuzz.adb", charset, buffer);
    Ada_Node root = unit.Root();
    // Only bytes that are not UTF-8 leave a unit without tree, and say so.
    if (root.Is_Null()) {
        Check(charset == "utf-8" && unit.Diagnostics().size() == 1);
        return 0;
    }
    Walk(root);
    std::ostringstream dump;
    root.Print(dump);
    for (const auto& diagnostic : unit.Diagnostics())
        (void)Langkit_Support::Diagnostics::To_Pretty_String(diagnostic);
    return 0;
}
