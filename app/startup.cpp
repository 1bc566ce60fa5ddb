#include "app/startup.h"

Command_line parse_command_line(const std::vector<std::string>& args) {
    Command_line line;
    if (args.size() < 2) {
        return line;
    }
    std::size_t end = args.size();
    const std::string& last = args.back();
    if (last.empty() || last[0] != '-') {
        line.file = last;
        --end;
    }
    for (std::size_t i = 1; i < end; ++i) {
        line.options.insert(args[i]);
    }
    return line;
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
    g.x = monitor.x1 + static_cast<int>((monitor_width - width) * 0.5);
    g.y = monitor.y1 + static_cast<int>((monitor_height - height) * 0.5);
    return g;
}
