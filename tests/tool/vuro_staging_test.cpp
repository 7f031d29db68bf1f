/*
 * Tests how a source's .orig backup is classified and created. State_Of returns the source path,
 * the backup path beside it and a Backup_State. Regular_Backup returns the backup path only when
 * that path is a regular file. Backup_File moves a source to its backup path only when nothing is
 * there yet. Roll_Back is called between cases so that the next directory is read afresh.
 */
#include "vuro_staging.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "scratch.hpp"

namespace {

using Backup_State = Vuro_Staging::Backup_State;

// Source bytes that a backup must match to count as holding the source.
const std::string Source_Text = "package P is\n   task T;\nend P;\n";

}  // namespace

// Only a regular file is a backup, and nothing else at the backup path is
// opened: a FIFO there would block the run for ever.
TEST(Vuro_Staging, Backup_State_Opens_Only_A_Regular_File) {
    const struct {
        const char* Name;
        std::vector<Scratch::Entry> Entries;  // beside p.ads
        // A hard link shares the source's file, so it counts as holding the source even though no
        // separate copy exists.
        bool Hard_Link = false;               // p.ads.orig is a hard link to p.ads
        Backup_State State;
    } cases[] = {
        {"no backup", {}, false, Backup_State::None},
        {"the tool's own hard link", {}, true, Backup_State::Holds_Source},
        {"a copy of the source", {Scratch::File("p.ads.orig", Source_Text)}, false, Backup_State::Holds_Source},
        {"other bytes of the same size",
         {Scratch::File("p.ads.orig", std::string(Source_Text.size(), 'x'))},
         false,
         Backup_State::Other_Text},
        {"an earlier run's backup", {Scratch::File("p.ads.orig", "package P is\nend P;\n")}, false,
         Backup_State::Other_Text},
        {"a link to the source", {Scratch::Link("p.ads.orig", "p.ads")}, false, Backup_State::Not_Regular},
        {"a link to nothing", {Scratch::Link("p.ads.orig", "gone.ads")}, false, Backup_State::Not_Regular},
        {"a FIFO", {Scratch::Fifo("p.ads.orig")}, false, Backup_State::Not_Regular},
        {"a directory", {Scratch::Dir("p.ads.orig")}, false, Backup_State::Not_Regular},
        {"a socket", {Scratch::Socket("p.ads.orig")}, false, Backup_State::Not_Regular},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Scratch::Directory dir({Scratch::File("p.ads", Source_Text)});
        for (const Scratch::Entry& entry : c.Entries) dir.Add(entry);
        if (c.Hard_Link) {
            // The link is made after the directory exists, because it must point at the p.ads
            // created there.
            ASSERT_EQ(::link(dir.Path("p.ads").c_str(), dir.Path("p.ads.orig").c_str()), 0);
        }

        const Vuro_Staging::Source_State state = Vuro_Staging::State_Of(dir.Path("p.ads"));
        EXPECT_EQ(state.Path, dir.Path("p.ads"));
        EXPECT_EQ(state.Backup, dir.Path("p.ads.orig"));
        EXPECT_EQ(state.State, c.State);
        // Only the two states that describe a regular file yield a backup path; every other state
        // yields an empty string.
        const bool regular = c.State == Backup_State::Holds_Source || c.State == Backup_State::Other_Text;
        EXPECT_EQ(Vuro_Staging::Regular_Backup(dir.Path("p.ads")), regular ? state.Backup : "");
        Vuro_Staging::Roll_Back();  // the next case's directory is read afresh
    }
}

TEST(Vuro_Staging, Backup_File_Never_Replaces_An_Old_Backup) {
    Scratch::Directory dir({Scratch::File("p.adb", "new source\n"), Scratch::File("p.adb.orig", "old backup\n")});

    // An existing backup is never overwritten: the call fails and leaves both files as they were.
    EXPECT_FALSE(Vuro_Staging::Backup_File(dir.Path("p.adb")));
    EXPECT_EQ(dir.Read("p.adb"), "new source\n");
    EXPECT_EQ(dir.Read("p.adb.orig"), "old backup\n");

    ASSERT_EQ(::unlink(dir.Path("p.adb.orig").c_str()), 0);
    // With the path free, the source is moved to its backup path, so p.ads is gone and the backup
    // holds its bytes.
    EXPECT_TRUE(Vuro_Staging::Backup_File(dir.Path("p.adb")));
    EXPECT_FALSE(dir.Exists("p.adb"));
    EXPECT_EQ(dir.Read("p.adb.orig"), "new source\n");

    // A missing source fails and creates no backup.
    EXPECT_FALSE(Vuro_Staging::Backup_File(dir.Path("missing.adb")));
    EXPECT_FALSE(dir.Exists("missing.adb.orig"));
}
