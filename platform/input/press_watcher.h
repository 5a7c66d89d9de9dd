#pragma once
// A thread with an X connection of its own that moves the pointer at a
// button's press, as the press comes: the program's own connection sees the
// press only when its frame is over, and a drag that starts a few pixels
// from a screen edge has reached the edge by then. It listens to the
// input extension's raw presses on the root window (which any number of
// clients may hear, beside the toolkit that takes the ordinary ones).
//
// Armed with a button, an area and a target (the X screen's pixels), the
// next raw press of that button with the pointer inside the area moves the
// pointer by the way from where it is to the target (a relative warp, so a
// move that comes meanwhile stays with it) and disarms; TakeMove answers
// that move once. A press of a device that reports absolute places (a
// tablet) moves nothing: the device would take the pointer back at once;
// TakeMove answers it as absolute, with no way. All calls come from one thread (the program's); the
// watcher's own thread only reads its X connection.
#include <memory>

#include "platform/win_types.h"

class PressWatcher {
 public:
  // Starts watching the X display `displayName`; Running() is false when
  // it cannot be opened or has no raw events (input extension 2.0).
  explicit PressWatcher(const char* displayName);
  ~PressWatcher();
  PressWatcher(const PressWatcher&) = delete;
  PressWatcher& operator=(const PressWatcher&) = delete;

  bool Running() const;
  // `button`: the X button number (1 left, 3 right).
  void Arm(int button, RECT area, POINT target);
  void Disarm();
  // The last move made at a press and not yet taken: where the pointer was
  // and how far it was moved; `serial` tells one move from the next.
  bool PeekMove(int& serial) const;
  bool TakeMove(POINT& from, POINT& by, bool& absolute);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};
