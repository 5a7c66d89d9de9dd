// The view drag where the desktop is not one plain screen: near a screen's
// edge, and on a second monitor. These cases run alone: their drags go at a
// mouse's pace, which a loaded machine's slow frames would change.
#include "game_desktop_fixture.h"

using desktop::DesktopSession;
using desktop::WindowInfo;
using game_desktop::GameDesktop_Desktop;
using game_desktop::PictureShift;
using game_desktop::ProfileShift;
using game_desktop::RowProfile;

// A right-button drag that starts 2 px from the screen's left, right or
// bottom edge and goes toward it at a mouse's pace (twelve moves of 5 px
// 8 ms apart) pans the view as far as the same drag back from the middle
// of the view: the view comes back where it began. On a small table and on
// the largest, whose frames are long, in the maximised window on 1280 x 1024.
TEST_F(GameDesktop_Desktop, AViewDragTowardANearScreenEdgeTakesAllItsMotion) {
  const struct { int columns, rows; } tables[] = {{4, 3}, {51, 38}};
  for (const auto& table : tables) {
    SCOPED_TRACE(::testing::Message() << table.columns << " x " << table.rows);
    session = std::make_unique<DesktopSession>();
    ASSERT_TRUE(session->Ok()) << session->Error();
    WindowInfo main;
    bool playing = false;
    auto game = StartPuzzle(table.columns, table.rows, main, playing);
    ASSERT_TRUE(playing);
    const int low = main.y + main.height * 3 / 4, middleX = main.x + main.width / 2;
    const struct {
      const char* edge;
      int x, y, dx, dy;
    } edges[] = {
        {"left", 2, low, -5, 0},
        {"right", 1277, low, 5, 0},
        {"bottom", middleX, 1021, 0, 5},
    };
    for (const auto& e : edges) {
      SCOPED_TRACE(e.edge);
      const bool columns = e.dx != 0;
      const int bandX = main.x + main.width / 4, bandY = main.y + main.height * 2 / 5;
      const int bandW = main.width / 2, bandH = main.height / 2;
      auto settled = [&] {
        std::vector<unsigned> last;
        EXPECT_TRUE(testkit::WaitUntilStill([&] { return session->Grab(bandX, bandY, bandW, bandH); }, 2000,
                                            90000, &last))
            << "the view kept moving";
        return last;
      };
      // The moves begin once the game has the press (the hidden pointer
      // left the press place): how soon it hears a press depends on the
      // machine's load, which is not what this measures.
      auto pan = [&](int x, int y, int dx, int dy) {
        session->MoveTo(x, y);
        session->Press(3);
        EXPECT_TRUE(testkit::WaitUntil([&] { return session->PointerPlace() != std::make_pair(x, y); }, 5000))
            << "the pointer stayed at the press place";
        for (int i = 0; i < 12; ++i) {
          session->MoveBy(dx, dy);
          testkit::KeepRunningFor(8);
        }
        session->Release(3);
      };
      // Toward the edge from 2 px of it, then back as far from the middle
      // of the view: the view is where it began.
      const std::vector<unsigned> start = settled();
      pan(e.x, e.y, e.dx, e.dy);
      const int there = std::abs(PictureShift(start, settled(), bandW, bandH, columns));
      pan(middleX, low, -e.dx, -e.dy);
      const int left = std::abs(PictureShift(start, settled(), bandW, bandH, columns));
      session->Screenshot(std::string("view-drag-edge-") + e.edge + "-" + std::to_string(table.columns));
      EXPECT_GT(there, 20);
      EXPECT_LE(left, std::max(2.0, 0.1 * there))
          << "toward the edge " << there << " lines, back from the middle left it " << left << " lines off";
    }
    EXPECT_TRUE(game->Running());
  }
}

// On a desktop of two monitors side by side, the game on the second (whose
// top-left is not the screen's) at factor 1 and 2: right clicks without
// motion leave the view where it is, and a pan there and back at a mouse's
// pace brings it back.
TEST_F(GameDesktop_Desktop, TheViewHoldsStillOnASecondMonitorAtEveryFactor) {
  for (const int factor : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << "factor " << factor);
    scale = factor;
    session = std::make_unique<DesktopSession>(3840, 1200);
    ASSERT_TRUE(session->Ok()) << session->Error();
    ASSERT_TRUE(session->SetMonitors({{"RIGHT", 1920, 0, 1920, 1200}, {"LEFT", 0, 0, 1920, 1200}}));
    if (factor == 2) session->SetResources("Xft.dpi:\t192\n");
    WriteProfile("[General]\nShowTutorialDialog=0\n");
    WindowInfo main;
    auto game = StartGame(&main);
    ASSERT_NE(main.id, 0u);
    ASSERT_GE(main.x, 1920) << "the game opens on the primary monitor, the second";
    ASSERT_TRUE(OpenNewPuzzle(main));
    const int bandX = main.x + main.width / 4, bandY = main.y + main.height * 2 / 5;
    auto settled = [&] {
      std::vector<double> last;
      EXPECT_TRUE(testkit::WaitUntilStill(
          [&] { return RowProfile(*session, bandX, bandY, main.width / 2, main.height / 2); }, 2000, 30000,
          &last))
          << "the view kept moving";
      return last;
    };
    const int x = main.x + main.width / 2, y = main.y + main.height * 3 / 5;
    const std::vector<double> start = settled();
    session->MoveTo(x, y);
    for (int i = 0; i < 3; ++i) session->Click(3);
    const int clicked = std::abs(ProfileShift(start, settled()));
    session->Screenshot("second-monitor-right-clicks-" + std::to_string(factor));
    EXPECT_LE(clicked, 1) << "three right clicks moved the view " << clicked << " rows";
    session->Press(3);
    session->MoveBy(0, -60 * factor);
    session->Release(3);
    const int there = std::abs(ProfileShift(start, settled()));
    session->Press(3);
    for (int i = 0; i < 12; ++i) {
      session->MoveBy(0, 5 * factor);
      testkit::KeepRunningFor(8);
    }
    session->Release(3);
    const int left = std::abs(ProfileShift(start, settled()));
    EXPECT_GT(there, 20);
    EXPECT_LE(left, std::max(2.0, 0.1 * there)) << "there " << there << " rows, " << left << " left";
    EXPECT_TRUE(game->Running());
  }
}
