/*
 * Drives KopieraDatabas through the engine's Sakerhetskopiera with a ScriptedPlatform that records
 * dialogs, copies and messages and plays back scripted answers and copy outcomes. The fixture
 * writes a source file into data_ and copies into backup_. Texter also checks that each message
 * has the engine's title as its caption. The cases cover a backup with both paths given, both
 * restore types, the dialogs for missing paths, each copy outcome, silence without messages, a
 * missing source, and the label text of KlarMeddelande.
 */
#include "dialoger/sakerhetskopia.h"

#include <gtest/gtest.h>

#include "pyssloarkiv/pyssloarkiv.h"
#include "pyssloarkiv_testing/scripted.h"
#include "testing/test_miljo.h"

namespace pyssloarkiv {
namespace {

class FilkopieringTest : public ::testing::Test {
 protected:
  FilkopieringTest() { kalla_ = data_.Skriv("Kunder.pyk", "databasen"); }
  std::vector<std::string> Texter() const {
    std::vector<std::string> ut;
    for (const MessageRequest& m : p_.messages) {
      // Checking the caption here means every test that compares texts also checks who the
      // messages are from.
      EXPECT_EQ(m.caption, kAppTitel);
      ut.push_back(m.text);
    }
    return ut;
  }

  TempMapp data_, backup_;
  std::string kalla_;
  ScriptedPlatform p_;
  std::unique_ptr<PyssloArkiv> motor_ = SkapaPyssloArkiv(&p_, Installningar());
};

TEST_F(FilkopieringTest, SakerhetskopiaMedFilOchMapp) {
  // Owner 7 must reach the platform copy. The trailing slash in the folder must still give the
  // name backup_/Kunder.pyk, and false must reach the copy as no_confirm.
  EXPECT_TRUE(motor_->Sakerhetskopiera(7, pykKopiera, kalla_,
                                       backup_.Sokvag() + "/", false));
  EXPECT_EQ(Innehall(backup_ / "Kunder.pyk"), "databasen");
  EXPECT_TRUE(p_.file_dialogs.empty());
  EXPECT_TRUE(p_.folder_dialogs.empty());
  ASSERT_EQ(p_.copies.size(), 1u);
  EXPECT_EQ(p_.copies[0].source, kalla_);
  EXPECT_EQ(p_.copies[0].owner, 7);
  EXPECT_FALSE(p_.copies[0].no_confirm);
  EXPECT_EQ(Texter(), std::vector<std::string>{"Säkerhetskopierigen är klar."});
  EXPECT_EQ(p_.messages[0].icon, MessageIcon::kInformation);
}

TEST_F(FilkopieringTest, AterlasningOchTyp2) {
  {
    // A restore takes only a file that reads as a database.
    ScriptedPlatform p;
    auto db = SkapaPyssloArkiv(&p, Installningar());
    std::string fil = kalla_;
    // Skapa replaces the text "databasen" with a real empty database, which the restore check
    // needs.
    ASSERT_TRUE(db->Skapa(fil, 0));
  }
  // Both passes restore into backup_, where the first pass leaves a copy behind. So the second
  // pass replaces a database that is not enciphered.
  for (const auto typ : {pykÅterställ, static_cast<pykSäkerhetskopiering>(2)}) {
    p_.messages.clear();
    EXPECT_TRUE(
        motor_->Sakerhetskopiera(0, typ, kalla_, backup_.Sokvag(), true));
    EXPECT_TRUE(p_.copies.back().no_confirm);
    EXPECT_EQ(Texter(), std::vector<std::string>{"Återläsningen är klar."});
  }
}

TEST_F(FilkopieringTest, DialogernaNarFilOchMappSaknas) {
  {
    // A restore takes only a file that reads as a database.
    ScriptedPlatform p;
    auto db = SkapaPyssloArkiv(&p, Installningar());
    std::string fil = kalla_;
    ASSERT_TRUE(db->Skapa(fil, 0));
  }
  // The database bytes are kept so that each pass can compare the copy against them.
  const std::string databas = Innehall(kalla_);
  const struct {
    pykSäkerhetskopiering typ;
    std::string fil_titel, mapp_titel;
  } fall[] = {
      {pykKopiera, "Säkerhetskopiera fil...",
       "Säkerhetskopiera 'Kunder.pyk' till..."},
      {pykÅterställ, "Återläs fil...", "Återläs till..."},
  };
  for (const auto& f : fall) {
    ScriptedPlatform p;
    auto motor = SkapaPyssloArkiv(&p, Installningar());
    // Cancelling the file dialog ends it quietly.
    EXPECT_FALSE(motor->Sakerhetskopiera(3, f.typ));
    ASSERT_EQ(p.file_dialogs.size(), 1u);
    const FileDialogRequest& r = p.file_dialogs[0];
    EXPECT_EQ(r.kind, FileDialogRequest::kOpen);
    EXPECT_EQ(r.title, f.fil_titel);
    EXPECT_EQ(r.owner, 3);
    EXPECT_EQ(r.selected_filter, 0);
    EXPECT_TRUE(r.folder.empty());
    EXPECT_TRUE(r.file_name.empty());
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].pattern, "*.pyk");
    EXPECT_TRUE(p.folder_dialogs.empty());
    // Then the folder dialog; cancelling it ends it quietly too.
    p.file_answers.push_back({true, kalla_, 1});
    EXPECT_FALSE(motor->Sakerhetskopiera(3, f.typ));
    ASSERT_EQ(p.folder_dialogs.size(), 1u);
    EXPECT_EQ(p.folder_dialogs[0].title, f.mapp_titel);
    EXPECT_TRUE(p.copies.empty());
    EXPECT_TRUE(p.messages.empty());
    // With both answered the copy is made.
    p.file_answers.push_back({true, kalla_, 1});
    p.folder_answers.push_back(backup_.Sokvag());
    EXPECT_TRUE(motor->Sakerhetskopiera(3, f.typ));
    // The backup pass leaves backup_/Kunder.pyk, so the restore pass copies over that existing
    // file.
    EXPECT_EQ(Innehall(backup_ / "Kunder.pyk"), databas);
  }
}

TEST_F(FilkopieringTest, KopieringensUtfall) {
  const struct {
    std::vector<CopyOutcome> utfall;
    std::vector<std::string> texter;
  } fall[] = {
      {{CopyOutcome::kCancelled}, {"Kopiering avbruten."}},
      {{CopyOutcome::kFailed}, {"Kopiering misslyckades."}},
      // Reported as copied, but no copy is there: false, and nothing said.
      {{CopyOutcome::kCopied}, {}},
  };
  for (const auto& f : fall) {
    p_.messages.clear();
    // One outcome is scripted per case. The kCopied case produces no file, so the existence check
    // after the copy returns false.
    p_.copy_outcomes.assign(f.utfall.begin(), f.utfall.end());
    EXPECT_FALSE(
        motor_->Sakerhetskopiera(0, pykKopiera, kalla_, backup_.Sokvag()));
    EXPECT_EQ(Texter(), f.texter);
    for (const MessageRequest& m : p_.messages) {
      EXPECT_EQ(m.icon, MessageIcon::kCritical);
    }
  }
}

TEST_F(FilkopieringTest, UtanMeddelandenSagsIngenting) {
  std::string fil = kalla_, mapp = backup_.Sokvag();
  p_.copy_outcomes.push_back(CopyOutcome::kCancelled);
  // The first call uses up the scripted kCancelled. The second call has no outcome left and
  // succeeds, and neither says anything.
  EXPECT_FALSE(KopieraDatabas(p_, 0, pykKopiera, fil, mapp, false, false));
  EXPECT_TRUE(KopieraDatabas(p_, 0, pykKopiera, fil, mapp, false, false));
  EXPECT_TRUE(p_.messages.empty());
}

TEST_F(FilkopieringTest, SaknadKallfilGerFalskt) {
  p_.copy_outcomes.push_back(CopyOutcome::kCopied);
  // The platform reports the copy as made, but the source does not exist, so the existence check
  // fails quietly.
  EXPECT_FALSE(motor_->Sakerhetskopiera(0, pykKopiera, data_ / "Borta.pyk",
                                        backup_.Sokvag()));
  EXPECT_TRUE(p_.messages.empty());
}

TEST(KlarMeddelande, FlyttbartMediumFarEttEtikettforslag) {
  // The date is passed in rather than read from the clock, so the expected label text is fixed.
  const std::string etikett =
      "Säkerhetskopierigen är klar, skriv nu exempelvis:\r\n"
      "'Backup Kunder, 2002-05-14'\r\nPå disketten för att märka den.";
  const struct {
    std::string mapp, namn, text;
  } fall[] = {
      {"/media/anna/USB", "Kunder.pyk", etikett},
      {"/run/media/anna/USB", "Kunder.pyk", etikett},
      {"/mnt", "Kunder.pyk", etikett},
      {"/media/anna/USB", "K.p",
       "Säkerhetskopierigen är klar, skriv nu "
       "exempelvis:\r\n'Backup , 2002-05-14'\r\n"
       "På disketten för att märka den."},
      {"/home/anna/Backup", "Kunder.pyk", "Säkerhetskopierigen är klar."},
      {"/mediaarkiv", "Kunder.pyk", "Säkerhetskopierigen är klar."},
      {"/srv/mnt/x", "Kunder.pyk", "Säkerhetskopierigen är klar."},
  };
  for (const auto& f : fall) {
    EXPECT_EQ(KlarMeddelande(true, f.mapp, f.namn, "2002-05-14"), f.text)
        << f.mapp;
  }
  EXPECT_EQ(KlarMeddelande(false, "/media/x", "Kunder.pyk", "2002-05-14"),
            "Återläsningen är klar.");
}

}  // namespace
}  // namespace pyssloarkiv
