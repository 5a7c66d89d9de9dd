/*
 * Gives the dialogs their file and help services: the picture files of a folder, one picture read
 * through a size-limited data file, an image type from a file extension, and a help page opened by
 * topic. A help page's path is built from the install folder, the current language and the topic
 * number. When the page cannot be shown, a warning box gives that path instead.
 */
#include "game/dialog_services.h"

#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QImageReader>

#include "game/game_profile.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/data_file.h"
#include "platform/toolkit/help_viewer.h"
#include "platform/toolkit/shell.h"
#include "resources/strings.h"
#include "support/string_table.h"
#include "support/support.h"

std::vector<std::string> ListPictureFiles(const std::string& folder) {
  std::vector<std::string> names;
  ListFilesInFolder(folder, names, kPictureExtensions);
  return names;
}

// The descriptor comes from OpenDataFile with kMaxPictureFileBytes as its limit, and a negative
// one gives a null image. Once the QFile has opened it, AutoCloseHandle makes the QFile close it.
// When that open fails, it is closed here so that it does not stay open.
QImage ReadPictureFile(const std::string& path) {
  const int fd = OpenDataFile(path, kMaxPictureFileBytes);
  if (fd < 0) return {};
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return {};
  }
  QImageReader reader(&file);
  // The reader takes the format from the content and returns the pixels as stored, with no turn
  // from an orientation tag.
  reader.setAutoTransform(false);
  return reader.read();
}

int GetImageTypeFromExtension(const std::string& path) {
  std::string extension = GetFileExtension(path);
  // The extension is lowered first, so "PHOTO.JPEG" gives kImageTypeJpeg; any other extension, or
  // none, gives kImageTypeUnknown.
  ToLowerString(extension);
  if (extension == "bmp") return kImageTypeBmp;
  if (extension == "gif") return kImageTypeGif;
  if (extension == "jpg" || extension == "jpeg") return kImageTypeJpeg;
  if (extension == "png") return kImageTypePng;
  return kImageTypeUnknown;
}

std::string GetHelpPagePath(int topic) {
  // Topic 12, for example, gives the install folder, then Help, then the language's folder, then
  // "12.html", joined by kPathSeparator.
  return GetInstallDir() + kPathSeparator + "Help" + kPathSeparator + GetLanguage() + kPathSeparator +
         std::to_string(topic) + ".html";
}

QWidget* HelpWindow() { return HelpViewerWindow(); }

void ShowHelp(int topic) {
  const std::string path = GetHelpPagePath(topic);
  if (!ShowHelpPage(path, GetProductTitle(), HelpButtonTexts()))
    Shell().MessageBox(FormatResString(IDS_HELP_PAGE_MISSING, path.c_str()), GetProductTitle(),
                       MB_OK | MB_ICONWARNING);
}
