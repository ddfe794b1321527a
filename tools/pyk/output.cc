#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pyssloarkiv/pyssloarkiv.h"

namespace pyk {

Output::~Output() {
  if (fd_ != 1) ::close(fd_);
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
}

bool Output::OpenFile(const std::string& path, std::string* error) {
  if (path == "-") return true;
  // A device or named pipe (/dev/null, /dev/stdout) is written to as it
  // is: a temporary file renamed over it would replace it. Other kinds,
  // sockets say, are refused by open(2).
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) &&
      !S_ISDIR(st.st_mode)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      *error = "cannot write '" + path + "': " + std::strerror(errno);
      return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
  }
  // The text goes to a temporary file of the engine's kind: owner-only while
  // it is written (a deciphered transform is nobody else's business), named
  // after this process, and removed by a later run when this one is killed.
  pyssloarkiv::TaBortOvergivnaTempfiler(path);
  std::string temp;
  const int fd = pyssloarkiv::SkapaTempfil(path, &temp);
  if (fd < 0) {
    *error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  fd_ = fd;
  path_ = path;
  temp_path_ = temp;
  return true;
}

void Output::Write(std::string_view text) {
  // A large text goes out in pieces of the buffer's size instead of being
  // gathered whole into the buffer.
  for (std::size_t i = 0; i < text.size() && !failed(); i += kBufferSize) {
    buffer_.append(text.substr(i, kBufferSize));
    if (buffer_.size() >= kBufferSize) Flush();
  }
}

void Output::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size() && errno_ == 0) {
    const ssize_t n =
        ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno != EINTR) errno_ = errno;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  buffer_.clear();
}

bool Output::Finish(std::string* error) {
  Flush();
  const std::string shown = path_.empty() ? "standard output" : path_;
  if (fd_ != 1) {
    // The finished file gets the usual permissions.
    if (!temp_path_.empty() && errno_ == 0) {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      if (::fchmod(fd_, 0666 & ~mask) != 0) errno_ = errno;
    }
    if (::close(fd_) != 0 && errno_ == 0) errno_ = errno;
    fd_ = 1;
  }
  if (!temp_path_.empty()) {
    // No fsync: an export is a copy that can be made again, and waiting for
    // the disk would double its time. The rename still keeps a half-written
    // file from ever carrying the real name.
    if (errno_ == 0 && ::rename(temp_path_.c_str(), path_.c_str()) != 0) {
      errno_ = errno;
    }
    if (errno_ != 0) ::unlink(temp_path_.c_str());
    temp_path_.clear();
  }
  if (errno_ == 0) return true;
  if (errno_ == EPIPE && path_.empty()) {
    error->clear();
  } else {
    *error = "cannot write " + (path_.empty() ? shown : "'" + shown + "'") +
             ": " + std::strerror(errno_);
  }
  return false;
}

}  // namespace pyk
