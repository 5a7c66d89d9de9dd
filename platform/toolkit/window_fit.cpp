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

// The frame round `window`: its own, its parent window's, or the estimate.
FrameMargins FrameOf(const QWidget& window) {
  if (const FrameMargins own = MarginsOf(window); HasFrame(own)) return own;
  if (const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr)
    if (const FrameMargins theirs = MarginsOf(*parent); HasFrame(theirs)) return theirs;
  return EstimatedFrame();
}
}  // namespace

void KeepInWorkArea(QWidget& window, int width, int height) {
  const QScreen* screen = window.screen();
  if (!screen || !window.isWindow()) return;
  const QRect available = screen->availableGeometry();
  const QRect now = window.geometry();
  const PixelRect wanted{now.x(), now.y(), width > 0 ? width : now.width(),
                         height > 0 ? height : now.height()};
  const PixelRect fitted = FittedWindow(
      wanted, FrameOf(window), {available.x(), available.y(), available.width(), available.height()});
  const QRect placed(fitted.x, fitted.y, std::max(fitted.width, window.minimumWidth()),
                     std::max(fitted.height, window.minimumHeight()));
  if (!window.isVisible())
    window.resize(placed.size());  // moving it would keep the toolkit from placing it
  else if (placed != now)
    window.setGeometry(placed);  // the client's place: the frame goes round it
}

PixelSize RoomForWindowOver(const QWidget* parent) {
  const QWidget* window = parent ? parent->window() : nullptr;
  const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect available = screen->availableGeometry();
  FrameMargins frame = EstimatedFrame();
  if (window) {
    const FrameMargins theirs = MarginsOf(*window);
    frame = {std::max(frame.left, theirs.left), std::max(frame.top, theirs.top),
             std::max(frame.right, theirs.right), std::max(frame.bottom, theirs.bottom)};
  }
  return {available.width() - frame.left - frame.right, available.height() - frame.top - frame.bottom};
}
