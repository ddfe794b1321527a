// Fuzzes the lock-file reader: any bytes at a lock path must be judged a
// lock file or not without reading out of bounds or crashing, the strict
// test must agree with what the lock sees on disk, and a lock that is not
// taken must leave the file byte for byte as it was.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fil/fil_io.h"
#include "fil/skrivlas.h"

namespace {

// One folder for the whole run, removed at its end (kept in a plain array,
// which outlives the exit handlers).
char mapp_namn[] = "/tmp/fuzz_lasfilXXXXXX";

const std::string& Mapp() {
  static const std::string mapp = [] {
    if (::mkdtemp(mapp_namn) == nullptr) __builtin_trap();
    std::atexit([] {
      std::error_code fel;
      std::filesystem::remove_all(mapp_namn, fel);
    });
    return std::string(mapp_namn);
  }();
  return mapp;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace pyssloarkiv;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Lasning rec;
  const bool lasfil = ArLasfil(bytes, &rec);
  if (lasfil) {
    // A record read writes out again and reads back the same.
    Lasning igen;
    if (!ArLasfil(KodaLasning(rec), &igen) || !SammaLasning(rec, igen)) {
      __builtin_trap();
    }
  }
  const std::string db = Mapp() + "/X.pyk";
  const std::string sokvag = Mapp() + "/X.pyl";
  std::ofstream(sokvag, std::ios::binary | std::ios::trunc) << bytes;
  const LasBesked b = Skrivlas::Titta(db);
  if ((b.lage == LasLage::kEjLasfil) == lasfil) __builtin_trap();
  {
    Skrivlas las;
    las.Ta(db, rec, [](const Lasning&, bool) { return false; });
  }
  std::string efter;
  if (LasHelaFilen(sokvag, &efter) != 0 || efter != bytes) __builtin_trap();
  return 0;
}
