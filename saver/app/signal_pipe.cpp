#include "saver/app/signal_pipe.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <csignal>

#include "platform/settings/profile.h"

namespace {

int g_pipe[2] = {-1, -1};
struct sigaction g_previousTerm;
struct sigaction g_previousInt;
struct sigaction g_previousAlarm;
timer_t g_deadline;
bool g_hasDeadline = false;
volatile sig_atomic_t g_deadlineSet = 0;
volatile sig_atomic_t g_alarmSet = 0;  // the deadline's stand-in when no timer could be made

// The close was not done in time: the program ends here. What it changed
// on the X server (the screen saver's suspension, the grabs) ends with its
// connection.
void EndNow(int) { _exit(0); }

// From the first signal on, the program has kCloseDeadlineMs to close.
void SetDeadline() {
  if (g_deadlineSet) return;
  g_deadlineSet = 1;
  itimerspec when = {};
  when.it_value.tv_sec = kCloseDeadlineMs / 1000;
  when.it_value.tv_nsec = long(kCloseDeadlineMs % 1000) * 1000000L;
  if (!g_hasDeadline || timer_settime(g_deadline, 0, &when, nullptr) != 0) {
    g_alarmSet = 1;
    alarm(1);
  }
}

void WriteByte(int) {
  const int saved = errno;
  StopProfileLockWaits(true);  // a save waiting for the lock gives up, so the close comes at once
  SetDeadline();
  const char byte = 1;
  if (write(g_pipe[1], &byte, 1) < 0) {
    // The pipe is full: a close is already waiting.
  }
  errno = saved;
}

void ListenForTheDeadline() {
  struct sigaction action = {};
  action.sa_handler = EndNow;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, &g_previousAlarm);
  sigevent event = {};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGALRM;
  g_hasDeadline = timer_create(CLOCK_MONOTONIC, &event, &g_deadline) == 0;
  g_deadlineSet = 0;
}

void DropTheDeadline() {
  if (g_hasDeadline) timer_delete(g_deadline);
  g_hasDeadline = false;
  if (g_alarmSet) alarm(0);
  g_alarmSet = 0;
  sigaction(SIGALRM, &g_previousAlarm, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) : m_onSignal(std::move(onSignal)) {
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
    char bytes[16];
    while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (m_onSignal) m_onSignal();
  });
  ListenForTheDeadline();
  struct sigaction action = {};
  action.sa_handler = WriteByte;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &g_previousTerm);
  sigaction(SIGINT, &action, &g_previousInt);
}

TerminationSignals::~TerminationSignals() {
  if (!m_notifier) return;
  sigaction(SIGTERM, &g_previousTerm, nullptr);
  sigaction(SIGINT, &g_previousInt, nullptr);
  DropTheDeadline();
  StopProfileLockWaits(false);
  m_notifier.reset();
  close(g_pipe[0]);
  close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}
