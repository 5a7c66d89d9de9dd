/*
 * Headless Qt tests for the game's small dialogs: the game menu's buttons and keys, the about
 * box's labels and links, the tutorial window's paging and lifetime, and the help topic each
 * dialog opens. Each test builds real dialog objects on DialogFixture and drives them with QTest
 * clicks, keys or zero-delay timers. Results are read back through the fixture's recording shell
 * (m_shell), its temporary folder (m_dir) and the help-viewer accessors. Tutorial and help pages
 * are written into m_dir before the dialog that reads them is built.
 */
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "dialog_fixture.h"
#include "game/dialog_services.h"
#include "game/dialogs/about_dialog.h"
#include "game/dialogs/change_environment_dialog.h"
#include "game/dialogs/game_menu_dialog.h"
#include "game/dialogs/new_puzzle_dialog.h"
#include "game/dialogs/options_dialog.h"
#include "game/dialogs/select_image_dialog.h"
#include "game/dialogs/tutorial_dialog.h"
#include "platform/toolkit/help_viewer.h"
#include "profile_values.h"
#include "support/controls/hrx_hyperlink.h"

namespace {
using GameMenu_Offscreen = DialogFixture;
using About_Offscreen = DialogFixture;
using Tutorial_Offscreen = DialogFixture;
using DialogHelp_Offscreen = DialogFixture;
}  // namespace

// Each button chooses its command once and closes the menu; the frame posts
// it after exec() returned. Cancel, Enter and Escape choose nothing.
TEST_F(GameMenu_Offscreen, ButtonsChooseTheirCommandAndClose) {
  // Pairs each button id with the command ChosenCommand must report afterwards; IDCANCEL pairs
  // with 0, which means nothing was chosen.
  const struct {
    int button;
    int command;
  } cases[] = {{kMenuSave, kCommandSavePuzzle},
               {kMenuFullScreen, kCommandFullScreen},
               {kMenuStartScreen, kCommandShowStartScreen},
               {IDCANCEL, 0}};
  for (const auto& c : cases) {
    CGameMenuDialog menu;
    // Starts at -1 so a value never read back differs from every expected command, including 0.
    int seen = -1;
    // exec() blocks in its own event loop, so the click is queued on a zero-delay timer that fires
    // inside that loop; the by-reference captures of c and menu stay valid because exec() returns
    // within this iteration.
    QTimer::singleShot(0, &menu, [&] { menu.Item<QPushButton>(c.button)->click(); });
    menu.exec();
    seen = menu.ChosenCommand();
    EXPECT_EQ(seen, c.command) << c.button;
    EXPECT_FALSE(menu.isVisible());
  }
  // Two freshly built, never shown menus are compared, so this checks the size the dialog starts
  // with against the size Units gives for the template rectangle.
  EXPECT_EQ(CGameMenuDialog().size(), CGameMenuDialog().Units(0, 0, 203, 164).size());  // the template's size
  // The key is sent to the Save button itself, yet neither key may choose Save: only a click
  // chooses a command.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    CGameMenuDialog menu;
    // show() rather than exec(), so keyClick runs without a nested loop and isVisible then tells
    // whether the key closed the menu.
    menu.show();
    QTest::keyClick(menu.Item<QPushButton>(kMenuSave), key);
    EXPECT_FALSE(menu.isVisible()) << key;
    EXPECT_EQ(menu.ChosenCommand(), 0);
  }
}

TEST_F(About_Offscreen, ShowsTitleVersionAndLinksThatOpenTheirAddress) {
  CAboutDialog about;
  about.show();
  EXPECT_EQ(about.windowTitle(), "About Ravelle");
  EXPECT_EQ(about.size(), about.Units(0, 0, 277, 270).size());  // the template's size
  EXPECT_EQ(about.Item<QLabel>(kAboutTitle)->text(), "Ravelle");
  EXPECT_EQ(about.Item<QLabel>(kAboutVersion)->text(), "Version 1.03");
  EXPECT_TRUE(about.Item<QLabel>(kAboutLegal)->text().startsWith("Warning: "));
  // Both links are checked the same way: their text is an https address, and the link target and
  // tooltip equal that text.
  for (int id : {kAboutMakerLink, kAboutProductLink}) {
    auto* link = about.Item<CHRXHyperLink>(id);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->text().startsWith("https://"));
    EXPECT_EQ(link->GetLinkTarget(), link->text());
    EXPECT_EQ(link->toolTip(), link->text());
    // The press lands near the left edge at mid-height, a point that falls on the link's text.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(2, link->height() / 2));
    // The shell records every address it is asked to open; back() is the one this click sent.
    EXPECT_EQ(m_shell.addresses.back(), link->text().toStdString());
  }
  // One address per click and no others, so showing the dialog opened nothing by itself.
  EXPECT_EQ(m_shell.addresses.size(), 2u);
}

namespace {
// Writes four pages out of order, one with an upper-case extension and one ending in .htm; each
// page's body is its own file name, so a test can tell from the view which page is shown.
void WriteTutorials(const testkit::TempDir& dir) {
  for (const char* page : {"03-c.html", "01-a.html", "02-b.HTML", "notes.htm"})
    dir.WriteFile(std::string("Tutorials/english/") + page,
                  std::string("<html><body>") + page + "</body></html>");
}
}  // namespace

TEST_F(Tutorial_Offscreen, PagesInNameOrderWithButtonsAtTheEnds) {
  WriteTutorials(m_dir);
  // Made with new because closing the window deletes it; the QPointer becomes null once that
  // happens.
  CTutorialDialog* window = new CTutorialDialog;
  QPointer<CTutorialDialog> guard(window);
  EXPECT_FALSE(window->isModal());
  // Only the .html pages in name order, whatever their case; notes.htm is left out.
  EXPECT_EQ(window->PageNames(), (std::vector<std::string>{"01-a.html", "02-b.HTML", "03-c.html"}));
  auto* previous = window->Item<QPushButton>(kTutorialPrevious);
  auto* next = window->Item<QPushButton>(kTutorialNext);
  auto* view = window->findChild<CHRXHtmlCtrl*>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->toPlainText().contains("01-a.html"));
  EXPECT_FALSE(previous->isEnabled());
  EXPECT_TRUE(next->isEnabled());
  // Two clicks move from page 0 to page 2, the last one, which turns Next off.
  next->click();
  next->click();
  EXPECT_EQ(window->CurrentIndex(), 2);
  EXPECT_TRUE(view->toPlainText().contains("03-c.html"));
  EXPECT_FALSE(next->isEnabled());
  EXPECT_TRUE(previous->isEnabled());
  previous->click();
  EXPECT_TRUE(view->toPlainText().contains("02-b.HTML"));
  window->Item<QPushButton>(IDOK)->click();
  // Closing schedules deletion through a posted DeferredDelete event; sending posted events runs
  // it now, so the guard can be checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());

  // A language without a folder has no pages and both buttons off.
  testkit::ProfileWriteString("", "Language", "french");
  // Built after the language is switched, since the page list comes from the language's folder
  // when the dialog is constructed.
  CTutorialDialog empty;
  EXPECT_TRUE(empty.PageNames().empty());
  EXPECT_FALSE(empty.Item<QWidget>(kTutorialPrevious)->isEnabled());
  EXPECT_FALSE(empty.Item<QWidget>(kTutorialNext)->isEnabled());
}

// One window at a time; however it is closed, the check box is stored and
// the frame's pointer becomes null.
TEST_F(Tutorial_Offscreen, OneWindowWhoseCheckBoxIsStoredOnEveryClose) {
  WriteTutorials(m_dir);
  QWidget frame;
  // The frame's pointer to its tutorial window; ShowTutorials fills it, and while it is set a
  // second call returns the same window.
  QPointer<CTutorialDialog> slot;
  const struct {
    const char* how;
    bool checked;
    std::function<void(CTutorialDialog*)> close;
  } cases[] = {
      {"Close", false, [](CTutorialDialog* w) { w->Item<QPushButton>(IDOK)->click(); }},
      {"Escape", true, [](CTutorialDialog* w) { QTest::keyClick(w, Qt::Key_Escape); }},
      {"close box", false, [](CTutorialDialog* w) { w->close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    CTutorialDialog* first = CTutorialDialog::ShowTutorials(&frame, slot);
    EXPECT_EQ(CTutorialDialog::ShowTutorials(&frame, slot), first);
    EXPECT_EQ(slot.data(), first);
    // The box starts from the stored ShowTutorialDialog value, 1 when absent; later cases see the
    // value the previous case stored, so the third window starts checked after Escape stored 1.
    EXPECT_EQ(first->Item<QCheckBox>(kTutorialAtStart)->isChecked(),
              ProfileGetInt("", "ShowTutorialDialog", 1) != 0);
    first->Item<QCheckBox>(kTutorialAtStart)->setChecked(c.checked);
    c.close(first);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(slot.isNull());
    // A default of -1 proves an entry was written whichever way the window was closed.
    EXPECT_EQ(ProfileGetInt("", "ShowTutorialDialog", -1), c.checked ? 1 : 0);
  }
}

// Help (button 1001 and F1) shows each dialog's own topic.
TEST_F(DialogHelp_Offscreen, HelpButtonAndF1OpenTheDialogsTopic) {
  for (int topic : {903, 904, 907, 910})
    m_dir.WriteFile("Help/english/" + std::to_string(topic) + ".html",
                    "<html><body>topic " + std::to_string(topic) + "</body></html>");
  Picture("PuzzleSamples/a.png", 40, 30);
  // Opens help twice for one dialog, by the button with kHelpButtonId and by F1; the help window
  // is deleted between tries, so a non-null HelpWindow() each time proves each route opened its
  // own window on that topic's page.
  const auto check = [&](CGameDialog& dialog, int topic) {
    SCOPED_TRACE(topic);
    dialog.show();
    const std::string page = m_dir / ("Help/english/" + std::to_string(topic) + ".html");
    static_cast<QPushButton*>(GetDlgItem(&dialog, kHelpButtonId))->click();
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_EQ(HelpViewerBrowser()->source().toLocalFile().toStdString(), page);
    delete HelpWindow();
    QTest::keyClick(&dialog, Qt::Key_F1);
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_EQ(HelpViewerBrowser()->source().toLocalFile().toStdString(), page);
    delete HelpWindow();
  };
  CChangeEnvironmentDialog environment;
  check(environment, 903);
  CCreateNewPuzzleDialog newPuzzle(PuzzleChoice{});
  check(newPuzzle, 904);
  COptionsDialog options;
  check(options, 907);
  CSelectImageDialog picker("");
  check(picker, 910);
  // None of the help requests showed a message box.
  EXPECT_TRUE(m_shell.boxes.empty());

  // The game menu has no help button, and F1 on it opens no help window.
  CGameMenuDialog menu;
  menu.show();
  QTest::keyClick(&menu, Qt::Key_F1);
  EXPECT_EQ(HelpWindow(), nullptr);
  EXPECT_EQ(GetDlgItem(&menu, kHelpButtonId), nullptr);
}
