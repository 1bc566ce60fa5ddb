/*
 * Tests where and how FBA_model::save_sbml and write_file_atomically put a saved file: through
 * symbolic links, into files or folders the user may not write, under long names, and onto a pipe.
 * Each test makes its own folder with fresh_dir, saves the one-reaction model from small_model,
 * and most then use entries to check that nothing extra was left beside the saved file. Saves that
 * need a user without write permission run through exit_status_as_nobody. There the child packs
 * the results of several saves into one exit status, which the parent then decodes.
 */
#include "model/atomic_file.h"
#include "model/fba_model.h"
#include "tests/model/file_helpers.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The process id keeps concurrent runs apart. Any folder an earlier run left under the same name
// is removed first, so the test starts from an empty folder.
std::string fresh_dir(const std::string& name) {
    const std::string dir = testing::TempDir() + "qm_save_" + std::to_string(getpid()) + "_" + name;
    std::system(("rm -rf '" + dir + "'").c_str());
    mkdir(dir.c_str(), 0755);
    return dir;
}

// The names come back sorted so a test can compare a folder's contents to a fixed list. A folder
// that cannot be opened gives an empty list.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

FBA_model small_model() {
    FBA_model model;
    model.model_id = "saved";
    model.species["A"].name = "A";
    Reaction& r = model.reactions["R"];
    r.reactants["A"] = 1.0;
    r.upper_bound = 1000.0;
    return model;
}

std::string link_target(const std::string& link) {
    char buffer[4096];
    // readlink adds no terminating null, so the string is built from the returned length. A failed
    // read gives an empty string.
    const ssize_t size = readlink(link.c_str(), buffer, sizeof(buffer));
    return size < 0 ? "" : std::string(buffer, static_cast<std::size_t>(size));
}

// Runs saves in a child process as nobody when this runs as root (root may write anything) and
// returns its exit status: the result of saves, or -1 when the child did not exit.
int exit_status_as_nobody(const std::function<int()>& saves) {
    return exit_status_of([&] {
        // setgid has to come before setuid, because once the process is user 65534 it may no
        // longer change its group. An exit status of 99 marks a failed drop.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            return 99;
        }
        return saves();
    });
}

bool is_link(const std::string& path) {
    struct stat info {};
    // lstat looks at the name itself rather than at what it points to. A link that a save replaced
    // with a regular file would show up here.
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

TEST(SbmlSavePath, ThroughSymbolicLinksTheTargetIsReplacedAndTheLinksStay) {
    const std::string dir = fresh_dir("links");
    const std::string elsewhere = fresh_dir("links_target");
    write_text(elsewhere + "/real.xml", "old\n");
    // chain.xml points by a relative name to absolute.xml, which points by full path into the
    // other folder, so the save has to resolve two links.
    ASSERT_EQ(symlink((elsewhere + "/real.xml").c_str(), (dir + "/absolute.xml").c_str()), 0);
    ASSERT_EQ(symlink("absolute.xml", (dir + "/chain.xml").c_str()), 0);
    FBA_model model = small_model();

    const Console_result saved = save_captured(model, dir + "/chain.xml");
    ASSERT_EQ(saved.result, 0);
    EXPECT_TRUE(is_link(dir + "/chain.xml"));
    EXPECT_TRUE(is_link(dir + "/absolute.xml"));
    EXPECT_EQ(link_target(dir + "/chain.xml"), "absolute.xml");
    // Only the two links remain here and only real.xml remains there, so the save left no
    // temporary file in either folder.
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"absolute.xml", "chain.xml"}));
    EXPECT_EQ(entries(elsewhere), (std::vector<std::string>{"real.xml"}));
    FBA_model back;
    ASSERT_EQ(load_quietly(back, elsewhere + "/real.xml"), 0);
    EXPECT_EQ(back.model_id, "saved");

    // A link to a file not there yet makes that file; a loop of links is refused.
    ASSERT_EQ(symlink("new.xml", (dir + "/dangling.xml").c_str()), 0);
    EXPECT_EQ(save_captured(model, dir + "/dangling.xml").result, 0);
    EXPECT_TRUE(is_link(dir + "/dangling.xml"));
    EXPECT_EQ(load_quietly(back, dir + "/new.xml"), 0);
    ASSERT_EQ(symlink("loop_b.xml", (dir + "/loop_a.xml").c_str()), 0);
    ASSERT_EQ(symlink("loop_a.xml", (dir + "/loop_b.xml").c_str()), 0);
    const Console_result loop = save_captured(model, dir + "/loop_a.xml");
    // A loop of links cannot be resolved, so the save returns 1, prints nothing and leaves the
    // link as it was.
    EXPECT_EQ(loop.result, 1);
    EXPECT_EQ(loop.output, "");
    EXPECT_TRUE(is_link(dir + "/loop_a.xml"));
}

TEST(SbmlSavePath, FileTheUserMayNotWriteStaysUntouched) {
    const std::string dir = fresh_dir("read_only");
    // With the folder at 0777, nobody may create files in it, so the only thing that refuses the
    // locked file is the file's own mode.
    chmod(dir.c_str(), 0777);
    const std::string locked = dir + "/locked.xml";
    const std::string open = dir + "/open.xml";
    write_text(locked, "old\n");
    write_text(open, "old\n");
    chmod(locked.c_str(), 0444);
    chmod(open.c_str(), 0666);
    const int status = exit_status_as_nobody([&] {
        FBA_model model = small_model();
        // Both results are packed into one status as locked * 2 + open, so a locked result of 1
        // and an open result of 0 give 2.
        return model.save_sbml(locked) * 2 + model.save_sbml(open);
    });
    EXPECT_EQ(status, 2) << "locked saved 1 and open saved 0";
    EXPECT_EQ(read_text(locked), "old\n");
    struct stat info {};
    ASSERT_EQ(stat(locked.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    EXPECT_NE(read_text(open), "old\n");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"locked.xml", "open.xml"}));
}

// The writer's caller reads why a save failed from errno.
TEST(SbmlSavePath, AFailedSaveLeavesItsReasonInErrno) {
    const std::string dir = fresh_dir("reason");
    chmod(dir.c_str(), 0777);
    FBA_model model = small_model();
    errno = 0;
    EXPECT_EQ(save_captured(model, dir + "/missing/model.xml").result, save_failed);
    EXPECT_EQ(errno, ENOENT);

    const std::string locked = dir + "/locked.xml";
    write_text(locked, "old\n");
    chmod(locked.c_str(), 0444);
    const int status = exit_status_as_nobody([&] {
        FBA_model child_model = small_model();
        errno = 0;
        // The errno value is passed out as the child's exit status so the parent can compare it.
        return child_model.save_sbml(locked) == save_failed ? errno : 0;
    });
    EXPECT_EQ(status, EACCES);
    EXPECT_EQ(read_text(locked), "old\n");
}

TEST(SbmlSavePath, AWritableFileInAFolderThatTakesNoNewFilesIsWrittenInPlace) {
    const std::string dir = fresh_dir("locked_folder");
    const std::string model_file = dir + "/model.xml";
    const std::string list = dir + "/list.csv";
    const std::string damaged = dir + "/damaged.csv";
    for (const std::string& path : {model_file, list, damaged}) {
        write_text(path, "old\n");
        chmod(path.c_str(), 0666);
    }
    // With the folder at 0555, no one can create a file in it, so these saves can succeed only by
    // writing the existing files in place.
    chmod(dir.c_str(), 0555);
    const int status = exit_status_as_nobody([&] {
        FBA_model model = small_model();
        int failures = 0;
        // Each failure sets its own bit, so the status shows which checks failed. For example, 1 |
        // 4 gives 5.
        failures |= model.save_sbml(model_file) == 0 ? 0 : 1;
        failures |= write_file_atomically(list, std::string("new\n")) ? 0 : 2;
        // A new file cannot be made there, and a write that falls short is still reported.
        failures |= model.save_sbml(dir + "/new.xml") == 1 ? 0 : 4;
        const auto short_write = [](std::FILE* file) {
            std::fputs("half", file);
            return false;
        };
        failures |= write_file_atomically(damaged, short_write) ? 8 : 0;
        return failures;
    });
    // The folder is made writable again before any expectation can stop the test.
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(status, 0) << "1 model not saved, 2 list not saved, 4 new file saved, 8 short write taken "
                            "as written";
    FBA_model back;
    EXPECT_EQ(load_quietly(back, model_file), 0);
    EXPECT_EQ(back.model_id, "saved");
    EXPECT_EQ(read_text(list), "new\n");
    struct stat info {};
    ASSERT_EQ(stat(model_file.c_str(), &info), 0);
    // Writing in place keeps the file's 0666 mode.
    EXPECT_EQ(info.st_mode & 0777, 0666u);
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"damaged.csv", "list.csv", "model.xml"}));
}

TEST(SbmlSavePath, NamesUpToTheLimitSave) {
    const std::string dir = fresh_dir("long_name");
    FBA_model model = small_model();
    for (const std::size_t length : {250u, 255u}) {
        // The name is exactly length bytes long: for 255, that is 251 m's plus ".xml".
        const std::string name = std::string(length - 4, 'm') + ".xml";
        const Console_result saved = save_captured(model, dir + "/" + name);
        EXPECT_EQ(saved.result, 0) << length;
        FBA_model back;
        EXPECT_EQ(load_quietly(back, dir + "/" + name), 0) << length;
        // Saving again replaces the file in place.
        EXPECT_EQ(save_captured(model, dir + "/" + name).result, 0) << length;
    }
    // One file per length remains, so the repeated saves left nothing beside them.
    EXPECT_EQ(entries(dir).size(), 2u);
}

TEST(SbmlSavePath, PipeAtTheNameIsRefusedWithoutWaiting) {
    const std::string dir = fresh_dir("pipe");
    const std::string pipe = dir + "/pipe.xml";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    FBA_model model = small_model();
    // Opening a FIFO for writing normally blocks until a reader opens it. The save has to refuse
    // the pipe with 1 and no output rather than wait.
    const Console_result saved = save_captured(model, pipe);
    EXPECT_EQ(saved.result, 1);
    EXPECT_EQ(saved.output, "");
    struct stat info {};
    ASSERT_EQ(lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"pipe.xml"}));
}
