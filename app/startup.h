#pragma once

#include <set>
#include <string>
#include <vector>

// The model file (empty for none) and every other argument, known option or not.
struct Command_line {
    std::string file;
    std::set<std::string> options;
};

// The last argument is the model file unless it begins with "-"; so the file must come last.
// `args` starts with the program name.
Command_line parse_command_line(const std::vector<std::string>& args);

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
