#include "model/atomic_file.h"
#include "tests/model/file_helpers.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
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

bool fill_new(std::FILE* file) {
    return std::fputs("new\n", file) >= 0;
}

bool fill_half(std::FILE* file) {
    std::fputs("half", file);
    return false;
}

ino_t inode_of(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

constexpr int skipped = 77;

// In a mount namespace of the child's own (a user namespace when not privileged), mounts a small
// tmpfs on dir, so nothing of it is seen outside the child; false when the system does not allow it.
bool mount_private_tmpfs(const std::string& dir, const std::string& options) {
    const std::string uid = std::to_string(getuid());
    const std::string gid = std::to_string(getgid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        // Files are made only by users the new namespace knows.
        write_text("/proc/self/setgroups", "deny");
        write_text("/proc/self/uid_map", "0 " + uid + " 1");
        write_text("/proc/self/gid_map", "0 " + gid + " 1");
    } else if (unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("qm_test", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Creates empty files in dir until the file system refuses one; true when it ran out of space.
bool fill_up_inodes(const std::string& dir) {
    for (int i = 0; i < 100000; ++i) {
        const int fd = open((dir + "/f" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) {
            return errno == ENOSPC;
        }
        close(fd);
    }
    return false;
}

// Writes one file in dir until the file system has no block left; true when it ran out of space.
bool fill_up_blocks(const std::string& dir) {
    std::FILE* file = std::fopen((dir + "/filler").c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const std::string block(4096, 'x');
    bool full = false;
    for (int i = 0; i < 100000 && !full; ++i) {
        full = std::fwrite(block.data(), 1, block.size(), file) != block.size() || std::fflush(file) != 0;
    }
    std::fclose(file);
    return full;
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

// A failed save leaves its reason in errno, so the caller can tell the user why.
TEST(AtomicFile, AFailedSaveLeavesItsReasonInErrno) {
    const std::string dir = fresh_dir("reasons");
    write_text(dir + "/plain.txt", "old\n");
    ASSERT_EQ(symlink("loop_b", (dir + "/loop_a").c_str()), 0);
    ASSERT_EQ(symlink("loop_a", (dir + "/loop_b").c_str()), 0);
    const auto quiet_failure = [](std::FILE*) { return false; };
    struct Case {
        const char* name;
        std::string path;
        File_filler fill;
        int error;
    };
    const Case cases[] = {
        {"empty name", "", fill_new, ENOENT},
        {"missing folder", dir + "/missing/file.txt", fill_new, ENOENT},
        {"under a regular file", dir + "/plain.txt/file.txt", fill_new, ENOTDIR},
        {"folder at the name", dir, fill_new, EISDIR},
        {"device at the name", "/dev/null", fill_new, EPERM},
        {"loop of links", dir + "/loop_a", fill_new, ELOOP},
        {"filler fails without a reason", dir + "/plain.txt", quiet_failure, EIO},
    };
    for (const Case& c : cases) {
        errno = 0;
        EXPECT_FALSE(write_file_atomically(c.path, c.fill)) << c.name;
        EXPECT_EQ(errno, c.error) << c.name << ": " << std::strerror(errno);
    }
    EXPECT_EQ(read_text(dir + "/plain.txt"), "old\n");
    EXPECT_EQ(entry_count(dir), 3);

    // A file the user may not write: run as nobody, since root may write anything.
    chmod(dir.c_str(), 0777);
    chmod((dir + "/plain.txt").c_str(), 0444);
    const int status = exit_status_of([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            return 99;
        }
        errno = 0;
        return write_file_atomically(dir + "/plain.txt", std::string("new\n")) ? 1 : errno;
    });
    EXPECT_EQ(status, EACCES);
    EXPECT_EQ(read_text(dir + "/plain.txt"), "old\n");
}

// With its descriptors used up but one, a save still replaces the file as a whole (a new file
// renamed over it, not the old one written in place); with none it fails; the old file stays as it
// was whenever the save fails.
TEST(AtomicFile, WithFewFreeDescriptorsASaveIsWholeOrLeavesTheOldFile) {
    struct Case {
        const char* name;
        int free_descriptors;
        bool (*fill)(std::FILE*);
        bool written;
    };
    const Case cases[] = {
        {"one_free", 1, fill_new, true},
        {"one_free_short_write", 1, fill_half, false},
        {"none_free", 0, fill_new, false},
    };
    for (const Case& c : cases) {
        const std::string dir = fresh_dir(std::string("descriptors_") + c.name);
        const std::string path = dir + "/model.xml";
        write_text(path, "old model\n");
        const ino_t old_inode = inode_of(path);
        const int status = exit_status_of([&] {
            // Every descriptor below the lowest free one is open: the limit leaves that many free.
            const int lowest = open("/dev/null", O_RDONLY);
            if (lowest < 0) {
                return 98;
            }
            close(lowest);
            rlimit limit{};
            getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = static_cast<rlim_t>(lowest + c.free_descriptors);
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                return 99;
            }
            return write_file_atomically(path, c.fill) ? 1 : 0;
        });
        ASSERT_TRUE(status == 0 || status == 1) << c.name << ": child ended with " << status;
        EXPECT_EQ(status == 1, c.written) << c.name;
        EXPECT_EQ(read_text(path), c.written ? "new\n" : "old model\n") << c.name;
        if (c.written) {
            EXPECT_NE(inode_of(path), old_inode) << c.name << ": written in place";
        }
        EXPECT_EQ(entry_count(dir), 1) << c.name;
    }
}

// A file system with no inode left (no temporary file can be made), none with no block left (the
// temporary file cannot be filled) or read-only: the save fails and the old file stays byte for
// byte, with no temporary file left behind.
TEST(AtomicFile, AFullOrReadOnlyFileSystemFailsAndLeavesTheOldFile) {
    enum class Fault { no_inode, no_block, read_only };
    struct Case {
        const char* name;
        Fault fault;
        int error; // errno after the failed save
    };
    const Case cases[] = {
        {"no_inode", Fault::no_inode, ENOSPC},
        {"no_block", Fault::no_block, ENOSPC},
        {"read_only", Fault::read_only, EROFS},
    };
    for (const Case& c : cases) {
        const std::string dir = fresh_dir(std::string("full_") + c.name);
        const std::string path = dir + "/model.xml";
        // Everything happens on the child's own tmpfs, gone when the child ends: it checks by itself.
        const int status = exit_status_of([&] {
            if (!mount_private_tmpfs(dir, "size=64k,nr_inodes=16,mode=0777")) {
                return skipped;
            }
            write_text(path, "old model\n");
            if (read_text(path) != "old model\n") {
                return 98;
            }
            bool made = true;
            switch (c.fault) {
            case Fault::no_inode:
                made = fill_up_inodes(dir);
                break;
            case Fault::no_block:
                made = fill_up_blocks(dir);
                break;
            case Fault::read_only:
                made = mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
                break;
            }
            if (!made) {
                return 97;
            }
            const int entries = entry_count(dir);
            const std::string large(64 * 1024, 'n');
            int failures = 0;
            failures |= write_file_atomically(path, std::string("new\n")) ? 1 : 0;
            failures |= errno == c.error ? 0 : 16;
            failures |= write_file_atomically(path, large) ? 2 : 0;
            failures |= errno == c.error ? 0 : 16;
            failures |= read_text(path) == "old model\n" ? 0 : 4;
            failures |= entry_count(dir) == entries ? 0 : 8;
            return failures;
        });
        if (status == skipped) {
            GTEST_SKIP() << "no private tmpfs can be mounted here";
        }
        EXPECT_EQ(status, 0) << c.name
                             << ": 1 or 2 save taken as written, 4 old file changed, 8 a file "
                                "left behind, 16 another reason in errno";
        EXPECT_EQ(entry_count(dir), 0) << c.name << ": the tmpfs was seen outside the child";
    }
}
