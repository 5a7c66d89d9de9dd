/*
 * Three test helpers around the profile file. FileReplacements counts inotify events on its folder
 * that name one file, BlockProfileWrites puts a named pipe at the profile's lock path, and
 * StoppedLockHolder forks a child that takes the lock with QLockFile and then stops itself. Count
 * drains the nonblocking inotify descriptor on each call and adds to a running total, so it can be
 * read before and after a save. Release kills and reaps the stopped child, and the destructor
 * calls it too.
 */
#include "profile_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QLockFile>

#include <csignal>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/settings/profile.h"

namespace testkit {

// ---- watching --------------------------------------------------------------------------------
FileReplacements::FileReplacements(const std::string& path)
    : m_name(std::filesystem::path(path).filename().string()) {
  // The file must exist beforehand, because the watch is on its folder and events are matched only
  // by the file's name.
  if (!std::filesystem::is_regular_file(path)) throw std::runtime_error(path + " is no file to watch");
  m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // IN_MOVED_TO catches a file renamed onto the name; IN_CLOSE_WRITE catches a write to it being
  // closed.
  if (m_fd < 0 || ::inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
    throw std::runtime_error("cannot watch " + folder + ": " + std::strerror(errno));
}

FileReplacements::~FileReplacements() { ::close(m_fd); }

int FileReplacements::Count() {
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
    // The descriptor is nonblocking, so read fails with EAGAIN once the queue is empty, and the
    // loop ends with the total so far.
    if (got <= 0) return m_count;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Records vary in length: each is the fixed header plus len bytes of padded name, and an
      // event on the folder itself has len 0.
      if (event->len > 0 && m_name == event->name) ++m_count;
      at += ssize_t(sizeof(inotify_event) + event->len);
    }
  }
}

// ---- refusing --------------------------------------------------------------------------------
std::string BlockProfileWrites() {
  const std::string lock = ProfileFilePath() + ".lock";
  // The profile's folder may not exist yet, and mkfifo fails when the parent folder is missing.
  std::filesystem::create_directories(std::filesystem::path(lock).parent_path());
  if (::mkfifo(lock.c_str(), 0600) != 0)
    throw std::runtime_error("cannot make " + lock + ": " + std::strerror(errno));
  return lock;
}

std::string BlockedProfileBox(bool french) {
  return french
             ? "Vos réglages n'ont pas pu être enregistrés dans :\n" + ProfileFilePath() +
                   "\n\nLe fichier ou son fichier de verrou (terminé par .lock) n'est pas ce qu'il devrait "
                   "être : un tube, un dossier, un périphérique ou un gros fichier est à sa place."
             : "Your settings could not be saved in:\n" + ProfileFilePath() +
                   "\n\nThe file or its lock file (ending in .lock) is not what it should be: a pipe, a "
                   "folder, a device or a large file is in its place.";
}

// ---- holding --------------------------------------------------------------------------------
StoppedLockHolder::StoppedLockHolder(const std::string& file) {
  const pid_t pid = ::fork();
  // The child holds the lock and stops with SIGSTOP; if locking fails it exits at once, so the
  // parent never sees it stop.
  if (pid == 0) {
    QLockFile lock(QString::fromStdString(file + ".lock"));
    if (lock.lock()) ::raise(SIGSTOP);
    ::_exit(0);
  }
  int status = 0;
  // WUNTRACED makes waitpid return when the child stops, and m_pid is set only then, so Holding is
  // false when the fork, the lock or the stop failed.
  if (pid > 0 && ::waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status)) m_pid = pid;
}

void StoppedLockHolder::Release() {
  // A holder that never stopped, or that was already released, has nothing to kill.
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGKILL);
  ::waitpid(m_pid, nullptr, 0);
  // A second Release, such as the one the destructor makes, then does nothing.
  m_pid = -1;
}

}  // namespace testkit
