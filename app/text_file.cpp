/*
 * Reports the atomic writer's success as 0 and its failure as 1.
 */
#include "app/text_file.h"

#include "model/atomic_file.h"

int write_text_file(const std::string& text, const std::string& file_name) {
    return write_file_atomically(file_name, text) ? 0 : 1;
}
