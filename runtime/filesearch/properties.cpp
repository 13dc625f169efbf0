// Published properties of the file search component and its date values, in
// form-file order, and their registration with the class registry.
// Tested by tests/runtime/filesearch/filegrep_test.cpp.
#include "filesearch/Qelsearchfilegrep.h"
#include "rtl/TypInfo.h"

namespace {

// The entries carry no numbers, so only its position can tie a name to a member of the set: keep
// the list in step with the enumeration when either changes.
const TTypeInfo TypeInfoFileAttributes = {
    tkSet, "TQelHxFileAttributes", {"fmReadOnly", "fmArchive", "fmAnyfile", "fmSystem", "fmHidden"}};
// The same six members index the walk's date limits: the search thread fetches each with
// GetCheckDate, and GrepFiles stores it under the same member in Rules.Dates.
const TTypeInfo TypeInfoCheckDates = {
    tkSet, "TQelHxCheckDates",
    {"scdCreateAfter", "scdCreateBefore", "scdAccessedAfter", "scdAccessedBefore",
     "scdModifiedAfter", "scdModifiedBefore"}};
// The first two names cost the search nothing extra. Any of the other five makes GrepFiles set
// RecordStatus, and Report takes the entry's status itself when it is not known by then.
const TTypeInfo TypeInfoResults = {
    tkSet, "TQelHxResults",
    {"srsDir", "srsFilename", "srsAttr", "srsSize", "srsCreateDate", "srsLastAccessDate",
     "srsLastModifiedDate"}};
// An enumeration, not a set like the tables above: the property holds exactly one of these values.
const TTypeInfo TypeInfoThreadPriority = {
    tkEnumeration, "TThreadPriority",
    {"tpIdle", "tpLowest", "tpLower", "tpNormal", "tpHigher", "tpHighest", "tpTimeCritical"}};

}  // namespace

const TClassInfo* TQelHxDateTime::StaticClassInfo() {
  using T = TQelHxDateTime;
  // Built on the first call and kept for the life of the program; the language makes this happen
  // once even when threads race. The parent's table is an argument, so it exists before this one
  // is built.
  static const TClassInfo Info =
      TClassBuilder<T>("TQelHxDateTime", TPersistent::StaticClassInfo())
          .Int("Day", &T::Day, &T::SetDay, 1)
          .Int("Month", &T::Month, &T::SetMonth, 1)
          .Int("Year", &T::Year, &T::SetYear, 1990)
          .Int("Hour", &T::Hour, &T::SetHour, 0)
          .Int("Minute", &T::Minute, &T::SetMinute, 0)
          .Int("Second", &T::Second, &T::SetSecond, 0)
          .Build();
  // The address of a static, so it stays valid after the return and is the same on every call.
  return &Info;
}
const TClassInfo* TQelHxDateTime::ClassInfo() const { return StaticClassInfo(); }

const TClassInfo* TQelSearchFileGrep::StaticClassInfo() {
  using T = TQelSearchFileGrep;
  // Object entries get a getter only, so this table offers no way to replace the object, just to
  // reach it. Event entries name the same member twice, for reading and for writing. ResultValues
  // is listed with srsDir | srsFilename, a choice for which the walk need not record any status.
  // SearchString goes through GetTemplate and SetTemplate, whereas the search thread reads
  // SearchString().
  static const TClassInfo Info =
      TClassBuilder<T>("TQelSearchFileGrep", TQelSearchBaseDlgComponent::StaticClassInfo())
          .Bool("InternalFoundList", &T::InternalFoundList, &T::SetInternalFoundList, true)
          .SetOf("ResultValues", &TypeInfoResults, &T::ResultValues, &T::SetResultValues,
                 QelHxBit(srsDir) | QelHxBit(srsFilename))
          .Object("AccessedAfter", &T::AccessedAfter)
          .Object("AccessedBefore", &T::AccessedBefore)
          .SetOf("Attributes", &TypeInfoFileAttributes, &T::Attributes, &T::SetAttributes,
                 QelHxBit(fmAnyfile))
          .SetOf("CheckDates", &TypeInfoCheckDates, &T::CheckDates, &T::SetCheckDates, 0)
          .Object("CreatedAfter", &T::CreatedAfter)
          .Object("CreatedBefore", &T::CreatedBefore)
          .String("Dirs", &T::Dirs, &T::SetDirs)
          .String("FileMasks", &T::FileMasks, &T::SetFileMasks)
          .Int("MinSize", &T::MinSize, &T::SetMinSize, 0)
          .Int("MaxSize", &T::MaxSize, &T::SetMaxSize, 0)
          .Object("ModifiedAfter", &T::ModifiedAfter)
          .Object("ModifiedBefore", &T::ModifiedBefore)
          .Bool("ThreadedSearch", &T::ThreadedSearch, &T::SetThreadedSearch, true)
          .Enum("ThreadPriority", &TypeInfoThreadPriority, &T::ThreadPriority,
                &T::SetThreadPriority, tpNormal)
          .Bool("RecurseSubDirs", &T::RecurseSubDirs, &T::SetRecurseSubDirs, true)
          .Bool("FollowLinks", &T::FollowLinks, &T::SetFollowLinks, true)
          .Bool("NamedFiles", &T::NamedFiles, &T::SetNamedFiles, false)
          .Int("MaxDepth", &T::MaxDepth, &T::SetMaxDepth, 0)
          .String("ExcludeMasks", &T::ExcludeMasks, &T::SetExcludeMasks)
          .Bool("IgnoreCaseMasks", &T::IgnoreCaseMasks, &T::SetIgnoreCaseMasks, false)
          .Bool("SkipHidden", &T::SkipHidden, &T::SetSkipHidden, false)
          .Bool("SkipBinary", &T::SkipBinary, &T::SetSkipBinary, false)
          .String("IndexFile", &T::IndexFile, &T::SetIndexFile)
          .Event("OnFinished", &T::OnFinished, &T::OnFinished)
          .Event("OnCancel", &T::OnCancel, &T::OnCancel)
          .Event("OnFound", &T::OnFound, &T::OnFound)
          .Event("OnDirChange", &T::OnDirChange, &T::OnDirChange)
          .Event("OnEnd", &T::OnEnd, &T::OnEnd)
          .Event("OnFileChange", &T::OnFileChange, &T::OnFileChange)
          .Event("OnFileError", &T::OnFileError, &T::OnFileError)
          .Event("OnBinaryFile", &T::OnBinaryFile, &T::OnBinaryFile)
          .Object("SearchOptions", &T::SearchOptions)
          .String("SearchString", &T::GetTemplate, &T::SetTemplate).OfType(&TypeInfoQelSearchTemplate)
          .SetOf("DlgBuilderOptions", &TypeInfoQelHxDialogOptions, &T::DlgBuilderOptions,
                 &T::SetDlgBuilderOptions, QelHxDefaultDialogOptions)
          .Event("OnDlgHelpClick", &T::OnDlgHelpClick, &T::OnDlgHelpClick)
          .Event("OnDlgCustomize", &T::OnDlgCustomize, &T::OnDlgCustomize)
          .Build();
  return &Info;
}
// Lets code that holds an instance reach the same table that the registration below names without
// one.
const TClassInfo* TQelSearchFileGrep::ClassInfo() const { return StaticClassInfo(); }

namespace {
// The comma expression runs RegisterClass for its effect and yields true, which gives the constant
// something to hold. It runs during static initialisation, whose order between source files is
// unspecified, so other initialisers must not count on the class being registered. The function is
// passed, not its result, so this line does not itself build the table.
const bool Registered = (RegisterClass("TQelSearchFileGrep", &TQelSearchFileGrep::StaticClassInfo), true);
}
