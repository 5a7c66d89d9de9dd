// The address-space needs the programs weigh a puzzle by are measured
// figures (game/puzzle_address_need.h, puzzle/board_address_need.cpp): a
// library update or a change of ours that makes a step grow past its need
// would bring back the crashes the needs exist to prevent. Each case
// measures its figures again as they were measured: on the software
// renderer, under a limit far above the need (the threads share one arena,
// as under any limit), with no other test beside it (CMake: SERIAL). Load
// only adds to a peak (the renderer holds more frames in flight), so each
// figure is the least of a few runs; it may pass its need by kMargin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "desktop_session.h"
#include "game/puzzle_address_need.h"
#include "limited_run.h"

using desktop::DesktopSession;
using desktop::LimitedOutcome;
using desktop::LimitedRun;

namespace {
constexpr double kMargin = 0.05;
constexpr unsigned long long kFarAbove = 4096 * kMiB;
constexpr int kRuns = 2;

class MemoryNeedsBase : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DesktopSession::Available()) GTEST_SKIP() << "Xvfb or openbox is missing";
    session = std::make_unique<DesktopSession>();
    ASSERT_TRUE(session->Ok()) << session->Error();
  }

  // The game's growth from its start screen to playing a new puzzle (the
  // new-puzzle dialog, the board, the play screen's first frames, a drag),
  // in bytes; the least of kRuns runs.
  double GameGrowth(int columns, int rows, int definition) {
    double least = 0;
    for (int i = 0; i < kRuns; ++i) {
      const LimitedRun run = desktop::RunGameLimited(*session, kFarAbove, columns, rows, definition);
      EXPECT_EQ(run.outcome, LimitedOutcome::Plays) << OutcomeName(run.outcome) << ": " << run.detail;
      const double growth = double(run.peakKiB - run.startedKiB) * 1024;
      least = i == 0 ? growth : std::min(least, growth);
    }
    return least;
  }

  // A 51 x 38 board's growth on the GL device (board_need_probe), in
  // bytes: made (the same from run to run) and drawn (printed only: the
  // renderer's share differs from run to run).
  double BoardMade(int definition, bool back) {
    std::vector<std::string> args{"51", "38", std::to_string(definition)};
    if (back) args.push_back("back");
    session->SetAddressLimit(kFarAbove);
    auto probe = session->Start("board_need_probe", args);
    session->SetAddressLimit(0);
    EXPECT_EQ(probe->WaitForExit(120000), std::optional<int>(0)) << probe->Log();
    const std::string log = probe->Log();
    const size_t at = log.find("51\t38");
    std::istringstream line(at == std::string::npos ? "" : log.substr(at));
    int columns = 0, rows = 0, level = 0;
    std::string side;
    double made = -1, drawn = -1;
    line >> columns >> rows >> level >> side >> made >> drawn;
    EXPECT_GT(made, 0) << log;
    std::printf("a board at level %d, %s: made %.1f MiB, drawn %.1f MiB\n", definition, side.c_str(),
                made / 1024, drawn / 1024);
    return made * 1024;
  }

  static void ExpectWithin(const char* what, double measured, double need) {
    std::printf("%s: %.1f MiB, need %.1f MiB\n", what, measured / kMiB, need / kMiB);
    EXPECT_LE(measured, need * (1 + kMargin))
        << what << ": " << measured / kMiB << " MiB, need " << need / kMiB;
  }

  std::unique_ptr<DesktopSession> session;
};

class MemoryNeeds_Desktop : public MemoryNeedsBase, public ::testing::WithParamInterface<int> {};
class MemoryNeedsOnce_Desktop : public MemoryNeedsBase {};
}  // namespace

// The game at each level: a 51 x 38 puzzle against its need (the play
// screen and its pieces, what RoomFor weighs it by), and at level 3 a
// 10 x 10 one, nearly all play screen. The growth a piece between the
// two is printed for BoardAddressNeed's comment.
TEST_P(MemoryNeeds_Desktop, TheGamePlaysAPuzzleWithinItsNeed) {
  const int level = GetParam();
  const double large = GameGrowth(51, 38, level);
  ExpectWithin("the game, 51 x 38", large, double(PuzzleAddressNeed(51 * 38, level)));
  if (level != 3) return;
  const double small = GameGrowth(10, 10, level);
  ExpectWithin("the game, 10 x 10", small, double(PuzzleAddressNeed(100, level)));
  std::printf("a piece between them: %.1f KiB\n", (large - small) / 1024 / (51 * 38 - 100));
}

// The back's share (the screen saver's boards have one): a 51 x 38 board
// made with a back over the same board without one, against the share
// BoardAddressNeed gives the back at the level.
TEST_P(MemoryNeeds_Desktop, TheBacksShareOfABoardStaysWithinItsNeed) {
  const int level = GetParam();
  const double share = BoardMade(level, true) / BoardMade(level, false);
  const double need = double(BoardAddressNeed(1, level, true)) / double(BoardAddressNeed(1, level, false));
  std::printf("the back's share: %.0f%%, need %.0f%%\n", (share - 1) * 100, (need - 1) * 100);
  EXPECT_LE(share, need * (1 + kMargin)) << "a back adds " << (share - 1) * 100 << "%";
}

INSTANTIATE_TEST_SUITE_P(Levels, MemoryNeeds_Desktop, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& level) {
                           return "Level" + std::to_string(level.param);
                         });

// The screen saver's start in its own window: the peak of its first
// seconds less what it maps at its check, against the need it names when
// it refuses to start (its line: "about N MiB ... is needed, and the limit
// (ulimit -v) leaves M MiB", so what it maps at the check is the limit
// less M).
TEST_F(MemoryNeedsOnce_Desktop, TheScreenSaverStartsWithinItsNeed) {
  constexpr unsigned long long kSmall = 300;
  const LimitedRun refused = desktop::RunSaverLimited(*session, "--window", kSmall * kMiB, 20);
  ASSERT_EQ(refused.outcome, LimitedOutcome::CleanEnd)
      << OutcomeName(refused.outcome) << ": " << refused.detail;
  unsigned long long need = 0, left = 0;
  ASSERT_EQ(std::sscanf(refused.detail.c_str(),
                        "Ravelle: not enough memory to run: about %llu MiB more address space is needed, and "
                        "the limit (ulimit -v) leaves %llu MiB",
                        &need, &left),
            2)
      << refused.detail;
  double least = 0;
  for (int i = 0; i < kRuns; ++i) {
    const LimitedRun run = desktop::RunSaverLimited(*session, "--window", kFarAbove, 8);
    ASSERT_EQ(run.outcome, LimitedOutcome::Plays) << OutcomeName(run.outcome) << ": " << run.detail;
    const double peak = double(run.peakKiB) * 1024;
    least = i == 0 ? peak : std::min(least, peak);
  }
  ExpectWithin("the screen saver's start", least - double((kSmall - left) * kMiB), double(need * kMiB));
}
