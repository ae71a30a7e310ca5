// The shipped program in a window (SDL's offscreen driver and Mesa's software GL, which have no
// vsync) on the ads consent form of a first start, a screen where nothing moves: its frames come
// no faster than the display's 60 a second, and the form is drawn once, not every frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempDir.h"

TEST(WindowedPacing, AStillScreenIsPacedToTheDisplayAndDrawnOnlyWhenItChanges) {
    TestSupport::TempDir dir;
    const std::string log = dir.Path() + "/log.txt";
    const double seconds = 2.0;
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen " +
                                std::string(SD_STUNTDRIVE_EXE) + " --window 320x180 --seconds " +
                                std::to_string(seconds) + " --data-dir " + dir.Path() +
                                "/data --log-file " + log + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    if (text.str().find("in a window") == std::string::npos)
        GTEST_SKIP() << "no GL window can be made here";
    const std::string lines = text.str();
    const size_t at = lines.find("] ran ");
    int frames = 0, drawn = 0;
    ASSERT_TRUE(
        at != std::string::npos &&
        std::sscanf(lines.c_str() + at, "] ran %d frames, drew %d of them", &frames, &drawn) == 2)
        << lines;
    EXPECT_GT(frames, 10);  // it did run
    EXPECT_LE(frames, int(seconds * 60 * 1.05) + 2);
    EXPECT_LE(drawn, 5) << "of " << frames << " frames";
}
