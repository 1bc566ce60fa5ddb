/*
 * Tests how Svg_document builds shapes into an SVG element tree, checks its text against golden
 * files and the exact style and number strings it writes, and checks saving to disk. The SvgSave
 * fixture gives each test its own folder under /tmp and removes it afterwards. A save prints a
 * line to standard output when it succeeds; when it fails it prints nothing and leaves the reason
 * in errno.
 */
#include "view/svg_document.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The colour al_map_rgba gives, without needing Allegro initialised.
ALLEGRO_COLOR rgba(int r, int g, int b, int a = 255) {
    // Each 0 to 255 channel is divided by 255, so an alpha of 50 becomes 0.196078, the
    // stroke-opacity that StyleTexts expects.
    return ALLEGRO_COLOR{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string golden(const std::string& name) {
    return read_text(std::string(QM_TEST_DATA) + "/goldens/" + name);
}

// The style attribute of the last shape.
std::string last_style(const Svg_document& svg) {
    // The root's last child is the shape added most recently, so each check reads the call just
    // before it.
    return svg.root.last_child().attribute("style").value();
}

// A fresh folder per test, removed with what is left in it.
class SvgSave : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so afterwards the array holds the name
        // of the folder it made.
        char pattern[] = "/tmp/qm_svg_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // Only direct entries are removed: rmdir succeeds on an empty subfolder such as "taken",
        // and anything it cannot remove is unlinked as a file.
        for (const std::string& name : entries()) {
            const std::string path = dir + "/" + name;
            if (rmdir(path.c_str()) != 0) {
                unlink(path.c_str());
            }
        }
        rmdir(dir.c_str());
    }
    // Lists the folder without "." and "..", for the cleanup and for checking that no stray file
    // is left; a folder that cannot be opened gives an empty list.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* entry = readdir(d)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") {
                    names.push_back(name);
                }
            }
            closedir(d);
        }
        return names;
    }
    // Saves and returns what was printed.
    std::string save(const Svg_document& svg, const std::string& path, bool& saved) {
        // Standard output is captured around the save so that the printed line can be compared;
        // GetCapturedStdout ends the capture.
        testing::internal::CaptureStdout();
        saved = svg.save(path);
        return testing::internal::GetCapturedStdout();
    }
    std::string dir;
};

} // namespace

TEST(SvgDocument, EmptyDocument) {
    const Svg_document svg(800.0, 600.0);
    EXPECT_EQ(svg.width, 800.0);
    EXPECT_EQ(svg.height, 600.0);
    EXPECT_EQ(svg.text(), golden("svg_empty.svg"));
}

TEST(SvgDocument, EveryShape) {
    // A fractional width and a height below one test how the root's size attributes are written.
    Svg_document svg(1344.5, 0.1);
    svg.rect(0.0, 0.0, 1344.5, 0.1, rgba(255, 255, 255));
    svg.disc(10.0, 20.0, 4.0, rgba(0, 255, 0));
    svg.ring(10.0, 20.0, 4.75, rgba(0, 221, 255), 1.5);
    svg.line(1.0, 2.0, 3.0, 4.0, rgba(0, 0, 0, 50), 2.0);
    svg.line(1.0, 2.0, 3.0, 4.0, rgba(1, 2, 3, 4), 1.5);
    svg.triangle(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, rgba(200, 100, 0, 128));
    svg.cross(100.0f, 50.0f, 6.0f, 2.0f, rgba(255, 0, 0));
    EXPECT_EQ(svg.text(), golden("svg_shapes.svg"));
}

TEST(SvgDocument, StyleTexts) {
    Svg_document svg(800.0, 600.0);
    svg.disc(10.0, 20.0, 4.0, rgba(0, 255, 0));
    EXPECT_EQ(last_style(svg), "stroke:none; fill:rgb(0,255,0); fill-opacity:1.000000");
    EXPECT_STREQ(svg.root.last_child().attribute("cx").value(), "10");
    EXPECT_STREQ(svg.root.last_child().attribute("r").value(), "4");
    svg.ring(0.0, 0.0, 4.75, rgba(0, 221, 255), 1.5);
    EXPECT_EQ(last_style(svg),
              "stroke:rgb(0,221,255); stroke-opacity:1.000000; stroke-width:1.500000; fill:none");
    EXPECT_STREQ(svg.root.last_child().attribute("r").value(), "4.75");
    svg.line(0.0, 0.0, 1.0, 1.0, rgba(0, 0, 0, 50), 2.0);
    // The alpha of 50 becomes 50/255 = 0.196078, and a width of 2 is written as "2".
    EXPECT_EQ(last_style(svg), "stroke:rgb(0,0,0); stroke-opacity:0.196078; stroke-width:2");
    svg.line(0.0, 0.0, 1.0, 1.0, rgba(0, 0, 0), 1.5);
    // A line of width 1.5 is expected with stroke-width 1, while the ring above keeps 1.500000.
    EXPECT_EQ(last_style(svg), "stroke:rgb(0,0,0); stroke-opacity:1.000000; stroke-width:1");
    svg.triangle(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, rgba(0, 0, 0));
    // Every point is printed with six decimals and followed by a space, the last one included.
    EXPECT_STREQ(svg.root.last_child().attribute("points").value(),
                 "1.000000,2.000000 3.000000,4.000000 5.000000,6.000000 ");
    // rect takes two corners, so the width is 10.0 - 0.1, and both numbers are written with 17
    // significant digits.
    svg.rect(0.1, 0.0, 10.0, 5.0, rgba(0, 0, 0));
    EXPECT_STREQ(svg.root.last_child().attribute("x").value(), "0.10000000000000001");
    EXPECT_STREQ(svg.root.last_child().attribute("width").value(), "9.9000000000000004");
}

TEST_F(SvgSave, WritesTheTextAndPrintsTheSavedLine) {
    Svg_document svg(800.0, 600.0);
    svg.disc(400.0, 300.0, 4.0, rgba(0, 255, 0));
    const std::string path = dir + "/picture.svg";
    bool saved = false;
    // The printed line starts with a newline and then gives the path.
    EXPECT_EQ(save(svg, path, saved), "\n" + path + " (svg) saved!\n");
    EXPECT_TRUE(saved);
    EXPECT_EQ(read_text(path), svg.text());
    EXPECT_EQ(entries(), std::vector<std::string>{"picture.svg"}) << "no temporary file left";
}

TEST_F(SvgSave, ReplacesAnOldFile) {
    const std::string path = dir + "/picture.svg";
    {
        // The old text is longer than the new document, so bytes left over from writing over it in
        // place would show up in the comparison.
        std::ofstream old(path);
        old << "an older and much longer picture than the new one";
    }
    const Svg_document svg(10.0, 10.0);
    bool saved = false;
    save(svg, path, saved);
    EXPECT_TRUE(saved);
    EXPECT_EQ(read_text(path), golden("svg_small.svg"));
}

// The caller tells the user; the document only leaves the reason in errno.
TEST_F(SvgSave, FailureLeavesItsReasonAndNothingElse) {
    const Svg_document svg(800.0, 600.0);
    bool saved = true;
    // The parent folder does not exist, so the save fails with ENOENT.
    const std::string missing = dir + "/no such folder/picture.svg";
    errno = 0;
    EXPECT_EQ(save(svg, missing, saved), "");
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(saved);

    // A folder where the file should go.
    const std::string taken = dir + "/taken";
    // A folder at the target path makes the save fail with EISDIR.
    ASSERT_EQ(mkdir(taken.c_str(), 0777), 0);
    saved = true;
    errno = 0;
    EXPECT_EQ(save(svg, taken, saved), "");
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(saved);
    EXPECT_EQ(entries(), std::vector<std::string>{"taken"}) << "no temporary file is left";

    saved = true;
    // An empty path fails as well; errno is not checked here.
    EXPECT_EQ(save(svg, "", saved), "");
    EXPECT_FALSE(saved);
}
