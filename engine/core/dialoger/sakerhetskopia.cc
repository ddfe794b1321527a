/*
 * Backs up and restores database files through the platform. KopieraDatabas asks for a missing
 * file or folder and builds the destination name. For a restore it first takes the database's
 * write lock with AterlasningNekad, then passes AterlasningsKontroll to KopieraPaPlats as the
 * check. The lock lives in KopieraDatabas's local Skrivlas until it returns, so it covers the copy
 * and the rename. The check takes the cipher count from the database being replaced, or from the
 * copy when none is there. It tests the copy with LasesSomDatabas, then gives the copy the
 * replaced file's owner and mode.
 */
#include "dialoger/sakerhetskopia.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "dialoger/bladdra.h"
#include "dialoger/databas_prov.h"
#include "fil/fil_io.h"
#include "fil/skrivlas.h"
#include "fil/skrivlas_besked.h"
#include "pyssloarkiv/pyssloarkiv.h"
#include "text/motor_meddelande.h"
#include "text/teckentabell.h"

namespace pyssloarkiv {

bool FlyttbartMedium(const std::string& mapp) {
  // A prefix counts only when the path is the mount root itself or goes on with '/'. So "/mnt" and
  // "/media/anna/USB" match, but "/mediaarkiv" does not. "/srv/mnt/x" does not match either,
  // because rfind with position 0 only matches at the start.
  for (const std::string_view rot : {"/media", "/run/media", "/mnt"}) {
    if (mapp.rfind(rot, 0) == 0 &&
        (mapp.size() == rot.size() || mapp[rot.size()] == '/')) {
      return true;
    }
  }
  return false;
}

std::string KlarMeddelande(bool sakerhetskopia, const std::string& mapp,
                           const std::string& namn, const std::string& datum) {
  // A restore needs no label, so the folder is not looked at.
  if (!sakerhetskopia) return "Återläsningen är klar.";
  if (!FlyttbartMedium(mapp)) {
    return std::string("Säkerhetskopierigen är klar") + ".";
  }
  // As the tests show, ErsattSistaTecken(namn, 4, "") turns "Kunder.pyk" into "Kunder" and "K.p"
  // into an empty name in the suggested label.
  return std::string("Säkerhetskopierigen är klar") +
         ", skriv nu exempelvis:" + "\r\n" + "'Backup " +
         ErsattSistaTecken(namn, 4, "") + ", " + datum + "'" + "\r\n" +
         "På disketten för att märka den.";
}

bool AterlasningNekad(PlatformServices& tjanster, WindowId hwnd,
                      const std::string& databas, bool VisaMeddelanden,
                      Skrivlas* las, const Skrivlas* egen) {
  // The caller's own lock counts only when it is held and its lock file is the one for this very
  // database path.
  if (egen != nullptr && egen->Haller() &&
      egen->Lasfil() == LasfilFor(databas)) {
    return false;  // the caller's own lock covers the restore
  }
  // Taken without a question: a lock someone else has refuses.
  const LasBesked b = las->Ta(databas, NyLasning(tjanster), nullptr);
  // kTagen means the lock is now held in `*las`, so the restore may go on; every other state
  // refuses.
  if (b.lage == LasLage::kTagen) return false;
  // Without b.last no holder is named and LasMeddelande explains the state. With it, the holder's
  // user and computer are converted from CP1252 into the text.
  if (VisaMeddelanden && !b.last) {
    VisaMeddelande(tjanster, LasMeddelande(tjanster, databas, b, false),
                   MessageIcon::kCritical, hwnd);
  } else if (VisaMeddelanden) {
    const Lasning& last = b.hallare;
    const std::string anv = FranCp1252(last.Anvandare);
    VisaMeddelande(
        tjanster,
        "Kan inte återläsa till databasen '" + databas + "', '" + anv +
            "' på dator '" + FranCp1252(last.Dator) +
            "' har skrivrättigheterna till den." +
            (b.lage == LasLage::kLevande ? " Den används nu."
             : Skrivlas::HallarenBorta(tjanster, databas)
                 ? " Programmet som tog dem körs inte längre."
                 : "") +
            "\r\n" +
            "Öppna databasen och ta över skrivrättigheterna först, om du "
            "vill ersätta den.",
        MessageIcon::kCritical, hwnd);
  }
  return true;
}

std::string OlasbarKopiaMeddelande(const std::string& Fil,
                                   const std::string& databas,
                                   std::int32_t ggr) {
  return "Kan inte återläsa '" + Fil +
         "', filen kan inte läsas som en databas" +
         (ggr > 0
              ? " krypterad " + std::to_string(ggr) +
                    (ggr == 1 ? " gång" : " gånger") + " som '" + databas + "'"
              : std::string()) +
         ". Databasen '" + databas + "' har inte ändrats.";
}

KopieKontroll AterlasningsKontroll(PlatformServices& tjanster, WindowId hwnd,
                                   const std::string& Fil,
                                   const std::string& databas,
                                   bool VisaMeddelanden,
                                   const Installningar& nycklar) {
  // The platform is captured by reference and the strings and keys by value, so `tjanster` must
  // outlive every call of the returned check.
  return [&tjanster, hwnd, Fil, databas, VisaMeddelanden, nycklar](
             int kopia_fd, const std::string& ersatter) {
    // O_NOFOLLOW makes a link at the replaced path fail to open, so the count then comes from the
    // copy. O_NONBLOCK keeps a FIFO there from blocking the open.
    const int levande_fd = ::open(
        ersatter.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // The count the database is enciphered with; a file that is no database
    // (or none there yet) leaves it to the copy's own first bytes.
    std::int32_t ggr =
        levande_fd >= 0 ? KrypteringsGanger(levande_fd, nycklar) : -1;
    if (ggr < 0) ggr = KrypteringsGanger(kopia_fd, nycklar);
    // ENOMEM gives the out-of-memory text and EINVAL the unreadable-database text with the count
    // used. Any other error number is shown as the system's own text.
    if (const int fel = LasesSomDatabas(kopia_fd, ggr, nycklar)) {
      if (levande_fd >= 0) ::close(levande_fd);
      if (VisaMeddelanden) {
        VisaMeddelande(tjanster,
                       fel == ENOMEM ? SlutPaMinneMeddelande(Fil)
                       : fel == EINVAL
                           ? OlasbarKopiaMeddelande(Fil, databas, ggr)
                           : OsFelText(fel),
                       MessageIcon::kCritical, hwnd);
      }
      return false;
    }
    if (levande_fd >= 0) {
      // The copy takes over owner and mode before the rename, so the restored database keeps, for
      // example, 0640 even when the backup was 0604.
      KopieraAgareOchLage(levande_fd, kopia_fd);
      ::close(levande_fd);
    }
    return true;
  };
}

bool KopieraDatabas(PlatformServices& tjanster, WindowId hwnd, std::int32_t Typ,
                    std::string& Fil, std::string& TillMapp, bool BekräftaEj,
                    bool VisaMeddelanden, const Installningar& nycklar,
                    const Skrivlas* egen) {
  // Any Typ other than pykKopiera is a restore; the tests use 2 as well.
  const bool sakerhetskopia = Typ == pykKopiera;
  if (Fil.empty()) {
    std::int32_t index = 0;
    std::string mapp, namn;
    Fil = OppnaFilDialog(
        tjanster, kDatabasFilter, index,
        sakerhetskopia ? "Säkerhetskopiera fil..." : "Återläs fil...", mapp,
        namn, hwnd);
    if (Fil.empty()) return false;
  }
  // The file's name without its folder (all of it when it has none).
  const std::string namn = Fil.substr(Fil.rfind('/') + 1);
  if (TillMapp.empty()) {
    TillMapp =
        MappDialog(tjanster, hwnd,
                   sakerhetskopia ? "Säkerhetskopiera '" + namn + "' till..."
                                  : std::string("Återläs till..."));
    if (TillMapp.empty()) return false;
  }
  const std::string mapp = KlippSnedstreck(TillMapp);
  // Without the special case, a folder of "/" would give "//Kunder.pyk"; with it the result is
  // "/Kunder.pyk".
  const std::string kopia = (mapp == "/" ? "" : mapp) + "/" + namn;
  // A restore holds the database's write lock from this check to the end
  // of the copy.
  Skrivlas las;
  // A backup takes no lock; only a restore writes over a database someone may have open.
  if (!sakerhetskopia &&
      AterlasningNekad(tjanster, hwnd, kopia, VisaMeddelanden, &las, egen)) {
    return false;
  }
  if (!KopieraPaPlats(
          tjanster, Fil, TillMapp, kopia, BekräftaEj, hwnd, VisaMeddelanden,
          sakerhetskopia ? KopieKontroll()
                         : AterlasningsKontroll(tjanster, hwnd, Fil, kopia,
                                                VisaMeddelanden, nycklar))) {
    return false;
  }
  // Even a copy reported as made must be there, and so must its source. A scripted kCopied with no
  // file behind it ends here, false and silent.
  if (!FilFinns(Fil) || !FilFinns(kopia)) return false;
  if (VisaMeddelanden) {
    VisaMeddelande(tjanster,
                   KlarMeddelande(sakerhetskopia, mapp, namn,
                                  tjanster.FormatShortDate(tjanster.Now())),
                   MessageIcon::kInformation, hwnd);
  }
  return true;
}

}  // namespace pyssloarkiv
