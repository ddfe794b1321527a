// Speed of packing, unpacking, enciphering and deciphering, next to gzip.
//
// Inputs: 10 MB of real text (the plain-text files under
// /usr/share/common-licenses and /usr/share/doc, concatenated in name
// order) and 10 MB of random bytes. For each it prints MB/s of the four
// operations and the time of `gzip -6` and `gzip -d` on the same bytes
// (run as child processes on a temporary copy of the input), each against
// its goal with "miss" where it misses, and then the plain packing method
// against the fast one on 256 KiB of the real text.
//
// Usage: bench_squeeze [megabytes]   (default 10)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_indata.h"
#include "bench_mal.h"
#include "bench_tid.h"
#include "packning/squeeze.h"
#include "testing/squeeze_orakel.h"

namespace {

using pyssloarkiv::cSQueZe;
namespace fs = std::filesystem;

constexpr char kNyckelA[] = "Hq7%Lw3+";
constexpr char kNyckelB[] = "Hq7%Lw3+Tn#5";

using pyssloarkiv::bench::kChifferFart;
using pyssloarkiv::bench::KorProcess;
using pyssloarkiv::bench::kPackaMotGzip;
using pyssloarkiv::bench::kPackaUppMotGunzip;
using pyssloarkiv::bench::SkrivFil;
using pyssloarkiv::bench::Tid;
using pyssloarkiv::bench::Tidtag;

void Rad(const char* namn, const Tid& t, double mb) {
  std::printf("  %-11s %8.3f s %8.3f s %9.1f MB/s\n", namn, t.vagg, t.cpu,
              mb / t.cpu);
}

// A cipher line: its speed against the goal.
void ChifferRad(const char* namn, const Tid& t, double mb) {
  const double fart = mb / t.cpu;
  std::printf("  %-11s %8.3f s %8.3f s %9.1f MB/s  mål >= %.0f MB/s  %s\n",
              namn, t.vagg, t.cpu, fart, kChifferFart.grans,
              fart >= kChifferFart.grans ? "ok" : "miss");
}

// A processor-time ratio against its goal, the wall-clock one beside it.
void KvotRad(const char* namn, const Tid& t, const Tid& peer,
             const pyssloarkiv::bench::Mal& mal, bool bedom) {
  const double kvot = t.cpu / peer.cpu;
  std::printf("  %-18s %.2f (vägg %.2f)  mål <= %.2f  %s\n", namn, kvot,
              t.vagg / peer.vagg, mal.grans,
              bedom ? pyssloarkiv::bench::Utfall(kvot, mal.grans)
                    : "(målet gäller riktig text)");
}

// `riktig`: the goals for packing are judged (they are set for real text).
void Mat(const char* namn, const std::string& data, bool riktig) {
  cSQueZe sqz;
  std::int32_t summa = 0;
  std::string packad, uppackad, krypterad, dekrypterad;
  const std::string nyckel = std::string(kNyckelB) + kNyckelA;
  const double mb = static_cast<double>(data.size()) / 1e6;

  const Tid packa = Tidtag([&] { sqz.SQueZe(data, &summa, &packad); });
  const Tid packa_upp =
      Tidtag([&] { sqz.UNSQueZe(packad, &summa, &uppackad); });
  const Tid kryptera = Tidtag(
      [&] { sqz.sqzEncrypt(data, kNyckelA, kNyckelB, nyckel, &krypterad); });
  const Tid dekryptera = Tidtag([&] {
    sqz.sqzDecrypt(krypterad, kNyckelA, kNyckelB, nyckel, &dekrypterad);
  });
  const bool ratt = uppackad == data && dekrypterad == data;

  char mall[] = "/tmp/bench_squeezeXXXXXX";
  const int fd = mkstemp(mall);
  Tid gzip, gunzip;
  std::uintmax_t gzip_storlek = 0;
  if (fd >= 0) {
    close(fd);
    const std::string in = mall, gz = in + ".gz";
    if (SkrivFil(in, data)) {
      gzip = KorProcess({"gzip", "-6", "-c", in}, "", gz);
      std::error_code fel;
      gzip_storlek = fs::file_size(gz, fel);
      gunzip = KorProcess({"gzip", "-d", "-c", gz}, "");
    }
    std::remove(in.c_str());
    std::remove(gz.c_str());
  }

  std::printf("\n%s: %.1f MB%s\n", namn, mb, ratt ? "" : "  (FEL: rundresan)");
  std::printf("                    vägg   processor   (processor)\n");
  Rad("packa", packa, mb);
  Rad("packa upp", packa_upp, mb);
  ChifferRad("kryptera", kryptera, mb);
  ChifferRad("dekryptera", dekryptera, mb);
  if (gzip.cpu > 0 && gunzip.cpu > 0) {
    Rad("gzip -6", gzip, mb);
    Rad("gzip -d", gunzip, mb);
    std::printf("  packat: %zu byte, gzip -6: %ju byte\n", packad.size(),
                gzip_storlek);
    KvotRad("packa / gzip -6", packa, gzip, kPackaMotGzip, riktig);
    KvotRad("packa upp / gzip -d", packa_upp, gunzip, kPackaUppMotGunzip,
            riktig);
  } else {
    std::printf("  gzip kunde inte köras\n");
  }
}

void JamforOrakel(const std::string& text) {
  cSQueZe sqz;
  std::int32_t summa = 0;
  std::string snabb, enkel;
  const double t_snabb = Tidtag([&] { sqz.SQueZe(text, &summa, &snabb); }).cpu;
  const double t_enkel =
      Tidtag([&] { enkel = pyssloarkiv::orakel::Packa(text); }).cpu;
  std::printf("\nenkel metod mot snabb packare på %zu KiB text:\n",
              text.size() / 1024);
  std::printf("  enkel %.3f s, snabb %.4f s, kvot %.0f : 1%s\n", t_enkel,
              t_snabb, t_enkel / t_snabb,
              enkel == snabb ? "" : "  (FEL: olika utdata)");
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t mb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10;
  const std::size_t storlek = mb * 1000 * 1000;
  const std::string text = pyssloarkiv::bench::RiktigText(storlek);
  Mat("riktig text", text, true);
  Mat("slumpbytes", pyssloarkiv::bench::Slumpbytes(storlek), false);
  JamforOrakel(text.substr(0, 256 * 1024));
  return 0;
}
