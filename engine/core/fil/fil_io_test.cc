/*
 * Checks the file helpers against a scratch folder that holds one entry of each kind: a six-byte
 * regular file, a folder, a named pipe and a symbolic link to the file. Each test is table-driven,
 * pairing inputs with the errno or content expected, so one loop covers the accepted and the
 * refused cases. Namn lists the folder, which lets a test show that a failed write left no
 * temporary file behind.
 */
#include "fil/fil_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/test_miljo.h"

namespace pyssloarkiv {
namespace {

class FilIoTest : public ::testing::Test {
 protected:
  // The pipe exists so the refusal of a non-regular file (EINVAL) can be tested, and the link
  // exists so following and not following links can both be checked.
  void SetUp() override {
    ASSERT_FALSE(mapp_.Sokvag().empty());
    fil_ = mapp_.Skriv("fil", "abcdef");
    ASSERT_EQ(::mkdir((mapp_ / "mapp").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((mapp_ / "ror").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(fil_.c_str(), (mapp_ / "lank").c_str()), 0);
  }

  // The names in the folder, hidden ones included.
  std::vector<std::string> Namn() const {
    std::vector<std::string> ut;
    for (const auto& e : std::filesystem::directory_iterator(mapp_.Sokvag())) {
      ut.push_back(e.path().filename().string());
    }
    // directory_iterator gives no fixed order, so the names are sorted to make two listings
    // comparable with ==.
    std::sort(ut.begin(), ut.end());
    return ut;
  }

  TempMapp mapp_;
  std::string fil_;
};

TEST_F(FilIoTest, OppnaForLasningSagerVadSomInteKanLasas) {
  // Each case gives the entry name, extra open flags, whether only regular files are accepted, and
  // the errno expected. O_NOFOLLOW on the link must give ELOOP. The pipe is opened with O_NONBLOCK
  // so open does not wait for a writer before the regular-file check refuses it.
  const struct {
    const char* namn;
    int flaggor;
    bool bara_vanlig;
    int fel;
  } fall[] = {
      {"fil", 0, true, 0},
      {"lank", 0, true, 0},
      {"lank", O_NOFOLLOW, true, ELOOP},
      {"mapp", 0, true, EISDIR},
      {"mapp", 0, false, 0},
      {"ror", O_NONBLOCK, true, EINVAL},
      {"borta", 0, false, ENOENT},
  };
  for (const auto& f : fall) {
    // Starting fd at -2 shows that the call itself set it: to a descriptor on success, to -1 on
    // failure.
    int fd = -2;
    std::uint64_t storlek = 0;
    EXPECT_EQ(OppnaForLasning(mapp_ / f.namn, f.flaggor, f.bara_vanlig, &fd,
                              &storlek),
              f.fel)
        << f.namn;
    if (f.fel == 0) {
      EXPECT_GE(fd, 0) << f.namn;
      ::close(fd);
    } else {
      EXPECT_EQ(fd, -1) << f.namn;
    }
    // A folder's size is not the file's six bytes, so it is skipped; the file and the link through
    // it must both report 6.
    if (f.fel == 0 && std::string(f.namn) != "mapp") {
      EXPECT_EQ(storlek, 6u) << f.namn;
    }
  }
}

TEST_F(FilIoTest, LasHogstStannarVidSlutetOchLasAlltKraverHelaStorleken) {
  // Each count feeds both readers: LasHogst stops quietly at the file's end, while LasAlltFranFd
  // with the same count fails with EIO once it exceeds the six bytes (9 here).
  const struct {
    std::size_t hogst;
    std::string hogst_ut;
    int allt_fel;
  } fall[] = {
      {0, "", 0},
      {4, "abcd", 0},
      {6, "abcdef", 0},
      {9, "abcdef", EIO},  // the file is shorter than asked for
  };
  for (const auto& f : fall) {
    const int fd = ::open(fil_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The old content checks that LasHogst replaces ut rather than appending to it; with a count
    // of 0 it must end up empty.
    std::string ut = "gammalt";
    EXPECT_EQ(LasHogst(fd, f.hogst, &ut), 0) << f.hogst;
    EXPECT_EQ(ut, f.hogst_ut) << f.hogst;
    // Both functions read from where fd stands, and LasHogst has moved it.
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    EXPECT_EQ(LasAlltFranFd(fd, f.hogst, &ut), f.allt_fel) << f.hogst;
    ::close(fd);
  }
  std::string ut;
  EXPECT_EQ(LasHelaFilen(mapp_ / "lank", &ut), 0);
  EXPECT_EQ(ut, "abcdef");
  EXPECT_EQ(LasHelaFilen(mapp_ / "borta", &ut), ENOENT);
}

TEST_F(FilIoTest, SkrivTempfilBredvidLamnarFilenOppenEllerIngenting) {
  std::string temp;
  int fel = -1;
  const int fd = SkrivTempfilBredvid(
      fil_, 0600, [](ByteSanka& ut) { return ut.Skriv("xyz"); }, &temp, &fel);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fel, 0);
  EXPECT_EQ(temp.rfind(mapp_ / ".fil.", 0), 0u) << temp;
  std::string innehall;
  // The returned descriptor was left where the fill stopped writing, so it is rewound to read back
  // the three bytes.
  ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
  EXPECT_EQ(LasAlltFranFd(fd, 3, &innehall), 0);
  EXPECT_EQ(innehall, "xyz");
  struct stat st;
  ASSERT_EQ(::fstat(fd, &st), 0);
  // Only the permission bits are compared; the file-type bits of st_mode are masked off.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ::close(fd);
  ::unlink(temp.c_str());

  // A fill that fails leaves nothing behind and says why.
  const std::vector<std::string> fore = Namn();
  // The fill writes a byte and then returns false, so a temporary file did exist and must have
  // been deleted. With no errno from the fill, the reason given is EIO.
  EXPECT_EQ(SkrivTempfilBredvid(
                fil_, 0600, [](ByteSanka& ut) { return !ut.Skriv("x"); }, &temp,
                &fel),
            -1);
  EXPECT_EQ(fel, EIO);
  EXPECT_EQ(Namn(), fore);
  // A missing folder makes the temporary file impossible to create, and fel carries ENOENT.
  EXPECT_EQ(SkrivTempfilBredvid(
                mapp_ / "borta/fil", 0600, [](ByteSanka&) { return true; },
                &temp, &fel),
            -1);
  EXPECT_EQ(fel, ENOENT);
}

}  // namespace
}  // namespace pyssloarkiv
