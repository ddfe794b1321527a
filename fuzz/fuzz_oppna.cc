// Fuzzes opening a database: the input becomes the database file, which is
// opened plainly, and when the input starts with "D" also deciphered once
// into its temporary copy first. Nothing may crash, read past the end of
// the file, leak, or leave a temporary copy behind.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "arkiv/motor.h"
#include "pyssloarkiv_testing/scripted.h"

namespace {

namespace fs = std::filesystem;

std::string* mapp = nullptr;
std::string* databas = nullptr;

void Stada() {
  std::error_code fel;
  if (mapp) fs::remove_all(*mapp, fel);
}

void Skriv(const std::string& sokvag, const std::uint8_t* data, std::size_t n) {
  ::unlink(sokvag.c_str());
  FILE* f = std::fopen(sokvag.c_str(), "wb");
  if (!f) std::abort();
  if (n > 0 && std::fwrite(data, 1, n, f) != n) std::abort();
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A memory file system when there is one: the files are rewritten for
  // every input.
  const std::string bas =
      fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
  std::string mall = bas + "/fuzz_oppnaXXXXXX";
  if (!mkdtemp(mall.data())) std::abort();
  mapp = new std::string(mall);
  databas = new std::string(mall + "/F.pyk");
  std::atexit(Stada);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace pyssloarkiv;
  Skriv(*databas, data, size);
  ScriptedPlatform p;
  {
    ArkivMotor m(&p, Installningar());
    std::string fil = *databas;
    m.Oppna(fil, 0, "lösen", pykFilInget, 1, true);
    if (size > 0 && data[0] == 'D') {
      m.Oppna(fil, 0, "", pykFilDekryptera, 1, true);
      if (fs::exists(*mapp + "/F.tmp")) std::abort();
    }
  }
  // Destroying the object released its lock.
  if (fs::exists(*mapp + "/F.pyl")) std::abort();
  return 0;
}
