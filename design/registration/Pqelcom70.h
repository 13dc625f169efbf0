// The design-time package's editor option set, its per-user store, and the loader of
// JPEG resources into pictures.
#pragma once
#include "rtl/Modules.h"
#include "rtl/System.h"

class TPicture;

// One switch of the package's enhanced editors; the ordinal is its bit in the stored
// integer.
enum TQelDsgnGlobalEditorOption : Byte {
  geoBrushEditor,    // stored and shown, but Register does nothing for it
  geoCaptionEditor,  // the caption editor for every TCaption property
  geoHintEditor,     // the hint editor for the Hint property of controls
  geoStringEditor,   // the string editor for every string property
  geoFontOI,         // the font sample for every font property
  geoBooleanOI,      // check boxes for the four boolean types
  geoSetOI,          // check boxes for the elements of ten set types
};
// A set of options: bit n holds the member of ordinal n (bits 7 and above are never set).
using TQelDsgnGlobalEditorOptions = Byte;

constexpr TQelDsgnGlobalEditorOptions QelDsgnGlobalEditorOption(TQelDsgnGlobalEditorOption Member) {
  return TQelDsgnGlobalEditorOptions(1u << Member);
}
constexpr bool QelDsgnHasOption(TQelDsgnGlobalEditorOptions Set, TQelDsgnGlobalEditorOption Member) {
  return (Set & QelDsgnGlobalEditorOption(Member)) != 0;
}

// The option store: a value of the current user's store (TRegIniFile, rtl/Registry.h),
// the option integer as decimal text, 127 (every option) when missing.
constexpr const char* QelDsgnOptionsKey = "SOFTWARE\\Tarnwell\\Qel-Tools 2003";
constexpr const char* QelDsgnOptionsSection = "Shared";
constexpr const char* QelDsgnOptionsValue = "EditorOptions";
constexpr Integer QelDsgnDefaultOptions = 127;

// The members whose bits 0 to 6 are set in Value; higher bits are ignored, so 255 and
// 383 give the same set as 127.
TQelDsgnGlobalEditorOptions QelDsgnIntToOptions(Integer Value);
// The stored integer of a set: 0 to 127.
Integer QelDsgnOptionsToInt(TQelDsgnGlobalEditorOptions Options);
// Reads the option set from the store, afresh at every call. ERegistryException when
// the store cannot be read (a folder that cannot be entered, a damaged file); a
// missing value is no error and gives every option.
TQelDsgnGlobalEditorOptions QelDsgnGetOptions();

// Puts the resource Name of type "JPEG" of the module Instance into Picture as a JPEG
// image (the picture takes a copy). EResNotFound when the module has no such
// resource, before anything is assigned; an empty resource leaves the picture as it
// was; EInvalidGraphic for data that is no JPEG image (the picture keeps its graphic).
void QelDsgnGetJPEGResource(HINSTANCE Instance, const AnsiString& Name, TPicture* Picture);
