/*
 * Turns SIGINT, SIGTERM and SIGHUP into a flag polled through Interrupted, rather than letting
 * them end the process.
 */
#include "interrupt.h"

#include <signal.h>

namespace pyk {

namespace {

// A handler may store to a volatile sig_atomic_t without undefined behaviour.
volatile sig_atomic_t interrupted = 0;

void OnSignal(int) { interrupted = 1; }

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking read returns EINTR
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

bool Interrupted() { return interrupted != 0; }

}  // namespace pyk
