/*
 * Keeps every menu command as one constant row table in menu order, with lookups by command, menu
 * titles and key resolution. Menyrader hands the whole table to whoever builds the menus. RadFor
 * and Tangent read single rows. The rows are grouped by menu, and a row's position decides where
 * its entry appears.
 */
#include "meny.h"

#include <QList>

namespace pyssloarkiv::design {

namespace {

using enum Menyval;
using A = Aktivering;
using T = Tangentlage;
// Marks a row with no standard key, so Tangent falls through to the row's text key.
constexpr auto kIngen = QKeySequence::UnknownKey;

// Field order per row: command, menu, text, standard key, text key, key mode, shared button
// (Uppdatera where there is none), enabling rule, separator before. For example, Spara shares
// SparaDatabas's command and state and is drawn after a separator.
const Menyrad kRader[] = {
    {Ny, Meny::Arkiv, "&Ny", QKeySequence::New, nullptr, T::Fonster,
     Knapp::SkapaDatabas, A::Alltid, false},
    {Oppna, Meny::Arkiv, "&Öppna…", QKeySequence::Open, nullptr, T::Fonster,
     Knapp::OppnaDatabas, A::Alltid, false},
    {Senaste, Meny::Arkiv, "Senaste &filer", kIngen, nullptr, T::Fonster,
     Knapp::Uppdatera, A::Alltid, false},
    {Spara, Meny::Arkiv, "&Spara", QKeySequence::Save, nullptr, T::Fonster,
     Knapp::SparaDatabas, A::SomKnappen, true},
    {SparaSom, Meny::Arkiv, "Spara so&m…", QKeySequence::SaveAs, "Ctrl+Shift+S",
     T::Fonster, Knapp::Uppdatera, A::Alltid, false},
    {Sakerhetskopiera, Meny::Arkiv, "Säkerhets&kopiera…", kIngen, nullptr,
     T::Fonster, Knapp::Uppdatera, A::Alltid, true},
    {Aterlas, Meny::Arkiv, "Åte&rläs…", kIngen, nullptr, T::Fonster,
     Knapp::Uppdatera, A::Alltid, false},
    {ImporteraCsv, Meny::Arkiv, "&Importera CSV…", kIngen, nullptr, T::Fonster,
     Knapp::Uppdatera, A::Aldrig, true},
    {ExporteraCsv, Meny::Arkiv, "&Exportera CSV…", kIngen, nullptr, T::Fonster,
     Knapp::Uppdatera, A::MedPoster, false},
    {Avsluta, Meny::Arkiv, "&Avsluta", QKeySequence::Quit, "Ctrl+Q", T::Fonster,
     Knapp::Uppdatera, A::Alltid, true},

    {Angra, Meny::Redigera, "&Ångra", QKeySequence::Undo, nullptr, T::Fonster,
     Knapp::Uppdatera, A::Aldrig, false},
    {GorOm, Meny::Redigera, "&Gör om", QKeySequence::Redo, nullptr, T::Fonster,
     Knapp::Uppdatera, A::Aldrig, false},
    {Kopiera, Meny::Redigera, "&Kopiera", QKeySequence::Copy, nullptr,
     T::BaraVisad, Knapp::KopieraMarkering, A::SomKnappen, true},
    {KlistraIn, Meny::Redigera, "Klistra &in", QKeySequence::Paste, nullptr,
     T::BaraVisad, Knapp::Uppdatera, A::MedPoster, false},
    {Sok, Meny::Redigera, "&Sök", QKeySequence::Find, nullptr, T::BaraVisad,
     Knapp::Uppdatera, A::MedPoster, true},
    {SokNasta, Meny::Redigera, "Sök &nästa", kIngen, "F3", T::BaraVisad,
     Knapp::Uppdatera, A::MedPoster, false},
    {Filtrera, Meny::Redigera, "&Filtrera", kIngen, "Ctrl+Shift+F", T::Fonster,
     Knapp::Uppdatera, A::MedPoster, false},

    {NyTabell, Meny::Tabell, "&Ny tabell", kIngen, nullptr, T::Fonster,
     Knapp::NyTabell, A::SomKnappen, false},
    {BytTabellnamn, Meny::Tabell, "&Byt tabellnamn", kIngen, nullptr,
     T::Fonster, Knapp::BytTabellnamn, A::SomKnappen, false},
    {RaderaTabell, Meny::Tabell, "&Radera tabell", kIngen, nullptr, T::Fonster,
     Knapp::RaderaTabell, A::SomKnappen, false},
    {NyttFalt, Meny::Tabell, "Nytt &fält", kIngen, nullptr, T::Fonster,
     Knapp::NyttFalt, A::SomKnappen, true},
    {BytFaltnamn, Meny::Tabell, "Byt fält&namn", kIngen, nullptr, T::Fonster,
     Knapp::BytFaltnamn, A::SomKnappen, false},
    {RaderaFalt, Meny::Tabell, "Radera f&ält", kIngen, nullptr, T::Fonster,
     Knapp::RaderaFalt, A::SomKnappen, false},
    {NyPost, Meny::Tabell, "Ny &post", kIngen, "Ctrl+Shift+N", T::Fonster,
     Knapp::NyPost, A::SomKnappen, true},
    {SparaVarde, Meny::Tabell, "Spara &värde", kIngen, nullptr, T::Fonster,
     Knapp::SparaVarde, A::SomKnappen, false},
    {RaderaPost, Meny::Tabell, "Radera p&ost", kIngen, nullptr, T::Fonster,
     Knapp::RaderaPost, A::SomKnappen, false},

    {Hjalp, Meny::Hjalp, "&Hjälp", QKeySequence::HelpContents, nullptr,
     T::BaraVisad, Knapp::Uppdatera, A::Alltid, false},
    {Om, Meny::Hjalp, "&Om", kIngen, nullptr, T::Fonster, Knapp::Uppdatera,
     A::Alltid, false},
};
// Only the count is checked: adding a Menyval without a row, or a row without a Menyval, stops the
// build.
static_assert(std::size(kRader) == kAntalMenyval);

}  // namespace

std::span<const Menyrad> Menyrader() { return kRader; }

// Linear search over the rows. A value with no row gives the first row (Ny) rather than failing.
const Menyrad& RadFor(Menyval val) {
  for (const Menyrad& rad : kRader) {
    if (rad.val == val) return rad;
  }
  return kRader[0];
}

const char* Menytitel(Meny meny) {
  switch (meny) {
    case Meny::Arkiv:
      return "&Arkiv";
    case Meny::Redigera:
      return "&Redigera";
    case Meny::Tabell:
      return "&Tabell";
    case Meny::Hjalp:
      return "&Hjälp";
  }
  // Reached only for a value outside the four enumerators.
  return "";
}

// The platform's binding for the standard key wins, and only its first one is used. The text key
// is used when there is no standard key or the platform binds none. For example, SparaSom uses
// SaveAs where the platform has a binding and "Ctrl+Shift+S" otherwise. Rows with kIngen and
// nullptr, such as Senaste, get an empty sequence.
QKeySequence Tangent(const Menyrad& rad) {
  if (rad.standard != QKeySequence::UnknownKey) {
    const QList<QKeySequence> tangenter =
        QKeySequence::keyBindings(rad.standard);
    if (!tangenter.isEmpty()) return tangenter.first();
  }
  if (rad.tangent != nullptr)
    return QKeySequence(QString::fromUtf8(rad.tangent));
  return {};
}

}  // namespace pyssloarkiv::design
