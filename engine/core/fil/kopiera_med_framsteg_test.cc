/*
 * Tests KopieraTillMapp and KopieraFil with a 3 MiB source in one scratch folder and the
 * destination in another. ScriptedPlatform supplies the answers and records each question asked,
 * and TerminalPlatform is driven through its forced answer. Every outcome is checked on disk: a No
 * or a cancel leaves the old destination as it was. A finished copy leaves only the final file,
 * with no temporary file beside it.
 */
#include "fil/kopiera_med_framsteg.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "pyssloarkiv/pyssloarkiv.h"
#include "pyssloarkiv/terminal.h"
#include "pyssloarkiv_testing/scripted.h"
#include "testing/test_miljo.h"

namespace pyssloarkiv {
namespace {

namespace fs = std::filesystem;

class KopieraFilTest : public ::testing::Test {
 protected:
  CopyOutcome Kopiera(const std::string& mapp, bool utan_fragor = false,
                      const Framsteg& framsteg = {}) {
    CopyRequest r;
    r.source = kalla_;
    r.dest_folder = mapp;
    r.no_confirm = utan_fragor;
    // An arbitrary owner, checked later to reach the question unchanged.
    r.owner = 9;
    return KopieraTillMapp(r, p_, framsteg, &fel_);
  }

  TempMapp data_, mal_;
  // data_ is declared before kalla_, so the folder exists when the file is written. 3 MiB makes
  // three 1 MiB blocks.
  std::string kalla_ = data_.Skriv("Kunder.pyk", std::string(3 << 20, 'x'));
  ScriptedPlatform p_;
  std::string fel_;
};

TEST_F(KopieraFilTest, ErsattningFragarForst) {
  const std::string mal = mal_.Skriv("Kunder.pyk", "gammal");
  // A single No must cancel with the old content intact and exactly one question asked.
  p_.answers = {kAnswerNo};
  EXPECT_EQ(Kopiera(mal_.Sokvag()), CopyOutcome::kCancelled);
  EXPECT_EQ(Innehall(mal), "gammal");
  ASSERT_EQ(p_.messages.size(), 1u);
  const MessageRequest& q = p_.messages[0];
  EXPECT_EQ(q.text, ErsattFilFraga(mal));
  EXPECT_EQ(q.caption, kAppTitel);
  EXPECT_EQ(q.buttons, MessageButtons::kYesNo);
  EXPECT_EQ(q.icon, MessageIcon::kQuestion);
  EXPECT_EQ(q.owner, 9);

  p_.answers = {kAnswerYes};
  EXPECT_EQ(Kopiera(mal_.Sokvag()), CopyOutcome::kCopied);
  EXPECT_EQ(Innehall(mal), Innehall(kalla_));
  // Only the final name remains, so the temporary file was renamed into place.
  EXPECT_EQ(Namn(mal_.Sokvag()), std::vector<std::string>{"Kunder.pyk"});
}

TEST_F(KopieraFilTest, SaknadMappSkapasEfterFraga) {
  const std::string mapp = mal_ / "ny/under";
  p_.answers = {kAnswerNo};
  EXPECT_EQ(Kopiera(mapp), CopyOutcome::kCancelled);
  EXPECT_FALSE(fs::exists(mal_ / "ny"));
  EXPECT_EQ(p_.LastText(), SkapaMappFraga(mapp));
  // No scripted answer is left, so the default Yes creates both missing levels, ny and under.
  EXPECT_EQ(Kopiera(mapp), CopyOutcome::kCopied);  // default answer: Yes
  EXPECT_EQ(Innehall(mapp + "/Kunder.pyk"), Innehall(kalla_));
}

TEST_F(KopieraFilTest, UtanFragorErsattsOchSkapasAllt) {
  mal_.Skriv("Kunder.pyk", "gammal");
  EXPECT_EQ(Kopiera(mal_.Sokvag(), true), CopyOutcome::kCopied);
  EXPECT_EQ(Kopiera(mal_ / "ny", true), CopyOutcome::kCopied);
  EXPECT_EQ(Innehall(mal_ / "Kunder.pyk"), Innehall(kalla_));
  EXPECT_EQ(Innehall(mal_ / "ny/Kunder.pyk"), Innehall(kalla_));
  EXPECT_TRUE(p_.messages.empty());
}

TEST_F(KopieraFilTest, FramstegOchAvbrott) {
  std::vector<std::uint64_t> steg;
  EXPECT_EQ(Kopiera(mal_.Sokvag(), false,
                    [&](std::uint64_t klart, std::uint64_t totalt) {
                      EXPECT_EQ(totalt, 3u << 20);
                      steg.push_back(klart);
                      return true;
                    }),
            CopyOutcome::kCopied);
  // One report before the first byte, then one after each of the three blocks.
  EXPECT_EQ(steg, (std::vector<std::uint64_t>{0, 1 << 20, 2 << 20, 3 << 20}));

  const std::string mal = mal_.Skriv("Kunder.pyk", "gammal");
  EXPECT_EQ(Kopiera(mal_.Sokvag(), true,
                    [](std::uint64_t klart, std::uint64_t) {
                      // The reports at 0 and 1 MiB return true and the one at 2 MiB returns false.
                      // By then two blocks are already in the temporary file, yet the old file
                      // stays and the temporary file is gone.
                      return klart < (2u << 20);
                    }),
            CopyOutcome::kCancelled);
  EXPECT_EQ(Innehall(mal), "gammal");
  EXPECT_EQ(Namn(mal_.Sokvag()), std::vector<std::string>{"Kunder.pyk"});
}

TEST_F(KopieraFilTest, Misslyckanden) {
  // A missing source fails at the regular-file check, and the message names it.
  kalla_ = data_ / "Borta.pyk";
  EXPECT_EQ(Kopiera(mal_.Sokvag()), CopyOutcome::kFailed);
  EXPECT_NE(fel_.find("Borta.pyk"), std::string::npos);
  kalla_ = data_ / "Kunder.pyk";
  const std::string fil = mal_.Skriv("fil", "x");
  // The destination exists but is a file, so it is refused as a folder.
  EXPECT_EQ(Kopiera(fil, true), CopyOutcome::kFailed);  // not a folder
  // A folder as source is refused by OppnaForLasning with EISDIR.
  EXPECT_EQ(KopieraFil(data_.Sokvag(), mal_ / "x", {}), EISDIR);
}

TEST_F(KopieraFilTest, KopiaPaSigSjalvLamnasOrord) {
  const std::string fore = Innehall(kalla_);
  // Copying into the source's own folder reaches the same file, so nothing is asked and the
  // content is unchanged.
  EXPECT_EQ(Kopiera(data_.Sokvag()), CopyOutcome::kCopied);
  EXPECT_EQ(Innehall(kalla_), fore);
  EXPECT_TRUE(p_.messages.empty());
}

TEST_F(KopieraFilTest, TerminalensKopiaFragarViaTerminalen) {
  const std::string mal = mal_.Skriv("Kunder.pyk", "gammal");
  TerminalPlatform t;
  // A No through the terminal must cancel just as a scripted No does.
  t.forced_answer = kAnswerNo;
  CopyRequest r;
  r.source = kalla_;
  r.dest_folder = mal_.Sokvag();
  EXPECT_EQ(t.CopyFileWithProgress(r), CopyOutcome::kCancelled);
  EXPECT_EQ(Innehall(mal), "gammal");
  t.forced_answer = kAnswerYes;
  EXPECT_EQ(t.CopyFileWithProgress(r), CopyOutcome::kCopied);
  EXPECT_EQ(Innehall(mal), Innehall(kalla_));
  r.source = data_ / "Borta.pyk";
  EXPECT_EQ(t.CopyFileWithProgress(r), CopyOutcome::kFailed);
}

}  // namespace
}  // namespace pyssloarkiv
