/*
 * POSIX file I/O for the engine: byte sources over memory (MinnesKalla) and over a descriptor
 * (FilKalla), a buffered sink (FilSink), and whole-file reading. ErsattFilSakert replaces a file
 * by writing a temporary beside it through FilSink, setting its mode, syncing it, renaming it over
 * the target and syncing the folder. A reader therefore sees either the old content or the
 * complete new content. Errors travel as errno values; FilSink and FilKalla remember theirs in
 * fel_ and refuse further work after it.
 */
#include "fil_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

namespace pyssloarkiv {

namespace {

// 1 MiB: FilSink's buffer limit and the largest buffer FilKalla allocates.
constexpr std::size_t kBuffert = 1 << 20;

// Writes all of [p, p + n) to fd; returns 0 or the errno.
int SkrivAllt(int fd, const char* p, std::size_t n) {
  // write may take fewer bytes than asked, so the loop continues until all are out and retries
  // after a signal interruption.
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

// The process umask, read without changing it.
mode_t Umask() {
  // Calling umask() to read the mask would set it; /proc/self/status has it in octal on a "Umask:"
  // line. 022 is used when that line is missing.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
  }
  return 022;
}

std::string Mapp(const std::string& sokvag) {
  const auto snedstreck = sokvag.find_last_of('/');
  if (snedstreck == std::string::npos) return ".";
  if (snedstreck == 0) return "/";
  return sokvag.substr(0, snedstreck);
}

}  // namespace

bool MinnesKalla::Las(char* p, std::size_t n) {
  // Checked as n > size - pos, so a large n cannot overflow pos + n; pos_ never passes the end.
  if (n > data_.size() - pos_) return false;
  std::memcpy(p, data_.data() + pos_, n);
  pos_ += n;
  return true;
}

// Same bounds check as Las; the result points into data_ without copying.
const char* MinnesKalla::Ta(std::size_t n) {
  if (n > data_.size() - pos_) return nullptr;
  const char* p = data_.data() + pos_;
  pos_ += n;
  return p;
}

// Small writes collect in buf_. When a write would push the buffer past 1 MiB, the buffer is
// flushed first, and a write of 1 MiB or more then goes straight to the descriptor. Example: 900
// KiB buffered plus 200 KiB flushes the 900 and buffers the 200.
bool FilSink::Skriv(const char* p, std::size_t n) {
  if (fel_ != 0) return false;
  if (buf_.size() + n > kBuffert) {
    if (!Tom()) return false;
    if (n >= kBuffert) return SkrivUt(p, n);
  }
  buf_.append(p, n);
  return true;
}

// The buffer is emptied even when the write failed; the error stays in fel_.
bool FilSink::Tom() {
  if (fel_ != 0) return false;
  const bool ok = SkrivUt(buf_.data(), buf_.size());
  buf_.clear();
  return ok;
}

bool FilSink::SkrivUt(const char* p, std::size_t n) {
  fel_ = SkrivAllt(fd_, p, n);
  if (fel_ != 0) return false;
  skrivet_ += n;
  // After each further 8 MiB written, asks the kernel to start writing back the range since the
  // last hint.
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

// The number of bytes left is fixed here as size minus the current offset, so reads never go past
// what the file held at this point. An fstat failure leaves the error in fel_, and every later
// read fails.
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
      std::max<std::size_t>(1, std::min<std::uint64_t>(kBuffert, kvar_));
  buf_.reset(new char[kapacitet_]);
}

bool FilKalla::Fyll(std::size_t n) {
  // The request is clipped to the buffer and to the bytes left, so asking for more only fills what
  // exists.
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
    slut_ += static_cast<std::size_t>(r);
  }
  return true;
}

// Copies in pieces no larger than the buffer; a request beyond kvar_ fails before anything is
// read.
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
  // The pointer goes into the buffer, so n must fit in the buffer as well as in the file.
  if (n > kvar_ || n > kapacitet_ || !Fyll(n)) return nullptr;
  const char* p = buf_.get() + pos_;
  Hoppa(n);
  return p;
}

// Returns everything buffered from the read position, which may be more than n; empty when filling
// fails.
std::string_view FilKalla::Titta(std::size_t n) {
  if (!Fyll(n)) return {};
  return std::string_view(buf_.get() + pos_, slut_ - pos_);
}

// The string is sized from the file size seen at open. If the file shrinks during the read, the
// result is the OS error or EIO.
int LasHelaFilen(const std::string& sokvag, std::string* ut) {
  const int fd = ::open(sokvag.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  FilKalla kalla(fd);
  int fel = kalla.OsFel();
  if (fel == 0) {
    ut->resize(kalla.Kvar());
    if (!kalla.Las(ut->data(), ut->size()))
      fel = kalla.OsFel() ? kalla.OsFel() : EIO;
  }
  ::close(fd);
  return fel;
}

int SkapaTempfilBredvid(const std::string& mal, mode_t lage,
                        std::string* temp) {
  // The temporary goes in the same folder, named with a leading dot and a random hex tail:
  // "/d/X.pyl" gives "/d/.X.pyl.1a2b3c4d.tmp". This keeps the later rename within one file system.
  const auto snedstreck = mal.find_last_of('/');
  const std::string mapp =
      snedstreck == std::string::npos ? "" : mal.substr(0, snedstreck + 1);
  const std::string bas =
      snedstreck == std::string::npos ? mal : mal.substr(snedstreck + 1);
  std::random_device slump;
  for (int forsok = 0; forsok < 100; ++forsok) {
    char svans[32];
    std::snprintf(svans, sizeof svans, ".%08x.tmp", slump());
    *temp = mapp + "." + bas + svans;
    // O_EXCL and O_NOFOLLOW never reuse an existing name or follow a link placed there. Only a
    // name clash tries again, up to 100 times; any other error returns -1 with errno set.
    const int fd =
        ::open(temp->c_str(),
               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, lage);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

int ErsattFilSakert(const std::string& mal,
                    const std::function<bool(ByteSink&)>& fyll) {
  // A new file gets 0666 less the umask; an existing target keeps its permission bits, setuid,
  // setgid and sticky included.
  mode_t lage = 0666 & ~Umask();
  struct stat st;
  if (::stat(mal.c_str(), &st) == 0) lage = st.st_mode & 07777;

  std::string temp;
  // Created 0600, so partial content is readable only by its owner until fchmod applies the final
  // mode.
  const int fd = SkapaTempfilBredvid(mal, 0600, &temp);
  if (fd < 0) return errno;

  int fel = 0;
  {
    FilSink sink(fd);
    const bool fyllt = fyll(sink);
    // The sink is flushed even when fyll failed. A flush error wins; otherwise a fyll failure
    // without an OS error becomes EIO.
    if (!sink.Tom()) {
      fel = sink.OsFel();
    } else if (!fyllt) {
      fel = sink.OsFel() ? sink.OsFel() : EIO;
    }
  }
  if (fel == 0 && ::fchmod(fd, lage) != 0) fel = errno;
  if (fel == 0 && ::fsync(fd) != 0) fel = errno;
  if (::close(fd) != 0 && fel == 0) fel = errno;
  // Only a complete, synced file is renamed over the target; on any error the temporary is removed
  // and the target keeps its old content.
  if (fel == 0 && ::rename(temp.c_str(), mal.c_str()) != 0) fel = errno;
  if (fel != 0) {
    ::unlink(temp.c_str());
    return fel;
  }
  // Syncing the folder makes the rename itself durable. An error here is returned although the new
  // content is already in place.
  const int dfd = ::open(Mapp(mal).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return errno;
  if (::fsync(dfd) != 0) fel = errno;
  ::close(dfd);
  return fel;
}

std::string OsFelText(int os_fel) {
  char buf[256];
  return strerror_r(os_fel, buf, sizeof buf);
}

bool FilFinns(const std::string& sokvag) {
  struct stat st;
  // lstat does not follow links, so a dangling symlink counts as existing; an empty path counts as
  // absent.
  return !sokvag.empty() && ::lstat(sokvag.c_str(), &st) == 0;
}

}  // namespace pyssloarkiv
