#include "app/startup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

TEST(CommandLine, LastArgumentIsTheFileUnlessItIsAnOption) {
    using Options = std::set<std::string>;
    const struct {
        std::vector<std::string> args;
        std::string file;
        Options options;
    } cases[] = {
        {{"quillmap"}, "", {}},
        {{"quillmap", "-ps"}, "", {"-ps"}},
        {{"quillmap", "model.xml"}, "model.xml", {}},
        {{"quillmap", "-ps", "-time", "m.xml"}, "m.xml", {"-ps", "-time"}},
        {{"quillmap", "model.xml", "-time"}, "", {"model.xml", "-time"}},
        {{"quillmap", "-FBAonly", "m.xml"}, "m.xml", {"-FBAonly"}},
        {{"quillmap", "-ps", ""}, "", {"-ps"}},
        {{"quillmap", "-ps", "-ps", "-unknown", "m.xml"}, "m.xml", {"-ps", "-unknown"}},
        {{"quillmap", "stray", "m.xml"}, "m.xml", {"stray"}},
    };
    for (const auto& c : cases) {
        const Command_line line = parse_command_line(c.args);
        EXPECT_EQ(line.file, c.file) << c.args.size();
        EXPECT_EQ(line.options, c.options) << c.args.size();
    }
}

TEST(CommandLine, EmptyArgumentListGivesNothing) {
    const Command_line line = parse_command_line({});
    EXPECT_EQ(line.file, "");
    EXPECT_TRUE(line.options.empty());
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
        const Window_geometry g = window_geometry(c.monitor, c.wf, c.hf);
        EXPECT_EQ(g.width, c.expected.width);
        EXPECT_EQ(g.height, c.expected.height);
        EXPECT_EQ(g.x, c.expected.x);
        EXPECT_EQ(g.y, c.expected.y);
    }
}
