// Unpacking of the packed form (see squeeze.h for the form itself).

#ifndef PYSSLOARKIV_CORE_PACKNING_UPPACKA_H_
#define PYSSLOARKIV_CORE_PACKNING_UPPACKA_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace pyssloarkiv {

// Unpacks `packad` into `*text` by the rules of cSQueZe::UNSQueZe, calling
// `steg` (when set) after every kAndningsSteg characters of output or tokens.
// Returns 0, or EFBIG as soon as the output would exceed `max_uppackad`
// characters (`*text` then holds an unspecified part). Throws
// std::bad_alloc when memory runs out.
int Uppacka(std::string_view packad, std::size_t max_uppackad,
            const std::function<void()>& steg, std::string* text);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_PACKNING_UPPACKA_H_
