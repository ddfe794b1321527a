// The pyk command-line tool as a function, so that main stays thin.

#ifndef PYK_PYK_H_
#define PYK_PYK_H_

namespace pyk {

// Runs pyk with the program's arguments and returns the exit status.
int Main(int argc, char** argv);

}  // namespace pyk

#endif  // PYK_PYK_H_
