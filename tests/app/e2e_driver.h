#pragma once

// Drives the real program under the X server the tests run on: starts it with its output in files,
// finds its window with xdotool, sends keys, and reads the window's pixels through xwd.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Standard output of a shell command.
inline std::string command_output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

// The folder of the running test program; the program under test is built beside it.
inline std::string own_folder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return ".";
    }
    std::string folder(path, static_cast<std::size_t>(n));
    return folder.substr(0, folder.rfind('/'));
}

// A fresh folder of the test's own under the scratch space, holding examples/ and the font as a
// user's checkout run would have them: another run of the tests on the machine works beside it. It
// goes at the end with all the program wrote there, unless the test failed.
struct Run_folder {
    std::string path;

    explicit Run_folder(const std::string& name) {
        std::string pattern = testing::TempDir() + name + ".XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) {
            ADD_FAILURE() << "cannot make " << pattern;
            return;
        }
        path = pattern;
        symlink((std::string(QM_SOURCE_DIR) + "/examples").c_str(), (path + "/examples").c_str());
        symlink((own_folder() + "/arial.ttf").c_str(), (path + "/arial.ttf").c_str());
    }
    ~Run_folder() {
        if (!path.empty() && !testing::Test::HasFailure()) {
            command_output("rm -rf '" + path + "'");
        }
    }
    Run_folder(const Run_folder&) = delete;
    Run_folder& operator=(const Run_folder&) = delete;
};

inline bool have_x_tools() {
    return command_output("for t in Xvfb xdotool xwd; do command -v $t; done | wc -l") == "3\n";
}

// An X server of the test's own: other window tests running beside it can neither cover its
// windows nor take the keyboard. Sets DISPLAY for this process and the programs it starts, and
// puts the one before back at its end: the window tests after it in the same run use that one.
struct X_server {
    pid_t pid = -1;
    std::string display;
    bool had_display = false;
    std::string display_before;

    bool start() {
        int fds[2];
        if (pipe(fds) != 0) {
            return false;
        }
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const int none = open("/dev/null", O_WRONLY);
            dup2(none, STDOUT_FILENO);
            dup2(none, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            // -noreset: the test's short-lived clients (xdotool, xwd) come and go while the program
            // connects, and a reset at a last client's leaving would drop the program's handshake.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes its display number once it accepts clients; end of file when it failed.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            return false;
        }
        display = ":" + number;
        const char* before = getenv("DISPLAY");
        had_display = before != nullptr;
        display_before = before != nullptr ? before : "";
        setenv("DISPLAY", display.c_str(), 1);
        return true;
    }

    ~X_server() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (!display.empty()) {
            if (had_display) {
                setenv("DISPLAY", display_before.c_str(), 1);
            } else {
                unsetenv("DISPLAY");
            }
        }
    }
};

// A loaded machine with two cores may take many seconds to open a window or draw a frame: the
// tests wait this long for any state they need before they call it a failure.
constexpr std::chrono::seconds patience{60};

// Polls until the condition holds; false when the time ran out first.
template <class Condition>
bool wait_until(Condition condition, std::chrono::milliseconds limit,
                std::chrono::milliseconds period = std::chrono::milliseconds(100)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(period);
    }
    return true;
}

struct Process {
    pid_t pid = -1;
    std::string out_path;
    std::string err_path;
    int status = -1; // wait status once it has ended

    std::string out() const { return read_file(out_path); }
    std::string err() const { return read_file(err_path); }

    // True once the process has ended within the time; `status` then holds its wait status.
    bool wait_for_exit(std::chrono::milliseconds limit) {
        return wait_until(
            [&] {
                if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
                    pid = -1;
                }
                return pid <= 0;
            },
            limit, std::chrono::milliseconds(20));
    }

    // Ends a process the test has given up on.
    void kill_if_running() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            pid = -1;
        }
    }
    ~Process() { kill_if_running(); }
};

// Starts `program` with `args` in `folder`, standard output and error going to files named after `tag`.
inline void start(Process& p, const std::string& program, const std::vector<std::string>& args,
                  const std::string& folder, const std::string& tag) {
    p.out_path = folder + "/" + tag + ".out";
    p.err_path = folder + "/" + tag + ".err";
    p.pid = fork();
    if (p.pid != 0) {
        return;
    }
    if (chdir(folder.c_str()) != 0) {
        _exit(126);
    }
    const int out = open(p.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(p.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int none = open("/dev/null", O_RDONLY);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    dup2(none, STDIN_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// The id of a visible window whose title matches the regular expression; 0 when there is none.
inline unsigned long visible_window(const std::string& title_pattern) {
    const std::string ids =
        command_output("xdotool search --onlyvisible --name '" + title_pattern + "' 2>/dev/null");
    return ids.empty() ? 0 : std::stoul(ids);
}

// The same, waiting for the window to appear; 0 when none appeared in time.
inline unsigned long find_window(const std::string& title_pattern, std::chrono::milliseconds limit) {
    unsigned long window = 0;
    wait_until([&] { return (window = visible_window(title_pattern)) != 0; }, limit);
    return window;
}

// True once no visible window's title matches.
inline bool wait_for_window_gone(const std::string& title_pattern, std::chrono::milliseconds limit) {
    return wait_until([&] { return visible_window(title_pattern) == 0; }, limit);
}

inline std::string window_title(unsigned long window) {
    std::string title = command_output("xdotool getwindowname " + std::to_string(window));
    while (!title.empty() && title.back() == '\n') {
        title.pop_back();
    }
    return title;
}

// Focuses the window (there is no window manager) and types the keys, e.g. "ctrl+z".
inline void send_keys(unsigned long window, const std::string& keys) {
    const std::string id = std::to_string(window);
    command_output("xdotool windowfocus --sync " + id + " 2>/dev/null; xdotool key --clearmodifiers " + keys);
}

// Asks the window to close as a window manager would (WM_DELETE_WINDOW); destroying it would
// pull the display from under the program. In its own file: Xlib's macros clash with GoogleTest.
bool request_close(unsigned long window);

// Turns the X server's key repeat off: a loaded machine may hold a typed key down long enough for
// the server to repeat it.
bool key_repeat_off();

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // rows top down, three bytes per pixel

    const std::uint8_t* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

inline std::uint32_t big_endian_32(const std::string& data, std::size_t offset) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v = (v << 8) | static_cast<std::uint8_t>(data[offset + i]);
    }
    return v;
}

inline int lowest_bit(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// A true-colour XWD dump (32 bits per pixel) as RGB; an empty image for anything else.
inline Image parse_xwd(const std::string& data) {
    Image image;
    if (data.size() < 100) {
        return image;
    }
    const auto field = [&](int i) { return big_endian_32(data, static_cast<std::size_t>(i) * 4); };
    const std::uint32_t header_size = field(0);
    const std::uint32_t width = field(4);
    const std::uint32_t height = field(5);
    const std::uint32_t byte_order = field(7);
    const std::uint32_t bits_per_pixel = field(11);
    const std::uint32_t bytes_per_line = field(12);
    const std::uint32_t masks[3] = {field(14), field(15), field(16)};
    const std::uint32_t colours = field(19);
    const std::size_t pixels = header_size + static_cast<std::size_t>(colours) * 12;
    if (bits_per_pixel != 32 || data.size() < pixels + static_cast<std::size_t>(bytes_per_line) * height) {
        return image;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t o = pixels + static_cast<std::size_t>(y) * bytes_per_line + x * 4;
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i) {
                const std::uint32_t byte = static_cast<std::uint8_t>(data[o + i]);
                v |= byte_order == 0 ? byte << (8 * i) : byte << (8 * (3 - i));
            }
            for (int c = 0; c < 3; ++c) {
                image.rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
                    static_cast<std::uint8_t>((v & masks[c]) >> lowest_bit(masks[c]));
            }
        }
    }
    return image;
}

inline Image capture(unsigned long window, const std::string& scratch_file) {
    command_output("xwd -silent -id " + std::to_string(window) + " > '" + scratch_file + "'");
    return parse_xwd(read_file(scratch_file));
}

// A pixel within `tolerance` of the colour in every channel.
inline bool near_colour(const std::uint8_t* p, int r, int g, int b, int tolerance = 2) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
           std::abs(p[2] - b) <= tolerance;
}

inline int count_colour(const Image& image, int r, int g, int b, int tolerance = 2) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
        n += near_colour(&image.rgb[i], r, g, b, tolerance) ? 1 : 0;
    }
    return n;
}

// Screenshots of the window until one shows what `shows` looks for; the last one taken.
template <class Shows>
Image wait_for_image(unsigned long window, const std::string& scratch, Shows shows,
                     std::chrono::milliseconds limit) {
    Image image;
    wait_until(
        [&] {
            image = capture(window, scratch);
            return image.width > 0 && shows(image);
        },
        limit, std::chrono::milliseconds(200));
    return image;
}

// Waits until the colour shows in at least `pixels` pixels.
inline Image wait_for_colour(unsigned long window, const std::string& scratch, int r, int g, int b,
                             int pixels, std::chrono::milliseconds limit) {
    return wait_for_image(
        window, scratch, [&](const Image& image) { return count_colour(image, r, g, b) >= pixels; }, limit);
}

// Moves the pointer to the window's pixel and clicks there: button 1 left, 3 right.
inline void click(unsigned long window, int x, int y, int button = 1) {
    command_output("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
                   std::to_string(y) + " click " + std::to_string(button));
}

inline void move_pointer(unsigned long window, int x, int y) {
    command_output("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
                   std::to_string(y));
}

// Focuses the window and types the text, a character at a time.
inline void type_text(unsigned long window, const std::string& text) {
    command_output("xdotool windowfocus --sync " + std::to_string(window) +
                   " 2>/dev/null; xdotool type --delay 20 '" + text + "'");
}

// A menu of the main window's menu bar, in display pixels (the fonts are sized in pixels): where its
// opener is, a column between the menu's left edge and its labels that only the entries' fill
// covers, where the entries are clicked and how many there are.
struct Menu_place {
    int opener_x;
    int fill_x;
    int entry_x;
    int entries;
};
constexpr int menu_opener_y = 25, menu_first_entry_y = 69, menu_entry_step = 43;
constexpr Menu_place file_menu{28, 15, 80, 8};
constexpr Menu_place add_menu{198, 186, 250, 3};
constexpr Menu_place purge_menu{262, 238, 310, 7};

// The menu is drawn: a column of the entries' green (dark green under the mouse) from the first
// entry to the last.
inline bool menu_open(const Image& image, const Menu_place& menu) {
    const int last_y = menu_first_entry_y + (menu.entries - 1) * menu_entry_step;
    if (image.width <= menu.fill_x || image.height <= last_y + 15) {
        return false;
    }
    for (int y = menu_first_entry_y - 15; y <= last_y + 15; ++y) {
        const std::uint8_t* p = image.at(menu.fill_x, y);
        if (!near_colour(p, 0, 127, 0) && !near_colour(p, 0, 100, 0)) {
            return false;
        }
    }
    return true;
}

// The main window takes no input while a modal window is open, nor before its queue runs again
// after one has closed: the opener is clicked until the menu shows. A click on the opener of an
// open menu leaves it open.
inline void choose_menu_entry(unsigned long window, const Menu_place& menu, int entry,
                              const std::string& scratch) {
    using namespace std::chrono_literals;
    const auto shown = [&](const Image& image) { return menu_open(image, menu); };
    const bool open = wait_until(
        [&] {
            click(window, menu.opener_x, menu_opener_y);
            return shown(wait_for_image(window, scratch, shown, 3s));
        },
        patience);
    ASSERT_TRUE(open) << "the menu did not open";
    click(window, menu.entry_x, menu_first_entry_y + entry * menu_entry_step);
}

// The file chooser's first frame: its green title row over the white listing, the grey button bar.
inline bool chooser_drawn(const Image& image) {
    return image.width == 800 && image.height == 600 && near_colour(image.at(400, 60), 0, 127, 0) &&
           near_colour(image.at(400, 300), 255, 255, 255) && near_colour(image.at(400, 565), 127, 127, 127);
}

// Keys sent before the chooser's first frame may be lost: its queue may not hear the keyboard yet.
inline void type_name(unsigned long chooser, const std::string& name, const std::string& scratch) {
    ASSERT_TRUE(chooser_drawn(wait_for_image(chooser, scratch, chooser_drawn, patience)))
        << "the chooser drew nothing";
    type_text(chooser, name);
    command_output("xdotool key Return");
}

// Tests that drive the program beside the tests on an X server of their own, key repeat off: the
// other end-to-end tests click and type on the shared server at the same time, and their windows
// would overlap.
class On_own_server : public testing::Test {
  protected:
    void SetUp() override {
        if (!have_x_tools() || !x_server.start()) {
            GTEST_SKIP() << "needs Xvfb, xdotool and xwd";
        }
        ASSERT_TRUE(key_repeat_off());
        program = own_folder() + "/quillmap";
        ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;
    }

    X_server x_server;
    std::string program;
};

// A message box's first frame: white, with grey buttons on the row `box_button_row` above the
// bottom edge.
constexpr int box_button_row = 34;
inline bool box_drawn(const Image& image) {
    if (image.width < 2 || image.height <= box_button_row || !near_colour(image.at(1, 1), 255, 255, 255)) {
        return false;
    }
    int grey = 0;
    for (int x = 0; x < image.width; ++x) {
        grey += near_colour(image.at(x, image.height - box_button_row), 127, 127, 127) ? 1 : 0;
    }
    return grey >= 20;
}

// Escape once the box is drawn (its queue then hears the keyboard), again while it stays open
// (Escape is harmless wherever it lands: it closes the chooser too and the main window ignores it);
// true once it is gone.
inline bool escape_box(unsigned long box, const std::string& scratch) {
    if (!box_drawn(wait_for_image(box, scratch, box_drawn, patience))) {
        return false;
    }
    const std::string id = std::to_string(box);
    return wait_until(
        [&] {
            command_output("xdotool windowfocus --sync " + id + " 2>/dev/null && xdotool key Escape");
            return wait_for_window_gone("^Warning$", std::chrono::seconds(5));
        },
        patience);
}

// How often piece stands in text.
inline int count_of(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++n;
    }
    return n;
}

} // namespace e2e
