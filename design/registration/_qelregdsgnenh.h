// The design-time package's registration: Register, which a design host runs through
// the package's registration entry (designide/DesignPackages.h) when it loads it.
#pragma once

// Reads the editor option set (Pqelcom70.h) and registers, for each option that is
// set, in this order: the string editor for every string property (geoStringEditor),
// the hint editor for the Hint property of controls (geoHintEditor), the caption
// editor for every TCaption property (geoCaptionEditor), the font sample for TFont
// (geoFontOI), check boxes for ByteBool, Boolean, LongBool and WordBool (geoBooleanOI),
// and check boxes for the elements of TFontStyles, TBorderIcons, TMenuAnimation,
// TAnchors, TGridOptions, TOpenOptions, TFontDialogOptions, TColorDialogOptions,
// TPrintDialogOptions and TFindOptions (geoSetOI). geoBrushEditor registers nothing.
// Errors of the option store propagate, and nothing is registered then.
void Register();
