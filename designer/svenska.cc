/*
 * Puts Qt's own dialog and button texts into Swedish for the running application. LaddaSvenskaQt
 * sets the Swedish default locale and installs a small built-in translator. It then installs the
 * first Swedish Qt catalogue it can load from Qt's translation folder. The built-in Komplettering
 * answers only for its fixed context and text pairs.
 */
#include "svenska.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace pyssloarkiv::design {

namespace {

// Texts of Qt 6's dialogs that Debian's older Swedish catalogue lacks; the
// catalogue wins where it has a text.
class Komplettering : public QTranslator {
 public:
  using QTranslator::QTranslator;
  // The texts are built in, with no file loaded, so the translator reports itself as holding
  // translations.
  bool isEmpty() const override { return false; }
  // Answers only an exact match of context and English text. Disambiguation and plural count are
  // ignored. A null QString means no translation, so Qt moves on to other translators or keeps the
  // English text.
  QString translate(const char* context, const char* text, const char*,
                    int) const override {
    struct Text {
      const char* context;
      const char* engelska;
      const char* svenska;
    };
    static constexpr Text kTexter[] = {
        {"QFileDialog", "Look in:", "Leta i:"},
        {"QFileSystemModel", "Computer", "Dator"},
        {"QFileSystemModel", "My Computer", "Den här datorn"},
        {"QAbstractFileIconProvider", "Folder", "Mapp"},
        {"QAbstractFileIconProvider", "Drive", "Enhet"},
        {"QAbstractFileIconProvider", "File", "Fil"},
        {"QPlatformTheme", "OK", "OK"},
        {"QPlatformTheme", "Cancel", "Avbryt"},
        {"QPlatformTheme", "Open", "Öppna"},
        {"QPlatformTheme", "Save", "Spara"},
        {"QPlatformTheme", "Close", "Stäng"},
        {"QPlatformTheme", "&Yes", "&Ja"},
        {"QPlatformTheme", "&No", "&Nej"},
        {"QPlatformTheme", "Yes", "Ja"},
        {"QPlatformTheme", "No", "Nej"},
    };
    for (const Text& t : kTexter) {
      if (qstrcmp(context, t.context) == 0 && qstrcmp(text, t.engelska) == 0) {
        return QString::fromUtf8(t.svenska);
      }
    }
    return QString();
  }
};

}  // namespace

bool LaddaSvenskaQt() {
  static bool laddad = false;
  static bool forsokt = false;
  // Only the first call with an application running does the work; later calls return its result.
  // A call made before the application exists returns false and does not count as the attempt.
  if (forsokt || !QCoreApplication::instance()) return laddad;
  forsokt = true;
  QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
  // qtbase_sv where Qt ships it; Debian's Qt 6.4 has the whole of Qt's
  // Swedish texts in qt_sv instead.
  const QString mapp = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Installed first, asked last.
  QCoreApplication::installTranslator(
      new Komplettering(QCoreApplication::instance()));
  // Tries qtbase_sv, then qt_sv, and stops at the first that both loads and installs. A translator
  // that fails either step is deleted; a kept one is owned by the application.
  for (const char* namn : {"qtbase_sv", "qt_sv"}) {
    auto* oversattning = new QTranslator(QCoreApplication::instance());
    if (oversattning->load(QString::fromLatin1(namn), mapp)) {
      laddad = QCoreApplication::installTranslator(oversattning);
      if (laddad) break;
    }
    delete oversattning;
  }
  return laddad;
}

}  // namespace pyssloarkiv::design
