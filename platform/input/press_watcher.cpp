/*
 * Keeps every setting and result in State, shared under its mutex by the program's thread and a
 * thread that reads a second X connection. The constructor opens the display, checks for input
 * extension 2.0, makes a wake pipe, selects raw button presses on the root window and starts Run.
 * Run hands each raw press to OnPress, which checks the arming, button and area, warps the pointer
 * and records the move for PeekMove and TakeMove. The destructor writes a byte to the pipe so the
 * thread ends before the pipe and display are closed.
 */
#include "platform/input/press_watcher.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <thread>

// Xlib last: its names are C's.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

struct PressWatcher::State {
  Display* display = nullptr;
  std::atomic<bool> lost{false};  // the connection broke: Xlib is not called again
  int opcode = 0;
  // Read end polled by Run, write end written once by the destructor to stop it.
  int wake[2] = {-1, -1};
  std::thread thread;
  mutable std::mutex mutex;  // guards what follows
  bool armed = false;
  int button = 0;
  RECT area{};
  POINT target{};
  bool moved = false;
  int serial = 0;
  POINT from{}, by{};
  bool absolute = false;
  std::map<int, bool> absoluteDevices;  // the watcher's thread only

  void Run();
  void OnPress(int pressed, int device);
  bool ReportsAbsolutePlaces(int device);
};

PressWatcher::PressWatcher(const char* displayName) : m_state(std::make_unique<State>()) {
  State& s = *m_state;
  s.display = XOpenDisplay(displayName);
  if (!s.display) return;
  // Asks for version 2.0; XIQueryVersion fails when the server has no raw events.
  int event = 0, error = 0, major = 2, minor = 0;
  if (!XQueryExtension(s.display, "XInputExtension", &s.opcode, &event, &error) ||
      XIQueryVersion(s.display, &major, &minor) != Success || ::pipe(s.wake) != 0) {
    XCloseDisplay(s.display);
    s.display = nullptr;
    return;
  }
  // A broken connection ends the watcher, not the program: Xlib's own
  // answer would be to exit from this thread. The handler for every
  // display only says so (it may return); each other display keeps its own
  // exit.
  XSetIOErrorHandler([](Display*) { return 0; });
  XSetIOErrorExitHandler(
      s.display, [](Display*, void* state) { static_cast<State*>(state)->lost = true; }, &s);
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawButtonPress);
  XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
  XISelectEvents(s.display, DefaultRootWindow(s.display), &mask, 1);
  XFlush(s.display);
  // The thread starts only when every step above succeeded, so Running() true means raw presses
  // are selected.
  s.thread = std::thread([&s] { s.Run(); });
}

PressWatcher::~PressWatcher() {
  State& s = *m_state;
  if (s.thread.joinable()) {
    const char stop = 0;
    (void)!::write(s.wake[1], &stop, 1);
    if (s.thread.get_id() == std::this_thread::get_id())
      s.thread.detach();  // the program ends from the watcher's own thread
    else
      s.thread.join();
  }
  for (int fd : s.wake)
    if (fd >= 0) ::close(fd);
  if (s.display && !s.lost) XCloseDisplay(s.display);
}

bool PressWatcher::Running() const { return m_state->thread.joinable(); }

void PressWatcher::Arm(int button, RECT area, POINT target) {
  std::lock_guard lock(m_state->mutex);
  m_state->armed = true;
  m_state->button = button;
  m_state->area = area;
  m_state->target = target;
}

void PressWatcher::Disarm() {
  std::lock_guard lock(m_state->mutex);
  m_state->armed = false;
}

bool PressWatcher::PeekMove(int& serial) const {
  std::lock_guard lock(m_state->mutex);
  serial = m_state->serial;
  return m_state->moved;
}

bool PressWatcher::TakeMove(POINT& from, POINT& by, bool& absolute) {
  std::lock_guard lock(m_state->mutex);
  if (!m_state->moved) return false;
  m_state->moved = false;
  from = m_state->from;
  by = m_state->by;
  absolute = m_state->absolute;
  return true;
}

void PressWatcher::State::Run() {
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake[0], POLLIN, 0}};
  for (;;) {
    // Xlib may already hold read events in its queue, which poll on the socket would not show, so
    // the queue is drained before each wait.
    while (!lost && XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (lost) return;
      XGenericEventCookie* cookie = &event.xcookie;
      if (cookie->type != GenericEvent || cookie->extension != opcode || !XGetEventData(display, cookie))
        continue;
      if (cookie->evtype == XI_RawButtonPress) {
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        OnPress(raw->detail, raw->sourceid);
      }
      XFreeEventData(display, cookie);
    }
    // EINTR goes round again; any other poll error, or a lost connection, ends the thread.
    if (lost || (::poll(fds, 2, -1) < 0 && errno != EINTR)) return;
    if (fds[1].revents) return;
  }
}

bool PressWatcher::State::ReportsAbsolutePlaces(int device) {
  const auto known = absoluteDevices.find(device);
  if (known != absoluteDevices.end()) return known->second;
  bool absolute = false;
  int count = 0;
  if (XIDeviceInfo* info = XIQueryDevice(display, device, &count)) {
    for (int c = 0; count > 0 && c < info->num_classes; ++c) {
      const auto* valuator = reinterpret_cast<const XIValuatorClassInfo*>(info->classes[c]);
      if (valuator->type == XIValuatorClass && valuator->number == 0)
        absolute = valuator->mode == XIModeAbsolute;
    }
    XIFreeDeviceInfo(info);
  }
  // A device is looked up once; a failed query is kept as not absolute.
  return absoluteDevices[device] = absolute;
}

void PressWatcher::State::OnPress(int pressed, int device) {
  // Touches only the thread's own map, so it runs before the lock.
  const bool absoluteDevice = ReportsAbsolutePlaces(device);
  std::lock_guard lock(mutex);
  if (!armed || pressed != button) return;
  Window root = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned keys = 0;
  // The pointer's place now, in root pixels; when that fails the watcher stays armed.
  if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &keys) || lost)
    return;
  // Right and bottom are outside: with area {0, 0, 1920, 1080}, x = 1920 does not move; the
  // watcher stays armed for a later press.
  if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) return;
  armed = false;
  from = POINT{x, y};
  absolute = absoluteDevice;
  by = absolute ? POINT{} : POINT{target.x - x, target.y - y};
  if (!absolute) {
    XWarpPointer(display, None, None, 0, 0, 0, 0, static_cast<int>(by.x), static_cast<int>(by.y));
    XFlush(display);
  }
  moved = true;
  // A new serial lets PeekMove tell this move from an earlier one not yet taken.
  ++serial;
}
