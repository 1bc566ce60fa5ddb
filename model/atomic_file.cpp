#include "model/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows a chain of symbolic links to the file they finally name (which may not exist yet), so the
// write replaces that file and the links stay; false for a loop or an unreadable link.
bool final_target(const std::string& path, std::string& target) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return true;
        }
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t size = readlink(target.c_str(), &link[0], link.size());
        if (size < 0 || static_cast<std::size_t>(size) >= link.size()) {
            return false;
        }
        link.resize(static_cast<std::size_t>(size));
        target = (!link.empty() && link[0] == '/') ? link : folder_of(target) + "/" + link;
    }
    return false;
}

// Creates a new file in folder under a short name, so a target name near the length limit still
// leaves room; -1 when the folder cannot take one.
int create_temporary(const std::string& folder, std::string& temporary) {
    static unsigned counter = 0;
    // Another process writing into the same folder at the same second differs in its pid.
    const unsigned seed =
        static_cast<unsigned>(getpid()) * 2654435761u ^ static_cast<unsigned>(time(nullptr));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[16];
        std::snprintf(name, sizeof(name), ".qm%08x", seed ^ (++counter * 0x9e3779b9u));
        temporary = folder + "/" + name;
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Lets fill write the file open at fd, checks every write down to the disk and closes it.
bool fill_and_close(int fd, const File_filler& fill) {
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        return false;
    }
    bool ok = fill(file);
    ok = ok && std::fflush(file) == 0 && std::ferror(file) == 0 && fsync(fileno(file)) == 0;
    return (std::fclose(file) == 0) && ok;
}

} // namespace

bool write_file_atomically(const std::string& path, const File_filler& fill) {
    if (path.empty()) {
        return false;
    }
    std::string target;
    if (!final_target(path, target)) {
        return false;
    }
    struct stat old_file {};
    const bool exists = stat(target.c_str(), &old_file) == 0;
    int in_place = -1;
    if (exists) {
        // The rename needs only the folder: a file the user may not write, or a device, a pipe or a
        // folder standing at the name, is refused as opening it for writing would have been.
        if (!S_ISREG(old_file.st_mode)) {
            return false;
        }
        in_place = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (in_place < 0) {
            return false;
        }
    }
    std::string temporary;
    const int fd = create_temporary(folder_of(target), temporary);
    if (fd < 0) {
        // A folder that takes no new files still lets a file the user may write be written over,
        // in place and so not atomically; checked again, as the name may stand for another file now.
        struct stat opened {};
        if (in_place < 0 || fstat(in_place, &opened) != 0 || !S_ISREG(opened.st_mode) ||
            fcntl(in_place, F_SETFL, 0) != 0 || ftruncate(in_place, 0) != 0) {
            if (in_place >= 0) {
                close(in_place);
            }
            return false;
        }
        return fill_and_close(in_place, fill);
    }
    if (in_place >= 0) {
        close(in_place);
    }
    if (exists) {
        fchmod(fd, old_file.st_mode & 07777);
    }
    bool ok = fill_and_close(fd, fill);
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
    }
    return ok;
}

bool write_file_atomically(const std::string& path, const std::string& bytes) {
    return write_file_atomically(path, [&bytes](std::FILE* file) {
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    });
}
