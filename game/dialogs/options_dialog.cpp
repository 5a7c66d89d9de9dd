/*
 * Builds a fixed-size options window with a tree of page names on the left and, on the right, a
 * bold caption over a framed area where one page at a time is shown, plus Help, OK and Cancel. The
 * constructor creates the three pages. InitPages lays them over the area and records each tree
 * item with its caption and page in m_pages, and then every page loads from one profile snapshot.
 * Moving between tree items goes through SelectPage, which refuses to leave a page whose Validate
 * fails. OK validates every page in m_pages order and shows the first page that refuses; only when
 * all pass does it collect all pages into one profile change and save it.
 */
#include "game/dialogs/options_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "resources/strings.h"

// Sections: layout - pages - OK

// ---- layout ----------------------------------------------------------------------
COptionsDialog::COptionsDialog(QWidget* parent) : CGameDialog(kOptionsHelpTopic, parent) {
  setWindowTitle(DialogText(IDS_OPTIONS_TITLE));
  SetFixedUnits(416, 268);
  m_tree = Place(this, new QTreeWidget, kOptionsTree, Units(7, 7, 110, 232));
  m_tree->setHeaderHidden(true);
  m_tree->setRootIsDecorated(false);
  m_caption = AddLabel(this, kOptionsCaption, "Caption", Units(124, 7, 285, 16));
  m_caption->setFrameStyle(QFrame::Panel | QFrame::Raised);
  m_caption->setIndent(6);
  auto* area = Place(this, new QFrame, kOptionsPageArea, Units(124, 28, 285, 211));
  area->setFrameStyle(QFrame::Box | QFrame::Plain);
  auto* separator = Place(this, new QFrame, kNoItemId, Units(7, 244, 402, 1));
  separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  AddHelpButton(Units(7, 249, 60, 15));
  QPushButton* ok =
      AddButton(this, IDOK, DialogText(IDS_DLG_OK), Units(282, 249, 60, 15), EnterKey::ToDefault);
  ok->setDefault(true);
  QPushButton* cancel =
      AddButton(this, IDCANCEL, DialogText(IDS_DLG_CANCEL), Units(349, 249, 60, 15), EnterKey::ToDefault);
  // OK goes through OnOk rather than straight to accept, so the dialog closes only after
  // validation and saving succeed.
  connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The pages must exist before InitPages, which places them and registers them in m_pages by
  // these pointers.
  m_general = new COptionsPageGeneral(this);
  m_pieces = new COptionsPagePieces(this);
  m_newVersions = new COptionsPageNewVersions(this);
  InitPages();
  // Loading comes after InitPages because it walks m_pages; every page reads from the same
  // snapshot.
  const GameProfileSnapshot stored;
  for (const PREF_DIALOG_DATA& record : m_pages)
    if (record.m_page) record.m_page->LoadSettings(stored);
}

COptionsDialog::~COptionsDialog() = default;

// ---- pages -----------------------------------------------------------------------
void COptionsDialog::InitPages() {
  MakeBold(m_caption);
  const QRect area = GetDlgItem(this, kOptionsPageArea)->geometry();
  // Each page fills the page area inset by one pixel on every side, so the area's box frame stays
  // visible; an area of width 285 gives the page width 283.
  for (CPrefPageBaseDialog* page :
       {static_cast<CPrefPageBaseDialog*>(m_general), static_cast<CPrefPageBaseDialog*>(m_pieces),
        static_cast<CPrefPageBaseDialog*>(m_newVersions)})
    page->setGeometry(area.adjusted(1, 1, -1, -1));
  const struct {
    unsigned text;
    CPrefPageBaseDialog* page;
  } tree[] = {
      {IDS_PAGE_GENERAL, m_general}, {IDS_PAGE_PIECES, m_pieces}, {IDS_PAGE_NEW_VERSIONS, m_newVersions}};
  {
    // The tree emits no signals while items are added.
    const QSignalBlocker quiet(m_tree);
    for (const auto& entry : tree) {
      auto* item = new QTreeWidgetItem(m_tree, QStringList(DialogText(entry.text)));
      // The records follow the tree's order, so m_pages.front() is General and validation on OK
      // runs General, Pieces, New versions.
      AddPage(item, DialogText(entry.text), entry.page);
    }
  }
  // Connected only after filling, so SelectPage reacts only to changes made once the records
  // exist.
  connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { SelectPage(); });
  m_pages.front().m_item->setExpanded(true);
  // m_currentItem is set before the tree's current item, so SelectPage sees no move, skips
  // validation and just shows the first page.
  m_currentItem = m_pages.front().m_item;
  m_tree->setCurrentItem(m_currentItem);
  SelectPage();
}

void COptionsDialog::AddPage(QTreeWidgetItem* item, const QString& caption, CPrefPageBaseDialog* page) {
  m_pages.push_back(PREF_DIALOG_DATA{item, caption, page});
}

// Linear search by item pointer; an item that was never registered, or null, yields nullptr.
const PREF_DIALOG_DATA* COptionsDialog::Record(const QTreeWidgetItem* item) const {
  for (const PREF_DIALOG_DATA& record : m_pages)
    if (record.m_item == item) return &record;
  return nullptr;
}

CPrefPageBaseDialog* COptionsDialog::CurrentPage() const {
  const PREF_DIALOG_DATA* record = Record(m_currentItem);
  return record ? record->m_page : nullptr;
}

void COptionsDialog::SelectPage() {
  QTreeWidgetItem* caret = m_tree->currentItem();
  // Validation runs only when the tree's current item actually differs from the page shown.
  if (caret != m_currentItem) {
    const PREF_DIALOG_DATA* current = Record(m_currentItem);
    // Validate has already warned and focused its value; the tree is put back with signals blocked
    // so the restore does not re-enter SelectPage.
    if (current && current->m_page && !current->m_page->Validate()) {
      // The page shown stays, and so does its tree item.
      const QSignalBlocker quiet(m_tree);
      m_tree->setCurrentItem(m_currentItem);
      return;
    }
  }
  ShowRecord(caret);
}

void COptionsDialog::ShowRecord(QTreeWidgetItem* item) {
  m_currentItem = item;
  // All pages are hidden and the caption cleared first, so an unregistered item shows an empty
  // caption and no page.
  for (const PREF_DIALOG_DATA& record : m_pages)
    if (record.m_page) record.m_page->hide();
  m_caption->setText(QString());
  if (const PREF_DIALOG_DATA* record = Record(m_currentItem)) {
    m_caption->setText(record->m_caption);
    if (record->m_page) record->m_page->show();
  }
}

// ---- OK ---------------------------------------------------------------------------
bool COptionsDialog::ValidateAndSaveAll() {
  for (const PREF_DIALOG_DATA& record : m_pages) {
    if (!record.m_page) continue;
    // The first refusing page is shown directly instead of through SelectPage, which would
    // validate the page being left and could keep that page in view instead.
    if (!record.m_page->Validate()) {
      const QSignalBlocker quiet(m_tree);
      m_tree->setCurrentItem(record.m_item);
      ShowRecord(record.m_item);
      return false;
    }
  }
  // Every page adds to one change; only SaveOrSay's result decides whether the dialog closes.
  GameProfileChange change;
  for (const PREF_DIALOG_DATA& record : m_pages)
    if (record.m_page) record.m_page->CollectSettings(change);
  return change.SaveOrSay();
}

void COptionsDialog::OnOk() {
  if (ValidateAndSaveAll()) accept();
}
