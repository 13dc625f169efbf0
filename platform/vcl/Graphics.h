// Colours, fonts, pens and brushes, the canvas that paints on a bitmap or on a
// widget's painter, the graphics (bitmaps, icons) and pictures that hold them, and
// the check boxes and 3-D edges drawn with Qt's style.
#pragma once
#include <functional>
#include <memory>
#include <vector>
#include "rtl/Classes.h"
#include "rtl/TypInfo.h"

class QPainter;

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
enum TFontPitch { fpDefault, fpVariable, fpFixed };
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
  // Fixed pitch asks Qt for a monospaced family when Name is not one.
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  void Assign(TPersistent* Source) override;
  TNotifyEvent OnChange;  // after every effective change
private:
  void Changed() { OnChange(this); }
  AnsiString FName = "MS Sans Serif";
  Integer FHeight = -11;
  TColor FColor = clWindowText;
  TFontStyles FStyle = 0;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
};

enum TPenStyle { psSolid, psDash, psDot, psClear };
// Hatched styles paint lines in the brush colour over the canvas's background colour
// (TCanvas::SetBkColor), on an 8-pixel grid aligned to the canvas origin.
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal,
                   bsCross, bsDiagCross };
extern const TTypeInfo TypeInfoPenStyle;    // "TPenStyle": psSolid ... psClear
extern const TTypeInfo TypeInfoBrushStyle;  // "TBrushStyle": bsSolid ... bsDiagCross

// Pens and brushes are plain values that the canvas reads at each call.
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

class TGraphic;
class TBitmap;

// Paints on a bitmap, or on a painter that a widget's paint event or an item
// delegate hands in (not owned; it must stay active while the canvas is used). Both
// targets give the same pixels for the same calls. Coordinates are pixels in the
// target's coordinates (the painter's, with its transformation and clipping); shapes
// take their outline from Pen and their fill from Brush. Every call saves and restores
// the painter's state, so the canvas leaves nothing set on it.
class TCanvas : public TPersistent {
public:
  explicit TCanvas(TBitmap* Target) : FTarget(Target) {}
  explicit TCanvas(QPainter* Painter) : FPainter(Painter) {}
  const char* ClassName() const override { return "TCanvas"; }
  TPen* Pen() { return &FPen; }
  TBrush* Brush() { return &FBrush; }
  TFont* Font() { return &FFont; }
  // The colour under hatched brushes; white until set.
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value) { FBkColor = Value; }
  TPoint PenPos() const { return FPenPos; }
  void MoveTo(Integer X, Integer Y) { FPenPos = {X, Y}; }
  // A line from the pen position to (X, Y), which becomes the pen position; the end
  // point itself is not painted.
  void LineTo(Integer X, Integer Y);
  void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
  // Fills R (right and bottom edges excluded) with the brush; nothing for bsClear.
  void FillRect(const TRect& R);
  void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Polygon(const std::vector<TPoint>& Points);
  void Polyline(const std::vector<TPoint>& Points);

  // Text in Font, its cell's top-left corner at (X, Y). With a solid brush the cell is
  // first filled with the brush colour; other brushes leave the background. TextOut
  // moves the pen position to the text's right end.
  void TextOut(Integer X, Integer Y, const AnsiString& Text);
  // As TextOut, clipped to R; with a solid brush all of R is filled first.
  void TextRect(const TRect& R, Integer X, Integer Y, const AnsiString& Text);
  Integer TextWidth(const AnsiString& Text) const;
  Integer TextHeight(const AnsiString& Text) const;  // the font's line height

  // Graphic at its own size with its top-left corner at (X, Y), or scaled into R.
  // Transparent parts leave the canvas as it was.
  void Draw(Integer X, Integer Y, const TGraphic* Graphic);
  void StretchDraw(const TRect& R, const TGraphic* Graphic);
  // Replaces Dest with Source of Source's canvas, scaled to fit. A source that is
  // neither a bitmap nor a painter on an image copies nothing.
  void CopyRect(const TRect& Dest, TCanvas* SourceCanvas, const TRect& Source);

  // Single pixels, for tests and small glyphs. Pixel gives clNone outside the target,
  // for a fully transparent pixel, and on a painter whose device is not an image.
  void SetPixel(Integer X, Integer Y, TColor Color);
  TColor Pixel(Integer X, Integer Y) const;

  // The GUI layer's access: runs Fn with a painter on the target, its state saved
  // and restored around the call (nothing happens without a target); a bitmap target
  // reports the change.
  void Paint(const std::function<void(QPainter&)>& Fn);

private:
  TBitmap* FTarget = nullptr;
  QPainter* FPainter = nullptr;
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  TColor FBkColor = clWhite;
  TPoint FPenPos;
};

QELHX_DECLARE_EXCEPTION(EInvalidGraphic, Exception);

// An image that a canvas can draw: a bitmap, an icon or a JPEG image (vcl/Jpeg.h).
// Streams and files hold the image in its class's format; reading data that is not a
// valid image raises EInvalidGraphic and leaves the graphic as it was.
class TGraphic : public TPersistent {
public:
  TGraphic();
  ~TGraphic() override;
  const char* ClassName() const override { return "TGraphic"; }
  Integer Width() const;
  Integer Height() const;
  bool Empty() const { return Width() == 0 || Height() == 0; }
  // Whether parts of the image let the canvas show through (see each class).
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // Reads the image from the stream's position to its end.
  virtual void LoadFromStream(TStream* Stream) = 0;
  virtual void SaveToStream(TStream* Stream) const = 0;
  // EFOpenError when the file cannot be opened.
  void LoadFromFile(const AnsiString& FileName);
  // A new graphic of the same class holding a copy of this one.
  virtual std::unique_ptr<TGraphic> Clone() const = 0;
  // Paints the image scaled into R of Canvas (what TCanvas::Draw and StretchDraw call).
  virtual void Draw(TCanvas* Canvas, const TRect& R) const;
  TNotifyEvent OnChange;  // after every change of the image
  struct TImpl;
  TImpl* Impl() const { return FImpl.get(); }  // the GUI layer's access to the pixels
protected:
  friend class TCanvas;  // reports the changes that it paints
  void Changed() { OnChange(this); }
  // Copies another graphic's pixels (of any class) and, from the same class, its
  // Transparent; false when Source is not a graphic.
  bool AssignImage(TPersistent* Source);
  std::unique_ptr<TImpl> FImpl;
  bool FTransparent = false;
};

// A 32-bit image with an alpha channel; new pixels are transparent. Streams read
// every format Qt reads (BMP, PNG, ...) and write PNG, which keeps the alpha channel.
// Transparent also drops the pixels of the bottom-left pixel's colour when drawn.
class TBitmap : public TGraphic {
public:
  TBitmap();
  TBitmap(Integer AWidth, Integer AHeight);
  ~TBitmap() override;
  const char* ClassName() const override { return "TBitmap"; }
  void SetSize(Integer AWidth, Integer AHeight);
  TCanvas* Canvas() { return &FCanvas; }
  // Takes a copy of any graphic's pixels.
  void Assign(TPersistent* Source) override;
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) const override;
  std::unique_ptr<TGraphic> Clone() const override;
  void Draw(TCanvas* Canvas, const TRect& R) const override;
  bool SaveToFile(const AnsiString& FileName) const;  // PNG
private:
  TCanvas FCanvas{this};
};

// An icon: streams in the ICO format (the first image of the file), always
// transparent where its alpha channel says so.
class TIcon : public TGraphic {
public:
  TIcon();
  ~TIcon() override;
  const char* ClassName() const override { return "TIcon"; }
  void Assign(TPersistent* Source) override;  // another icon
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) const override;
  std::unique_ptr<TGraphic> Clone() const override;
};

// Holds one graphic of any class (or none) for a property. Width and Height are 0
// without a graphic. In form files the graphic goes out as "Data": its class name
// and its stream.
class TPicture : public TPersistent {
public:
  TPicture();
  ~TPicture() override;
  const char* ClassName() const override { return "TPicture"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  TGraphic* Graphic() const { return FGraphic.get(); }
  // Takes a copy of Value (null: no graphic).
  void SetGraphic(const TGraphic* Value);
  Integer Width() const;
  Integer Height() const;
  // The class follows the file's extension: .bmp and .png a bitmap, .ico an icon,
  // .jpg and .jpeg a JPEG image; EInvalidGraphic for another extension or bad data
  // (the picture keeps its graphic then).
  void LoadFromFile(const AnsiString& FileName);
  void SaveToFile(const AnsiString& FileName) const;  // nothing without a graphic
  // A picture or a graphic is copied; null clears.
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;
  TNotifyEvent OnChange;  // the graphic was replaced or changed
protected:
  void AssignTo(TPersistent* Dest) override;  // into a graphic
private:
  void Changed() { OnChange(this); }
  void Take(std::unique_ptr<TGraphic> Value);
  void ReadData(TStream* Stream);
  void WriteData(TStream* Stream) const;
  std::unique_ptr<TGraphic> FGraphic;
};

// Creates an empty graphic of a class by its name (TBitmap, TIcon, TJPEGImage), or
// null for another name.
std::unique_ptr<TGraphic> CreateGraphicOfClass(const AnsiString& ClassName);

// ---- Check boxes and 3-D edges, drawn with the application's Qt style on any canvas.

// Frame control kinds and states, with the values of the Windows call of this name.
constexpr Cardinal DFC_BUTTON = 4;
constexpr Cardinal DFCS_BUTTONCHECK = 0x0000, DFCS_BUTTONRADIO = 0x0004,
                   DFCS_BUTTON3STATE = 0x0008, DFCS_INACTIVE = 0x0100,
                   DFCS_PUSHED = 0x0200, DFCS_CHECKED = 0x0400;
// Draws a check box (or radio button, or three-state box, whose checked state is
// "partly checked") as the style's indicator scaled into R. Only DFC_BUTTON is known;
// false for another kind.
bool DrawFrameControl(TCanvas* Canvas, const TRect& R, Cardinal Kind, Cardinal State);
// The common case: a check box, checked or not.
void DrawFrameControl(TCanvas* Canvas, const TRect& R, bool Checked);
// The style's check box indicator size.
TPoint CheckBoxIndicatorSize();
// A strip of indicator images in a 4 x 3 grid of cells of the indicator's size:
// columns unchecked, checked, unchecked pressed, checked pressed; rows check box,
// radio button, three-state box. Width / 4 and Height / 3 give the indicator size.
std::unique_ptr<TBitmap> CreateCheckBoxStrip();

// Edge rings and sides, with the values of the Windows call of this name.
constexpr Cardinal BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4,
                   BDR_SUNKENINNER = 0x8, EDGE_RAISED = 0x5, EDGE_SUNKEN = 0xA,
                   EDGE_ETCHED = 0x6, EDGE_BUMP = 0x9;
constexpr Cardinal BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8,
                   BF_TOPLEFT = 0x3, BF_BOTTOMRIGHT = 0xC, BF_RECT = 0xF,
                   BF_MIDDLE = 0x800, BF_SOFT = 0x1000, BF_ADJUST = 0x2000,
                   BF_FLAT = 0x4000, BF_MONO = 0x8000;
// Draws up to two one-pixel rings (outer, then inner) on the sides of R that Flags
// names, in the style palette's 3-D colours: raised rings light at the top and left
// and dark at the bottom and right, sunken ones the other way round. BF_MIDDLE fills
// what is inside with the button face colour; BF_ADJUST leaves in R what is inside the
// rings; BF_FLAT and BF_MONO draw flat rings (shadow, or window frame, colour).
void DrawEdge(TCanvas* Canvas, TRect& R, Cardinal Edge, Cardinal Flags);
