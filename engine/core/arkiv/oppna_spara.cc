// Create, open and save: the database record to and from its file, the
// stored password, the encipherment of the whole file, the write lock and
// the save-as dialogue when the database is held read-only.
//
// A save never endangers the file it replaces: the record (enciphered in
// memory when asked) goes to a new file in the same folder, which is flushed
// to disk and renamed over the database; any failure leaves the old file as
// it was. An enciphered file is read once and deciphered in memory: no
// deciphered copy of a database is ever written to disk.
//
// No change is lost to another writer: a database is read before its lock
// is taken (so that a wrong password is told before the take-over
// question), and once the lock is held the file is checked to be the one
// read and read again when another writer saved it meanwhile. A save checks
// that its lock is still its own and that the file is still the one this
// object read or last wrote, and refuses to write over another writer's
// work. The lock's kernel lock is held from the take to the release, so no
// program on this computer can take the lock over between that check and
// the rename that replaces the file.
//
// A database reached through a symbolic link is read and written through
// to its target (created when it does not exist yet); its lock file and
// temporary files lie beside the target.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "arkiv/motor.h"
#include "fil/databas_fil.h"
#include "fil/fil_io.h"
#include "fil/lankmal.h"
#include "fil/skrivlas.h"
#include "fil/skrivlas_besked.h"
#include "packning/chiffer.h"
#include "packning/chiffer_strom.h"
#include "packning/squeeze.h"
#include "text/motor_meddelande.h"
#include "text/teckentabell.h"

namespace pyssloarkiv {

namespace {

// Files up to this size are read into memory whole.
constexpr std::uint64_t kLitenFil = 256 * 1024;

// True when the last four characters of `s`, lower-cased, are ".pyk".
bool SlutarPaPyk(const std::string& s) {
  if (s.size() < 4) return false;
  std::string slut = s.substr(s.size() - 4);
  for (char& c : slut) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return slut == ".pyk";
}

bool DiskenFull(int fel) { return fel == ENOSPC || fel == EDQUOT; }

enum class Inlasning {
  kOk,
  kOgiltigt,     // not a whole record
  kFel,          // the file could not be opened or read
  kSlutPaMinne,  // memory ran out for what the file holds
};

// How a file is deciphered on its way in: block by block as it is read
// (`strom`), or whole in memory (`i_minnet`, for transforms that pack).
struct Avkodning {
  std::function<void(char*, std::size_t)> strom;
  std::function<int(std::string*)> i_minnet;
};

// Reads one Databas record from the start of the regular file `sokvag` (no
// link), deciphered as `avkoda` says. `*id` gets the identity of the file
// read; `*fel` the errno for kFel.
Inlasning LasPost(const std::string& sokvag, const Avkodning& avkoda,
                  Databas* db, FilIdentitet* id, int* fel) {
  int fd;
  std::uint64_t storlek;
  *fel = OppnaForLasning(sokvag, O_NONBLOCK | O_NOFOLLOW, true, &fd, &storlek);
  if (*fel != 0) return Inlasning::kFel;
  *fel = IdentitetFranFd(fd, id);
  if (*fel != 0) {
    ::close(fd);
    return Inlasning::kFel;
  }
  LasUtfall utfall;
  if (avkoda.i_minnet || (!avkoda.strom && storlek <= kLitenFil)) {
    // A small file, or one transformed whole, is read whole.
    std::string data;
    try {
      *fel = LasAlltFranFd(fd, static_cast<std::size_t>(storlek), &data);
    } catch (const std::bad_alloc&) {
      *fel = ENOMEM;
    }
    ::close(fd);
    if (*fel == ENOMEM) return Inlasning::kSlutPaMinne;
    if (*fel != 0) return Inlasning::kFel;
    if (avkoda.i_minnet) {
      const int tfel = avkoda.i_minnet(&data);
      if (tfel == ENOMEM) return Inlasning::kSlutPaMinne;
      if (tfel != 0) return Inlasning::kOgiltigt;
    }
    MinnesKalla kalla(data);
    utfall = LasDatabasPost(kalla, db);
  } else {
    FilKalla kalla(fd);
    kalla.SattOmformning(avkoda.strom);
    utfall = LasDatabasPost(kalla, db);
    *fel = kalla.OsFel();
    ::close(fd);
  }
  switch (utfall) {
    case LasUtfall::kOk:
      return Inlasning::kOk;
    case LasUtfall::kOgiltigt:
      return Inlasning::kOgiltigt;
    case LasUtfall::kSlutPaMinne:
      return Inlasning::kSlutPaMinne;
    case LasUtfall::kLasFel:
      break;
  }
  if (*fel == 0) *fel = EIO;
  return Inlasning::kFel;
}

}  // namespace

bool ArkivMotor::SkrivFil(std::int32_t Action, std::int32_t AntalGgr,
                          bool VisaFelMsg) {
  const std::string& fil = db_.Filnamn;
  // Through a link to its final target, also one that does not exist yet.
  std::string mal;
  if (NyMalsokvag(fil, &mal) != 0) mal = fil;
  std::string post;  // a text the format cannot hold
  int fel = 0;
  FilIdentitet ny;
  Chiffer chiffer;
  // A file that cannot be enciphered is not written.
  auto okrypterbar = [this, &fil, VisaFelMsg] {
    Fel(pykFelOvrigt,
        "Kan inte spara databasen '" + fil + "', den kunde inte krypteras.",
        MessageIcon::kCritical, VisaFelMsg);
    return false;
  };
  if (Action == pykFilInget) {
    fel = ErsattFilSakert(
        mal,
        [this, &post](ByteSanka& ut) { return SkrivDatabas(db_, ut, &post); },
        -1, &ny);
  } else if (Action == pykFilKryptera) {
    // Enciphered block by block on its way to the file.
    if (ForberedChiffer(&chiffer) != 0) return okrypterbar();
    fel = ErsattFilSakert(
        mal,
        [this, &post, &chiffer, AntalGgr](ByteSanka& ut) {
          KrypteradSanka sanka(chiffer, AntalGgr, ut,
                               [this] { Tjanster().ProcessEvents(); });
          return SkrivDatabas(db_, sanka, &post) && sanka.Tom();
        },
        -1, &ny);
  } else {
    // A transform that packs: the record is made and transformed in
    // memory and written once.
    std::string klar;
    StrangSanka sanka(&klar);
    if (!SkrivDatabas(db_, sanka, &post)) {
      fel = EINVAL;
    } else {
      if (Omforma(Action, AntalGgr, "", &klar) != 0) return okrypterbar();
      fel = ErsattFilSakert(
          mal, [&klar](ByteSanka& ut) { return ut.Skriv(klar); }, -1, &ny);
    }
  }
  if (fel == 0) {
    Malsokvag(fil, &identitet_fil_);
    identitet_ = ny;
    return true;
  }
  const auto krit = MessageIcon::kCritical;
  if (!post.empty()) {
    Fel(pykFelText,
        "Kan inte spara databasen '" + fil + "', " + post + " är längre än " +
            std::to_string(kLangstaText) + " tecken.",
        krit, VisaFelMsg);
  } else if (fel == ENOMEM) {
    Fel(pykFelMinne, SlutPaMinneMeddelande(fil), krit, VisaFelMsg, fel);
  } else if (DiskenFull(fel)) {
    Fel(pykFelIO,
        "Kan inte spara databasen '" + fil +
            "', det finns inte plats på disken.",
        krit, VisaFelMsg, fel);
  } else if (fel == EROFS) {
    Fel(pykFelSkrivskyddad,
        "Kan inte spara databasen '" + fil + "', filsystemet är skrivskyddat.",
        krit, VisaFelMsg, fel);
  } else if (fel == EACCES || fel == EPERM) {
    Fel(pykFelSkrivskyddad,
        "Kan inte spara, databasen '" + fil + " ' är skrivskyddad.", krit,
        VisaFelMsg, fel);
  } else if (fel == ENOENT || fel == ENOTDIR) {
    Fel(pykFelOgiltigtNamn, "Ogiltig sökväg till filen '" + fil + "'.", krit,
        VisaFelMsg, fel);
  } else {
    OsFel(fel, VisaFelMsg);
  }
  return false;
}

bool ArkivMotor::Oppna(std::string& Databasfil, WindowId hwnd,
                       const std::string& Lösenord, pykFilAction Action,
                       std::int32_t AntalGgr, bool VisaFelMsg) {
  const Anrop anrop(this);
  if (Databasfil.empty()) {
    std::string mapp, fil, filter = kDatabasFilter;
    std::int32_t index = 0;
    Databasfil =
        Bladdra(pykÖppnaFil, "Öppna databas", hwnd, mapp, fil, filter, index);
  }
  if (Databasfil.empty()) {
    Fel(pykFelAvbrutet, "", MessageIcon::kInformation, false);
    return false;
  }
  const bool inlast = LasDatabas(Databasfil, false, Lösenord, Action, AntalGgr,
                                 false, VisaFelMsg);
  // A failed open leaves the earlier database as it was, its unsaved
  // changes included. Held read-only is no failure.
  if (inlast) {
    db_.Andrad = false;
    fel_ = Felbesked();
  }
  return inlast;
}

bool ArkivMotor::Skapa(std::string& Databasfil, WindowId hwnd,
                       const std::string& Lösenord, pykFilAction Action,
                       std::int32_t AntalGgr, bool VisaFelMsg) {
  const Anrop anrop(this);
  if (Databasfil.empty()) {
    Fel(pykFelOgiltigtNamn, "", MessageIcon::kInformation, false);
    return false;
  }
  if (!SlutarPaPyk(Databasfil)) Databasfil += ".pyk";
  // An existing file is not deleted here: the save below replaces it whole,
  // and it stays when the save cannot be made or the right is declined.
  // Nothing is written when the lock is refused.
  const bool lasad = LasDatabas(Databasfil, true, Lösenord, Action, AntalGgr,
                                false, VisaFelMsg);
  const bool skrivskyddad = db_.Skrivskyddad;
  // A new database asked to be enciphered is written enciphered and read
  // back deciphered.
  const bool krypterad = Action == pykFilKryptera || Action == pykFilDekryptera;
  bool skapad = false;
  if (lasad && !skrivskyddad &&
      Spara(Lösenord, hwnd, krypterad ? pykFilKryptera : pykFilInget,
            krypterad ? AntalGgr : 1, VisaFelMsg)) {
    skapad = LasDatabas(Databasfil, false, Lösenord,
                        krypterad ? pykFilDekryptera : Action, AntalGgr, true,
                        VisaFelMsg);
  }
  db_.Andrad = false;
  db_.Skrivskyddad = skrivskyddad;
  if (skapad) fel_ = Felbesked();
  return skapad;
}

ArkivMotor::Inlast ArkivMotor::LasIn(const std::string& mal,
                                     const std::string& Databasfil,
                                     const std::string& Lösenord,
                                     std::int32_t Action, std::int32_t AntalGgr,
                                     bool VisaFelMsg, Databas* ny,
                                     FilIdentitet* id) {
  int fel = 0;
  Avkodning avkoda;
  Chiffer chiffer;
  std::unique_ptr<ChifferStrom> strom;
  if (Action == pykFilDekryptera) {
    // Deciphered block by block as the file is read.
    if (const int kfel = ForberedChiffer(&chiffer)) {
      OsFel(kfel, VisaFelMsg);
      return Inlast::kFel;
    }
    strom = std::make_unique<ChifferStrom>(chiffer, AntalGgr, false);
    avkoda.strom = [this, &strom](char* p, std::size_t n) {
      strom->Tillampa(p, n);
      Tjanster().ProcessEvents();
    };
  } else if (Action != pykFilInget) {
    avkoda.i_minnet = [this, Action, AntalGgr](std::string* data) {
      return Omforma(Action, AntalGgr, "", data);
    };
  }
  Inlasning utfall = LasPost(mal, avkoda, ny, id, &fel);
  if (utfall == Inlasning::kOk && ny->Signatur != kSignatur) {
    utfall = Inlasning::kOgiltigt;
  }
  if (utfall != Inlasning::kOk) {
    const auto krit = MessageIcon::kCritical;
    if (utfall == Inlasning::kSlutPaMinne) {
      Fel(pykFelMinne, SlutPaMinneMeddelande(Databasfil), krit, VisaFelMsg,
          ENOMEM);
    } else if (utfall == Inlasning::kFel && fel == ENOENT) {
      Fel(pykFelFinnsInte, "Kan inte hitta databasen '" + Databasfil + "'.",
          krit, VisaFelMsg, fel);
    } else if (utfall == Inlasning::kFel) {
      OsFel(fel, VisaFelMsg);
    } else {
      Fel(pykFelFormat,
          "Kan inte öppna databasen '" + Databasfil + "'." + "\n" +
              "Databasen har ett ogiltigt format eller är krypterad.",
          krit, VisaFelMsg);
    }
    return Inlast::kFel;
  }
  if (!ny->Losenord.empty()) {
    std::string klartext = ny->Losenord, losen;
    const int kfel = KrypteraLosenord(false, &klartext);
    if (kfel != 0 || !TillCp1252(Lösenord, &losen) || klartext != losen) {
      if (kfel != 0) {
        OsFel(kfel, VisaFelMsg);
      } else {
        Fel(pykFelFelLosenord,
            "Kan inte öppna databasen '" + Databasfil + "', ogiltigt lösenord.",
            MessageIcon::kCritical, VisaFelMsg);
      }
      return Inlast::kFel;
    }
  }
  ny->Filnamn = Databasfil;
  ny->Andrad = false;
  ny->Skrivskyddad = false;
  return Inlast::kOk;
}

LasBesked ArkivMotor::TaLas(const std::string& Databasfil, bool Ny,
                            bool VisaFelMsg, std::unique_ptr<Skrivlas>* ny) {
  // This object's own lock of the database goes first: it is taken afresh.
  if (!las_->Lasfil().empty() && las_->Lasfil() == LasfilFor(Databasfil)) {
    las_->Slapp();
  }
  *ny = std::make_unique<Skrivlas>();
  const LasBesked b =
      (*ny)->Ta(Databasfil, NyLasning(*tjanster_),
                FragaAnvandaren(*tjanster_, Databasfil, VisaFelMsg));
  if (VisaFelMsg) VisaLasBesked(*tjanster_, Databasfil, b, Ny);
  // Without the right the database is refused or held read-only: why is
  // kept (an open that goes on read-only clears it again).
  if (b.lage != LasLage::kTagen) {
    const pykFelkod kod = b.lage == LasLage::kEjLasfil     ? pykFelOvrigt
                          : b.lage == LasLage::kEjSkrivbar ? pykFelSkrivskyddad
                                                           : pykFelLast;
    Fel(kod, LasMeddelande(*tjanster_, Databasfil, b, Ny),
        MessageIcon::kInformation, false, b.fel);
  }
  return b;
}

bool ArkivMotor::LasDatabas(const std::string& Databasfil, bool Ny,
                            const std::string& Lösenord, std::int32_t Action,
                            std::int32_t AntalGgr, bool UtanLasning,
                            bool VisaFelMsg) {
  std::string mal;
  const int malfel = Malsokvag(Databasfil, &mal);
  Databas ny;
  FilIdentitet id;
  if (!Ny) {
    if (Databasfil.empty() || malfel != 0 || !FilFinns(mal)) {
      Fel(pykFelFinnsInte, "Kan inte hitta databasen '" + Databasfil + "'.",
          MessageIcon::kCritical, VisaFelMsg);
      return false;
    }
    if (LasIn(mal, Databasfil, Lösenord, Action, AntalGgr, VisaFelMsg, &ny,
              &id) != Inlast::kOk) {
      return false;
    }
  }
  std::unique_ptr<Skrivlas> nylas;
  bool skrivskyddad = false;
  if (!UtanLasning) {
    const bool hade_las = las_->Haller();
    // A refusal below keeps the database held before; when that was this
    // same database, its lock went with the new take, so it can be saved
    // only under another name now.
    auto nekad = [&] {
      if (hade_las && !las_->Haller()) db_.Skrivskyddad = true;
      return false;
    };
    const LasBesked b = TaLas(Databasfil, Ny, VisaFelMsg, &nylas);
    // Something that is no lock file at the lock path: refused.
    if (b.lage == LasLage::kEjLasfil) return nekad();
    skrivskyddad = b.lage != LasLage::kTagen;
    FilIdentitet nu;
    if (!Ny && !skrivskyddad &&
        (IdentitetFranSokvag(mal, &nu) != 0 || !(nu == id))) {
      // Another writer saved between the read and the lock: the file is
      // read again under the lock, so nothing it saved is lost.
      ny = Databas();
      if (LasIn(mal, Databasfil, Lösenord, Action, AntalGgr, VisaFelMsg, &ny,
                &id) != Inlast::kOk) {
        return nekad();  // the new lock goes with nylas
      }
    }
  }
  if (Ny) {
    // The file is about to be written: nothing was read.
    identitet_ = FilIdentitet();
    identitet_fil_.clear();
  } else {
    db_ = Databas();
    db_ = std::move(ny);
    NamnAndrade();
    identitet_ = id;
    identitet_fil_ = mal;
  }
  if (nylas) {
    las_ = std::move(nylas);  // the lock held before is released
    db_.Skrivskyddad = skrivskyddad;
  }
  db_.Filnamn = Databasfil;
  return true;
}

bool ArkivMotor::OppnaSkrivskyddad(const std::string& Databasfil,
                                   const std::string& Lösenord,
                                   pykFilAction Action, std::int32_t AntalGgr,
                                   bool VisaFelMsg) {
  const Anrop anrop(this);
  if (Databasfil.empty()) {
    Fel(pykFelOgiltigtNamn, "", MessageIcon::kInformation, false);
    return false;
  }
  if (!LasDatabas(Databasfil, false, Lösenord, Action, AntalGgr, true,
                  VisaFelMsg)) {
    return false;
  }
  las_->Slapp();
  db_.Skrivskyddad = true;
  db_.Andrad = false;
  return true;
}

bool ArkivMotor::Spara(const std::string& Lösenord, WindowId hwnd,
                       pykFilAction Action, std::int32_t AntalGgr,
                       bool VisaFelMsg) {
  const Anrop anrop(this);
  // A database saved for the first time through the dialog has no lock to
  // check. A lock taken over (from another computer, or by an older
  // version) or deleted refuses the save before anything is written.
  if (!db_.Skrivskyddad && !las_->Lasfil().empty() && !db_.Filnamn.empty()) {
    const LasBesked b = las_->Kontrollera();
    if (b.lage != LasLage::kTagen) {
      db_.Skrivskyddad = true;
      Fel(pykFelLast, ForloradRattText(*tjanster_, db_.Filnamn, b),
          MessageIcon::kCritical, VisaFelMsg);
    }
  }
  if (db_.Skrivskyddad) {
    if (VisaFelMsg && SparaSomDialog(hwnd)) {
      fel_ = Felbesked();
      return true;
    }
    if (fel_.Kod == pykFelInget) {
      Fel(pykFelSkrivskyddad,
          "Kan inte spara databasen '" + db_.Filnamn +
              "', den är skrivskyddad.",
          MessageIcon::kCritical, false);
    }
    return false;
  }
  if (db_.Filnamn.empty()) {
    std::string mapp, fil, filter;
    std::int32_t index = 0;
    db_.Filnamn =
        Bladdra(pykSparaFil, "Spara som", hwnd, mapp, fil, filter, index);
    if (db_.Filnamn.empty()) {
      Fel(pykFelAvbrutet, "", MessageIcon::kInformation, false);
      return false;
    }
  }
  if (AndradAvAnnan()) {
    Fel(pykFelLast,
        "Kan inte spara databasen '" + db_.Filnamn +
            "', någon annan har sparat den sedan den öppnades. "
            "Dina ändringar har inte sparats; öppna databasen på nytt "
            "och gör dem igen.",
        MessageIcon::kCritical, VisaFelMsg);
    return false;
  }

  std::string losenord;
  if (!Lösenord.empty()) {
    std::string cp;
    if (!TillCp1252(Lösenord, &cp)) {
      Fel(pykFelText,
          "Lösenordet kan inte lagras: det innehåller tecken som inte "
          "finns i teckentabellen Windows-1252.",
          MessageIcon::kCritical, VisaFelMsg);
      return false;
    }
    if (const int fel = KrypteraLosenord(true, &cp)) {
      OsFel(fel, VisaFelMsg);
      return false;
    }
    losenord = std::move(cp);
  }
  db_.Losenord = losenord;
  db_.Skrivskyddad = false;
  db_.Signatur = kSignatur;

  bool skriven = false;
  try {
    skriven = SkrivFil(Action, AntalGgr, VisaFelMsg);
  } catch (const std::bad_alloc&) {
    // Memory ran out before the file was touched (a packing transform).
    Fel(pykFelMinne, SlutPaMinneMeddelande(db_.Filnamn), MessageIcon::kCritical,
        VisaFelMsg, ENOMEM);
  }
  if (!skriven) return false;
  db_.Andrad = false;
  return true;
}

bool ArkivMotor::AndradAvAnnan() const {
  std::string mal;
  if (!identitet_.Kand() || Malsokvag(db_.Filnamn, &mal) != 0 ||
      mal != identitet_fil_) {
    return false;  // not the file this object read or wrote
  }
  FilIdentitet nu;
  // A file that is gone holds no one's work.
  return IdentitetFranSokvag(mal, &nu) == 0 && !(nu == identitet_);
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
    if (Skrivlas::Titta(valt).lage != LasLage::kRaderad) {
      Meddela("Kan inte ersätta databasen '" + valt + "', den är skrivskyddad.",
              MessageIcon::kCritical);
      continue;
    }
    // The read-only database is let go (its lock is someone else's) and
    // the copy is written afresh under the chosen name.
    las_->Slapp();
    const std::string tidigare = db_.Filnamn;
    db_.Filnamn = valt;
    db_.Skrivskyddad = false;
    if (!Spara("", 0, pykFilInget, 1, true)) {
      db_.Skrivskyddad = true;
      db_.Filnamn = tidigare;
      continue;
    }
    std::unique_ptr<Skrivlas> nylas;
    db_.Skrivskyddad = TaLas(valt, false, true, &nylas).lage != LasLage::kTagen;
    las_ = std::move(nylas);
    return true;
  }
}

void ArkivMotor::SlappLasVidSlut() {
  las_->Slapp();
  db_.Skrivskyddad = false;
}

}  // namespace pyssloarkiv
