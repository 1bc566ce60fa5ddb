/*
 * Checks the listing helpers. is_loadable_name accepts only names ending in lower-case .xml or
 * .sbml. read_listing and complete_name run against the real disk through disk_file_system, in a
 * fresh temporary directory for each test. A listing is expected to give "..", then directories,
 * then files in byte order, with loadable flags for files only. On failure it keeps the previous
 * directory and reports boost's error text.
 */
#include "gui/file_listing.h"
#include "gui/file_system.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

namespace bfs = boost::filesystem;

TEST(FileListing, OnlyLowerCaseXmlAndSbmlExtensionsAreLoadable) {
    EXPECT_TRUE(is_loadable_name("model.xml"));
    EXPECT_TRUE(is_loadable_name("Model.sbml"));
    EXPECT_FALSE(is_loadable_name("model.XML"));
    EXPECT_FALSE(is_loadable_name("model.xml.bak"));
    EXPECT_FALSE(is_loadable_name("xml"));
}

// The real file system, in a directory of the test's own.
class Disk_listing : public ::testing::Test {
  protected:
    bfs::path dir;

    void SetUp() override {
        // unique_path replaces each % with a random hex digit, so separate runs get separate
        // directories.
        dir = bfs::temp_directory_path() / bfs::unique_path("quillmap-listing-%%%%-%%%%");
        bfs::create_directories(dir / "d");
        for (const char* name : {"c.txt", "b.xml", "A.sbml"})
            std::ofstream(dir / name) << "x";
    }
    void TearDown() override { bfs::remove_all(dir); }
};

TEST_F(Disk_listing, ListsTheCanonicalDirectorySorted) {
    // A dotted detour resolves to the directory itself.
    Directory_listing listing = read_listing(disk_file_system(), (dir / "d" / "..").string(), "/previous");
    EXPECT_EQ(listing.error, "");
    EXPECT_EQ(listing.dir, bfs::canonical(dir).string());
    // Upper-case "A.sbml" sorts before "b.xml" in byte order.
    EXPECT_EQ(listing.entries, (std::vector<std::string>{"..", "d", "A.sbml", "b.xml", "c.txt"}));
    // One flag per file, after ".." and "d": A.sbml and b.xml are loadable, c.txt is not.
    EXPECT_EQ(listing.loadable, (std::vector<bool>{true, true, false}));
}

TEST_F(Disk_listing, AMissingDirectoryGivesBoostsTextAndKeepsThePreviousOne) {
    Directory_listing listing = read_listing(disk_file_system(), (dir / "missing").string(), "/previous");
    EXPECT_EQ(listing.dir, "/previous");
    EXPECT_EQ(listing.entries, (std::vector<std::string>{".."}));
    EXPECT_NE(listing.error.find("canonical"), std::string::npos) << listing.error;
}

TEST_F(Disk_listing, CompletesAgainstTheDisk) {
    std::string completed, error;
    ASSERT_TRUE(complete_name(disk_file_system(), "A", dir.string(), &completed, &error));
    EXPECT_EQ(completed, "A.sbml");
    // An absolute typed prefix ignores the base "/" and completes to the full path.
    ASSERT_TRUE(complete_name(disk_file_system(), (dir / "b").string(), "/", &completed, &error));
    EXPECT_EQ(completed, (dir / "b.xml").string());
    // Completing inside a missing directory fails with the canonical error in error.
    EXPECT_FALSE(complete_name(disk_file_system(), "gone/x", dir.string(), &completed, &error));
    EXPECT_NE(error.find("canonical"), std::string::npos) << error;
}

} // namespace
