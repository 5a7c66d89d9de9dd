// The game as a player meets it: the real RavelleGame on a desktop of its
// own with a window manager, driven by real pointer and key input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "desktop_session.h"
#include "game_desktop_fixture.h"
#include "wait.h"

using desktop::DesktopSession;
using desktop::Program;
using desktop::WindowInfo;
using game_desktop::GameDesktop_Desktop;
using game_desktop::kStartMs;
using game_desktop::ProfileShift;
using game_desktop::RowProfile;

TEST_F(GameDesktop_Desktop, OneClickOnExitEndsTheGameWithStatusZero) {
  WriteProfile("[General]\nShowTutorialDialog=0\n");
  WindowInfo main;
  auto game = StartGame(&main);
  ASSERT_NE(main.id, 0u);
  const auto [x, y] = ExitButton(main);
  session->MoveSmoothly(x + 200, y - 200, x, y);
  session->Screenshot("exit-before-click");
  session->Click(1);
  EXPECT_EQ(game->WaitForExit(20000), std::optional<int>(0)) << game->Log();
}

// A new player's first start: the tutorial is in front of the maximised
// main window, with the keyboard.
TEST_F(GameDesktop_Desktop, TheTutorialComesUpInFrontAtTheFirstStart) {
  WindowInfo main;
  auto game = StartGame(&main);
  ASSERT_NE(main.id, 0u);
  std::optional<WindowInfo> tutorial = session->WaitForWindow("Game Tutorials");
  ASSERT_TRUE(tutorial) << game->Log();
  const bool inFront = testkit::WaitUntil(
      [&] {
        return session->StackIndex(tutorial->id) > session->StackIndex(main.id) &&
               session->ActiveWindow() == tutorial->id;
      },
      10000);
  session->Screenshot("tutorial-at-first-start");
  EXPECT_TRUE(inFront) << "tutorial at " << session->StackIndex(tutorial->id) << ", main at "
                       << session->StackIndex(main.id) << ", active " << session->ActiveWindow();
  EXPECT_TRUE(session->HasState(main.id, "_NET_WM_STATE_MAXIMIZED_VERT"));
}

// Un-maximised with the window manager, the window is smaller than the
// screen and wholly on it, frame included.
TEST_F(GameDesktop_Desktop, TheRestoredWindowLiesWhollyOnTheScreen) {
  WriteProfile("[General]\nShowTutorialDialog=0\n");
  WindowInfo main;
  auto game = StartGame(&main);
  ASSERT_NE(main.id, 0u);
  ASSERT_TRUE(session->HasState(main.id, "_NET_WM_STATE_MAXIMIZED_VERT"));
  session->SetMaximised(main.id, false);
  WindowInfo framed;
  ASSERT_TRUE(testkit::WaitUntil(
      [&] {
        framed = session->Framed(main.id);
        return !session->HasState(main.id, "_NET_WM_STATE_MAXIMIZED_VERT") && framed.height < main.height;
      },
      10000));
  session->Screenshot("restored-window");
  EXPECT_GE(framed.x, 0);
  EXPECT_GE(framed.y, 0);
  EXPECT_LE(framed.x + framed.width, 1280);
  EXPECT_LE(framed.y + framed.height, 1024);
  EXPECT_GE(framed.width, 750);
  EXPECT_GE(framed.height, 500);
}

namespace {
// The near-white pixels of a rectangle: the top bar's tooltip is a white box
// on the dark sky below the icons.
int WhitePixels(const std::vector<unsigned>& pixels) {
  int count = 0;
  for (unsigned c : pixels)
    if ((c >> 16) > 0xE0 && ((c >> 8) & 0xff) > 0xE0 && (c & 0xff) > 0xE0) ++count;
  return count;
}
}  // namespace

// The pointer moved onto a top-bar icon without a button, in small steps,
// then left still: the icon's tooltip shows; moved off, it goes again.
TEST_F(GameDesktop_Desktop, ATooltipShowsAfterAMoveWithoutAButton) {
  WriteProfile("[General]\nShowTutorialDialog=0\n");
  WindowInfo main;
  auto game = StartGame(&main);
  ASSERT_NE(main.id, 0u);
  // The full-screen icon, right in the top bar; its tooltip opens below it,
  // to its left.
  const int iconX = main.x + main.width - 49, iconY = main.y + 34;
  auto tooltipArea = [&] { return session->Grab(main.x + main.width - 300, iconY + 25, 300, 40); };
  const int before = WhitePixels(tooltipArea());
  session->MoveSmoothly(iconX - 150, iconY + 250, iconX, iconY, 4);
  const bool shown = testkit::WaitUntil([&] { return WhitePixels(tooltipArea()) > before + 500; }, 10000);
  session->Screenshot("tooltip-after-plain-move");
  EXPECT_TRUE(shown) << "white pixels before " << before << ", now " << WhitePixels(tooltipArea());
  session->MoveSmoothly(iconX, iconY, iconX - 150, iconY + 250, 4);
  EXPECT_TRUE(testkit::WaitUntil([&] { return WhitePixels(tooltipArea()) <= before + 50; }, 10000))
      << "the tooltip stays after the pointer left";
}

// A second start while the game runs: the first comes back to the front
// (here from minimised), the second ends with 0 and opens nothing.
TEST_F(GameDesktop_Desktop, ASecondStartRaisesTheFirstAndEndsWithZero) {
  WriteProfile("[General]\nShowTutorialDialog=0\n");
  WindowInfo main;
  auto first = StartGame(&main);
  ASSERT_NE(main.id, 0u);
  session->Minimise(main.id);
  ASSERT_TRUE(testkit::WaitUntil([&] { return session->HasState(main.id, "_NET_WM_STATE_HIDDEN"); }, 10000));
  auto second = session->Start("RavelleGame");
  EXPECT_EQ(second->WaitForExit(30000), std::optional<int>(0)) << second->Log();
  EXPECT_TRUE(testkit::WaitUntil(
      [&] {
        return !session->HasState(main.id, "_NET_WM_STATE_HIDDEN") && session->ActiveWindow() == main.id;
      },
      10000));
  session->Screenshot("second-start-raised-the-first");
  EXPECT_TRUE(first->Running());
  EXPECT_EQ(session->FindWindows("RavelleGame").size(), 1u);
}

// The first game stopped (as when hung or busy in one long step): a second
// start says so in a box and ends; once the first runs again, a third start
// raises it; there is never a second game.
TEST_F(GameDesktop_Desktop, AStoppedFirstGameLeavesOneGame) {
  WriteProfile("[General]\nShowTutorialDialog=0\n");
  WindowInfo main;
  auto first = StartGame(&main);
  ASSERT_NE(main.id, 0u);
  first->Stop();
  auto second = session->Start("RavelleGame");
  std::vector<WindowInfo> boxes;
  ASSERT_TRUE(testkit::WaitUntil(
      [&] { return !(boxes = session->WindowsOf(second->Pid())).empty() || !second->Running(); }, 40000))
      << second->Log();
  session->Screenshot("stopped-first-game-box");
  ASSERT_EQ(boxes.size(), 1u) << second->Log();
  EXPECT_LT(boxes.front().height, 400) << "a box, not a game";
  session->Key("Return");
  EXPECT_EQ(second->WaitForExit(10000), std::optional<int>(0)) << second->Log();
  first->Continue();
  auto third = session->Start("RavelleGame");
  EXPECT_EQ(third->WaitForExit(30000), std::optional<int>(0)) << third->Log();
  EXPECT_TRUE(first->Running());
  EXPECT_TRUE(testkit::WaitUntil([&] { return session->ActiveWindow() == main.id; }, 10000));
  EXPECT_EQ(session->FindWindows("RavelleGame").size(), 1u);
}

// Two starts at the same instant: one of them ends with 0, the other plays.
TEST_F(GameDesktop_Desktop, TwoStartsAtTheSameInstantLeaveOneGame) {
  WriteProfile("[General]\nShowTutorialDialog=0\n");
  auto a = session->Start("RavelleGame");
  auto b = session->Start("RavelleGame");
  ASSERT_TRUE(testkit::WaitUntil([&] { return !a->Running() || !b->Running(); }, kStartMs))
      << a->Log() << b->Log();
  Program& ended = a->Running() ? *b : *a;
  Program& playing = a->Running() ? *a : *b;
  EXPECT_EQ(ended.WaitForExit(0), std::optional<int>(0)) << ended.Log();
  WindowInfo main;
  EXPECT_TRUE(testkit::WaitUntil(
      [&] { return (main = MainWindowOf(playing.Pid())).id && StartScreenShows(main); }, kStartMs));
  EXPECT_TRUE(playing.Running());
  EXPECT_EQ(session->FindWindows("RavelleGame").size(), 1u);
}

// A right-button drag after a move without a button moves the view as far
// as the same drag right after a click does: no jump by the way travelled
// since the last press.
TEST_F(GameDesktop_Desktop, ACameraDragAfterAPlainMoveDoesNotJump) {
  WriteProfile("[General]\nShowTutorialDialog=0\n");
  WindowInfo main;
  auto game = StartGame(&main);
  ASSERT_NE(main.id, 0u);
  const bool playing = OpenNewPuzzle(main);
  session->Screenshot("camera-drag-play-screen");
  ASSERT_TRUE(playing);
  const int bandX = main.x + 300, bandY = main.y + 420, bandW = 800, bandH = 560;
  // Still for half a second: the frames go on, the view no longer moves.
  auto settled = [&] {
    std::vector<double> last;
    EXPECT_TRUE(testkit::WaitUntilStill([&] { return RowProfile(*session, bandX, bandY, bandW, bandH); }, 500,
                                        20000, &last))
        << "the view kept moving";
    return last;
  };
  // As a mouse sends a drag, in moves of 3 px 8 ms apart: while the view
  // moves, the hidden pointer waits in the middle of the view, so places of
  // a drag given as absolute moves would be a way back from there.
  auto drag = [&](int dy) {
    const std::vector<double> before = settled();
    session->Press(3);
    for (int i = 0; i < std::abs(dy) / 3; ++i) {
      session->MoveBy(0, dy < 0 ? -3 : 3);
      testkit::KeepRunningFor(8);
    }
    session->Release(3);
    return std::abs(ProfileShift(before, settled()));
  };
  // As the player did: a click on the table, a plain move, then the drag.
  session->ClickAt(main.x + 600, main.y + 880);
  session->MoveSmoothly(main.x + 600, main.y + 880, main.x + 700, main.y + 740, 4);
  const int afterPlainMove = drag(-30);
  session->Screenshot("camera-drag-after-plain-move");
  // The same drag (back down) started right after a click at its start.
  session->ClickAt(main.x + 700, main.y + 740);
  const int afterClick = drag(30);
  // Slow frames under load make two like drags differ by a few dozen rows;
  // the jump this guards against is several times the drag itself.
  EXPECT_GT(afterClick, 0);
  EXPECT_LE(std::abs(afterPlainMove - afterClick), std::max(40, afterClick))
      << "after a plain move " << afterPlainMove << " rows, after a click " << afterClick;
}

// A right-button drag of 60 px pans the view as far when the mouse sends it
// as one move as when it sends twelve moves of 5 px 8 ms apart (a 125 Hz
// mouse): one way in one move, back in twelve, the view is where it began.
// On a small table at the desktop's factor 1 and 2, and on the largest
// table, whose frames are long.
TEST_F(GameDesktop_Desktop, TheViewPansAsFarAtAMousesPaceAsInOneMove) {
  const struct { int factor, columns, rows; } runs[] = {{1, 4, 3}, {2, 4, 3}, {1, 51, 38}};
  for (const auto& run : runs) {
    SCOPED_TRACE(::testing::Message() << "factor " << run.factor << ", " << run.columns << " x " << run.rows);
    const int s = scale = run.factor;
    session = std::make_unique<DesktopSession>(1280 * s, s == 1 ? 1024 : 1600);
    ASSERT_TRUE(session->Ok()) << session->Error();
    if (s == 2) session->SetResources("Xft.dpi:\t192\n");
    WindowInfo main;
    bool playing = false;
    auto game = StartPuzzle(run.columns, run.rows, main, playing);
    ASSERT_TRUE(playing);
    const int bandX = main.x + main.width / 4, bandY = main.y + main.height * 2 / 5;
    const int bandW = main.width / 2, bandH = main.height / 2;
    auto settled = [&] {
      std::vector<double> last;
      // Still for longer than a slow frame: the software renderer takes
      // several tenths of a second for one of the largest table.
      EXPECT_TRUE(testkit::WaitUntilStill([&] { return RowProfile(*session, bandX, bandY, bandW, bandH); },
                                          2000, 90000, &last))
          << "the view kept moving";
      return last;
    };
    auto pan = [&](int moves, int step) {
      session->MoveTo(main.x + main.width / 2, main.y + main.height * 3 / 5);
      session->Press(3);
      for (int i = 0; i < moves; ++i) {
        session->MoveBy(0, step);
        testkit::KeepRunningFor(8);
      }
      session->Release(3);
    };
    const std::vector<double> start = settled();
    pan(1, -60);
    const int there = std::abs(ProfileShift(start, settled()));
    pan(12, 5);
    const int left = std::abs(ProfileShift(start, settled()));
    session->Screenshot("view-pan-paced-" + std::to_string(run.factor) + "-" + std::to_string(run.columns));
    EXPECT_GT(there, 20);
    EXPECT_LE(left, std::max(2.0, 0.1 * there))
        << "one move took the view " << there << " rows, twelve left it " << left
        << " rows from where it began";
    EXPECT_TRUE(game->Running());
  }
}

// The load dialog (F3) in French says its own words in French too: its
// top-left label ("Look in:") is drawn otherwise than in English.
TEST_F(GameDesktop_Desktop, FrenchFileDialogsAreInFrench) {
  auto labelOfLoadDialog = [&](const std::string& language) {
    WriteProfile("[General]\nShowTutorialDialog=0\nLanguage=" + language + "\n");
    WindowInfo main;
    auto game = StartGame(&main);
    EXPECT_NE(main.id, 0u);
    EXPECT_TRUE(testkit::WaitUntil([&] { return session->ActiveWindow() == main.id; }, 10000));
    session->Key("F3");
    WindowInfo dialog;
    EXPECT_TRUE(testkit::WaitUntil(
        [&] {
          for (const WindowInfo& w : session->WindowsOf(game->Pid()))
            if (w.id != main.id && session->ActiveWindow() == w.id) dialog = w;
          return dialog.id != 0;
        },
        20000))
        << game->Log();
    EXPECT_TRUE(KeepStill()) << "the Load dialog kept changing";
    session->Screenshot("load-dialog-" + language);
    std::vector<unsigned> label = session->Grab(dialog.x, dialog.y, 140, 40);
    game->Terminate();
    game->WaitForExit(10000);
    return label;
  };
  const std::vector<unsigned> english = labelOfLoadDialog("english");
  session = std::make_unique<DesktopSession>();  // a fresh desktop and profile
  ASSERT_TRUE(session->Ok()) << session->Error();
  const std::vector<unsigned> french = labelOfLoadDialog("french");
  ASSERT_EQ(english.size(), french.size());
  EXPECT_NE(english, french) << "the dialog's own label is the same in both languages";
}

// On a desktop with neither a launcher nor a browser (an empty PATH), Help >
// System Information writes the report and says in a box that it could not
// be shown, instead of nothing but a line on stderr.
TEST_F(GameDesktop_Desktop, ASystemReportThatCannotBeShownSaysSo) {
  WriteProfile("[General]\nShowTutorialDialog=0\n");
  const std::string emptyPath = session->Scratch() + "/no-programs";
  std::filesystem::create_directories(emptyPath);
  WindowInfo main;
  auto game = StartGame(&main, {{"PATH", emptyPath}, {"BROWSER", ""}, {"DEFAULT_BROWSER", ""}});
  ASSERT_NE(main.id, 0u);
  ASSERT_TRUE(testkit::WaitUntil([&] { return session->ActiveWindow() == main.id; }, 10000));
  // "&Help" opens on its first item; three down: Commands, Show Tutorials,
  // System Information.
  session->Key("h", {"Alt_L"});
  for (int i = 0; i < 3; ++i) session->Key("Down");
  session->Key("Return");
  WindowInfo box;
  const bool shown = testkit::WaitUntil(
      [&] {
        for (const WindowInfo& w : session->WindowsOf(game->Pid()))
          if (w.id != main.id && session->ActiveWindow() == w.id) box = w;
        return box.id != 0;
      },
      20000);
  EXPECT_TRUE(KeepStill()) << "the screen kept changing";
  session->Screenshot("system-report-not-shown");
  EXPECT_TRUE(shown) << game->Log();
  EXPECT_TRUE(std::filesystem::exists(session->RuntimeDir() + "/Ravelle/RavelleGame_SystemInfo.txt"));
  session->Key("Return");
  EXPECT_TRUE(testkit::WaitUntil([&] { return session->ActiveWindow() == main.id; }, 10000));
}

// ---- the desktop's scale factor ---------------------------------------------------------------------
namespace {
int Red(unsigned c) { return static_cast<int>(c >> 16); }
int Green(unsigned c) { return static_cast<int>((c >> 8) & 0xff); }
int Blue(unsigned c) { return static_cast<int>(c & 0xff); }
// The command helper's panel: white at 0.9 over the table.
bool PanelWhite(unsigned c) { return Red(c) > 215 && Green(c) > 215 && Blue(c) > 215; }
// The helper's key texts are green.
bool GreenInk(unsigned c) { return Green(c) > 90 && Green(c) > Red(c) + 50 && Green(c) > Blue(c) + 50; }
// The pieces of the sample picture are blue, green and grey; the wooden
// table is always redder than it is blue or green.
bool PieceColoured(unsigned c) { return Blue(c) > Red(c) + 10 || Green(c) > Red(c) + 10; }

// The mean difference per channel between a w x h grab and a 2w x 2h grab
// taken down to w x h by averaging 2 x 2 blocks.
double DifferenceToHalved(const std::vector<unsigned>& small, const std::vector<unsigned>& large, int w,
                          int h) {
  double sum = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned a = small[static_cast<size_t>(y * w + x)];
      for (int (*channel)(unsigned) : {Red, Green, Blue}) {
        int block = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx)
            block += channel(large[static_cast<size_t>((2 * y + dy) * 2 * w + 2 * x + dx)]);
        sum += std::abs(channel(a) - block / 4.0);
      }
    }
  return sum / (3.0 * w * h);
}

// What a player sees of the 2D layer at one scale factor (device pixels).
struct ScaledLook {
  int panelWidth = 0, panelHeight = 0;  // the command helper
  int greenRows = 0;                    // rows with ink of its green key texts
  std::vector<unsigned> icons;          // the top bar's icons 0..5, icon 1 hovered
  bool tooltip = false;                 // the full-screen icon's tooltip came up
  bool dragged = false;                 // a piece went where it was dragged to
};
}  // namespace

// On a 2560 x 1600 screen at Xft.dpi 192 the game's 2D layer is that of
// Xft.dpi 96 at twice the size: the command helper's panel and the green
// key texts in it, the top bar's icons (the same picture, taken down by
// 2 x 2 blocks); a hover on an icon of the start screen shows its
// tooltip, a piece drags.
TEST_F(GameDesktop_Desktop, AtXftDpi192TheViewsTextsAndIconsAreTwiceAsLarge) {
  auto look = [&](int factor, ScaledLook& seen) {
    scale = factor;
    session = std::make_unique<DesktopSession>(2560, 1600);
    ASSERT_TRUE(session->Ok()) << session->Error();
    if (factor == 2) session->SetResources("Xft.dpi:\t192\n");
    WriteProfile("[General]\nShowTutorialDialog=0\n");
    WindowInfo main;
    auto game = StartGame(&main);
    ASSERT_NE(main.id, 0u);
    const int s = factor;
    // The start screen's full-screen icon, right in the top bar: its
    // tooltip opens below it, to its left.
    const int iconX = main.x + main.width - 49 * s, iconY = main.y + 34 * s;
    auto tipArea = [&] {
      return WhitePixels(session->Grab(main.x + main.width - 300 * s, iconY + 25 * s, 300 * s, 40 * s));
    };
    const int before = tipArea();
    session->MoveSmoothly(iconX - 150 * s, iconY + 250 * s, iconX, iconY, 4);
    seen.tooltip = testkit::WaitUntil([&] { return tipArea() > before + 400 * s * s; }, 10000);
    session->Screenshot("scale-" + std::to_string(s) + "-tooltip");
    session->MoveSmoothly(iconX, iconY, main.x + 200 * s, main.y + 300 * s, 8);
    session->MoveSmoothly(main.x + 200 * s, main.y + 300 * s, main.x + 42 * s,
                          main.y + 114 * s);  // "Create New Puzzle"
    session->Click(1);
    const std::optional<WindowInfo> dialog = session->WaitForWindow("Create new puzzle");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(testkit::WaitUntil([&] { return session->ActiveWindow() == dialog->id; }, 10000));
    session->Key("Return");
    ASSERT_TRUE(testkit::WaitUntil(
        [&] { return !StartScreenShows(main) && session->FindWindows("Create new puzzle").empty(); },
        kStartMs));
    // The view's top: with the pointer in the top bar the bar is opaque and
    // blue, below the grey menu bar.
    session->MoveSmoothly(main.x + 400 * s, main.y + 200 * s, main.x + 300 * s, main.y + 30 * s);
    int top = -1;
    ASSERT_TRUE(testkit::WaitUntil(
        [&] {
          const std::vector<unsigned> column = session->Grab(main.x + 300 * s, main.y, 1, 60 * s);
          for (int y = 0; y < 60 * s && top < 0; ++y)
            if (Blue(column[static_cast<size_t>(y)]) > Red(column[static_cast<size_t>(y)]) + 25)
              top = main.y + y;
          return top >= 0;
        },
        20000));
    const int left = main.x;
    // The fly-in over: the middle of the view stays still for half a second.
    const int cx = left + main.width / 2, cy = (top + main.y + main.height) / 2;
    ASSERT_TRUE(testkit::WaitUntilStill(
        [&] { return session->Grab(cx - 200 * s, cy - 200 * s, 400 * s, 400 * s); }, 500, 30000))
        << "the fly-in did not end";
    // The helper's panel, from a row and a column of its padding.
    const std::vector<unsigned> row = session->Grab(left, top + 40 * s, 600 * s, 1);
    int right = 10 * s;
    while (right < 600 * s && PanelWhite(row[static_cast<size_t>(right)])) ++right;
    int first = 10 * s;
    while (first > 0 && PanelWhite(row[static_cast<size_t>(first - 1)])) --first;
    const std::vector<unsigned> column = session->Grab(left + 10 * s, top, 1, 700 * s);
    int bottom = 100 * s;
    while (bottom < 700 * s && PanelWhite(column[static_cast<size_t>(bottom)])) ++bottom;
    int upper = 40 * s;
    while (upper > 0 && PanelWhite(column[static_cast<size_t>(upper - 1)])) --upper;
    seen.panelWidth = right - first;
    seen.panelHeight = bottom - upper;
    const int width = right - first, height = bottom - upper;
    const std::vector<unsigned> panel = session->Grab(left + first, top + upper, width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (GreenInk(panel[static_cast<size_t>(y * width + x)])) {
          ++seen.greenRows;
          break;
        }
    // Icon 1 hovered: the bar opaque behind the icons.
    session->MoveSmoothly(main.x + 300 * s, main.y + 30 * s, left + 80 * s, top + 18 * s, 4);
    EXPECT_TRUE(testkit::WaitUntilStill(
        [&] { return session->Grab(left + 32 * s, top + 2 * s, 192 * s, 32 * s); }, 100, 5000, &seen.icons))
        << "the hovered bar kept changing";
    session->Screenshot("scale-" + std::to_string(s) + "-play-screen");
    // A piece of the ring round the empty middle (20 pixels into the first
    // run of 24 piece pixels above it, in the first column that has one),
    // dragged down into the middle.
    int pieceX = -1, pieceY = -1;
    for (int k = 0; k < 40 && pieceY < 0; ++k) {
      pieceX = cx + (k % 2 ? 1 : -1) * ((k + 1) / 2) * 20 * s;
      const std::vector<unsigned> up = session->Grab(pieceX, top + 60 * s, 1, cy - top - 60 * s);
      int run = 0;
      for (int y = static_cast<int>(up.size()) - 1; y >= 0 && pieceY < 0; --y) {
        run = PieceColoured(up[static_cast<size_t>(y)]) ? run + 1 : 0;
        if (run == 24 * s) pieceY = top + 60 * s + y + 4 * s;
      }
    }
    ASSERT_GE(pieceY, 0) << "no piece above the middle of the view";
    auto pieceInMiddle = [&] {
      int count = 0;
      for (unsigned c : session->Grab(pieceX - 50 * s, cy - 60 * s, 100 * s, 100 * s))
        count += PieceColoured(c);
      return count;
    };
    const int emptyMiddle = pieceInMiddle();
    session->MoveSmoothly(left + 80 * s, top + 18 * s, pieceX, pieceY, 6);
    session->Press(1);
    session->MoveSmoothly(pieceX, pieceY, pieceX, cy, 3);
    // Frames are slow at this size: the piece follows the held button there.
    seen.dragged = testkit::WaitUntil([&] { return pieceInMiddle() > emptyMiddle + 1500 * s * s; }, 30000);
    session->Release(1);
    session->Screenshot("scale-" + std::to_string(s) + "-dragged");
    EXPECT_TRUE(seen.dragged) << "piece-coloured pixels in the middle: before " << emptyMiddle << ", now "
                              << pieceInMiddle() << "; pressed at " << pieceX << "," << pieceY << ", middle "
                              << cx << "," << cy << ", view top " << top;
  };
  ScaledLook one, two;
  look(1, one);
  if (HasFatalFailure()) return;
  look(2, two);
  if (HasFatalFailure()) return;
  EXPECT_NEAR(two.panelWidth, 2 * one.panelWidth, 8) << one.panelWidth;
  EXPECT_NEAR(two.panelHeight, 2 * one.panelHeight, 8) << one.panelHeight;
  EXPECT_NEAR(two.greenRows, 2 * one.greenRows, 2 + one.greenRows / 5) << one.greenRows;
  EXPECT_TRUE(one.tooltip);
  EXPECT_TRUE(two.tooltip);
  EXPECT_LT(DifferenceToHalved(one.icons, two.icons, 192, 32), 16.0);
}

// A saved 6 x 5 game with one piece left, 60 table units to the side of its
// place, under a view straight down (data/one_piece_left.rvpuzzle): the piece carried there, the last hop
// and the release sent together (as a quick hand does, one frame reads
// both). The congratulation then comes over the finished picture: under the
// box the piece's place shows the picture, and where the piece lay in the
// frame before, the table.
TEST_F(GameDesktop_Desktop, TheCongratulationComesOverTheFinishedPicture) {
  WriteProfile("[General]\nShowTutorialDialog=0\n[CommandHelperWindow]\nShowCommandHelper=0\n");
  const std::string saved = session->Scratch() + "/one piece left.rvpuzzle";
  std::filesystem::copy_file(RAVELLE_DESKTOP_DATA_DIR "/one_piece_left.rvpuzzle", saved);
  WindowInfo main;
  auto game = StartGame(&main);
  ASSERT_NE(main.id, 0u);
  ASSERT_TRUE(testkit::WaitUntil([&] { return session->ActiveWindow() == main.id; }, 10000));
  session->Key("F3");
  ASSERT_TRUE(testkit::WaitUntil([&] { return session->ActiveWindow() != main.id; }, 20000));
  EXPECT_TRUE(KeepStill());
  session->Type(saved);
  session->Key("Return");
  // The table shows: the start screen's Exit button has gone, wood below it.
  auto tableShows = [&] {
    const unsigned c = session->Pixel(main.x + 40, main.y + main.height - 44);
    return !StartScreenShows(main) && Red(c) > Blue(c) + 40;
  };
  ASSERT_TRUE(testkit::WaitUntil(tableShows, kStartMs)) << game->Log();
  // The status band fades out over a few seconds.
  EXPECT_TRUE(testkit::WaitUntilStill([&] { return session->Grab(0, 0, 1280, 1024); }, 300, 15000));
  session->Screenshot("one-piece-left");
  // The board's span on the middle row gives the scale (150 units wide);
  // the piece-coloured pixels outside it below the bar are the lone piece.
  const int w = main.width, h = main.height;
  const std::vector<unsigned> view = session->Grab(main.x, main.y, w, h);
  auto piece = [&](int x, int y) { return PieceColoured(view[static_cast<size_t>(y * w + x)]); };
  int left = -1, right = -1;
  for (int x = 0; x < w && (right < 0 || x - right <= 8); ++x) {
    if (!piece(x, h / 2)) continue;
    if (left < 0) left = x;
    right = x;
  }
  ASSERT_GT(right - left, 150) << "no board on the middle row";
  long sumX = 0, sumY = 0, count = 0;
  for (int y = 100; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x < left - 6 || x > right + 6) && piece(x, y)) sumX += x, sumY += y, ++count;
  ASSERT_GT(count, 400) << "no lone piece beside the board";
  const double perUnit = (right - left + 1) / 150.0;
  const int x0 = main.x + int(sumX / count), y = main.y + int(sumY / count);
  const int toward = x0 < main.x + left ? 1 : -1;
  const int place = x0 + toward * int(60 * perUnit + 0.5), before = x0 + toward * int(20 * perUnit + 0.5);
  auto pieceAround = [&](int cx) {
    int n = 0;
    for (unsigned c : session->Grab(cx - 8, y - 8, 16, 16)) n += PieceColoured(c) ? 1 : 0;
    return n;
  };
  // Carried 20 units, then the last 40 with the release.
  session->MoveTo(x0, y);
  session->Press(1);
  session->MoveSmoothly(x0, y, before, y, 4);
  ASSERT_TRUE(testkit::WaitUntil([&] { return pieceAround(before) > 200; }, 10000))
      << "the piece did not follow";
  session->MoveTo(place, y);
  session->Release(1);
  auto boxUp = [&] {
    for (const WindowInfo& window : session->WindowsOf(game->Pid()))
      if (window.id != main.id && window.name == "Ravelle") return true;
    return false;
  };
  const bool up = testkit::WaitUntil(boxUp, 20000);
  if (!up) session->Screenshot("congratulation-missing");
  ASSERT_TRUE(up) << game->Log();
  EXPECT_TRUE(KeepStill());
  session->Screenshot("congratulation");
  EXPECT_GT(pieceAround(place), 200) << "the last piece's place is empty under the box";
  EXPECT_LT(pieceAround(before), 64) << "the piece is still drawn where it was before";
  game->Terminate();
  game->WaitForExit(10000);
}
