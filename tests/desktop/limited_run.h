#pragma once
// The programs run once under an address-space limit (ulimit -v), driven as
// a player or the screen-saver daemon would, and what came of it: shared by
// the desktop test of memory limits and the by-hand sweep over many limits
// (memory_sweep, run by scripts/memory_sweep.sh).
//
// The game: a fresh profile choosing 51 x 38 pieces (or another size), start, F2, Return, a
// drag across the table, SIGTERM. The screen saver: `/s` or `--window`,
// left running for a while, SIGTERM. Every run ends in one outcome; a
// program still running when the run is over is killed.
#include <string>

namespace desktop {

class DesktopSession;

enum class LimitedOutcome {
  Plays,      // the puzzle or scene came up and the program ran until SIGTERM, which ended it
  StartBox,   // the game said in a box at its start that it cannot run, and ended
  PuzzleBox,  // the game said in a box that the puzzle does not fit, and went on at its start screen
  CleanEnd,   // the screen saver ended by itself with status 0 and a line on stderr
  Crash,      // ended by a signal nobody sent
  Hang,       // did not come up, or did not end when asked
  Other,      // anything else (another exit status, an unexpected window)
};

const char* OutcomeName(LimitedOutcome outcome);

struct LimitedRun {
  LimitedOutcome outcome = LimitedOutcome::Other;
  std::string detail;    // what was seen, for the report
  long startedKiB = -1;  // VmSize once the start screen or the scene showed
  long peakKiB = -1;     // VmPeak at the end of the run
};

// The game under `limitBytes` (0: none) in a session of its own, with a
// new puzzle of about columns x rows pieces at the given definition level.
LimitedRun RunGameLimited(DesktopSession& session, unsigned long long limitBytes, int columns = 51,
                          int rows = 38, int definition = 3);

// The screen saver with `mode` ("/s" or "--window") under `limitBytes`,
// left running for `seconds` unless it ends earlier.
LimitedRun RunSaverLimited(DesktopSession& session, const std::string& mode, unsigned long long limitBytes,
                           int seconds);

}  // namespace desktop
