/*
 * Copies a file to a given copy path through the platform's copy-with-progress dialog.
 * KopieraPaPlats makes sure the target folder exists, resolves the copy path with
 * FoljLankarSkyddat, and deals with an existing target: the same file, a non-regular file, or a
 * confirmation. It then has the platform copy into a new temporary folder beside the target,
 * checks the result and the optional KopieKontroll, syncs it and moves it into place. Once the
 * temporary folder exists it is removed whether or not the copy succeeded. Messages appear only
 * when VisaMeddelanden is set, and the code's own questions only when BekräftaEj is false.
 */
#include "dialoger/kopia_pa_plats.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "fil/fil_io.h"
#include "fil/kopiera_med_framsteg.h"
#include "text/motor_meddelande.h"

namespace pyssloarkiv {

// Maps the platform outcome to true only for kCopied, with a separate message for cancelled and
// for failed.
bool SkalKopiera(PlatformServices& tjanster, const std::string& Fil,
                 const std::string& TillMapp, bool BekräftaEj, WindowId hwnd,
                 bool VisaMeddelanden) {
  CopyRequest r;
  r.source = Fil;
  r.dest_folder = TillMapp;
  r.no_confirm = BekräftaEj;
  r.owner = hwnd;
  switch (tjanster.CopyFileWithProgress(r)) {
    case CopyOutcome::kCopied:
      return true;
    case CopyOutcome::kCancelled:
      if (VisaMeddelanden) {
        VisaMeddelande(tjanster, "Kopiering avbruten.", MessageIcon::kCritical,
                       hwnd);
      }
      return false;
    // kFailed, and any value the switch does not list, reaches the failure message below.
    case CopyOutcome::kFailed:
      break;
  }
  if (VisaMeddelanden) {
    VisaMeddelande(tjanster, "Kopiering misslyckades.", MessageIcon::kCritical,
                   hwnd);
  }
  return false;
}

namespace {

void Visa(PlatformServices& tjanster, bool VisaMeddelanden, WindowId hwnd,
          const std::string& text) {
  if (VisaMeddelanden) {
    VisaMeddelande(tjanster, text, MessageIcon::kCritical, hwnd);
  }
}

// True only for a yes answer. Any other answer counts as no.
bool Fraga(PlatformServices& tjanster, WindowId hwnd, const std::string& text) {
  return StallFraga(tjanster, text, MessageIcon::kQuestion,
                    MessageButtons::kYesNo, 0, hwnd) == kAnswerYes;
}

// Makes sure that the folder `mapp` exists, asking before it is created
// unless `BekräftaEj`. False when it is not there (said why).
bool Mappen(PlatformServices& tjanster, const std::string& mapp,
            bool BekräftaEj, WindowId hwnd, bool VisaMeddelanden) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // An empty folder name means the current directory.
  const fs::path p(mapp.empty() ? "." : mapp);
  if (fs::is_directory(p, ec)) return true;
  // Something that exists but is not a directory fails without asking.
  if (fs::exists(p, ec)) {
    Visa(tjanster, VisaMeddelanden, hwnd, "Kopiering misslyckades.");
    return false;
  }
  if (!BekräftaEj && !Fraga(tjanster, hwnd, SkapaMappFraga(mapp))) {
    Visa(tjanster, VisaMeddelanden, hwnd, "Kopiering avbruten.");
    return false;
  }
  // create_directories also makes any missing parent folders.
  fs::create_directories(p, ec);
  if (ec) {
    Visa(tjanster, VisaMeddelanden, hwnd, "Kopiering misslyckades.");
    return false;
  }
  return true;
}

}  // namespace

std::string FrammandeLankMeddelande(const std::string& lank) {
  return "Kan inte kopiera till '" + lank +
         "', det är en länk som en annan användare har lagt i en delad "
         "mapp. Ingenting har kopierats.";
}

bool KopieraPaPlats(PlatformServices& tjanster, const std::string& Fil,
                    const std::string& TillMapp, const std::string& kopia,
                    bool BekräftaEj, WindowId hwnd, bool VisaMeddelanden,
                    const KopieKontroll& kontroll) {
  if (!Mappen(tjanster, TillMapp, BekräftaEj, hwnd, VisaMeddelanden)) {
    return false;
  }
  std::string mal;
  // FoljLankarSkyddat resolves kopia into mal. EPERM gets the message about another user's link,
  // naming mal, and any other error gets the general failure message.
  if (const int fel = FoljLankarSkyddat(kopia, &mal)) {
    Visa(tjanster, VisaMeddelanden, hwnd,
         fel == EPERM ? FrammandeLankMeddelande(mal)
                      : "Kopiering misslyckades.");
    return false;
  }
  struct stat fore, kalla;
  // lstat, so a link at mal is seen as a link rather than followed.
  const bool finns = ::lstat(mal.c_str(), &fore) == 0;
  if (finns) {
    // The same device and inode mean the source already is the target, so it counts as copied
    // without copying.
    if (::stat(Fil.c_str(), &kalla) == 0 && kalla.st_dev == fore.st_dev &&
        kalla.st_ino == fore.st_ino) {
      return true;  // the file onto itself: nothing to do
    }
    // A directory, link or other non-regular target is never replaced.
    if (!S_ISREG(fore.st_mode)) {
      Visa(tjanster, VisaMeddelanden, hwnd, "Kopiering misslyckades.");
      return false;
    }
    if (!BekräftaEj && !Fraga(tjanster, hwnd, ErsattFilFraga(kopia))) {
      Visa(tjanster, VisaMeddelanden, hwnd, "Kopiering avbruten.");
      return false;
    }
  }
  // A copy killed half-way left its folder; it goes once its process has.
  RaderaOvergivnaTempfiler(mal);
  std::string tempmapp;
  if (SkapaTempmappBredvid(mal, &tempmapp) != 0) {
    Visa(tjanster, VisaMeddelanden, hwnd, "Kopiering misslyckades.");
    return false;
  }
  // The platform copies into the empty private folder: no question arises
  // there, and nothing but the copy can be written.
  bool klar =
      SkalKopiera(tjanster, Fil, tempmapp, BekräftaEj, hwnd, VisaMeddelanden);
  if (klar) {
    // The platform leaves the copy under the source's own name. A Fil without "/" gives npos + 1,
    // which is 0, so the whole Fil is used.
    const std::string temp = tempmapp + "/" + Fil.substr(Fil.rfind('/') + 1);
    // O_NOFOLLOW refuses a link in its place, and O_NONBLOCK keeps a FIFO there from blocking the
    // open.
    const int fd =
        ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    // A copy reported but not there is a failure without a message.
    klar = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // The check gets the open copy and its final path. A false result drops the copy here without
    // any message from this code.
    if (klar && kontroll) klar = kontroll(fd, mal);
    if (klar) {
      // The sync comes before the move so that the target is replaced only by contents already on
      // disk.
      if (::fsync(fd) != 0 || FlyttaPaPlats(temp, mal) != 0) {
        klar = false;
        Visa(tjanster, VisaMeddelanden, hwnd, "Kopiering misslyckades.");
      }
    }
    // Closed on every branch once the open succeeded, before the temporary folder is removed.
    if (fd >= 0) ::close(fd);
  }
  RaderaTempmapp(tempmapp);
  return klar;
}

}  // namespace pyssloarkiv
