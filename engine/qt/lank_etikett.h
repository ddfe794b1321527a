// LankEtikett: a label that works as a link (blue, underlined, a pointing
// hand of our own, a thin border while the mouse button is held on it).

#ifndef PYSSLOARKIV_QT_LANK_ETIKETT_H_
#define PYSSLOARKIV_QT_LANK_ETIKETT_H_

#include <QLabel>

namespace pyssloarkiv {

class LankEtikett : public QLabel {
  Q_OBJECT

 public:
  explicit LankEtikett(QWidget* parent = nullptr);

 signals:
  // The mouse button was pressed and released on the label; `text` is the
  // label's text.
  void klickad(const QString& text);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_QT_LANK_ETIKETT_H_
