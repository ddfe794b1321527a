// Ctrl-C and termination requests: the current step finishes or aborts
// cleanly (nothing saved half-way, no lock or temporary file left) instead
// of the process dying where it stands.

#ifndef PYK_INTERRUPT_H_
#define PYK_INTERRUPT_H_

namespace pyk {

// Catches SIGINT, SIGTERM and SIGHUP so that they only raise a flag (and
// interrupt a blocking read), and ignores SIGPIPE so that a closed pipe
// becomes a write error. Call once at start.
void InstallInterruptHandler();

// True once an interrupt or termination request has arrived.
bool Interrupted();

}  // namespace pyk

#endif  // PYK_INTERRUPT_H_
