// Sections: fixture - keys - mouse - quick presses and repeats - foreground -
// relative motion (injected, then on a real X display)
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "platform/input/input.h"
#include "pointer_moves.h"
#include "wait.h"

namespace {

// ---- fixture ----------------------------------------------------------------------
class Input_Offscreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(input.Create(&window, nullptr));
    Activate();
  }
  void Send(QEvent& e) { QCoreApplication::sendEvent(&window, &e); }
  void Activate() {
    QEvent e(QEvent::WindowActivate);
    Send(e);
  }
  // The window becomes active with the pointer at a global point: motion
  // counts from there.
  void ActivateWithPointerAt(QPoint global) {
    QCursor::setPos(global);
    ASSERT_EQ(QCursor::pos(), global);
    Deactivate();
    Activate();
  }
  void Deactivate() {
    QEvent e(QEvent::WindowDeactivate);
    Send(e);
  }
  // A key event with an X keycode (0: synthetic, mapped from the Qt key).
  void Key(QEvent::Type type, int qtKey, unsigned keycode, bool repeat = false,
           Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(type, qtKey, mods, keycode, 0, 0, QString(), repeat);
    Send(e);
  }
  void Press(int qtKey, unsigned keycode = 0) { Key(QEvent::KeyPress, qtKey, keycode); }
  void Release(int qtKey, unsigned keycode = 0) { Key(QEvent::KeyRelease, qtKey, keycode); }
  void Mouse(QEvent::Type type, QPointF global, Qt::MouseButton button = Qt::NoButton) {
    QMouseEvent e(type, global - QPointF(10, 10), global, button, button, Qt::NoModifier);
    Send(e);
  }
  void Move(QPointF global) { Mouse(QEvent::MouseMove, global); }
  void Wheel(int dy) {
    QWheelEvent e(QPointF(5, 5), QPointF(15, 15), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    Send(e);
  }
  // Reads and answers the codes of the keys that are down.
  std::vector<int> DownKeys() {
    input.Read();
    std::vector<int> down;
    for (int k = 0; k < 256; ++k)
      if (input.m_keys[k] & 0x80) down.push_back(k);
    return down;
  }
  bool NothingSet() const {
    for (BYTE k : input.m_keys)
      if (k) return false;
    const DIMOUSESTATE2& m = input.m_mouseState;
    for (BYTE b : m.rgbButtons)
      if (b) return false;
    return m.lX == 0 && m.lY == 0 && m.lZ == 0;
  }

  QWidget window;
  CKVRInput input;
};

using Codes = std::vector<int>;

}  // namespace

// ---- keys ---------------------------------------------------------------------------
TEST_F(Input_Offscreen, KeysReadAsTheirScanCodes) {
  struct Case {
    const char* name;
    int qtKey;
    unsigned keycode;  // X keycode; 0 for a synthetic event
    Qt::KeyboardModifiers mods;
    int code;
  };
  const Case cases[] = {
      {"Space", Qt::Key_Space, 65, {}, 0x39},
      {"LeftCtrl", Qt::Key_Control, 37, {}, 0x1D},
      {"RightCtrl", Qt::Key_Control, 105, {}, 0x9D},
      {"LeftShift", Qt::Key_Shift, 50, {}, 0x2A},
      {"RightShift", Qt::Key_Shift, 62, {}, 0x36},
      {"Tab", Qt::Key_Tab, 23, {}, 0x0F},
      {"Up", Qt::Key_Up, 111, {}, 0xC8},
      {"Down", Qt::Key_Down, 116, {}, 0xD0},
      {"Left", Qt::Key_Left, 113, {}, 0xCB},
      {"Right", Qt::Key_Right, 114, {}, 0xCD},
      {"Backspace", Qt::Key_Backspace, 22, {}, 0x0E},
      {"Z", Qt::Key_Z, 52, {}, 0x2C},
      {"X", Qt::Key_X, 53, {}, 0x2D},
      {"Escape", Qt::Key_Escape, 9, {}, 0x01},
      {"F12", Qt::Key_F12, 96, {}, 0x58},
      {"KeypadEnter", Qt::Key_Enter, 104, {}, 0x9C},
      {"KeypadDivide", Qt::Key_Slash, 106, {}, 0xB5},
      {"Delete", Qt::Key_Delete, 119, {}, 0xD3},
      {"PageDown", Qt::Key_PageDown, 117, {}, 0xD1},
      {"LeftWindows", Qt::Key_Super_L, 133, {}, 0xDB},
      {"RightAlt", Qt::Key_AltGr, 108, {}, 0xB8},
      // Synthetic events (no native scan code).
      {"SynthSpace", Qt::Key_Space, 0, {}, 0x39},
      {"SynthCtrl", Qt::Key_Control, 0, {}, 0x1D},
      {"SynthShift", Qt::Key_Shift, 0, {}, 0x2A},
      {"SynthTab", Qt::Key_Tab, 0, {}, 0x0F},
      {"SynthUp", Qt::Key_Up, 0, {}, 0xC8},
      {"SynthLeft", Qt::Key_Left, 0, {}, 0xCB},
      {"SynthBackspace", Qt::Key_Backspace, 0, {}, 0x0E},
      {"SynthZ", Qt::Key_Z, 0, {}, 0x2C},
      {"SynthX", Qt::Key_X, 0, {}, 0x2D},
      {"SynthM", Qt::Key_M, 0, {}, 0x32},
      {"Synth7", Qt::Key_7, 0, {}, 0x08},
      {"Synth0", Qt::Key_0, 0, {}, 0x0B},
      {"SynthF10", Qt::Key_F10, 0, {}, 0x44},
      {"SynthKeypad7", Qt::Key_7, 0, Qt::KeypadModifier, 0x47},
      {"SynthKeypadEnter", Qt::Key_Enter, 0, Qt::KeypadModifier, 0x9C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Key(QEvent::KeyPress, c.qtKey, c.keycode, false, c.mods);
    EXPECT_EQ(DownKeys(), Codes{c.code});
    Key(QEvent::KeyRelease, c.qtKey, c.keycode, false, c.mods);
    EXPECT_EQ(DownKeys(), Codes{});
  }
  // Keys without a code are ignored.
  Press(Qt::Key_unknown, 0);
  Press(Qt::Key_Launch0, 8 + 200);
  EXPECT_EQ(DownKeys(), Codes{});
}

TEST_F(Input_Offscreen, SeveralKeysAreDownTogether) {
  Press(Qt::Key_Control, 37);
  Press(Qt::Key_Control, 105);
  Press(Qt::Key_Space, 65);
  EXPECT_EQ(DownKeys(), (Codes{0x1D, 0x39, 0x9D}));
  Release(Qt::Key_Control, 37);
  EXPECT_EQ(DownKeys(), (Codes{0x39, 0x9D}));
}

// ---- mouse ----------------------------------------------------------------------------
TEST_F(Input_Offscreen, MotionAndWheelAreSummedAndClearedByRead) {
  ActivateWithPointerAt({100, 100});
  Move({110, 95});
  Move({130, 90});
  Mouse(QEvent::MouseButtonPress, {131, 92}, Qt::LeftButton);
  Wheel(120);
  Wheel(120);
  Wheel(-120);
  input.Read();
  EXPECT_EQ(input.m_mouseState.lX, 31);
  EXPECT_EQ(input.m_mouseState.lY, -8);
  EXPECT_EQ(input.m_mouseState.lZ, 120);
  EXPECT_EQ(input.m_mouseState.rgbButtons[0], 0x80);

  Mouse(QEvent::MouseButtonPress, {131, 92}, Qt::RightButton);
  input.Read();
  EXPECT_EQ(input.m_mouseState.lX, 0);
  EXPECT_EQ(input.m_mouseState.lY, 0);
  EXPECT_EQ(input.m_mouseState.lZ, 0);
  EXPECT_EQ(input.m_mouseState.rgbButtons[0], 0x80);  // still held
  EXPECT_EQ(input.m_mouseState.rgbButtons[1], 0x80);

  Mouse(QEvent::MouseButtonRelease, {131, 92}, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, {131, 92}, Qt::RightButton);
  input.Read();
  EXPECT_TRUE(NothingSet());
}

// ---- quick presses and repeats ---------------------------------------------------------
TEST_F(Input_Offscreen, APressBetweenTwoReadsIsSeenByExactlyOneRead) {
  Press(Qt::Key_Space, 65);
  Release(Qt::Key_Space, 65);
  Mouse(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton);
  EXPECT_EQ(DownKeys(), Codes{0x39});
  EXPECT_EQ(input.m_mouseState.rgbButtons[0], 0x80);
  EXPECT_EQ(DownKeys(), Codes{});
  EXPECT_EQ(input.m_mouseState.rgbButtons[0], 0);
}

// Each press and release keeps where it happened, in layout pixels, also
// when the read comes after the pointer went on, and the release of a click
// shorter than a frame is still there for the read after it.
TEST_F(Input_Offscreen, PressesAndReleasesKeepWhereTheyHappened) {
  auto client = [&](QPoint global) {
    const QPoint local = window.mapFromGlobal(global);
    return std::pair<LONG, LONG>(local.x(), local.y());
  };
  auto place = [](POINT p) { return std::pair<LONG, LONG>(p.x, p.y); };
  const MouseButtonPlaces& places = input.m_buttonPlaces;
  Move({50, 50});
  Mouse(QEvent::MouseButtonPress, {60, 70}, Qt::LeftButton);
  Move({90, 95});
  Mouse(QEvent::MouseButtonRelease, {100, 110}, Qt::LeftButton);
  Move({120, 130});
  input.Read();
  EXPECT_EQ(input.m_mouseState.rgbButtons[0], 0x80);
  ASSERT_TRUE(places.press[0].known);
  EXPECT_EQ(place(places.press[0].at), client({60, 70}));
  input.Read();
  EXPECT_EQ(input.m_mouseState.rgbButtons[0], 0);
  ASSERT_TRUE(places.release[0].known);
  EXPECT_EQ(place(places.release[0].at), client({100, 110}));
  // A button let go by the window losing the activation is released where
  // the pointer was last seen.
  Mouse(QEvent::MouseButtonPress, {30, 40}, Qt::RightButton);
  Move({35, 45});
  Deactivate();
  input.Read();
  EXPECT_EQ(input.m_mouseState.rgbButtons[1], 0);
  EXPECT_EQ(place(places.release[1].at), client({35, 45}));
  EXPECT_FALSE(places.press[2].known);  // never pressed: no place
}

// Each press and release of a read's interval keeps how much of the read's
// motion came before it and where it stands in the interval's order, so a
// frame can replay them as they came; one from an earlier interval (the
// release of a click shorter than a frame) has neither.
TEST_F(Input_Offscreen, PressesAndReleasesKeepTheMotionBeforeThemAndTheirOrder) {
  auto pair = [](POINT p) { return std::pair<LONG, LONG>(p.x, p.y); };
  using Pair = std::pair<LONG, LONG>;
  const MouseButtonPlaces& places = input.m_buttonPlaces;
  Move({50, 50});
  input.Read();
  Mouse(QEvent::MouseButtonPress, {60, 70}, Qt::LeftButton);
  Move({65, 72});
  Mouse(QEvent::MouseButtonPress, {70, 75}, Qt::RightButton);
  Mouse(QEvent::MouseButtonRelease, {80, 75}, Qt::LeftButton);
  Move({90, 80});
  input.Read();
  EXPECT_EQ(Pair(input.m_mouseState.lX, input.m_mouseState.lY), Pair(40, 30));
  EXPECT_EQ(pair(places.press[0].motion), Pair(10, 20));
  EXPECT_EQ(pair(places.press[1].motion), Pair(20, 25));
  EXPECT_EQ(pair(places.release[0].motion), Pair(30, 25));
  EXPECT_EQ(places.press[0].rank, 1);
  EXPECT_EQ(places.press[1].rank, 2);
  EXPECT_EQ(places.release[0].rank, 3);
  Mouse(QEvent::MouseButtonRelease, {95, 85}, Qt::RightButton);
  input.Read();
  EXPECT_EQ(input.m_mouseState.rgbButtons[0], 0);  // the click's release is read now
  EXPECT_EQ(pair(places.release[0].motion), Pair(0, 0));
  EXPECT_EQ(places.release[0].rank, 0);
  EXPECT_EQ(places.press[0].rank, 0);
  EXPECT_EQ(pair(places.release[1].motion), Pair(5, 5));
  EXPECT_EQ(places.release[1].rank, 1);
}

TEST_F(Input_Offscreen, AutoRepeatIsIgnored) {
  Press(Qt::Key_Tab, 23);
  EXPECT_EQ(DownKeys(), Codes{0x0F});
  for (int i = 0; i < 3; ++i) {  // the pairs a held key repeats with
    Key(QEvent::KeyRelease, Qt::Key_Tab, 23, true);
    EXPECT_EQ(DownKeys(), Codes{0x0F});
    Key(QEvent::KeyPress, Qt::Key_Tab, 23, true);
  }
  Release(Qt::Key_Tab, 23);
  EXPECT_EQ(DownKeys(), Codes{});
  Key(QEvent::KeyPress, Qt::Key_Z, 52, true);  // a repeat alone presses nothing
  EXPECT_EQ(DownKeys(), Codes{});
}

// ---- foreground ----------------------------------------------------------------------------
TEST_F(Input_Offscreen, AnInactiveWindowReadsZeroAndReleasesEverything) {
  Move({10, 10});
  Press(Qt::Key_Shift, 50);
  Mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
  Deactivate();
  Move({50, 50});
  Wheel(120);
  Press(Qt::Key_Space, 65);
  for (int frame = 0; frame < 2; ++frame) {
    input.Read();
    EXPECT_TRUE(NothingSet());
  }
  // Back in front: nothing is still held, and motion counts from where the
  // pointer was then, the first move included.
  ActivateWithPointerAt({60, 60});
  Move({61, 63});
  input.Read();
  EXPECT_EQ(input.m_mouseState.lX, 1);
  EXPECT_EQ(input.m_mouseState.lY, 3);
  EXPECT_EQ(DownKeys(), Codes{});
  EXPECT_EQ(input.m_mouseState.rgbButtons[0], 0);
}

TEST_F(Input_Offscreen, LosingTheFocusReleasesKeysAndButtons) {
  Press(Qt::Key_Control, 37);
  Mouse(QEvent::MouseButtonPress, {10, 10}, Qt::RightButton);
  EXPECT_EQ(DownKeys(), Codes{0x1D});
  QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  Send(out);
  EXPECT_EQ(DownKeys(), Codes{});
  EXPECT_EQ(input.m_mouseState.rgbButtons[1], 0);
}

TEST_F(Input_Offscreen, NothingIsReadBeforeCreateOrAfterRelease) {
  CKVRInput fresh;
  fresh.Read();
  EXPECT_FALSE(fresh.Create(nullptr, nullptr));
  Press(Qt::Key_Space, 65);
  input.Read();
  input.Release();
  Press(Qt::Key_Z, 52);
  input.Read();  // keeps the last state
  EXPECT_EQ(input.m_keys[0x39], 0x80);
  EXPECT_EQ(input.m_keys[0x2C], 0);
}

// ---- relative motion ------------------------------------------------------------------------
namespace {
// The window system's pointer as a test plays it: the player's moves go
// to it; the feed's reads ask where it is and move it back. It stays on its
// screen, as a server keeps it; `between` is what the player does after the
// feed asked where the pointer is and before its move arrives.
class PlayedPointer : public IPointerDevice {
 public:
  explicit PlayedPointer(QPoint at, PointerScreen screen = {POINT{0, 0}, SIZE{4000, 4000}, 1.0})
      : m_at{at.x(), at.y()}, m_screen(screen) {}
  bool Place(POINT& device) override {
    device = m_at;
    return true;
  }
  void MoveBy(POINT device) override {
    if (between) std::exchange(between, nullptr)();
    Move(device.x, device.y);
    ++m_moves;
  }
  PointerScreen ScreenAt(POINT) override { return m_screen; }
  // A device that hears presses early: an armed press (Press) moves the
  // pointer to the target before any event says so.
  void ArmPressMove(int button, RECT area, POINT target) override {
    m_armed = true, m_armedButton = button, m_area = area, m_target = target;
  }
  void DisarmPressMove() override { m_armed = false; }
  bool PeekPressMove(int& serial) override {
    serial = m_serial;
    return m_pressMoved;
  }
  bool TakePressMove(PressMove& move) override {
    if (!m_pressMoved) return false;
    m_pressMoved = false;
    move = PressMove{m_from, m_by, m_absoluteDevice};
    return true;
  }
  // The player presses X button `button` (the device hears it at once).
  void Press(int button) {
    if (!m_armed || button != m_armedButton || m_at.x < m_area.left || m_at.x >= m_area.right ||
        m_at.y < m_area.top || m_at.y >= m_area.bottom)
      return;
    m_armed = false, m_pressMoved = true, ++m_serial;
    m_from = m_at;
    // A device of absolute places: nothing is moved, it would come back.
    m_by = m_absoluteDevice ? POINT{} : POINT{m_target.x - m_at.x, m_target.y - m_at.y};
    Move(m_by.x, m_by.y);
  }
  // The player's move, stopped at the screen's edges.
  void Move(LONG dx, LONG dy) {
    m_at.x = std::clamp(m_at.x + dx, m_screen.origin.x, m_screen.origin.x + m_screen.size.cx - 1);
    m_at.y = std::clamp(m_at.y + dy, m_screen.origin.y, m_screen.origin.y + m_screen.size.cy - 1);
  }
  // Where the toolkit says a device pixel is (its events' global places).
  QPointF Global(POINT device) const {
    const double by = 1.0 / m_screen.factor;
    return QPointF((device.x - m_screen.origin.x) * by + m_screen.origin.x,
                   (device.y - m_screen.origin.y) * by + m_screen.origin.y);
  }
  POINT m_at;
  PointerScreen m_screen;
  std::function<void()> between;
  int m_moves = 0;
  bool m_armed = false, m_pressMoved = false, m_absoluteDevice = false;
  int m_armedButton = 0, m_serial = 0;
  RECT m_area{};
  POINT m_target{}, m_from{}, m_by{};
};
}  // namespace

TEST(PointerScreenPlaces, DevicePixelsBecomeTheToolkitsGlobalPlaces) {
  const struct {
    PointerScreen screen;
    POINT device;
    double x, y;
  } cases[] = {
      {{{0, 0}, {1920, 1200}, 1.0}, {700, 300}, 700, 300},
      {{{0, 0}, {1920, 1200}, 2.0}, {701, 300}, 350.5, 150},
      {{{1920, 0}, {1920, 1200}, 2.0}, {1920, 10}, 1920, 5},  // the top-left stays
      {{{1920, 0}, {1920, 1200}, 2.0}, {2880, 600}, 2400, 300},
      {{{1920, 0}, {2560, 1600}, 1.5}, {2070, 1500}, 2020, 1000},
      {{{0, 1200}, {1280, 1024}, 1.685}, {337, 1537}, 200, 1400},
  };
  for (const auto& c : cases) {
    double x = 0, y = 0;
    ToolkitGlobalPlace(c.screen, c.device, x, y);
    EXPECT_NEAR(x, c.x, 1e-9) << c.device.x << " on a screen at " << c.screen.origin.x;
    EXPECT_NEAR(y, c.y, 1e-9) << c.device.y << " on a screen at " << c.screen.origin.y;
  }
}

// The reads count every move of the player once, whatever events the
// window system sends meanwhile and in whatever order: the move back's own
// event alone, merged with the next move, late, or not at all, and moves
// queued before a read that arrive after it. Script: "m<n>" the player
// moves n pixels right; "e" an event at the pointer's place now; "q" an
// event at its place before the last read (queued before the move back);
// "b<n>" the player moves n pixels right between the read's question and
// its move back; "r" a read, which must count the moves since the last read
// that came before its question.
TEST_F(Input_Offscreen, RelativeMotionCountsEachMoveOnceWhateverTheEventsSay) {
  const struct {
    const char* name;
    const char* script;
  } cases[] = {
      {"the move back's event alone", "m30 e r e m5 e r"},
      {"merged with the next move", "m30 e r m5 e r"},
      {"late, after the next move", "m30 r m5 e q r m7 r"},
      {"none at all", "m30 r m5 r m12 r"},
      {"queued before the read, read after it", "m30 r q m5 e r q r"},
      {"moves at a mouse's pace", "m5 e m5 e r m5 e m5 e m5 r e q m5 e r"},
      {"a move between the question and the move back", "m30 b7 r m5 r b-4 m2 r r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QPoint anchor(200, 200);
    ActivateWithPointerAt(anchor);
    PlayedPointer pointer(anchor);
    ScopedPointerDevice played(&pointer);
    input.Read();
    input.BeginRelativeMotion();
    const POINT waiting = pointer.m_at;  // the middle of the window
    LONG moved = 0, late = 0;
    POINT beforeRead = pointer.m_at;
    std::istringstream script(c.script);
    for (std::string step; script >> step;) {
      if (step[0] == 'm') {
        const int n = std::stoi(step.substr(1));
        pointer.Move(n, 0);
        moved += n;
      } else if (step[0] == 'b') {
        const int n = std::stoi(step.substr(1));
        pointer.between = [&pointer, n] { pointer.Move(n, 0); };
        late += n;
      } else if (step == "e") {
        Move(QPoint(pointer.m_at.x, pointer.m_at.y));
      } else if (step == "q") {
        Move(QPoint(beforeRead.x, beforeRead.y));
      } else {
        beforeRead = pointer.m_at;
        input.Read();
        EXPECT_EQ(input.m_mouseState.lX, moved) << "read after " << step;
        EXPECT_EQ(input.m_mouseState.lY, 0);
        EXPECT_EQ(pointer.m_at.x, waiting.x + late) << "the pointer is back where the read counted from";
        moved = late;
        late = 0;
      }
    }
    input.EndRelativeMotion();
    EXPECT_EQ(pointer.m_at.x, anchor.x()) << "the end puts the pointer back";
  }
}

// A press without motion never moves the view: on a screen at the top-left
// and on screens elsewhere, at every factor, where the toolkit's place of
// the pointer is a whole pixel and where it is not.
TEST_F(Input_Offscreen, APressWithoutMotionMovesNothingOnEveryScreenAtEveryFactor) {
  const POINT origins[] = {{0, 0}, {1920, 0}, {0, 1200}, {2560, 1600}};
  const double factors[] = {1.0, 1.25, 1.5, 1.685, 2.0};
  for (const POINT origin : origins) {
    for (const double factor : factors) {
      SCOPED_TRACE(::testing::Message()
                   << "screen at " << origin.x << "," << origin.y << ", factor " << factor);
      const PointerScreen screen{origin, SIZE{1920, 1200}, factor};
      window.setGeometry(origin.x + 40, origin.y + 30, 600, 400);
      for (const POINT at : {POINT{300, 200}, POINT{301, 203}, POINT{777, 555}}) {
        const POINT device{origin.x + at.x, origin.y + at.y};
        PlayedPointer pointer(QPoint(device.x, device.y), screen);
        ScopedPointerDevice played(&pointer);
        const QPointF global = pointer.Global(device);
        Move(global);
        input.Read();
        Mouse(QEvent::MouseButtonPress, global, Qt::RightButton);
        input.BeginRelativeMotion();
        input.Read();
        EXPECT_EQ(input.m_mouseState.lX, 0) << at.x;
        EXPECT_EQ(input.m_mouseState.lY, 0) << at.y;
        const QPointF waiting = pointer.Global(pointer.m_at);
        Mouse(QEvent::MouseButtonRelease, waiting, Qt::RightButton);
        input.Read();
        EXPECT_EQ(input.m_mouseState.lX, 0);
        EXPECT_EQ(input.m_mouseState.lY, 0);
        // The release is where the press was (the toolkit may have rounded the press's place).
        EXPECT_LE(std::abs(input.m_buttonPlaces.release[1].at.x - input.m_buttonPlaces.press[1].at.x), 1);
        EXPECT_LE(std::abs(input.m_buttonPlaces.release[1].at.y - input.m_buttonPlaces.press[1].at.y), 1);
        input.EndRelativeMotion();
        EXPECT_EQ(pointer.m_at.x, device.x);
        EXPECT_EQ(pointer.m_at.y, device.y);
        Move(global);  // the move back's event
        input.Read();
        EXPECT_EQ(input.m_mouseState.lX, 0);
        EXPECT_EQ(input.m_mouseState.lY, 0);
      }
    }
  }
}

// Device pixels become layout pixels without drift: drags there and back
// of odd device pixels, each a drag of its own, come back exactly at every
// factor; no drag counts more than its own way by a whole pixel.
TEST_F(Input_Offscreen, ShortDragsThereAndBackComeBackAtEveryFactor) {
  const std::vector<std::vector<int>> paths = {
      {3, -3, 3, -3, 3, -3, 3, -3, 3, -3, 3, -3, 3, -3, 3, -3, 3, -3, 3, -3},
      {1, 1, 1, -3, -1, -1, -1, 3},
      {5, -2, -3, 7, -7},
      {-1, -1, -1, -1, 4},
  };
  for (const double factor : {1.0, 1.25, 1.5, 1.685, 2.0}) {
    for (const auto& path : paths) {
      SCOPED_TRACE(::testing::Message() << "factor " << factor << ", path of " << path.size());
      PlayedPointer pointer(QPoint(200, 200), PointerScreen{POINT{0, 0}, SIZE{1920, 1200}, factor});
      ScopedPointerDevice played(&pointer);
      window.setGeometry(0, 0, 600, 400);
      Move(pointer.Global(pointer.m_at));
      input.Read();
      long counted = 0;
      for (const int way : path) {
        input.BeginRelativeMotion();
        pointer.Move(0, way);
        input.Read();
        counted += input.m_mouseState.lY;
        EXPECT_LE(std::abs(input.m_mouseState.lY - way / factor), 1.0) << way;
        input.EndRelativeMotion();
        Move(pointer.Global(pointer.m_at));
        input.Read();
      }
      EXPECT_EQ(counted, 0);
    }
  }
}

// The screen's edge does not stop the motion: a drag that starts 2 px from
// an edge and goes toward it, in one move or at a mouse's pace, counts as
// far as one away from it.
TEST_F(Input_Offscreen, ADragTowardANearEdgeCountsAllItsMotion) {
  const PointerScreen screen{POINT{0, 0}, SIZE{1280, 1024}, 1.0};
  window.setGeometry(0, 0, 1280, 1024);
  const struct {
    const char* edge;
    POINT start, step;
  } cases[] = {
      {"left", {2, 500}, {-5, 0}},
      {"right", {1277, 500}, {5, 0}},
      {"top", {640, 2}, {0, -5}},
      {"bottom", {640, 1021}, {0, 5}},
  };
  for (const auto& c : cases) {
    for (const int moves : {1, 12}) {
      SCOPED_TRACE(::testing::Message() << c.edge << ", " << moves << " moves");
      PlayedPointer pointer(QPoint(c.start.x, c.start.y), screen);
      ScopedPointerDevice played(&pointer);
      Move(QPoint(c.start.x, c.start.y));
      input.Read();
      input.BeginRelativeMotion();
      const int by = 60 / moves;
      LONG dx = 0, dy = 0;
      for (int i = 0; i < moves; ++i) {
        pointer.Move(c.step.x * by / 5, c.step.y * by / 5);
        if (i % 4 == 3 || i == moves - 1) {  // a read now and then: slow frames
          input.Read();
          dx += input.m_mouseState.lX;
          dy += input.m_mouseState.lY;
        }
      }
      EXPECT_EQ(dx, c.step.x * 12);
      EXPECT_EQ(dy, c.step.y * 12);
      input.EndRelativeMotion();
      EXPECT_EQ(pointer.m_at.x, c.start.x);
      EXPECT_EQ(pointer.m_at.y, c.start.y);
      Move(QPoint(c.start.x, c.start.y));
      input.Read();
    }
  }
}

// A press the program says begins a view drag begins relative motion as
// it comes, not when the frame reads it: the device moves the pointer to
// the middle of the window at the press, so a drag from 2 px of the edge
// that is over before the frame reads the press counts all its motion,
// after the press; without such a device the press event moves it. When the
// frame does not go on with it, the read after ends it, the pointer where
// the player took it; a press move no press event claims is undone.
TEST_F(Input_Offscreen, APressThatBeginsAViewDragBeginsRelativeMotionAtOnce) {
  window.setGeometry(0, 0, 1280, 1024);
  for (const bool early : {true, false}) {
    SCOPED_TRACE(early ? "the device moves the pointer at the press" : "the press event moves it");
    PlayedPointer pointer(QPoint(2, 500), PointerScreen{POINT{0, 0}, SIZE{1280, 1024}, 1.0});
    ScopedPointerDevice played(&pointer);
    Move(QPoint(2, 500));
    input.SetRelativeMotionPress(1, [](POINT at) { return at.y >= 100; });
    input.Read();  // arms the device
    auto press = [&](QPoint at) {
      if (early) pointer.Press(3);
      pointer.Move(-5, 0);  // before the toolkit's press event comes
      Mouse(QEvent::MouseButtonPress, at, Qt::RightButton);
    };
    press(QPoint(2, 500));
    pointer.Move(-55, 0);
    input.Read();
    EXPECT_EQ(input.m_mouseState.lX,
              early ? -60 : -57);  // without: the move before the event stops at the edge
    EXPECT_EQ(input.m_buttonPlaces.press[1].motion.x, 0) << "the press comes before the motion";
    input.BeginRelativeMotion();  // the frame goes on with it
    input.Read();
    pointer.Move(-5, 0);
    input.Read();
    EXPECT_EQ(input.m_mouseState.lX, -5);
    input.EndRelativeMotion();
    EXPECT_EQ(pointer.m_at.x, 2);
    Mouse(QEvent::MouseButtonRelease, QPoint(2, 500), Qt::RightButton);
    input.Read();

    // Not gone on with: ended by the read after the one that took the press.
    press(QPoint(640, 500));
    pointer.Move(30, 4);
    input.Read();
    input.Read();
    EXPECT_NE(window.cursor().shape(), Qt::BlankCursor) << "the cursor shows again";
    if (early) {
      EXPECT_EQ(pointer.m_at.x, 2 + 25);
      EXPECT_EQ(pointer.m_at.y, 504);
    }
    Mouse(QEvent::MouseButtonRelease, QPoint(pointer.m_at.x, pointer.m_at.y), Qt::RightButton);
    // A press move no press event claims (the toolkit saw another button).
    input.Read();
    const POINT before = pointer.m_at;
    if (early) pointer.Press(3);
    input.Read();
    input.Read();
    EXPECT_EQ(pointer.m_at.x, before.x);
    EXPECT_EQ(pointer.m_at.y, before.y);
    // A press the program says begins no drag (the top strip): the device's
    // move is undone as the press event comes.
    input.Read();
    const POINT top = pointer.m_at;
    if (early) pointer.Press(3);
    Mouse(QEvent::MouseButtonPress, QPoint(top.x, 50), Qt::RightButton);
    EXPECT_EQ(pointer.m_at.x, top.x);
    EXPECT_EQ(pointer.m_at.y, top.y);
    Mouse(QEvent::MouseButtonRelease, QPoint(top.x, 50), Qt::RightButton);
    // Over the top strip at the read, the device is not armed at all.
    pointer.Move(0, 50 - pointer.m_at.y);
    Move(QPoint(pointer.m_at.x, pointer.m_at.y));
    input.Read();
    EXPECT_FALSE(pointer.m_armed);
    input.SetRelativeMotionPress(1, nullptr);
  }
}

// A device of absolute places (a tablet): its drag moves the pointer
// itself, to places the device gives; nothing moves it back, and each read
// counts the way from the last.
TEST_F(Input_Offscreen, ADragOfADeviceOfAbsolutePlacesCountsItsWayAndMovesNothing) {
  window.setGeometry(0, 0, 1280, 1024);
  PlayedPointer pointer(QPoint(300, 500), PointerScreen{POINT{0, 0}, SIZE{1280, 1024}, 1.0});
  pointer.m_absoluteDevice = true;
  ScopedPointerDevice played(&pointer);
  Move(QPoint(300, 500));
  input.SetRelativeMotionPress(1, [](POINT) { return true; });
  input.Read();
  pointer.Press(3);
  Mouse(QEvent::MouseButtonPress, QPoint(300, 500), Qt::RightButton);
  input.BeginRelativeMotion();
  LONG counted = 0;
  for (const int to : {305, 312, 300, 290}) {
    pointer.m_at.x = to;  // the device's place
    input.Read();
    counted += input.m_mouseState.lX;
  }
  EXPECT_EQ(counted, -10);
  EXPECT_EQ(pointer.m_moves, 0) << "the pointer was never moved";
  input.EndRelativeMotion();
  EXPECT_EQ(pointer.m_moves, 0);
  Move(QPoint(293, 500));
  input.Read();
  EXPECT_EQ(input.m_mouseState.lX, 3) << "ordinary motion counts from where the device is";
  input.SetRelativeMotionPress(1, nullptr);
}

// While relative, a press or release of a read's interval comes after all
// of its motion; after the end, events count again from where the pointer
// is.
TEST_F(Input_Offscreen, RelativeMotionPutsTheIntervalsButtonsAfterItsMotion) {
  const QPoint anchor(200, 200);
  ActivateWithPointerAt(anchor);
  PlayedPointer pointer(anchor);
  ScopedPointerDevice played(&pointer);
  input.BeginRelativeMotion();
  pointer.Move(20, 0);
  Mouse(QEvent::MouseButtonRelease, anchor, Qt::RightButton);
  pointer.Move(0, 6);
  input.Read();
  EXPECT_EQ(input.m_mouseState.lX, 20);
  EXPECT_EQ(input.m_mouseState.lY, 6);
  EXPECT_EQ(input.m_buttonPlaces.release[1].motion.x, 20);
  EXPECT_EQ(input.m_buttonPlaces.release[1].motion.y, 6);
  input.EndRelativeMotion();
  Move(anchor + QPoint(4, -3));
  input.Read();
  EXPECT_EQ(input.m_mouseState.lX, 4);
  EXPECT_EQ(input.m_mouseState.lY, -3);
}

TEST(Input_X11, MotionGoesOnPastTheAnchorWithThePointerWarpedBack) {
  QWidget window;
  window.setGeometry(0, 0, 400, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  ASSERT_TRUE(testkit::WaitUntil([&] { return window.isActiveWindow(); }, 2000));
  CKVRInput input;
  ASSERT_TRUE(input.Create(&window, nullptr));
  const QPoint anchor = window.mapToGlobal(QPoint(200, 150));
  PointerMoves moves;
  QCursor::setPos(anchor);
  testkit::WaitUntil([&] { return QCursor::pos() == anchor; }, 2000);
  moves.WaitForMoveTo(anchor);  // the move there arrives and is read away
  input.Read();

  input.BeginRelativeMotion();
  LONG dx = 0, dy = 0;
  for (int step = 0; step < 3; ++step) {  // 3 frames of (+30, +10): beyond where a fixed pointer would go
    QCursor::setPos(anchor + QPoint(30, 10));
    testkit::WaitUntil(
        [&] {
          input.Read();
          dx += input.m_mouseState.lX;
          dy += input.m_mouseState.lY;
          return dx >= 30 * (step + 1);
        },
        2000);
    EXPECT_TRUE(testkit::WaitUntil([&] { return QCursor::pos() == anchor; }, 2000)) << step;
    // The warp's own move arrives before the next one (moves in a row are
    // merged into the last).
    moves.WaitForMoveTo(anchor);
  }
  input.Read();
  EXPECT_EQ(input.m_mouseState.lX + dx, 90);
  EXPECT_EQ(input.m_mouseState.lY + dy, 30);
  input.EndRelativeMotion();
}

// A key bound to a shortcut: the shortcut takes the press, and the polled
// state still sees the key down until its release.
TEST_F(Input_Offscreen, KeysOfShortcutsStillReadAsDown) {
  int fired = 0;
  QShortcut shortcut(QKeySequence(Qt::Key_F2), &window);
  shortcut.setContext(Qt::ApplicationShortcut);
  QObject::connect(&shortcut, &QShortcut::activated, [&fired] { ++fired; });
  window.show();  // shortcuts need a window on the screen
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.setFocus();
  Press(Qt::Key_F2);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(DownKeys(), Codes{0x3C});
  EXPECT_EQ(DownKeys(), Codes{0x3C});  // held
  Release(Qt::Key_F2);
  EXPECT_EQ(DownKeys(), Codes{});
}
