#include "platform/toolkit/window_fit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

// Sections: the rule - on a window

// ---- the rule ------------------------------------------------------------------------------------
namespace {
// The start of a span of `length` (frame included, from `before` ahead of
// it to `after` behind it) moved into [low, high); its near end wins where
// it cannot fit.
int FittedStart(int start, int length, int before, int after, int low, int high) {
  const int latest = high - after - length;
  return std::max(std::min(start, latest), low + before);
}
}  // namespace

PixelRect FittedWindow(PixelRect client, FrameMargins frame, PixelRect area) {
  const int roomWide = area.width - frame.left - frame.right;
  const int roomHigh = area.height - frame.top - frame.bottom;
  client.width = std::max(1, std::min(client.width, roomWide));
  client.height = std::max(1, std::min(client.height, roomHigh));
  client.x = FittedStart(client.x, client.width, frame.left, frame.right, area.x, area.x + area.width);
  client.y = FittedStart(client.y, client.height, frame.top, frame.bottom, area.y, area.y + area.height);
  return client;
}

int WholeStepLength(int wanted, double factor) {
  if (!(factor > 0.0) || wanted < 1) return wanted;
  const long step = std::max(1L, std::lround(factor));
  for (int length = wanted; length < wanted + 64; ++length) {
    // What a manager keeping to the steps leaves of it.
    const long kept = std::lround(length * factor) / step * step;
    if (std::lround(double(kept) / factor) >= wanted) return length;
  }
  return wanted;  // no such length near (a factor beyond reason): as it was
}

// ---- on a window ---------------------------------------------------------------------------------
namespace {
FrameMargins MarginsOf(const QWidget& window) {
  const QRect outer = window.frameGeometry(), inner = window.geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

bool HasFrame(const FrameMargins& m) { return m.left > 0 || m.top > 0 || m.right > 0 || m.bottom > 0; }

// kWindowFrameRoom split as a window manager does: the title bar above,
// the rest round the sides. Device pixels are taken as layout pixels: a
// frame is not drawn larger at a higher factor by every manager, and more
// room is harmless.
FrameMargins EstimatedFrame() {
  const int side = kWindowFrameRoom.width / 2;
  return {side, kWindowFrameRoom.height - side, side, side};
}

// The frame expected round a window over `parent` (null: none) that has
// none yet: side by side the larger of the parent's and the estimate (a
// maximised parent has no side borders, a dialog has).
FrameMargins ExpectedFrame(const QWidget* parent) {
  FrameMargins frame = EstimatedFrame();
  if (!parent) return frame;
  const FrameMargins theirs = MarginsOf(*parent);
  return {std::max(frame.left, theirs.left), std::max(frame.top, theirs.top),
          std::max(frame.right, theirs.right), std::max(frame.bottom, theirs.bottom)};
}

// The window `window` opens over, if any.
const QWidget* ParentWindow(const QWidget& window) {
  return window.parentWidget() ? window.parentWidget()->window() : nullptr;
}
}  // namespace

void KeepInWorkArea(QWidget& window, int width, int height) {
  if (!window.isWindow()) return;
  // Not shown yet, it is placed here, centred over its parent: the toolkit
  // would keep it on the screen with its parent's frame for the frame it
  // will have, which a maximised parent's leaves a pixel short.
  const bool shown = window.isVisible();
  const QWidget* parent = ParentWindow(window);
  const QScreen* screen = !shown && parent ? parent->screen() : window.screen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  QRect wanted(window.geometry().topLeft(),
               QSize(width > 0 ? width : window.width(), height > 0 ? height : window.height()));
  if (!shown) wanted.moveCenter((parent ? parent->geometry() : available).center());
  const FrameMargins own = MarginsOf(window);
  const PixelRect fitted =
      FittedWindow({wanted.x(), wanted.y(), wanted.width(), wanted.height()},
                   shown && HasFrame(own) ? own : ExpectedFrame(parent),
                   {available.x(), available.y(), available.width(), available.height()});
  const QRect placed(fitted.x, fitted.y, std::max(fitted.width, window.minimumWidth()),
                     std::max(fitted.height, window.minimumHeight()));
  if (placed != window.geometry()) window.setGeometry(placed);  // the client's place: the frame goes round it
}

PixelSize RoomForWindowOver(const QWidget* parent) {
  const QWidget* window = parent ? parent->window() : nullptr;
  const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect available = screen->availableGeometry();
  const FrameMargins frame = ExpectedFrame(window);
  return {available.width() - frame.left - frame.right, available.height() - frame.top - frame.bottom};
}
