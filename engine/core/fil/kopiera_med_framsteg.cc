/*
 * Copies one regular file into place through ErsattFilSakert, reading the source in blocks inside
 * the fill callback and reporting progress before the first block and after each one.
 * KopieraTillMapp wraps this: it checks the source and the destination folder, asks through
 * PlatformServices before creating a folder or replacing a file, and maps errno results onto
 * CopyOutcome. The callback records why it stopped, whether cancelled or failed on a read, in
 * locals, because ErsattFilSakert only sees false.
 */
#include "fil/kopiera_med_framsteg.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "fil/fil_io.h"
#include "pyssloarkiv/pyssloarkiv.h"
#include "text/motor_meddelande.h"

namespace pyssloarkiv {

namespace {

// With a 3 MiB source, progress is reported at 0, 1, 2 and 3 MiB.
constexpr std::size_t kBlock = 1 << 20;

bool Fraga(PlatformServices& tjanster, const CopyRequest& request,
           const std::string& text) {
  // Only an explicit Yes counts; any other answer is taken as No.
  return StallFraga(tjanster, text, MessageIcon::kQuestion,
                    MessageButtons::kYesNo, 0, request.owner) == kAnswerYes;
}

}  // namespace

int KopieraFil(const std::string& kalla, const std::string& mal,
               const Framsteg& framsteg) {
  int fd;
  std::uint64_t totalt;
  // Regular files only, so a folder as source gives EISDIR before anything is created.
  if (const int fel = OppnaForLasning(kalla, 0, true, &fd, &totalt)) {
    return fel;
  }
  int las_fel = 0;
  bool avbruten = false;
  // Passing fd as mall_fd makes the copy take the source's owner, group, mode and extended
  // attributes, not those of the file it replaces.
  const int fel = ErsattFilSakert(
      mal,
      [&](ByteSanka& ut) {
        std::vector<char> block(kBlock);
        std::uint64_t klart = 0;
        if (framsteg && !framsteg(0, totalt)) {
          avbruten = true;
          return false;
        }
        for (;;) {
          const ssize_t n = ::read(fd, block.data(), block.size());
          if (n < 0) {
            if (errno == EINTR) continue;
            las_fel = errno;
            return false;
          }
          // End of file finishes the copy even if fewer than totalt bytes came; the size only
          // feeds the progress reports.
          if (n == 0) return true;
          // A failed write leaves las_fel at 0, so the errno that ErsattFilSakert returns is the
          // one reported.
          if (!ut.Skriv(block.data(), static_cast<std::size_t>(n)))
            return false;
          klart += static_cast<std::uint64_t>(n);
          if (framsteg && !framsteg(klart, totalt)) {
            avbruten = true;
            return false;
          }
        }
      },
      fd);
  ::close(fd);
  // These are checked before fel because a cancel or a failed read also makes ErsattFilSakert fail
  // (EIO), which would hide the real cause.
  if (avbruten) return ECANCELED;
  if (las_fel != 0) return las_fel;
  return fel;
}

std::string ErsattFilFraga(const std::string& mal) {
  return "Filen '" + mal + "' finns redan.\r\nVill du ersätta den?";
}

std::string SkapaMappFraga(const std::string& mapp) {
  return "Mappen '" + mapp + "' finns inte.\r\nVill du skapa den?";
}

CopyOutcome KopieraTillMapp(const CopyRequest& request,
                            PlatformServices& tjanster,
                            const Framsteg& framsteg, std::string* fel) {
  namespace fs = std::filesystem;
  auto misslyckad = [fel](const std::string& text) {
    if (fel != nullptr) *fel = text;
    return CopyOutcome::kFailed;
  };
  std::error_code ec;
  // With the error_code overloads a failed check counts as not a file instead of throwing.
  if (!fs::is_regular_file(request.source, ec)) {
    return misslyckad("'" + request.source + "' är ingen fil.");
  }
  // An empty folder means the current directory.
  const fs::path mapp(request.dest_folder.empty() ? "." : request.dest_folder);
  if (!fs::exists(mapp, ec)) {
    if (!request.no_confirm &&
        !Fraga(tjanster, request, SkapaMappFraga(request.dest_folder))) {
      return CopyOutcome::kCancelled;
    }
    fs::create_directories(mapp, ec);
    if (ec) return misslyckad(request.dest_folder + ": " + ec.message());
  } else if (!fs::is_directory(mapp, ec)) {
    return misslyckad("'" + request.dest_folder + "' är ingen mapp.");
  }
  const fs::path mal = mapp / fs::path(request.source).filename();
  if (fs::exists(mal, ec)) {
    // Both paths name the same file, for example a copy into the source's own folder, so the copy
    // would be replaced by itself; it is reported as copied without asking or touching it.
    if (fs::equivalent(request.source, mal, ec)) return CopyOutcome::kCopied;
    if (!request.no_confirm &&
        !Fraga(tjanster, request, ErsattFilFraga(mal.string()))) {
      return CopyOutcome::kCancelled;
    }
  }
  const int os_fel = KopieraFil(request.source, mal.string(), framsteg);
  // A stop from the progress callback is a cancel, not a failure.
  if (os_fel == ECANCELED) return CopyOutcome::kCancelled;
  if (os_fel != 0) return misslyckad(mal.string() + ": " + OsFelText(os_fel));
  return CopyOutcome::kCopied;
}

}  // namespace pyssloarkiv
