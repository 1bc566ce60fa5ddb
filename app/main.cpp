#include "app/allegro_start.h"
#include "app/startup.h"
#include "app/vistrel.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Lines reach a pipe (a test, a log) as they are printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const Command_line line = parse_command_line(std::vector<std::string>(argv, argv + argc));

    if (!start_allegro()) {
        std::fputs("failed to initialize allegro!\n", stderr);
        return 1;
    }

    int status = 0;
    {
        Vistrel vistrel(line.file, line.options, 0.9, 0.9);
        // After the load: the console and the boxes tell things in the same order.
        for (const std::string& argument : line.unused) {
            const std::string warning = unused_argument_warning(argument);
            std::printf("\n %s\n", warning.c_str());
            vistrel.tell_later(warning);
        }
        if (vistrel.window.failed) {
            status = 1; // its line is on standard error; without the window nothing can run
        } else {
            vistrel.run();
            std::printf("\n\nThe execution was successful!\n\n");
        }
    }
    return status;
}
