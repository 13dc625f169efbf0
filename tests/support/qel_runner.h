// Test support: runs the qel program (or a tool a test needs, found on the PATH) as a
// user runs it, without a shell between (the arguments reach it as they are), and
// collects its exit status and both outputs.
#pragma once
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

struct TQelResult {
  int Code = -1;  // the exit status; -1 when qel did not exit (a signal)
  std::string Out, Err;
  std::vector<std::string> Lines() const {
    std::vector<std::string> L;
    std::istringstream In(Out);
    for (std::string Line; std::getline(In, Line);) L.push_back(Line);
    return L;
  }
  // The lines in name order, for listings whose order is the file system's.
  std::vector<std::string> SortedLines() const {
    std::vector<std::string> L = Lines();
    std::sort(L.begin(), L.end());
    return L;
  }
  int ErrLines() const { return int(std::count(Err.begin(), Err.end(), '\n')); }
};

// How a run takes place. Exit status 77 when Unprivileged could not drop privileges.
struct TQelRun {
  std::string Dir;               // the working folder; empty: this process's
  std::string Input;             // standard input
  std::vector<std::string> Env;  // "NAME=value" sets a variable, a bare "NAME" removes it
  std::string Stdout;            // a file that takes standard output instead of Out
  bool Unprivileged = false;     // as user 65534 when this process is the superuser
};

inline std::string QelSlurp(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

inline TQelResult RunQel(const std::string& Binary, const std::vector<std::string>& Args,
                         const TQelRun& How = {}) {
  // The standard streams go through files of a folder of their own, apart from any
  // tree the run walks.
  TScratchDir Io("qelhx-run");
  const std::string In = Io.File("in", How.Input), Out = How.Stdout.empty() ? Io.Path("out") : How.Stdout,
                    Err = Io.Path("err");
  std::vector<std::string> Argv{Binary};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  std::vector<char*> Pointers;
  for (std::string& A : Argv) Pointers.push_back(A.data());
  Pointers.push_back(nullptr);
  const pid_t Child = fork();
  if (Child == 0) {
    const int I = open(In.c_str(), O_RDONLY);
    const int O = open(Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int E = open(Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (I < 0 || O < 0 || E < 0 || (!How.Dir.empty() && chdir(How.Dir.c_str()) != 0)) _exit(99);
    dup2(I, 0);
    dup2(O, 1);
    dup2(E, 2);
    for (const std::string& V : How.Env) {
      const std::size_t Eq = V.find('=');
      if (Eq == std::string::npos) unsetenv(V.c_str());
      else setenv(V.substr(0, Eq).c_str(), V.c_str() + Eq + 1, 1);
    }
    if (How.Unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
         setresuid(65534, 65534, 65534) != 0))
      _exit(77);
    execvp(Binary.c_str(), Pointers.data());
    _exit(98);
  }
  int Status = 0;
  waitpid(Child, &Status, 0);
  TQelResult R;
  R.Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  if (How.Stdout.empty()) R.Out = QelSlurp(Out);
  R.Err = QelSlurp(Err);
  return R;
}
