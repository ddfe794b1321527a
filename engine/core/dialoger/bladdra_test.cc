/*
 * Tests the dialog helpers against a ScriptedPlatform, which records each file dialog, folder
 * dialog and message, and answers from the file_answers and folder_answers queues. With nothing
 * queued, a file dialog yields "", as the save test relies on. The free functions are checked with
 * tables of cases. BladdraTest runs Bladdra with owner 42 and keeps the folder, file, filter and
 * index as fields, so the tests can see what is written back.
 */
#include "dialoger/bladdra.h"

#include <gtest/gtest.h>

#include "dialoger/sakerhetskopia.h"
#include "pyssloarkiv/pyssloarkiv.h"
#include "pyssloarkiv_testing/scripted.h"
#include "testing/test_miljo.h"

namespace pyssloarkiv {
namespace {

using Par = std::pair<std::string, std::string>;

// Turning filters into pairs lets EXPECT_EQ compare and print whole lists.
std::vector<Par> SomPar(const std::vector<FileFilter>& filter) {
  std::vector<Par> ut;
  for (const FileFilter& f : filter) ut.emplace_back(f.description, f.pattern);
  return ut;
}

// The expected texts match what OgiltigtNamn builds, "\r\n" included.
const std::string kTeckenFel =
    "Namnet får inte innehålla följande tecknen:\r\n\\ / : * ? < > | ' ] \"";
const std::string kLangdFel = "Namnet får inte vara längre än 255 tecken.";

TEST(TolkaFilter, DelarBeskrivningarOchMonster) {
  const struct {
    std::string filter;
    std::vector<Par> vantat;
  } fall[] = {
      {StandardFilter(),
       {{"PyssloArkiv (*.pyk)", "*.pyk"}, {" Alla filer (*.*)", "*.*"}}},
      {kDatabasFilter, {{"PyssloArkiv (*.pyk)", "*.pyk"}}},
      {"Text|*.txt;*.csv", {{"Text", "*.txt;*.csv"}}},
      {"A|*.a|B|", {{"A", "*.a"}, {"B", ""}}},
      {"A|*.a||B|*.b|", {{"A", "*.a"}}},
      {"", {}},
  };
  // Each case prints its filter text on failure. The " Alla filer" description keeps the space
  // StandardFilter puts after kDatabasFilter, and "A|*.a||B|*.b|" stops at its empty item.
  for (const auto& f : fall) {
    EXPECT_EQ(SomPar(TolkaFilter(f.filter)), f.vantat) << f.filter;
  }
}

TEST(KlippSnedstreck, TarBortSistaSnedstrecketUtomFranRoten) {
  const std::pair<std::string, std::string> fall[] = {
      {"/", "/"}, {"/data/", "/data"}, {"/data", "/data"},
      {"", ""},   {"a/", "a"},         {"/a/b//", "/a/b/"},
  };
  // "/a/b//" loses one "/" only, and "/" stays the root.
  for (const auto& [in, ut] : fall) EXPECT_EQ(KlippSnedstreck(in), ut) << in;
}

TEST(NamnDel, AbsolutaSokvagarGerNamnetAndraAllt) {
  EXPECT_EQ(NamnDel("/data/Kunder.pyk"), "Kunder.pyk");
  // An absolute path ending in "/" has an empty name part.
  EXPECT_EQ(NamnDel("/data/"), "");
  EXPECT_EQ(NamnDel("Kunder.pyk"), "Kunder.pyk");
  // A relative path is kept whole, so OgiltigtNamn later refuses it for its "/".
  EXPECT_EQ(NamnDel("data/Kunder.pyk"), "data/Kunder.pyk");
}

TEST(OgiltigtNamn, LangdOchForbjudnaTecken) {
  const struct {
    std::string namn;
    std::string meddelande;  // "" when accepted
  } fall[] = {
      {"Kund.pyk", ""},
      {"", ""},
      {std::string(255, 'a'), ""},
      {[] {
         // 255 two-byte characters (510 bytes) are still accepted, because the limit counts
         // characters.
         std::string s;
         for (int i = 0; i < 255; ++i) s += "å";
         return s;
       }(),
       ""},
      {std::string(256, 'a'), kLangdFel},
      {"Kund?.pyk", kTeckenFel},
      {"a/b", kTeckenFel},
      {"a\\b", kTeckenFel},
      {"a'b", kTeckenFel},
      {"a]b", kTeckenFel},
      {"a\"b", kTeckenFel},
      {"a:b", kTeckenFel},
  };
  for (const auto& f : fall) {
    // A fresh platform per case, so the message count belongs to that name alone.
    ScriptedPlatform p;
    EXPECT_EQ(OgiltigtNamn(p, f.namn), !f.meddelande.empty()) << f.namn;
    if (f.meddelande.empty()) {
      EXPECT_TRUE(p.messages.empty());
    } else {
      ASSERT_EQ(p.messages.size(), 1u);
      EXPECT_EQ(p.messages[0].text, f.meddelande);
      EXPECT_EQ(p.messages[0].icon, MessageIcon::kCritical);
      // Both errors use the critical icon and the caption kAppTitel.
      EXPECT_EQ(p.messages[0].caption, kAppTitel);
    }
  }
}

class BladdraTest : public ::testing::Test {
 protected:
  std::string Visa(std::int32_t typ) {
    // Owner 42 is passed so the request can be checked for it.
    return Bladdra(p_, typ, titel_, 42, mapp_, fil_, filter_, index_);
  }

  ScriptedPlatform p_;
  std::string titel_ = "Välj", mapp_, fil_, filter_;
  std::int32_t index_ = 0;
};

TEST_F(BladdraTest, SparaUtanParametrarForeslarNamnOchFilter) {
  // No file answer is queued, so the dialog gives "" while the request and the written-back
  // defaults are still recorded.
  EXPECT_EQ(Visa(pykSparaFil), "");
  ASSERT_EQ(p_.file_dialogs.size(), 1u);
  const FileDialogRequest& r = p_.file_dialogs[0];
  EXPECT_EQ(r.kind, FileDialogRequest::kSave);
  EXPECT_EQ(r.file_name, "Ny PyssloArkiv.pyk");
  EXPECT_EQ(r.title, "Välj");
  EXPECT_EQ(r.owner, 42);
  // StandardFilter splits into two pairs: the database filter and all files.
  EXPECT_EQ(r.filters.size(), 2u);
  EXPECT_EQ(filter_, StandardFilter());
  EXPECT_EQ(fil_, "Ny PyssloArkiv.pyk");
}

TEST_F(BladdraTest, ValdFilSkrivsTillbaka) {
  const struct {
    std::string vald;
    std::string mapp, fil;
  } fall[] = {
      {"/data/Kunder.pyk", "/data", "Kunder.pyk"},
      {"/Kunder.pyk", "/", "Kunder.pyk"},
  };
  for (const auto& f : fall) {
    // The answer is accepted, with the path, and filter 2 chosen.
    p_.file_answers.push_back({true, f.vald, 2});
    index_ = 1;
    // An absolute old path passes the name check, and is sent unchanged as the request's file
    // name.
    fil_ = "/start/Gammal.pyk";
    EXPECT_EQ(Visa(pykÖppnaFil), f.vald);
    EXPECT_EQ(p_.file_dialogs.back().kind, FileDialogRequest::kOpen);
    EXPECT_EQ(p_.file_dialogs.back().selected_filter, 1);
    EXPECT_EQ(p_.file_dialogs.back().file_name, "/start/Gammal.pyk");
    EXPECT_EQ(mapp_, f.mapp);
    EXPECT_EQ(fil_, f.fil);
    EXPECT_EQ(index_, 2);
  }
}

// With nothing queued the dialog is cancelled, and the folder, name and index sent in must come
// back unchanged.
TEST_F(BladdraTest, AvbrytBehallerParametrarna) {
  mapp_ = "/data";
  fil_ = "Kunder.pyk";
  index_ = 2;
  EXPECT_EQ(Visa(pykÖppnaFil), "");
  EXPECT_EQ(p_.file_dialogs.back().folder, "/data");
  EXPECT_EQ(mapp_, "/data");
  EXPECT_EQ(fil_, "Kunder.pyk");
  EXPECT_EQ(index_, 2);
}

TEST_F(BladdraTest, OgiltigtNamnVisarIngenDialog) {
  // The first name has '?' in its name part. The second is relative, so its "/" is checked and
  // refused.
  for (const std::string fil : {"/data/Kund?.pyk", "data/Kund.pyk"}) {
    fil_ = fil;
    EXPECT_EQ(Visa(pykSparaFil), "");
    EXPECT_EQ(p_.LastText(), kTeckenFel);
  }
  // Neither refused name reached the platform.
  EXPECT_TRUE(p_.file_dialogs.empty());
  fil_ = "/data/Kund.pyk";
  Visa(pykSparaFil);
  EXPECT_EQ(p_.file_dialogs.size(), 1u);
}

TEST_F(BladdraTest, OkandTypVisarIngenting) {
  // 3 matches none of the dialog types, so nothing is shown and no message appears.
  EXPECT_EQ(Visa(3), "");
  EXPECT_TRUE(p_.file_dialogs.empty());
  EXPECT_TRUE(p_.folder_dialogs.empty());
  EXPECT_TRUE(p_.messages.empty());
}

TEST_F(BladdraTest, MappdialogensStartmapp) {
  // HOME points at a temporary folder and the XDG variables are cleared, so special folders
  // resolve to Desktop and Documents under it.
  TempMapp hem;
  MiljoVariabel h("HOME", hem.Sokvag());
  MiljoVariabel c("XDG_CONFIG_HOME", std::nullopt);
  MiljoVariabel d("XDG_DESKTOP_DIR", std::nullopt);
  MiljoVariabel k("XDG_DOCUMENTS_DIR", std::nullopt);
  // Empty and " 0 " give folder 0, and "999" is unknown so it falls back to folder 0. "5a" is no
  // number and is used as a path.
  const std::pair<std::string, std::string> fall[] = {
      {"", hem / "Desktop"},      {"5", hem / "Documents"},
      {" 0 ", hem / "Desktop"},   {"999", hem / "Desktop"},
      {"/srv/data", "/srv/data"}, {"5a", "5a"},
  };
  for (const auto& [mapp, start] : fall) {
    mapp_ = mapp;
    p_.folder_answers.push_back("/valt");
    EXPECT_EQ(Visa(pykMapp), "/valt");
    EXPECT_EQ(p_.folder_dialogs.back().start_folder, start) << mapp;
    EXPECT_EQ(p_.folder_dialogs.back().title, "Välj");
    // The folder dialog writes nothing back into mapp_.
    EXPECT_EQ(mapp_, mapp);
  }
  EXPECT_TRUE(p_.file_dialogs.empty());
}

}  // namespace
}  // namespace pyssloarkiv
