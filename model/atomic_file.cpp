#include "model/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {

// Sets errno for the caller and fails.
bool fail(int error) {
    errno = error;
    return false;
}

// Keeps errno across a clean-up call that may change it.
struct Errno_kept {
    int error = errno;
    ~Errno_kept() { errno = error; }
};

// The reason a file that is not regular is refused.
int not_regular_error(mode_t mode) {
    return S_ISDIR(mode) ? EISDIR : EPERM;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows a chain of symbolic links to the file they finally name (which may not exist yet), so the
// write replaces that file and the links stay; false with errno set for a loop or an unreadable link.
bool final_target(const std::string& path, std::string& target) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return true;
        }
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t size = readlink(target.c_str(), &link[0], link.size());
        if (size < 0) {
            return false;
        }
        if (static_cast<std::size_t>(size) >= link.size()) {
            return fail(ENAMETOOLONG);
        }
        link.resize(static_cast<std::size_t>(size));
        target = (!link.empty() && link[0] == '/') ? link : folder_of(target) + "/" + link;
    }
    return fail(ELOOP);
}

// Creates a new file in folder under a short name, so a target name near the length limit still
// leaves room; -1 with the reason in error when the folder cannot take one.
int create_temporary(const std::string& folder, std::string& temporary, int& error) {
    static unsigned counter = 0;
    // Another process writing into the same folder at the same second differs in its pid.
    const unsigned seed =
        static_cast<unsigned>(getpid()) * 2654435761u ^ static_cast<unsigned>(time(nullptr));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[16];
        std::snprintf(name, sizeof(name), ".qm%08x", seed ^ (++counter * 0x9e3779b9u));
        temporary = folder + "/" + name;
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return fd;
        }
        error = errno;
        if (error != EEXIST) {
            return -1;
        }
    }
    errno = error;
    return -1;
}

// Opens the regular file at path for writing without waiting on whatever may stand at the name by
// now; -1 with errno set when it is no regular file, the user may not write it or it is not the file
// expected.
int open_regular_for_writing(const std::string& path, const struct stat* expected) {
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat opened {};
    int error = 0;
    if (fstat(fd, &opened) != 0) {
        error = errno;
    } else if (!S_ISREG(opened.st_mode)) {
        error = not_regular_error(opened.st_mode);
    } else if (expected != nullptr &&
               (opened.st_dev != expected->st_dev || opened.st_ino != expected->st_ino)) {
        error = EAGAIN; // replaced while we looked
    } else if (fcntl(fd, F_SETFL, 0) != 0) {
        error = errno;
    }
    if (error != 0) {
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// The stream for fd, which is closed when there is none.
std::FILE* stream_of(int fd) {
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        const Errno_kept kept;
        close(fd);
    }
    return file;
}

// Lets fill write the file, checks every write down to the disk and closes it; errno tells the
// first failure.
bool fill_and_close(std::FILE* file, const File_filler& fill) {
    errno = 0;
    bool ok = fill(file) && std::fflush(file) == 0 && std::ferror(file) == 0 && fsync(fileno(file)) == 0;
    // A filler that gave up without a reason of the system's: the write is what failed.
    int error = ok ? 0 : (errno != 0 ? errno : EIO);
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    errno = error;
    return ok;
}

} // namespace

bool write_file_atomically(const std::string& path, const File_filler& fill) {
    if (path.empty()) {
        return fail(ENOENT);
    }
    std::string target;
    if (!final_target(path, target)) {
        return false;
    }
    struct stat old_file {};
    const bool exists = stat(target.c_str(), &old_file) == 0;
    if (exists) {
        // The rename needs only the folder: a file the user may not write, or a device, a pipe or a
        // folder standing at the name, is refused as opening it for writing would have been. The
        // probe is closed at once, so one free descriptor is enough for the temporary file.
        if (!S_ISREG(old_file.st_mode)) {
            return fail(not_regular_error(old_file.st_mode));
        }
        const int probe = open_regular_for_writing(target, nullptr);
        if (probe < 0) {
            return false;
        }
        close(probe);
    }
    std::string temporary;
    int error = 0;
    const int fd = create_temporary(folder_of(target), temporary, error);
    if (fd < 0) {
        // Only a folder the user may not add files to lets a file the user may write be written
        // over in place, and so not atomically. Any other reason (no space, no inode, a quota, no
        // descriptor, a read-only file system, name clashes) fails with the old file intact.
        if (!exists || (error != EACCES && error != EPERM)) {
            return fail(error);
        }
        const int in_place = open_regular_for_writing(target, &old_file);
        std::FILE* file = in_place < 0 ? nullptr : stream_of(in_place);
        if (file == nullptr) {
            return false;
        }
        if (ftruncate(in_place, 0) != 0) {
            const Errno_kept kept;
            std::fclose(file);
            return false;
        }
        return fill_and_close(file, fill);
    }
    if (exists) {
        fchmod(fd, old_file.st_mode & 07777);
    }
    std::FILE* file = stream_of(fd);
    bool ok = file != nullptr && fill_and_close(file, fill);
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        const Errno_kept kept;
        unlink(temporary.c_str());
    }
    return ok;
}

bool write_file_atomically(const std::string& path, const std::string& bytes) {
    return write_file_atomically(path, [&bytes](std::FILE* file) {
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    });
}
