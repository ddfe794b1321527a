// Where a path that may be a symbolic link leads, also when the link's
// target does not exist yet.

#ifndef PYSSLOARKIV_CORE_FIL_LANKMAL_H_
#define PYSSLOARKIV_CORE_FIL_LANKMAL_H_

#include <string>

namespace pyssloarkiv {

// The path that is read and written for `sokvag`: itself when it is no
// symbolic link (whether or not it exists), else the final target of its
// chain of links, which need not exist (a database about to be created
// through a link). Returns 0, or ELOOP for a chain of more than 40 links
// (EACCES, ... when a link cannot be read).
int NyMalsokvag(const std::string& sokvag, std::string* mal);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_FIL_LANKMAL_H_
