#include "fil/fil_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <random>
#include <vector>

#include "pyssloarkiv/pyssloarkiv.h"

namespace pyssloarkiv {

namespace {

// The process umask, read without changing it.
mode_t Umask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
  }
  return 022;
}

// The folder part of `mal` with its trailing "/" ("" for none) and its name.
void DelaSokvag(const std::string& mal, std::string* mapp, std::string* bas) {
  const auto snedstreck = mal.find_last_of('/');
  *mapp = snedstreck == std::string::npos ? "" : mal.substr(0, snedstreck + 1);
  *bas = snedstreck == std::string::npos ? mal : mal.substr(snedstreck + 1);
}

// This computer's name as 8 hex digits (FNV-1a), so that temporary files in
// a shared folder tell which computer made them.
const std::string& DatorKod() {
  static const std::string kod = [] {
    char namn[HOST_NAME_MAX + 1] = {};
    if (::gethostname(namn, sizeof namn - 1) != 0) namn[0] = '\0';
    std::uint32_t h = 2166136261u;
    for (const char* c = namn; *c; ++c) {
      h = (h ^ static_cast<unsigned char>(*c)) * 16777619u;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%08x", h);
    return std::string(text);
  }();
  return kod;
}

// Temporary files of a file named NAME are named ".NAME.HOST-PID" and a
// tail of kSvans characters, ".RANDOM.tmp" (RANDOM: 8 hex digits). This is
// the name's start for the files made on this computer.
std::string TempfilBorjan(const std::string& bas) {
  return "." + bas + "." + DatorKod() + "-";
}
constexpr std::size_t kSvans = 13;

// The id of the process that made the temporary file `namn` of a file
// named `bas` on this computer; 0 when `namn` is no such file.
pid_t TempfilensSkapare(const std::string& namn, const std::string& bas) {
  const std::string borjan = TempfilBorjan(bas);
  if (namn.size() <= borjan.size() + kSvans ||
      namn.compare(0, borjan.size(), borjan) != 0 ||
      namn.compare(namn.size() - 4, 4, ".tmp") != 0 ||
      namn[namn.size() - kSvans] != '.') {
    return 0;
  }
  const std::string siffror =
      namn.substr(borjan.size(), namn.size() - kSvans - borjan.size());
  if (siffror.empty() || siffror.size() > 9 ||
      siffror.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  return static_cast<pid_t>(std::atol(siffror.c_str()));
}

}  // namespace

bool MinnesKalla::Las(char* p, std::size_t n) {
  if (n > data_.size() - pos_) return false;
  std::memcpy(p, data_.data() + pos_, n);
  pos_ += n;
  return true;
}

const char* MinnesKalla::Ta(std::size_t n) {
  if (n > data_.size() - pos_) return nullptr;
  const char* p = data_.data() + pos_;
  pos_ += n;
  return p;
}

bool FilSanka::Skriv(const char* p, std::size_t n) {
  if (fel_ != 0) return false;
  if (buf_.size() + n > kFilBuffert) {
    if (!Tom()) return false;
    if (n >= kFilBuffert) return SkrivUt(p, n);
  }
  buf_.append(p, n);
  return true;
}

bool FilSanka::Tom() {
  if (fel_ != 0) return false;
  const bool ok = SkrivUt(buf_.data(), buf_.size());
  buf_.clear();
  return ok;
}

bool FilSanka::SkrivUt(const char* p, std::size_t n) {
  fel_ = SkrivAllt(fd_, p, n);
  if (fel_ != 0) return false;
  skrivet_ += n;
  constexpr std::uint64_t kStracka = 8 << 20;
  if (skrivet_ - tillbaka_ >= kStracka) {
    // Only a hint: a descriptor that does not support it changes nothing.
    ::sync_file_range(fd_, static_cast<off_t>(tillbaka_),
                      static_cast<off_t>(skrivet_ - tillbaka_),
                      SYNC_FILE_RANGE_WRITE);
    tillbaka_ = skrivet_;
  }
  return true;
}

FilKalla::FilKalla(int fd) : fd_(fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    fel_ = errno;
    return;
  }
  const off_t pos = ::lseek(fd, 0, SEEK_CUR);
  if (pos >= 0 && st.st_size > pos) {
    kvar_ = static_cast<std::uint64_t>(st.st_size - pos);
  }
  // A small file gets a buffer of its own size.
  kapacitet_ =
      std::max<std::size_t>(1, std::min<std::uint64_t>(kFilBuffert, kvar_));
  buf_.reset(new char[kapacitet_]);
}

bool FilKalla::Fyll(std::size_t n) {
  n = std::min<std::uint64_t>(std::min(n, kapacitet_), kvar_);
  if (fel_ != 0) return false;
  if (slut_ - pos_ >= n) return true;
  // Move what is left to the front and fill up behind it, never past what
  // the file held when it was opened.
  std::memmove(buf_.get(), buf_.get() + pos_, slut_ - pos_);
  slut_ -= pos_;
  pos_ = 0;
  const std::size_t mal = std::min<std::uint64_t>(kapacitet_, kvar_);
  while (slut_ < mal) {
    ssize_t r;
    do {
      r = ::read(fd_, buf_.get() + slut_, mal - slut_);
    } while (r < 0 && errno == EINTR);
    if (r <= 0) {
      fel_ = r < 0 ? errno : EIO;  // the file shrank under us
      return false;
    }
    if (omforma_) omforma_(buf_.get() + slut_, static_cast<std::size_t>(r));
    slut_ += static_cast<std::size_t>(r);
  }
  return true;
}

bool FilKalla::Las(char* p, std::size_t n) {
  if (n > kvar_) return false;
  while (n > 0) {
    const std::size_t m = std::min(n, kapacitet_);
    if (!Fyll(m)) return false;
    std::memcpy(p, buf_.get() + pos_, m);
    Hoppa(m);
    p += m;
    n -= m;
  }
  return true;
}

const char* FilKalla::Ta(std::size_t n) {
  if (n > kvar_ || n > kapacitet_ || !Fyll(n)) return nullptr;
  const char* p = buf_.get() + pos_;
  Hoppa(n);
  return p;
}

std::string_view FilKalla::Titta(std::size_t n) {
  if (!Fyll(n)) return {};
  return std::string_view(buf_.get() + pos_, slut_ - pos_);
}

int OppnaForLasning(const std::string& sokvag, int flaggor, bool bara_vanlig,
                    int* fd, std::uint64_t* storlek) {
  *fd = ::open(sokvag.c_str(), O_RDONLY | O_CLOEXEC | flaggor);
  if (*fd < 0) return errno;
  struct stat st;
  const int fel = ::fstat(*fd, &st) != 0                ? errno
                  : !bara_vanlig || S_ISREG(st.st_mode) ? 0
                  : S_ISDIR(st.st_mode)                 ? EISDIR
                                                        : EINVAL;
  if (fel != 0) {
    ::close(*fd);
    *fd = -1;
    return fel;
  }
  *storlek = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

int LasHelaFilen(const std::string& sokvag, std::string* ut) {
  int fd;
  std::uint64_t storlek = 0;
  int fel = OppnaForLasning(sokvag, 0, false, &fd, &storlek);
  if (fel != 0) return fel;
  fel = LasAlltFranFd(fd, static_cast<std::size_t>(storlek), ut);
  ::close(fd);
  return fel;
}

int LasAlltFranFd(int fd, std::size_t storlek, std::string* ut) {
  const int fel = LasHogst(fd, storlek, ut);
  if (fel != 0) return fel;
  return ut->size() == storlek ? 0 : EIO;
}

int LasHogst(int fd, std::size_t hogst, std::string* ut) {
  ut->resize(hogst);
  std::size_t har = 0;
  while (har < hogst) {
    const ssize_t r = ::read(fd, ut->data() + har, hogst - har);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return errno;
    if (r == 0) break;
    har += static_cast<std::size_t>(r);
  }
  ut->resize(har);
  return 0;
}

int IdentitetFranFd(int fd, FilIdentitet* id) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return errno;
  id->enhet = st.st_dev;
  id->inod = st.st_ino;
  id->storlek = st.st_size;
  id->andrad_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                  st.st_mtim.tv_nsec;
  char huvud[4096];
  const ssize_t n = ::pread(fd, huvud, sizeof huvud, 0);
  if (n < 0) return errno;
  std::uint64_t h = 14695981039346656037ull;
  for (ssize_t i = 0; i < n; ++i) {
    h = (h ^ static_cast<unsigned char>(huvud[i])) * 1099511628211ull;
  }
  id->huvud = h;
  return 0;
}

int IdentitetFranSokvag(const std::string& sokvag, FilIdentitet* id) {
  const int fd = ::open(sokvag.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  const int fel = IdentitetFranFd(fd, id);
  ::close(fd);
  return fel;
}

int Malsokvag(const std::string& sokvag, std::string* mal) {
  struct stat st;
  if (::lstat(sokvag.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
    *mal = sokvag;
    return 0;
  }
  char* losning = ::realpath(sokvag.c_str(), nullptr);
  if (losning == nullptr) return errno;
  *mal = losning;
  std::free(losning);
  return 0;
}

namespace {

// Tries `skapa` on up to 100 fresh temporary names beside `mal` (see
// SkapaTempfilBredvid) until it makes one; `skapa` returns false with errno
// set when it could not. The name tried last is left in `*temp`. Returns 0,
// or the errno of the last failure (EEXIST when every name was taken).
int ProvaTempnamn(const std::string& mal, std::string* temp,
                  const std::function<bool(const std::string&)>& skapa) {
  std::string mapp, bas;
  DelaSokvag(mal, &mapp, &bas);
  const std::string borjan =
      mapp + TempfilBorjan(bas) + std::to_string(::getpid());
  std::random_device slump;
  for (int forsok = 0; forsok < 100; ++forsok) {
    char svans[32];
    std::snprintf(svans, sizeof svans, ".%08x.tmp", slump());
    *temp = borjan + svans;
    if (skapa(*temp)) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace

int SkapaTempfilBredvid(const std::string& mal, mode_t lage,
                        std::string* temp) {
  int fd = -1;
  const int fel = ProvaTempnamn(mal, temp, [&](const std::string& namn) {
    fd = ::open(namn.c_str(),
                O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, lage);
    return fd >= 0;
  });
  if (fel != 0) errno = fel;
  return fd;
}

int SkrivTempfilBredvid(const std::string& mal, mode_t lage,
                        const std::function<bool(ByteSanka&)>& fyll,
                        std::string* temp, int* fel) {
  const int fd = SkapaTempfilBredvid(mal, lage, temp);
  if (fd < 0) {
    *fel = errno;
    return -1;
  }
  *fel = 0;
  {
    FilSanka sanka(fd);
    bool fyllt = false;
    try {
      fyllt = fyll(sanka);
    } catch (const std::bad_alloc&) {
      *fel = ENOMEM;  // the half-written file goes below
    }
    if (*fel != 0) {
    } else if (!sanka.Tom()) {
      *fel = sanka.OsFel();
    } else if (!fyllt) {
      *fel = sanka.OsFel() ? sanka.OsFel() : EIO;
    }
  }
  if (*fel == 0) return fd;
  ::close(fd);
  ::unlink(temp->c_str());
  return -1;
}

int SkapaTempmappBredvid(const std::string& mal, std::string* temp) {
  return ProvaTempnamn(mal, temp, [](const std::string& namn) {
    return ::mkdir(namn.c_str(), 0700) == 0;
  });
}

int RaderaTempmapp(const std::string& temp) {
  DIR* d = ::opendir(temp.c_str());
  if (d == nullptr) return errno;
  std::vector<std::string> namn;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") namn.push_back(n);
  }
  ::closedir(d);
  for (const std::string& n : namn) ::unlink((temp + "/" + n).c_str());
  return ::rmdir(temp.c_str()) == 0 ? 0 : errno;
}

int FoljLankarSkyddat(const std::string& sokvag, std::string* mal) {
  std::string nu = sokvag;
  const uid_t jag = ::geteuid();
  for (int steg = 0; steg < 40; ++steg) {
    struct stat lank;
    if (::lstat(nu.c_str(), &lank) != 0) {
      if (errno != ENOENT) return errno;
      *mal = nu;  // nothing there yet: the copy creates it
      return 0;
    }
    if (!S_ISLNK(lank.st_mode)) {
      *mal = nu;
      return 0;
    }
    std::string mapp, bas;
    DelaSokvag(nu, &mapp, &bas);
    struct stat m;
    if (::stat(mapp.empty() ? "." : mapp.c_str(), &m) != 0) return errno;
    // The kernel's rule for protected symlinks: in a sticky folder that
    // anyone may write to, a link is followed only when it belongs to the
    // one who follows it or to the folder's owner.
    if ((m.st_mode & S_ISVTX) && (m.st_mode & S_IWOTH) && lank.st_uid != jag &&
        lank.st_uid != m.st_uid) {
      *mal = nu;
      return EPERM;
    }
    std::string text(PATH_MAX, '\0');
    const ssize_t n = ::readlink(nu.c_str(), text.data(), text.size());
    if (n < 0) return errno;
    text.resize(static_cast<std::size_t>(n));
    nu = !text.empty() && text[0] == '/' ? text : mapp + text;
  }
  return ELOOP;
}

int FlyttaPaPlats(const std::string& temp, const std::string& mal) {
  if (::rename(temp.c_str(), mal.c_str()) != 0) return errno;
  std::string mapp, bas;
  DelaSokvag(mal, &mapp, &bas);
  const int dfd = ::open(mapp.empty() ? "." : mapp.c_str(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return errno;
  const int fel = ::fsync(dfd) == 0 ? 0 : errno;
  ::close(dfd);
  return fel;
}

int RaderaOvergivnaTempfiler(const std::string& mal) {
  std::string mapp, bas;
  DelaSokvag(mal, &mapp, &bas);
  DIR* d = ::opendir(mapp.empty() ? "." : mapp.c_str());
  if (d == nullptr) return 0;
  std::vector<std::string> borta;
  while (const dirent* e = ::readdir(d)) {
    const std::string namn = e->d_name;
    const pid_t pid = TempfilensSkapare(namn, bas);
    if (pid <= 0) continue;
    // EPERM: the process runs under another user.
    if (::kill(pid, 0) != 0 && errno == ESRCH) borta.push_back(namn);
  }
  ::closedir(d);
  int antal = 0;
  for (const std::string& namn : borta) {
    const std::string sokvag = mapp + namn;
    // A temporary folder (SkapaTempmappBredvid) goes with what it holds.
    antal += ::unlink(sokvag.c_str()) == 0 ||
             (errno == EISDIR && RaderaTempmapp(sokvag) == 0);
  }
  return antal;
}

int KopieraAgareOchLage(int fran_fd, int till_fd) {
  struct stat st;
  if (::fstat(fran_fd, &st) != 0) return errno;
  // Owner and group where this process may set them, else the group alone
  // (a member of it may), else they stay the saver's.
  if (::fchown(till_fd, st.st_uid, st.st_gid) != 0) {
    if (::fchown(till_fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
      // Neither: they stay the saver's.
    }
  }
  if (::fchmod(till_fd, st.st_mode & 07777) != 0) return errno;
  // Extended attributes, POSIX ACLs among them; those this process may not
  // set (security.*, trusted.* without privileges) are skipped.
  const ssize_t langd = ::flistxattr(fran_fd, nullptr, 0);
  if (langd <= 0) return 0;
  std::vector<char> namn(static_cast<std::size_t>(langd));
  const ssize_t n = ::flistxattr(fran_fd, namn.data(), namn.size());
  std::vector<char> varde;
  for (ssize_t i = 0; i < n;) {
    const char* attribut = namn.data() + i;
    i += static_cast<ssize_t>(std::strlen(attribut)) + 1;
    const ssize_t storlek = ::fgetxattr(fran_fd, attribut, nullptr, 0);
    if (storlek < 0) continue;
    varde.resize(static_cast<std::size_t>(storlek) + 1);
    const ssize_t m =
        ::fgetxattr(fran_fd, attribut, varde.data(), varde.size());
    if (m < 0) continue;
    (void)::fsetxattr(till_fd, attribut, varde.data(),
                      static_cast<std::size_t>(m), 0);
  }
  return 0;
}

int ErsattFilSakert(const std::string& sokvag,
                    const std::function<bool(ByteSanka&)>& fyll, int mall_fd,
                    FilIdentitet* ny) {
  // A link is saved through: its target is replaced, the link stays.
  std::string mal;
  if (const int fel = Malsokvag(sokvag, &mal)) return fel;
  int gammal_fd = -1;
  if (mall_fd < 0) {
    gammal_fd =
        ::open(mal.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (gammal_fd < 0 && errno != ENOENT && errno != EACCES) return errno;
    mall_fd = gammal_fd;
  }
  // An old file that cannot be opened for reading still gives its mode.
  mode_t lage = 0666 & ~Umask();
  struct stat st;
  const bool finns = mall_fd < 0 && ::lstat(mal.c_str(), &st) == 0;
  if (finns) lage = st.st_mode & 07777;

  std::string temp;
  int fel = 0;
  const int fd = SkrivTempfilBredvid(mal, 0600, fyll, &temp, &fel);
  if (fd < 0) {
    if (gammal_fd >= 0) ::close(gammal_fd);
    return fel;
  }
  if (mall_fd >= 0) {
    fel = KopieraAgareOchLage(mall_fd, fd);
  } else {
    if (finns && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
      if (::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Neither: they stay the saver's.
      }
    }
    if (::fchmod(fd, lage) != 0) fel = errno;
  }
  if (gammal_fd >= 0) ::close(gammal_fd);
  if (fel == 0 && ::fsync(fd) != 0) fel = errno;
  if (fel == 0 && ny != nullptr) fel = IdentitetFranFd(fd, ny);
  if (::close(fd) != 0 && fel == 0) fel = errno;
  if (fel == 0 && ::rename(temp.c_str(), mal.c_str()) != 0) fel = errno;
  if (fel != 0) {
    ::unlink(temp.c_str());
    return fel;
  }
  std::string mapp, bas;
  DelaSokvag(mal, &mapp, &bas);
  const int dfd = ::open(mapp.empty() ? "." : mapp.c_str(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return errno;
  if (::fsync(dfd) != 0) fel = errno;
  ::close(dfd);
  return fel;
}

int SkrivAllt(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return 0;
}

std::string OsFelText(int os_fel) {
  char buf[256];
  return strerror_r(os_fel, buf, sizeof buf);
}

bool FilFinns(const std::string& sokvag) {
  struct stat st;
  return !sokvag.empty() && ::lstat(sokvag.c_str(), &st) == 0;
}

int SkapaTempfil(const std::string& Fil, std::string* Temp) {
  return SkapaTempfilBredvid(Fil, 0600, Temp);
}

int TaBortOvergivnaTempfiler(const std::string& Fil) {
  return RaderaOvergivnaTempfiler(Fil);
}

}  // namespace pyssloarkiv
