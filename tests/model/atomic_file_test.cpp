#include "model/atomic_file.h"
#include "tests/model/file_helpers.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string fresh_dir(const std::string& name) {
    const std::string dir = testing::TempDir() + "qm_atomic_" + std::to_string(getpid()) + "_" + name;
    std::system(("rm -rf '" + dir + "'").c_str());
    mkdir(dir.c_str(), 0755);
    return dir;
}

int entry_count(const std::string& dir) {
    int count = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            count += name != "." && name != "..";
        }
        closedir(d);
    }
    return count;
}

} // namespace

TEST(AtomicFile, ReplacesTheBytesAndKeepsThePermissions) {
    const std::string dir = fresh_dir("replace");
    const std::string path = dir + "/list.csv";
    write_text(path, "old\n");
    chmod(path.c_str(), 0640);

    EXPECT_TRUE(write_file_atomically(path, std::string("new\n")));
    EXPECT_EQ(read_text(path), "new\n");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(entry_count(dir), 1);
}

TEST(AtomicFile, AFillerThatFailsLeavesTheOldFileAndNoTemporary) {
    const std::string dir = fresh_dir("filler_fails");
    const std::string path = dir + "/model.xml";
    write_text(path, "old\n");

    const bool written = write_file_atomically(path, [](std::FILE* file) {
        std::fputs("half", file);
        return false;
    });
    EXPECT_FALSE(written);
    EXPECT_EQ(read_text(path), "old\n");
    EXPECT_EQ(entry_count(dir), 1);
}

TEST(AtomicFile, RefusesAnEmptyPathAFolderAndAMissingFolder) {
    const std::string dir = fresh_dir("refused");
    EXPECT_FALSE(write_file_atomically("", std::string("x")));
    EXPECT_FALSE(write_file_atomically(dir, std::string("x")));
    EXPECT_FALSE(write_file_atomically(dir + "/missing/file.txt", std::string("x")));
    EXPECT_EQ(entry_count(dir), 0);
}
