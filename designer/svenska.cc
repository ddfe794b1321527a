#include "svenska.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace pyssloarkiv::design {

bool LaddaSvenskaQt() {
  static bool laddad = false;
  static bool forsokt = false;
  if (forsokt || !QCoreApplication::instance()) return laddad;
  forsokt = true;
  QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
  auto* oversattning = new QTranslator(QCoreApplication::instance());
  if (oversattning->load(QStringLiteral("qtbase_sv"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    laddad = QCoreApplication::installTranslator(oversattning);
  } else {
    delete oversattning;
  }
  return laddad;
}

}  // namespace pyssloarkiv::design
