// Both programs end on SIGTERM within a second, also while their start-up
// or the screen saver's first scene is being set up, before any event loop
// runs: the program is held there by a file that never opens
// (held_open.cpp, preloaded), and is sent SIGTERM while it waits.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "wait.h"

using desktop::DesktopSession;

namespace {
constexpr int kStartMs = 60000;  // a first start builds its textures with a software renderer
}  // namespace

TEST(Ending_Desktop, BothProgramsEndOnSigtermWhileTheirSetUpIsHeld) {
  if (!DesktopSession::Available()) GTEST_SKIP() << "Xvfb or openbox is missing";
  DesktopSession session;
  ASSERT_TRUE(session.Ok()) << session.Error();
  const struct Case {
    const char* what;
    const char* program;
    std::vector<std::string> arguments;
    const char* heldFile;
    int status;  // -1: ended by the signal itself
  } cases[] = {
      {"the screen saver's first scene", "Ravelle", {"/s"}, "PieceEdge.png", 0},
      {"the screen saver in a window", "Ravelle", {"--window"}, "PieceEdge.png", 0},
      {"the game's start screen", "RavelleGame", {}, "Textures/", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::map<std::string, std::string> holding = {{"LD_PRELOAD", RAVELLE_HELD_OPEN_LIBRARY},
                                                        {"RAVELLE_HELD_OPEN", c.heldFile}};
    auto program = session.Start(c.program, c.arguments, holding);
    ASSERT_TRUE(
        testkit::WaitUntil([&] { return program->Log().find("held: ") != std::string::npos; }, kStartMs))
        << program->Log();
    EXPECT_TRUE(program->Running());
    program->Terminate();
    const std::optional<int> status = program->WaitForExit(1000);
    ASSERT_TRUE(status.has_value()) << "still running a second after SIGTERM\n" << program->Log();
    EXPECT_EQ(*status, c.status) << program->Log();
  }
}
