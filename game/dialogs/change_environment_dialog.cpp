/*
 * Lets the player choose the table's environment from a list. The list holds the environment
 * files, sorted by their name in the stored language, and then one custom entry whose texture is a
 * picture the player picks. Changing the row refreshes the preview and the buttons. OK is enabled
 * only when the selected entry parsed and its texture loaded; it then stores the entry's file name
 * and the custom picture path in the profile. The custom entry is always the last element of
 * m_entries, and OnSelectImage and OnOk take it from there.
 */
#include "game/dialogs/change_environment_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <algorithm>

#include "game/game_profile.h"
#include "resources/strings.h"
#include "support/support.h"

// Sections: layout - list - preview - buttons

namespace {
// The custom entry is told apart by its file path, not by its position in the list.
bool IsCustom(const EnvironmentInfo& info) { return info.m_filePath == kCustomEnvironment; }
}  // namespace

// ---- layout ----------------------------------------------------------------------
CChangeEnvironmentDialog::CChangeEnvironmentDialog(QWidget* parent)
    : CGameDialog(kChangeEnvironmentHelpTopic, parent) {
  // The controls must exist before the list fills m_list. UpdatePreview sets m_previewLoaded,
  // which UpdateButtons then reads.
  BuildControls();
  InitEnvironmentList();
  UpdatePreview();
  UpdateButtons();
}

CChangeEnvironmentDialog::~CChangeEnvironmentDialog() = default;

void CChangeEnvironmentDialog::BuildControls() {
  setWindowTitle(DialogText(IDS_ENV_TITLE));
  // This comes first because it may make the font smaller. Every Units call after it uses the
  // resulting unit.
  SetFixedUnits(427, 205);
  AddBoldGroup(this, kEnvGroup, DialogText(IDS_ENV_TABLE_APPEARANCE), Units(7, 7, 413, 167));
  m_list = Place(this, new QListWidget, kEnvList, Units(15, 21, 190, 145));
  m_preview = Place(this, new QLabel, kEnvPreview, Units(215, 21, 130, 118));
  m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // On the white square, above the preview.
  m_unreadable =
      AddWrappingLabel(this, kEnvUnreadableText, DialogText(IDS_PICTURE_UNREADABLE),
                       QRect(m_preview->pos(), QSize(kPreviewSize, kPreviewSize)).adjusted(8, 8, -8, -8));
  m_unreadable->setAlignment(Qt::AlignCenter);
  QPalette dark = m_unreadable->palette();  // the square is white whatever the style
  dark.setColor(QPalette::WindowText, Qt::black);
  m_unreadable->setPalette(dark);
  m_unreadable->hide();
  // Under the preview square, whatever the font.
  QPushButton* select = AddButton(this, kEnvSelectImage, DialogText(IDS_ENV_SELECT_IMAGE),
                                  Units(215, 145, 100, 15), EnterKey::ToDefault);
  // The y that Units gave is replaced by the preview's top plus kPreviewSize plus 4 dialog units.
  select->move(m_preview->x(), m_preview->y() + kPreviewSize + Units(0, 0, 0, 4).height());
  AddHelpButton(Units(7, 183, 60, 15));
  QPushButton* ok =
      AddButton(this, IDOK, DialogText(IDS_DLG_OK), Units(293, 183, 60, 15), EnterKey::ToDefault);
  ok->setDefault(true);
  QPushButton* cancel =
      AddButton(this, IDCANCEL, DialogText(IDS_DLG_CANCEL), Units(360, 183, 60, 15), EnterKey::ToDefault);

  connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Item<QPushButton>(kEnvSelectImage), &QPushButton::clicked, this, [this] { OnSelectImage(); });
}

// ---- list ------------------------------------------------------------------------
void CChangeEnvironmentDialog::InitEnvironmentList() {
  const GameProfileSnapshot stored;
  const bool french = stored.Language() == "french";
  std::vector<std::string> files;
  ListEnvironmentFiles(files);
  for (const std::string& file : files) {
    Entry entry;
    // A file that does not parse is still listed, under its file name, with valid false;
    // UpdateButtons keeps OK disabled for it.
    entry.valid = ParseEnvironmentFile(entry.info, GetEnvironmentsDir() + kPathSeparator + file);
    if (!entry.valid) {
      // Shown under its file name; never chosen.
      entry.info = EnvironmentInfo{};
      entry.info.m_filePath = GetEnvironmentsDir() + kPathSeparator + file;
      entry.info.m_nameEnglish = entry.info.m_nameFrench = file;
    }
    m_entries.push_back(entry);
  }
  const auto name = [french](const Entry& e) {
    return QString::fromStdString(french ? e.info.m_nameFrench : e.info.m_nameEnglish);
  };
  // Names are compared without letter case, so "beach" comes before "Forest". The stable sort
  // keeps the files' listed order for names that compare equal.
  std::stable_sort(m_entries.begin(), m_entries.end(), [&](const Entry& a, const Entry& b) {
    return name(a).compare(name(b), Qt::CaseInsensitive) < 0;
  });

  // Appended after sorting, so it stays last whatever its name. Its picture is the last stored
  // custom file, which may be empty.
  Entry custom;
  custom.info.m_filePath = kCustomEnvironment;
  custom.info.m_nameEnglish = "[ Custom ]";
  custom.info.m_nameFrench = "[ Personnalisé ]";
  custom.info.m_textureFileName = stored.Get(profile::kLastEnvCustomFile);
  custom.info.m_tileWidth = kDefaultTileWidth;
  m_entries.push_back(custom);

  for (const Entry& entry : m_entries) m_list->addItem(name(entry));
  // Row 0 is the fallback when no entry matches the stored name. The match uses
  // GetFileNameFromPath, as OnOk does when it stores the name, so a file entry and the custom
  // entry are both found again; the first match wins.
  m_list->setCurrentRow(0);
  const std::string storedFile = stored.Get(profile::kLastEnvFile);
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (GetFileNameFromPath(m_entries[i].info.m_filePath) == storedFile) {
      m_list->setCurrentRow(static_cast<int>(i));
      break;
    }
  connect(m_list, &QListWidget::currentRowChanged, this, [this] {
    UpdatePreview();
    UpdateButtons();
  });
}

CChangeEnvironmentDialog::Entry& CChangeEnvironmentDialog::Selected() {
  // With no current row (-1), this gives row 0. m_entries always holds at least the custom entry,
  // so the upper bound is never negative.
  const int row = std::clamp(m_list->currentRow(), 0, static_cast<int>(m_entries.size()) - 1);
  return m_entries[row];
}

// ---- preview ---------------------------------------------------------------------
void CChangeEnvironmentDialog::UpdatePreview() {
  const EnvironmentInfo& info = Selected().info;
  std::string path;
  // The custom texture is a full path picked by the player. A file entry names its texture
  // relative to the textures folder, whose trailing separator is trimmed so that the join has a
  // single one. An empty texture name leaves the path empty, which loads nothing and is not called
  // unreadable.
  if (IsCustom(info)) {
    path = info.m_textureFileName;
  } else if (!info.m_textureFileName.empty()) {
    std::string folder = GetEnvironmentTexturesDir();
    TrimRight(folder, kPathSeparatorString);
    path = folder + kPathSeparator + info.m_textureFileName;
  }
  PicturePreview picture = LoadPicturePreview(path, kPreviewSize, kPreviewSize);
  m_previewLoaded = picture.loaded;
  if (picture.loaded) {
    // The texture size is updated only when the picture loads; otherwise the previous values
    // remain.
    m_textureWidth = picture.width;
    m_textureHeight = picture.height;
  } else {
    // A white 128x128 blank, fitted to the box, takes the missing picture's place so that the
    // preview square keeps its size. The unreadable flag is kept aside first, because
    // FitPicturePreview returns a new value with it false.
    QImage blank(128, 128, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const bool unreadable = picture.unreadable;
    picture = FitPicturePreview(blank, kPreviewSize, kPreviewSize);
    picture.unreadable = unreadable;
  }
  m_preview->setPixmap(picture.preview);
  m_preview->resize(picture.preview.size());
  // The message shows only for a named picture that failed to load, never for an empty path.
  m_unreadable->setVisible(picture.unreadable);
}

void CChangeEnvironmentDialog::UpdateButtons() {
  const Entry& entry = Selected();
  Item<QWidget>(kEnvSelectImage)->setVisible(IsCustom(entry.info));
  Item<QWidget>(IDOK)->setEnabled(m_previewLoaded && entry.valid);
}

// ---- buttons -----------------------------------------------------------------------
void CChangeEnvironmentDialog::OnSelectImage() {
  // back() is the custom entry. The chooser opens in the folder of its current picture, or in its
  // own default folder when there is none.
  Entry& custom = m_entries.back();
  const std::string folder = custom.info.m_textureFileName.empty()
                                 ? std::string()
                                 : GetFolderFromPath(custom.info.m_textureFileName);
  const std::string chosen = CurrentFileChooser()(this, DialogText(IDS_ENV_OPEN_PICTURE), folder,
                                                  QtFileFilter(LoadResString(IDS_PICTURE_FILE_FILTER)));
  // A cancelled chooser returns "", and nothing changes.
  if (chosen.empty()) return;
  custom.info.m_filePath = kCustomEnvironment;
  custom.info.m_textureFileName = chosen;
  // The select button is visible only while the custom row is selected, so Selected() here is the
  // entry just changed.
  UpdatePreview();
  UpdateButtons();
}

void CChangeEnvironmentDialog::OnOk() {
  const Entry& entry = Selected();
  // The same check as the one that enables OK, made again before saving.
  if (!m_previewLoaded || !entry.valid) return;
  // The custom picture is stored even when a file entry is chosen, so it is offered again next
  // time. The dialog closes only when the save succeeded.
  const bool saved = GameProfileChange()
                         .Set(profile::kLastEnvFile, GetFileNameFromPath(entry.info.m_filePath))
                         .Set(profile::kLastEnvCustomFile, m_entries.back().info.m_textureFileName)
                         .SaveOrSay();
  if (saved) accept();
}
