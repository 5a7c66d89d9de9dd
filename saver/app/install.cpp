/*
 * Installs the program as the desktop's screen saver by recording its path and an active flag in
 * the profile and writing a desktop entry that starts it with --root. DesktopEntryText builds the
 * entry with two escaping helpers, one for plain string values and one for quoting the Exec
 * argument. SetDesktopScreensaver attempts both writes even when the first one fails, and reports
 * success only when both succeed.
 */
#include "saver/app/install.h"

#include <cstdlib>
#include <filesystem>

#include "platform/data_file.h"
#include "platform/settings/profile.h"
#include "resources/strings.h"
#include "saver/saver_options.h"
#include "support/string_table.h"

std::string DesktopEntryFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  std::string base;
  // A relative XDG_DATA_HOME is ignored; when HOME is unset as well, the base becomes
  // "/.local/share".
  if (dataHome && dataHome[0] == '/') {
    base = dataHome;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.local/share";
  }
  return base + "/applications/screensavers";
}

std::string QuoteExecArgument(const std::string& argument) {
  // A path with none of these characters is used bare.
  if (argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`=%") == std::string::npos) return argument;
  std::string quoted = "\"";
  for (char c : argument) {
    // Inside the double quotes these four characters get a backslash, so a"b becomes "a\"b".
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  // Desktop entry values themselves escape the backslash once more.
  std::string value;
  // Each backslash is then doubled for the entry's own escaping: a\b first becomes "a\\b", then
  // "a\\\\b".
  for (char c : quoted) value += (c == '\\') ? std::string("\\\\") : std::string(1, c);
  return value;
}

std::string DesktopEntryString(const std::string& value) {
  std::string escaped;
  for (char c : value) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\t': escaped += "\\t"; break;
      case '\r': escaped += "\\r"; break;
      default: escaped += c;
    }
  }
  // Only a leading space becomes \s; spaces further in stay as they are.
  if (!escaped.empty() && escaped[0] == ' ') escaped.replace(0, 1, "\\s");
  return escaped;
}

std::string DesktopEntryText(const std::string& programPath) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         LoadResString(IDS_APP_NAME) +
         "\n"
         "Comment=" +
         LoadResString(IDS_SAVER_PRODUCT_TITLE) +
         "\n"
         "TryExec=" +
         DesktopEntryString(programPath) +
         "\n"
         "Exec=" +
         QuoteExecArgument(programPath) +
         " --root\n"
         "Categories=Screensaver;\n"
         "OnlyShowIn=" +
         std::string(kScreensaverDesktops) +
         "\n"
         "NoDisplay=true\n";
}

bool SetDesktopScreensaver(const std::string& programPath) {
  using namespace saver_profile;
  // The profile is saved first, and a failed save does not stop the entry from being written.
  const bool saved = ProfileChange()
                         .SetString(kDesktopSaverPath.section, kDesktopSaverPath.entry, programPath)
                         .SetBool(kDesktopSaverActive.section, kDesktopSaverActive.entry, true)
                         .Save() == ProfileFault::None;
  const std::string folder = DesktopEntryFolder();
  std::error_code error;
  // Errors from creating the folder are not checked here; only the result of the write counts.
  std::filesystem::create_directories(folder, error);
  // Replaced like every other file: never written through a pipe or a
  // device at the entry's name, which would hold the install for ever.
  const bool written =
      ReplaceFileWhole(folder + "/" + kDesktopEntryName, DesktopEntryText(programPath)).empty();
  // Both the profile values and the entry must have been written for success.
  return saved && written;
}
