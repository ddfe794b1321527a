// The designer window's geometry as one table: every control with its kind,
// frame, place and size in twips, its caption or tooltip, and how it takes
// a share of the room the user gives the window beyond its normal size.
//
// Twips become pixels through one scale (Skala) chosen by the window from
// the font it actually draws with, so that every caption fits its control.

#ifndef PYSSLOARKIV_DESIGNER_GEOMETRI_H_
#define PYSSLOARKIV_DESIGNER_GEOMETRI_H_

#include <QRect>
#include <span>

#include "kontroller.h"

namespace pyssloarkiv::design {

enum class Slag { Ram, Etikett, Ruta, Knapp, Val, Lista, Bild, Grid };

// The share of the extra width added to a control's left and width, and of
// the extra height given to the lists (L) and to the grid (G) added to its
// top and height. Shares are relative to the control's frame.
struct Foljer {
  float vanster = 0, bredd = 0;
  float topp_l = 0, hojd_l = 0;
  float topp_g = 0, hojd_g = 0;
};

struct Plats {
  Slag slag;
  int nummer;  // the number of the control within its kind
  int ram;     // the frame it sits in (Ram), or -1 for the window
  int vanster, topp, bredd, hojd;  // twips, relative to the frame
  const char* text;                // caption; tooltip for buttons and pictures
  Foljer foljer;
};

// Every control of the window, in the order of its control collection.
std::span<const Plats> Platser();

// The row of one control.
const Plats& PlatsFor(Slag slag, int nummer);

// Window sizes in twips: the width of the inside, the height the caption
// bar and borders take from the given heights, the height at load, and
// the short (records hidden) and tall (records shown) heights.
inline constexpr int kFonsterbredd = 7215;
inline constexpr int kRamhojd = 360;
inline constexpr int kStarthojd = 6210;
inline constexpr int kKortHojd = 3845;
inline constexpr int kHogHojd = 6510;
// Tops that depend on the window's height: the records frame, and the
// status line with the cancel button.
inline constexpr int kPosterToppKort = 3600;
inline constexpr int kPosterToppHog = 3240;
inline constexpr int kStatusToppKort = 3240;
inline constexpr int kStatusToppHog = 5880;

// Twips to pixels: 15 twips to the pixel at scale 1.
struct Skala {
  double faktor = 1.0;
  int Px(int twips) const;
};

// The room beyond the normal size, in pixels.
struct Extra {
  int bredd = 0;
  int listor = 0;
  int grid = 0;
};

// The place of `plats` in pixels for the scale and the extra room, with the
// records frame and the status line at the tops for a short or tall window.
QRect Placering(const Plats& plats, const Skala& skala, const Extra& extra,
                bool hog);

// The frame rectangle `ram` of a window moved (and, when it is larger than
// the area, shrunk) so that it lies wholly inside `tillganglig`.
QRect PassaPaSkarm(const QRect& ram, const QRect& tillganglig);

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_GEOMETRI_H_
