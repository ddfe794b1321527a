// skarmbild FIL.png: saves a picture of the whole X screen (the test that
// drives the designer takes its pictures of boxes and dialogs with it).
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  if (argc != 2 || !QGuiApplication::primaryScreen()) return 2;
  return QGuiApplication::primaryScreen()->grabWindow(0).save(
             QString::fromLocal8Bit(argv[1]))
             ? 0
             : 1;
}
