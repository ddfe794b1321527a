// Test helpers for the Qt layer: answering the modal window that shows.

#ifndef PYSSLOARKIV_QT_QT_TEST_HJALP_H_
#define PYSSLOARKIV_QT_QT_TEST_HJALP_H_

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace pyssloarkiv {

// Once a modal window of type W shows (looked for from the event loop at
// its next turn, then every few milliseconds for at most about ten
// seconds), runs `svara` on it.
// Schedule this before the call that shows the window; `svara` must close
// it (or leave it to a further answer). When a check in `svara` failed, the
// window is closed so that the test ends instead of waiting.
template <typename W>
void NarModal(std::function<void(W*)> svara, int forsok = 1000,
              int fordrojning_ms = 0) {
  QTimer::singleShot(fordrojning_ms, [svara, forsok] {
    auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
    if (w != nullptr && w->isVisible()) {
      svara(w);
      auto* dialog = qobject_cast<QDialog*>(w);
      if (QTest::currentTestFailed() && dialog != nullptr &&
          dialog->isVisible()) {
        dialog->done(QDialog::Rejected);
      }
    } else if (forsok > 0) {
      NarModal<W>(svara, forsok - 1, 10);
    }
  });
}

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_QT_QT_TEST_HJALP_H_
