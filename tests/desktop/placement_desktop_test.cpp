// Every window of the game inside the monitor it opens on, frame included,
// as a player meets them: the real RavelleGame on a desktop of its own
// with a window manager, on small and large screens, at the factors the
// game runs at there, and on a monitor smaller than the X screen (two
// monitors in one X screen, as RandR's monitors make them). The tutorial
// that opens at the first start, Options, Create new puzzle, Change
// Environment, the load dialog, the save dialog after a load that was
// cancelled, and the load dialog again after a save (its columns widen it
// once the saved game is listed); the screen saver's settings and picture
// folders; and a message box at fractional factors.
#include <gtest/gtest.h>

// Xlib after the standard library: it defines macros with common names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "wait.h"

using desktop::DesktopSession;
using desktop::Program;
using desktop::WindowInfo;

namespace {
constexpr int kStartMs = 60000;  // a first start builds its textures with a software renderer

struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

struct Desk {
  const char* name;
  int width, height;           // the X screen
  std::vector<Area> monitors;  // none: the X screen is the one monitor
  const char* resources;       // Xft.dpi
  std::map<std::string, std::string> env;
};

// Makes the X screen's monitors (as `xrandr --setmonitor` does): the first
// holds the screen's one output, the others none.
bool MakeMonitors(const std::string& display, const std::vector<Area>& monitors) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  const Window root = DefaultRootWindow(x);
  XRRScreenResources* resources = XRRGetScreenResources(x, root);
  bool made = resources && resources->noutput > 0;
  for (std::size_t i = 0; made && i < monitors.size(); ++i) {
    XRRMonitorInfo* monitor = XRRAllocateMonitor(x, i == 0 ? 1 : 0);
    const std::string name = "Monitor" + std::to_string(i);
    monitor->name = XInternAtom(x, name.c_str(), False);
    monitor->x = monitors[i].x;
    monitor->y = monitors[i].y;
    monitor->width = monitors[i].width;
    monitor->height = monitors[i].height;
    monitor->mwidth = monitors[i].width * 254 / 960;  // 96 dpi
    monitor->mheight = monitors[i].height * 254 / 960;
    if (i == 0) monitor->outputs[0] = resources->outputs[0];
    XRRSetMonitor(x, root, monitor);
    XRRFreeMonitors(monitor);
  }
  if (resources) XRRFreeScreenResources(resources);
  XSync(x, False);
  XCloseDisplay(x);
  return made;
}

class Placement {
 public:
  // `monitors`: the desktop's monitors; a window is checked against the
  // one it opens on (where its middle is).
  Placement(DesktopSession& session, Program& game, std::vector<Area> monitors, std::string desk)
      : m_session(session), m_game(game), m_monitors(std::move(monitors)), m_desk(std::move(desk)) {}

  // The game's window named `title` once it is active (the main window:
  // maximised) and its place and size have settled (a file dialog widens as
  // its folder is read), checked to lie inside the monitor with its frame;
  // a screenshot of it.
  WindowInfo Check(const std::string& title, bool maximised = false) {
    WindowInfo found;
    const bool shown = testkit::WaitUntil(
        [&] {
          for (const WindowInfo& w : m_session.WindowsOf(m_game.Pid()))
            if (w.name == title && (maximised ? m_session.HasState(w.id, "_NET_WM_STATE_MAXIMIZED_VERT")
                                              : m_session.ActiveWindow() == w.id))
              found = w;
          return found.id != 0 || !m_game.Running();
        },
        kStartMs);
    EXPECT_TRUE(shown && found.id) << title << " is not shown\n" << m_game.Log();
    if (!found.id) return found;
    const auto place = [&] {
      const WindowInfo w = m_session.Framed(found.id);
      return std::vector<int>{w.x, w.y, w.width, w.height};
    };
    EXPECT_TRUE(testkit::WaitUntilStill(place, 500, 10000)) << title << " kept moving";
    const WindowInfo framed = m_session.Framed(found.id);
    std::string shot = title;
    for (char& c : shot)
      if (c == ' ') c = '-';
    m_session.Screenshot("placement-" + m_desk + "-" + shot);
    Area monitor = m_monitors.front();
    for (const Area& m : m_monitors)
      if (m.x <= framed.x + framed.width / 2 && framed.x + framed.width / 2 < m.x + m.width) monitor = m;
    EXPECT_TRUE(framed.x >= monitor.x && framed.y >= monitor.y &&
                framed.x + framed.width <= monitor.x + monitor.width &&
                framed.y + framed.height <= monitor.y + monitor.height)
        << title << " with its frame at " << framed.x << "," << framed.y << " " << framed.width << "x"
        << framed.height << ", its monitor " << monitor.x << "," << monitor.y << " " << monitor.width << "x"
        << monitor.height;
    return found;
  }

  // Closes the window (Escape) and waits for the main window to be active.
  void Close(const WindowInfo& window, desktop::WindowId main) {
    m_session.Key("Escape");
    EXPECT_TRUE(testkit::WaitUntil(
        [&] { return m_session.StackIndex(window.id) < 0 && m_session.ActiveWindow() == main; }, 20000))
        << window.name << " did not close";
  }

 private:
  DesktopSession& m_session;
  Program& m_game;
  std::vector<Area> m_monitors;
  std::string m_desk;
};
}  // namespace

TEST(Placement_Desktop, EveryWindowOfTheGameLiesInsideItsMonitor) {
  if (!DesktopSession::Available()) GTEST_SKIP() << "Xvfb or openbox is missing";
  const Desk desks[] = {
      {"800x600", 800, 600, {}, "", {}},
      {"1024x768-at-1.25", 1024, 768, {}, "", {{"QT_SCALE_FACTOR", "1.25"}}},
      {"1280x1024-at-1.5", 1280, 1024, {}, "Xft.dpi:\t144\n", {}},
      {"1280x1024-at-2", 1280, 1024, {}, "", {{"QT_SCALE_FACTOR", "2"}}},  // lowered to 1.685
      {"2560x1600-at-2", 2560, 1600, {}, "Xft.dpi:\t192\n", {}},
      // the game opens on the first monitor, smaller than the X screen
      {"1280x1024-beside-1920x1200-at-2",
       3200,
       1200,
       {{0, 0, 1280, 1024}, {1280, 0, 1920, 1200}},
       "",
       {{"QT_SCALE_FACTOR", "2"}}},
  };
  for (const Desk& d : desks) {
    SCOPED_TRACE(d.name);
    DesktopSession session(d.width, d.height);
    ASSERT_TRUE(session.Ok()) << session.Error();
    session.SetResources(d.resources);
    if (!d.monitors.empty()) {
      ASSERT_TRUE(MakeMonitors(session.Display(), d.monitors));
    }
    const std::vector<Area> monitors =
        d.monitors.empty() ? std::vector<Area>{{0, 0, d.width, d.height}} : d.monitors;

    auto game = session.Start("RavelleGame", {}, d.env);  // a first start: the tutorial opens
    Placement placement(session, *game, monitors, d.name);
    const WindowInfo main = placement.Check("Ravelle", true);
    ASSERT_NE(main.id, 0u);
    EXPECT_LT(main.x, monitors.front().x + monitors.front().width) << "the game opened on another monitor";
    ASSERT_TRUE(testkit::WaitUntil([&] { return !session.FindWindows("Game Tutorials").empty(); }, kStartMs))
        << game->Log();
    placement.Close(placement.Check("Game Tutorials"), main.id);
    session.Key("F9");
    placement.Close(placement.Check("Options"), main.id);
    session.Key("F2");
    placement.Check("Create new puzzle");
    session.Key("Return");
    ASSERT_TRUE(testkit::WaitUntil(
        [&] { return session.FindWindows("Create new puzzle").empty() && session.ActiveWindow() == main.id; },
        kStartMs));
    session.Key("F7");
    placement.Close(placement.Check("Change Environment"), main.id);
    session.Key("F3");
    placement.Close(placement.Check("Load Saved Puzzle"), main.id);
    session.Key("s", {"Control_L"});  // after a cancelled load
    placement.Check("Save Puzzle");
    session.Type("first");
    session.Key("Return");
    ASSERT_TRUE(testkit::WaitUntil(
        [&] { return session.FindWindows("Save Puzzle").empty() && session.ActiveWindow() == main.id; },
        20000));
    session.Key("F3");  // now with a saved game whose columns widen the dialog
    placement.Close(placement.Check("Load Saved Puzzle"), main.id);
    game->Terminate();
    EXPECT_TRUE(game->WaitForExit(20000).has_value());

    // The screen saver's settings and, from them, its picture folders.
    auto saver = session.Start("Ravelle", {"/c"}, d.env);
    Placement saverPlacement(session, *saver, monitors, d.name);
    const WindowInfo settings = saverPlacement.Check("Ravelle Screensaver");
    ASSERT_NE(settings.id, 0u) << saver->Log();
    // "Add/Remove images" at 276, 24, 92 x 16 of the settings' 384 x 185 dialog units
    session.ClickAt(settings.x + settings.width * 322 / 384, settings.y + settings.height * 32 / 185);
    saverPlacement.Check("Manage Puzzle Images");
    saver->Terminate();
    EXPECT_TRUE(saver->WaitForExit(20000).has_value());
  }
}

// The box that says a saved game is damaged, at the fractional factors a
// desktop asks for or the game lowers to: the window manager keeps the
// size the box asked for (it sizes windows in steps of 2 device pixels
// there, and lowered a box between two steps by a layout pixel, which cut
// the descenders of its last line).
TEST(Placement_Desktop, AMessageBoxKeepsItsWholeSizeAtFractionalFactors) {
  if (!DesktopSession::Available()) GTEST_SKIP() << "Xvfb or openbox is missing";
  struct Factor {
    const char* name;
    const char* asked;
    double kept;
  };
  for (const Factor& f : {Factor{"1.5", "1.5", 1.5}, Factor{"1.685", "2", 1.685}}) {
    SCOPED_TRACE(f.name);
    DesktopSession session(1280, 1024);
    ASSERT_TRUE(session.Ok()) << session.Error();
    std::filesystem::create_directories(session.ConfigHome() + "/Halvorn");
    std::ofstream(session.ConfigHome() + "/Halvorn/Ravelle.ini") << "[General]\nShowTutorialDialog=0\n";
    const std::string damaged = session.Scratch() + "/damaged.rvpuzzle";
    std::ofstream(damaged) << "not a saved puzzle";
    auto game = session.Start("RavelleGame", {}, {{"QT_SCALE_FACTOR", f.asked}});
    Placement placement(session, *game, {{0, 0, 1280, 1024}}, std::string("box-at-") + f.name);
    const WindowInfo main = placement.Check("Ravelle", true);
    ASSERT_NE(main.id, 0u);
    ASSERT_TRUE(testkit::WaitUntil([&] { return session.ActiveWindow() == main.id; }, kStartMs));
    session.Key("F3");
    placement.Check("Load Saved Puzzle");
    session.Type(damaged);
    session.Key("Return");
    const WindowInfo box = placement.Check("Error");
    ASSERT_NE(box.id, 0u) << game->Log();
    // What the box asked for (its fixed size, in device pixels) and what it got.
    Display* x = XOpenDisplay(session.Display().c_str());
    ASSERT_NE(x, nullptr);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(x, box.id, &hints, &supplied) && (hints.flags & PMinSize));
    XCloseDisplay(x);
    const WindowInfo now = session.Info(box.id);
    EXPECT_GE(std::lround(now.width / f.kept), std::lround(hints.min_width / f.kept)) << now.width;
    EXPECT_GE(std::lround(now.height / f.kept), std::lround(hints.min_height / f.kept)) << now.height;
    session.Key("Return");
    game->Terminate();
    EXPECT_TRUE(game->WaitForExit(20000).has_value());
  }
}

// Ctrl+S after a load that was cancelled, ten times over: the save dialog
// opens inside the screen every time, its title bar on it.
TEST(Placement_Desktop, TheSaveDialogAfterACancelledLoadOpensInsideEveryTime) {
  if (!DesktopSession::Available()) GTEST_SKIP() << "Xvfb or openbox is missing";
  DesktopSession session(1280, 1024);
  ASSERT_TRUE(session.Ok()) << session.Error();
  std::filesystem::create_directories(session.ConfigHome() + "/Halvorn");
  std::ofstream(session.ConfigHome() + "/Halvorn/Ravelle.ini") << "[General]\nShowTutorialDialog=0\n";
  auto game = session.Start("RavelleGame");
  Placement placement(session, *game, {{0, 0, 1280, 1024}}, "save-after-load");
  const WindowInfo main = placement.Check("Ravelle", true);
  ASSERT_NE(main.id, 0u);
  ASSERT_TRUE(testkit::WaitUntil([&] { return session.ActiveWindow() == main.id; }, kStartMs));
  session.Key("F2");
  placement.Check("Create new puzzle");
  session.Key("Return");
  ASSERT_TRUE(testkit::WaitUntil(
      [&] { return session.FindWindows("Create new puzzle").empty() && session.ActiveWindow() == main.id; },
      kStartMs));
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    session.Key("F3");
    placement.Close(placement.Check("Load Saved Puzzle"), main.id);
    session.Key("s", {"Control_L"});
    placement.Close(placement.Check("Save Puzzle"), main.id);
  }
  game->Terminate();
  EXPECT_TRUE(game->WaitForExit(20000).has_value());
}
