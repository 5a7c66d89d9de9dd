// The rule that keeps a window and its frame inside a monitor's work area,
// over a table of screens, work areas, scale factors and window sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/toolkit/window_fit.h"

namespace {

bool Inside(const PixelRect& client, const FrameMargins& frame, const PixelRect& area) {
  return client.x - frame.left >= area.x && client.y - frame.top >= area.y &&
         client.x + client.width + frame.right <= area.x + area.width &&
         client.y + client.height + frame.bottom <= area.y + area.height;
}

// A work area of device pixels in the layout pixels of a factor, as the
// toolkit gives it: the top-left kept in device pixels, the size divided.
PixelRect Layout(const PixelRect& device, double factor) {
  return {device.x, device.y, int(std::floor(device.width / factor)),
          int(std::floor(device.height / factor))};
}

// Every window the programs show, from its usual place (centred, or where a
// widened file dialog kept its left edge), ends inside the work area with
// its frame; one that fits keeps its size, one that does not is narrowed or
// lowered just to the room there is, and one already inside stays put.
TEST(WindowFit, EveryWindowEndsInsideTheWorkAreaFrameIncluded) {
  struct Screen {
    const char* name;
    PixelRect workArea;  // device pixels
  };
  const Screen screens[] = {
      {"800x600", {0, 0, 800, 600}},
      {"1024x768 with a panel", {0, 0, 1024, 740}},
      {"1280x1024", {0, 0, 1280, 1024}},
      {"2560x1600", {0, 0, 2560, 1600}},
      {"a 1280x1024 monitor right of a 1920x1200 one", {1920, 0, 1280, 1024}},
      {"a monitor below another, panel at its top", {0, 1224, 1024, 744}},
  };
  const double factors[] = {1.0, 1.25, 1.289, 1.5, 1.685, 2.0};
  const PixelSize windows[] = {
      {979, 403},   {887, 350}, {790, 359}, {770, 469},  // the game's fixed dialogs
      {1100, 430},                                       // a file dialog widened for its columns
      {420, 140},                                        // a message box
      {3000, 2000},                                      // larger than any screen
  };
  const FrameMargins frames[] = {{}, {1, 22, 1, 1}, {8, 40, 8, 8}};
  for (const Screen& screen : screens)
    for (const double factor : factors)
      for (const PixelSize& window : windows)
        for (const FrameMargins& frame : frames)
          for (const bool leftEdgeKept : {false, true}) {
            const PixelRect area = Layout(screen.workArea, factor);
            SCOPED_TRACE(testing::Message() << screen.name << " at " << factor << ", " << window.width << "x"
                                            << window.height << ", frame " << frame.left << "/" << frame.top
                                            << (leftEdgeKept ? ", left edge kept" : ", centred"));
            const PixelRect start{
                leftEdgeKept ? area.x + area.width / 3 : area.x + (area.width - window.width) / 2,
                area.y + (area.height - window.height) / 2, window.width, window.height};
            const PixelRect fitted = FittedWindow(start, frame, area);
            EXPECT_TRUE(Inside(fitted, frame, area))
                << fitted.x << "," << fitted.y << " " << fitted.width << "x" << fitted.height;
            EXPECT_EQ(fitted.width, std::min(window.width, area.width - frame.left - frame.right));
            EXPECT_EQ(fitted.height, std::min(window.height, area.height - frame.top - frame.bottom));
            if (Inside(start, frame, area)) {
              EXPECT_EQ(fitted.x, start.x);
              EXPECT_EQ(fitted.y, start.y);
            }
          }
}

// Where it must move, it moves only as far as the edge it ran past.
TEST(WindowFit, AWindowMovesNoFurtherThanTheEdgeItRanPast) {
  struct Case {
    const char* name;
    PixelRect client, expected;
  };
  const PixelRect area{100, 50, 1000, 700};
  const FrameMargins frame{2, 30, 2, 2};
  const Case cases[] = {
      {"past the right edge: moved left", {700, 200, 500, 300}, {598, 200, 500, 300}},
      {"title bar above the top: moved down", {300, 40, 500, 300}, {300, 80, 500, 300}},
      {"past the left and bottom", {0, 600, 500, 300}, {102, 448, 500, 300}},
      {"wider than the area: narrowed, left-aligned", {150, 200, 1500, 300}, {102, 200, 996, 300}},
      {"inside: unchanged", {200, 100, 500, 300}, {200, 100, 500, 300}},
  };
  for (const Case& c : cases) {
    const PixelRect fitted = FittedWindow(c.client, frame, area);
    EXPECT_EQ(fitted.x, c.expected.x) << c.name;
    EXPECT_EQ(fitted.y, c.expected.y) << c.name;
    EXPECT_EQ(fitted.width, c.expected.width) << c.name;
    EXPECT_EQ(fitted.height, c.expected.height) << c.name;
  }
}

// A box of fixed size at a fractional factor: the window manager sizes it
// in steps of a layout pixel rounded to device pixels and lowers a length
// between two steps; the length asked for is one it keeps, so the box
// comes back no smaller than it needs (a message box of 86 at 1.5 came
// back as 85 and cut the descenders of its last line).
TEST(WindowFit, AFixedSizeIsOneTheWindowManagerKeepsAtEveryFactor) {
  struct Known {
    int wanted;
    double factor;
    int asked;
  };
  const Known known[] = {{86, 1.5, 87},  {426, 1.5, 427}, {86, 1.685, 87}, {380, 1.685, 380},
                         {86, 1.25, 86}, {86, 2.0, 86},   {86, 1.0, 86}};
  for (const Known& k : known)
    EXPECT_EQ(WholeStepLength(k.wanted, k.factor), k.asked) << k.wanted << " at " << k.factor;
  for (const double factor : {0.5, 0.8, 1.0, 1.25, 1.289, 1.5, 1.685, 1.75, 2.0, 2.5, 2.961, 3.0})
    for (int wanted = 1; wanted <= 2000; ++wanted) {
      const int asked = WholeStepLength(wanted, factor);
      const long step = std::max(1L, std::lround(factor));
      const long device = std::lround(asked * factor);
      const long kept = device / step * step;  // what a manager keeping to the steps leaves
      ASSERT_GE(std::lround(kept / factor), wanted) << wanted << " at " << factor << ": " << asked;
      ASSERT_LE(asked - wanted, 2) << wanted << " at " << factor;
    }
}

}  // namespace
