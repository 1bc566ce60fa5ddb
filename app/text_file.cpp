#include "app/text_file.h"

#include "model/atomic_file.h"

#include <cstdio>

int write_text_file(const std::string& text, const std::string& file_name) {
    if (write_file_atomically(file_name, text)) {
        return 0;
    }
    std::printf("\n%s (csv) could not be saved!\n", file_name.c_str());
    return 1;
}
