/*
 * Tests the change-environment dialog against a temporary installation holding three table
 * descriptions and their textures. Each description is a small XML file naming the English and
 * French titles and a texture. The list shows the tables sorted by the title in the profile's
 * language, with the custom entry last. The profile entries LastEnvFile and LastEnvCustomFile
 * choose the first selection and receive the result on OK. The file chooser is replaced by a
 * lambda, so the custom picture's path is fixed.
 */
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "dialog_fixture.h"
#include "game/dialogs/change_environment_dialog.h"
#include "profile_values.h"

namespace {

class ChangeEnvironment_Offscreen : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    Environment("001.txt", "Wood", "Bois", "wood.png");
    Environment("002.txt", "marble", "Marbre", "marble.png");
    Environment("003.txt", "Slate", "Ardoise", "slate.png");
    // wood.png is 1024x512, so its preview shows the scaling; the other two are 64x64.
    Picture("Environments/Textures/wood.png", 1024, 512);
    Picture("Environments/Textures/marble.png", 64, 64);
    Picture("Environments/Textures/slate.png", 64, 64);
  }
  void Environment(const std::string& file, const std::string& english, const std::string& french,
                   const std::string& texture) {
    // Every description gets a Width of 600; only the names and the texture differ.
    m_dir.WriteFile("Environments/" + file, "<Environment><NameEnglish>" + english +
                                                "</NameEnglish><NameFrench>" + french +
                                                "</NameFrench><TextureFileName>" + texture +
                                                "</TextureFileName><Width>600</Width></Environment>");
  }
  static QStringList Lines(const CChangeEnvironmentDialog& d) {
    QStringList out;
    auto* list = d.Item<QListWidget>(kEnvList);
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  static QSize Preview(const CChangeEnvironmentDialog& d) {
    return d.Item<QLabel>(kEnvPreview)->pixmap().size();
  }
  static bool OkEnabled(const CChangeEnvironmentDialog& d) { return d.Item<QPushButton>(IDOK)->isEnabled(); }
  // The line on the white square that says the picture cannot be read.
  static bool SaysUnreadable(const CChangeEnvironmentDialog& d) {
    // A missing label counts as not saying so, hence the null check.
    const QLabel* line = d.Item<QLabel>(kEnvUnreadableText);
    return line && !line->isHidden() && line->text() == "This picture cannot be read.";
  }
};

}  // namespace

TEST_F(ChangeEnvironment_Offscreen, ListsTheTablesByNameInTheLanguageWithCustomLast) {
  CChangeEnvironmentDialog english;
  EXPECT_EQ(english.windowTitle(), "Change Environment");
  // Sorting ignores letter case: "marble" comes before "Slate" and "Wood", although in plain byte
  // order lower-case letters sort after upper-case ones.
  EXPECT_EQ(Lines(english), QStringList({"marble", "Slate", "Wood", "[ Custom ]"}));
  EXPECT_EQ(english.Item<QListWidget>(kEnvList)->currentRow(), 2);  // 001.txt, the default
  // The preview fits a 192-pixel square and keeps the aspect ratio: 1024x512 scaled by 192/1024
  // gives 192x96.
  EXPECT_EQ(Preview(english), QSize(192, 96));
  EXPECT_TRUE(OkEnabled(english));
  EXPECT_TRUE(english.Item<QWidget>(kEnvSelectImage)->isHidden());

  testkit::ProfileWriteString("", "Language", "french");
  testkit::ProfileWriteString("Environments", "LastEnvFile", "002.TXT");  // another letter case names nothing
  CChangeEnvironmentDialog french;
  EXPECT_EQ(Lines(french), QStringList({"Ardoise", "Bois", "Marbre", "[ Personnalisé ]"}));
  // When the stored name matches no file, the first line is selected rather than 001.txt: here row
  // 0, "Ardoise".
  EXPECT_EQ(french.Item<QListWidget>(kEnvList)->currentRow(), 0);
}

// The custom entry needs a picture that loads; the one chosen is kept even
// when another table is confirmed. Cancel stores nothing.
TEST_F(ChangeEnvironment_Offscreen, ACustomPictureIsChosenThroughTheFileChooser) {
  testkit::ProfileWriteString("Environments", "LastEnvFile", "CUSTOM");
  testkit::ProfileWriteString("Environments", "LastEnvCustomFile", m_dir / "gone.jpg");
  const std::string photo = Picture("Photos/PHOTO.JPG", 300, 600);
  QString filterSeen;
  std::string folderSeen;
  SetFileChooser([&](QWidget*, const QString&, const std::string& folder, const QString& filter) {
    folderSeen = folder;
    filterSeen = filter;
    return photo;
  });
  {
    CChangeEnvironmentDialog dialog;
    // "CUSTOM" selects the custom line, row 3 after the three tables. Its picture gone.jpg does
    // not exist, so the white square and the unreadable message follow.
    EXPECT_EQ(dialog.Item<QListWidget>(kEnvList)->currentRow(), 3);
    EXPECT_FALSE(dialog.Item<QWidget>(kEnvSelectImage)->isHidden());
    EXPECT_EQ(Preview(dialog), QSize(192, 192));  // the white square
    EXPECT_EQ(dialog.Item<QLabel>(kEnvPreview)->pixmap().toImage().pixelColor(96, 96), QColor(Qt::white));
    EXPECT_TRUE(SaysUnreadable(dialog));
    EXPECT_FALSE(OkEnabled(dialog));

    dialog.Item<QPushButton>(kEnvSelectImage)->click();
    // The chooser opens in the folder of the stored custom picture, and the filter lists both
    // letter cases of each extension.
    EXPECT_EQ(folderSeen, m_dir.path());
    EXPECT_TRUE(filterSeen.contains("*.JPG")) << filterSeen.toStdString();
    EXPECT_TRUE(filterSeen.contains("*.jpg"));
    EXPECT_TRUE(filterSeen.startsWith("All Supported Files ("));
    // 300x600 scaled by 192/600 gives 96x192.
    EXPECT_EQ(Preview(dialog), QSize(96, 192));
    EXPECT_FALSE(SaysUnreadable(dialog));
    EXPECT_TRUE(OkEnabled(dialog));
    dialog.Item<QPushButton>(IDCANCEL)->click();
    // Cancel leaves the stored custom file as it was, even though a new picture had been chosen.
    EXPECT_EQ(Profile("Environments", "LastEnvCustomFile"), m_dir / "gone.jpg");
  }
  CChangeEnvironmentDialog dialog;
  // The picture chosen here is stored on OK, although the table confirmed is marble, at row 0.
  dialog.Item<QPushButton>(kEnvSelectImage)->click();
  dialog.Item<QListWidget>(kEnvList)->setCurrentRow(0);
  EXPECT_TRUE(dialog.Item<QWidget>(kEnvSelectImage)->isHidden());
  dialog.Item<QPushButton>(IDOK)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Profile("Environments", "LastEnvFile"), "002.txt");
  EXPECT_EQ(Profile("Environments", "LastEnvCustomFile"), photo);
  SetFileChooser(nullptr);
}

// A description that cannot be read is listed under its file name and can
// never be confirmed, so "LastEnvFile" is never stored empty; a table whose
// texture is missing cannot be confirmed either, and says why.
TEST_F(ChangeEnvironment_Offscreen, BrokenTablesCannotBeConfirmed) {
  m_dir.WriteFile("Environments/004.txt", "<Environment><NameEnglish>Half");
  Environment("005.txt", "Felt", "Feutre", "missing.png");
  testkit::ProfileWriteString("Environments", "LastEnvFile", "004.txt");
  CChangeEnvironmentDialog dialog;
  // The unreadable 004.txt is listed by its file name, which sorts before the titles. The stored
  // name selects it, and OK stays off.
  EXPECT_EQ(Lines(dialog), QStringList({"004.txt", "Felt", "marble", "Slate", "Wood", "[ Custom ]"}));
  EXPECT_EQ(dialog.Item<QListWidget>(kEnvList)->currentRow(), 0);
  EXPECT_FALSE(OkEnabled(dialog));
  dialog.Item<QListWidget>(kEnvList)->setCurrentRow(1);
  EXPECT_FALSE(dialog.PreviewLoaded());
  EXPECT_TRUE(SaysUnreadable(dialog));  // missing.png
  EXPECT_FALSE(OkEnabled(dialog));
  // Row 5 is the custom line: with no picture chosen, OK is off, but there is no unreadable
  // message.
  dialog.Item<QListWidget>(kEnvList)->setCurrentRow(5);
  EXPECT_FALSE(SaysUnreadable(dialog));  // the custom table, no picture chosen yet
  EXPECT_FALSE(OkEnabled(dialog));
  // Row 3 is Slate (003.txt), whose texture loads. The custom file entry stays empty because no
  // picture was ever chosen.
  dialog.Item<QListWidget>(kEnvList)->setCurrentRow(3);
  EXPECT_FALSE(SaysUnreadable(dialog));
  EXPECT_TRUE(OkEnabled(dialog));
  dialog.Item<QPushButton>(IDOK)->click();
  EXPECT_EQ(Profile("Environments", "LastEnvFile"), "003.txt");
  EXPECT_EQ(Profile("Environments", "LastEnvCustomFile"), "");
}
