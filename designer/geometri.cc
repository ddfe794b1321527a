/*
 * Holds the designer window's whole layout as one constant table of Plats rows, and turns any row
 * into a pixel rectangle. The helpers E, R, K, V and F build the rows for labels, text boxes,
 * buttons, options and frames, filling in their kinds' fixed sizes. Frames sit in the window (-1)
 * and every other control sits in a frame. Placering scales a row's twips with Skala and adds its
 * Foljer shares of the extra width, list height and grid height. For the records frame, the cancel
 * button and the status line it also substitutes the short or tall top. PassaPaSkarm keeps a
 * window's rectangle inside the available screen area.
 */
#include "geometri.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <stdexcept>

namespace pyssloarkiv::design {

namespace {

// Shares of the extra room.
constexpr Foljer kStilla{};
constexpr Foljer kBred{0, 1, 0, 0, 0, 0};           // grows with the width
constexpr Foljer kHoger{1, 0, 0, 0, 0, 0};          // keeps to the right
constexpr Foljer kHalvBred{0, .5f, 0, 0, 0, 0};     // half of the width
constexpr Foljer kHalvHoger{.5f, 0, 0, 0, 0, 0};    // right of a half
// The two list frames share the extra width: the tables frame grows by half, and the fields frame
// moves right by half and grows by half. Both take all of the extra list height.
constexpr Foljer kListram1{0, .5f, 0, 1, 0, 0};     // tables frame
constexpr Foljer kListram2{.5f, .5f, 0, 1, 0, 0};   // fields frame
constexpr Foljer kLista{0, .5f, 0, 1, 0, 0};        // list in its frame
// The records frame moves down by the extra list height and grows with the extra width and with
// the extra grid height.
constexpr Foljer kPosterram{0, 1, 1, 0, 0, 1};      // records frame
// The grid takes three quarters of the extra width and the value column the remaining quarter.
// With 200 extra pixels the grid grows by 150, and the value box moves right by 150 and grows by
// 50.
constexpr Foljer kGridFoljer{0, .75f, 0, 0, 0, 1};  // the grid
constexpr Foljer kVardeEtikett{.75f, 0, 0, 0, 0, 0};
constexpr Foljer kVardeRuta{.75f, .25f, 0, 0, 0, 1};
// These rows move down by both the list and the grid extras, so they stay below the records frame.
constexpr Foljer kNederst{0, 0, 1, 0, 1, 0};  // status line, cancel

// Frame numbers for the ram column; kFonster marks the rows placed in the window itself.
constexpr int kDb = Nr(Ram::Databas);
constexpr int kTab = Nr(Ram::Tabeller);
constexpr int kFlt = Nr(Ram::Falt);
constexpr int kPst = Nr(Ram::Poster);
constexpr int kFonster = -1;

constexpr Plats E(Etikett e, int ram, int l, int t, int w, int h,
                  const char* text, Foljer f = kStilla) {
  return {Slag::Etikett, Nr(e), ram, l, t, w, h, text, f};
}
constexpr Plats R(Ruta r, int ram, int l, int t, int w, int h,
                  Foljer f = kStilla) {
  return {Slag::Ruta, Nr(r), ram, l, t, w, h, "", f};
}
// Buttons are square, 315 twips by default; the cancel button passes 195.
constexpr Plats K(Knapp k, int ram, int l, int t, const char* tips,
                  Foljer f = kStilla, int storlek = 315) {
  return {Slag::Knapp, Nr(k), ram, l, t, storlek, storlek, tips, f};
}
constexpr Plats V(Val v, int ram, int l, int t, int w, const char* text,
                  Foljer f = kStilla) {
  // Options are always 195 twips high; only their width is given.
  return {Slag::Val, Nr(v), ram, l, t, w, 195, text, f};
}
constexpr Plats F(Ram r, int l, int t, int w, int h, const char* text,
                  Foljer f) {
  return {Slag::Ram, Nr(r), kFonster, l, t, w, h, text, f};
}

// The array's length comes from this list, so adding a row lengthens the span that Platser
// returns.
const std::array kTabell{
    // The database row.
    F(Ram::Databas, 60, 60, 7095, 1455, "Databas", kBred),
    E(Etikett::Databasnamn, kDb, 120, 360, 495, 195, "Namn:"),
    R(Ruta::Databasnamn, kDb, 660, 300, 4635, 315, kBred),
    K(Knapp::SkapaDatabas, kDb, 5460, 300, "Skapa ny databas", kHoger),
    K(Knapp::OppnaDatabas, kDb, 5760, 300, "Öppna befintlig databas", kHoger),
    K(Knapp::SparaDatabas, kDb, 6060, 300, "Spara ändringar till databasen",
      kHoger),
    Plats{Slag::Bild, Nr(Bildruta::Om), kDb, 6480, 180, 480, 480, "Om...",
          kHoger},
    Plats{Slag::Bild, Nr(Bildruta::Hemsida), kDb, 5460, 660, 885, 165,
          "Gå till hemsidan...", kHoger},
    V(Val::Losenordsskydd, kDb, 120, 720, 1635, "Lösenordsskyddad"),
    E(Etikett::Losenord, kDb, 1920, 720, 735, 195, "Lösenord:"),
    R(Ruta::Losenord, kDb, 2760, 660, 795, 315),
    E(Etikett::Bekraftelse, kDb, 3660, 720, 735, 195, "Bekräfta:"),
    R(Ruta::Bekraftelse, kDb, 4500, 660, 795, 315),
    V(Val::Kryptering, kDb, 120, 1080, 1850, "Kryptera/Dekryptera"),
    E(Etikett::Databasen, kDb, 1980, 1080, 855, 195, "databasen"),
    R(Ruta::AntalGgr, kDb, 2760, 1020, 315, 315),
    E(Etikett::Ggr, kDb, 3120, 1080, 375, 195, "ggr"),
    V(Val::BekraftaRadering, kDb, 5460, 900, 1575, "Bekräfta radering", kHoger),
    V(Val::VisaPoster, kDb, 5460, 1140, 1575, "Visa även poster", kHoger),
    // Tables.
    F(Ram::Tabeller, 60, 1560, 3495, 1635, "Tabeller", kListram1),
    E(Etikett::Tabellnamn, kTab, 120, 360, 495, 195, "Namn:"),
    R(Ruta::Tabellnamn, kTab, 660, 300, 1755, 315, kHalvBred),
    K(Knapp::NyTabell, kTab, 2460, 300, "", kHalvHoger),
    K(Knapp::BytTabellnamn, kTab, 2760, 300, "", kHalvHoger),
    K(Knapp::RaderaTabell, kTab, 3060, 300, "", kHalvHoger),
    Plats{Slag::Lista, Nr(Lista::Tabeller), kTab, 120, 660, 3255, 840, "",
          kLista},
    // Fields.
    F(Ram::Falt, 3660, 1560, 3495, 1635, "Fält", kListram2),
    E(Etikett::Faltnamn, kFlt, 120, 360, 495, 195, "Namn:"),
    R(Ruta::Faltnamn, kFlt, 660, 300, 1755, 315, kHalvBred),
    K(Knapp::NyttFalt, kFlt, 2460, 300, "", kHalvHoger),
    K(Knapp::BytFaltnamn, kFlt, 2760, 300, "", kHalvHoger),
    K(Knapp::RaderaFalt, kFlt, 3060, 300, "", kHalvHoger),
    Plats{Slag::Lista, Nr(Lista::Falt), kFlt, 120, 660, 3255, 840, "", kLista},
    // Records.
    F(Ram::Poster, 60, kPosterToppHog, 7095, 2595, "Poster", kPosterram),
    Plats{Slag::Grid, 0, kPst, 120, 300, 4935, 2175, "", kGridFoljer},
    E(Etikett::Varde, kPst, 5160, 300, 495, 195, "Värde:", kVardeEtikett),
    R(Ruta::Varde, kPst, 5160, 600, 1815, 1875, kVardeRuta),
    K(Knapp::NyPost, kPst, 5760, 240, "", kHoger),
    K(Knapp::SparaVarde, kPst, 6060, 240, "", kHoger),
    K(Knapp::RaderaPost, kPst, 6360, 240, "", kHoger),
    K(Knapp::KopieraMarkering, kPst, 6660, 240, "Kopiera markering", kHoger),
    // Cancel button and status line (the line sizes itself to its text).
    K(Knapp::Avbryt, kFonster, 120, kStatusToppHog, "Avbryt", kNederst, 195),
    E(Etikett::Status, kFonster, 420, kStatusToppHog, 0, 195, "Info", kNederst),
};

// qRound rounds to the nearest pixel: Andel(.75, 101) is qRound(75.75), which is 76.
int Andel(float andel, int pixlar) { return qRound(andel * pixlar); }

}  // namespace

// The span views a static array, so it stays valid for the life of the program.
std::span<const Plats> Platser() { return kTabell; }

const Plats& PlatsFor(Slag slag, int nummer) {
  // This is a linear search that returns the first row of that kind and number.
  for (const Plats& p : kTabell) {
    if (p.slag == slag && p.nummer == nummer) return p;
  }
  // Asking for a row that is not listed, such as Slag::Grid with number 1, throws rather than
  // returning a default place.
  throw std::out_of_range("no such control");
}

// At faktor 1, 300 twips become 20 pixels; at 1.25 they become qRound(25.0), which is 25.
int Skala::Px(int twips) const { return qRound(twips * faktor / 15.0); }

QRect Placering(const Plats& plats, const Skala& skala, const Extra& extra,
                bool hog) {
  // For these three rows the top in the table is replaced by one that depends on the window's
  // height. In a short window, for example, the status line sits at 3240 twips.
  int topp = plats.topp;
  if (plats.slag == Slag::Ram && plats.nummer == Nr(Ram::Poster)) {
    topp = hog ? kPosterToppHog : kPosterToppKort;
  } else if ((plats.slag == Slag::Knapp && plats.nummer == Nr(Knapp::Avbryt)) ||
             (plats.slag == Slag::Etikett &&
              plats.nummer == Nr(Etikett::Status))) {
    topp = hog ? kStatusToppHog : kStatusToppKort;
  }
  const Foljer& f = plats.foljer;
  const int dx = extra.bredd;
  // For example, the value box at scale 1 with 200 extra pixels: left is 5160/15 = 344 plus 150,
  // giving 494, and width is 121 plus 50, giving 171.
  return QRect(skala.Px(plats.vanster) + Andel(f.vanster, dx),
               skala.Px(topp) + Andel(f.topp_l, extra.listor) +
                   Andel(f.topp_g, extra.grid),
               skala.Px(plats.bredd) + Andel(f.bredd, dx),
               skala.Px(plats.hojd) + Andel(f.hojd_l, extra.listor) +
                   Andel(f.hojd_g, extra.grid));
}

QRect PassaPaSkarm(const QRect& ram, const QRect& tillganglig) {
  QRect ut = ram;
  // The rectangle is shrunk first, so that the clamping below can keep both of its edges inside
  // the area.
  if (ut.width() > tillganglig.width()) ut.setWidth(tillganglig.width());
  if (ut.height() > tillganglig.height()) ut.setHeight(tillganglig.height());
  // min pulls the rectangle back from the right edge: x 1800 with width 400 in an area 1920 wide
  // becomes 1520.
  int x = std::min(ut.x(), tillganglig.x() + tillganglig.width() - ut.width());
  int y =
      std::min(ut.y(), tillganglig.y() + tillganglig.height() - ut.height());
  // max runs last, so the left and top edges win whenever the two limits conflict.
  x = std::max(x, tillganglig.x());
  y = std::max(y, tillganglig.y());
  ut.moveTopLeft(QPoint(x, y));
  return ut;
}

}  // namespace pyssloarkiv::design
