// The toolkit's own texts follow the programs' language, and go back.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/toolkit/toolkit_language.h"

namespace {
// Holds the texts read from one file dialog and one yes/no box; replace comes straight from the
// QFileDialog translation context, so it reflects the loaded translation without a dialog showing
// it.
struct Shown {
  QString lookIn, fileName, accept, yes, no, replace;
};

// What a file dialog and a yes/no box made now say by themselves.
Shown WhatDialogsSay() {
  QFileDialog files;
  // Only the toolkit's own dialog reports its labels through labelText, and those are the texts a
  // translation changes.
  files.setOption(QFileDialog::DontUseNativeDialog);
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  return {files.labelText(QFileDialog::LookIn),
          files.labelText(QFileDialog::FileName),
          files.labelText(QFileDialog::Accept),
          box.button(QMessageBox::Yes)->text(),
          box.button(QMessageBox::No)->text(),
          QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")};
}
}  // namespace

TEST(ToolkitLanguage_Offscreen, StandardDialogsSpeakTheChosenLanguage) {
  const Shown english = WhatDialogsSay();
  // When French cannot be set, the test stops here and its message names the usual cause.
  ASSERT_TRUE(SetToolkitLanguage("french")) << "the toolkit's French translations are not installed";
  const Shown french = WhatDialogsSay();
  EXPECT_EQ(french.lookIn, QString::fromUtf8("Voir dans :"));
  // Only "Voir dans :" is pinned to an exact French text; the other five pairs are only required
  // to differ from the English ones.
  for (const auto& [en, fr] : {std::pair{english.fileName, french.fileName},
                               {english.accept, french.accept},
                               {english.yes, french.yes},
                               {english.no, french.no},
                               {english.replace, french.replace}})
    EXPECT_NE(en, fr) << en.toStdString();
  // Switching back must restore the English texts captured before, so a translation that is never
  // removed fails here.
  ASSERT_TRUE(SetToolkitLanguage("english"));
  const Shown back = WhatDialogsSay();
  EXPECT_EQ(back.lookIn, english.lookIn);
  EXPECT_EQ(back.yes, english.yes);
  EXPECT_EQ(back.replace, english.replace);
}
