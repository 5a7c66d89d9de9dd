/*
 * Implements the shared dialog base, the picture previews and the desktop choosers that can be
 * replaced. The base keeps a dialog unit taken from its font, and Units converts every control
 * rectangle through it. FitUnits can shrink the font and take the unit again so that a fixed-size
 * dialog fits its screen, which is why SetFixedUnits must run before any control is placed. The
 * picture lister and both choosers are function-local statics that can be replaced; a null
 * function restores the default.
 */
#include "game/dialogs/game_dialog.h"

#include <QFileDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cctype>

#include "game/dialog_services.h"
#include "platform/picture_scale.h"
#include "platform/toolkit/window_fit.h"
#include "resources/strings.h"
#include "support/string_table.h"
#include "support/support.h"

// Sections: dialog base - pictures - desktop seams

// ---- dialog base ---------------------------------------------------------------
CGameDialog::CGameDialog(int helpTopic, QWidget* parent)
    : QDialog(parent), m_helpTopic(helpTopic), m_unit(DialogUnitOf(font())) {}

QRect CGameDialog::Units(int x, int y, int width, int height) const {
  return UnitsToPixels(m_unit, x, y, width, height);
}

void CGameDialog::SetFixedUnits(int width, int height) {
  // FitUnits runs first, so the fixed size comes from the unit after any shrinking.
  FitUnits(width, height);
  setFixedSize(Units(0, 0, width, height).size());
}

void CGameDialog::FitUnits(int width, int height) {
  // For example, a 9-point font that does not fit goes to 8.75, then 8.5, and so on, until the
  // dialog fits or the next step would go below kLeastFontPoints.
  constexpr double kStep = 0.25;  // points
  const PixelSize room = RoomForWindowOver(parentWidget());
  const auto fits = [&] {
    const QSize size = Units(0, 0, width, height).size();
    return size.width() <= room.width && size.height() <= room.height;
  };
  // A room that is zero or negative in either direction leaves the font as it is.
  if (room.width <= 0 || room.height <= 0 || fits()) return;
  QFont smaller = font();
  // A font set in pixels reports a point size of -1, so the point size it renders at is taken
  // instead, which lets the steps work.
  if (smaller.pointSizeF() <= 0) smaller.setPointSizeF(QFontInfo(smaller).pointSizeF());  // a pixel size
  // The limit is checked before each step. A 6.2-point font stops at 6.2, because 5.95 would be
  // below 6.0.
  while (!fits() && smaller.pointSizeF() - kStep >= kLeastFontPoints) {
    smaller.setPointSizeF(smaller.pointSizeF() - kStep);
    setFont(smaller);
    // The unit is taken again at each step, so that fits() measures with the new font.
    TakeUnitsFromFont();
  }
}

void CGameDialog::OnHelp() {
  if (m_helpTopic != 0) ShowHelp(m_helpTopic);
}

void CGameDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && m_helpTopic != 0) {
    OnHelp();
    return;
  }
  // All other keys, and F1 when there is no topic, go to QDialog, which keeps Escape and Enter
  // working.
  QDialog::keyPressEvent(event);
}

QPushButton* CGameDialog::AddHelpButton(const QRect& rect) {
  QPushButton* help = AddButton(this, kHelpButtonId, DialogText(IDS_DLG_HELP), rect, EnterKey::ToDefault);
  connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });
  return help;
}

// ---- pictures ------------------------------------------------------------------
PicturePreview FitPicturePreview(const QImage& image, int boxWidth, int boxHeight) {
  PicturePreview out;
  // A null image gives the default value, with loaded and unreadable both false.
  if (image.isNull()) return out;
  out.loaded = true;
  out.width = image.width();
  out.height = image.height();
  RECT fitted{};
  FitRectKeepAspect(RECT{0, 0, out.width, out.height}, RECT{0, 0, boxWidth, boxHeight}, fitted);
  // For example, a 2000x10 picture in a 140x80 box would be under a pixel tall; it is kept 1 pixel
  // tall.
  const int w = std::max<int>(1, fitted.right - fitted.left);
  const int h = std::max<int>(1, fitted.bottom - fitted.top);
  out.preview =
      QPixmap::fromImage(ConvertedPicture(ScaledPicture(image, w, h), PicturePixels::PremultipliedArgb32));
  return out;
}

PicturePreview LoadPicturePreview(const std::string& path, int boxWidth, int boxHeight) {
  // An empty path returns loaded false with unreadable false, so the size text stays empty and
  // shows no error.
  if (path.empty()) return {};
  PicturePreview picture = FitPicturePreview(ReadPictureFile(path), boxWidth, boxHeight);
  picture.unreadable = !picture.loaded;
  return picture;
}

void ShowPicturePreview(QLabel* preview, QLabel* sizeText, const PicturePreview& picture) {
  if (!picture.loaded) {
    preview->clear();
    sizeText->setText(picture.unreadable ? DialogText(IDS_PICTURE_UNREADABLE) : QString());
    return;
  }
  preview->setPixmap(picture.preview);
  preview->resize(picture.preview.size());
  sizeText->setText(QString::fromStdString(
      FormatString(LoadResString(IDS_IMAGE_SIZE).c_str(), picture.width, picture.height)));
}

namespace {
PictureLister& CurrentPictureLister() {
  // Made at first use, so the lister can be replaced before or after any listing.
  static PictureLister lister = ListPictureFiles;
  return lister;
}
}  // namespace

std::vector<std::string> ListFolderPictures(const std::string& folder) {
  return CurrentPictureLister()(folder);
}

void SetPictureLister(PictureLister lister) {
  CurrentPictureLister() = lister ? std::move(lister) : PictureLister(ListPictureFiles);
}

bool SamePathIgnoringCase(const std::string& a, const std::string& b) {
  // Copies are lowered and then compared byte by byte, so "/Games/Pics" equals "/games/pics".
  std::string x = a, y = b;
  ToLowerString(x);
  ToLowerString(y);
  return x == y;
}

// ---- desktop seams -------------------------------------------------------------
namespace {
std::string DesktopFolder(QWidget* parent, const QString& caption, const std::string& start) {
  // Qt returns an empty string on cancel, which gives "" as FolderChooser promises.
  return QFileDialog::getExistingDirectory(parent, caption, QString::fromStdString(start)).toStdString();
}

std::string DesktopFile(QWidget* parent, const QString& caption, const std::string& folder,
                        const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, QString::fromStdString(folder), filter).toStdString();
}
}  // namespace

FolderChooser& CurrentFolderChooser() {
  static FolderChooser chooser = DesktopFolder;
  return chooser;
}

FileChooser& CurrentFileChooser() {
  static FileChooser chooser = DesktopFile;
  return chooser;
}

void SetFolderChooser(FolderChooser chooser) {
  CurrentFolderChooser() = chooser ? std::move(chooser) : FolderChooser(DesktopFolder);
}

void SetFileChooser(FileChooser chooser) {
  CurrentFileChooser() = chooser ? std::move(chooser) : FileChooser(DesktopFile);
}

QString QtFileFilter(const std::string& pipeFilter) {
  // Trace for "Pictures (*.bmp;*.jpg)|*.bmp;*.jpg||": the fields are the name, the patterns and
  // two empty strings. The first pair gives "Pictures (*.bmp *.BMP *.jpg *.JPG)", and the empty
  // third field ends the loop.
  const QStringList fields = QString::fromStdString(pipeFilter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < fields.size(); i += 2) {
    // An empty name is the "||" terminator; an odd field left at the end is ignored by the loop's
    // bound.
    if (fields[i].isEmpty()) break;
    QStringList patterns;
    for (const QString& pattern : fields[i + 1].split(QRegularExpression("[;,]"), Qt::SkipEmptyParts)) {
      patterns << pattern.toLower();
      // A pattern with no letters, such as "*", is added once, since its two cases are the same.
      if (pattern.toUpper() != pattern.toLower()) patterns << pattern.toUpper();
    }
    QString name = fields[i];
    const qsizetype open = name.lastIndexOf(" (");
    // The name's own parenthesised pattern list is removed, so that only the built list is shown.
    if (open > 0 && name.endsWith(')')) name.truncate(open);
    filters << name + " (" + patterns.join(' ') + ")";
  }
  return filters.join(";;");
}
