// The logger's in-memory capture: every line kept whole and in order, also past the room made
// up front, and TakeNew handing out each line once.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"

using Platform::Logger;
using Platform::LogLevel;

namespace {
// A line of its own length and content, so a cut or a mix-up of two lines shows.
std::string LineText(size_t i) {
    return "[test] line " + std::to_string(i) + " " + std::string(i % 700, char('a' + i % 26));
}
}  // namespace

TEST(LogCapture, KeepsEveryLineWholeAndInOrderPastItsRoom) {
    Logger logger;
    logger.SetStderr(false);
    logger.SetCapture(true);
    // More lines and more text than the room made at SetCapture.
    const size_t lines = Logger::kCaptureLines * 3 + 7;
    size_t bytes = 0;
    for (size_t i = 0; i < lines; ++i) {
        const std::string text = LineText(i);
        bytes += text.size();
        logger.Write(i % 3 == 0 ? LogLevel::Warning : LogLevel::Info, text);
        if (i == 10) {
            // A line taken in the middle of the run is not handed out again.
            EXPECT_EQ(logger.TakeNew().size(), 11u);
        }
    }
    ASSERT_GT(bytes, Logger::kCaptureBytes);
    const auto all = logger.Captured();
    ASSERT_EQ(all.size(), lines);
    for (size_t i = 0; i < lines; ++i) {
        ASSERT_EQ(all[i].message, LineText(i)) << "line " << i;
        ASSERT_EQ(all[i].level, i % 3 == 0 ? LogLevel::Warning : LogLevel::Info);
    }
    const auto fresh = logger.TakeNew();
    ASSERT_EQ(fresh.size(), lines - 11);
    EXPECT_EQ(fresh.front().message, LineText(11));
    EXPECT_EQ(fresh.back().message, LineText(lines - 1));
    EXPECT_TRUE(logger.TakeNew().empty());

    EXPECT_EQ(logger.Count(LogLevel::Warning, "[test] line"), int((lines + 2) / 3));
    EXPECT_TRUE(logger.Contains(LogLevel::Info, LineText(lines - 2)));
    EXPECT_FALSE(logger.Contains(LogLevel::Info, LineText(lines - 1)));  // a warning
    EXPECT_FALSE(logger.Contains(LogLevel::Error, "[test]"));
}

TEST(LogCapture, OffKeepsNothingAndClearStartsOver) {
    Logger logger;
    logger.SetStderr(false);
    logger.Write(LogLevel::Error, "before the capture");
    logger.SetCapture(true);
    logger.Write(LogLevel::Error, "first");
    logger.Write(LogLevel::Info, "");  // an empty line is a line
    logger.ClearCapture();
    logger.Write(LogLevel::Info, "second");
    logger.SetCapture(false);
    logger.Write(LogLevel::Info, "after the capture");
    const auto all = logger.Captured();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].message, "second");
    EXPECT_EQ(logger.TakeNew().size(), 1u);
    EXPECT_EQ(logger.Count(LogLevel::Error, ""), 0);
}
