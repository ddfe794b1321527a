// Byte streams over files and memory, and the safe replacement of a file.
//
// Readers never read past the end of their data and report how many bytes
// remain, so a parser can refuse a stored count that the data cannot hold
// before it allocates anything.

#ifndef PYSSLOARKIV_CORE_FIL_FIL_IO_H_
#define PYSSLOARKIV_CORE_FIL_FIL_IO_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pyssloarkiv {

// The bytes a FilSanka gathers before it writes, and a FilKalla reads ahead:
// at most this much can be looked at at once (ByteKalla::Titta).
inline constexpr std::size_t kFilBuffert = 1 << 20;

// A destination for bytes.
class ByteSanka {
 public:
  virtual ~ByteSanka() = default;
  // Writes n bytes; false on failure (a FilSanka tells the errno in its
  // OsFel()).
  virtual bool Skriv(const char* p, std::size_t n) = 0;
  bool Skriv(std::string_view s) { return Skriv(s.data(), s.size()); }
};

// A source of bytes of known remaining length.
class ByteKalla {
 public:
  virtual ~ByteKalla() = default;
  // Reads exactly n bytes into p; false (reading nothing usable) when fewer
  // remain or the read fails.
  virtual bool Las(char* p, std::size_t n) = 0;
  // Reads n bytes (at most 65536) and returns a pointer to them, valid until
  // the next read; nullptr when fewer remain or the read fails.
  virtual const char* Ta(std::size_t n) = 0;
  // The bytes that can be read next without copying, at least
  // min(n, Kvar()) of them (n at most kFilBuffert) unless a read fails;
  // nothing is consumed. Hoppa(k) then consumes k of them.
  virtual std::string_view Titta(std::size_t n) = 0;
  virtual void Hoppa(std::size_t k) = 0;
  // Bytes not yet read.
  virtual std::uint64_t Kvar() const = 0;
  // 0, or the errno of a failed read.
  virtual int OsFel() const { return 0; }
};

// Appends to a string.
class StrangSanka : public ByteSanka {
 public:
  explicit StrangSanka(std::string* ut) : ut_(ut) {}
  bool Skriv(const char* p, std::size_t n) override {
    ut_->append(p, n);
    return true;
  }

 private:
  std::string* ut_;
};

// Reads from memory that outlives the source.
class MinnesKalla : public ByteKalla {
 public:
  explicit MinnesKalla(std::string_view data) : data_(data) {}
  bool Las(char* p, std::size_t n) override;
  const char* Ta(std::size_t n) override;
  std::string_view Titta(std::size_t) override { return data_.substr(pos_); }
  void Hoppa(std::size_t k) override { pos_ += k; }
  std::uint64_t Kvar() const override { return data_.size() - pos_; }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

// Buffered writes to an open file descriptor (not closed by this class),
// from its start on. Every few megabytes the system is told to start
// writing what came so far to disk, so that a final fsync has little left
// to wait for. Call Tom() at the end; errno of the first failure is in
// OsFel().
class FilSanka : public ByteSanka {
 public:
  explicit FilSanka(int fd) : fd_(fd) {}
  ~FilSanka() override = default;
  bool Skriv(const char* p, std::size_t n) override;
  // Writes out what is buffered.
  bool Tom();
  int OsFel() const { return fel_; }

 private:
  // Writes [p, p + n) and starts write-back of full stretches.
  bool SkrivUt(const char* p, std::size_t n);

  int fd_;
  int fel_ = 0;
  std::string buf_;
  std::uint64_t skrivet_ = 0;   // bytes written to the file
  std::uint64_t tillbaka_ = 0;  // bytes whose write-back has been started
};

// Buffered reads from an open file descriptor from its current position to
// its end as it was when the source was made (not closed by this class).
class FilKalla : public ByteKalla {
 public:
  explicit FilKalla(int fd);
  // Every byte read from the file passes through `omforma` once, in file
  // order, before it is handed out (a deciphering stream, say). Set it
  // before the first read.
  void SattOmformning(std::function<void(char*, std::size_t)> omforma) {
    omforma_ = std::move(omforma);
  }
  bool Las(char* p, std::size_t n) override;
  const char* Ta(std::size_t n) override;
  std::string_view Titta(std::size_t n) override;
  void Hoppa(std::size_t k) override {
    pos_ += k;
    kvar_ -= k;
  }
  std::uint64_t Kvar() const override { return kvar_; }
  int OsFel() const override { return fel_; }

 private:
  // Makes at least min(n, buffer size, kvar_) bytes available from pos_
  // on; false when a read fails.
  bool Fyll(std::size_t n);

  int fd_;
  int fel_ = 0;
  std::uint64_t kvar_ = 0;  // bytes of the file not yet handed out
  std::unique_ptr<char[]> buf_;
  std::size_t kapacitet_ = 0;  // size of buf_
  std::size_t pos_ = 0;        // next byte to hand out
  std::size_t slut_ = 0;       // end of the bytes read into buf_
  std::function<void(char*, std::size_t)> omforma_;
};

// Opens the file at `sokvag` for reading (open(2) with O_RDONLY, O_CLOEXEC
// and `flaggor`) and finds its size. With `bara_vanlig` anything but a
// regular file is refused: EISDIR for a folder, EINVAL for the rest.
// Returns 0 with the descriptor in `*fd` and the size in `*storlek`;
// otherwise the errno, with nothing left open.
int OppnaForLasning(const std::string& sokvag, int flaggor, bool bara_vanlig,
                    int* fd, std::uint64_t* storlek);

// Reads the whole file at `sokvag` (any kind, through links) into `*ut`.
// Returns 0, or the errno (EIO when the file shrank under us).
int LasHelaFilen(const std::string& sokvag, std::string* ut);

// Reads `storlek` bytes from the open file `fd`, from where it stands, into
// `*ut`. Returns 0, or the errno (EIO when the file shrank under us).
int LasAlltFranFd(int fd, std::size_t storlek, std::string* ut);

// Reads from the open file `fd`, from where it stands, until `hogst` bytes
// are read or the file ends, into `*ut`. Returns 0, or the errno of a failed
// read.
int LasHogst(int fd, std::size_t hogst, std::string* ut);

// What tells one version of a file from another: device, inode, size,
// modification time and a checksum of its first 4 KiB. A file replaced by a
// save is a new inode; one changed in place has another time or header.
struct FilIdentitet {
  dev_t enhet = 0;
  ino_t inod = 0;
  off_t storlek = -1;  // -1: unknown (no file read or written)
  std::int64_t andrad_ns = 0;
  std::uint64_t huvud = 0;
  bool Kand() const { return storlek >= 0; }
  bool operator==(const FilIdentitet&) const = default;
};

// The identity of the open file `fd` (its header read with pread). Returns
// 0 or the errno.
int IdentitetFranFd(int fd, FilIdentitet* id);
// The identity of the file at `sokvag` (through links). Returns 0 or the
// errno.
int IdentitetFranSokvag(const std::string& sokvag, FilIdentitet* id);

// The path that is read and written for `sokvag`: itself, or the final
// target when it is a symbolic link. Returns 0, or ENOENT for a dangling
// link (ELOOP, EACCES, ... for other unresolvable ones).
int Malsokvag(const std::string& sokvag, std::string* mal);

// Creates a new file beside `mal` (same folder, the hidden name
// ".NAME.HOST-PID.RANDOM.tmp", where HOST is a short hash of this computer's
// name and PID this process's id) exclusively, never through a symbolic
// link, with the permission bits `lage` less the umask. Returns its
// descriptor with its path in `*temp`, or -1 with errno set.
int SkapaTempfilBredvid(const std::string& mal, mode_t lage, std::string* temp);

// Writes a new temporary file beside `mal` (made by SkapaTempfilBredvid with
// the permission bits `lage`), its content written by `fyll`. Returns its
// descriptor, still open and not flushed to disk, with its path in `*temp`;
// or -1 with the errno of the failure in `*fel` (EIO when `fyll` returned
// false without an errno), the file closed and deleted.
int SkrivTempfilBredvid(const std::string& mal, mode_t lage,
                        const std::function<bool(ByteSanka&)>& fyll,
                        std::string* temp, int* fel);

// Creates a new folder beside `mal`, named as SkapaTempfilBredvid names its
// files, that only this user may enter (mode 0700). Returns 0 with its path
// in `*temp`, or the errno.
int SkapaTempmappBredvid(const std::string& mal, std::string* temp);

// Deletes the folder `temp` made by SkapaTempmappBredvid with the files in
// it. Returns 0 or the errno of the failed rmdir.
int RaderaTempmapp(const std::string& temp);

// The path a copy to `sokvag` writes: `sokvag` itself, or where its chain of
// symbolic links ends (which need not exist yet). A link in a sticky folder
// that anyone may write to (/tmp, a shared drop folder) is followed only
// when it belongs to this user or to the folder's owner, as the kernel's
// protected-symlinks rule has it: another user's link there may point
// anywhere this user can write. Returns 0 with the path in `*mal`; EPERM
// (with the refused link in `*mal`) for such a link; ELOOP for a chain of
// more than 40 links; else the errno of a failed lstat or readlink.
int FoljLankarSkyddat(const std::string& sokvag, std::string* mal);

// Renames the finished file `temp` over `mal` (the same folder, or at least
// the same file system) and flushes `mal`'s folder. Returns 0 or the errno.
int FlyttaPaPlats(const std::string& temp, const std::string& mal);

// Deletes the temporary files beside `mal` (made by SkapaTempfilBredvid for
// it) whose creating process ran on this computer and no longer runs.
// Folders made by SkapaTempmappBredvid go too, with their files. Files of
// live processes, of other computers and of unknown origin stay.
// Returns how many were deleted; ignores every error.
int RaderaOvergivnaTempfiler(const std::string& mal);

// Gives the file `till_fd` the owner, group (each only where this process
// may), permission bits and extended attributes (ACLs included, where the
// file system keeps them) of `fran_fd`. Returns 0 or the errno of a failed
// fchmod; the other parts are best effort.
int KopieraAgareOchLage(int fran_fd, int till_fd);

// Replaces (or creates) the file `mal` so that it is never half-written: a
// temporary file is created exclusively in the same folder, filled by
// `fyll`, flushed to disk, renamed over `mal`, and the folder is flushed.
// The new file gets the owner, group, mode and extended attributes of
// `mall_fd` when it is not -1, else those of the existing `mal` (see
// KopieraAgareOchLage); a new file gets 0666 less the umask. When `mal` is
// a symbolic link its target is replaced and the link stays. Returns 0 on
// success with the new file's identity in `*ny` (when given); otherwise the
// errno of the failure (EIO when `fyll` returned false without an errno), `mal`
// is as it was, and no temporary file is left.
int ErsattFilSakert(const std::string& mal,
                    const std::function<bool(ByteSanka&)>& fyll,
                    int mall_fd = -1, FilIdentitet* ny = nullptr);

// Writes all of [p, p + n) to the open file `fd` from where it stands,
// again after an interruption or a short write. Returns 0 or the errno.
int SkrivAllt(int fd, const char* p, std::size_t n);

// The system's description of the error `os_fel`.
std::string OsFelText(int os_fel);

// True when a file (or anything else) exists at `sokvag`.
bool FilFinns(const std::string& sokvag);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_FIL_FIL_IO_H_
