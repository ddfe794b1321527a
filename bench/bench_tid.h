// The clock of the benchmark programs: wall-clock and processor seconds of
// a piece of work or of a whole program run. The machine may be shared, so
// both are shown; the processor time is the steadier figure.

#ifndef PYSSLOARKIV_BENCH_BENCH_TID_H_
#define PYSSLOARKIV_BENCH_BENCH_TID_H_

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace pyssloarkiv::bench {

struct Tid {
  double vagg = -1;  // seconds; -1 when the work failed
  double cpu = -1;   // processor seconds
  double mib = -1;   // peak resident memory of a program run, MiB
};

// Wall-clock seconds since `start`.
inline double Sekunder(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

// Processor seconds this process has used.
inline double ProcessorSekunder() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs `arbete` and returns the time it took.
template <typename F>
Tid Tidtag(F&& arbete) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu = ProcessorSekunder();
  arbete();
  Tid t;
  t.cpu = ProcessorSekunder() - cpu;
  t.vagg = Sekunder(start);
  return t;
}

// Runs the program `argv` in `mapp` ("" keeps the current folder) with
// standard output into `ut` ("" discards it) and measures it: processor
// time and memory are the child's. A run that fails or exits with a status
// other than 0 is reported on standard error and gives a Tid of -1s.
inline Tid KorProcess(const std::vector<std::string>& argv,
                      const std::string& mapp, const std::string& ut = "") {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!mapp.empty() && chdir(mapp.c_str()) != 0) _exit(126);
    const int fd = ut.empty()
                       ? open("/dev/null", O_WRONLY)
                       : open(ut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) _exit(126);
    dup2(fd, 1);
    std::vector<char*> args;
    for (const std::string& a : argv) {
      args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  struct rusage anvandning = {};
  if (pid < 0 || wait4(pid, &status, 0, &anvandning) != pid ||
      !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "failed: %s %s\n", argv[0].c_str(),
                 argv.size() > 1 ? argv[1].c_str() : "");
    return Tid{};
  }
  Tid t;
  t.vagg = Sekunder(start);
  const auto sek = [](const timeval& tv) {
    return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6;
  };
  t.cpu = sek(anvandning.ru_utime) + sek(anvandning.ru_stime);
  t.mib = static_cast<double>(anvandning.ru_maxrss) / 1024;  // kB on Linux
  return t;
}

}  // namespace pyssloarkiv::bench

#endif  // PYSSLOARKIV_BENCH_BENCH_TID_H_
