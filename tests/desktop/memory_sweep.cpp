// Runs one program once under an address-space limit on a desktop of its
// own and prints one line: program, limit in MiB, outcome, the address
// space once started and at its peak (KiB), and what was seen. Run by hand,
// many at once, by scripts/memory_sweep.sh.
//
//   memory_sweep game <limit MiB> [columns, 51] [rows, 38] [definition, 3]
//   memory_sweep saver-s|saver-window <limit MiB> [seconds, 20]
//
// A limit of 0 runs without one.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "desktop_session.h"
#include "limited_run.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs(
        "usage: memory_sweep game <limit MiB> [columns] [rows] [definition]\n"
        "       memory_sweep saver-s|saver-window <limit MiB> [seconds]\n",
        stderr);
    return 2;
  }
  const std::string program = argv[1];
  const unsigned long long limit = std::strtoull(argv[2], nullptr, 10) << 20;
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 20;
  desktop::DesktopSession session;
  if (!session.Ok()) {
    std::fprintf(stderr, "no desktop: %s\n", session.Error().c_str());
    return 77;
  }
  desktop::LimitedRun run;
  if (program == "game")
    run = desktop::RunGameLimited(session, limit, argc > 3 ? std::atoi(argv[3]) : 51,
                                  argc > 4 ? std::atoi(argv[4]) : 38, argc > 5 ? std::atoi(argv[5]) : 3);
  else
    run = desktop::RunSaverLimited(session, program == "saver-s" ? "/s" : "--window", limit, seconds);
  std::string detail = run.detail.substr(0, 600);
  for (char& c : detail)
    if (c == '\n' || c == '\t') c = ' ';
  std::printf("%s\t%llu\t%s\t%ld\t%ld\t%s\n", program.c_str(), limit >> 20, desktop::OutcomeName(run.outcome),
              run.startedKiB, run.peakKiB, detail.c_str());
  return 0;
}
