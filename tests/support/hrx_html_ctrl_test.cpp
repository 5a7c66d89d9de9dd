/*
 * Checks, without a visible screen, how CHRXHtmlCtrl takes over a dialog's placeholder label,
 * shows local pages and hands other addresses to the shell, and how it copes with a picture that
 * is a named pipe; a last test checks one CHRXFont weight. The placeholder tests build a dialog
 * that holds the view as a member and let CreateHtmlCtrlInPlaceholder put it where the placeholder
 * was. The navigation tests record hand-offs through ScopedRecordingShell, whose addresses vector
 * grows by one for each address passed on. Pages and pictures are written into a testkit::TempDir
 * that is removed when each test ends.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTextDocument>
#include <QUrl>
#include <memory>

#include "platform/toolkit/shell.h"
#include "support/controls/hrx_dialog_item.h"
#include "support/controls/hrx_font.h"
#include "support/controls/hrx_html_ctrl.h"
#include "testkit.h"

namespace {

// A dialog that keeps the view as a member, with a sunken placeholder.
struct TutorialLikeDialog : QWidget {
  // The view is a member rather than a child made on the heap, so CreateHtmlCtrlInPlaceholder has
  // to work on a widget the caller already owns.
  CHRXHtmlCtrl html;
  QLabel* placeholder;
  TutorialLikeDialog() {
    resize(600, 400);
    placeholder = new QLabel("Static", this);
    placeholder->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // After the takeover, the view's geometry must equal these coordinates.
    placeholder->setGeometry(12, 20, 480, 300);
    // CreateHtmlCtrlInPlaceholder finds the placeholder by this ID; without it the call returns
    // false, as the next test shows.
    SetDlgCtrlID(placeholder, kHtmlPlaceholderId);
  }
};

}  // namespace

TEST(HtmlCtrl_Offscreen, TakesThePlaceholdersPlaceAndId) {
  auto dialog = std::make_unique<TutorialLikeDialog>();
  ASSERT_TRUE(CreateHtmlCtrlInPlaceholder(dialog.get(), dialog->html));
  EXPECT_EQ(dialog->html.parentWidget(), dialog.get());
  EXPECT_EQ(dialog->html.geometry(), QRect(12, 20, 480, 300));
  EXPECT_EQ(GetDlgCtrlID(&dialog->html), kHtmlPlaceholderId);
  // The placeholder is only hidden, so it stays a child of the dialog.
  EXPECT_TRUE(dialog->placeholder->isHidden());
  EXPECT_FALSE(dialog->html.isHidden());
  dialog->show();
  // With the dialog shown and the view resized to 300 x 200, a frame width of zero means the
  // viewport covers the whole widget.
  dialog->html.resize(300, 200);
  EXPECT_EQ(dialog->html.frameWidth(), 0);  // no border of its own shows
  EXPECT_EQ(dialog->html.viewport()->size(), QSize(300, 200));
  dialog.reset();  // the member view is destroyed once, with its dialog
}

TEST(HtmlCtrl_Offscreen, WithoutAPlaceholderNothingChanges) {
  QWidget dialog;
  CHRXHtmlCtrl html;
  // A dialog with no child of the placeholder ID and a null dialog both give false, and the view
  // keeps no parent.
  EXPECT_FALSE(CreateHtmlCtrlInPlaceholder(&dialog, html));
  EXPECT_EQ(html.parentWidget(), nullptr);
  EXPECT_FALSE(CreateHtmlCtrlInPlaceholder(nullptr, html));
}

TEST(HtmlCtrl_Offscreen, ShowsLocalPagesAndHandsOtherAddressesToTheShell) {
  ScopedRecordingShell shell;
  testkit::TempDir dir;
  // The space in the second file's name is written %20 in the link, so following the link must
  // decode it to find "02 Second.html" beside the shown page.
  const std::string first = dir.WriteFile("english/01 First.html",
                                          "<html><body><h1>First page</h1><a href='02%20Second.html'>next</a>"
                                          " <a href='https://example.org/more'>web</a></body></html>");
  dir.WriteFile("english/02 Second.html", "<html><body><p>Second page</p></body></html>");
  CHRXHtmlCtrl html;

  ASSERT_TRUE(html.Navigate(QString::fromStdString(first)));
  EXPECT_TRUE(html.toPlainText().contains("First page"));

  // The relative link is resolved against the folder of the page shown and replaces it.
  emit html.anchorClicked(QUrl("02%20Second.html"));  // a link between pages
  EXPECT_TRUE(html.toPlainText().contains("Second page"));

  // An https address goes to the shell, and the view keeps the page it had.
  emit html.anchorClicked(QUrl("https://example.org/more"));
  EXPECT_EQ(shell.addresses, std::vector<std::string>{"https://example.org/more"});
  EXPECT_TRUE(html.toPlainText().contains("Second page"));

  // A missing file and a folder both give false without touching the page shown.
  EXPECT_FALSE(html.Navigate(QString::fromStdString(dir / "english/missing.html")));
  EXPECT_FALSE(html.Navigate(QString::fromStdString(dir / "english")));  // a folder
  EXPECT_TRUE(html.toPlainText().contains("Second page"));               // the page stays

  // A file: URL is taken as well as a plain path.
  EXPECT_TRUE(html.Navigate(QUrl::fromLocalFile(QString::fromStdString(first)).toString()));
  EXPECT_TRUE(html.toPlainText().contains("First page"));
  // A mailto address gives true because the shell took it, although nothing new is shown.
  EXPECT_TRUE(html.Navigate("mailto:someone@example.org"));
  EXPECT_EQ(shell.addresses.back(), "mailto:someone@example.org");
}

// The view reads pages and pictures itself, through the opener: a picture
// that is a pipe draws as nothing instead of hanging the dialog, and a
// real one still shows.
TEST(HtmlCtrl_Offscreen, APictureThatIsAPipeDoesNotHangThePage) {
  testkit::TempDir dir;
  QImage picture(8, 6, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(dir / "real.png")));
  // mkfifo makes pipe.png a named pipe; opening it for reading would wait for a writer that never
  // comes.
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  const std::string page = dir.WriteFile(
      "page.html", "<html><body><p>Pictures</p><img src='pipe.png'><img src='real.png'></body></html>");
  CHRXHtmlCtrl html;
  html.resize(300, 200);
  ASSERT_TRUE(html.Navigate(QString::fromStdString(page)));
  html.grab();  // lays the page out, which loads its pictures
  EXPECT_TRUE(html.toPlainText().contains("Pictures"));
  // The loaded picture may be stored as raw bytes or as a pixmap, so both forms are decoded before
  // its size is compared with the 8 x 6 picture saved above.
  const QVariant real = html.document()->resource(QTextDocument::ImageResource, QUrl("real.png"));
  const QImage shown = real.typeId() == QMetaType::QByteArray ? QImage::fromData(real.toByteArray())
                                                              : real.value<QPixmap>().toImage();
  EXPECT_EQ(shown.size(), QSize(8, 6)) << real.typeName();
}

// Weight 700 is QFont::Bold, so the box turns bold while its family and point size stay those of a
// default QGroupBox.
TEST(HrxFont_Offscreen, Weight700MakesABoldGroupBoxFont) {
  QGroupBox box("Image list");
  CHRXFont bold(box.font());
  bold.setWeight(QFont::Weight(700));
  box.setFont(bold);
  EXPECT_TRUE(box.font().bold());
  EXPECT_EQ(box.font().family(), QGroupBox().font().family());
  EXPECT_EQ(box.font().pointSizeF(), QGroupBox().font().pointSizeF());
}
