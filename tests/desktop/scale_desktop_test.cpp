// Both programs started with a scale factor in the environment that no
// window can be drawn at: each drops it, says so in one line, and shows its
// window at the desktop's own factor. And with a factor (the environment's
// or the desktop's) too large for the screen: each lowers it, says so, and
// its window fits the screen, the game's Exit button on it and working.
// And the factor the toolkit itself takes is the one the model of its rules
// works out, where the programs keep it and where they lower it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "platform/toolkit/toolkit_scale.h"
#include "wait.h"

using desktop::DesktopSession;
using desktop::Program;
using desktop::WindowInfo;

namespace {
constexpr int kStartMs = 60000;  // a first start builds its textures with a software renderer

struct Setting {
  const char* variable;
  const char* value;
};
constexpr Setting kUnusable[] = {
    {"QT_SCALE_FACTOR", "0"},   {"QT_SCALE_FACTOR", "-1"},  {"QT_SCALE_FACTOR", "nan"},
    {"QT_SCALE_FACTOR", "inf"}, {"QT_SCALE_FACTOR", "1e9"}, {"QT_SCREEN_SCALE_FACTORS", "1e9"},
};

struct ProgramStart {
  const char* name;
  std::vector<std::string> arguments;
};

// The program's first window of a sensible size: the screen's or less, as
// at factor 1 (the game's main window is maximised, the screen saver's is
// a window to try it out in).
WindowInfo SensibleWindowOf(DesktopSession& session, Program& program) {
  WindowInfo found;
  testkit::WaitUntil(
      [&] {
        for (const WindowInfo& w : session.WindowsOf(program.Pid()))
          if (w.width >= 320 && w.height >= 200 && w.width <= 1280 && w.height <= 1024) found = w;
        return found.id != 0 || !program.Running();
      },
      kStartMs);
  return found;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}
}  // namespace

TEST(ToolkitScale_Desktop, BothProgramsDropAnUnusableFactorAndShowTheirWindow) {
  if (!DesktopSession::Available()) GTEST_SKIP() << "Xvfb or openbox is missing";
  DesktopSession session;
  ASSERT_TRUE(session.Ok()) << session.Error();
  const ProgramStart programs[] = {{"RavelleGame", {}}, {"Ravelle", {"--window"}}};
  for (const ProgramStart& start : programs) {
    for (const Setting& setting : kUnusable) {
      const std::string assignment = std::string(setting.variable) + "=" + setting.value;
      SCOPED_TRACE(std::string(start.name) + " with " + assignment);
      auto program = session.Start(start.name, start.arguments, {{setting.variable, setting.value}});
      const WindowInfo window = SensibleWindowOf(session, *program);
      EXPECT_NE(window.id, 0u) << program->Log();
      EXPECT_TRUE(program->Running()) << program->Log();
      EXPECT_EQ(Count(program->Log(), assignment + " is not a usable scale factor"), 1) << program->Log();
      program->Terminate();
      EXPECT_TRUE(program->WaitForExit(20000).has_value()) << "it did not end";
    }
  }
}

namespace {
struct LargeFactor {
  const char* name;
  int width, height;      // the screen
  const char* resources;  // the desktop's X resources
  std::map<std::string, std::string> env;
  double kept;  // the factor the programs go on with
};

// The window's frame lies wholly on the screen.
void ExpectOnScreen(DesktopSession& session, const WindowInfo& window, const LargeFactor& c) {
  const WindowInfo framed = session.Framed(window.id);
  EXPECT_GE(framed.x, 0);
  EXPECT_GE(framed.y, 0);
  EXPECT_LE(framed.x + framed.width, c.width) << framed.width << "x" << framed.height;
  EXPECT_LE(framed.y + framed.height, c.height) << framed.width << "x" << framed.height;
}

// The game's start screen at factor `f`: its red Exit button in the bottom
// left of the window, left of the white sign in its middle.
std::pair<int, int> ExitButton(const WindowInfo& main, double f) {
  return {main.x + int(40 * f), main.y + main.height - int(44 * f)};
}
bool ExitShows(DesktopSession& session, const WindowInfo& main, double f) {
  const auto [x, y] = ExitButton(main, f);
  const unsigned c = session.Pixel(x - int(19 * f), y);
  const int r = static_cast<int>(c >> 16), g = static_cast<int>((c >> 8) & 0xff);
  return r > 150 && r > g + 80;
}
}  // namespace

TEST(ToolkitScale_Desktop, AFactorTooLargeForTheScreenIsLoweredAndTheWindowsFit) {
  if (!DesktopSession::Available()) GTEST_SKIP() << "Xvfb or openbox is missing";
  const LargeFactor cases[] = {
      {"factor-4", 1280, 1024, "", {{"QT_SCALE_FACTOR", "4"}}, 1.685},
      {"factor-8", 1280, 1024, "", {{"QT_SCALE_FACTOR", "8"}}, 1.685},
      {"dpi-10000", 1280, 1024, "Xft.dpi:\t10000\n", {}, 1.685},
      {"factor-8-at-dpi-192", 2560, 1600, "Xft.dpi:\t192\n", {{"QT_SCALE_FACTOR", "8"}}, 2.961},
  };
  for (const LargeFactor& c : cases) {
    SCOPED_TRACE(c.name);
    DesktopSession session(c.width, c.height);
    ASSERT_TRUE(session.Ok()) << session.Error();
    session.SetResources(c.resources);
    std::filesystem::create_directories(session.ConfigHome() + "/Halvorn");
    std::ofstream(session.ConfigHome() + "/Halvorn/Ravelle.ini") << "[General]\nShowTutorialDialog=0\n";

    auto game = session.Start("RavelleGame", {}, c.env);
    WindowInfo main;
    const bool shown = testkit::WaitUntil(
        [&] {
          for (const WindowInfo& w : session.WindowsOf(game->Pid()))
            if (w.name == "Ravelle") main = w;
          // maximised, its menu bar drawn (grey, not black), its start screen
          // to the view's corner
          const bool maximised = main.id && session.HasState(main.id, "_NET_WM_STATE_MAXIMIZED_VERT");
          return (maximised && (session.Pixel(main.x + 3, main.y + 3) >> 16) > 200 &&
                  session.Pixel(main.x + main.width - 4, main.y + main.height - 4) != 0 &&
                  ExitShows(session, main, c.kept)) ||
                 !game->Running();
        },
        kStartMs);
    session.Screenshot(std::string("large-factor-") + c.name);
    ASSERT_TRUE(shown && game->Running()) << main.width << "x" << main.height << "\n" << game->Log();
    ExpectOnScreen(session, main, c);
    EXPECT_EQ(Count(game->Log(), "is used"), 1) << game->Log();
    const auto [x, y] = ExitButton(main, c.kept);
    session.MoveSmoothly(x + 200, y - 200, x, y);
    session.Click(1);
    EXPECT_EQ(game->WaitForExit(20000), std::optional<int>(0)) << game->Log();

    auto saver = session.Start("Ravelle", {"--window"}, c.env);
    WindowInfo window;
    ASSERT_TRUE(testkit::WaitUntil(
        [&] {
          const std::vector<WindowInfo> windows = session.WindowsOf(saver->Pid());
          if (!windows.empty()) window = windows.front();
          const bool drawn =
              window.id && session.Pixel(window.x + window.width / 2, window.y + window.height / 4) != 0;
          return drawn || !saver->Running();
        },
        kStartMs))
        << saver->Log();
    ASSERT_NE(window.id, 0u) << saver->Log();
    session.Screenshot(std::string("large-factor-saver-") + c.name);
    ExpectOnScreen(session, session.Info(window.id), c);
    EXPECT_EQ(Count(saver->Log(), "is used"), 1) << saver->Log();
    saver->Terminate();
    EXPECT_TRUE(saver->WaitForExit(20000).has_value()) << "it did not end";
  }
}

namespace {
struct ToolkitCase {
  const char* name;
  PixelSize screen;
  const char* resources;  // the desktop's X resources
  std::map<std::string, std::string> env;
  bool lowered;  // whether the programs lower the toolkit's factor for the game's smallest window
};

// The game's smallest window in layout pixels (its client area and menu bar).
constexpr PixelSize kSmallestGameWindow{750, 524};

std::string Value(const std::map<std::string, std::string>& env, const std::string& name) {
  const auto found = env.find(name);
  return found == env.end() ? std::string() : found->second;
}

// The factor of the probe's line "toolkit <version> factor <f>".
std::optional<double> ProbedFactor(const std::string& log) {
  const std::size_t line = log.rfind("toolkit ");
  const std::size_t at = log.find(" factor ", line);
  if (line == std::string::npos || (line > 0 && log[line - 1] != '\n') || at == std::string::npos)
    return std::nullopt;
  return std::stod(log.substr(at + 8));
}
}  // namespace

// The toolkit started as the programs start it (the probe: the scale
// settled, then the application) takes for the screen the factor that
// ToolkitScaleFor works out, or where that leaves too little room the one
// FittingToolkitScale lowers it to: the model and the toolkit agree on every
// rule the programs rely on, the desktop's dpi, each rounding policy, the
// floor of 1, the environment's factors and the switch that turns the dpi
// off. A toolkit whose rules differ from those modelled fails here.
TEST(ToolkitScale_Desktop, TheToolkitTakesTheFactorTheModelWorksOut) {
  if (!DesktopSession::Available()) GTEST_SKIP() << "Xvfb or openbox is missing";
  constexpr PixelSize kLarge{2560, 1600}, kUsual{1280, 1024};
  const ToolkitCase cases[] = {
      {"desktop-96", kLarge, "", {}, false},
      {"dpi-144", kLarge, "Xft.dpi:\t144\n", {}, false},
      {"dpi-192", kLarge, "Xft.dpi:\t192\n", {}, false},
      {"dpi-48", kLarge, "Xft.dpi:\t48\n", {}, false},
      {"dpi-144-round", kLarge, "Xft.dpi:\t144\n", {{"QT_SCALE_FACTOR_ROUNDING_POLICY", "Round"}}, false},
      {"dpi-144-ceil", kLarge, "Xft.dpi:\t144\n", {{"QT_SCALE_FACTOR_ROUNDING_POLICY", "Ceil"}}, false},
      {"dpi-144-floor", kLarge, "Xft.dpi:\t144\n", {{"QT_SCALE_FACTOR_ROUNDING_POLICY", "Floor"}}, false},
      {"dpi-144-round-prefer-floor",
       kLarge,
       "Xft.dpi:\t144\n",
       {{"QT_SCALE_FACTOR_ROUNDING_POLICY", "RoundPreferFloor"}},
       false},
      {"dpi-168-round-prefer-floor",
       kLarge,
       "Xft.dpi:\t168\n",
       {{"QT_SCALE_FACTOR_ROUNDING_POLICY", "RoundPreferFloor"}},
       false},
      {"dpi-192-scaling-off", kLarge, "Xft.dpi:\t192\n", {{"QT_ENABLE_HIGHDPI_SCALING", "0"}}, false},
      {"dpi-192-screen-1.25", kLarge, "Xft.dpi:\t192\n", {{"QT_SCREEN_SCALE_FACTORS", "1.25"}}, false},
      {"screens-2-1", kLarge, "", {{"QT_SCREEN_SCALE_FACTORS", "2;1"}}, false},
      {"factor-1.5-at-dpi-144", kLarge, "Xft.dpi:\t144\n", {{"QT_SCALE_FACTOR", "1.5"}}, false},
      {"factor-0.5", kLarge, "", {{"QT_SCALE_FACTOR", "0.5"}}, false},
      {"factor-8-at-dpi-192", kLarge, "Xft.dpi:\t192\n", {{"QT_SCALE_FACTOR", "8"}}, true},
      {"factor-4", kUsual, "", {{"QT_SCALE_FACTOR", "4"}}, true},
      {"dpi-10000", kUsual, "Xft.dpi:\t10000\n", {}, true},
      {"dpi-144-round-lowered",
       kUsual,
       "Xft.dpi:\t144\n",
       {{"QT_SCALE_FACTOR_ROUNDING_POLICY", "Round"}},
       true},
  };
  // One desktop for each screen size, the cases of one size together.
  std::unique_ptr<DesktopSession> session;
  PixelSize sessionScreen;
  for (const ToolkitCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!session || c.screen.width != sessionScreen.width || c.screen.height != sessionScreen.height) {
      session.reset();
      session = std::make_unique<DesktopSession>(c.screen.width, c.screen.height);
      sessionScreen = c.screen;
    }
    ASSERT_TRUE(session->Ok()) << session->Error();
    session->SetResources(c.resources);
    const std::string every = Value(c.env, "QT_SCALE_FACTOR"), each = Value(c.env, "QT_SCREEN_SCALE_FACTORS");
    const std::string policy = Value(c.env, "QT_SCALE_FACTOR_ROUNDING_POLICY");
    const std::string dpiScaling = Value(c.env, "QT_ENABLE_HIGHDPI_SCALING");
    const ToolkitScaleSources sources{c.screen, DesktopDpiOf(c.resources), every, each, policy, dpiScaling};
    const double modelled = ToolkitScaleFor(sources);
    const double kept = FittingToolkitScale(modelled, c.screen, kSmallestGameWindow);
    EXPECT_EQ(kept < modelled, c.lowered)
        << "the case is not of the kind it names: " << modelled << " -> " << kept;
    auto probe = session->Start(
        "toolkit_scale_probe",
        {std::to_string(kSmallestGameWindow.width), std::to_string(kSmallestGameWindow.height)}, c.env);
    ASSERT_EQ(probe->WaitForExit(20000), std::optional<int>(0)) << probe->Log();
    const std::optional<double> taken = ProbedFactor(probe->Log());
    ASSERT_TRUE(taken.has_value()) << probe->Log();
    EXPECT_NEAR(*taken, kept, 1e-6) << "the model of the toolkit's rules works out " << modelled
                                    << (c.lowered ? ", lowered to " + std::to_string(kept) : std::string())
                                    << "; the toolkit took " << *taken << "\n"
                                    << probe->Log();
  }
}
