// Timing of whole processes for pyk's benchmark programs.

#ifndef PYK_BENCH_BENCH_PROCESS_H_
#define PYK_BENCH_BENCH_PROCESS_H_

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pyk_bench {

struct Time {
  double wall = -1;  // seconds; -1 when the run failed
  double cpu = -1;   // user + system seconds of the child
  double mib = -1;   // peak resident memory of the child, MiB
};

// Runs `argv` in `folder` ("" keeps the current one) with standard output
// into `out_path` ("" discards it) and measures it. A run that fails or
// exits with a status other than 0 is reported on standard error and gives
// a Time of -1s.
inline Time Timed(const std::vector<std::string>& argv,
                  const std::string& folder, const std::string& out_path = "") {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    const int fd = out_path.empty() ? open("/dev/null", O_WRONLY)
                                    : open(out_path.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
  struct rusage usage = {};
  wait4(pid, &status, 0, &usage);
  Time t;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "failed: %s %s\n", argv[0].c_str(),
                 argv.size() > 1 ? argv[1].c_str() : "");
    return t;
  }
  t.wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  const auto secs = [](const timeval& tv) {
    return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6;
  };
  t.cpu = secs(usage.ru_utime) + secs(usage.ru_stime);
  t.mib = static_cast<double>(usage.ru_maxrss) / 1024;  // kB on Linux
  return t;
}

// The whole content of the file at `path` ("" when unreadable).
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

// Writes `bytes` as the whole content of the file at `path`.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace pyk_bench

#endif  // PYK_BENCH_BENCH_PROCESS_H_
