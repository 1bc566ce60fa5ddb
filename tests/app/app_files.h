/*
 * File helpers and a fixture for app tests. read_file and write_file copy whole files in binary
 * mode. In_temporary_folder makes a new directory under /tmp the working directory for each test,
 * then returns to the previous directory and deletes the folder.
 */
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline bool file_exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// Runs each test in a fresh folder of its own: the CSV lists go to the working directory.
class In_temporary_folder : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so pattern then holds the created path.
        char pattern[] = "/tmp/qm_app_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
        previous = here;
        // previous is set before chdir; if SetUp stops at an earlier ASSERT it stays empty, and
        // TearDown skips the chdir back.
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override {
        if (!previous.empty()) {
            EXPECT_EQ(chdir(previous.c_str()), 0);
        }
        // The folder name is wrapped in single quotes for the shell command.
        std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    // Joins folder and name into a full path that stays valid after the working directory changes.
    std::string path(const std::string& name) const { return folder + "/" + name; }

    std::string folder;
    std::string previous;
};
