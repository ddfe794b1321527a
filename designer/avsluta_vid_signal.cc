#include "avsluta_vid_signal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>

namespace pyssloarkiv::design {

namespace {

int signalpar[2] = {-1, -1};
bool begard = false;

// Only async-signal-safe work here: one byte to the event loop.
void VidSignal(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(signalpar[1], &c, 1);
}

// Saves a picture of the window when it closes.
class Bildtagare : public QObject {
 public:
  Bildtagare(QWidget* fonster, QString fil)
      : QObject(fonster), fonster_(fonster), fil_(std::move(fil)) {
    fonster->installEventFilter(this);
  }
  void Ta() {
    if (!fil_.isEmpty() && !tagen_) tagen_ = fonster_->grab().save(fil_);
  }

 protected:
  bool eventFilter(QObject* objekt, QEvent* event) override {
    if (objekt == fonster_ && event->type() == QEvent::Close) Ta();
    return false;
  }

 private:
  QWidget* fonster_;
  QString fil_;
  bool tagen_ = false;
};

}  // namespace

bool AvslutningBegard() { return begard; }

void AvslutaVidSignal(QWidget* fonster, const QString& bildfil) {
  auto* bild = new Bildtagare(fonster, bildfil);
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalpar) != 0) return;
  auto* notis =
      new QSocketNotifier(signalpar[0], QSocketNotifier::Read, fonster);
  QObject::connect(notis, &QSocketNotifier::activated, fonster, [bild] {
    char c;
    [[maybe_unused]] const ssize_t n = ::read(signalpar[0], &c, 1);
    bild->Ta();
    begard = true;
    // Leaves every running event loop, also a message box shown before
    // the main loop has started.
    QApplication::exit(0);
  });
  struct sigaction atgard = {};
  atgard.sa_handler = VidSignal;
  sigemptyset(&atgard.sa_mask);
  atgard.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &atgard, nullptr);
  sigaction(SIGINT, &atgard, nullptr);
}

}  // namespace pyssloarkiv::design
