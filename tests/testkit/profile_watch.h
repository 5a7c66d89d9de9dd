#pragma once
// The profile seen from outside, for the tests of what saves settings: how
// many times the file took new bytes, and a profile that takes no write.
//
// Sections: watching - refusing - holding
#include <sys/types.h>
#include <QCoreApplication>

#include <string>

#include "gtest/gtest.h"
#include "platform/settings/profile.h"
#include "support/string_table.h"
#include "testkit.h"

namespace testkit {

// ---- watching --------------------------------------------------------------------------------
// Counts, while it lives, the times a file that exists gets new bytes: a
// file renamed onto its name (a whole replacement) or a write to it closed
// (inotify on its folder). The kernel queues each event inside the call
// that causes it, so a count read after a save holds that save. (A file
// made where none was may come by a link that no event names: hence a file
// that exists.)
class FileReplacements {
 public:
  explicit FileReplacements(const std::string& path);
  ~FileReplacements();
  FileReplacements(const FileReplacements&) = delete;
  FileReplacements& operator=(const FileReplacements&) = delete;

  int Count();

 private:
  int m_fd = -1;
  int m_count = 0;
  std::string m_name;
};

// ---- refusing --------------------------------------------------------------------------------
// Makes the profile in use refuse every write, deterministically: a named
// pipe at its lock path ("<profile>.lock"), where the store never opens
// anything but a regular file. Answers the pipe's path (remove it to let
// writes through again).
std::string BlockProfileWrites();
// The whole text of the box that says a change was not saved in the profile
// in use because of that pipe, in English or (french) in French.
std::string BlockedProfileBox(bool french);

// Each case's saving in both languages with its writes refused: in English,
// then with the program's French file (frenchFile, in the folder of the
// test program's installation) loaded, for each case (with a name in
// what): the profile at a new file of dir holding text, its writes blocked
// (BlockProfileWrites), and run(c, french, pipe) under a trace naming the
// case and the language; run removes pipe to let writes through again. The
// French texts stay loaded afterwards.
template <class Cases, class Run>
void ForBothLanguagesWithBlockedProfile(const TempDir& dir, const std::string& frenchFile,
                                        const std::string& text, const Cases& cases, Run run) {
  const std::string french =
      QCoreApplication::applicationDirPath().toStdString() + "/LanguageFrench/" + frenchFile;
  for (const bool inFrench : {false, true}) {
    if (inFrench) {
      ASSERT_TRUE(LoadLanguageStrings(french));
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (inFrench ? " in French" : ""));
      const ScopedProfileFile profile(
          dir.WriteFile(std::string(c.what) + (inFrench ? "-fr" : "") + "/profile.ini", text));
      run(c, inFrench, BlockProfileWrites());
    }
  }
}

// ---- holding --------------------------------------------------------------------------------
// Another program that took a settings file's lock and stopped (SIGSTOP)
// before letting it go, as a hung program would: the lock stays held until
// Release or the end of the scope, which kill the program.
class StoppedLockHolder {
 public:
  explicit StoppedLockHolder(const std::string& file);
  ~StoppedLockHolder() { Release(); }
  StoppedLockHolder(const StoppedLockHolder&) = delete;
  StoppedLockHolder& operator=(const StoppedLockHolder&) = delete;

  // The holder stopped holding the lock (false when it could not be made).
  bool Holding() const { return m_pid > 0; }
  void Release();

 private:
  pid_t m_pid = -1;
};

}  // namespace testkit
