/*
 * Parses the command-line arguments into file, options and unused names, builds the window titles,
 * and places a centred window from the monitor's rectangle and the size fractions.
 */
#include "app/startup.h"

Command_line parse_command_line(const std::vector<std::string>& args) {
    Command_line line;
    bool have_file = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.empty() && arg[0] == '-') {
            line.options.insert(arg);
            continue;
        }
        // Each later file name moves the previous one to unused. For "prog a -x b c", the file is
        // c, unused holds a then b, and -x is an option.
        if (have_file) {
            line.unused.push_back(line.file);
        }
        line.file = arg;
        have_file = true;
    }
    return line;
}

std::string unused_argument_warning(const std::string& argument) {
    return "Warning! quillmap could not use the argument \"" + argument +
           "\": only the last file name given is opened.";
}

std::string title_after_load(const std::string& application_title, const std::string& file) {
    return application_title + " - " + file;
}

std::string title_in_run(const std::string& file, const std::string& application_title) {
    // After New there is no file to name.
    if (file.empty()) {
        return application_title;
    }
    return file + " - " + application_title;
}

Window_geometry window_geometry(const Monitor_rect& monitor, double width_fraction, double height_fraction) {
    const double monitor_width = monitor.x2 - monitor.x1;
    const double monitor_height = monitor.y2 - monitor.y1;
    const double width = monitor_width * width_fraction;
    const double height = monitor_height * height_fraction;
    Window_geometry g;
    g.width = static_cast<int>(width);
    g.height = static_cast<int>(height);
    // The leftover space is split evenly on both sides, and each cast truncates. For example, a
    // monitor from 0 to 1920 with fraction 0.5 gives width 960 and x 480.
    g.x = monitor.x1 + static_cast<int>((monitor_width - width) * 0.5);
    g.y = monitor.y1 + static_cast<int>((monitor_height - height) * 0.5);
    return g;
}
