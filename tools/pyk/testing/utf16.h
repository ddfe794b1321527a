// UTF-16 input files for the tests of pyk's import.

#ifndef PYK_TESTING_UTF16_H_
#define PYK_TESTING_UTF16_H_

#include <string>

namespace pyk::testing {

// `text` as UTF-16 (big-endian when `big_endian`, else little-endian) with
// its byte order mark.
std::string Utf16(const std::u16string& text, bool big_endian);

}  // namespace pyk::testing

#endif  // PYK_TESTING_UTF16_H_
