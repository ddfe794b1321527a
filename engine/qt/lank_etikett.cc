/*
 * Gives a QLabel the look and behaviour of a link: the constructor sets blue underlined text and
 * the link cursor. A left press draws a plain box, and a left release removes it. Both handlers
 * pass the event on to QLabel afterwards.
 */
#include "lank_etikett.h"

#include <QCursor>
#include <QIcon>
#include <QMouseEvent>
#include <QPalette>

namespace pyssloarkiv {

namespace {

// The pointing hand drawn for the links; its tip is the hot spot.
QCursor LankMarkor() {
  const QPixmap bild =
      QIcon(QStringLiteral(":/pyssloarkiv/lankmarkor.svg")).pixmap(32, 32);
  if (bild.isNull()) return QCursor(Qt::PointingHandCursor);
  return QCursor(bild, 10, 1);
}

}  // namespace

LankEtikett::LankEtikett(QWidget* parent) : QLabel(parent) {
  QPalette palett = palette();
  palett.setColor(QPalette::WindowText, QColor(0, 0, 255));
  setPalette(palett);
  QFont typsnitt = font();
  typsnitt.setUnderline(true);
  setFont(typsnitt);
  setCursor(LankMarkor());
  setFrameStyle(QFrame::NoFrame);
  setLineWidth(1);
}

void LankEtikett::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
  }
  QLabel::mousePressEvent(event);
}

void LankEtikett::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    setFrameStyle(QFrame::NoFrame);
    // Only a release inside the label counts as a click, so dragging off the label cancels it, as
    // with a button.
    if (rect().contains(event->position().toPoint())) emit klickad(text());
  }
  QLabel::mouseReleaseEvent(event);
}

}  // namespace pyssloarkiv
