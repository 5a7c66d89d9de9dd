/*
 * Builds dialogs whose sizes and positions are given in dialog units, derived from the dialog's
 * font, and places Qt controls on them by item id through Place. SetUpDialog fixes the font first,
 * since DialogUnits measures whatever font the dialog has at that moment. A check box or radio
 * button with a long text can wrap its text inside the button. It can instead keep only the mark
 * and put a wrapping label beside it, and that label passes clicks back to the button. WrapText
 * breaks text at spaces to a pixel width measured with the font.
 */
#include "support/controls/dialog_kit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <algorithm>

#include "support/controls/hrx_font.h"
#include "support/string_table.h"

// Sections: texts - dialog units - controls

// ---- texts ---------------------------------------------------------------------
QString DialogText(unsigned id) { return QString::fromStdString(LoadResString(id)); }

// Breaks each paragraph greedily at spaces: a word goes to a new line once adding it would pass
// the width, so a single word wider than the width still gets a line of its own. Runs of spaces
// collapse to one, and an empty paragraph keeps an empty line.
QString WrapText(const QString& text, const QFont& font, int width) {
  const QFontMetrics metrics(font);
  QStringList out;
  for (const QString& paragraph : text.split('\n')) {
    QString line;
    for (const QString& word : paragraph.split(' ', Qt::SkipEmptyParts)) {
      const QString longer = line.isEmpty() ? word : line + ' ' + word;
      if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
        out << line;
        line = word;
      } else {
        line = longer;
      }
    }
    out << line;
  }
  return out.join('\n');
}

// ---- dialog units --------------------------------------------------------------
DialogUnit DialogUnitOf(const QFont& font) {
  const QFontMetrics metrics(font);
  // The average width of the letters, as dialog units are measured.
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // One horizontal unit is a quarter of the average letter width, and one vertical unit is an
  // eighth of the line height. Letters 312 pixels wide in all give 6 per letter, so 1.5 pixels per
  // unit.
  return DialogUnit{metrics.horizontalAdvance(letters) / 52.0 / 4.0, metrics.height() / 8.0};
}

QRect UnitsToPixels(const DialogUnit& unit, int x, int y, int width, int height) {
  // Each edge is rounded on its own and the size is taken as their difference, so controls that
  // share an edge in units share it in pixels. For example, x 3 and width 4 at 1.5 give left 5,
  // right 11 and width 6.
  const auto pixels = [](int units, double size) { return static_cast<int>(units * size + 0.5); };
  const int left = pixels(x, unit.across), right = pixels(x + width, unit.across);
  const int top = pixels(y, unit.down), bottom = pixels(y + height, unit.down);
  return QRect(left, top, right - left, bottom - top);
}

QRect DialogUnits(const QWidget* dialog, int x, int y, int width, int height) {
  return UnitsToPixels(DialogUnitOf(dialog->font()), x, y, width, height);
}

// ---- controls ------------------------------------------------------------------
void SetUpDialog(QDialog* dialog, int width, int height, const QString& title, const QIcon& icon) {
  QFont font = dialog->font();
  // The font is fixed before resizing because the size below is measured from the dialog's current
  // font.
  font.setPixelSize(11);
  dialog->setFont(font);
  dialog->resize(DialogUnits(dialog, 0, 0, width, height).size());
  dialog->setWindowTitle(title);
  dialog->setWindowIcon(icon);
}

namespace {
// Toggles its check box or radio button when its label is clicked.
class LabelClickToggles : public QObject {
 public:
  LabelClickToggles(QLabel* label, QAbstractButton* button) : QObject(label), m_button(button) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // Returning false lets the label still handle the release itself.
    if (event->type() == QEvent::MouseButtonRelease && m_button->isEnabled()) m_button->toggle();
    return false;
  }

 private:
  QAbstractButton* m_button;
};

// The room the check mark or radio circle takes left of the text, as the
// style draws it.
int MarkRoom(const QAbstractButton* button) {
  const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
  const QStyle* style = button->style();
  return style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr,
                            button) +
         style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing,
                            nullptr, button);
}

// The mark alone, its text a wrapping label beside it from the top.
template <class Button>
Button* WithTextBeside(Button* button, const QString& text, const QRect& rect) {
  QWidget* parent = button->parentWidget();
  const QSize hint = button->sizeHint();
  const int textLeft = MarkRoom(button);
  // The button keeps only the width of its mark. Since the button is created without text, its
  // text goes to the label and to the accessible name.
  button->setFixedSize(textLeft, hint.height());
  button->setAccessibleName(text);
  // Half the difference between the button's height and one line, never negative, so the label's
  // first line is centred on the mark.
  const int textTop = std::max(0, (hint.height() - button->fontMetrics().height()) / 2);
  QLabel* label = AddWrappingLabel(parent, 0, text, rect.adjusted(textLeft, textTop, 0, 0));
  label->installEventFilter(new LabelClickToggles(label, button));
  return button;
}

// The text broken into lines that leave the mark its room.
template <class Button>
Button* WithTextInside(Button* button, const QString& text) {
  // The style can measure a text of several lines some pixels wider than
  // the font does (a smaller font, a fractional factor): the lines are
  // made narrower until the style's measure fits.
  const int room = button->width() - MarkRoom(button);
  // Tries widths 2 pixels apart, down to a quarter of the room below it: a room of 200 tries 200,
  // 198 and so on down to 152. When none fits, the last wrap stays.
  for (int narrower = 0; narrower < room / 4; narrower += 2) {
    button->setText(WrapText(text, button->font(), room - narrower));
    if (button->sizeHint().width() <= button->width()) break;
  }
  return button;
}

template <class Button>
Button* AddWrapping(QWidget* parent, int id, const QString& text, const QRect& rect, MarkBeside mark) {
  auto* button = Place(parent, new Button, id, rect);
  return mark == MarkBeside::FirstLine ? WithTextBeside(button, text, rect) : WithTextInside(button, text);
}
}  // namespace

QPushButton* AddButton(QWidget* parent, int id, const QString& text, const QRect& rect, EnterKey enter) {
  auto* button = Place(parent, new QPushButton(text), id, rect);
  // With auto-default off, pressing Enter while this button has focus goes to the dialog's default
  // button.
  if (enter == EnterKey::ToDefault) button->setAutoDefault(false);
  return button;
}

QLabel* AddLabel(QWidget* parent, int id, const QString& text, const QRect& rect) {
  auto* label = Place(parent, new QLabel(text), id, rect);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

QLabel* AddWrappingLabel(QWidget* parent, int id, const QString& text, const QRect& rect) {
  auto* label = Place(parent, new QLabel(text), id, rect);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QCheckBox* AddCheckBox(QWidget* parent, int id, const QString& text, const QRect& rect) {
  return Place(parent, new QCheckBox(text), id, rect);
}

QRadioButton* AddRadioButton(QWidget* parent, int id, const QString& text, const QRect& rect) {
  return Place(parent, new QRadioButton(text), id, rect);
}

QCheckBox* AddWrappingCheckBox(QWidget* parent, int id, const QString& text, const QRect& rect,
                               MarkBeside mark) {
  return AddWrapping<QCheckBox>(parent, id, text, rect, mark);
}

QRadioButton* AddWrappingRadioButton(QWidget* parent, int id, const QString& text, const QRect& rect,
                                     MarkBeside mark) {
  return AddWrapping<QRadioButton>(parent, id, text, rect, mark);
}

QComboBox* AddDropList(QWidget* parent, int id, const QRect& rect) {
  return Place(parent, new QComboBox, id, rect);
}

QGroupBox* AddGroup(QWidget* parent, int id, const QString& text, const QRect& rect) {
  auto* group = Place(parent, new QGroupBox(text), id, rect);
  // The group is lowered beneath its sibling controls so that controls created earlier inside its
  // rectangle are not covered by it.
  group->lower();
  return group;
}

QGroupBox* AddBoldGroup(QWidget* parent, int id, const QString& text, const QRect& rect) {
  QGroupBox* group = AddGroup(parent, id, text, rect);
  // Its controls are the dialog's children, so only the title turns bold.
  MakeBold(group);
  return group;
}

void MakeBold(QWidget* control) {
  CHRXFont bold(control->font());
  bold.setWeight(QFont::Bold);
  control->setFont(bold);
}
