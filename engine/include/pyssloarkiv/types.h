// Value types that cross the engine's public interface.
//
// Everything here is header-only so that a program which loads the engine at
// run time (and never links against it) can use these types.

#ifndef PYSSLOARKIV_TYPES_H_
#define PYSSLOARKIV_TYPES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pyssloarkiv {

// An opaque owner-window id ("hwnd"). 0 means no owner. The Qt layer maps a
// non-zero id back to the owning widget.
using WindowId = std::int64_t;

// Which steps the text transform applies. Sums 5 and 10 are accepted too.
enum pykTextAction : std::int32_t {
  pykTextInget = 0,
  pykTextPacka = 1,
  pykTextPackaUpp = 2,
  pykTextKryptera = 4,
  pykTextDekryptera = 8,
};

// Whether a database file is enciphered as a whole when saved or opened.
enum pykFilAction : std::int32_t {
  pykFilInget = 0,
  pykFilKryptera = 4,
  pykFilDekryptera = 8,
};

// The dialog that Bladdra shows.
enum pykDialogtyp : std::int32_t {
  pykMapp = 0,
  pykÖppnaFil = 1,
  pykSparaFil = 2,
};

// How LetaPost compares values. The value 3 (no name) means "occurs in,
// case-sensitive".
enum pykLetatyp : std::int32_t {
  pykExaktLika = 0,
  pykFinnsMed = 1,
  pykMatcha_gemener_VERSALER = 2,
};

// Backup or restore in Sakerhetskopiera.
enum pykSäkerhetskopiering : std::int32_t {
  pykKopiera = 0,
  pykÅterställ = 1,
};

// Why the last operation of an engine object failed (see
// PyssloArkiv::SenasteFel). One value per kind of failure.
enum pykFelkod : std::int32_t {
  pykFelInget = 0,         // no failure
  pykFelFinnsInte = 1,     // no such file, table, field or record
  pykFelFinnsRedan = 2,    // a table or field of that name exists
  pykFelOgiltigtNamn = 3,  // an empty name, or a bad path
  pykFelFelLosenord = 4,   // the password does not match
  pykFelLast = 5,          // the write right is held by another
  pykFelSkrivskyddad = 6,  // the database or its file cannot be written
  pykFelFormat = 7,        // the file is no database, or is enciphered
  pykFelIO = 8,            // the system refused (see Felbesked::Errno)
  pykFelMinne = 9,         // memory ran out
  pykFelAvbrutet = 10,     // the user cancelled
  pykFelText = 11,         // a text the file cannot store
  pykFelOvrigt = 12,       // any other failure
};

// The last failure of an engine object: its kind, the system's error
// number when the system refused (always for pykFelIO; else 0), and the message
// text, the same the message box shows when messages are shown. All empty
// (pykFelInget) after an operation that did not fail.
struct Felbesked {
  pykFelkod Kod = pykFelInget;
  int Errno = 0;
  std::string Text;
};

// A two-dimensional array of texts with lower bounds 0, where a cell may hold
// no value at all (distinct from an empty text). Used by HamtaPost and
// HamtaTabell.
class Matris {
 public:
  Matris() = default;
  // Creates an array with first index 0..n1-1 and second index 0..n2-1, every
  // cell holding no value.
  Matris(std::int32_t n1, std::int32_t n2)
      : n1_(n1), n2_(n2), cells_(static_cast<std::size_t>(n1) * n2) {}

  // Upper bounds of the two dimensions (count - 1).
  std::int32_t UBound1() const { return n1_ - 1; }
  std::int32_t UBound2() const { return n2_ - 1; }

  // Cell (i, j); requires 0 <= i <= UBound1() and 0 <= j <= UBound2().
  const std::optional<std::string>& operator()(std::int32_t i,
                                               std::int32_t j) const {
    return cells_[static_cast<std::size_t>(i) * n2_ + j];
  }
  std::optional<std::string>& operator()(std::int32_t i, std::int32_t j) {
    return cells_[static_cast<std::size_t>(i) * n2_ + j];
  }

 private:
  std::int32_t n1_ = 0;
  std::int32_t n2_ = 0;
  std::vector<std::optional<std::string>> cells_;
};

// An encoded picture (the engine's icon or logo). `format` is "svg" or "png";
// `data` holds the file bytes. Empty when no picture is available.
struct Bild {
  std::string format;
  std::string data;
  bool Tom() const { return data.empty(); }
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_TYPES_H_
