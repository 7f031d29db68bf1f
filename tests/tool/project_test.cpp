// Loading the sources of a run: the order of the source list, links, project
// files and their Main attribute, the unit providers, and the diagnostics
// report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ada_exception.hpp"
#include "captured_output.hpp"
#include "gnatcoll/utils.hpp"
#include "libadalang/auto_provider.hpp"
#include "libadalang/project_provider.hpp"
#include "scratch.hpp"
#include "vuro_utils.hpp"

namespace {

using Libadalang::Analysis::Analysis_Unit_Kind;
using Scratch::Directory;
using Scratch::Processed;

// Strips the directory and its slash from paths under it and leaves any other path untouched; with
// dir "/t/d", "/t/d/src/x.ads" becomes "src/x.ads" and "/u/x.ads" stays as it is.
std::vector<std::string> Relative(const Directory& dir, const std::vector<std::string>& paths) {
    std::vector<std::string> result;
    for (const auto& path : paths) {
        const std::string prefix = dir.Path() + "/";
        result.push_back(path.starts_with(prefix) ? path.substr(prefix.size()) : path);
    }
    return result;
}

TEST(Source_List, OrderIsByteOrderOfResolvedPaths) {
    const std::string plain = "package P is end P;\n";
    // Besides the commented misfits, the directory named x.ads is not listed, so only files count
    // as sources.
    Directory dir({
        {"b.ads", plain}, {"b.adb", plain}, {"pkg.adb", plain}, {"Pkg.adb", plain},
        {"a/z.adb", plain}, {"a.adb", plain}, {".cache/x.adb", plain}, {".adb", plain},
        {"\xe9t\xe9.ads", plain},
        // Not sources: the pattern is case-sensitive and wants the suffix at the end.
        {"X.ADB", plain}, {"x.Ads", plain}, {"x.adb.txt", plain}, {"notes.txt", plain},
        Scratch::Dir("x.ads"),
    });
    const auto run = Scratch::Run_Pravik(dir);
    // Byte order of the full relative paths gives this list: ".adb" precedes ".cache/x.adb" ('a' <
    // 'c'), uppercase "Pkg.adb" (0x50) precedes "a.adb" (0x61), "a.adb" precedes "a/z.adb" ('.'
    // 0x2E < '/' 0x2F), and the byte 0xE9 puts the accented name last.
    EXPECT_EQ(Processed(run.Out),
              (std::vector<std::string>{".adb", "x.adb", "Pkg.adb", "a.adb", "z.adb", "b.adb", "b.ads",
                                        "pkg.adb", "\xe9t\xe9.ads"}));
    EXPECT_EQ(run.Status, 0);
}

// Each resolved file is listed once, under the first of its paths in sorted
// order; a link out of the tree is followed, a link back to the start
// directory is not, and is handed back with the one line that names it.
TEST(Source_List, LinksAreFollowedAndEachFileListedOnce) {
    Directory outside({{"e.adb", "package body E is end E;\n"}});
    Directory dir({
        {"real/r.ads", "package R is end R;\n"},
        Scratch::Link("l1.ads", "real/r.ads"),
        Scratch::Link("l2.ads", "real/r.ads"),
        Scratch::Link("real/up", ".."),
        Scratch::Link("real/self", "."),
        Scratch::Link("real/again", "../real"),
        Scratch::Link("ext", outside.Path()),
        Scratch::Link("gone.ads", "nowhere.ads"),
    });
    // real/self, real/again and real/up form cycles, so the run is given a time limit, and a
    // timeout fails at once instead of comparing partial output.
    const auto run = Scratch::Run_Pravik(dir, {}, 60);
    ASSERT_FALSE(run.Timed_Out);
    // Only real/up resolves to the start directory; self and again lead back to real, which is
    // inside the tree. The skip notice is printed before any file is processed.
    EXPECT_TRUE(run.Out.starts_with("Skipped: real/up leads back to this directory\nProcessing file: ")) << run.Out;
    auto processed = Processed(run.Out);
    std::sort(processed.begin(), processed.end());
    // real/r.ads, l1.ads and l2.ads are one file, and l1.ads sorts first, so it is the one kept.
    // The dangling gone.ads never appears.
    EXPECT_EQ(processed, (std::vector<std::string>{"e.adb", "l1.ads"}));
    EXPECT_EQ(run.Status, 0);

    // The walk itself meets a file once per link to the file itself.
    GNATCOLL::VFS::File_Array start{GNATCOLL::VFS::Create(dir.Path() + "/")};
    GNATCOLL::VFS::File_Array ancestor_links;
    const auto found =
        Libadalang::Auto_Provider::Find_Files(Vuro_Utils::Source_Files_Pattern, start, &ancestor_links);
    std::vector<std::string> names;
    for (const auto& file : *found) names.push_back(file.Full_Name());
    std::sort(names.begin(), names.end());
    // No real/self/r.ads or real/again/r.ads shows up, so a directory reached again through a link
    // is not walked twice, while links to a file are each reported.
    EXPECT_EQ(Relative(dir, names), (std::vector<std::string>{"ext/e.adb", "l1.ads", "l2.ads", "real/r.ads"}));
    // The out-parameter collects links that point back up the tree; here that is only real/up.
    ASSERT_EQ(ancestor_links.size(), 1u);
    EXPECT_EQ(ancestor_links[0].Full_Name(), dir.Path("real/up"));

    // To_String_Vector merges entries that resolve to the same file, leaving l1.ads for r.ads next
    // to the outside file.
    auto list = Relative(dir, Vuro_Utils::To_String_Vector(*found));
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<std::string>{"ext/e.adb", "l1.ads"}));
}

// A directory reached by several paths is entered once, under the smallest
// of them, which is the path that the source list would keep anyway.
TEST(Source_List, EachDirectoryIsEnteredOnceUnderItsSmallestPath) {
    // z/real is reachable as z/real, m, a/l and a.b/real. "a.b/real" sorts first because '.'
    // (0x2E) is below '/' (0x2F), so it is the single path listed.
    Directory dir({
        {"z/real/r.ads", "package R is end R;\n"},
        Scratch::Link("m", "z/real"),
        Scratch::Link("a/l", "../z/real"),
        Scratch::Link("a.b", "z"),
    });
    GNATCOLL::VFS::File_Array start{GNATCOLL::VFS::Create(dir.Path() + "/")};
    const auto found = Libadalang::Auto_Provider::Find_Files(Vuro_Utils::Source_Files_Pattern, start);
    std::vector<std::string> names;
    for (const auto& file : *found) names.push_back(file.Full_Name());
    EXPECT_EQ(Relative(dir, names), (std::vector<std::string>{"a.b/real/r.ads"}));
}

// The sort resolves each directory once and only links on their own; its
// keys must be those of resolving every path whole.
TEST(Source_List, ResolvingOncePerDirectoryGivesTheSameKeys) {
    Directory dir({
        {"real/r.ads", "package R is end R;\n"},
        Scratch::Link("m", "real"),
        Scratch::Link("real/l.ads", "r.ads"),
        Scratch::Link("real/up", ".."),
        Scratch::Link("gone.ads", "nowhere.ads"),
        Scratch::Link("loop.ads", "loop.ads"),
    });
    // The paths cover links to files and directories, a dangling link, a self-referencing link,
    // missing components, dot, dot-dot, a trailing slash and a doubled slash.
    const std::string paths[] = {
        "real/r.ads", "m/r.ads", "m/l.ads", "real/up/m/r.ads", "m/../real/r.ads", "real/../m/r.ads",
        "gone.ads", "loop.ads", "missing/x.ads", "real/missing.ads", "m/", "m/.", "m/..", "real//r.ads",
    };
    // One resolver is reused for every path, so its per-directory results carry over between
    // lookups; each result must still equal a fresh whole-path resolution.
    GNATCOLL::VFS::Name_Resolver resolver;
    for (const auto& path : paths) {
        const auto file = GNATCOLL::VFS::Create(dir.Path(path));
        EXPECT_EQ(resolver.Resolved_Name(file), GNATCOLL::VFS::Resolved_Name(file)) << path;
    }
    // The root has no parent to resolve and must come back unchanged.
    EXPECT_EQ(resolver.Resolved_Name(GNATCOLL::VFS::Create("/")), "/");
}

TEST(Source_List, UnreadableDirectoryStopsTheRun) {
    if (geteuid() == 0) GTEST_SKIP() << "root lists every directory, so a refused listing cannot be tested";
    // Mode 0 on the subdirectory makes its listing fail for an ordinary user.
    Directory dir({{"a.ads", "package A is end A;\n"}, Scratch::Dir("closed", 0)});
    const auto run = Scratch::Run_Pravik(dir);
    // The "raised" line with status 1 shows that the directory error ends the run rather than
    // being skipped.
    EXPECT_TRUE(run.Out.starts_with("raised GNATCOLL.VFS.VFS_DIRECTORY_ERROR : ")) << run.Out;
    EXPECT_EQ(run.Status, 1);
}

// One project layout: its files, the project file to load, the sources
// expected in the list and those of them that are the main procedure.
struct Project_Case {
    const char* name;
    std::vector<Scratch::Entry> files;
    std::string project;
    // Expected source list, relative to the case directory, in the order Load_Project returns it.
    std::vector<std::string> sources;
    // The subset of sources that Is_Ada_Main must accept.
    std::vector<std::string> mains;
};

TEST(Project, SourcesAndMainProcedure) {
    const std::string main_body = "procedure Main is begin null; end Main;\n";
    const std::string util = "package Util is end Util;\n";
    // The C file is left out of the sources. Main matches only by bare file name and exact case,
    // so "src/main.adb" and "Main.adb" give no main. Ext's main.adb replaces Base's and takes
    // Base's Main. An imported project contributes neither sources nor a main.
    const Project_Case cases[] = {
        {"main with extension; C sources left out",
         {{"p.gpr", "project P is for Languages use (\"Ada\", \"C\"); for Source_Dirs use (\"src\");\n"
                    "for Main use (\"main.adb\"); end P;\n"},
          {"src/main.adb", main_body}, {"src/util.ads", util}, {"src/helper.c", "int x;\n"}},
         "p.gpr", {"src/main.adb", "src/util.ads"}, {"src/main.adb"}},
        // As gprbuild takes it: the value and the body suffix of Ada.
        {"main without extension",
         {{"p.gpr", "project P is for Main use (\"main\"); end P;\n"}, {"main.adb", main_body},
          {"main.ads", "procedure Main;\n"}},
         "p.gpr", {"main.adb", "main.ads"}, {"main.adb"}},
        {"main without extension, the project's body suffix",
         {{"p.gpr", "project P is for Main use (\"main\");\n"
                    "package Naming is for Body_Suffix (\"Ada\") use \"_b.adb\"; end Naming; end P;\n"},
          {"main_b.adb", main_body}},
         "p.gpr", {"main_b.adb"}, {"main_b.adb"}},
        {"main with a directory part",
         {{"p.gpr", "project P is for Source_Dirs use (\"src\"); for Main use (\"src/main.adb\"); end P;\n"},
          {"src/main.adb", main_body}},
         "p.gpr", {"src/main.adb"}, {}},
        {"main in another letter case",
         {{"p.gpr", "project P is for Main use (\"Main.adb\"); end P;\n"}, {"main.adb", main_body}},
         "p.gpr", {"main.adb"}, {}},
        {"no main", {{"p.gpr", "project P is end P;\n"}, {"main.adb", main_body}}, "p.gpr", {"main.adb"}, {}},
        {"main of the extended project",
         {{"base/base.gpr", "project Base is for Main use (\"main.adb\"); end Base;\n"},
          {"base/main.adb", main_body},
          {"ext/ext.gpr", "project Ext extends \"../base/base.gpr\" is end Ext;\n"},
          {"ext/main.adb", main_body}, {"ext/util.ads", util}},
         "ext/ext.gpr", {"ext/main.adb", "ext/util.ads"}, {"ext/main.adb"}},
        {"main only in an imported project",
         {{"p.gpr", "with \"lib/lib.gpr\";\nproject P is for Source_Dirs use (\"src\");\n"
                    "for Main use (\"main.adb\"); end P;\n"},
          {"src/util.ads", util},
          {"lib/lib.gpr", "project Lib is end Lib;\n"}, {"lib/main.adb", main_body}},
         "p.gpr", {"src/util.ads"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Directory dir(c.files);
        Libadalang::Analysis::Unit_Provider_Reference provider;
        GNATCOLL::Projects::Project_Type project;
        Vuro_Utils::String_Vectors::Vector sources;
        // Fills all three outputs from the project file.
        Vuro_Utils::Load_Project(dir.Path(c.project), provider, project, sources);
        EXPECT_NE(provider, nullptr);
        EXPECT_EQ(Relative(dir, sources), c.sources);
        std::vector<std::string> mains;
        for (const auto& source : sources)
            if (Vuro_Utils::Is_Ada_Main(source, project)) mains.push_back(source);
        EXPECT_EQ(Relative(dir, mains), c.mains);
        // Files outside the loaded project's own sources are never its main, even when named
        // main.adb and even if the path does not exist in this case.
        EXPECT_FALSE(Vuro_Utils::Is_Ada_Main(dir.Path("lib/main.adb"), project));
        EXPECT_FALSE(Vuro_Utils::Is_Ada_Main(dir.Path("base/main.adb"), project));
    }
}

TEST(Project, NoProjectHasNoMain) {
    // Without a project there is no Main attribute to match, so any name is rejected.
    EXPECT_FALSE(Vuro_Utils::Is_Ada_Main("/main.adb", GNATCOLL::Projects::No_Project));
}

TEST(Project, FailedLoadLeavesTheOutputsAlone) {
    Directory dir({
        {"bad.gpr", "project Bad is\n"},
        {"suffix.gpr", "project Suffix is\n"
                       "package Naming is for Body_Suffix (\"Ada\") use \".ada\"; end Naming; end Suffix;\n"},
        {"x.ada", "package body X is end X;\n"},
    });
    Libadalang::Analysis::Unit_Provider_Reference provider;
    GNATCOLL::Projects::Project_Type project;
    // Pre-filled so the test can show that a failed load neither clears nor appends.
    Vuro_Utils::String_Vectors::Vector sources{"kept"};
    // The three projects fail in different ways: one is cut off before its end, one is missing,
    // and one has the naming package shown; each must raise the same exception.
    for (const std::string name : {"bad.gpr", "missing.gpr", "suffix.gpr"}) {
        try {
            Vuro_Utils::Load_Project(dir.Path(name), provider, project, sources);
            ADD_FAILURE() << name << " loaded";
        } catch (const Ada::Exception& e) {
            EXPECT_EQ(e.Exception_Name(), "GNATCOLL.PROJECTS.INVALID_PROJECT");
        }
        // The outputs keep their first values across all three failures, so no failure writes any
        // of them.
        EXPECT_EQ(provider, nullptr);
        EXPECT_TRUE(project.Is_No_Project());
        EXPECT_EQ(sources, std::vector<std::string>{"kept"});
    }
}

TEST(Project, ProviderFindsUnitsThroughTheProject) {
    Directory dir({
        {"p.gpr", "project P is for Source_Dirs use (\"src\", \"more\");\n"
                  "package Naming is for Body (\"Odd\") use \"strange_name.ada\"; end Naming; end P;\n"},
        {"src/util.ads", "package Util is end Util;\n"},
        {"src/util.adb", "package body Util is end Util;\n"},
        {"more/util-child.ads", "package Util.Child is end Util.Child;\n"},
        {"more/strange_name.ada", "procedure Odd is begin null; end Odd;\n"},
    });
    GNATCOLL::Projects::Project_Environment_Access env;
    auto tree = std::make_unique<GNATCOLL::Projects::Project_Tree>();
    // The environment is initialized before the tree loads through it. Both are then moved into
    // the provider, which owns them from then on.
    GNATCOLL::Projects::Initialize(env);
    tree->Load(GNATCOLL::VFS::Create(dir.Path("p.gpr")), env.get());
    const auto provider =
        Libadalang::Project_Provider::Create_Project_Unit_Provider(std::move(tree), std::move(env));
    struct {
        std::u32string unit;
        Analysis_Unit_Kind kind;
        std::string file;
    } cases[] = {
        {U"util", Analysis_Unit_Kind::Unit_Specification, "src/util.ads"},
        {U"util", Analysis_Unit_Kind::Unit_Body, "src/util.adb"},
        {U"util.child", Analysis_Unit_Kind::Unit_Specification, "more/util-child.ads"},
        {U"util.child", Analysis_Unit_Kind::Unit_Body, ""},
        {U"odd", Analysis_Unit_Kind::Unit_Body, "more/strange_name.ada"},
        {U"nothing", Analysis_Unit_Kind::Unit_Specification, ""},
    };
    // Dotted names map to dashed file names, Odd is found through its Naming entry in a second
    // source directory, and units with no file give an empty name.
    for (const auto& c : cases) {
        const std::string file = provider.Get_Unit_Filename(c.unit, c.kind);
        // An empty result is compared directly, because Relative would simply hand it back.
        EXPECT_EQ(file.empty() ? "" : Relative(dir, {file})[0], c.file);
    }
}

TEST(Auto_Provider, FirstFileWithoutDiagnosticsWins) {
    Directory dir({
        {"a1.ads", "package A is end A;\n"},
        {"a2.ads", "package A is end A;\n"},
        {"b1.ads", "package B is X : := ; end B;\n"},
        {"b2.ads", "package B is end B;\n"},
        {"p-q.ads", "private package P.Q is end P.Q;\n"},
        {"p-s.adb", "separate (P) procedure S is begin null; end S;\n"},
        {"two.ada", "package T1 is end T1;\nprocedure T2 is begin null; end T2;\n"},
        {"main.adb", "with A; procedure Main is begin null; end Main;\n"},
    });
    GNATCOLL::VFS::File_Array files;
    for (const char* name : {"a1.ads", "a2.ads", "b1.ads", "b2.ads", "p-q.ads", "p-s.adb", "two.ada", "main.adb"})
        files.push_back(GNATCOLL::VFS::Create(dir.Path(name)));
    // The provider only knows the files in this list, in this order.
    const auto provider = Libadalang::Auto_Provider::Create_Auto_Provider(files);
    // a1.ads beats a2.ads by coming first, b1.ads loses to b2.ads because it has syntax errors,
    // unit names match in any letter case, there is no body for A, and two.ada provides one unit
    // of each kind.
    struct {
        std::u32string unit;
        Analysis_Unit_Kind kind;
        std::string file;
    } cases[] = {
        {U"a", Analysis_Unit_Kind::Unit_Specification, "a1.ads"},
        {U"A", Analysis_Unit_Kind::Unit_Specification, "a1.ads"},
        {U"a", Analysis_Unit_Kind::Unit_Body, ""},
        {U"b", Analysis_Unit_Kind::Unit_Specification, "b2.ads"},
        {U"p.q", Analysis_Unit_Kind::Unit_Specification, "p-q.ads"},
        {U"p.s", Analysis_Unit_Kind::Unit_Body, "p-s.adb"},
        {U"t1", Analysis_Unit_Kind::Unit_Specification, "two.ada"},
        {U"t2", Analysis_Unit_Kind::Unit_Body, "two.ada"},
        {U"main", Analysis_Unit_Kind::Unit_Body, "main.adb"},
    };
    for (const auto& c : cases) {
        const std::string file = provider.Get_Unit_Filename(c.unit, c.kind);
        EXPECT_EQ(file.empty() ? "" : Relative(dir, {file})[0], c.file)
            << Langkit_Support::Text::Encode(c.unit, "utf-8");
    }
}

TEST(Vuro_Utils_Names, CorrespondingSpec) {
    // These cases show that the last four characters are dropped and ".ads" appended whatever they
    // were: "main.c" becomes "ma.ads", and names of four characters or fewer leave only ".ads".
    const std::pair<std::string, std::string> cases[] = {
        {"src/x.adb", "src/x.ads"}, {"x.ads", "x.ads"}, {"main.c", "ma.ads"},
        {"abcd.adb", "abcd.ads"},   {"abc", ".ads"},    {"abcd", ".ads"}, {"", ".ads"},
    };
    for (const auto& [file, spec] : cases) EXPECT_EQ(Vuro_Utils::Corresponding_Spec(file), spec) << file;
}

TEST(Vuro_Utils_Names, StringOperations) {
    using namespace GNATCOLL::Utils;
    // Matching is case-sensitive, and a string equal to the suffix counts as ending with it.
    EXPECT_TRUE(Ends_With("p.gpr", ".gpr"));
    EXPECT_TRUE(Ends_With(".gpr", ".gpr"));
    EXPECT_FALSE(Ends_With("p.GPR", ".gpr"));
    EXPECT_FALSE(Ends_With("gpr", ".gpr"));
    EXPECT_TRUE(Starts_With("kivo_x.ads", "kivo_"));
    EXPECT_FALSE(Starts_With("Kivo_x.ads", "kivo_"));
    std::string s = "a.adb.adb";
    // Every occurrence is replaced, not just the first.
    Replace(s, ".adb", ".ads");
    EXPECT_EQ(s, "a.ads.ads");
    std::string grow = "aa";
    // Inserted text is not scanned again, so "aa" becomes "aaaa" and the loop ends; an empty
    // pattern raises instead.
    Replace(grow, "a", "aa");
    EXPECT_EQ(grow, "aaaa");
    EXPECT_THROW(Replace(s, "", "x"), Ada::Exception);
}

// Diagnostics as the analysis library holds them, printed with their escapes.
TEST(Show_Diagnostics, PrintsEachDiagnosticEscaped) {
    Directory dir;
    const auto context = Libadalang::Analysis::Create_Context();
    // A clean buffer has no diagnostics, so Show_Diagnostics prints nothing at all, not even its
    // header.
    const auto unit = context.Get_From_Buffer(dir.Path("d.ads"), "", "package D is end D;\n");
    {
        Captured_Output output;
        Vuro_Utils::Show_Diagnostics(unit);
        EXPECT_EQ(output.Text(), "");
    }
    // Diagnostics are pushed straight into the unit's internal list to get exact messages and
    // locations.
    auto& diagnostics = unit.Internal()->Diagnostics;
    const struct {
        Langkit_Support::Slocs::Source_Location start;
        std::u32string message;
        std::string line;
    } cases[] = {
        {{0, 0}, U"no location", "   no location"},
        {{12, 3}, U"tab\there", "   12:3: tab\\x09here"},
        {{1, 1}, U"back\\slash \"quoted\"", "   1:1: back\\\\slash \"quoted\""},
        {{7, 40}, U"\u00e9\u0416\U0001F600~\x7f", "   7:40: \\xe9\\u0416\\U0001f600~\x7f"},
    };
    // The header comes once, before the first diagnostic, and each diagnostic line is indented by
    // three blanks.
    std::string expected = "   ...   but we got diagnostics:\n";
    for (const auto& c : cases) {
        // Each injected diagnostic spans a single point, with start and end equal.
        diagnostics.push_back({{c.start, c.start}, c.message});
        expected += c.line + "\n";
    }
    Captured_Output output;
    Vuro_Utils::Show_Diagnostics(unit);
    EXPECT_EQ(output.Text(), expected);
}

}  // namespace
