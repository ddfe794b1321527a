#include "fil/skrivlas.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fil/fil_io.h"
#include "fil/ole_datum.h"
#include "pyssloarkiv/pyssloarkiv.h"
#include "text/motor_meddelande.h"
#include "text/teckentabell.h"

namespace pyssloarkiv {

namespace {

// The longest record a lock file can hold.
constexpr std::size_t kMaxPost = 2 + kLangstaText + 2 + kLangstaText + 8;

bool IsAtkomstFel(int fel) {
  return fel == EACCES || fel == EPERM || fel == EROFS;
}

enum class Lasresultat {
  kOk,
  kSaknas,        // no file at the path
  kOfullstandig,  // the file ends inside its record
  kFel,           // the file could not be read; see *fel
};

// Reads the lock file at `lasfil` into `*rec`. Reads at most one record's
// worth of bytes and never follows a symbolic link.
Lasresultat LasLasfil(const std::string& lasfil, Lasning* rec, int* fel) {
  int fd;
  std::uint64_t storlek;
  *fel = OppnaForLasning(lasfil, O_NOFOLLOW | O_NONBLOCK, true, &fd, &storlek);
  if (*fel != 0) {
    return *fel == ENOENT ? Lasresultat::kSaknas : Lasresultat::kFel;
  }
  std::string data;
  *fel = LasHogst(fd, std::min<std::uint64_t>(storlek, kMaxPost), &data);
  ::close(fd);
  if (*fel != 0) return Lasresultat::kFel;
  return AvkodaLasning(data, rec) ? Lasresultat::kOk
                                  : Lasresultat::kOfullstandig;
}

// Marks the lock file open at `fd` as held for as long as the descriptor
// stays open: an open-file-description lock, which the system drops when
// the holding process ends however it ends. Best effort.
void MarkeraHallen(int fd) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  (void)::fcntl(fd, F_OFD_SETLK, &fl);
}

// Writes `rec` as the lock file `lasfil`. With `ersatt` an existing lock file
// is replaced (unless it is write-protected); otherwise the file is created
// only when none exists, and EEXIST is returned when one does. Returns 0,
// with the lock file's descriptor (marked as held) in `*fd`, or the errno of
// the failure; a failure leaves no file behind.
int SkrivLasfil(const std::string& lasfil, const Lasning& rec, bool ersatt,
                int* fd) {
  *fd = -1;
  if (ersatt && ::access(lasfil.c_str(), W_OK) != 0 && errno != ENOENT) {
    return errno;
  }
  const std::string innehall = KodaLasning(rec);
  // The record goes into a new private file beside the lock file first.
  int fel = 0;
  std::string temp;
  const int tfd = SkrivTempfilBredvid(
      lasfil, 0666, [&innehall](ByteSanka& ut) { return ut.Skriv(innehall); },
      &temp, &fel);
  if (tfd < 0) return fel;
  MarkeraHallen(tfd);
  if (ersatt) {
    fel = ::rename(temp.c_str(), lasfil.c_str()) == 0 ? 0 : errno;
  } else {
    fel = ::link(temp.c_str(), lasfil.c_str()) == 0 ? 0 : errno;
  }
  if (fel == 0 && !ersatt) ::unlink(temp.c_str());
  if (fel == 0) {
    *fd = tfd;
    return 0;
  }
  ::close(tfd);
  ::unlink(temp.c_str());
  if (ersatt || (fel != EPERM && fel != ENOTSUP && fel != EOPNOTSUPP &&
                 fel != ENOSYS && fel != EMLINK)) {
    return fel;
  }
  // A file system without hard links: an exclusive create, then the write.
  const int nfd =
      ::open(lasfil.c_str(),
             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (nfd < 0) return errno;
  MarkeraHallen(nfd);
  fel = SkrivAllt(nfd, innehall.data(), innehall.size());
  if (fel != 0) {
    ::close(nfd);
    ::unlink(lasfil.c_str());
    return fel;
  }
  *fd = nfd;
  return 0;
}

// The descriptor that keeps this thread's lock file marked as held, and the
// lock file it belongs to.
thread_local int hallen_fd = -1;
thread_local std::string hallen_sokvag;

void SlappMarkering() {
  if (hallen_fd >= 0) ::close(hallen_fd);
  hallen_fd = -1;
  hallen_sokvag.clear();
}

// True when some open file description holds the lock file at `lasfil`.
bool MarkeradSomHallen(const std::string& lasfil) {
  const int fd =
      ::open(lasfil.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  const bool hallen =
      ::fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type != F_UNLCK;
  ::close(fd);
  return hallen;
}

// The lock file of the database at `databas` (beside a link's target).
std::string LasfilFor(const std::string& databas) {
  std::string mal;
  if (Malsokvag(databas, &mal) != 0) mal = databas;
  return LasfilNamn(mal);
}

// This computer's name as a lock file records it: "okänd" when unknown.
std::string DatornamnForLasfil(PlatformServices& tjanster) {
  std::string dator = Skrivratt::HamtaDatornamn(tjanster);
  return dator.empty() ? TillCp1252Ungefar("okänd") : dator;
}

// The record this thread writes when it takes the right now.
Lasning NyLasning(PlatformServices& tjanster) {
  Lasning rec;
  rec.Dator = DatornamnForLasfil(tjanster);
  rec.Anvandare = Skrivratt::HamtaAnvandarnamn(tjanster);
  if (rec.Anvandare.empty()) {
    rec.Anvandare = TillCp1252Ungefar("okänd användare");
  }
  rec.Tid = OleDatum(tjanster.Now());
  return rec;
}

// The take-over question for the lock `rec` of `databas`, `timmar` old.
std::string OvertagandeFraga(PlatformServices& tjanster,
                             const std::string& databas, const Lasning& rec,
                             std::int64_t timmar) {
  const std::string anv = FranCp1252(rec.Anvandare);
  return "Kan inte öppna '" + databas + "' för skrivning, '" + anv +
         "' på dator '" + FranCp1252(rec.Dator) + "' öppnade den " +
         Skrivratt::DatumTidText(tjanster, rec.Tid) + "." + " Det är nu ca " +
         std::to_string(timmar) + " tim" + (timmar == 1 ? "me" : "mar") +
         " sedan " + anv + " öppnade databasen." + "\r\n" +
         "Detta meddelande kan även visas om ex. " + kAppTitel +
         " har avslutats felaktigt. Då inte databasfilens låsningsfil kunnat "
         "raderas." +
         " I detta fall eller om lång tid förflutit sedan '" + anv +
         "' öppnade databasen, kan du lungt svara 'Ja' på " +
         "nedanstående fråga. Om nu ägaren till skrivrättiheten jobbar " +
         "med databasen, kommer denna att få meddelande om detta, " +
         "och få möjlihet att spara ner databasen med ett annat namn. " +
         "Svarar du 'Nej' kommer databasen" + " att öppnas skrivskyddad." +
         "\r\n\r\n" + "Vill du ta över skrivrättigheterna ?";
}

// Tells the user that the right to write the database of `lasfil` is lost:
// `last` took it over, or (nullptr) the lock file was deleted.
void VisaForloradRatt(PlatformServices& tjanster, const std::string& lasfil,
                      const Lasning* last) {
  Lasning okand;
  std::string not_;
  if (last == nullptr) {
    okand.Anvandare = okand.Dator = TillCp1252Ungefar("okänd");
    okand.Tid = 0;
    last = &okand;
    not_ = "Någon kan har raderat, låsningsfilen '" + lasfil + "'." + "\n" +
           "Prova med att öppna databasen " + "på nytt." + "\r\n" +
           "Om du vill vara på säkra sidan, " +
           "kan du nu välja att spara ned databasen med ett annat namn." +
           " För att vara säker på att inte förlora den data du nu "
           "innehar." +
           "\r\n" + "\r\n";
  }
  VisaMeddelande(tjanster,
                 not_ + "Kan inte spara databsen '" + DatabasNamn(lasfil) +
                     "'." + "\n" + "'" + FranCp1252(last->Anvandare) +
                     "' på dator '" + FranCp1252(last->Dator) +
                     "' fråntog dig skrivrättigheterna vid tiden " +
                     Skrivratt::DatumTidText(tjanster, last->Tid) + ".",
                 MessageIcon::kCritical);
}

}  // namespace

bool SammaLasning(const Lasning& a, const Lasning& b) {
  return a.Anvandare == b.Anvandare && a.Dator == b.Dator &&
         std::memcmp(&a.Tid, &b.Tid, sizeof a.Tid) == 0;
}

std::string KodaLasning(const Lasning& rec) {
  std::string ut;
  auto text = [&ut](std::string_view s) {
    const std::size_t n = std::min(s.size(), kLangstaText);
    ut += static_cast<char>(n & 0xFF);
    ut += static_cast<char>(n >> 8);
    ut.append(s.data(), n);
  };
  text(rec.Anvandare);
  text(rec.Dator);
  std::uint64_t bitar;
  std::memcpy(&bitar, &rec.Tid, sizeof bitar);
  for (int i = 0; i < 8; ++i)
    ut += static_cast<char>((bitar >> (8 * i)) & 0xFF);
  return ut;
}

bool AvkodaLasning(std::string_view data, Lasning* rec) {
  std::size_t pos = 0;
  auto text = [&](std::string* s) {
    if (data.size() - pos < 2) return false;
    const std::size_t n = static_cast<unsigned char>(data[pos]) |
                          (static_cast<unsigned char>(data[pos + 1]) << 8);
    pos += 2;
    if (data.size() - pos < n) return false;
    s->assign(data.substr(pos, n));
    pos += n;
    return true;
  };
  if (!text(&rec->Anvandare) || !text(&rec->Dator) || data.size() - pos < 8) {
    return false;
  }
  std::uint64_t bitar = 0;
  for (int i = 7; i >= 0; --i) {
    bitar = (bitar << 8) | static_cast<unsigned char>(data[pos + i]);
  }
  std::memcpy(&rec->Tid, &bitar, sizeof bitar);
  return true;
}

std::string LasfilNamn(const std::string& databas) {
  return ErsattSistaTecken(databas, 1, "l");
}

std::string DatabasNamn(const std::string& lasfil) {
  return ErsattSistaTecken(lasfil, 1, "k");
}

namespace Skrivratt {

thread_local std::string Lasfil;
thread_local Lasning MinLasning;
thread_local bool Skrivskydd = false;
thread_local bool LasForlorad = false;

void TaLas(PlatformServices& tjanster, const std::string& databas,
           bool VisaFelMsg) {
  Lasfil = LasfilFor(databas);
  Skrivskydd = true;
  bool mott = false;       // a lock file has been read once
  bool overtagen = false;  // the user chose to take the right over
  // Each round either takes the right or stops; a round repeats only when
  // another user created the lock file between our look and our create.
  for (int varv = 0; varv < 100; ++varv) {
    while (FilFinns(Lasfil)) {
      KontrolleraLas(tjanster, Lasfil, false, VisaFelMsg);
      if (!FilFinns(Lasfil)) break;  // it was unreadable and is gone
      if (!mott) {
        mott = true;  // read it once more before asking
        continue;
      }
      const std::int64_t timmar =
          TimgranserMellan(MinLasning.Tid, OleDatum(tjanster.Now()));
      if (!VisaFelMsg) return;
      MessageRequest fraga;
      fraga.caption = kAppTitel;
      fraga.text = OvertagandeFraga(tjanster, databas, MinLasning, timmar);
      fraga.icon = timmar > 8 ? MessageIcon::kQuestion : MessageIcon::kCritical;
      fraga.buttons = MessageButtons::kYesNo;
      fraga.default_button = timmar > 8 ? 0 : 1;
      if (Skrivlas::HallarenBorta(tjanster, databas)) {
        fraga.detail =
            "Programmet som tog skrivrättigheterna körs inte längre på den "
            "här datorn; det är ofarligt att ta över dem.";
      }
      if (tjanster.ShowMessage(fraga) != kAnswerYes) return;
      overtagen = true;
      break;
    }
    MinLasning = NyLasning(tjanster);
    int fd = -1;
    const int fel = SkrivLasfil(Lasfil, MinLasning, overtagen, &fd);
    if (fel == EEXIST && !overtagen) continue;  // someone was first
    if (fel != 0) {
      if (!VisaFelMsg) return;
      if (fel == EROFS) {
        // Nobody can write here: the database is simply read-only.
        VisaMeddelande(tjanster,
                       "Kan inte spara fillåsning för databasen '" + databas +
                           "', filsystemet är skrivskyddat. Databasen öppnas "
                           "skrivskyddad.",
                       MessageIcon::kInformation);
      } else if (fel == ENOSPC || fel == EDQUOT) {
        VisaMeddelande(tjanster,
                       "Kan inte spara fillåsning för databasen '" + databas +
                           "', det finns inte plats på disken. Databasen "
                           "öppnas skrivskyddad.",
                       MessageIcon::kInformation);
      } else {
        VisaMeddelande(tjanster,
                       IsAtkomstFel(fel) ? "Kan inte spara fillåsning, "
                                           "någon har skrivskyddat filen '" +
                                               databas + " '."
                                         : OsFelText(fel),
                       MessageIcon::kCritical);
      }
      return;
    }
    Skrivskydd = false;
    SlappMarkering();
    hallen_fd = fd;
    hallen_sokvag = Lasfil;
    // The holder of the lock clears away what killed writers left.
    RaderaOvergivnaTempfiler(DatabasNamn(Lasfil));
    RaderaOvergivnaTempfiler(Lasfil);
    if (overtagen && VisaFelMsg) {
      VisaMeddelande(tjanster,
                     "Du har nu tagit över skrivrättigeterna för databasen " +
                         databas + ".",
                     MessageIcon::kInformation);
    }
    return;
  }
}

void KontrolleraLas(PlatformServices& tjanster, std::string& lasfil,
                    bool Jamfor, bool VisaFelMsg) {
  if (lasfil.empty()) return;
  LasForlorad = false;
  Lasning last;
  int fel = 0;
  const Lasresultat utfall = LasLasfil(lasfil, &last, &fel);
  switch (utfall) {
    case Lasresultat::kOk:
      break;
    case Lasresultat::kSaknas:
      if (!Jamfor) return;  // gone since it was seen: nothing to read
      break;
    case Lasresultat::kOfullstandig:
      ::unlink(lasfil.c_str());
      return;
    case Lasresultat::kFel:
      if (VisaFelMsg)
        VisaMeddelande(tjanster, OsFelText(fel), MessageIcon::kCritical);
      return;
  }
  const bool fanns = utfall == Lasresultat::kOk;
  if (fanns && !Jamfor) {
    MinLasning = last;
    return;
  }
  const bool egen = fanns && SammaLasning(last, MinLasning);
  Skrivskydd = !egen;
  if (egen) return;
  LasForlorad = true;
  if (VisaFelMsg) VisaForloradRatt(tjanster, lasfil, fanns ? &last : nullptr);
}

bool AnnanHarLas(PlatformServices& tjanster, std::string& sokvag) {
  std::string lasfil = LasfilNamn(sokvag);
  if (!FilFinns(lasfil)) return false;
  KontrolleraLas(tjanster, lasfil, true, false);
  const bool annan = LasForlorad;
  LasForlorad = false;
  return annan;
}

void RaderaLasfil(std::string& lasfil) {
  // The held mark goes with the release, whatever becomes of the file.
  struct Slut {
    const std::string& lasfil;
    ~Slut() {
      if (!lasfil.empty() && lasfil == hallen_sokvag) SlappMarkering();
    }
  } slut{lasfil};
  if (lasfil.empty() || Skrivskydd || !FilFinns(lasfil)) return;
  Lasning last;
  int fel = 0;
  if (LasLasfil(lasfil, &last, &fel) != Lasresultat::kOk ||
      !SammaLasning(last, MinLasning)) {
    return;
  }
  ::unlink(lasfil.c_str());
}

std::string HamtaAnvandarnamn(PlatformServices& tjanster) {
  std::string namn = TillCp1252Ungefar(tjanster.UserName());
  return namn.size() > 200 ? std::string() : namn;
}

std::string HamtaDatornamn(PlatformServices& tjanster) {
  const std::string namn = TillCp1252Ungefar(tjanster.ComputerName());
  return namn.size() > 127 ? std::string() : KlippVidNoll(namn);
}

std::string KlippVidNoll(std::string_view s) {
  return std::string(s.substr(0, s.find('\0')));
}

std::string DatumTidText(PlatformServices& tjanster, double tid) {
  if (!GiltigtOleDatum(tid)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", tid);
    return buf;
  }
  const auto t = FranOleDatum(tid);
  std::string text = tjanster.FormatDateTime(t);
  if (static_cast<std::int64_t>(tid) != 0) return text;
  // No date part: the time alone.
  const std::string datum = tjanster.FormatShortDate(t);
  if (!datum.empty() && text.compare(0, datum.size(), datum) == 0) {
    text.erase(0, text.find_first_not_of(' ', datum.size()));
  }
  return text;
}

}  // namespace Skrivratt

Skrivlas& Skrivlas::Tradens() {
  thread_local Skrivlas las;
  return las;
}

LasLage Skrivlas::Ta(PlatformServices& tjanster, const std::string& databas,
                     bool VisaFelMsg) {
  SlappAllt();
  Skrivratt::TaLas(tjanster, databas, VisaFelMsg);
  return Skrivratt::Skrivskydd ? LasLage::kAnnanHar : LasLage::kTagen;
}

LasLage Skrivlas::Prova(const std::string& databas, Lasning* last) const {
  const std::string lasfil = LasfilFor(databas);
  Lasning rec;
  int fel = 0;
  switch (LasLasfil(lasfil, &rec, &fel)) {
    case Lasresultat::kSaknas:
      return LasLage::kRaderad;
    case Lasresultat::kOk:
      if (last != nullptr) *last = rec;
      return lasfil == Skrivratt::Lasfil && !Skrivratt::Skrivskydd &&
                     SammaLasning(rec, Skrivratt::MinLasning)
                 ? LasLage::kTagen
                 : LasLage::kAnnanHar;
    default:
      return LasLage::kAnnanHar;
  }
}

LasLage Skrivlas::Kontrollera(PlatformServices& tjanster,
                              const std::string& databas, bool VisaFelMsg) {
  const std::string lasfil = LasfilFor(databas);
  Lasning last;
  const LasLage lage = Prova(databas, &last);
  if (lage == LasLage::kTagen) return lage;
  if (lasfil == Skrivratt::Lasfil) {
    Skrivratt::Skrivskydd = true;  // this thread's lock is gone
    Skrivratt::LasForlorad = true;
  }
  if (VisaFelMsg) {
    VisaForloradRatt(tjanster, lasfil,
                     lage == LasLage::kRaderad ? nullptr : &last);
  }
  return lage == LasLage::kRaderad ? LasLage::kRaderad : LasLage::kForlorad;
}

bool Skrivlas::Haller(const std::string& databas) const {
  return !Skrivratt::Lasfil.empty() && !Skrivratt::Skrivskydd &&
         LasfilFor(databas) == Skrivratt::Lasfil;
}

bool Skrivlas::Aktiv() const { return !Skrivratt::Lasfil.empty(); }

void Skrivlas::Slapp(const std::string& databas) {
  if (Skrivratt::Lasfil.empty() || LasfilFor(databas) != Skrivratt::Lasfil) {
    return;
  }
  SlappAllt();
}

void Skrivlas::SlappAllt() {
  if (!Skrivratt::Lasfil.empty()) Skrivratt::RaderaLasfil(Skrivratt::Lasfil);
  Skrivratt::Lasfil.clear();
  Skrivratt::Skrivskydd = false;
  Skrivratt::LasForlorad = false;
}

bool Skrivlas::HallarenBorta(PlatformServices& tjanster,
                             const std::string& databas) {
  const std::string lasfil = LasfilFor(databas);
  Lasning rec;
  int fel = 0;
  if (LasLasfil(lasfil, &rec, &fel) != Lasresultat::kOk) return false;
  return rec.Dator == DatornamnForLasfil(tjanster) &&
         !MarkeradSomHallen(lasfil);
}

}  // namespace pyssloarkiv
