// Listing and reading files for the index: the walk is the file search's own, so the
// index holds exactly the files a search would examine; files are read on several
// threads and handed on in order.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include "index/index_internal.h"
#include "matching/Qelstrsupp.h"
#include "rtl/CodePage.h"
#include "rtl/SysUtils.h"

namespace QelIndexDetail {

namespace {

TFileStamp FromStat(const struct stat& St) {
  TFileStamp S;
  S.Known = true;
  S.Regular = S_ISREG(St.st_mode);
  S.Size = St.st_size;
  // Whole nanoseconds in one integer: 2 s and 5 ns give 2000000005. The cast comes first so that
  // the product is computed in 64 bits.
  S.MTimeNs = std::int64_t(St.st_mtim.tv_sec) * 1000000000 + St.st_mtim.tv_nsec;
  S.CTimeNs = std::int64_t(St.st_ctim.tv_sec) * 1000000000 + St.st_ctim.tv_nsec;
  S.Inode = std::int64_t(St.st_ino);
  return S;
}

// A file holding a zero byte is binary, as most tools take it.
bool LooksBinary(const std::string& Data) { return std::memchr(Data.data(), 0, Data.size()) != nullptr; }

// Opens, stamps and reads one file into a result of its own, so that ReadFiles can run it on
// several threads. A failed open, status or read is not thrown but told in Error, in the system's
// words. What is not a regular file gets its stamp only.
TReadFile ReadOne(const std::string& Path, bool IndexBinary, bool KeepRaw, TAnsiCodePage CodePage) {
  TReadFile R;
  // Not blocking: a named pipe is listed but has no contents to index.
  const int Fd = OpenLong(Path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Fd < 0) {
    R.Error = std::strerror(errno);
    return R;
  }
  // Taken from the open handle, so stamp and contents belong to the same file even if the name
  // passes to another meanwhile; and before the read, so that a write during it can show later as
  // a changed time.
  R.Stamp = StampOf(Fd);
  R.Ok = R.Stamp.Known;
  if (!R.Ok) R.Error = std::strerror(errno);
  if (R.Ok && R.Stamp.Regular) {
    std::string Data;
    Data.resize(std::size_t(std::max<std::int64_t>(R.Stamp.Size, 0)));
    std::size_t Have = 0;
    for (;;) {
      // The status size is only a first guess. A full buffer has to grow before the next read,
      // because asking for zero bytes would return 0 and look like the end. A file of 10 bytes
      // fills 10, grows to 65546, reads 0 and is cut back to 10.
      if (Have == Data.size()) Data.resize(Data.size() + 65536);  // grown since the status
      const ssize_t N = ::read(Fd, Data.data() + Have, Data.size() - Have);
      if (N < 0) {
        if (errno == EINTR) continue;
        R.Ok = false;
        R.Error = std::strerror(errno);
        break;
      }
      if (N == 0) break;
      Have += std::size_t(N);
    }
    Data.resize(Have);
    if (R.Ok) {
      R.Binary = LooksBinary(Data);
      R.Indexed = !R.Binary || IndexBinary;
      // Copied before the folding and the replacement of zero bytes, which change Data in place:
      // Raw keeps the file's own bytes.
      if (KeepRaw) R.Raw = Data;
      if (R.Indexed) {
        AnsiUpperCaseBuffer(Data.data(), Data.size(), CodePage);
        // FTS5 ends a text at its first zero byte: the rest would be lost to the
        // index. Runs of printable ASCII are all the candidate query asks for.
        if (R.Binary) std::replace(Data.begin(), Data.end(), '\0', '\x01');
        R.Folded = std::move(Data);
      }
    }
  }
  ::close(Fd);
  return R;
}

}  // namespace

// Opens Path in one call where the system takes it; only on ENAMETOOLONG does it go down in parts,
// each opened relative to the folder before. Dir is the one handle kept between steps, closed once
// the next has been tried. The caller owns the handle returned, or gets -1 with errno set.
int OpenLong(const std::string& Path, int Flags) {
  const int Fd = ::open(Path.c_str(), Flags);
  if (Fd >= 0 || errno != ENAMETOOLONG) return Fd;
  int Dir = AT_FDCWD;
  std::size_t From = 0;
  // PATH_MAX counts the closing zero byte: where it is 4096, a part may have 4095 bytes, which is
  // why the search for a delimiter starts at From + 4095 and goes back.
  while (Path.size() - From >= PATH_MAX) {
    // The longest run of whole folders that fits.
    const std::size_t Cut = Path.rfind('/', From + PATH_MAX - 1);
    if (Cut == std::string::npos || Cut < From) break;  // one name longer than a path
    if (Cut == From && Cut != 0) {  // an empty name between two delimiters
      ++From;
      continue;
    }
    const std::string Part = Cut == 0 ? std::string("/") : Path.substr(From, Cut - From);
    // O_PATH asks for no read permission on the folder, only the right to pass through it, as
    // opening the whole path at once would.
    const int Next = ::openat(Dir, Part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_PATH);
    const int Failure = errno;
    if (Dir != AT_FDCWD) ::close(Dir);
    if (Next < 0) {
      errno = Failure;
      return -1;
    }
    Dir = Next;
    From = Cut + 1;
  }
  const int File = ::openat(Dir, Path.c_str() + From, Flags);
  // Saved because close may set errno itself, and ReadOne reports the reason from it.
  const int Failure = errno;
  if (Dir != AT_FDCWD) ::close(Dir);
  errno = Failure;
  return File;
}

// Follows links, as the open in ReadOne does. A path too long for stat is stamped through an
// O_PATH handle, which like stat needs no read permission on the file. On failure the stamp is a
// default one, without Known set here.
TFileStamp StampOf(const std::string& Path) {
  struct stat St;
  if (::stat(Path.c_str(), &St) == 0) return FromStat(St);
  if (errno != ENAMETOOLONG) return TFileStamp{};
  const int Fd = OpenLong(Path, O_PATH | O_CLOEXEC);
  if (Fd < 0) return TFileStamp{};
  const TFileStamp Stamp = StampOf(Fd);
  ::close(Fd);
  return Stamp;
}

TFileStamp StampOf(int Handle) {
  struct stat St;
  if (::fstat(Handle, &St) != 0) return TFileStamp{};
  return FromStat(St);
}

int JobsOf(int Jobs) { return Jobs > 0 ? Jobs : int(std::max(1u, std::thread::hardware_concurrency())); }

// Runs the file search's walk over all the roots at once and collects what it finds. The handlers
// fill Files without a lock and it is returned right after Execute, so the walk must stay
// unthreaded. An interrupted walk returns what was listed so far; a caller that must know asks
// Interrupted itself.
std::vector<TListedFile> ListFiles(const std::vector<std::string>& Roots,
                                   const TQelIndexWarningEvent& OnWarning,
                                   const std::function<bool()>& Interrupted) {
  std::vector<TListedFile> Files;
  TQelSearchFileGrep Walk(nullptr);
  std::string Dirs;
  for (const std::string& Root : Roots) Dirs += (Dirs.empty() ? "" : ";") + Root;
  Walk.SetDirs(Dirs);
  Walk.SetFileMasks("*");
  Walk.SetRecurseSubDirs(true);
  Walk.SetFollowLinks(false);
  Walk.SetThreadedSearch(false);
  Walk.SetInternalFoundList(false);
  Walk.SetResultValues(QelHxBit(srsDir) | QelHxBit(srsFilename) | QelHxBit(srsAttr));
  Walk.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord R) {
    // Only the dot entries and what carries the letter d are dropped here; a pipe or other special
    // file stays listed, and ReadOne goes by its status.
    if (R->FileName == "." || R->FileName == ".." || R->AttrString.find('d') != AnsiString::npos) return;
    Files.push_back({R->Dir + R->FileName, R->AttrString});
  });
  Walk.OnFileChange = TQelHxOnFileChangeEvent(nullptr, [&](TObject*, const AnsiString&) {
    if (Interrupted && Interrupted()) Walk.Cancel();
  });
  Walk.OnFileError = TQelHxOnFileErrorEvent(
      nullptr, [&](TObject*, const AnsiString& File, const AnsiString& Message, bool& Continue) {
        if (OnWarning) OnWarning(File, Message);
        Continue = true;
      });
  Walk.Execute();
  return Files;
}

// Workers take indexes from Next in order, read without the lock and leave results in Window,
// while the calling thread alone runs Consume, in the order of Paths whatever read ends first.
// False means that Interrupted stopped it; the files before that were consumed. An exception from
// Consume reaches the caller once the workers are joined.
bool ReadFiles(const std::vector<std::string>& Paths, int Jobs, bool IndexBinary, bool KeepRaw,
               const std::function<void(std::size_t, TReadFile&)>& Consume,
               const std::function<bool()>& Interrupted) {
  const std::size_t Ahead = 256;  // files read but not yet consumed, at most
  // Taken once, so that one run folds all its files under the same code page.
  const TAnsiCodePage CodePage = GetAnsiCodePage();
  std::mutex Lock;
  std::condition_variable Ready, Room;
  std::deque<std::optional<TReadFile>> Window;  // results of [Consumed, Consumed + size)
  std::size_t Next = 0, Consumed = 0;
  bool Stop = false;
  auto Worker = [&] {
    std::unique_lock<std::mutex> L(Lock);
    for (;;) {
      // Bounds the contents held in memory when Consume is slower than the reading: with Consumed
      // at 10, indexes up to 265 may be taken, and 266 waits until file 10 leaves the window.
      Room.wait(L, [&] { return Stop || Next >= Paths.size() || Next < Consumed + Ahead; });
      if (Stop || Next >= Paths.size()) return;
      const std::size_t I = Next++;
      if (Window.size() < I - Consumed + 1) Window.resize(I - Consumed + 1);
      L.unlock();
      TReadFile R = ReadOne(Paths[I], IndexBinary, KeepRaw, CodePage);
      L.lock();
      // The slot is computed anew because Consumed may have moved during the read: file 12, begun
      // with Consumed at 10, had slot 2 and lands in slot 1 if file 10 has gone since. The slot
      // still exists, as the front is popped only once it holds its result.
      Window[I - Consumed] = std::move(R);
      Ready.notify_all();
    }
  };
  std::vector<std::thread> Threads;
  // No more threads than files, but at least one, which returns at once when Paths is empty.
  const int N = std::min<int>(JobsOf(Jobs), int(std::max<std::size_t>(1, Paths.size())));
  for (int T = 0; T < N; ++T) Threads.emplace_back(Worker);
  bool Complete = true;
  try {
    for (std::size_t I = 0; I < Paths.size(); ++I) {
      if (Interrupted && Interrupted()) {
        Complete = false;
        break;
      }
      TReadFile R;
      {
        std::unique_lock<std::mutex> L(Lock);
        Ready.wait(L, [&] { return !Window.empty() && Window.front().has_value(); });
        R = std::move(*Window.front());
        Window.pop_front();
        ++Consumed;
        Room.notify_all();
      }
      // Called without the lock, so the workers read on meanwhile. R is no longer in the window,
      // and Consume may move its contents out.
      Consume(I, R);
    }
  } catch (...) {
    {
      std::lock_guard<std::mutex> L(Lock);
      // Set under the lock, or a worker between testing the condition and going to sleep could
      // miss the notification and never be joined. A worker in the middle of a file finishes it
      // first.
      Stop = true;
    }
    Room.notify_all();
    for (std::thread& T : Threads) T.join();
    throw;
  }
  {
    std::lock_guard<std::mutex> L(Lock);
    Stop = true;
  }
  Room.notify_all();
  for (std::thread& T : Threads) T.join();
  return Complete;
}

// Nothing is trimmed or dropped: "a;;b" gives a, an empty part and b, and an empty list gives one
// empty part.
std::vector<std::string> SplitList(const std::string& List) {
  std::vector<std::string> Parts(1);
  for (char C : List) {
    if (C == ';') Parts.emplace_back(); else Parts.back() += C;
  }
  return Parts;
}

// Compares text alone, so both paths must be in normal form, Root without a closing slash unless
// it is "/". The test for the slash after the prefix keeps /a/bc out of /a/b.
bool Inside(const std::string& Path, const std::string& Root) {
  if (Root == "/") return !Path.empty() && Path[0] == '/';
  return Path == Root || (Path.size() > Root.size() && Path.compare(0, Root.size(), Root) == 0 &&
                          Path[Root.size()] == '/');
}

std::vector<std::string> IndexRoots(const std::vector<std::string>& Given) {
  if (Given.empty()) throw EQelIndexError("no folder to index");
  std::vector<std::string> Absolute;
  for (const std::string& R : Given) {
    if (R.empty()) throw EQelIndexError("an empty folder name is not a folder (use . for this one)");
    if (R.find(';') != std::string::npos) throw EQelIndexError("folder " + R + " contains ';', which the walk takes as a separator");
    std::error_code Error;
    if (!std::filesystem::is_directory(R, Error)) throw EQelIndexError("no folder " + R);
    Absolute.push_back(TQelSearchIndex::AbsolutePath(R));
  }
  // A folder given twice, or inside another given one, is walked with that one: its
  // files are listed once.
  std::vector<std::string> Roots;
  // Of /a, /a/b and /a, the second lies inside the first and the third equals an earlier one, so
  // only the first stays. Without J < I, two equal folders would cover each other and both be
  // lost.
  for (std::size_t I = 0; I < Absolute.size(); ++I) {
    bool Covered = false;
    for (std::size_t J = 0; J < Absolute.size() && !Covered; ++J)
      Covered = J != I && Inside(Absolute[I], Absolute[J]) && (Absolute[I] != Absolute[J] || J < I);
    if (!Covered) Roots.push_back(Absolute[I]);
  }
  return Roots;
}

std::string IndexedForm(const std::string& Dir, const std::vector<std::string>& Roots, const std::string& Index) {
  const std::string Abs = TQelSearchIndex::AbsolutePath(Dir);
  // Through links (the folder given by one, or below one): the same place under the
  // name the index keys it by. A link that leads out of the indexed folders leads out.
  std::error_code Error;
  // The weak form resolves links in the part that exists and keeps the rest, so a folder deleted
  // since indexing still finds its indexed name.
  const std::string Real = std::filesystem::weakly_canonical(Abs, Error).string();
  if (!Error) {
    for (const std::string& Root : Roots) {
      const std::string RealRoot = std::filesystem::weakly_canonical(Root, Error).string();
      if (Error || !Inside(Real, RealRoot)) continue;
      if (Real == RealRoot) return Root;
      // With the root /data a link to /mnt/d, the folder /mnt/d/src gives src here and /data/src
      // as the result.
      const std::string Rel = Real.substr(RealRoot == "/" ? 1 : RealRoot.size() + 1);
      return Root == "/" ? "/" + Rel : Root + "/" + Rel;
    }
  } else {
    for (const std::string& Root : Roots)
      if (Inside(Abs, Root)) return Abs;
  }
  throw EQelIndexError(Dir + " is not inside the indexed folders" + (Index.empty() ? "" : " of " + Index));
}

TQelScanRules IndexedRules(const TQelSearchFileGrep& Grep) {
  TQelScanRules Rules;
  Rules.Masks = SplitList(Grep.FileMasks());
  // SplitList would make one empty mask of an empty list, so no masks becomes "*", and empty
  // exclusions are not split at all.
  if (Grep.FileMasks().empty()) Rules.Masks = {"*"};
  if (!Grep.ExcludeMasks().empty()) Rules.Excludes = SplitList(Grep.ExcludeMasks());
  Rules.IgnoreCase = Grep.IgnoreCaseMasks();
  Rules.SkipHidden = Grep.SkipHidden();
  Rules.MaxDepth = Grep.MaxDepth();
  Rules.Prepare();
  return Rules;
}

// Decides from the strings alone whether an indexed file belongs to a folder or file the search
// names. Abs is the indexed form of Given; the match is made on Abs, but Place is spelled under
// Given. Place counts only when the answer is true.
bool SelectIndexed(const std::string& Path, const std::string& Given, const std::string& Abs, bool Recurse,
                   const TQelScanRules& Rules, TIndexedPlace& Place) {
  // Masks, exclusions and depth are not asked of a file named outright. A Given that ends in a
  // slash leaves no name and is refused.
  if (Path == Abs) {  // the file itself was named
    const std::size_t Slash = Given.rfind('/');
    Place.Path = Given;
    Place.Dir = Slash == std::string::npos ? std::string() : Given.substr(0, Slash + 1);
    Place.Name = Slash == std::string::npos ? Given : Given.substr(Slash + 1);
    return !Place.Name.empty();
  }
  if (!Inside(Path, Abs)) return false;
  const std::string Rel = Path.substr(Abs == "/" ? 1 : Abs.size() + 1);
  const std::size_t Slash = Rel.rfind('/');
  if (!Recurse && Slash != std::string::npos) return false;
  const std::string Name = Slash == std::string::npos ? Rel : Rel.substr(Slash + 1);
  if (!Rules.MatchesAnyMask(Name) || Rules.LeftOut(Name)) return false;
  // The folders between: the walk enters none that is left out, nor any deeper than
  // MaxDepth allows (the named folder's entries are level 1).
  Integer Level = 1;
  // Each slash in Rel is one level down: a/b/x.c has a and b tested and reaches level 3, which a
  // MaxDepth of 2 refuses; 0 sets no limit.
  for (std::size_t From = 0, Cut; (Cut = Rel.find('/', From)) != std::string::npos; From = Cut + 1) {
    if (Rules.LeftOut(Rel.substr(From, Cut - From))) return false;
    ++Level;
  }
  if (Rules.MaxDepth > 0 && Level > Rules.MaxDepth) return false;
  const std::string Shown = QelHxSlashAdd(Given);
  Place.Dir = Shown + (Slash == std::string::npos ? std::string() : Rel.substr(0, Slash + 1));
  Place.Name = Name;
  Place.Path = Place.Dir + Name;
  return true;
}

}  // namespace QelIndexDetail
