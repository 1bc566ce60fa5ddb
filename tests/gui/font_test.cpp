/*
 * Tests how a font file name is turned into a path, first tried from the working directory and
 * then from the executable's folder. It also covers how widget fonts load and are sized, the
 * fallback to Allegro's built-in font with its one-line warning, and that measuring or drawing
 * with a null font yields zero instead of failing.
 */
#include "gui/font.h"

#include "gui/allegro_fixture.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

class Font : public Allegro_test {};

} // namespace

TEST(FontPath, WorkingDirectoryThenExecutableFolder) {
    // mkdtemp fills in the six X's and creates a unique folder, so the file written here cannot
    // also be present in the working directory.
    char templ[] = "/tmp/qm_font_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    const std::string dir = templ;
    const std::string file = dir + "/beside.ttf";
    std::ofstream(file) << "x";
    // Not in the working directory (build/bin), found beside the "executable".
    EXPECT_EQ(find_font_file("beside.ttf", dir), file);
    // A trailing separator on the folder gives the same path, so the join never doubles the slash.
    EXPECT_EQ(find_font_file("beside.ttf", dir + "/"), file);
    EXPECT_EQ(find_font_file("missing.ttf", dir), "");
    // With no executable folder, a bare name absent from the working directory comes back as "".
    EXPECT_EQ(find_font_file("beside.ttf", ""), "");
    // A path that already names an existing file is returned as given.
    EXPECT_EQ(find_font_file(file, ""), file);
    std::remove(file.c_str());
    rmdir(dir.c_str());
}

TEST(FontPath, ExecutableFolderHoldsTheBuildsFont) {
    const std::string dir = executable_dir();
    ASSERT_FALSE(dir.empty());
    // The name is appended directly, so executable_dir must end in a separator.
    std::ifstream in(dir + "arial.ttf");
    EXPECT_TRUE(in.good());
}

TEST_F(Font, LoadsArialAtTruncatedSize) {
    // The size 20.9 is used as 20, which is why the line height below matches the 20-pixel load in
    // the next test.
    ALLEGRO_FONT* font = load_widget_font("arial.ttf", 20.9);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(line_height(font), 23.0); // Liberation Sans at 20 px
    EXPECT_GT(text_width(font, "Open"), 0.0);
    al_destroy_font(font);
}

TEST_F(Font, FoundFromAnotherWorkingDirectory) {
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    // From "/" the relative name cannot come from the working directory, so it must be found
    // beside the executable; the old directory is restored before any assertion can abort the
    // test.
    ASSERT_EQ(chdir("/"), 0);
    ALLEGRO_FONT* font = load_widget_font("arial.ttf", 20);
    ASSERT_EQ(chdir(old), 0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(line_height(font), 23.0);
    al_destroy_font(font);
}

TEST_F(Font, MissingFileFallsBackToBuiltinWithOneLine) {
    testing::internal::CaptureStderr();
    ALLEGRO_FONT* a = load_widget_font("no_such_font.ttf", 20);
    ALLEGRO_FONT* b = load_widget_font("no_such_font.ttf", 12);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_GT(line_height(a), 0.0);
    EXPECT_GT(text_width(a, "abc"), 0.0);
    // Two failed loads of the same name produce exactly this one line on stderr, yet each still
    // returns a usable font.
    EXPECT_EQ(err, "could not load font \"no_such_font.ttf\": using Allegro's built-in font\n");
    al_destroy_font(a);
    al_destroy_font(b);
}

TEST(FontMeasures, NullFontHasNoSize) {
    // Measures of a null font are zero, so callers need no null check.
    EXPECT_EQ(line_height(nullptr), 0.0);
    EXPECT_EQ(text_width(nullptr, "abc"), 0.0);
    draw_label(nullptr, ALLEGRO_COLOR{1, 1, 1, 1}, 0, 0, "abc"); // must not abort
}
