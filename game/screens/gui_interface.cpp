#include "game/screens/gui_interface.h"

#include <utility>

#include "game/game_host.h"
#include "platform/input/input.h"

namespace {
bool PolledButtonDown(int button) { return (g_Input.m_mouseState.rgbButtons[button] & 0x80) != 0; }
}  // namespace

// A press or release the dispatch hands on: the feed's place of it (the
// cursor when it kept none), with its motion counted from the start of
// what this dispatch hands on, the motion carried from the last frame
// first.
struct CGUIInterface::ButtonEdge {
  int button = 0;
  bool down = false;
  ButtonEdgePlace place;

  ButtonEdge(int b, bool isDown, POINT cursor, POINT carried) : button(b), down(isDown) {
    const MouseButtonPlaces& p = g_Input.m_buttonPlaces;
    place = isDown ? p.press[b] : p.release[b];
    if (!place.known) place = ButtonEdgePlace{cursor, false, POINT{}, 0};
    if (place.rank > 0) place.motion = POINT{carried.x + place.motion.x, carried.y + place.motion.y};
  }
};

void CGUIInterface::DispatchMouseInput() {
  m_cursor = GameHost().CursorPos();
  const DIMOUSESTATE2& mouse = g_Input.m_mouseState;
  // The motion carried from the last frame came before all of this one's.
  const POINT carried = m_carried;
  const POINT total{carried.x + mouse.lX, carried.y + mouse.lY};
  m_carried = POINT{};
  ButtonEdge edges[2]{{0, false, m_cursor, carried}, {1, false, m_cursor, carried}};
  int count = 0;
  if (PolledButtonDown(0) != m_leftDown) edges[count++] = ButtonEdge(0, !m_leftDown, m_cursor, carried);
  if (PolledButtonDown(1) != m_rightDown) edges[count++] = ButtonEdge(1, !m_rightDown, m_cursor, carried);
  if (count == 2 && edges[1].place.rank < edges[0].place.rank) std::swap(edges[0], edges[1]);
  POINT done{};  // of the total, what has been handed on
  for (int i = 0; i < count; ++i) {
    m_leftReleaseToCome = i + 1 < count && edges[i + 1].button == 0 && !edges[i + 1].down;
    DispatchEdge(edges[i], done);
  }
  m_leftReleaseToCome = false;
  if (const int b = ReleaseStillToCome(); b >= 0) {
    // The button went up again within the frame but reads as down until
    // the next: the pointer stays where it went up, the motion after waits.
    const ButtonEdge release(b, false, m_cursor, carried);
    MoveWith(release, done);
    m_carried = POINT{total.x - done.x, total.y - done.y};
    OnPointerAt(release.place.at.x, release.place.at.y);
  } else {
    OnPointerAt(m_cursor.x, m_cursor.y);
    const LONG restX = total.x - done.x, restY = total.y - done.y;
    if (restX != 0 || restY != 0) OnMouseMove(m_cursor.x, m_cursor.y, restX, restY);
  }
  if (mouse.lZ != 0) OnMouseWheel(mouse.lZ);
}

void CGUIInterface::MoveWith(const ButtonEdge& edge, POINT& motionDone) {
  if (edge.place.rank == 0) return;  // it came before this frame's motion
  const LONG dx = edge.place.motion.x - motionDone.x, dy = edge.place.motion.y - motionDone.y;
  motionDone = edge.place.motion;
  if (dx == 0 && dy == 0) return;
  OnPointerAt(edge.place.at.x, edge.place.at.y);
  OnMouseMove(edge.place.at.x, edge.place.at.y, dx, dy);
}

void CGUIInterface::DispatchEdge(const ButtonEdge& edge, POINT& motionDone) {
  MoveWith(edge, motionDone);
  const POINT at = edge.place.at;
  bool& flag = edge.button == 0 ? m_leftDown : m_rightDown;
  flag = edge.down;
  OnPointerAt(at.x, at.y);
  if (edge.button == 0)
    edge.down ? OnLButtonDown(at.x, at.y) : OnLButtonUp(at.x, at.y);
  else
    edge.down ? OnRButtonDown(at.x, at.y) : OnRButtonUp(at.x, at.y);
}

int CGUIInterface::ReleaseStillToCome() const {
  const MouseButtonPlaces& p = g_Input.m_buttonPlaces;
  int first = -1;
  for (int b : {0, 1}) {
    const bool down = b == 0 ? m_leftDown : m_rightDown;
    if (!down || p.release[b].rank <= p.press[b].rank) continue;
    if (first < 0 || p.release[b].rank < p.release[first].rank) first = b;
  }
  return first;
}

bool CGUIInterface::LeftStillHeld() const { return PolledButtonDown(0) || m_leftReleaseToCome; }

void CGUIInterface::TakeButtonsAlreadyDown() {
  if (PolledButtonDown(0)) m_leftDown = true;
  if (PolledButtonDown(1)) m_rightDown = true;
}
