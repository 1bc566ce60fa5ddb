/*
 * Checks the start-up helpers on plain values, with no window. parse_command_line splits the
 * arguments into the file to open, the set of options and the unused file names, and
 * unused_argument_warning words the warning for each unused name. The two title helpers order
 * application and file name, and window_geometry sizes and centres the main window on a monitor.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// Options wherever they stand; the last argument without "-" is the file, the others unused.
TEST(CommandLine, OptionsAnywhereTheLastFileNameOpened) {
    using Options = std::set<std::string>;
    using Names = std::vector<std::string>;
    // The first argument is skipped. Anything starting with "-", even "-" alone, is an option kept
    // once. Every other argument, the empty one included, is a file name: the last is opened and
    // the earlier ones are unused in order, repeats kept.
    const struct {
        std::vector<std::string> args;
        std::string file;
        Options options;
        Names unused;
    } cases[] = {
        {{"quillmap"}, "", {}, {}},
        {{"quillmap", "-ps"}, "", {"-ps"}, {}},
        {{"quillmap", "model.xml"}, "model.xml", {}, {}},
        {{"quillmap", "-ps", "-time", "m.xml"}, "m.xml", {"-ps", "-time"}, {}},
        {{"quillmap", "model.xml", "-time"}, "model.xml", {"-time"}, {}},
        {{"quillmap", "-ps", "model.xml", "-time"}, "model.xml", {"-ps", "-time"}, {}},
        {{"quillmap", "-FBAonly", "m.xml"}, "m.xml", {"-FBAonly"}, {}},
        {{"quillmap", "-ps", ""}, "", {"-ps"}, {}},
        {{"quillmap", "-ps", "-ps", "-unknown", "m.xml"}, "m.xml", {"-ps", "-unknown"}, {}},
        {{"quillmap", "-"}, "", {"-"}, {}},
        {{"quillmap", "a.xml", "b.xml"}, "b.xml", {}, {"a.xml"}},
        {{"quillmap", "a.xml", "-time", "b.xml", "c.xml", "-ps"},
         "c.xml",
         {"-ps", "-time"},
         {"a.xml", "b.xml"}},
        {{"quillmap", "a.xml", "a.xml"}, "a.xml", {}, {"a.xml"}},
        // An empty argument is a file name: last, it opens nothing; before the last, it is unused.
        {{"quillmap", "m.xml", ""}, "", {}, {"m.xml"}},
        {{"quillmap", "", "m.xml"}, "m.xml", {}, {""}},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const std::string& arg : c.args) {
            trace += " [" + arg + "]";
        }
        // Brackets around each argument make an empty one visible as [].
        SCOPED_TRACE(trace);
        const Command_line line = parse_command_line(c.args);
        EXPECT_EQ(line.file, c.file);
        EXPECT_EQ(line.options, c.options);
        EXPECT_EQ(line.unused, c.unused);
    }
}

TEST(CommandLine, EmptyArgumentListGivesNothing) {
    // With no arguments there is not even a name to skip, so every part stays empty.
    const Command_line line = parse_command_line({});
    EXPECT_EQ(line.file, "");
    EXPECT_TRUE(line.options.empty());
    EXPECT_TRUE(line.unused.empty());
}

TEST(CommandLine, AnUnusedArgumentIsNamedInItsWarning) {
    EXPECT_EQ(
        unused_argument_warning("a.xml"),
        "Warning! quillmap could not use the argument \"a.xml\": only the last file name given is opened.");
    EXPECT_EQ(unused_argument_warning(""),
              "Warning! quillmap could not use the argument \"\": only the last file name given is opened.");
}

TEST(Titles, LoadNamesTheApplicationFirstTheRunLoopTheFile) {
    EXPECT_EQ(title_after_load("Quillmap 2.0", "m.xml"), "Quillmap 2.0 - m.xml");
    EXPECT_EQ(title_in_run("m.xml", "Quillmap 2.0"), "m.xml - Quillmap 2.0");
}

TEST(Titles, WithoutAFileTheRunLoopShowsTheApplicationTitleAlone) {
    EXPECT_EQ(title_in_run("", "Quillmap 2.0"), "Quillmap 2.0");
}

TEST(WindowGeometry, CoversTheFractionsAndIsCentredOnTheMonitor) {
    const struct {
        Monitor_rect monitor;
        double wf, hf;
        Window_geometry expected;
    } cases[] = {
        {{0, 0, 1920, 1080}, 0.9, 0.9, {1728, 972, 96, 54}},
        {{1920, 0, 3840, 1080}, 0.9, 0.9, {1728, 972, 2016, 54}},
        {{0, 0, 1366, 768}, 0.9, 0.9, {1229, 691, 68, 38}},
        {{0, 0, 1000, 800}, 0.5, 1.0, {500, 800, 250, 0}},
        {{-1280, 200, 0, 1224}, 0.9, 0.9, {1152, 921, -1216, 251}},
    };
    for (const auto& c : cases) {
        // Monitor as left, top, right, bottom; each side is the fraction of the monitor's, rounded
        // down, and the corner centres it. For example, 1366 x 0.9 = 1229.4 gives 1229, and x =
        // (1366 - 1229) / 2 = 68.5 gives 68. On the monitor from -1280 to 0, x = -1280 + 64 =
        // -1216.
        const Window_geometry g = window_geometry(c.monitor, c.wf, c.hf);
        EXPECT_EQ(g.width, c.expected.width);
        EXPECT_EQ(g.height, c.expected.height);
        EXPECT_EQ(g.x, c.expected.x);
        EXPECT_EQ(g.y, c.expected.y);
    }
}
