#include "limited_run.h"

#include <signal.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "desktop_session.h"
#include "wait.h"

namespace desktop {

namespace {
constexpr int kStartMs = 120000;  // a start under a tight limit is slow on a software renderer
constexpr int kPuzzleMs = 180000;
constexpr int kEndMs = 20000;

// One field of /proc/<pid>/status in KiB; -1 when gone.
long StatusKiB(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  return -1;
}

// The game's main window: named as the program and wider than a box.
std::optional<WindowInfo> MainWindow(DesktopSession& session, pid_t pid) {
  for (const WindowInfo& w : session.WindowsOf(pid))
    if (w.name == "Ravelle" && w.width >= 900) return w;
  return std::nullopt;
}

// A message box of the game: the error box, or one named as the program
// but as small as a box.
std::optional<WindowInfo> Box(DesktopSession& session, pid_t pid) {
  for (const WindowInfo& w : session.WindowsOf(pid))
    if (w.name == "Error" || (w.name == "Ravelle" && w.width < 900)) return w;
  return std::nullopt;
}

// The start screen is drawn once its red Exit button shows in the bottom left.
bool StartScreenShows(DesktopSession& session, const WindowInfo& main) {
  const unsigned c = session.Pixel(main.x + 21, main.y + main.height - 44);
  const int r = static_cast<int>(c >> 16), g = static_cast<int>((c >> 8) & 0xff);
  return r > 150 && r > g + 80;
}

LimitedRun Finish(LimitedRun run, LimitedOutcome outcome, const std::string& detail) {
  run.outcome = outcome;
  run.detail += detail;
  return run;
}

// Whether a stack frame is in our own code (its source line in one of our rooms).
bool OursAt(const std::string& frame) {
  const size_t at = frame.find(" at ");
  if (at == std::string::npos) return false;
  for (const char* room : {"game/", "saver/", "platform/", "engine/", "puzzle/", "sound/", "support/"})
    if (frame.find(room, at) != std::string::npos) return true;
  return false;
}

// The stacks of a program that hangs, for the report: written with gdb
// (when there is one) next to the screenshots; answers the file's name and
// the first frame in our own code.
std::string StacksOf(pid_t pid, const std::string& name) {
  const std::string path = std::string(RAVELLE_DESKTOP_DEMO_DIR) + "/" + name + ".stacks.txt";
  const std::string command =
      "gdb -p " + std::to_string(pid) + " -batch -ex 'thread apply all bt 16' >'" + path + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return "";
  std::ifstream in(path);
  std::string waiting;
  for (std::string line; std::getline(in, line) && waiting.empty();)
    if (line.rfind("#", 0) == 0 && OursAt(line)) waiting = line;
  return " (stacks in " + path + "; " + waiting.substr(0, 160) + ")";
}

// A program that did not come up or did not end: its stacks, then SIGTERM.
LimitedRun Hung(LimitedRun run, Program& program, const std::string& what) {
  const std::string name = "memory-hang-" + std::to_string(program.Pid());
  if (!program.Running()) return Finish(run, LimitedOutcome::Hang, what);
  const std::string stacks = StacksOf(program.Pid(), name);
  program.Terminate();
  const bool answered = program.WaitForExit(kEndMs).has_value();
  return Finish(run, LimitedOutcome::Hang,
                what + stacks + (answered ? "; then ended on SIGTERM" : "; SIGTERM not answered either"));
}

// How a program that ended by itself ended.
std::string Ending(Program& program) {
  if (program.Signal() != 0) return "signal " + std::to_string(program.Signal());
  return "status " + std::to_string(program.WaitForExit(0).value_or(-1));
}

// Asks the program to end with SIGTERM; Plays when it did (the game by the
// signal's default action, the screen saver with status 0).
LimitedRun EndPlaying(LimitedRun run, Program& program, pid_t pid, bool handlesTerm) {
  run.peakKiB = StatusKiB(pid, "VmPeak");
  program.Terminate();
  const std::optional<int> status = program.WaitForExit(kEndMs);
  if (!status) return Hung(run, program, "SIGTERM not answered");
  const bool asked = handlesTerm ? *status == 0 : program.Signal() == SIGTERM;
  if (asked) return Finish(run, LimitedOutcome::Plays, "");
  return Finish(run, program.Signal() ? LimitedOutcome::Crash : LimitedOutcome::Other,
                "after SIGTERM: " + Ending(program));
}

// An ending without SIGTERM: a crash, or what the status says.
LimitedRun EndedBy(LimitedRun run, Program& program, const std::string& when) {
  const LimitedOutcome outcome = program.Signal() ? LimitedOutcome::Crash : LimitedOutcome::Other;
  return Finish(run, outcome, when + ": " + Ending(program) + "\n" + program.Log());
}

// A box is answered with Return; answers whether it went.
bool AnswerBox(DesktopSession& session, Program& program, const WindowInfo& box, const std::string& shot) {
  session.Screenshot(shot);
  session.MoveTo(box.x + box.width / 2, box.y + box.height / 2);
  session.Click(1);  // the box takes the keyboard
  session.Key("Return");
  return testkit::WaitUntil([&] { return !program.Running() || !Box(session, program.Pid()); }, kEndMs);
}

void WriteGameProfile(DesktopSession& session, int columns, int rows, int definition) {
  const std::string folder = session.ConfigHome() + "/Halvorn";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/Ravelle.ini")
      << "[General]\nShowTutorialDialog=0\n[MenuSel]\nLastPuzzleSizeX=" << columns
      << "\nLastPuzzleSizeY=" << rows << "\n[GameOptions]\nPuzzleDefinition=" << definition << "\n";
}

std::string Shot(const char* what, unsigned long long limitBytes) {
  return std::string("memory-") + what + "-" + std::to_string(limitBytes >> 20) + "MiB";
}

// The play screen after the puzzle was made: the start screen and the
// dialog are gone (or the box came, or the game ended).
LimitedRun PlayTheNewPuzzle(DesktopSession& session, Program& game, const WindowInfo& main, LimitedRun run,
                            unsigned long long limitBytes) {
  const pid_t pid = game.Pid();
  std::optional<WindowInfo> box;
  const bool settled = testkit::WaitUntil(
      [&] {
        if (!game.Running()) return true;
        box = Box(session, pid);
        return box || (!StartScreenShows(session, main) && session.FindWindows("Create new puzzle").empty());
      },
      kPuzzleMs);
  if (!game.Running()) return EndedBy(run, game, "making the puzzle");
  if (!settled) return Hung(run, game, "no puzzle and no box");
  if (box) {
    // What the game maps when it weighs the puzzle (the box adds little).
    run.detail += "VmSize at the box " + std::to_string(StatusKiB(pid, "VmSize")) + " KiB";
    if (!AnswerBox(session, game, *box, Shot("game-puzzle-box", limitBytes)))
      return Hung(run, game, "the puzzle box stayed");
    if (!testkit::WaitUntil([&] { return !game.Running() || StartScreenShows(session, main); }, kStartMs))
      return Hung(run, game, "no start screen after the box");
    if (!game.Running()) return EndedBy(run, game, "after the puzzle box");
    run = EndPlaying(run, game, pid, false);
    if (run.outcome == LimitedOutcome::Plays) run.outcome = LimitedOutcome::PuzzleBox;
    return run;
  }
  // A drag across the table (the camera turns: every piece is drawn again).
  const int x = main.x + main.width / 2, y = main.y + main.height / 2;
  session.MoveTo(x, y);
  session.Press(3);
  session.MoveSmoothly(x, y, x + 120, y - 80, 8);
  session.Release(3);
  testkit::KeepRunningFor(3000);
  session.Screenshot(Shot("game-plays", limitBytes));
  if (!game.Running()) return EndedBy(run, game, "playing");
  if (Box(session, pid)) return Finish(run, LimitedOutcome::Other, "a box while playing");
  return EndPlaying(run, game, pid, false);
}
}  // namespace

const char* OutcomeName(LimitedOutcome outcome) {
  switch (outcome) {
    case LimitedOutcome::Plays: return "plays";
    case LimitedOutcome::StartBox: return "start-box";
    case LimitedOutcome::PuzzleBox: return "puzzle-box";
    case LimitedOutcome::CleanEnd: return "clean-end";
    case LimitedOutcome::Crash: return "CRASH";
    case LimitedOutcome::Hang: return "HANG";
    case LimitedOutcome::Other: return "OTHER";
  }
  return "?";
}

LimitedRun RunGameLimited(DesktopSession& session, unsigned long long limitBytes, int columns, int rows,
                          int definition) {
  WriteGameProfile(session, columns, rows, definition);
  session.SetAddressLimit(limitBytes);
  auto game = session.Start("RavelleGame");
  session.SetAddressLimit(0);
  const pid_t pid = game->Pid();
  LimitedRun run;
  std::optional<WindowInfo> main, box;
  const bool up = testkit::WaitUntil(
      [&] {
        if (!game->Running()) return true;
        box = Box(session, pid);
        main = MainWindow(session, pid);
        return box || (main && StartScreenShows(session, *main));
      },
      kStartMs);
  if (!game->Running()) return EndedBy(run, *game, "at start");
  if (!up) return Hung(run, *game, "no start screen and no box");
  if (box) {
    if (!AnswerBox(session, *game, *box, Shot("game-start-box", limitBytes)))
      return Hung(run, *game, "the start box stayed");
    const std::optional<int> status = game->WaitForExit(kEndMs);
    if (!status) return Hung(run, *game, "still running after the start box");
    if (game->Signal()) return EndedBy(run, *game, "after the start box");
    return Finish(run, LimitedOutcome::StartBox, Ending(*game));
  }
  run.startedKiB = StatusKiB(pid, "VmSize");
  session.Key("F2");
  if (!testkit::WaitUntil(
          [&] {
            if (!game->Running()) return true;
            const std::vector<WindowInfo> found = session.FindWindows("Create new puzzle");
            return !found.empty() && session.ActiveWindow() == found.front().id;
          },
          kStartMs))
    return Hung(run, *game, "no new-puzzle dialog");
  if (!game->Running()) return EndedBy(run, *game, "opening the dialog");
  session.Key("Return");
  return PlayTheNewPuzzle(session, *game, *main, run, limitBytes);
}

LimitedRun RunSaverLimited(DesktopSession& session, const std::string& mode, unsigned long long limitBytes,
                           int seconds) {
  session.SetAddressLimit(limitBytes);
  auto saver = session.Start("Ravelle", {mode});
  session.SetAddressLimit(0);
  const pid_t pid = saver->Pid();
  LimitedRun run;
  testkit::WaitUntil([&] { return !saver->Running() || !session.WindowsOf(pid).empty(); }, kStartMs);
  run.startedKiB = StatusKiB(pid, "VmSize");
  testkit::WaitUntil([&] { return !saver->Running(); }, seconds * 1000);
  if (saver->Running()) {
    session.Screenshot(Shot(mode == "/s" ? "saver-full" : "saver-window", limitBytes));
    if (session.WindowsOf(pid).empty()) return Hung(run, *saver, "running without a window");
    return EndPlaying(run, *saver, pid, true);
  }
  if (saver->Signal()) return EndedBy(run, *saver, "running");
  const std::string log = saver->Log();
  const size_t line = log.rfind("Ravelle: ");
  if (saver->WaitForExit(0) == std::optional<int>(0) && line != std::string::npos)
    return Finish(run, LimitedOutcome::CleanEnd, log.substr(line, log.find('\n', line) - line));
  return Finish(run, LimitedOutcome::Other, Ending(*saver) + ": " + log);
}

}  // namespace desktop
