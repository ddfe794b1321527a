#include "fil/skrivlas.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include "fil/fil_io.h"
#include "fil/lankmal.h"
#include "fil/ole_datum.h"
#include "pyssloarkiv/pyssloarkiv.h"
#include "text/teckentabell.h"

namespace pyssloarkiv {

namespace {

// What lies at a lock path.
enum class Fund {
  kSaknas,    // nothing
  kLasfil,    // a lock file (the strict test passed); fd open to read
  kEjLasfil,  // a regular file that is no lock file
  kMapp,
  kInteVanlig,  // FIFO, device, socket
  kLank,
  kFel  // see fel
};

struct Oppnad {
  Fund fund = Fund::kSaknas;
  int fd = -1;
  Lasning rec;
  int fel = 0;
};

// Looks at the lock path `lasfil` without following a link or blocking on
// a FIFO. A lock file is left open (read-only) in `fd`.
Oppnad OppnaLasfil(const std::string& lasfil) {
  Oppnad o;
  struct stat st;
  if (::lstat(lasfil.c_str(), &st) != 0) {
    o.fel = errno;
    o.fund = o.fel == ENOENT ? Fund::kSaknas : Fund::kFel;
    return o;
  }
  if (S_ISLNK(st.st_mode)) o.fund = Fund::kLank;
  if (S_ISDIR(st.st_mode)) o.fund = Fund::kMapp;
  if (!S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) {
    o.fund = Fund::kInteVanlig;
  }
  if (o.fund != Fund::kSaknas) return o;
  const int fd =
      ::open(lasfil.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    o.fel = errno;
    o.fund = o.fel == ENOENT  ? Fund::kSaknas
             : o.fel == ELOOP ? Fund::kLank
                              : Fund::kFel;
    return o;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    o.fel = errno;
    ::close(fd);
    o.fund = Fund::kInteVanlig;
    return o;
  }
  std::string data;
  if (static_cast<std::uint64_t>(st.st_size) <= kStorstaLasfil) {
    o.fel = LasHogst(fd, kStorstaLasfil + 1, &data);
  }
  if (o.fel != 0) {
    ::close(fd);
    o.fund = Fund::kFel;
    return o;
  }
  if (static_cast<std::uint64_t>(st.st_size) > kStorstaLasfil ||
      !ArLasfil(data, &o.rec)) {
    ::close(fd);
    o.fund = Fund::kEjLasfil;
    return o;
  }
  o.fd = fd;
  o.fund = Fund::kLasfil;
  return o;
}

// Takes the kernel lock on the lock file open at `fd` (see skrivlas.h).
// Returns 0 or the errno (EAGAIN or EACCES: someone holds it).
int TaKarnlas(int fd) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = ::getpid();
  fl.l_len = 0;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 0 : errno;
}

// True when another open file description holds a kernel lock on the file
// open at `fd`; `*pid` gets the holder's process when the lock tells it.
// A kernel lock that cannot be asked about counts as not held.
bool KarnlasHallen(int fd, pid_t* pid) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type == F_UNLCK) {
    return false;
  }
  *pid = fl.l_start > 0 && fl.l_start <= INT_MAX
             ? static_cast<pid_t>(fl.l_start)
             : 0;
  return true;
}

// True when the path `sokvag` (not followed) is the file open at `fd`.
bool SammaFil(const std::string& sokvag, int fd) {
  struct stat a, b;
  return ::lstat(sokvag.c_str(), &a) == 0 && ::fstat(fd, &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The record of the lock file open at `fd`, when it passes the strict test.
bool LasPost(int fd, Lasning* rec) {
  char buf[kStorstaLasfil + 1];
  const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
  return n >= 0 &&
         ArLasfil(std::string_view(buf, static_cast<std::size_t>(n)), rec);
}

LasOrsak OrsakAvFel(int fel) {
  switch (fel) {
    case EACCES:
    case EPERM:
      return LasOrsak::kMappLast;
    case EROFS:
      return LasOrsak::kSkrivskyddatFs;
    case ENOSPC:
    case EDQUOT:
      return LasOrsak::kDiskenFull;
    case ENOENT:
    case ENOTDIR:
      return LasOrsak::kSokvag;
    default:
      return LasOrsak::kAnnat;
  }
}

LasBesked EjSkrivbar(const std::string& lasfil, LasOrsak orsak, int fel) {
  LasBesked b;
  b.lage = LasLage::kEjSkrivbar;
  b.lasfil = lasfil;
  b.orsak = orsak;
  b.fel = fel;
  return b;
}

// The besked for what OppnaLasfil found, other than kSaknas and kLasfil.
LasBesked BeskedForFund(const std::string& lasfil, const Oppnad& o) {
  switch (o.fund) {
    case Fund::kEjLasfil: {
      LasBesked b;
      b.lage = LasLage::kEjLasfil;
      b.lasfil = lasfil;
      return b;
    }
    case Fund::kMapp:
      return EjSkrivbar(lasfil, LasOrsak::kMapp, EISDIR);
    case Fund::kInteVanlig:
      return EjSkrivbar(lasfil, LasOrsak::kInteVanlig, EINVAL);
    case Fund::kLank:
      return EjSkrivbar(lasfil, LasOrsak::kLank, ELOOP);
    default:
      return EjSkrivbar(
          lasfil, o.fel == EACCES ? LasOrsak::kAnnanAgare : LasOrsak::kAnnat,
          o.fel);
  }
}

// Writes `innehall` into a new private file beside `lasfil`, holding its
// kernel lock. Returns its descriptor with its path in `*temp`, or -1 with
// the errno in `*fel`.
int NyLasfil(const std::string& lasfil, const std::string& innehall,
             std::string* temp, int* fel) {
  const int fd = SkrivTempfilBredvid(
      lasfil, 0666, [&innehall](ByteSanka& ut) { return ut.Skriv(innehall); },
      temp, fel);
  if (fd >= 0) (void)TaKarnlas(fd);  // a file system without: not visible
  return fd;
}

// Links a new lock file in where there is none. 0 with its descriptor in
// `*fd`, EEXIST when one appeared first, or another errno.
int SkapaLasfil(const std::string& lasfil, const std::string& innehall,
                int* fd) {
  std::string temp;
  int fel = 0;
  const int tfd = NyLasfil(lasfil, innehall, &temp, &fel);
  if (tfd < 0) return fel;
  fel = ::link(temp.c_str(), lasfil.c_str()) == 0 ? 0 : errno;
  ::unlink(temp.c_str());
  if (fel == 0) {
    *fd = tfd;
    return 0;
  }
  ::close(tfd);
  if (fel != EPERM && fel != ENOTSUP && fel != EOPNOTSUPP && fel != ENOSYS &&
      fel != EMLINK) {
    return fel;
  }
  // A file system without hard links: an exclusive create, then the write.
  const int nfd = ::open(
      lasfil.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (nfd < 0) return errno;
  (void)TaKarnlas(nfd);
  fel = SkrivAllt(nfd, innehall.data(), innehall.size());
  if (fel != 0) {
    ::close(nfd);
    ::unlink(lasfil.c_str());
    return fel;
  }
  *fd = nfd;
  return 0;
}

bool ArKontrolltecken(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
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

bool ArLasfil(std::string_view data, Lasning* rec) {
  return data.size() <= kStorstaLasfil && AvkodaLasning(data, rec) &&
         !ArKontrolltecken(rec->Anvandare) && !ArKontrolltecken(rec->Dator);
}

std::string LasfilNamn(const std::string& databas) {
  if (!databas.empty() && (databas.back() == 'l' || databas.back() == 'L')) {
    return databas + ".lock";
  }
  return ErsattSistaTecken(databas, 1, "l");
}

std::string LasfilFor(const std::string& databas) {
  std::string mal;
  if (NyMalsokvag(databas, &mal) != 0) mal = databas;
  return LasfilNamn(mal);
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

Lasning NyLasning(PlatformServices& tjanster) {
  // A control character would make the file fail the strict test.
  auto rensa = [](std::string s) {
    for (char& c : s) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7F) c = '?';
    }
    return s;
  };
  Lasning rec;
  rec.Dator = rensa(HamtaDatornamn(tjanster));
  if (rec.Dator.empty()) rec.Dator = TillCp1252Ungefar("okänd");
  rec.Anvandare = rensa(HamtaAnvandarnamn(tjanster));
  if (rec.Anvandare.empty()) {
    rec.Anvandare = TillCp1252Ungefar("okänd användare");
  }
  rec.Tid = OleDatum(tjanster.Now());
  return rec;
}

Skrivlas::~Skrivlas() { Slapp(); }

LasBesked Skrivlas::Ta(const std::string& databas, const Lasning& min,
                       const Overtagandefraga& fraga) {
  Slapp();
  databas_ = databas;
  std::string mal;
  if (NyMalsokvag(databas, &mal) != 0) mal = databas;
  lasfil_ = LasfilNamn(mal);
  min_ = min;
  const std::string innehall = KodaLasning(min_);
  LasBesked b;
  b.lasfil = lasfil_;
  // Each round either ends or repeats because another program changed the
  // lock path between our look and our step.
  for (int varv = 0; varv < 100; ++varv) {
    Oppnad o = OppnaLasfil(lasfil_);
    if (o.fund == Fund::kSaknas) {
      int fd = -1;
      const int fel = SkapaLasfil(lasfil_, innehall, &fd);
      if (fel == EEXIST) continue;  // someone was first
      if (fel != 0) return EjSkrivbar(lasfil_, OrsakAvFel(fel), fel);
      fd_ = fd;
      break;
    }
    if (o.fund != Fund::kLasfil) return BeskedForFund(lasfil_, o);
    b.hallare = o.rec;
    b.last = true;
    if (KarnlasHallen(o.fd, &b.process)) {
      ::close(o.fd);
      b.lage = LasLage::kLevande;
      return b;
    }
    ::close(o.fd);
    // The take-over holds the old lock file's kernel lock, so that no one
    // else takes it over at the same time.
    const int gammal =
        ::open(lasfil_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (gammal < 0) {
      const int fel = errno;
      if (fel == ENOENT) continue;
      LasBesked e =
          EjSkrivbar(lasfil_,
                     fel == EACCES || fel == EPERM ? LasOrsak::kAnnanAgare
                                                   : OrsakAvFel(fel),
                     fel);
      e.hallare = b.hallare;
      e.last = true;
      return e;
    }
    const int kfel = TaKarnlas(gammal);
    if ((kfel == EAGAIN || kfel == EACCES) || !SammaFil(lasfil_, gammal) ||
        !LasPost(gammal, &b.hallare)) {
      // Taken, replaced or changed meanwhile: look again.
      ::close(gammal);
      continue;
    }
    const bool borta =
        kfel == 0 && b.hallare.Dator == min_.Dator;  // ended on this computer
    if (!fraga || !fraga(b.hallare, borta)) {
      ::close(gammal);
      b.lage = LasLage::kAnnanHar;
      return b;
    }
    std::string temp;
    int fel = 0;
    const int fd = NyLasfil(lasfil_, innehall, &temp, &fel);
    if (fd >= 0) {
      fel = ::rename(temp.c_str(), lasfil_.c_str()) == 0 ? 0 : errno;
      if (fel != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
      }
    }
    ::close(gammal);
    if (fel != 0) {
      LasBesked e = EjSkrivbar(
          lasfil_, fel == EPERM ? LasOrsak::kAnnanAgare : OrsakAvFel(fel), fel);
      e.hallare = b.hallare;
      e.last = true;
      return e;
    }
    fd_ = fd;
    b.overtagen = true;
    break;
  }
  if (fd_ < 0) return EjSkrivbar(lasfil_, LasOrsak::kAnnat, EAGAIN);
  // The holder of the lock clears away what ended writers left.
  RaderaOvergivnaTempfiler(mal);
  RaderaOvergivnaTempfiler(lasfil_);
  b.lage = LasLage::kTagen;
  return b;
}

LasBesked Skrivlas::Kontrollera() {
  LasBesked b;
  b.lasfil = lasfil_;
  if (fd_ >= 0 && SammaFil(lasfil_, fd_)) {
    Lasning rec;
    if (LasPost(fd_, &rec) && SammaLasning(rec, min_)) return b;  // kTagen
  }
  // Lost: whatever lies there now is someone else's.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  Oppnad o = OppnaLasfil(lasfil_);
  if (o.fund == Fund::kSaknas) {
    b.lage = LasLage::kRaderad;
    return b;
  }
  b.lage = LasLage::kForlorad;
  if (o.fund == Fund::kLasfil) {
    b.hallare = o.rec;
    b.last = true;
    ::close(o.fd);
  }
  return b;
}

void Skrivlas::Slapp() {
  if (fd_ >= 0) {
    Lasning rec;
    // Deleted while its kernel lock is still held: nobody can have taken
    // it over in between.
    if (SammaFil(lasfil_, fd_) && LasPost(fd_, &rec) &&
        SammaLasning(rec, min_)) {
      ::unlink(lasfil_.c_str());
    }
    ::close(fd_);
    fd_ = -1;
  }
  databas_.clear();
  lasfil_.clear();
}

LasBesked Skrivlas::Titta(const std::string& databas) {
  const std::string lasfil = LasfilFor(databas);
  Oppnad o = OppnaLasfil(lasfil);
  LasBesked b;
  b.lasfil = lasfil;
  if (o.fund == Fund::kSaknas) {
    b.lage = LasLage::kRaderad;
    return b;
  }
  if (o.fund != Fund::kLasfil) return BeskedForFund(lasfil, o);
  b.hallare = o.rec;
  b.last = true;
  b.lage =
      KarnlasHallen(o.fd, &b.process) ? LasLage::kLevande : LasLage::kAnnanHar;
  ::close(o.fd);
  return b;
}

bool Skrivlas::HallarenBorta(PlatformServices& tjanster,
                             const std::string& databas) {
  const LasBesked b = Titta(databas);
  return b.lage == LasLage::kAnnanHar &&
         b.hallare.Dator == NyLasning(tjanster).Dator;
}

}  // namespace pyssloarkiv
