// Internal to the index layer; include "index/Qelsearchindex.h".
// The pieces the SQLite index and the indexed search share: listing the files of
// folders through the file search, reading files on several threads, a file's status.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "filesearch/folder_scan.h"
#include "index/Qelsearchindex.h"

namespace QelIndexDetail {

// What the index compares to tell whether a file changed since it was read.
struct TFileStamp {
  bool Known = false;
  bool Regular = false;
  std::int64_t Size = 0, MTimeNs = 0, CTimeNs = 0, Inode = 0;
  bool operator==(const TFileStamp& O) const {
    return Known == O.Known && Size == O.Size && MTimeNs == O.MTimeNs && CTimeNs == O.CTimeNs &&
           Inode == O.Inode;
  }
};
// Opens Path as open does, also where it is longer than the system takes in one call
// (a folder deeper than that, as the walk reaches it): through its folders, each
// opened relative to the one above it. -1 with errno set.
int OpenLong(const std::string& Path, int Flags);
TFileStamp StampOf(const std::string& Path);   // follows links; Known false when it fails
TFileStamp StampOf(int Handle);

struct TListedFile {
  std::string Path;  // as the walk names it: folder with delimiter + name
  std::string Attr;
};

// The files (no folders) under Roots as the file search's walk meets them, links to
// folders not followed; folders that cannot be read go to OnWarning.
std::vector<TListedFile> ListFiles(const std::vector<std::string>& Roots,
                                   const TQelIndexWarningEvent& OnWarning,
                                   const std::function<bool()>& Interrupted);

struct TReadFile {
  bool Ok = false;
  std::string Error;
  TFileStamp Stamp;
  bool Binary = false;
  bool Indexed = false;
  std::string Folded;  // the text folded by the code page, when indexed
  std::string Raw;     // the bytes as read, when asked for
};

// Reads Paths on Jobs threads and hands each result to Consume on the calling thread,
// in the order of Paths, with a bounded number read ahead. Stops early (Consume not
// called again) when Interrupted answers true; returns false then.
bool ReadFiles(const std::vector<std::string>& Paths, int Jobs, bool IndexBinary, bool KeepRaw,
               const std::function<void(std::size_t, TReadFile&)>& Consume,
               const std::function<bool()>& Interrupted);

int JobsOf(int Jobs);

// The parts of a ';'-separated list (Dirs, FileMasks), empty parts kept.
std::vector<std::string> SplitList(const std::string& List);
// Path is under Root, or Root itself.
bool Inside(const std::string& Path, const std::string& Root);

// Where an indexed file lies in a search, named as the walk names it.
struct TIndexedPlace {
  std::string Path;  // the file's path as shown: Dir + Name
  std::string Dir;   // the folder part, ending in '/' (empty for a file named bare)
  std::string Name;  // the file's name
};
// The folders to index for those Given: absolute, each once, none inside another;
// EQelIndexError when one is not a folder or cannot be walked by its name.
std::vector<std::string> IndexRoots(const std::vector<std::string>& Given);
// Dir (a folder or file a search names) as the index keys it: absolute, its links
// followed, under the indexed folder's own name; EQelIndexError, with
// Index (the index's name, or empty) in its message, when it is not inside any of Roots.
std::string IndexedForm(const std::string& Dir, const std::vector<std::string>& Roots, const std::string& Index);
// The walk's rules for names that a search of Grep applies: its masks, excludes,
// hidden names and depth.
TQelScanRules IndexedRules(const TQelSearchFileGrep& Grep);
// True when the indexed file Path is one the walk of Given (a folder or a file, as
// the search names it; Abs: its absolute form, no trailing '/') reaches: Given
// itself, or a file below it that is only directly in it unless Recurse, under no
// folder that Rules leave out, no deeper than their MaxDepth, and whose name Rules
// select (a file named is tested whatever the rules say, as in the walk). Place
// tells how the search names it.
bool SelectIndexed(const std::string& Path, const std::string& Given, const std::string& Abs, bool Recurse,
                   const TQelScanRules& Rules, TIndexedPlace& Place);

}  // namespace QelIndexDetail
