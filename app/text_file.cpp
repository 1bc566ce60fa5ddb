#include "app/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Renaming over a link would replace the link, not the file the user meant.
std::string final_target(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return path;
    }
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// A short name leaves room when the target's name is near the length limit.
int create_temporary(const std::string& folder, std::string& temporary) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof(name), ".qm%d-%u", static_cast<int>(getpid()), counter++);
        temporary = (folder == "/" ? std::string() : folder) + "/" + name;
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

} // namespace

bool write_file_atomically(const std::string& path, const std::string& text) {
    if (path.empty()) {
        return false;
    }
    const std::string target = final_target(path);
    struct stat old_file {};
    const bool exists = stat(target.c_str(), &old_file) == 0;
    if (exists) {
        // The rename needs only the folder: a file the user may not write is refused as opening it
        // for writing would have been.
        if (!S_ISREG(old_file.st_mode)) {
            return false;
        }
        const int probe = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (probe < 0) {
            return false;
        }
        close(probe);
    }
    std::string temporary;
    const int fd = create_temporary(folder_of(target), temporary);
    if (fd < 0) {
        return false;
    }
    if (exists) {
        fchmod(fd, old_file.st_mode & 07777);
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = ok && std::fflush(file) == 0 && std::ferror(file) == 0 && fsync(fileno(file)) == 0;
    ok = (std::fclose(file) == 0) && ok;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
    }
    return ok;
}

int write_text_file(const std::string& text, const std::string& file_name) {
    if (write_file_atomically(file_name, text)) {
        return 0;
    }
    std::printf("\n%s (csv) could not be saved!\n", file_name.c_str());
    return 1;
}
