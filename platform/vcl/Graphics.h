// Colours, fonts, points and rectangles, bitmaps and the canvas that paints on them.
#pragma once
#include <memory>
#include <vector>
#include <functional>
#include "rtl/Classes.h"
#include "rtl/TypInfo.h"

// 32-bit colour: red in the lowest byte, then green, then blue. A value whose top byte
// is 0x80 names a system colour by the index in its low byte.
using TColor = Integer;
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000,
                 clOlive = 0x008080, clNavy = 0x800000, clPurple = 0x800080,
                 clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0,
                 clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00,
                 clWhite = 0xFFFFFF, clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6,
                 clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;
constexpr TColor clSystemColor = TColor(0x80000000u);
constexpr TColor clScrollBar = clSystemColor | 0, clBackground = clSystemColor | 1,
                 clActiveCaption = clSystemColor | 2, clInactiveCaption = clSystemColor | 3,
                 clMenu = clSystemColor | 4, clWindow = clSystemColor | 5,
                 clWindowFrame = clSystemColor | 6, clMenuText = clSystemColor | 7,
                 clWindowText = clSystemColor | 8, clCaptionText = clSystemColor | 9,
                 clActiveBorder = clSystemColor | 10, clInactiveBorder = clSystemColor | 11,
                 clAppWorkSpace = clSystemColor | 12, clHighlight = clSystemColor | 13,
                 clHighlightText = clSystemColor | 14, clBtnFace = clSystemColor | 15,
                 clBtnShadow = clSystemColor | 16, clGrayText = clSystemColor | 17,
                 clBtnText = clSystemColor | 18, clInactiveCaptionText = clSystemColor | 19,
                 clBtnHighlight = clSystemColor | 20, cl3DDkShadow = clSystemColor | 21,
                 cl3DLight = clSystemColor | 22, clInfoText = clSystemColor | 23,
                 clInfoBk = clSystemColor | 24, clHotLight = clSystemColor | 26,
                 clGradientActiveCaption = clSystemColor | 27,
                 clGradientInactiveCaption = clSystemColor | 28,
                 clMenuHighlight = clSystemColor | 29, clMenuBar = clSystemColor | 30;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

// The colour type ("TColor", an integer kind of its own) and its text forms: a colour
// constant's name ("clRed", "clBtnFace"), else "$" and eight hexadecimal digits
// ("$00123456"). StringToColor takes a name, "$" hexadecimal or decimal text and raises
// EConvertError otherwise.
extern const TTypeInfo TypeInfoColor;
AnsiString ColorToString(TColor Color);
TColor StringToColor(const AnsiString& S);
bool ColorToIdent(Integer Color, AnsiString& Ident);
bool IdentToColor(const AnsiString& Ident, Integer& Color);
// Every colour constant's name, standard colours first, then the system colours.
void GetColorValues(const std::function<void(const AnsiString&)>& Proc);
// The RGB value a colour paints with: a system colour as the GUI's palette has it (a
// fixed table of the classic values when there is no GUI yet), others as they are.
TColor ColorToRGB(TColor Color);

struct TPoint {
  Integer X = 0;
  Integer Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
  Integer Width() const { return Right - Left; }
  Integer Height() const { return Bottom - Top; }
  bool Contains(const TPoint& P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
  bool operator==(const TRect&) const = default;
};
inline TRect Rect(Integer L, Integer T, Integer R, Integer B) { return TRect{L, T, R, B}; }
inline TRect Bounds(Integer L, Integer T, Integer W, Integer H) { return TRect{L, T, L + W, T + H}; }

enum TFontStyle : Byte { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = Byte;  // a set: bit n = element n of TypeInfoFontStyle
extern const TTypeInfo TypeInfoFontStyle;   // fsBold, fsItalic, fsUnderline, fsStrikeOut
extern const TTypeInfo TypeInfoFontStyles;
using TFontCharset = Byte;
constexpr TFontCharset DEFAULT_CHARSET = 1, RUSSIAN_CHARSET = 204;

// A font description. Height < 0 is the character height in pixels (without the
// internal leading), as form files store it; Size is in points at 96 dpi.
class TFont : public TPersistent {
public:
  const char* ClassName() const override { return "TFont"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  const AnsiString& Name() const { return FName; }
  void SetName(const AnsiString& Value);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  Integer Size() const;
  void SetSize(Integer Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value) { FCharset = Value; }
  void Assign(TPersistent* Source) override;
  TNotifyEvent OnChange;  // after every effective change
private:
  void Changed() { OnChange(this); }
  AnsiString FName = "MS Sans Serif";
  Integer FHeight = -11;
  TColor FColor = clWindowText;
  TFontStyles FStyle = 0;
  TFontCharset FCharset = DEFAULT_CHARSET;
};

enum TPenStyle { psSolid, psDash, psDot, psClear };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal,
                   bsCross, bsDiagCross };
extern const TTypeInfo TypeInfoPenStyle;
extern const TTypeInfo TypeInfoBrushStyle;

class TPen : public TPersistent {
public:
  const char* ClassName() const override { return "TPen"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  void Assign(TPersistent* Source) override;
  TColor Color = clBlack;
  Integer Width = 1;
  TPenStyle Style = psSolid;
};

class TBrush : public TPersistent {
public:
  const char* ClassName() const override { return "TBrush"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  void Assign(TPersistent* Source) override;
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

class TBitmap;

// Paints on a bitmap. Coordinates are pixels; shapes take their outline from Pen and
// their fill from Brush, as the class library's canvas does.
class TCanvas : public TPersistent {
public:
  explicit TCanvas(TBitmap* Target) : FTarget(Target) {}
  const char* ClassName() const override { return "TCanvas"; }
  TPen* Pen() { return &FPen; }
  TBrush* Brush() { return &FBrush; }
  TFont* Font() { return &FFont; }
  // Text in Font at (X, Y) (its top left), on Brush unless the brush is clear.
  void TextOut(Integer X, Integer Y, const AnsiString& Text);
  // The same, clipped to R, which is filled with Brush first unless it is clear.
  void TextRect(const TRect& R, Integer X, Integer Y, const AnsiString& Text);
  Integer TextWidth(const AnsiString& Text);
  Integer TextHeight(const AnsiString& Text);
  void MoveTo(Integer X, Integer Y) { FPenPos = {X, Y}; }
  // A line from the pen position to (X, Y), which becomes the pen position; the end
  // point itself is not painted.
  void LineTo(Integer X, Integer Y);
  void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void FillRect(const TRect& R);
  void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Polygon(const std::vector<TPoint>& Points);
  void Polyline(const std::vector<TPoint>& Points);
  void SetPixel(Integer X, Integer Y, TColor Color);
  TColor Pixel(Integer X, Integer Y) const;
private:
  TBitmap* FTarget;
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  TPoint FPenPos;
};

// A 32-bit image with an alpha channel; new pixels are transparent.
class TBitmap : public TPersistent {
public:
  TBitmap();
  TBitmap(Integer AWidth, Integer AHeight);
  ~TBitmap() override;
  const char* ClassName() const override { return "TBitmap"; }
  Integer Width() const;
  Integer Height() const;
  void SetSize(Integer AWidth, Integer AHeight);
  bool Empty() const { return Width() == 0 || Height() == 0; }
  TCanvas* Canvas() { return &FCanvas; }
  void Assign(TPersistent* Source) override;
  bool SaveToFile(const AnsiString& FileName) const;  // PNG
  struct TImpl;
  TImpl* Impl() const { return FImpl.get(); }  // the GUI layer's access to the pixels
private:
  std::unique_ptr<TImpl> FImpl;
  TCanvas FCanvas{this};
};
