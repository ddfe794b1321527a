// A test fixture: an engine object over scripted platform services.

#ifndef PYSSLOARKIV_CORE_TESTING_ARKIV_FIXTUR_H_
#define PYSSLOARKIV_CORE_TESTING_ARKIV_FIXTUR_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arkiv/motor.h"
#include "pyssloarkiv_testing/scripted.h"

namespace pyssloarkiv {

class ArkivTest : public ::testing::Test {
 protected:
  // Texts of the messages shown since the last call, which clears them.
  std::vector<std::string> Meddelanden() {
    std::vector<std::string> ut;
    for (const MessageRequest& m : plattform_.messages) {
      EXPECT_EQ(m.caption, kAppTitel);
      ut.push_back(m.text);
    }
    plattform_.messages.clear();
    return ut;
  }
  // A table with fields and the records given row by row.
  void Fyll(const std::string& namn, const std::vector<std::string>& falt,
            const std::vector<std::vector<std::string>>& rader) {
    for (const auto& f : falt) ASSERT_TRUE(a.NyttFalt(namn, f));
    for (const auto& rad : rader) {
      const int index = a.NyPost(namn);
      for (std::size_t i = 0; i < rad.size(); ++i) {
        ASSERT_TRUE(a.EditeraPost(namn, falt[i], index, rad[i]));
      }
    }
  }

  ScriptedPlatform plattform_;
  ArkivMotor motor_{&plattform_, Installningar()};
  PyssloArkiv& a = motor_;
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_TESTING_ARKIV_FIXTUR_H_
