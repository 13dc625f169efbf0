// Internal to the file search and the index above it, which tests its candidates
// with it; others include "filesearch/Qelsearchfilegrep.h".
// The content test of one candidate file as the file search runs it: the refine
// component's program, compiled once per template and options, run on the file's bytes.
#pragma once
#include <atomic>
#include <exception>
#include <memory>
#include "components/Qelrefineunit.h"
#include "filesearch/Qelsearchfilegrep.h"
#include "filesearch/folder_scan.h"
#include "language/Qelbaserefine.h"
#include "rtl/Streams.h"

class TQelCandidateFilter;

// A compiled template with the options it runs under; immutable once made, so that
// worker threads can share it.
struct TQelContentProgram {
  TSegment Program;           // the refine component's program after compiling Template
  Integer NearestLength = 50;
  bool MatchCase = false;
  bool WholeWordsOnly = false;
  TQelHxHitDetailFunc HitDetail;  // the component's, for each match; may be empty
  std::shared_ptr<const TQelCandidateFilter> Filter;  // files not to read, or null
};

// Hands out the program of a refine component's current Template and options. The
// walk calls it for every candidate; it compiles only when the template or an option
// has changed since the last call (an event may change them mid-run), so a run costs
// one compile instead of one per file. The compile goes through the refine
// component's ParseTemplate, which leaves its Program and CompileLog as a search
// would. Main thread only; compile errors reach the caller.
class TQelContentCompiler {
public:
  // Filter: the component's candidate filter, which the program carries to the workers.
  std::shared_ptr<const TQelContentProgram> Current(
      TQelRefine* Refine, const std::shared_ptr<const TQelCandidateFilter>& Filter = nullptr);
  // The HitDetail the programs made from now on carry.
  void SetHitDetail(TQelHxHitDetailFunc Value) { FHitDetail = std::move(Value); }

private:
  TQelHxHitDetailFunc FHitDetail;
  std::shared_ptr<const TQelContentProgram> FProgram;  // null until the first call
  AnsiString FTemplate;
};

enum TQelContentVerdict { cvNoMatch, cvMatch, cvOpenFailed, cvBinary /* left out by SkipBinary */ };

struct TQelContentResult {
  TQelContentVerdict Verdict = cvNoMatch;
  std::exception_ptr Error;   // cvOpenFailed: the EFOpenError, to raise on the main thread
  AnsiString Message;         // cvOpenFailed: its message
  TQelEntryStatus Status;     // the open file's, when asked for and taken
  PQelHxHitDetail Detail;     // cvMatch: the program's HitDetail of the file's bytes
};

// Runs programs on files, one file at a time, on one thread. It keeps its own copy of
// the program and its own executer, and reads a file of up to WholeFileLimit bytes in
// one read into a buffer it reuses; a larger file is read through positioned reads in
// blocks, so memory stays bounded whatever the file's size.
class TQelContentSearcher {
public:
  static constexpr Int64 WholeFileLimit = Int64(256) * 1024;

  TQelContentSearcher();
  ~TQelContentSearcher();

  // Opens FileName (as the platform's file stream does, with its errors: a folder
  // cannot be opened) and answers whether Program matches its contents. An open
  // error gives cvOpenFailed; an error while reading or running gives cvNoMatch, as
  // the refine component's stream search answers false.
  // SizeHint, the size the walk saw (-1: unknown), only picks the way of reading: a
  // file larger than WholeFileLimit is not read into the buffer first.
  TQelContentResult Search(const AnsiString& FileName,
                           const std::shared_ptr<const TQelContentProgram>& Program,
                           Int64 SizeHint = -1);
  // The same for the file at Where, which FileName names in the messages: a walk
  // reaches files through open folders where their full path is too long to open.
  // WantStatus: the answer carries the open file's status (for the record of a hit
  // whose entry was not examined before). Unless Filtered (it was asked already), the
  // program's candidate filter is asked first: a file it rules out is no match, unread.
  TQelContentResult Search(const TPathAt& Where, const AnsiString& FileName,
                           const std::shared_ptr<const TQelContentProgram>& Program,
                           Int64 SizeHint = -1, bool WantStatus = false, bool Filtered = false);
  // The same for the entry Name of the folder Folder (as StatusAt takes it), which
  // Dir + Name names in the messages: the path is made only for a message.
  TQelContentResult Search(const TPathAt& Folder, const AnsiString& Dir, const AnsiString& Name,
                           const std::shared_ptr<const TQelContentProgram>& Program,
                           Int64 SizeHint = -1, bool WantStatus = false, bool Filtered = false);

  // The same for a file the caller has opened for reading (as OpenReadOnlyAt opens it),
  // which FileName names in the messages: the searcher closes Handle when it returns.
  // Given its size (SizeHint, taken from the open file), the file is read as the search
  // goes, in reads that grow from a page: a candidate that an index has found for its
  // words is likely to match, often early, and a search that stops at the first
  // occurrence then reads little of it.
  TQelContentResult SearchOpened(int Handle, const AnsiString& FileName,
                                 const std::shared_ptr<const TQelContentProgram>& Program,
                                 Int64 SizeHint = -1);

  // While *Flag is true, a read of a large file raises and the answer is cvNoMatch, so
  // that a cancelled worker lets go of a long file at once. Null: never.
  void SetAbortFlag(const std::atomic<bool>* Flag) { FAbort = Flag; }
  // True: a binary file (QelHxLooksBinary of its first block) is not searched and
  // answers cvBinary.
  void SetSkipBinary(bool Value) { FSkipBinary = Value; }

private:
  // ReadAsNeeded: SizeHint is the file's size, and the file is read as the search goes
  // (SearchOpened) instead of whole first.
  TQelContentResult SearchOpen(const AnsiString& Dir, const AnsiString& Name,
                               const std::shared_ptr<const TQelContentProgram>& Program,
                               Int64 SizeHint, bool WantStatus, bool ReadAsNeeded = false);
  TQelContentResult SearchOpen(const AnsiString& FileName,
                               const std::shared_ptr<const TQelContentProgram>& Program,
                               Int64 SizeHint, bool WantStatus, bool ReadAsNeeded = false);
  bool Scan(Int64 Head, Int64 Size, bool ReadAsNeeded);
  bool Run(TStream* Stream);
  PQelHxHitDetail Detail(const AnsiString& FileName, Int64 Head, Int64 Size);
  void Adopt(const std::shared_ptr<const TQelContentProgram>& Program);

  std::shared_ptr<const TQelContentProgram> FSource;  // what FProgram was copied from
  TSegment FProgram;                                  // own copy of the program
  TQelRefineExecuter FExecuter;
  std::unique_ptr<Byte[]> FBuffer;                    // WholeFileLimit bytes once used
  TReadOnlyFileStream FFile;                          // the file being searched
  const std::atomic<bool>* FAbort = nullptr;
  bool FSkipBinary = false;
};
