/*
 * Checks the export of FBA-, BIDIR- and DYNAMIC-blocked modules. find_blocked_modules joins
 * neighbouring blocked elements into sets, largest first. columns_to_csv lays each module out as
 * one CSV column. blocked_module_files yields a reactions file and a species file per method. The
 * last tests write those files to a temporary folder and check that a failed write sets errno,
 * prints nothing and leaves no temporary file.
 */
#include "analysis/network_builder.h"
#include "app/app_files.h"
#include "app/blocked_modules.h"
#include "app/file_menu.h"
#include "app/text_file.h"
#include "app/vistrel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// The order blocked_module_files must return: the methods in turn, each with its reactions file
// before its species file.
const std::vector<std::string> file_names = {"FBA_blocked_reactions.csv",     "FBA_blocked_species.csv",
                                             "BIDIR_blocked_reactions.csv",   "BIDIR_blocked_species.csv",
                                             "DYNAMIC_blocked_reactions.csv", "DYNAMIC_blocked_species.csv"};

// Looks a file up by name; a missing file is a non-fatal failure and gives "", so the caller's
// comparison fails as well.
std::string file_text(const std::vector<Csv_file>& files, const std::string& name) {
    for (const Csv_file& file : files) {
        if (file.name == name) {
            return file.text;
        }
    }
    ADD_FAILURE() << "no file " << name;
    return "";
}

// FBA-blocked modules {R5, P, Q, R6}, {R1, B, R2} and {R3, Y}; R4 is live.
void two_modules(FBA_model& m) {
    add_reaction(m, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    add_reaction(m, "R2", {{"B", 1.0}}, {{"C", 1.0}});
    add_reaction(m, "R3", {{"X", 1.0}}, {{"Y", 1.0}});
    add_reaction(m, "R4", {{"Y", 1.0}}, {});
    add_reaction(m, "R5", {{"P", 1.0}}, {{"Q", 1.0}});
    add_reaction(m, "R6", {{"Q", 1.0}}, {});
    // R4 stays unflagged, so it cuts Y's module off from everything after it.
    for (const char* id : {"R1", "R2", "R3", "R5", "R6"}) {
        m.reactions[id].blocked[method_fba] = true;
    }
    // A, C and X stay unflagged, so they separate the modules at their ends: R1 and R3 never join
    // one module.
    for (const char* id : {"B", "P", "Q", "Y"}) {
        m.species[id].blocked[method_fba] = true;
    }
}

} // namespace

TEST(BlockedModules, CsvColumnsOfTheExample) {
    // There are as many rows as the longest column has cells, and shorter columns are padded with
    // empty cells: columns of 3, 2 and 1 cells give three rows, the second "b,e,".
    EXPECT_EQ(columns_to_csv(3, {{"a", "b", "c"}, {"d", "e"}, {"f"}}), "a,d,f\nb,e,\nc,,\n");
    EXPECT_EQ(columns_to_csv(2, {{}, {"s"}}), ",s\n");
    EXPECT_EQ(columns_to_csv(0, {}), "");
    // Columns that are all empty give no rows, so the text is empty whatever the column count.
    EXPECT_EQ(columns_to_csv(2, {{}, {}}), "");
}

TEST(BlockedModules, ModulesLargestFirstAlongBlockedPaths) {
    // 0-1-2 blocked chain, 3 not blocked between 2 and 4, 4-5 blocked.
    const std::vector<std::vector<int>> neighbours = {{1}, {0, 2}, {1, 3}, {2, 4}, {3, 5}, {4}};
    // Element 3 is not allowed, so the path breaks there into {0,1,2} of three and {4,5} of two.
    const std::vector<bool> allowed = {true, true, true, false, true, true};
    const std::vector<std::set<int>> modules = find_blocked_modules(neighbours, allowed);
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0], (std::set<int>{0, 1, 2}));
    EXPECT_EQ(modules[1], (std::set<int>{4, 5}));
    // Flags shorter than the network: the rest counts as not blocked.
    EXPECT_EQ(find_blocked_modules(neighbours, {true, true}), (std::vector<std::set<int>>{{0, 1}}));
}

TEST(BlockedModules, SixFilesPerMethod) {
    Vistrel v;
    two_modules(*v.model);
    // Only R1 is flagged for the dynamic method, and none of its species, so DYNAMIC gives a
    // one-reaction module and an empty species file.
    v.model->reactions["R1"].blocked[method_dynamic] = true;
    v.rebuild_network();
    const std::vector<Csv_file> files = blocked_module_files(*v.model, v.network, v.check.blocked_sets);
    ASSERT_EQ(files.size(), 6u);
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].name, file_names[i]);
    }
    // Largest module first.
    EXPECT_EQ(file_text(files, "FBA_blocked_reactions.csv"), "R5,R1,R3\nR6,R2,\n");
    // B's module has a single species and Y's has one, so the second row is P's module's Q
    // followed by two empty cells.
    EXPECT_EQ(file_text(files, "FBA_blocked_species.csv"), "P,B,Y\nQ,,\n");
    // No BIDIR flag is ever set, so its files come out empty.
    EXPECT_EQ(file_text(files, "BIDIR_blocked_reactions.csv"), "");
    EXPECT_EQ(file_text(files, "DYNAMIC_blocked_reactions.csv"), "R1\n");
    EXPECT_EQ(file_text(files, "DYNAMIC_blocked_species.csv"), "");
}

TEST(BlockedModules, SameModuleInsideTheModuleViewAsOutside) {
    Vistrel v;
    two_modules(*v.model);
    v.rebuild_network();
    const std::vector<Csv_file> outside = blocked_module_files(*v.model, v.network, v.check.blocked_sets);
    // What the module view leaves visible: the module {R5, P, Q, R6} alone, every record before
    // it hidden, so the visible numbering and the record numbering part.
    for (auto& entry : v.model->reactions) {
        // Hiding everything outside the largest module puts R5 first in the visible numbering,
        // while R1 still comes before it in the records.
        entry.second.hidden = entry.first != "R5" && entry.first != "R6";
    }
    for (auto& entry : v.model->species) {
        entry.second.hidden = entry.first != "P" && entry.first != "Q";
    }
    // Without the rebuild, the network would not reflect the hidden flags.
    v.rebuild_network();
    const std::vector<Csv_file> inside = blocked_module_files(*v.model, v.network, v.check.blocked_sets);
    EXPECT_EQ(file_text(inside, "FBA_blocked_reactions.csv"), "R5\nR6\n");
    EXPECT_EQ(file_text(inside, "FBA_blocked_species.csv"), "P\nQ\n");
    // The first column outside is the same module.
    EXPECT_EQ(file_text(outside, "FBA_blocked_reactions.csv").substr(0, 3), "R5,");
    EXPECT_EQ(file_text(outside, "FBA_blocked_species.csv").substr(0, 2), "P,");
}

class BlockedModuleFiles : public In_temporary_folder {};

// After File > New the model is empty, yet every file is still written, empty, over the earlier
// contents.
TEST_F(BlockedModuleFiles, WrittenToTheWorkingFolderAlsoAfterNew) {
    Vistrel v;
    two_modules(*v.model);
    v.rebuild_network();
    v.save_blocked_modules();
    EXPECT_EQ(read_file(path("FBA_blocked_reactions.csv")), "R5,R1,R3\nR6,R2,\n");

    // Whatever the File > New entry prints is captured and dropped, out of the test log.
    testing::internal::CaptureStdout();
    run_file_entry(v, file_new, Chooser_choice());
    testing::internal::GetCapturedStdout();
    v.save_blocked_modules();
    for (const std::string& name : file_names) {
        EXPECT_TRUE(file_exists(path(name))) << name;
        EXPECT_EQ(read_file(path(name)), "") << name;
    }
}

// The writer leaves the telling to its caller: errno says why.
TEST_F(BlockedModuleFiles, FailedWriteLeavesItsReasonAndKeepsNoPartialFile) {
    testing::internal::CaptureStdout();
    errno = 0;
    // The missing parent folder makes the write fail with ENOENT and a return of 1.
    EXPECT_EQ(write_text_file("a\n", path("missing/FBA.csv")), 1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // A folder standing at the name is refused and left alone.
    ASSERT_EQ(mkdir(path("taken").c_str(), 0755), 0);
    testing::internal::CaptureStdout();
    errno = 0;
    // A folder with the target's name gives EISDIR, and the folder stays.
    EXPECT_EQ(write_text_file("a\n", path("taken")), 1);
    EXPECT_EQ(errno, EISDIR);
    testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    EXPECT_EQ(write_text_file("new\n", path("kept.csv")), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // With the "taken" folder and kept.csv, the folder holds exactly two entries, which the shell
    // check below counts.
    EXPECT_EQ(read_file(path("kept.csv")), "new\n");
    // Only the target is left in the folder: no temporary file.
    EXPECT_EQ(std::system(("test $(ls -A '" + folder + "' | wc -l) -eq 2").c_str()), 0);
}
