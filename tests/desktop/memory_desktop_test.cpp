// The programs under address-space limits (ulimit -v) as a player and the
// screen-saver daemon meet them: a limit too small to start is said (the
// game in a box, the screen saver in a line and status 0), and a puzzle
// that does not fit is refused with the game's box, never a crash inside
// the renderer or the sound library. scripts/memory_sweep.sh runs the same
// drive over many limits by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "desktop_session.h"
#include "limited_run.h"
#include "wait.h"

using desktop::DesktopSession;
using desktop::LimitedOutcome;
using desktop::LimitedRun;

namespace {
constexpr unsigned long long kMiB = 1024ull * 1024;

class MemoryLimits_Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DesktopSession::Available()) GTEST_SKIP() << "Xvfb or openbox is missing";
    session = std::make_unique<DesktopSession>();
    ASSERT_TRUE(session->Ok()) << session->Error();
  }
  std::unique_ptr<DesktopSession> session;
};
}  // namespace

// At 300 MiB the game died in the sound library's context creation.
TEST_F(MemoryLimits_Desktop, TheGameSaysInABoxThatItCannotStart) {
  const LimitedRun run = desktop::RunGameLimited(*session, 300 * kMiB);
  EXPECT_EQ(run.outcome, LimitedOutcome::StartBox) << OutcomeName(run.outcome) << ": " << run.detail;
}

// At 600 MiB a new 51 x 38 puzzle ended the game in the renderer's first draw.
TEST_F(MemoryLimits_Desktop, TheGameRefusesAPuzzleThatDoesNotFitAndGoesOn) {
  const LimitedRun run = desktop::RunGameLimited(*session, 600 * kMiB);
  EXPECT_EQ(run.outcome, LimitedOutcome::PuzzleBox) << OutcomeName(run.outcome) << ": " << run.detail;
}

// Under 440 to 460 MiB the game started, but refused even the smallest
// puzzle. A limit that holds no puzzle gets the start box; one that starts
// the game plays the smallest puzzle (4 x 3) at the highest level.
TEST_F(MemoryLimits_Desktop, AGameThatStartsPlaysTheSmallestPuzzle) {
  const struct {
    unsigned long long limitMiB;
    LimitedOutcome outcome;
  } cases[] = {{460, LimitedOutcome::StartBox}, {510, LimitedOutcome::Plays}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limitMiB);
    const LimitedRun run = desktop::RunGameLimited(*session, c.limitMiB * kMiB, 4, 3, 4);
    EXPECT_EQ(run.outcome, c.outcome) << OutcomeName(run.outcome) << ": " << run.detail;
  }
}

// At 600 MiB, a saved game with 29 of 30 pieces joined on the table: a
// new 51 x 38 puzzle is refused with the box over the table, which stays
// as it was, and Save writes the loaded game's own file again without
// asking. The refusal threw the half-done puzzle away.
TEST_F(MemoryLimits_Desktop, ARefusedPuzzleLeavesTheLoadedGameOnTheTable) {
  const std::string folder = session->ConfigHome() + "/Halvorn";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/Ravelle.ini") << "[General]\nShowTutorialDialog=0\n";
  const std::string small = session->Scratch() + "/small.rvpuzzle";
  std::filesystem::copy_file(RAVELLE_DESKTOP_DATA_DIR "/one_piece_left.rvpuzzle", small);
  session->SetAddressLimit(600 * kMiB);
  auto game = session->Start("RavelleGame");
  session->SetAddressLimit(0);
  desktop::WindowInfo main;
  auto mainShows = [&] {
    for (const desktop::WindowInfo& w : session->WindowsOf(game->Pid()))
      if (w.name == "Ravelle" && w.width >= 900) main = w;
    return main.id != 0 || !game->Running();
  };
  ASSERT_TRUE(testkit::WaitUntil(mainShows, 60000) && game->Running()) << game->Log();
  // Wood where the start screen's Exit button is.
  auto tableShows = [&] {
    const unsigned c = session->Pixel(main.x + 40, main.y + main.height - 44);
    return int(c >> 16) > int(c & 0xff) + 40 && int(c >> 16) < int((c >> 8) & 0xff) + 80;
  };
  auto active = [&](const std::string& name) {
    return testkit::WaitUntil(
        [&] { return session->Info(session->ActiveWindow()).name.find(name) != std::string::npos; }, 20000);
  };
  auto errorBox = [&] {
    for (const desktop::WindowInfo& w : session->WindowsOf(game->Pid()))
      if (w.name == "Error") return std::optional<desktop::WindowInfo>(w);
    return std::optional<desktop::WindowInfo>();
  };
  ASSERT_TRUE(testkit::WaitUntil([&] { return main.id == session->ActiveWindow(); }, 20000));
  session->Key("F3");
  ASSERT_TRUE(active("Load"));
  testkit::WaitUntilStill([&] { return session->Grab(0, 0, 1280, 1024); }, 100, 5000);
  session->Type(small);
  session->Key("Return");
  ASSERT_TRUE(testkit::WaitUntil(tableShows, 60000)) << game->Log();
  std::ostringstream before;
  before << std::ifstream(small).rdbuf();

  // A new puzzle of the largest size the dialog offers: its dimensions'
  // list, top right, opened and its last line chosen; then "Create and play
  // this puzzle", bottom right.
  session->Key("F2");
  ASSERT_TRUE(active("Create new puzzle"));
  testkit::WaitUntilStill([&] { return session->Grab(0, 0, 1280, 1024); }, 100, 5000);  // drawn
  const desktop::WindowInfo dialog = session->Info(session->ActiveWindow());
  session->ClickAt(dialog.x + dialog.width * 3 / 4, dialog.y + 55);
  testkit::WaitUntilStill([&] { return session->Grab(0, 0, 1280, 1024); }, 100, 5000);
  for (const char* key : {"End", "Return"}) session->Key(key);
  testkit::WaitUntilStill([&] { return session->Grab(0, 0, 1280, 1024); }, 100, 5000);
  session->ClickAt(dialog.x + dialog.width * 69 / 100, dialog.y + dialog.height - 22);
  std::optional<desktop::WindowInfo> box;
  const bool said =
      testkit::WaitUntil([&] { return (box = errorBox()).has_value() || !game->Running(); }, 60000);
  testkit::WaitUntilStill([&] { return session->Grab(0, 0, 1280, 1024); }, 100, 5000);
  session->Screenshot("memory-refused-over-the-table");
  ASSERT_TRUE(said);
  ASSERT_TRUE(game->Running()) << game->Log();
  session->MoveTo(box->x + box->width / 2, box->y + box->height / 2);
  session->Click(1);
  session->Key("Return");
  ASSERT_TRUE(testkit::WaitUntil([&] { return !errorBox(); }, 20000));
  EXPECT_TRUE(tableShows());
  session->Key("s", {"Control_L"});
  EXPECT_TRUE(testkit::WaitUntil(
      [&] {
        std::ostringstream now;
        now << std::ifstream(small).rdbuf();
        return now.str() != before.str();  // the play time went on
      },
      20000));
  EXPECT_TRUE(session->FindWindows("Save Puzzle").empty());
  EXPECT_TRUE(game->Running());
}

// At 300 MiB the screen saver died in the renderer's shader compiler.
TEST_F(MemoryLimits_Desktop, TheScreenSaverSaysItCannotStartAndEndsCleanly) {
  const LimitedRun run = desktop::RunSaverLimited(*session, "--window", 300 * kMiB, 20);
  EXPECT_EQ(run.outcome, LimitedOutcome::CleanEnd) << OutcomeName(run.outcome) << ": " << run.detail;
  EXPECT_NE(run.detail.find("not enough memory"), std::string::npos) << run.detail;
}
