// Temporary placeholders, replaced file by file.
#include "arkiv_motor.h"

namespace pyssloarkiv {

// These definitions ignore their arguments and return fixed values: empty vectors or strings, 0
// for counts, and false for every change.
std::vector<std::string> ArkivMotor::HamtaTabeller(bool) { return {}; }
std::int32_t ArkivMotor::AntalFalt(const std::string&) { return 0; }
std::int32_t ArkivMotor::AntalPoster(const std::string&, bool) { return 0; }
std::vector<std::string> ArkivMotor::HamtaFalt(const std::string&) { return {}; }
std::vector<std::string> ArkivMotor::HamtaVarden(const std::string&, const std::string&) { return {}; }
bool ArkivMotor::NyTabell(const std::string&, bool) { return false; }
bool ArkivMotor::RaderaTabell(const std::string&, bool) { return false; }
bool ArkivMotor::EditeraTabellNamn(const std::string&, const std::string&, bool) { return false; }
bool ArkivMotor::NyttFalt(const std::string&, const std::string&, bool) { return false; }
bool ArkivMotor::EditeraFaltNamn(const std::string&, const std::string&, const std::string&, bool) { return false; }
bool ArkivMotor::RaderaFalt(const std::string&, const std::string&, bool) { return false; }
// NyPost gives 0, while LetaPost below gives -1 for every search.
std::int32_t ArkivMotor::NyPost(const std::string&, const std::string&, const std::string&) { return 0; }
std::int32_t ArkivMotor::LetaPost(const std::string&, const std::string&, const std::string&, pykLetatyp, std::int32_t, bool, bool, const std::string&) { return -1; }
bool ArkivMotor::EditeraPost(const std::string&, const std::string&, std::int32_t, const std::string&, bool) { return false; }
bool ArkivMotor::RaderaPost(const std::string&, std::int32_t, bool) { return false; }
// HamtaTabell always returns a value, a Matris built with 1 and 1, never nullopt; HamtaPost
// returns one built with 2 and 1.
std::optional<Matris> ArkivMotor::HamtaTabell(const std::string&, bool) { return Matris(1, 1); }
Matris ArkivMotor::HamtaPost(const std::string&, std::int32_t) { return Matris(2, 1); }
// Every field and table name is reported as absent, and HamtaVarde gives an empty string for any
// position.
bool ArkivMotor::FinnsFalt(const std::string&, const std::string&) { return false; }
bool ArkivMotor::FinnsTabell(const std::string&) { return false; }
std::string ArkivMotor::HamtaVarde(const std::string&, const std::string&, std::int32_t, bool) { return ""; }

}  // namespace pyssloarkiv
