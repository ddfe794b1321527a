// FixaText and Omvandla. (Placeholder until the transform work lands.)
#include "arkiv_motor.h"

namespace pyssloarkiv {

std::string ArkivMotor::FixaText(const std::string&, pykTextAction,
                                 const std::string&, std::int32_t, bool) {
  return "";
}
std::string ArkivMotor::Omvandla(const std::string&, std::int32_t,
                                 std::int32_t, std::string&, bool,
                                 const std::string&, bool) {
  return "";
}

}  // namespace pyssloarkiv
