// The date value of the file search's criteria (TQelHxDateTime).
// External interface: TQelHxDateTime in Qelsearchfilegrep.h.
// Tested by tests/runtime/filesearch/datetime_test.cpp.
#include "filesearch/Qelsearchfilegrep.h"

#include <cmath>

TQelHxDateTime::TQelHxDateTime(const TComponent* Owner)
    : FDateTime(EncodeDate(1990, 1, 1)), FOwner(Owner) {}

bool TQelHxDateTime::Collecting() const {
  return FOwner != nullptr && FOwner->HasState(csLoading);
}

namespace {

TDateTime DatePart(TDateTime Value) { return std::trunc(Value); }
TDateTime TimePart(TDateTime Value) { return std::fabs(Value - std::trunc(Value)); }

}  // namespace

void TQelHxDateTime::SetDate(TDateTime Value) {
  SetDateTime(DatePart(Value) + (FDateTime < 0 ? -TimePart(FDateTime) : TimePart(FDateTime)));
}

void TQelHxDateTime::SetTime(TDateTime Value) {
  SetDateTime(DatePart(FDateTime) + (FDateTime < 0 ? -TimePart(Value) : TimePart(Value)));
}

Word TQelHxDateTime::GetWord(Integer Index) const {
  if (FHasLoadedParts && Collecting()) return Index >= 0 && Index <= 5 ? FLoadedParts[Index] : 0;
  Word Parts[7] = {};
  DecodeDate(FDateTime, Parts[2], Parts[1], Parts[0]);
  DecodeTime(FDateTime, Parts[3], Parts[4], Parts[5], Parts[6]);
  return Index >= 0 && Index <= 5 ? Parts[Index] : 0;
}

void TQelHxDateTime::SetWord(Integer Index, Word Value) {
  if (Index < 0 || Index > 5) return;
  if (Collecting()) {
    if (!FHasLoadedParts) {
      DecodeDate(FDateTime, FLoadedParts[2], FLoadedParts[1], FLoadedParts[0]);
      DecodeTime(FDateTime, FLoadedParts[3], FLoadedParts[4], FLoadedParts[5], FLoadedParts[6]);
      FHasLoadedParts = true;
    }
    FLoadedParts[Index] = Value;
    return;
  }
  FHasLoadedParts = false;  // left over from a load that failed before Loaded
  Word Year, Month, Day, Hour, Min, Sec, MSec;
  DecodeDate(FDateTime, Year, Month, Day);
  DecodeTime(FDateTime, Hour, Min, Sec, MSec);
  Word* Date[3] = {&Day, &Month, &Year};
  Word* Time[3] = {&Hour, &Min, &Sec};
  Word& Part = Index <= 2 ? *Date[Index] : *Time[Index - 3];
  if (Part == Value) return;
  Part = Value;
  // Both encodings run before anything is stored, so an impossible part leaves the
  // value as it was.
  if (Index <= 2)
    FDateTime = EncodeDate(Year, Month, Day) + EncodeTime(Hour, Min, Sec, 0);
  else
    FDateTime = DatePart(FDateTime) + EncodeTime(Hour, Min, Sec, MSec);
}

void TQelHxDateTime::ApplyLoadedParts() {
  if (!FHasLoadedParts) return;
  FHasLoadedParts = false;
  const Word* P = FLoadedParts;
  Word Year, Month, Day;
  DecodeDate(FDateTime, Year, Month, Day);
  // As with SetWord: a changed date drops the milliseconds, a changed time keeps them.
  bool DateChanged = P[0] != Day || P[1] != Month || P[2] != Year;
  TDateTime Date = DateChanged ? EncodeDate(P[2], P[1], P[0]) : DatePart(FDateTime);
  FDateTime = Date + EncodeTime(P[3], P[4], P[5], DateChanged ? 0 : P[6]);
}

void TQelHxDateTime::Assign(TPersistent* Source) {
  if (auto* Other = dynamic_cast<TQelHxDateTime*>(Source)) {
    FDateTime = Other->FDateTime;
    return;
  }
  TPersistent::Assign(Source);
}
