// A strict JSON reader for the tests (RFC 8259: no trailing commas, no
// leading zeros, no raw control characters, valid UTF-8, escapes checked,
// nothing after the value), so that pyk's JSON output is held to the
// standard rather than to what a lenient reader takes.

#ifndef PYK_TESTING_JSON_CHECK_H_
#define PYK_TESTING_JSON_CHECK_H_

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pyk::testing {

struct JsonMember;

struct Json {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = kNull;
  std::string text;               // number or string
  bool boolean = false;           // kBool
  std::vector<Json> items;        // kArray
  std::vector<JsonMember> pairs;  // kObject, in order
};

// One name and value of an object.
struct JsonMember {
  std::string first;  // the name
  Json second;
};

// Parses `text` as one JSON text into `*value`. Returns false with `*error`
// (and the byte offset) when it is not strict JSON.
bool ParseJson(std::string_view text, Json* value, std::string* error);

}  // namespace pyk::testing

#endif  // PYK_TESTING_JSON_CHECK_H_
