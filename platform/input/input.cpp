// Sections: key mapping - the pointer - the feed - CKVRInput
#include "platform/input/input.h"

#include "platform/input/press_watcher.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

// xcb last: its names are C's.
#include <xcb/xcb.h>

CKVRInput g_Input;

// ---- key mapping -------------------------------------------------------------------
namespace {

struct KeyPair {
  int from;
  BYTE code;
};

// Kernel key numbers of the keys whose code is not their number.
constexpr KeyPair kExtendedKeys[] = {
    {96, DIK_NUMPADENTER},  {97, DIK_RCONTROL},  {98, DIK_DIVIDE},        {99, DIK_SYSRQ},
    {100, DIK_RMENU},       {102, DIK_HOME},     {103, DIK_UP},           {104, DIK_PRIOR},
    {105, DIK_LEFT},        {106, DIK_RIGHT},    {107, DIK_END},          {108, DIK_DOWN},
    {109, DIK_NEXT},        {110, DIK_INSERT},   {111, DIK_DELETE},       {113, DIK_MUTE},
    {114, DIK_VOLUMEDOWN},  {115, DIK_VOLUMEUP}, {117, DIK_NUMPADEQUALS}, {119, DIK_PAUSE},
    {121, DIK_NUMPADCOMMA}, {125, DIK_LWIN},     {126, DIK_RWIN},         {127, DIK_APPS},
};

constexpr KeyPair kQtKeys[] = {
    {Qt::Key_Escape, DIK_ESCAPE},
    {Qt::Key_Minus, DIK_MINUS},
    {Qt::Key_Equal, DIK_EQUALS},
    {Qt::Key_Backspace, DIK_BACK},
    {Qt::Key_Tab, DIK_TAB},
    {Qt::Key_Backtab, DIK_TAB},
    {Qt::Key_BracketLeft, DIK_LBRACKET},
    {Qt::Key_BracketRight, DIK_RBRACKET},
    {Qt::Key_Return, DIK_RETURN},
    {Qt::Key_Enter, DIK_NUMPADENTER},
    {Qt::Key_Control, DIK_LCONTROL},
    {Qt::Key_Semicolon, DIK_SEMICOLON},
    {Qt::Key_Apostrophe, DIK_APOSTROPHE},
    {Qt::Key_QuoteLeft, DIK_GRAVE},
    {Qt::Key_Shift, DIK_LSHIFT},
    {Qt::Key_Backslash, DIK_BACKSLASH},
    {Qt::Key_Comma, DIK_COMMA},
    {Qt::Key_Period, DIK_PERIOD},
    {Qt::Key_Slash, DIK_SLASH},
    {Qt::Key_Asterisk, DIK_MULTIPLY},
    {Qt::Key_Alt, DIK_LMENU},
    {Qt::Key_AltGr, DIK_RMENU},
    {Qt::Key_Space, DIK_SPACE},
    {Qt::Key_CapsLock, DIK_CAPITAL},
    {Qt::Key_NumLock, DIK_NUMLOCK},
    {Qt::Key_ScrollLock, DIK_SCROLL},
    {Qt::Key_F11, DIK_F11},
    {Qt::Key_F12, DIK_F12},
    {Qt::Key_Print, DIK_SYSRQ},
    {Qt::Key_Pause, DIK_PAUSE},
    {Qt::Key_Home, DIK_HOME},
    {Qt::Key_Up, DIK_UP},
    {Qt::Key_PageUp, DIK_PRIOR},
    {Qt::Key_Left, DIK_LEFT},
    {Qt::Key_Right, DIK_RIGHT},
    {Qt::Key_End, DIK_END},
    {Qt::Key_Down, DIK_DOWN},
    {Qt::Key_PageDown, DIK_NEXT},
    {Qt::Key_Insert, DIK_INSERT},
    {Qt::Key_Delete, DIK_DELETE},
    {Qt::Key_Meta, DIK_LWIN},
    {Qt::Key_Super_L, DIK_LWIN},
    {Qt::Key_Super_R, DIK_RWIN},
    {Qt::Key_Menu, DIK_APPS},
    {Qt::Key_VolumeMute, DIK_MUTE},
    {Qt::Key_VolumeDown, DIK_VOLUMEDOWN},
    {Qt::Key_VolumeUp, DIK_VOLUMEUP},
};

// Keys of the keypad (with Qt::KeypadModifier).
constexpr KeyPair kKeypadKeys[] = {
    {Qt::Key_0, DIK_NUMPAD0},      {Qt::Key_1, DIK_NUMPAD1},         {Qt::Key_2, DIK_NUMPAD2},
    {Qt::Key_3, DIK_NUMPAD3},      {Qt::Key_4, DIK_NUMPAD4},         {Qt::Key_5, DIK_NUMPAD5},
    {Qt::Key_6, DIK_NUMPAD6},      {Qt::Key_7, DIK_NUMPAD7},         {Qt::Key_8, DIK_NUMPAD8},
    {Qt::Key_9, DIK_NUMPAD9},      {Qt::Key_Minus, DIK_SUBTRACT},    {Qt::Key_Plus, DIK_ADD},
    {Qt::Key_Period, DIK_DECIMAL}, {Qt::Key_Comma, DIK_DECIMAL},     {Qt::Key_Asterisk, DIK_MULTIPLY},
    {Qt::Key_Slash, DIK_DIVIDE},   {Qt::Key_Enter, DIK_NUMPADENTER}, {Qt::Key_Equal, DIK_NUMPADEQUALS},
    {Qt::Key_Home, DIK_NUMPAD7},   {Qt::Key_Up, DIK_NUMPAD8},        {Qt::Key_PageUp, DIK_NUMPAD9},
    {Qt::Key_Left, DIK_NUMPAD4},   {Qt::Key_Clear, DIK_NUMPAD5},     {Qt::Key_Right, DIK_NUMPAD6},
    {Qt::Key_End, DIK_NUMPAD1},    {Qt::Key_Down, DIK_NUMPAD2},      {Qt::Key_PageDown, DIK_NUMPAD3},
    {Qt::Key_Insert, DIK_NUMPAD0}, {Qt::Key_Delete, DIK_DECIMAL},
};

// Letters in alphabetical order.
constexpr BYTE kLetters[26] = {DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I,
                               DIK_J, DIK_K, DIK_L, DIK_M, DIK_N, DIK_O, DIK_P, DIK_Q, DIK_R,
                               DIK_S, DIK_T, DIK_U, DIK_V, DIK_W, DIK_X, DIK_Y, DIK_Z};

template <size_t N>
BYTE Find(const KeyPair (&table)[N], int from) {
  for (const KeyPair& p : table)
    if (p.from == from) return p.code;
  return 0;
}

// Index of a mouse button in rgbButtons; -1 for others.
int ButtonIndex(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return 0;
    case Qt::RightButton: return 1;
    case Qt::MiddleButton: return 2;
    case Qt::BackButton: return 3;
    case Qt::ForwardButton: return 4;
    case Qt::ExtraButton3: return 5;
    case Qt::ExtraButton4: return 6;
    case Qt::ExtraButton5: return 7;
    default: return -1;
  }
}

}  // namespace

BYTE KeyCodeFromNative(unsigned keycode) {
  if (keycode < 9 || keycode > 255 + 8) return 0;
  const unsigned number = keycode - 8;
  if ((number >= 1 && number <= 83) || (number >= 86 && number <= 88)) return static_cast<BYTE>(number);
  return Find(kExtendedKeys, static_cast<int>(number));
}

BYTE KeyCodeFromQtKey(int key, bool keypad) {
  if (keypad) {
    if (const BYTE code = Find(kKeypadKeys, key)) return code;
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return kLetters[key - Qt::Key_A];
  if (key >= Qt::Key_1 && key <= Qt::Key_9) return static_cast<BYTE>(DIK_1 + (key - Qt::Key_1));
  if (key == Qt::Key_0) return DIK_0;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F10) return static_cast<BYTE>(DIK_F1 + (key - Qt::Key_F1));
  return Find(kQtKeys, key);
}

// The code of a key event: its native scan code when it has one, else its
// Qt key.
static BYTE KeyCodeOf(const QKeyEvent& event) {
  if (event.nativeScanCode() != 0) return KeyCodeFromNative(event.nativeScanCode());
  return KeyCodeFromQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

static bool IsModifierKey(int key) {
  return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_AltGr ||
         key == Qt::Key_Meta || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// ---- the pointer ---------------------------------------------------------------------
namespace {

// A toolkit screen as the pointer sees it (the first screen for none).
PointerScreen ScreenOf(const QScreen* screen) {
  if (!screen) screen = qGuiApp ? qGuiApp->primaryScreen() : nullptr;
  if (!screen) return PointerScreen{};
  const QRect layout = screen->geometry();
  const double factor = screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
  const QSize size = (QSizeF(layout.size()) * factor).toSize();
  return PointerScreen{POINT{layout.x(), layout.y()}, SIZE{size.width(), size.height()}, factor};
}

// The X server's pointer on the toolkit's connection. The move is a warp
// relative to the pointer's place when the server carries it out, so motion
// that reaches the server between the query and the warp is kept.
class X11Pointer : public IPointerDevice {
 public:
  explicit X11Pointer(xcb_connection_t* connection)
      : m_connection(connection), m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root) {}
  bool Place(POINT& device) override {
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
    if (!reply) return false;
    device = POINT{reply->root_x, reply->root_y};
    std::free(reply);
    return true;
  }
  void MoveBy(POINT device) override {
    xcb_warp_pointer(m_connection, XCB_NONE, XCB_NONE, 0, 0, 0, 0, static_cast<int16_t>(device.x),
                     static_cast<int16_t>(device.y));
    xcb_flush(m_connection);
  }
  // Presses are heard early by a watcher on a connection of its own,
  // started the first time one is armed.
  void ArmPressMove(int button, RECT area, POINT target) override {
    if (!m_watcher) m_watcher = std::make_unique<PressWatcher>(nullptr);
    if (m_watcher->Running()) m_watcher->Arm(button, area, target);
  }
  void DisarmPressMove() override {
    if (m_watcher) m_watcher->Disarm();
  }
  bool PeekPressMove(int& serial) override { return m_watcher && m_watcher->PeekMove(serial); }
  bool TakePressMove(PressMove& move) override {
    return m_watcher && m_watcher->TakeMove(move.from, move.by, move.absolute);
  }

 private:
  xcb_connection_t* m_connection;
  xcb_window_t m_root;
  std::unique_ptr<PressWatcher> m_watcher;
};

// The toolkit's cursor, where there is no X server: its global layout
// place turned into device pixels on the screen that holds it.
class ToolkitPointer : public IPointerDevice {
 public:
  bool Place(POINT& device) override {
    const QPoint at = QCursor::pos();
    const PointerScreen screen = ScreenOf(QGuiApplication::screenAt(at));
    device =
        POINT{screen.origin.x + static_cast<LONG>(std::lround((at.x() - screen.origin.x) * screen.factor)),
              screen.origin.y + static_cast<LONG>(std::lround((at.y() - screen.origin.y) * screen.factor))};
    return true;
  }
  void MoveBy(POINT device) override {
    const QPoint at = QCursor::pos();
    const double factor = ScreenOf(QGuiApplication::screenAt(at)).factor;
    QCursor::setPos(at + QPoint(static_cast<int>(std::lround(device.x / factor)),
                                static_cast<int>(std::lround(device.y / factor))));
  }
};

IPointerDevice* g_pointerOverride = nullptr;

IPointerDevice& Pointer() {
  if (g_pointerOverride) return *g_pointerOverride;
  static ToolkitPointer toolkit;
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return toolkit;
  static X11Pointer server(x11->connection());  // one X connection per process
  return server;
}

// The whole layout pixels in `device` device pixels, rounded down.
long long LayoutPixels(long long device, double scale) {
  return static_cast<long long>(std::floor(double(device) / scale));
}

// A global layout coordinate as a whole pixel. Motion between two places
// is the difference of their whole pixels, so it adds up along a path
// whatever the path's steps.
LONG WholePixel(double coordinate) { return static_cast<LONG>(std::floor(coordinate + 0.5)); }

}  // namespace

PointerScreen IPointerDevice::ScreenAt(POINT device) {
  if (!qGuiApp) return PointerScreen{};
  for (const QScreen* screen : QGuiApplication::screens()) {
    const PointerScreen s = ScreenOf(screen);
    if (QRect(s.origin.x, s.origin.y, s.size.cx, s.size.cy).contains(device.x, device.y)) return s;
  }
  return ScreenOf(nullptr);
}

void ToolkitGlobalPlace(const PointerScreen& screen, POINT device, double& x, double& y) {
  // As the toolkit scales: the way from the top-left times 1 / factor.
  const double by = 1.0 / screen.factor;
  x = double(device.x - screen.origin.x) * by + screen.origin.x;
  y = double(device.y - screen.origin.y) * by + screen.origin.y;
}

ScopedPointerDevice::ScopedPointerDevice(IPointerDevice* device) : m_previous(g_pointerOverride) {
  g_pointerOverride = device;
}

ScopedPointerDevice::~ScopedPointerDevice() { g_pointerOverride = m_previous; }

// ---- the feed ------------------------------------------------------------------------
// The event filter that keeps the live state between reads. CKVRInput
// installs it on its window; tests may send events to that window. It never
// consumes an event.
class CKVRInputFeed : public QObject {
 public:
  explicit CKVRInputFeed(QWidget* window);
  ~CKVRInputFeed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Copies the state into keys/mouse/places and starts the next interval.
  void Take(BYTE (&keys)[256], DIMOUSESTATE2& mouse, MouseButtonPlaces& places);
  void BeginRelativeMotion();
  void EndRelativeMotion();
  void SetRelativeMotionPress(int button, std::function<bool(POINT)> starts) {
    m_eagerButton = button;
    m_eagerStarts = std::move(starts);
  }
  // While relative: true, with the global place relative motion began at.
  bool Holding(QPointF& global) const;
  QWidget* Window() const { return m_window; }

 private:
  void ReleaseAll();
  void Press(bool* down, bool* latched);
  // Keeps a button's release at `at`, after the interval's motion so far.
  void NoteRelease(int button, POINT at);
  void MoveTo(QPointF global);
  // Relative motion: adds the pointer's way since the last read to the
  // interval's motion and moves the pointer back by it.
  void TakePointerMotion();
  // The toolkit's global place of a device pixel of the pointer.
  QPointF GlobalPlace(POINT device) const;
  // Where the hidden pointer waits while relative: the middle of the part
  // of the window on the pointer's screen, in device pixels.
  POINT WaitingPlace(POINT home, const PointerScreen& screen) const;
  // The part of the window on `screen`, in its device pixels; false when
  // there is none.
  bool WindowPart(const PointerScreen& screen, RECT& part) const;
  // Relative motion from where the pointer is; `press`: begun by a press
  // (at `pressAt`, global), before its frame asked for it.
  void StartRelativeMotion(bool press, QPointF pressAt = {});
  void SetMotionScale(double scale);
  // Ends a relative motion a press began that its frame did not go on with.
  void DropPressedRelativeMotion();
  // No press moves the pointer from now on; one that did is undone.
  void UndoPressMove();
  // Once a read: arms the pointer's early move for the presses that begin
  // relative motion, and undoes one no press event claimed.
  void PrepareEarlyMoves();
  // A global position in the window's layout pixels, as the view's cursor
  // is given (its logical position, rounded down; not device pixels).
  POINT LayoutPixel(QPointF global) const;

  QPointer<QWidget> m_window;  // null again if the window goes first
  bool m_active = false;
  bool m_keyDown[256] = {};
  bool m_keyLatched[256] = {};
  std::unordered_map<int, BYTE> m_overrideCodes;  // Qt key -> code an override pressed
  bool m_buttonDown[8] = {};
  bool m_buttonLatched[8] = {};
  MouseButtonPlaces m_places;
  int m_edges = 0;  // presses and releases in this interval
  LONG m_dx = 0, m_dy = 0, m_wheel = 0;
  bool m_hasLast = false;
  QPointF m_last;  // global layout place of the last event
  bool m_relative = false;
  int m_eagerButton = -1;
  std::function<bool(POINT)> m_eagerStarts;
  // Relative motion a press began: 1 until a read took the press, 2 after,
  // 0 once the frame went on with it (or none).
  int m_pressedRelative = 0;
  int m_edgesBeforeRelative = 0;  // presses and releases of the interval before it began
  int m_seenPressMove = -1;       // serial of an early move a read saw unclaimed
  bool m_absolute = false;        // relative motion of a device of absolute places
  POINT m_way{};                  // device pixels the pointer went since relative motion began
  POINT m_home{};                 // device pixels: where relative motion began
  POINT m_reference{};            // device pixels: where the next read counts from
  // Device pixels the pointer went while relative, in every drag since the
  // scale was last `m_motionScale`, and of that the layout pixels counted.
  double m_motionScale = 0;
  long long m_deviceMotion[2] = {};
  long long m_layoutMotion[2] = {};
};

CKVRInputFeed::CKVRInputFeed(QWidget* window) : m_window(window), m_active(window->isActiveWindow()) {
  window->installEventFilter(this);
}

CKVRInputFeed::~CKVRInputFeed() = default;  // a destroyed filter leaves the window by itself

bool CKVRInputFeed::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_window) return false;
  switch (event->type()) {
    case QEvent::WindowActivate:
      // Motion counts from where the pointer is now: what it did while
      // another window was active is not ours, the next move is.
      m_active = true;
      m_last = QPointF(QCursor::pos());
      m_hasLast = true;
      break;
    case QEvent::WindowDeactivate:
      m_active = false;
      ReleaseAll();
      break;
    case QEvent::FocusOut: ReleaseAll(); break;
    default: break;
  }
  if (!m_active) return false;
  switch (event->type()) {
    // A key bound to a shortcut reaches the window only as ShortcutOverride
    // (the shortcut then takes the press), so that counts as the press too.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->isAutoRepeat()) break;
      // A modifier alone is never a shortcut (its press arrives as such), and
      // an override may lack the native code that tells left from right.
      if (event->type() == QEvent::ShortcutOverride && IsModifierKey(key->key())) break;
      const BYTE code = KeyCodeOf(*key);
      if (code == 0) break;
      // The code an override gave a key goes with the key's release (or its
      // real press, when that names another code).
      const auto overridden = m_overrideCodes.find(key->key());
      if (event->type() != QEvent::ShortcutOverride && overridden != m_overrideCodes.end()) {
        if (overridden->second != code && event->type() == QEvent::KeyPress)
          m_keyDown[overridden->second] = m_keyLatched[overridden->second] = false;
        else if (overridden->second != code)
          m_keyDown[overridden->second] = false;
        m_overrideCodes.erase(overridden);
      }
      if (event->type() == QEvent::ShortcutOverride) m_overrideCodes[key->key()] = code;
      if (event->type() != QEvent::KeyRelease)
        Press(&m_keyDown[code], &m_keyLatched[code]);
      else
        m_keyDown[code] = false;
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      MoveTo(mouse->globalPosition());
      const int b = ButtonIndex(mouse->button());
      if (b < 0 || event->type() == QEvent::MouseMove) break;
      // While relative the pointer waits elsewhere: its buttons act where it began.
      const POINT at = LayoutPixel(m_relative ? GlobalPlace(m_home) : mouse->globalPosition());
      if (event->type() == QEvent::MouseButtonRelease) {
        m_buttonDown[b] = false;
        NoteRelease(b, at);
      } else {
        Press(&m_buttonDown[b], &m_buttonLatched[b]);
        m_places.press[b] = ButtonEdgePlace{at, true, POINT{m_dx, m_dy}, ++m_edges};
        if (b == m_eagerButton && !m_relative && m_eagerStarts) {
          if (m_eagerStarts(at))
            StartRelativeMotion(true, mouse->globalPosition());
          else
            UndoPressMove();
        }
      }
      break;
    }
    case QEvent::Enter:
      // The pointer came in from elsewhere: its way outside counts too.
      MoveTo(static_cast<QEnterEvent*>(event)->globalPosition());
      break;
    case QEvent::Wheel: m_wheel += static_cast<const QWheelEvent*>(event)->angleDelta().y(); break;
    default: break;
  }
  return false;
}

void CKVRInputFeed::Press(bool* down, bool* latched) {
  *down = true;
  *latched = true;
}

void CKVRInputFeed::NoteRelease(int button, POINT at) {
  m_places.release[button] = ButtonEdgePlace{at, true, POINT{m_dx, m_dy}, ++m_edges};
}

void CKVRInputFeed::ReleaseAll() {
  // A button let go this way is released where the pointer was last seen.
  const POINT at = LayoutPixel(m_relative  ? GlobalPlace(m_home)
                               : m_hasLast ? m_last
                                           : QPointF(QCursor::pos()));
  for (int b = 0; b < 8; ++b)
    if (m_buttonDown[b]) NoteRelease(b, at);
  m_overrideCodes.clear();
  std::memset(m_keyDown, 0, sizeof m_keyDown);
  std::memset(m_keyLatched, 0, sizeof m_keyLatched);
  std::memset(m_buttonDown, 0, sizeof m_buttonDown);
  std::memset(m_buttonLatched, 0, sizeof m_buttonLatched);
}

void CKVRInputFeed::MoveTo(QPointF global) {
  // While relative, events only say where the pointer is: the reads count it.
  if (m_hasLast && !m_relative) {
    m_dx += WholePixel(global.x()) - WholePixel(m_last.x());
    m_dy += WholePixel(global.y()) - WholePixel(m_last.y());
  }
  m_last = global;
  m_hasLast = true;
}

POINT CKVRInputFeed::LayoutPixel(QPointF global) const {
  if (!m_window) return POINT{};
  const QPointF local = m_window->mapFromGlobal(global);
  return POINT{static_cast<LONG>(std::floor(local.x())), static_cast<LONG>(std::floor(local.y()))};
}

void CKVRInputFeed::Take(BYTE (&keys)[256], DIMOUSESTATE2& mouse, MouseButtonPlaces& places) {
  std::memset(keys, 0, sizeof keys);
  mouse = DIMOUSESTATE2{};
  if (m_relative) TakePointerMotion();
  if (m_pressedRelative == 2) DropPressedRelativeMotion();
  if (m_pressedRelative == 1) m_pressedRelative = 2;
  PrepareEarlyMoves();
  places = m_places;
  // The next interval's motion all comes after what this one saw.
  m_edges = 0;
  for (int b = 0; b < 8; ++b) {
    for (ButtonEdgePlace* edge : {&m_places.press[b], &m_places.release[b]}) {
      edge->motion = POINT{};
      edge->rank = 0;
    }
    if (!m_active) places.press[b].motion = places.release[b].motion = POINT{};  // no motion is read
  }
  if (m_active) {
    for (int k = 0; k < 256; ++k)
      if (m_keyDown[k] || m_keyLatched[k]) keys[k] = 0x80;
    for (int b = 0; b < 8; ++b)
      if (m_buttonDown[b] || m_buttonLatched[b]) mouse.rgbButtons[b] = 0x80;
    mouse.lX = m_dx;
    mouse.lY = m_dy;
    mouse.lZ = m_wheel;
  }
  std::memset(m_keyLatched, 0, sizeof m_keyLatched);
  std::memset(m_buttonLatched, 0, sizeof m_buttonLatched);
  m_dx = m_dy = m_wheel = 0;
}

void CKVRInputFeed::TakePointerMotion() {
  POINT at{};
  if (!Pointer().Place(at)) return;
  const POINT way{at.x - m_reference.x, at.y - m_reference.y};
  if (!m_active) {
    m_reference = at;  // what the pointer does for another window is not ours
    return;
  }
  if (m_absolute)
    m_reference = at;
  else if (way.x != 0 || way.y != 0)
    Pointer().MoveBy(POINT{-way.x, -way.y});
  m_way = POINT{m_way.x + way.x, m_way.y + way.y};
  LONG* counts[2] = {&m_dx, &m_dy};
  const LONG ways[2] = {way.x, way.y};
  for (int axis = 0; axis < 2; ++axis) {
    m_deviceMotion[axis] += ways[axis];
    const long long layout = LayoutPixels(m_deviceMotion[axis], m_motionScale);
    *counts[axis] += static_cast<LONG>(layout - m_layoutMotion[axis]);
    m_layoutMotion[axis] = layout;
  }
  // The interval's presses and releases since it began come after all of
  // its motion.
  for (int b = 0; b < 8; ++b)
    for (ButtonEdgePlace* edge : {&m_places.press[b], &m_places.release[b]})
      if (edge->rank > m_edgesBeforeRelative) edge->motion = POINT{m_dx, m_dy};
}

QPointF CKVRInputFeed::GlobalPlace(POINT device) const {
  double x = 0, y = 0;
  ToolkitGlobalPlace(Pointer().ScreenAt(device), device, x, y);
  return QPointF(x, y);
}

bool CKVRInputFeed::WindowPart(const PointerScreen& screen, RECT& part) const {
  if (!m_window) return false;
  const QRectF on(screen.origin.x, screen.origin.y, screen.size.cx / screen.factor,
                  screen.size.cy / screen.factor);
  const QRectF layout = QRectF(m_window->mapToGlobal(QPointF(0, 0)), QSizeF(m_window->size())) & on;
  if (layout.isEmpty()) return false;
  // The toolkit's global places back to device pixels.
  auto device = [&screen](double at, LONG origin) {
    return origin + static_cast<LONG>(std::lround((at - origin) * screen.factor));
  };
  part = RECT{device(layout.left(), screen.origin.x), device(layout.top(), screen.origin.y),
              device(layout.right(), screen.origin.x), device(layout.bottom(), screen.origin.y)};
  return true;
}

POINT CKVRInputFeed::WaitingPlace(POINT home, const PointerScreen& screen) const {
  RECT part{};
  if (!WindowPart(screen, part)) return home;
  return POINT{(part.left + part.right) / 2, (part.top + part.bottom) / 2};
}

void CKVRInputFeed::PrepareEarlyMoves() {
  // A move the device made at a press that no press event claimed by the
  // read after (another button under a swapped mapping, a press the
  // program does not take) is undone.
  int serial = 0;
  if (Pointer().PeekPressMove(serial)) {
    IPointerDevice::PressMove move;
    if (serial == m_seenPressMove && Pointer().TakePressMove(move) && !move.absolute)
      Pointer().MoveBy(POINT{-move.by.x, -move.by.y});
    m_seenPressMove = serial;
  }
  POINT at{};
  RECT part{};
  if (!m_eagerStarts || !m_active || m_relative || !m_window || !Pointer().Place(at)) {
    Pointer().DisarmPressMove();
    return;
  }
  // Armed only where a press now would begin relative motion, so a right
  // click elsewhere (a screen without a view drag) never moves the pointer.
  const QPointF local = m_window->mapFromGlobal(GlobalPlace(at));
  const POINT layout{static_cast<LONG>(std::floor(local.x())), static_cast<LONG>(std::floor(local.y()))};
  const PointerScreen screen = Pointer().ScreenAt(at);
  if (!m_eagerStarts(layout) || !WindowPart(screen, part)) return Pointer().DisarmPressMove();
  const int xButton[] = {1, 3, 2, 8, 9, 10, 11, 12};
  Pointer().ArmPressMove(xButton[m_eagerButton & 7], part, WaitingPlace(at, screen));
}

void CKVRInputFeed::SetMotionScale(double scale) {
  if (scale == m_motionScale) return;
  // Another scale: the remainder of the last one means nothing in it.
  m_motionScale = scale;
  m_deviceMotion[0] = m_deviceMotion[1] = m_layoutMotion[0] = m_layoutMotion[1] = 0;
}

void CKVRInputFeed::BeginRelativeMotion() {
  if (m_relative) {
    m_pressedRelative = 0;  // the frame goes on with what the press began
    return;
  }
  StartRelativeMotion(false);
}

void CKVRInputFeed::UndoPressMove() {
  Pointer().DisarmPressMove();
  IPointerDevice::PressMove move;
  if (Pointer().TakePressMove(move) && !move.absolute) Pointer().MoveBy(POINT{-move.by.x, -move.by.y});
}

void CKVRInputFeed::StartRelativeMotion(bool press, QPointF pressAt) {
  // Disarmed first: the device either moved the pointer at this press
  // already or will not (a move after the feed's own would be counted).
  Pointer().DisarmPressMove();
  IPointerDevice::PressMove move;
  const bool moved = press && Pointer().TakePressMove(move);
  POINT at = move.from;
  if (!moved && !Pointer().Place(at)) return;
  // The way from the last event's place to here is motion of this interval
  // still: relative motion counts from here on.
  const QPointF here = GlobalPlace(at);
  if (m_hasLast && m_active) {
    m_dx += WholePixel(here.x()) - WholePixel(m_last.x());
    m_dy += WholePixel(here.y()) - WholePixel(m_last.y());
  }
  const PointerScreen screen = Pointer().ScreenAt(at);
  SetMotionScale(screen.factor);
  m_relative = true;
  m_pressedRelative = press ? 1 : 0;
  m_edgesBeforeRelative = m_edges;
  m_way = POINT{};
  m_home = at;
  if (press) {
    // The press's place, not where the device found the pointer (a little
    // after it): ordinary motion comes back there at the end.
    const PointerScreen pressScreen = Pointer().ScreenAt(at);
    m_home =
        POINT{pressScreen.origin.x +
                  static_cast<LONG>(std::lround((pressAt.x() - pressScreen.origin.x) * pressScreen.factor)),
              pressScreen.origin.y +
                  static_cast<LONG>(std::lround((pressAt.y() - pressScreen.origin.y) * pressScreen.factor))};
    m_way = POINT{at.x - m_home.x, at.y - m_home.y};
    if (m_window) m_window->setCursor(Qt::BlankCursor);  // now, not a frame later
  }
  if (moved) {
    // A device of absolute places keeps the pointer where it is: each read
    // counts the way from the last and moves nothing.
    m_absolute = move.absolute;
    m_reference = POINT{at.x + move.by.x, at.y + move.by.y};
    return;
  }
  // The pointer waits in the middle of the window, far from every edge.
  // Moved by the way there: motion meanwhile stays with it and is counted.
  const POINT middle = WaitingPlace(at, screen);
  if (middle.x != at.x || middle.y != at.y) Pointer().MoveBy(POINT{middle.x - at.x, middle.y - at.y});
  m_reference = middle;
}

void CKVRInputFeed::DropPressedRelativeMotion() {
  // The pointer goes where the player took it, as if it had never waited.
  POINT now{};
  if (!Pointer().Place(now)) now = m_reference;
  m_home = POINT{m_home.x + m_way.x + now.x - m_reference.x, m_home.y + m_way.y + now.y - m_reference.y};
  EndRelativeMotion();
  if (m_window) m_window->unsetCursor();
}

void CKVRInputFeed::EndRelativeMotion() {
  if (!m_relative) return;
  m_relative = false;
  m_pressedRelative = 0;
  m_edgesBeforeRelative = 0;
  // The pointer goes back where relative motion began; ordinary motion
  // counts from there. A device of absolute places keeps it where it is.
  POINT now{};
  const bool placed = Pointer().Place(now);
  if (m_absolute) {
    m_absolute = false;
    m_last = GlobalPlace(placed ? now : m_reference);
    m_hasLast = true;
    return;
  }
  if (placed && (now.x != m_home.x || now.y != m_home.y))
    Pointer().MoveBy(POINT{m_home.x - now.x, m_home.y - now.y});
  m_last = GlobalPlace(m_home);
  m_hasLast = true;
}

bool CKVRInputFeed::Holding(QPointF& global) const {
  if (!m_relative) return false;
  global = GlobalPlace(m_home);
  return true;
}

// ---- CKVRInput ------------------------------------------------------------------------
CKVRInput::CKVRInput() = default;
CKVRInput::~CKVRInput() = default;

bool CKVRInput::Create(QWidget* window, void*) {
  Release();
  std::memset(m_keys, 0, sizeof m_keys);
  m_mouseState = DIMOUSESTATE2{};
  m_buttonPlaces = MouseButtonPlaces{};
  if (!window) return false;
  window->setMouseTracking(true);
  m_feed = std::make_unique<CKVRInputFeed>(window);
  return true;
}

void CKVRInput::Read() {
  if (m_feed) m_feed->Take(m_keys, m_mouseState, m_buttonPlaces);
}

void CKVRInput::Release() { m_feed.reset(); }

void CKVRInput::BeginRelativeMotion() {
  if (m_feed) m_feed->BeginRelativeMotion();
}

void CKVRInput::EndRelativeMotion() {
  if (m_feed) m_feed->EndRelativeMotion();
}

void CKVRInput::SetRelativeMotionPress(int button, std::function<bool(POINT)> starts) {
  if (m_feed) m_feed->SetRelativeMotionPress(button, std::move(starts));
}

POINT CKVRInput::CursorPos() const {
  QWidget* window = m_feed ? m_feed->Window() : nullptr;
  if (!window) return POINT{};
  POINT held{};
  if (HeldCursor(held)) return held;
  const QPoint p = window->mapFromGlobal(QCursor::pos());
  return POINT{p.x(), p.y()};
}

bool CKVRInput::HeldCursor(POINT& layout) const {
  QWidget* window = m_feed ? m_feed->Window() : nullptr;
  QPointF global;
  if (!window || !m_feed->Holding(global)) return false;
  const QPointF local = window->mapFromGlobal(global);
  layout = POINT{static_cast<LONG>(std::floor(local.x())), static_cast<LONG>(std::floor(local.y()))};
  return true;
}
