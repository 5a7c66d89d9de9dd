// Sections: web addresses - system report - update check
#include "game/system_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/engine.h"
#include "game/game_profile.h"
#include "game/game_text_ids.h"
#include "platform/clock.h"
#include "platform/toolkit/shell.h"
#include "support/string_table.h"
#include "support/support.h"

namespace {
// The warning box of a failure: the text id's format with what was not
// opened or started.
void SayNotOpened(unsigned textId, const std::string& what) {
  // The text id's format receives the name as its one string argument; the box is titled with the
  // application's name.
  Shell().MessageBox(FormatString(LoadResString(textId).c_str(), what.c_str()), LoadResString(IDS_APP_NAME),
                     MB_OK | MB_ICONWARNING);
}
}  // namespace

// ---- web addresses -------------------------------------------------------------------
void OpenWebAddress(const std::string& address) {
  // Only a false answer from the shell raises the box, so a successful open shows nothing.
  if (!Shell().OpenAddress(address)) SayNotOpened(IDS_ADDRESS_NOT_OPENED, address);
}

// ---- system report ---------------------------------------------------------------
std::string BuildSystemReport(int osMajor, int osMinor, const D3DADAPTER_IDENTIFIER9* adapter) {
  // With a null adapter the same lines are built from this default-constructed identifier instead
  // of dereferencing null.
  const D3DADAPTER_IDENTIFIER9 none;
  const D3DADAPTER_IDENTIFIER9& id = adapter ? *adapter : none;
  // The 64-bit driver version prints as four 16-bit parts: HighPart 0x00060014 and LowPart
  // 0x00100200 give "Driver version (6): 20.16 (Build 512)".
  const DWORD high = static_cast<DWORD>(id.DriverVersion.HighPart);
  const DWORD low = id.DriverVersion.LowPart;
  std::string text;
  // Each call appends exactly one line, and an empty string gives a blank line.
  auto line = [&text](const std::string& s) { text += s + "\n"; };
  line("*** System Information ***");
  line("");
  line("--- Operating System Information ---");
  line(FormatString("Windows Version: %d.%d", osMajor, osMinor));
  line("");
  line("--- Application Information ---");
  line("");
  line(FormatString("Application name: %s", GetProductTitle().c_str()));
  line(FormatString("Game version: %s", GetGameVersion().c_str()));
  line(FormatString("Installation directory: %s", GetInstallDir().c_str()));
  line("");
  line("--- Graphic Card Information ---");
  line("");
  line(FormatString("Driver: %s", id.Driver));
  line(FormatString("Description: %s", id.Description));
  line(FormatString("Driver version (%d): %d.%d (Build %d)", int(high >> 16), int(high & 0xFFFF),
                    int(low >> 16), int(low & 0xFFFF)));
  line(FormatString("VendorId: %d", int(id.VendorId)));
  line(FormatString("DeviceId: %d", int(id.DeviceId)));
  line(FormatString("SubSysId: %d", int(id.SubSysId)));
  line(FormatString("Revision: %d", int(id.Revision)));
  line(FormatString("WHQLLevel: 0x%X", unsigned(id.WHQLLevel)));
  line("");
  return text;
}

// Both outputs are zeroed first, so a failed uname, or a release that does not start with digits,
// leaves 0 and 0; a release of "6.8.0-45" gives 6 and 8.
void GetKernelVersion(int* major, int* minor) {
  *major = *minor = 0;
  struct utsname name;
  if (::uname(&name) != 0) return;
  std::sscanf(name.release, "%d.%d", major, minor);
}

bool WritePrivateFile(const std::string& path, const std::string& text) {
  // O_TRUNC is left out so that nothing is emptied before the checks below pass. O_NOFOLLOW
  // refuses a link as the last component, and 0600 applies only when the file is created.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat st;
  // The file is truncated only when it is a regular file owned by this user with a single link, so
  // a hard link to someone else's file is not overwritten.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && st.st_nlink == 1 &&
            ::ftruncate(fd, 0) == 0;
  size_t done = 0;
  // Loops over partial writes; a result of 0 counts as a failure, which also ends the loop.
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  // close runs even after a failure, so the descriptor is released, and a failing close also makes
  // the result false.
  return ::close(fd) == 0 && ok;
}

void ShowSystemReport() {
  int major = 0, minor = 0;
  GetKernelVersion(&major, &minor);
  const std::string text = BuildSystemReport(major, minor, g_Engine.AdapterIdentifier());
  const std::string folder = GetTempDataDir();
  const std::string path = folder + kPathSeparator + kSystemReportFileName;
  // Short-circuit order: nothing is written when the folder cannot be made.
  if (!CreatePrivateFolder(folder) || !WritePrivateFile(path, text)) {
    Shell().MessageBox("Error", LoadResString(IDS_APP_NAME), MB_OK);
    return;
  }
  if (!Shell().OpenDocument(path)) SayNotOpened(IDS_REPORT_NOT_SHOWN, path);
}

// ---- update check -------------------------------------------------------------------
namespace {
// Where the maker's site keeps this product's version information.
constexpr const char* kUpdateCheckPath = "ravelle/";
}  // namespace

// Flag and value pairs in a fixed order: twelve entries, or fourteen for the automatic check.
std::vector<std::string> UpdateCheckArguments(bool automatic) {
  std::vector<std::string> args = {"/lang",           GetLanguage(),    "/name",
                                   GetProductTitle(), "/appversion",    GetGameVersion(),
                                   "/releasedate",    GetReleaseDate(), "/checkurl",
                                   kUpdateCheckPath,  "/homepageurl",   LoadResString(IDS_URL_PRODUCT_HOME)};
  if (automatic) {
    args.push_back("/autoclose");
    args.push_back("true");
  }
  return args;
}

std::string UpdateCheckerPath() { return GetInstallDir() + kPathSeparator + "Tidewatch"; }

namespace {
UpdateCheckLaunch StartUpdateChecker(bool automatic) {
  // Without this test the path would be only the separator and the program's name.
  if (GetInstallDir().empty()) return UpdateCheckLaunch::NotInstalled;
  const std::string program = UpdateCheckerPath();
  std::error_code error;
  // The error_code overload makes a missing or unreadable path return false instead of throwing.
  if (!std::filesystem::is_regular_file(program, error)) return UpdateCheckLaunch::NotInstalled;
  // Here the file exists, so a failed launch is told apart from a missing checker.
  if (!Shell().LaunchProgram(program, UpdateCheckArguments(automatic))) return UpdateCheckLaunch::NotStarted;
  return UpdateCheckLaunch::Started;
}
}  // namespace

UpdateCheckLaunch LaunchUpdateCheck(bool automatic) {
  const UpdateCheckLaunch result = StartUpdateChecker(automatic);
  // The time is stored whatever the result, so a launch that failed still counts as a check.
  SetLastNewVersionCheckTime(WallTime());
  return result;
}

void CheckForUpdates() {
  const UpdateCheckLaunch result = LaunchUpdateCheck(false);
  if (result == UpdateCheckLaunch::Started) return;
  // Only the two failures reach here; each picks its own text, and both name the checker's path.
  const bool missing = result == UpdateCheckLaunch::NotInstalled;
  SayNotOpened(missing ? IDS_UPDATE_CHECKER_MISSING : IDS_UPDATE_CHECKER_NOT_STARTED, UpdateCheckerPath());
}
