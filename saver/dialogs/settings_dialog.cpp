/*
 * Shows the saver's settings. Three check boxes are read from the saved options on opening and
 * written back on OK, and other buttons open the image folder manager, the About box and help. The
 * folder manager saves its own changes through its own OK, independently of OK or Cancel here.
 * RunSettingsDialog runs the dialog and then, if help was opened and is still shown, waits until
 * the help window is destroyed.
 */
#include "saver/dialogs/settings_dialog.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

#include "platform/settings/profile.h"
#include "platform/toolkit/help_viewer.h"
#include "platform/toolkit/shell.h"
#include "resources/settings_saving.h"
#include "resources/strings.h"
#include "saver/dialogs/about_dialog.h"
#include "saver/dialogs/dialog_pictures.h"
#include "saver/dialogs/manage_images_dialog.h"
#include "saver/picture_lists.h"
#include "saver/saver_options.h"
#include "saver/saver_text_ids.h"
#include "support/controls/dialog_kit.h"
#include "support/controls/hrx_dialog_item.h"
#include "support/string_table.h"

CSettingsDialog::CSettingsDialog(QWidget* parent) : QDialog(parent) {
  SetUpDialog(this, 384, 185, QString::fromStdString(GetProductTitle()), SaverIcon());
  // The size SetUpDialog gave from 384 × 185 dialog units becomes fixed.
  setFixedSize(size());
  InitControls();
  // The check boxes start from the saved options each time the dialog opens, not from any earlier
  // dialog's state.
  const ScreensaverOptions options = ReadScreensaverOptions();
  m_closeMouseMove = options.closeMouseMove ? 1 : 0;
  m_showFps = options.showFps ? 1 : 0;
  Check(kSettingsCloseOnMouseMove)->setChecked(m_closeMouseMove != 0);
  Check(kSettingsShowFps)->setChecked(m_showFps != 0);
  Check(kSettingsLimitFps)->setChecked(options.limitFpsToRefreshRate);
}

void CSettingsDialog::InitControls() {
  AddBoldGroup(this, kSettingsImagesGroup, DialogText(IDS_SAVER_GROUP_IMAGES),
               DialogUnits(this, 7, 7, 370, 50));
  AddWrappingLabel(this, 0, DialogText(IDS_SAVER_IMAGES_NOTE), DialogUnits(this, 16, 22, 250, 28));
  auto* manage = AddButton(this, kSettingsManageImages, DialogText(IDS_SAVER_MANAGE_IMAGES),
                           DialogUnits(this, 276, 24, 92, 16), EnterKey::ToFocused);
  AddBoldGroup(this, kSettingsOptionsGroup, DialogText(IDS_SAVER_GROUP_OPTIONS),
               DialogUnits(this, 7, 63, 370, 90));
  AddCheckBox(this, kSettingsCloseOnMouseMove, DialogText(IDS_SAVER_CLOSE_MOUSE_MOVE),
              DialogUnits(this, 16, 78, 352, 12));
  AddCheckBox(this, kSettingsShowFps, DialogText(IDS_SAVER_SHOW_FPS), DialogUnits(this, 16, 96, 352, 12));
  // This check box's text wraps over two lines, with its mark beside the first line.
  AddWrappingCheckBox(this, kSettingsLimitFps, DialogText(IDS_SAVER_LIMIT_FPS),
                      DialogUnits(this, 16, 114, 352, 26), MarkBeside::FirstLine);
  auto* help = AddButton(this, kSettingsHelp, DialogText(IDS_SAVER_HELP), DialogUnits(this, 7, 162, 60, 16),
                         EnterKey::ToFocused);
  auto* about = AddButton(this, kSettingsAbout, DialogText(IDS_SAVER_ABOUT),
                          DialogUnits(this, 71, 162, 60, 16), EnterKey::ToFocused);
  auto* checkUpdates = AddButton(this, kSettingsCheckUpdates, DialogText(IDS_SAVER_CHECK_UPDATES),
                                 DialogUnits(this, 135, 162, 80, 16), EnterKey::ToFocused);
  checkUpdates->hide();
  auto* ok = AddButton(this, IDOK, DialogText(IDS_SAVER_OK), DialogUnits(this, 253, 162, 60, 16),
                       EnterKey::ToFocused);
  auto* cancel = AddButton(this, IDCANCEL, DialogText(IDS_SAVER_CANCEL), DialogUnits(this, 317, 162, 60, 16),
                           EnterKey::ToFocused);
  ok->setDefault(true);
  connect(manage, &QPushButton::clicked, this, [this] { OnBnClickedManageImages(); });
  connect(help, &QPushButton::clicked, this, [this] { OnBnClickedHelp(); });
  connect(about, &QPushButton::clicked, this, [this] { OnBnClickedAbout(); });
  connect(ok, &QPushButton::clicked, this, [this] { OnBnClickedOk(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The platform's help key opens help in the same way as the Help button.
  auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
  connect(f1, &QShortcut::activated, this, [this] { OnBnClickedHelp(); });
}

QCheckBox* CSettingsDialog::Check(int id) const { return static_cast<QCheckBox*>(GetDlgItem(this, id)); }

// This runs modally over the settings. Folder changes are saved by that dialog's own OK, so Cancel
// here does not undo them.
void CSettingsDialog::OnBnClickedManageImages() {
  CManageImagesDialog dialog(this);
  dialog.exec();
}

void CSettingsDialog::OnBnClickedAbout() {
  CSaverAboutDialog dialog(this);
  dialog.exec();
}

void CSettingsDialog::OnBnClickedHelp() { ShowSaverHelp(); }

void CSettingsDialog::OnBnClickedOk() {
  // The check box states are copied into m_closeMouseMove and m_showFps as 0 or 1 before being
  // saved as bools.
  m_closeMouseMove = Check(kSettingsCloseOnMouseMove)->isChecked() ? 1 : 0;
  m_showFps = Check(kSettingsShowFps)->isChecked() ? 1 : 0;
  ScreensaverOptions options;
  options.closeMouseMove = m_closeMouseMove != 0;
  options.showFps = m_showFps != 0;
  options.limitFpsToRefreshRate = Check(kSettingsLimitFps)->isChecked();
  // The dialog closes only when the save succeeds; otherwise it stays open with the choices
  // intact.
  if (SaveSettingsOrSay(ScreensaverOptionsChange(options), GetProductTitle())) accept();
}

void RunSettingsDialog(QWidget* parent) {
  {
    // The dialog is destroyed at the end of its own scope, before any wait, so the settings window
    // is gone while help remains.
    CSettingsDialog dialog(parent);
    dialog.exec();
  }
  // Help opened from the settings stays to be read until its reader closes it.
  QPointer<QWidget> help = HelpViewerWindow();
  // With no help window, or a hidden one, this returns at once; QPointer becomes null if help is
  // deleted.
  if (!help || !help->isVisible()) return;
  QEventLoop loop;
  // Only the destruction of the help window ends this local loop, which keeps the program running
  // until the reader closes help.
  QObject::connect(help, &QObject::destroyed, &loop, &QEventLoop::quit);
  loop.exec();
}
