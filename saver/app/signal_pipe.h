#pragma once
// SIGTERM and SIGINT as an ordinary event: the handlers only write a byte
// into a pipe; the event loop reads it and calls the given function, so
// closing happens on the GUI thread like any other close. A signal also
// stops the profile's lock waits (StopProfileLockWaits), so a save waiting
// for another program's lock does not hold up the close.
//
// The close has a deadline: kCloseDeadlineMs after the first signal the
// program ends (_exit(0)) wherever it is, also when no event loop reads the
// pipe yet (start-up, a scene's set-up before the loop) or the loop is held
// up. Nothing needs undoing then: the X server ends the screen saver's
// suspension and the grabs with the program's connection, and every file
// is replaced whole or not at all. The deadline is a timer (SIGALRM) that
// the object owns too. While the object lives it owns the three signals;
// afterwards their previous handlers return and no deadline is left set.
#include <functional>
#include <memory>

class QSocketNotifier;

inline constexpr int kCloseDeadlineMs = 500;

class TerminationSignals {
 public:
  explicit TerminationSignals(std::function<void()> onSignal);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  std::function<void()> m_onSignal;
  std::unique_ptr<QSocketNotifier> m_notifier;
};
