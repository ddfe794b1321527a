// Fuzzes the database record reader: any input must be read or refused
// without reading out of bounds, crashing or allocating beyond the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fil/databas_fil.h"
#include "fil/fil_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace pyssloarkiv;
  MinnesKalla kalla(
      std::string_view(reinterpret_cast<const char*>(data), size));
  Databas db;
  if (LasDatabasPost(kalla, &db) == LasUtfall::kOk) {
    // What was read writes out again and reads back the same.
    std::string ut, fel;
    StrangSanka sanka(&ut);
    if (SkrivDatabas(db, sanka, &fel)) {
      MinnesKalla igen(ut);
      Databas db2;
      if (LasDatabasPost(igen, &db2) != LasUtfall::kOk) __builtin_trap();
      db2.Filnamn = db.Filnamn;
      if (!(db2 == db)) __builtin_trap();
    }
  }
  return 0;
}
