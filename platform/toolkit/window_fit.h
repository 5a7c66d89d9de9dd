#pragma once
// Keeping a window, frame included, inside the work area of the monitor it
// shows on. The toolkit centres a dialog over its parent and keeps it on
// the screen when it first shows, but neither narrows a window larger than
// the screen nor places again one that changes its size after that (a
// file dialog widened to show its columns). A window of fixed size asks
// beforehand for the room it will have (RoomForWindowOver) and lays itself
// out within it; one that grows after it shows is placed again here
// (KeepInWorkArea), with the frame the window manager put round it.
//
// The rule (FittedWindow) works on plain numbers so that it can be tested
// as a table; KeepInWorkArea applies it to a window of the toolkit.
//
// Sections: the rule - on a window
#include "platform/toolkit/toolkit_scale.h"

class QWidget;

// ---- the rule ------------------------------------------------------------------------------------
// What the window manager's frame adds round a window's client area on
// each side (borders, title bar), in the pixels of the window.
struct FrameMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The client rectangle `client` of a window, narrowed and lowered where it
// and its frame would not fit `area`, then moved as little as it takes to
// bring it and its frame inside `area`. Where even the frame alone is
// larger than the area, the frame's top-left corner is kept in it (the
// title bar and the window's first controls stay reachable). All three in
// the same pixels.
PixelRect FittedWindow(PixelRect client, FrameMargins frame, PixelRect area);

// The length (layout pixels) to give a window of fixed size so that it
// keeps at least `wanted` at the scale factor `factor`. The toolkit rounds
// a window's length to device pixels and asks the window manager to size
// it in steps of a layout pixel rounded to device pixels (2 at 1.5 and at
// 1.685); a manager that keeps to the steps lowers a length between two
// steps, and the toolkit takes that back as a layout pixel less (a box of
// 86 at 1.5: 129 device pixels, kept as 128, back as 85), which cuts the
// bottom of its last line of text. The length answered is the least from
// `wanted` up that comes back as no less than `wanted` also when lowered to
// a whole number of steps.
int WholeStepLength(int wanted, double factor);

// ---- on a window ---------------------------------------------------------------------------------
// Gives a top-level window `width` x `height` (0: the width or height it
// has) and moves it so that, with its frame, it lies inside the available
// geometry of the screen it is on; it is made smaller where it would be
// larger (not below its minimum size: a fixed-size window is only moved).
// A window not shown yet is placed centred over its parent window (or its
// screen), on the parent's screen, and the toolkit then leaves it there.
// The frame is the window's own once the window manager has put it round;
// before that, side by side the larger of its parent's and
// kWindowFrameRoom split as a manager does (the title bar above, the rest
// round the sides).
void KeepInWorkArea(QWidget& window, int width = 0, int height = 0);

// The largest client size (layout pixels) a window opened over `parent`
// (null: on the primary screen) can have with its frame inside the work
// area of the screen it opens on (the parent's), the frame expected as
// KeepInWorkArea expects it.
PixelSize RoomForWindowOver(const QWidget* parent);
