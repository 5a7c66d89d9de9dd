#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "platform/settings/profile.h"
#include "profile_watch.h"
#include "saver/app/signal_pipe.h"
#include "testkit.h"
#include "wait.h"

namespace {
void Ignore(int) {}

// Set by the profile when a save waits for a lock.
std::atomic<bool> g_saveWaits{false};
void NoteSaveWaits() { g_saveWaits = true; }
}  // namespace

TEST(TerminationSignals_Offscreen, EachSignalBecomesOneCallOnTheEventLoop) {
  struct sigaction before = {};
  before.sa_handler = Ignore;
  sigemptyset(&before.sa_mask);
  struct sigaction savedTerm, savedInt, savedAlarm;
  sigaction(SIGTERM, &before, &savedTerm);
  sigaction(SIGINT, &before, &savedInt);
  sigaction(SIGALRM, &before, &savedAlarm);
  {
    int calls = 0;
    TerminationSignals terminations([&calls] { ++calls; });
    raise(SIGTERM);
    EXPECT_EQ(calls, 0);  // not inside the handler
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    raise(SIGINT);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 2);
  }
  struct sigaction now;
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, &Ignore);
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, &Ignore);
  // The close's deadline went with the object: nothing ends the tests later.
  sigaction(SIGALRM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, &Ignore);
  sigaction(SIGTERM, &savedTerm, nullptr);
  sigaction(SIGINT, &savedInt, nullptr);
  sigaction(SIGALRM, &savedAlarm, nullptr);
}

// A save that waits for a lock another program holds (a stopped program)
// gives up as soon as a signal comes, so the close is not held up by it.
// The signal comes once the save is waiting, never before.
TEST(TerminationSignals_Offscreen, ASignalEndsASavesWaitForTheLock) {
  testkit::TempDir dir;
  const std::string file = dir.WriteFile("profile.ini", "[A]\nB=1\n");
  const ScopedProfileFile profile(file);
  testkit::StoppedLockHolder holder(file);
  ASSERT_TRUE(holder.Holding());
  {
    TerminationSignals terminations([] {});
    g_saveWaits = false;
    const ScopedProfileLockWaitHook hook(NoteSaveWaits);
    std::thread saver([] { EXPECT_EQ(ProfileChange().SetInt("A", "B", 2).Save(), ProfileFault::LockHeld); });
    const bool waits = testkit::WaitUntil([] { return g_saveWaits.load(); }, kProfileLockWaitMs);
    if (!waits) {
      saver.join();
      FAIL() << "the save did not wait for the lock";
    }
    const auto start = std::chrono::steady_clock::now();
    ::raise(SIGTERM);
    saver.join();
    // Not a timing: whether the save sat out the whole wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kProfileLockWaitMs / 2));
    QCoreApplication::processEvents();
  }
  holder.Release();
  EXPECT_EQ(ProfileChange().SetInt("A", "B", 3).Save(), ProfileFault::None);  // saves again once it is over
}
