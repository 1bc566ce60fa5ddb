#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <dirent.h>
#include <string>
#include <vector>

// The ".xml" files of a folder, sorted; none when the folder is absent.
inline std::vector<std::string> model_files(const std::string& folder) {
    std::vector<std::string> files;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return files;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
            files.push_back(name);
    }
    closedir(dir);
    std::sort(files.begin(), files.end());
    return files;
}

// Peak resident memory of this process so far.
inline long peak_kilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
