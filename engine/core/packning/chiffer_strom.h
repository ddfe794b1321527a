// The whole-file cipher as a stream: a database is enciphered on its way to
// the file and deciphered on its way from it, in blocks, so that neither a
// deciphered copy nor the whole file in memory is ever needed.

#ifndef PYSSLOARKIV_CORE_PACKNING_CHIFFER_STROM_H_
#define PYSSLOARKIV_CORE_PACKNING_CHIFFER_STROM_H_

#include <cstddef>
#include <functional>
#include <memory>

#include "fil/fil_io.h"
#include "packning/chiffer.h"

namespace pyssloarkiv {

// Applies `chiffer` `ggr` times, each pass a keystream of its own from the
// start of the text, to consecutive pieces of one text: the same result as
// enciphering (deciphering) the whole text `ggr` times. The passes are
// applied as one.
class ChifferStrom {
 public:
  // Throws std::bad_alloc.
  ChifferStrom(const Chiffer& chiffer, int ggr, bool kryptera);
  // The next `n` bytes of the text at `p`, in place.
  void Tillampa(char* p, std::size_t n);
  // The next `n` bytes of the text at `fran`, into `till` (not overlapping).
  void Tillampa(const char* fran, char* till, std::size_t n);

 private:
  const Chiffer& chiffer_;
  Nyckelstrom strom_;   // all passes in one
  Chiffer::Lage lage_;  // where they all stand
};

// Enciphers what is written through it and passes it on to `ut`. Call Tom()
// at the end. `andas` (may be empty) is called after every block.
class KrypteradSanka : public ByteSanka {
 public:
  KrypteradSanka(const Chiffer& chiffer, int ggr, ByteSanka& ut,
                 std::function<void()> andas);
  bool Skriv(const char* p, std::size_t n) override;
  // Passes on what is buffered.
  bool Tom();

 private:
  ChifferStrom strom_;
  ByteSanka& ut_;
  std::function<void()> andas_;
  std::unique_ptr<char[]> buf_;  // enciphered bytes not yet passed on
  std::size_t fylld_ = 0;
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_PACKNING_CHIFFER_STROM_H_
