// The floor of the comparison benchmark: the least a search of a tree for one word can
// cost on this machine. Lists the tree (the listing's entry types, no status), then N
// threads read each regular file in blocks of 256 KiB into a buffer of their own and
// look for the word's rarest byte with memchr, comparing the word where it occurs. Prints the path of
// every file that contains the word (case-sensitive), in no particular order.
// --own-tables: each thread takes a descriptor table of its own first, so that its
// opens and closes do not wait on the other threads' (as qel's workers do).
// Usage: bench_c_floor [-j N] [--own-tables] WORD DIR
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

void List(const std::string& Dir, std::vector<std::string>& Files) {
  DIR* D = opendir(Dir.c_str());
  if (D == nullptr) return;
  std::vector<std::string> Subs;
  while (dirent* E = readdir(D)) {
    if (E->d_name[0] == '.' && (E->d_name[1] == 0 || (E->d_name[1] == '.' && E->d_name[2] == 0)))
      continue;
    if (E->d_type == DT_DIR) Subs.push_back(Dir + "/" + E->d_name);
    else if (E->d_type == DT_REG) Files.push_back(Dir + "/" + E->d_name);
  }
  closedir(D);
  for (const std::string& S : Subs) List(S, Files);
}

// Whether the word occurs in Buffer[0, Size): memchr for the word's byte that is
// rarest in English text, then a comparison of the whole word around it.
std::size_t RarestByte(const std::string& Word) {
  static const char Common[] = " etaoinshrdlcumwfgypbvkjxqz";
  std::size_t Best = 0;
  long BestRank = -1;
  for (std::size_t I = 0; I < Word.size(); ++I) {
    const char* At = std::strchr(Common, Word[I]);
    const long Rank = At != nullptr && Word[I] != 0 ? long(At - Common) : long(sizeof Common);
    if (Rank > BestRank) { BestRank = Rank; Best = I; }
  }
  return Best;
}

bool Contains(const char* Buffer, std::size_t Size, const std::string& Word, std::size_t Rare) {
  if (Size < Word.size()) return false;
  const char Byte = Word[Rare];
  const char* P = Buffer + Rare;
  const char* End = Buffer + Size - (Word.size() - 1 - Rare);
  while (P < End && (P = static_cast<const char*>(std::memchr(P, Byte, std::size_t(End - P)))) != nullptr) {
    if (std::memcmp(P - Rare, Word.data(), Word.size()) == 0) return true;
    ++P;
  }
  return false;
}

bool Search(const std::string& Path, const std::string& Word, std::size_t Rare,
            std::vector<char>& Buffer) {
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return false;
  bool Found = false;
  std::size_t Kept = 0;  // bytes of the last block kept for a word across blocks
  for (;;) {
    const ssize_t N = read(Fd, Buffer.data() + Kept, Buffer.size() - Kept);
    if (N <= 0) break;
    const std::size_t Have = Kept + std::size_t(N);
    if (Contains(Buffer.data(), Have, Word, Rare)) { Found = true; break; }
    Kept = std::min(Have, Word.size() - 1);
    std::memmove(Buffer.data(), Buffer.data() + Have - Kept, Kept);
  }
  close(Fd);
  return Found;
}

}  // namespace

int main(int argc, char** argv) {
  int Jobs = 1;
  int Arg = 1;
  bool OwnTables = false;
  if (Arg + 1 < argc && std::strcmp(argv[Arg], "-j") == 0) {
    Jobs = std::max(1, std::atoi(argv[Arg + 1]));
    Arg += 2;
  }
  if (Arg < argc && std::strcmp(argv[Arg], "--own-tables") == 0) {
    OwnTables = true;
    ++Arg;
  }
  if (argc - Arg != 2 || argv[Arg][0] == 0) {
    std::fprintf(stderr, "usage: bench_c_floor [-j N] [--own-tables] WORD DIR\n");
    return 2;
  }
  const std::string Word = argv[Arg];
  const std::size_t Rare = RarestByte(Word);
  std::vector<std::string> Files;
  List(argv[Arg + 1], Files);
  std::atomic<std::size_t> Next{0};
  std::mutex Out;
  bool Any = false;
  auto Work = [&](bool Worker) {
    if (OwnTables && Worker) ::close_range(3, ~0U, CLOSE_RANGE_UNSHARE);
    std::vector<char> Buffer(256 * 1024);
    for (std::size_t I; (I = Next.fetch_add(1)) < Files.size();)
      if (Search(Files[I], Word, Rare, Buffer)) {
        std::lock_guard<std::mutex> Guard(Out);
        std::fputs(Files[I].c_str(), stdout);
        std::fputc('\n', stdout);
        Any = true;
      }
  };
  std::vector<std::thread> Threads;
  for (int I = 1; I < Jobs; ++I) Threads.emplace_back(Work, true);
  Work(false);
  for (std::thread& T : Threads) T.join();
  return Any ? 0 : 1;
}
