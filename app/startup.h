#pragma once

#include <set>
#include <string>
#include <vector>

// The model file (empty for none), the options, known or not, and the file names left unused.
struct Command_line {
    std::string file;
    std::set<std::string> options;
    std::vector<std::string> unused; // in the order given
};

// An argument that begins with "-" is an option wherever it stands; the model file is the last
// argument that does not (an empty one counts, and opens nothing); the others are unused.
// `args` starts with the program name.
Command_line parse_command_line(const std::vector<std::string>& args);

// What the user is told of an unused argument, on the console and in a box.
std::string unused_argument_warning(const std::string& argument);

// Window titles: a load names the application first, the run loop later names the file first, or
// only the application when there is no file.
std::string title_after_load(const std::string& application_title, const std::string& file);
std::string title_in_run(const std::string& file, const std::string& application_title);

struct Monitor_rect {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

struct Window_geometry {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

// The window covers the fractions of the monitor and is centred on it.
Window_geometry window_geometry(const Monitor_rect& monitor, double width_fraction, double height_fraction);
