// The scale settings of the environment that the programs drop before the
// toolkit starts, and the factor they lower where the screen would not hold
// the smallest layout a program needs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/toolkit/toolkit_scale.h"

namespace {

TEST(ToolkitScale, OnlyFiniteFactorsInTheUsableRangeAreKept) {
  struct Case {
    const char* value;
    bool usable;
  };
  const Case everyScreen[] = {
      {"1", true},     {"2", true},    {"0.5", true},   {"3", true},     {" 1.5 ", true}, {"+2", true},
      {"0.25", false}, {"8", true},    {"0", false},    {"-1", false},   {"nan", false},  {"inf", false},
      {"-inf", false}, {"1e9", false}, {"0.01", false}, {"0.49", false}, {"8.5", false},  {"abc", false},
      {"2x", false},   {"1,5", false}, {"", false},     {"  ", false},   {"0x2", false},  {"1e-300", false},
  };
  for (const Case& c : everyScreen) EXPECT_EQ(UsableToolkitScale(c.value, false), c.usable) << c.value;
  const Case eachScreen[] = {
      {"2", true},        {"1;1.5", true}, {"DP-1=2;HDMI-1=1", true}, {"2;", true},
      {"1e9", false},     {"1;0", false},  {"DP-1=nan", false},       {"DP-1=", false},
      {"1;inf;2", false}, {"", false},     {"a=b=2", true},           {"2;abc", false},
  };
  for (const Case& c : eachScreen) EXPECT_EQ(UsableToolkitScale(c.value, true), c.usable) << c.value;
}

// Each unusable setting goes, with one line that names it; a usable or
// empty one stays, without a word.
TEST(ToolkitScale, UnusableSettingsLeaveTheEnvironmentWithOneLineEach) {
  struct Case {
    const char* every;
    const char* each;
    bool everyStays, eachStays;
    int lines;
  };
  const Case cases[] = {
      {"0", nullptr, false, false, 1}, {"2", "1e9", true, false, 1},  {"inf", "1;-1", false, false, 2},
      {"1.5", "2;1", true, true, 0},   {"", nullptr, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.every) + " / " + (c.each ? c.each : "(unset)"));
    ::setenv("QT_SCALE_FACTOR", c.every, 1);
    if (c.each)
      ::setenv("QT_SCREEN_SCALE_FACTORS", c.each, 1);
    else
      ::unsetenv("QT_SCREEN_SCALE_FACTORS");
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    DropUnusableToolkitScale("Prog", err);
    std::rewind(err);
    std::string text;
    for (int ch; (ch = std::fgetc(err)) != EOF;) text += char(ch);
    std::fclose(err);
    EXPECT_EQ(::getenv("QT_SCALE_FACTOR") != nullptr, c.everyStays);
    EXPECT_EQ(::getenv("QT_SCREEN_SCALE_FACTORS") != nullptr, c.eachStays);
    int lines = 0;
    for (std::size_t at = 0; (at = text.find("Prog: QT_", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, c.lines) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.lines) << text;
    if (!c.everyStays) {
      EXPECT_NE(text.find(std::string("QT_SCALE_FACTOR=") + c.every + " is not"), std::string::npos);
    }
  }
  ::unsetenv("QT_SCALE_FACTOR");
  ::unsetenv("QT_SCREEN_SCALE_FACTORS");
}

// The dpi the toolkit reads from the X server's resources (xrdb's lines).
TEST(ToolkitScale, TheDesktopDpiIsTheLastXftDpiLineThatIsANumber) {
  struct Case {
    const char* resources;
    int dpi;
  };
  const Case cases[] = {
      {"", 0},
      {"Xft.dpi:\t192\n", 192},
      {"Xft.dpi:\t\t192", 192},
      {"Xft.dpi:\t192.5\n", 193},
      {"Xft.dpi:\t10000\n", 10000},
      {"Xft.dpi: 192\n", 0},  // the toolkit wants the tab
      {"*Xft.dpi:\t192\n", 0},
      {"Xcursor.size:\t24\nXft.dpi:\t144\nXft.dpi:\t192\n", 192},
      {"Xft.dpi:\t192\nXft.dpi:\tx\n", 192},
      {"Xft.dpi:\t-5\n", -5},  // taken, and then worth nothing: 96
      {"Xft.dpi:\t1e300\n", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopDpiOf(c.resources), c.dpi) << c.resources;
}

// The factor the toolkit takes for a screen, and the one the programs keep
// for the game's smallest window (750 x 524 layout pixels) on it.
TEST(ToolkitScale, AFactorTooLargeForTheScreenIsLoweredToTheLargestThatFits) {
  struct Case {
    PixelSize screen;
    int dpi;
    const char* every;
    const char* each;
    const char* policy;
    const char* dpiScaling;
    double toolkit, kept;
  };
  constexpr PixelSize kSmallest{750, 524};
  constexpr PixelSize kUsual{1280, 1024}, kLarge{2560, 1600};
  const Case cases[] = {
      // the environment's factor on a 96 dpi desktop: 1264 / 750 holds the width
      {kUsual, 0, "", "", "", "", 1.0, 1.0},
      {kUsual, 96, "1.5", "", "", "", 1.5, 1.5},
      {kUsual, 0, "4", "", "", "", 4.0, 1.685},
      {kUsual, 0, "8", "", "", "", 8.0, 1.685},
      {kUsual, 0, "", "3;1", "", "", 3.0, 1.685},
      {kUsual, 0, "2", ";1.5", "", "", 3.0, 1.685},
      {kUsual, 0, "", "DP-1=3", "", "", 1.0, 1.0},  // a name only the toolkit can match
      // the desktop's dpi, rounded by the policy, never below 1
      {kUsual, 10000, "", "", "", "", 10000 / 96.0, 1.685},
      {kUsual, 10000, "0.5", "", "", "", 5000 / 96.0, 1.685},
      {kUsual, 144, "", "", "", "", 1.5, 1.5},
      {kUsual, 144, "", "", "Round", "", 2.0, 1.685},
      {kUsual, 144, "", "", "roundpreferfloor", "", 1.0, 1.0},
      {kUsual, 168, "", "", "RoundPreferFloor", "", 2.0, 1.685},
      {kUsual, 144, "", "", "Floor", "", 1.0, 1.0},
      {kUsual, 120, "", "", "Ceil", "", 2.0, 1.685},
      {kUsual, 48, "", "", "", "", 1.0, 1.0},
      {kUsual, -5, "", "", "", "", 1.0, 1.0},
      {kUsual, 192, "", "", "", "0", 1.0, 1.0},
      {kUsual, 192, "", "1.25", "", "", 1.25, 1.25},  // the screen's factor replaces the desktop's
      // a factor-2 desktop on a large screen: the height holds 1552 / 524
      {kLarge, 192, "", "", "", "", 2.0, 2.0},
      {kLarge, 192, "8", "", "", "", 16.0, 2.961},
      // screens smaller than the layout: lowered below 1, never below a half
      {{800, 600}, 0, "", "", "", "", 1.0, 1.0},
      {{640, 480}, 0, "", "", "", "", 1.0, 0.824},
      {{320, 240}, 0, "", "", "", "", 1.0, 0.5},
      {{320, 240}, 0, "0.25", "", "", "", 0.25, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.width << "x" << c.screen.height << " dpi " << c.dpi << " '"
                                    << c.every << "' '" << c.each << "' '" << c.policy << "'");
    const double toolkit = ToolkitScaleFor({c.screen, c.dpi, c.every, c.each, c.policy, c.dpiScaling});
    EXPECT_NEAR(toolkit, c.toolkit, 1e-9);
    const double kept = FittingToolkitScale(toolkit, c.screen, kSmallest);
    EXPECT_NEAR(kept, c.kept, 1e-9);
    // what is kept never leaves less than the layout, unless at a half
    if (kept > kMinToolkitScale) {
      EXPECT_LE(kSmallest.width * kept + kWindowFrameRoom.width, c.screen.width);
      EXPECT_LE(kSmallest.height * kept + kWindowFrameRoom.height, c.screen.height);
    }
  }
}

// The room the check measures is the monitor the toolkit opens its windows
// on (the primary one, else the first), as far as the work area reaches.
TEST(ToolkitScale, TheRoomIsThePrimaryMonitorsPartOfTheWorkArea) {
  struct Case {
    const char* name;
    std::vector<ScreenMonitor> monitors;
    PixelRect workArea;
    PixelSize room;
  };
  const ScreenMonitor wide{{0, 0, 1920, 1200}, false}, small{{1920, 0, 1280, 1024}, false};
  const ScreenMonitor smallPrimary{small.box, true};
  const ScreenMonitor whole{{0, 0, 3200, 1200}, false};  // the X screen's own monitor, listed last
  const Case cases[] = {
      {"no RandR: the work area", {}, {0, 0, 1280, 1024}, {1280, 1024}},
      {"no primary: the first", {wide, small, whole}, {0, 0, 3200, 1200}, {1920, 1200}},
      {"no primary, small first", {small, wide, whole}, {0, 0, 3200, 1200}, {1280, 1024}},
      {"the primary", {wide, smallPrimary, whole}, {0, 0, 3200, 1200}, {1280, 1024}},
      {"a panel above and right", {wide, smallPrimary}, {0, 30, 3150, 1170}, {1230, 994}},
      {"a monitor off the work area", {{{4000, 0, 800, 600}, true}}, {0, 0, 3200, 1200}, {3200, 1200}},
  };
  for (const Case& c : cases) {
    const PixelSize room = PrimaryMonitorRoom(c.monitors, c.workArea);
    EXPECT_EQ(room.width, c.room.width) << c.name;
    EXPECT_EQ(room.height, c.room.height) << c.name;
  }
}

}  // namespace
