/*
 * Pure text helpers for the designer's commands: the caption built from a file name, the .pyk
 * extension rule, and the count box read first as a double, then as an int.
 */
#include "kommandon.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "design_kontroll.h"

namespace pyssloarkiv::design {

QString DatabasnamnIRubrik(const QString& filnamn) {
  if (filnamn.isEmpty()) return QStringLiteral("Ny Namnlös");
  // lastIndexOf gives -1 without a '/', so mid(0) keeps the whole name.
  const QString namn = filnamn.mid(filnamn.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype punkt = namn.indexOf(QLatin1Char('.'));
  return punkt < 0 ? namn : namn.left(punkt);
}

QString Fonsterrubrik(const QString& filnamn, bool skrivskyddad) {
  return QString(kProgramTitel) + QStringLiteral("   [") +
         DatabasnamnIRubrik(filnamn) +
         (skrivskyddad ? QStringLiteral(" - Skrivskyddad") : QString()) + "]";
}

QString MedPykAndelse(const QString& namn) {
  // right(4) of a shorter name is the whole name, so "a" becomes "a.pyk".
  if (namn.right(4).toLower() == QStringLiteral(".pyk")) return namn;
  return namn + QStringLiteral(".pyk");
}

std::optional<double> TalIText(const QString& text) {
  const QString rensad = text.trimmed();
  if (rensad.isEmpty()) return std::nullopt;
  bool ok = false;
  double tal = QLocale::c().toDouble(rensad, &ok);
  // The C locale goes first, so "2.5" reads as 2.5 everywhere. Only when that fails is the user's
  // locale tried, e.g. "2,5" with a comma separator.
  if (!ok) tal = QLocale::system().toDouble(rensad, &ok);
  if (!ok || !std::isfinite(tal)) return std::nullopt;
  return tal;
}

std::optional<int> AntalGgr(const QString& text) {
  const std::optional<double> tal = TalIText(text);
  if (!tal) return std::nullopt;
  const double avrundat = std::nearbyint(*tal);  // halves to even
  // The range is checked on the double, before the cast, so only values that fit are converted.
  if (avrundat < std::numeric_limits<int>::min() ||
      avrundat > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(avrundat);
}

}  // namespace pyssloarkiv::design
