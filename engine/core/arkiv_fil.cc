// Create, open and save: the database record to and from its file, the
// stored password, the encipherment of the whole file, the write lock and
// the save-as dialogue when the database is held read-only.
//
// A save never endangers the file it replaces: the record (enciphered when
// asked) goes to a new file in the same folder, which is flushed to disk and
// renamed over the database; any failure leaves the old file as it was. A
// deciphered copy made for reading is private to the owner, never follows a
// planted link, and is deleted whatever happens.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "arkiv_motor.h"
#include "databas_fil.h"
#include "fil_io.h"
#include "file_lock.h"
#include "motor_meddelande.h"
#include "squeeze.h"
#include "teckentabell.h"

namespace pyssloarkiv {

namespace {

constexpr char kOppnaFilter[] = "PyssloArkiv (*.pyk)|*.pyk|";
// Files up to this size are read into memory whole.
constexpr off_t kLitenFil = 256 * 1024;

// True when the last four characters of `s`, lower-cased, are ".pyk".
bool SlutarPaPyk(const std::string& s) {
  if (s.size() < 4) return false;
  std::string slut = s.substr(s.size() - 4);
  for (char& c : slut) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return slut == ".pyk";
}

// Deletes the entry at `sokvag` when the object goes out of scope (a link
// itself, never what it points to).
class TaBortVidSlut {
 public:
  explicit TaBortVidSlut(std::string sokvag) : sokvag_(std::move(sokvag)) {}
  ~TaBortVidSlut() {
    if (!sokvag_.empty()) ::unlink(sokvag_.c_str());
  }
  TaBortVidSlut(const TaBortVidSlut&) = delete;
  TaBortVidSlut& operator=(const TaBortVidSlut&) = delete;

 private:
  std::string sokvag_;
};

enum class Inlasning {
  kOk,
  kOgiltigt,  // not a whole record (or out of memory)
  kFel,       // the file could not be opened or read
};

// Reads one Databas record from the start of the regular file `sokvag`.
// `*fel` is the errno for kFel. A missing file counts as invalid when
// `saknad_ogiltig` (a transform that produced nothing).
Inlasning LasPost(const std::string& sokvag, bool saknad_ogiltig, Databas* db,
                  int* fel) {
  const int fd =
      ::open(sokvag.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    *fel = errno;
    return (*fel == ENOENT && saknad_ogiltig) ? Inlasning::kOgiltigt
                                              : Inlasning::kFel;
  }
  struct stat st;
  *fel = ::fstat(fd, &st) != 0  ? errno
         : S_ISDIR(st.st_mode)  ? EISDIR
         : !S_ISREG(st.st_mode) ? EINVAL
                                : 0;
  if (*fel != 0) {
    ::close(fd);
    return Inlasning::kFel;
  }
  LasUtfall utfall;
  if (st.st_size <= kLitenFil) {
    // A small file is read whole rather than through a large buffer.
    std::string data(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t har = 0;
    while (har < data.size()) {
      const ssize_t r = ::read(fd, data.data() + har, data.size() - har);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        *fel = r < 0 ? errno : EIO;  // the file shrank under us
        ::close(fd);
        return Inlasning::kFel;
      }
      har += static_cast<std::size_t>(r);
    }
    MinnesKalla kalla(data);
    utfall = LasDatabasPost(kalla, db);
  } else {
    FilKalla kalla(fd);
    utfall = LasDatabasPost(kalla, db);
    *fel = kalla.OsFel();
  }
  ::close(fd);
  switch (utfall) {
    case LasUtfall::kOk:
      return Inlasning::kOk;
    case LasUtfall::kOgiltigt:
      return Inlasning::kOgiltigt;
    case LasUtfall::kLasFel:
      break;
  }
  if (*fel == 0) *fel = EIO;
  return Inlasning::kFel;
}

// Creates a new, owner-only file beside `mal` and returns its path with the
// descriptor in `*fd`; "" with `*fel` set when it cannot be created.
std::string NyTempfil(const std::string& mal, int* fd, int* fel) {
  std::string temp;
  *fd = SkapaTempfilBredvid(mal, 0600, &temp);
  if (*fd >= 0) return temp;
  *fel = errno;
  return "";
}

// Writes `data` into a new owner-only file beside `mal`; returns its path,
// or "" with `*fel` set (nothing is left behind then).
std::string SkrivTempfil(const std::string& mal, const std::string& data,
                         int* fel) {
  int fd = -1;
  const std::string temp = NyTempfil(mal, &fd, fel);
  if (temp.empty()) return "";
  {
    FilSink sink(fd);
    if (!sink.Skriv(data.data(), data.size()) || !sink.Tom()) {
      *fel = sink.OsFel();
    }
  }
  if (::close(fd) != 0 && *fel == 0) *fel = errno;
  if (*fel == 0) return temp;
  ::unlink(temp.c_str());
  return "";
}

// Writes the record of `m` to its Filnamn, transformed by `Action` when not
// 0, replacing the file only once the new one is complete and on disk.
// Reports a failure (when `VisaFelMsg`) and returns false; the old file is
// then as it was.
bool SkrivFil(ArkivMotor& m, std::int32_t Action, std::int32_t AntalGgr,
              bool VisaFelMsg) {
  const Databas& db = m.Data();
  const std::string& fil = db.Filnamn;
  std::string post;  // a text the format cannot hold
  int fel = 0;
  if (Action == 0) {
    fel = ErsattFilSakert(fil, [&db, &post](ByteSink& ut) {
      return SkrivDatabas(db, ut, &post);
    });
  } else {
    // The record and its transform are made in a private file beside the
    // database; only the finished result replaces it.
    std::string klar;
    StrangSink sink(&klar);
    if (!SkrivDatabas(db, sink, &post)) {
      fel = EINVAL;
    } else {
      const std::string temp = SkrivTempfil(fil, klar, &fel);
      const TaBortVidSlut ta_bort(temp);
      std::string omvandlad;
      if (!temp.empty()) {
        std::string till;
        m.Omvandla(temp, Action, AntalGgr, till, false, "", VisaFelMsg);
        fel = LasHelaFilen(temp, &omvandlad);
      }
      const bool krypterar =
          (Action == pykFilKryptera || Action == 5) && AntalGgr > 0;
      if (fel == 0 && krypterar && omvandlad == klar) {
        if (VisaFelMsg) {
          VisaMeddelande(m.Tjanster(),
                         "Kan inte spara databasen '" + fil +
                             "', den kunde inte krypteras.",
                         MessageIcon::kCritical);
        }
        return false;
      }
      if (fel == 0) {
        klar.clear();
        fel = ErsattFilSakert(
            fil, [&omvandlad](ByteSink& ut) { return ut.Skriv(omvandlad); });
      }
    }
  }
  if (fel == 0) return true;
  if (!VisaFelMsg) return false;
  if (!post.empty()) {
    VisaMeddelande(m.Tjanster(),
                   "Kan inte spara databasen '" + fil + "', " + post +
                       " är längre än 65535 tecken.",
                   MessageIcon::kCritical);
  } else if (fel == EACCES || fel == EPERM || fel == EROFS) {
    VisaMeddelande(m.Tjanster(),
                   "Kan inte spara, databasen '" + fil + " ' är skrivskyddad.",
                   MessageIcon::kCritical);
  } else if (fel == ENOENT || fel == ENOTDIR) {
    VisaMeddelande(m.Tjanster(), "Ogiltig sökväg till filen '" + fil + "'.",
                   MessageIcon::kCritical);
  } else {
    VisaMeddelande(m.Tjanster(), OsFelText(fel), MessageIcon::kCritical);
  }
  return false;
}

}  // namespace

bool ArkivMotor::Oppna(std::string& Databasfil, WindowId hwnd,
                       const std::string& Lösenord, pykFilAction Action,
                       std::int32_t AntalGgr, bool VisaFelMsg) {
  if (Databasfil.empty()) {
    std::string mapp, fil, filter = kOppnaFilter;
    std::int32_t index = 0;
    Databasfil =
        Bladdra(pykÖppnaFil, "Öppna databas", hwnd, mapp, fil, filter, index);
  }
  if (Databasfil.empty()) return false;
  const bool inlast = LasDatabas(Databasfil, false, Lösenord, Action, AntalGgr,
                                 false, VisaFelMsg);
  db_.Andrad = false;
  return inlast;
}

bool ArkivMotor::Skapa(std::string& Databasfil, WindowId hwnd,
                       const std::string& Lösenord, pykFilAction Action,
                       std::int32_t AntalGgr, bool VisaFelMsg) {
  if (Databasfil.empty()) return false;
  if (!SlutarPaPyk(Databasfil)) Databasfil += ".pyk";
  // An existing file is not deleted here: the save below replaces it whole,
  // and it stays when the save cannot be made or the right is declined.
  LasDatabas(Databasfil, true, Lösenord, Action, AntalGgr, false, VisaFelMsg);
  const bool skrivskyddad = db_.Skrivskyddad;
  // A new database asked to be enciphered is written enciphered and read
  // back deciphered.
  const bool krypterad = Action == pykFilKryptera || Action == pykFilDekryptera;
  bool skapad = false;
  if (!skrivskyddad &&
      Spara(Lösenord, hwnd, krypterad ? pykFilKryptera : pykFilInget,
            krypterad ? AntalGgr : 1, VisaFelMsg)) {
    skapad = LasDatabas(Databasfil, false, Lösenord,
                        krypterad ? pykFilDekryptera : Action, AntalGgr, true,
                        VisaFelMsg);
  }
  db_.Andrad = false;
  db_.Skrivskyddad = skrivskyddad;
  return skapad;
}

bool ArkivMotor::LasDatabas(const std::string& Databasfil, bool Ny,
                            const std::string& Lösenord, std::int32_t Action,
                            std::int32_t AntalGgr, bool UtanLasning,
                            bool VisaFelMsg) {
  if (Ny) {
    // The file is about to be written: nothing is read. A lock file of this
    // thread's own left for it goes.
    std::string lasfil = LasfilNamn(Databasfil);
    if (FilFinns(lasfil)) {
      const bool skydd = FileLock::Skrivskydd;  // it belongs to Lasfil
      if (!FileLock::AnnanHarLas(*tjanster_, lasfil)) {
        FileLock::RaderaLasfil(lasfil);
      }
      FileLock::Skrivskydd = skydd;
    }
  } else {
    if (Databasfil.empty() || !FilFinns(Databasfil)) {
      if (VisaFelMsg) {
        Meddela("Kan inte hitta databasen '" + Databasfil + "'.",
                MessageIcon::kCritical);
      }
      return false;
    }
    std::string lasvag = Databasfil;
    std::string temp;
    if (Action != 0) {
      temp = ErsattSistaTecken(Databasfil, 3, "tmp");
      if (temp == Databasfil) temp += ".tmp";
      lasvag = temp;
    }
    const TaBortVidSlut ta_bort(temp);
    if (Action != 0) {
      // The deciphered copy goes into a file made here, new and readable by
      // the owner only (a stale copy, or a link planted under its name, is
      // removed first); the transform replaces it keeping its permissions.
      ::unlink(temp.c_str());
      const int fd =
          ::open(temp.c_str(),
                 O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (fd < 0) {
        if (VisaFelMsg) Meddela(OsFelText(errno), MessageIcon::kCritical);
        return false;
      }
      ::close(fd);
      std::string till = temp;
      Omvandla(Databasfil, Action, AntalGgr, till, false, "", VisaFelMsg);
    }
    Databas ny;
    int fel = 0;
    Inlasning utfall = LasPost(lasvag, Action != 0, &ny, &fel);
    if (utfall == Inlasning::kOk && ny.Signatur != kSignatur) {
      utfall = Inlasning::kOgiltigt;
    }
    if (utfall != Inlasning::kOk) {
      if (VisaFelMsg) {
        Meddela(utfall == Inlasning::kFel
                    ? OsFelText(fel)
                    : "Kan inte öppna databasen '" + Databasfil + "'." + "\n" +
                          "Databasen har ett ogiltigt format eller är "
                          "krypterad.",
                MessageIcon::kCritical);
      }
      return false;
    }
    if (!ny.Losenord.empty()) {
      std::string klartext, losen;
      const int kfel = Squeeze().sqzDecrypt(
          ny.Losenord, installningar_.NyckelA, installningar_.NyckelB,
          installningar_.NyckelB + installningar_.NyckelA, &klartext);
      if (kfel != 0 || !TillCp1252(Lösenord, &losen) || klartext != losen) {
        if (VisaFelMsg) {
          Meddela(kfel != 0 ? OsFelText(kfel)
                            : "Kan inte öppna databasen '" + Databasfil +
                                  "', ogiltigt lösenord.",
                  MessageIcon::kCritical);
        }
        return false;
      }
    }
    ny.Filnamn = Databasfil;
    ny.Andrad = false;
    ny.Skrivskyddad = false;
    db_ = Databas();
    db_ = std::move(ny);
  }
  if (!UtanLasning) {
    if (!FileLock::Lasfil.empty()) FileLock::RaderaLasfil(FileLock::Lasfil);
    FileLock::TaLas(*tjanster_, Databasfil, VisaFelMsg);
    db_.Skrivskyddad = FileLock::Skrivskydd;
  }
  db_.Filnamn = Databasfil;
  return true;
}

bool ArkivMotor::Spara(const std::string& Lösenord, WindowId hwnd,
                       pykFilAction Action, std::int32_t AntalGgr,
                       bool VisaFelMsg) {
  if (!db_.Skrivskyddad) {
    const std::string egen =
        db_.Filnamn.empty() ? std::string() : LasfilNamn(db_.Filnamn);
    if (FileLock::Lasfil.empty() || egen.empty() || egen == FileLock::Lasfil) {
      FileLock::KontrolleraLas(*tjanster_, FileLock::Lasfil, true, VisaFelMsg);
      db_.Skrivskyddad = FileLock::Skrivskydd;
    } else {
      // Another object of this thread has opened another database since,
      // which released this one's lock: check this database's own lock
      // file, leaving the thread's lock state alone.
      const bool skydd = FileLock::Skrivskydd;
      std::string lasfil = egen;
      FileLock::KontrolleraLas(*tjanster_, lasfil, true, VisaFelMsg);
      db_.Skrivskyddad = FileLock::Skrivskydd;
      FileLock::Skrivskydd = skydd;
    }
  }
  if (db_.Skrivskyddad) return VisaFelMsg && SparaSomDialog(hwnd);
  if (db_.Filnamn.empty()) {
    std::string mapp, fil, filter;
    std::int32_t index = 0;
    db_.Filnamn =
        Bladdra(pykSparaFil, "Spara som", hwnd, mapp, fil, filter, index);
    if (db_.Filnamn.empty()) return false;
  }

  std::string losenord;
  if (!Lösenord.empty()) {
    std::string cp;
    if (!TillCp1252(Lösenord, &cp)) {
      if (VisaFelMsg) {
        Meddela(
            "Lösenordet kan inte lagras: det innehåller tecken som inte "
            "finns i teckentabellen Windows-1252.",
            MessageIcon::kCritical);
      }
      return false;
    }
    const int fel = Squeeze().sqzEncrypt(
        cp, installningar_.NyckelA, installningar_.NyckelB,
        installningar_.NyckelB + installningar_.NyckelA, &losenord);
    if (fel != 0) {
      if (VisaFelMsg) Meddela(OsFelText(fel), MessageIcon::kCritical);
      return false;
    }
  }
  db_.Losenord = losenord;
  db_.Skrivskyddad = false;
  db_.Signatur = kSignatur;

  if (!SkrivFil(*this, Action, AntalGgr, VisaFelMsg)) return false;
  db_.Andrad = false;
  return true;
}

bool ArkivMotor::SparaSomDialog(WindowId) {
  for (;;) {
    if (Fraga("Kan inte spara databasen '" + db_.Filnamn +
                  "', den är skrivskyddad." + "\n\n" +
                  "Vill du spara ner den med ett annat namn?",
              MessageIcon::kQuestion, MessageButtons::kYesNo,
              0) != kAnswerYes) {
      return false;
    }
    std::string mapp, fil = db_.Filnamn, filter;
    std::int32_t index = 0;
    std::string valt =
        Bladdra(pykSparaFil, "Spara som", 0, mapp, fil, filter, index);
    if (valt.empty()) return false;
    if (!SlutarPaPyk(valt)) valt += ".pyk";
    if (valt == db_.Filnamn) {
      Meddela(std::string("Det är ju den databas du nu har öppnad med "
                          "skrivskydd, ") +
                  "då gör vi ett nytt försök...",
              MessageIcon::kCritical);
      continue;
    }
    if (FilFinns(LasfilNamn(valt))) {
      Meddela("Kan inte ersätta databasen '" + valt + "', den är skrivskyddad.",
              MessageIcon::kCritical);
      continue;
    }
    FileLock::Skrivskydd = false;
    const std::string tidigare = db_.Filnamn;
    db_.Filnamn = valt;
    db_.Skrivskyddad = false;
    FileLock::Lasfil.clear();
    if (!Spara("", 0, pykFilInget, 1, true)) {
      db_.Skrivskyddad = true;
      db_.Filnamn = tidigare;
      continue;
    }
    FileLock::TaLas(*tjanster_, valt, true);
    db_.Skrivskyddad = FileLock::Skrivskydd;
    return true;
  }
}

void ArkivMotor::SlappLasVidSlut() {
  // Only the lock of this object's own database is released: another
  // object of this thread may hold the thread's lock on another one.
  if (FileLock::Lasfil.empty() || db_.Filnamn.empty() ||
      LasfilNamn(db_.Filnamn) != FileLock::Lasfil) {
    return;
  }
  FileLock::RaderaLasfil(FileLock::Lasfil);
  db_.Skrivskyddad = false;
  FileLock::Skrivskydd = false;
  FileLock::Lasfil.clear();
}

}  // namespace pyssloarkiv
