// The programs under address-space limits (ulimit -v) as a player and the
// screen-saver daemon meet them: a limit too small to start is said (the
// game in a box, the screen saver in a line and status 0), and a puzzle
// that does not fit is refused with the game's box, never a crash inside
// the renderer or the sound library. scripts/memory_sweep.sh runs the same
// drive over many limits by hand.
#include <gtest/gtest.h>

#include "desktop_session.h"
#include "limited_run.h"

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

// At 300 MiB the screen saver died in the renderer's shader compiler.
TEST_F(MemoryLimits_Desktop, TheScreenSaverSaysItCannotStartAndEndsCleanly) {
  const LimitedRun run = desktop::RunSaverLimited(*session, "--window", 300 * kMiB, 20);
  EXPECT_EQ(run.outcome, LimitedOutcome::CleanEnd) << OutcomeName(run.outcome) << ": " << run.detail;
  EXPECT_NE(run.detail.find("not enough memory"), std::string::npos) << run.detail;
}
