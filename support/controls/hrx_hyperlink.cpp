/*
 * Makes a label into a clickable link whose colour follows its state, with hover taking precedence
 * over visited and visited over normal; the colour is set through the palette for text labels
 * only. The target follows the label's text: FollowText runs on every event and before the target
 * is read or opened, and re-points the target whenever the text differs from the text last taken.
 * Hovering is tracked without leave events: a mouse move over the text starts a 10 ms timer, and
 * each tick compares the cursor with the text until the cursor has left, then the timer stops. A
 * left click on the text opens the target through the shell, and whether it opened becomes the
 * visited state.
 */
#include "support/controls/hrx_hyperlink.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QMovie>
#include <QPalette>
#include <QPicture>
#include <QPixmap>
#include <QTimerEvent>
#include <QToolTip>

#include "platform/toolkit/shell.h"

// Sections: colours - set-up - state - opening - text geometry - events

namespace {
constexpr int kHoverTimerMs = 10;
// Handed to OnOpenError when the shell could not open the target.
constexpr int kOpenFailed = 0;
}  // namespace

// ---- colours -----------------------------------------------------------------
QColor ColorFromColorRef(COLORREF colour) {
  // Unpacks a COLORREF stored with red in the low byte, then green, then blue.
  return QColor(colour & 0xFFu, (colour >> 8) & 0xFFu, (colour >> 16) & 0xFFu);
}

// ---- set-up ------------------------------------------------------------------
CHRXHyperLink::CHRXHyperLink(QWidget* parent) : QLabel(parent) { Initialise(QString()); }

CHRXHyperLink::CHRXHyperLink(const QString& text, QWidget* parent) : QLabel(parent) { Initialise(text); }

CHRXHyperLink::~CHRXHyperLink() = default;

void CHRXHyperLink::Initialise(const QString& text) {
  setTextFormat(Qt::PlainText);
  setText(text);
  // Tracking delivers mouse moves without a pressed button, which the hover colour and the cursor
  // change depend on.
  setMouseTracking(true);
  m_linkCursor = QCursor(Qt::PointingHandCursor);
  PrepareLink();
}

bool CHRXHyperLink::PrepareLink() {
  if (HasTextStyle()) {
    // A text link with no target yet takes its own text as the target. Recording that text as
    // taken keeps FollowText from setting it again.
    if (m_url.isEmpty()) m_url = text();
    m_textTaken = text();
    SetLinkTarget(m_url);
  }
  return RefreshLinkFont();
}

void CHRXHyperLink::setText(const QString& text) {
  QLabel::setText(text);
  FollowText();
}

void CHRXHyperLink::FollowText() {
  // Labels showing a picture or movie keep their target. Text is taken again only when it differs
  // from the text last taken, so a target set through SetLinkTarget lasts until the text changes.
  if (!HasTextStyle() || text() == m_textTaken) return;
  m_textTaken = text();
  SetLinkTarget(m_textTaken);
}

bool CHRXHyperLink::RefreshLinkFont() {
  if (!BuildLinkFont(m_linkFont, m_underline)) return false;
  setFont(m_linkFont);
  Repaint();
  return true;
}

bool CHRXHyperLink::BuildLinkFont(QFont& font, bool underline) {
  QFont made = this->font();
  made.setUnderline(underline);
  font = made;
  return true;
}

// ---- state -------------------------------------------------------------------
void CHRXHyperLink::SetLinkTarget(const QString& text) {
  m_url = text;
  // The tooltip text is the first non-empty target and is not replaced later.
  if (m_tooltipText.isEmpty()) m_tooltipText = m_url;
  if (m_url.isEmpty() && m_tooltipText.isEmpty()) return;
  // The first call sets the tooltip only when m_tooltipActive is set; later calls show the target
  // itself.
  if (m_tooltipCreated) {
    setToolTip(m_url);
  } else {
    m_tooltipCreated = true;
    setToolTip(m_tooltipActive ? m_tooltipText : QString());
  }
}

QString CHRXHyperLink::GetLinkTarget() const {
  // FollowText may change m_url, so this const getter casts its constness away in order to run it.
  const_cast<CHRXHyperLink*>(this)->FollowText();
  return m_url;
}

void CHRXHyperLink::SetStateColors(COLORREF link, COLORREF visited, COLORREF hover) {
  m_linkColor = link;
  m_visitedColor = visited;
  m_hoverColor = hover;
  Repaint();
}

COLORREF CHRXHyperLink::GetNormalStateColor() const { return m_linkColor; }
COLORREF CHRXHyperLink::GetVisitedStateColor() const { return m_visitedColor; }
COLORREF CHRXHyperLink::GetHoverStateColor() const { return m_hoverColor; }

void CHRXHyperLink::MarkVisited(bool visited) {
  m_visited = visited;
  Repaint();
}

bool CHRXHyperLink::WasVisited() const { return m_visited; }

void CHRXHyperLink::SetHoverCursor(const std::optional<QCursor>& cursor) { m_linkCursor = cursor; }
std::optional<QCursor> CHRXHyperLink::GetHoverCursor() const { return m_linkCursor; }

void CHRXHyperLink::SetUnderlined(bool underlined) {
  m_underline = underlined;
  RefreshLinkFont();
}

bool CHRXHyperLink::IsUnderlined() const { return m_underline; }

void CHRXHyperLink::SetExtraOption(int option) {
  m_linkOption = option;
  Repaint();
}

int CHRXHyperLink::GetExtraOption() const { return m_linkOption; }

void CHRXHyperLink::ApplyStateColor() {
  if (!HasTextStyle()) return;
  // Hover takes precedence over visited, and visited over the normal colour.
  const COLORREF colour = m_mouseOver ? m_hoverColor : m_visited ? m_visitedColor : m_linkColor;
  QPalette shades = palette();
  shades.setColor(QPalette::WindowText, ColorFromColorRef(colour));
  setPalette(shades);
}

void CHRXHyperLink::Repaint() {
  ApplyStateColor();
  repaint();
}

// ---- opening -----------------------------------------------------------------
bool CHRXHyperLink::OpenTarget(const QString* target) {
  FollowText();
  const QString address = target ? *target : m_url;
  bool opened = false;
  if (!address.isEmpty()) {
    const QFileInfo file(address);
    // An absolute path to an existing file opens as a document, and anything else opens as an
    // address. An empty target or a failed open calls OnOpenError.
    opened = file.isAbsolute() && file.exists() ? Shell().OpenDocument(address.toStdString())
                                                : Shell().OpenAddress(address.toStdString());
  }
  if (!opened) OnOpenError(kOpenFailed);
  return opened;
}

void CHRXHyperLink::OnOpenError(int) {}

// ---- text geometry -----------------------------------------------------------
bool CHRXHyperLink::HasTextStyle() const {
  return pixmap().isNull() && picture().isNull() && movie() == nullptr;
}

bool CHRXHyperLink::IsCursorOverText() const { return IsPointOverText(QCursor::pos()); }

bool CHRXHyperLink::IsPointOverText(const QPoint& globalPos) const {
  // A picture label counts as text everywhere. For text, only the horizontal span is narrowed to
  // the text width, while the whole height counts: a label 100 wide with centred text 60 wide
  // gives x from 20 to 80.
  if (!HasTextStyle()) return true;
  const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  int left = origin.x();
  int right = left + width();
  const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
  if (horizontal & Qt::AlignHCenter) {
    const int inset = (right - left - textWidth) / 2;
    left += inset;
    right -= inset;
  } else if (horizontal & Qt::AlignRight) {
    left = right - textWidth;
  } else {
    right = left + textWidth;
  }
  const int top = origin.y();
  const int bottom = top + height();
  return globalPos.x() >= left && globalPos.x() < right && globalPos.y() >= top && globalPos.y() < bottom;
}

// ---- events ------------------------------------------------------------------
bool CHRXHyperLink::OnTextClicked(const QPoint& globalPos) {
  if (IsPointOverText(globalPos) && m_openOnClick) {
    // A failed open clears the visited state.
    m_visited = OpenTarget(nullptr);
    ApplyStateColor();
  }
  if (m_tooltipCreated && m_tooltipActive) QToolTip::hideText();
  // A text link leaves the press unaccepted so that it goes on to the parent, while a picture link
  // accepts it.
  return !HasTextStyle();
}

void CHRXHyperLink::OnSetCursor(const QPoint& globalPos) {
  if (m_linkCursor && IsPointOverText(globalPos))
    setCursor(*m_linkCursor);
  else
    unsetCursor();
}

void CHRXHyperLink::OnMouseMove(const QPoint& globalPos) {
  // A running timer is left alone: restarting it on every move would hold
  // the hover colour back for as long as the mouse keeps moving.
  if (HasTextStyle() && IsPointOverText(globalPos) && !m_hoverTimer.isActive())
    m_hoverTimer.start(kHoverTimerMs, this);
}

void CHRXHyperLink::OnTimer() {
  if (!HasTextStyle()) {
    m_hoverTimer.stop();
    return;
  }
  const bool over = IsCursorOverText();
  if (over != m_mouseOver) {
    m_mouseOver = over;
    Repaint();
  }
  // The timer runs only while the cursor is over the text; once the cursor has left and the colour
  // is restored, polling ends.
  if (!m_mouseOver) m_hoverTimer.stop();
}

bool CHRXHyperLink::event(QEvent* event) {
  FollowText();
  return QLabel::event(event);
}

void CHRXHyperLink::mouseMoveEvent(QMouseEvent* event) {
  const QPoint globalPos = event->globalPosition().toPoint();
  OnSetCursor(globalPos);
  OnMouseMove(globalPos);
  QLabel::mouseMoveEvent(event);
}

void CHRXHyperLink::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QLabel::mousePressEvent(event);
    return;
  }
  event->setAccepted(OnTextClicked(event->globalPosition().toPoint()));
}

// The second press of a double click is no new click: it opens nothing.
void CHRXHyperLink::mouseDoubleClickEvent(QMouseEvent* event) { event->ignore(); }

void CHRXHyperLink::timerEvent(QTimerEvent* event) {
  // Other timers belong to QLabel.
  if (event->timerId() == m_hoverTimer.timerId())
    OnTimer();
  else
    QLabel::timerEvent(event);
}
