// Bridges to Qt: the application instance and event pump, text in the user's code
// page, colours, fonts, image coding and key codes (vcl_qt.h, internal).
// Tested through tests/platform/vcl/controls_test.cpp, canvas_test.cpp and images_test.cpp.
#include "vcl/vcl_qt.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageWriter>
#include <QtWidgets/QApplication>
#include "rtl/Application.h"
#include "rtl/CodePage.h"

namespace vcl_qt {

// Converts between the class library's values and Qt's, and sets up the Qt application those
// conversions and the widgets rely on. EnsureApplication comes before any widget, which NewWidget
// sees to. Text passes through ToQ and FromQ, whose result depends on the current ANSI code page,
// and the offset, font and error message code builds on that pair. The key and mouse functions
// translate events for the routing widget classes.
void EnsureApplication() {
  static bool Done = false;
  if (Done) return;
  if (QApplication::instance() == nullptr) {
    // Kept for the life of the process, as the class library's application object is.
    static int Argc = 1;
    static char Name[] = "qelhx";
    static char* Argv[] = {Name, nullptr};
    // QApplication keeps references to the argument count and array, which is why both are static
    // and not locals.
    new QApplication(Argc, Argv);
  }
  // Installed whether the QApplication was made here or by the host, so ProcessMessages pumps Qt
  // events in both cases.
  Application->SetProcessMessagesHook([] { QCoreApplication::processEvents(); });
  Done = true;
}

QString ToQ(const AnsiString& S) {
  if (GetAnsiCodePage() == cpUtf8) return QString::fromUtf8(S.data(), qsizetype(S.size()));
  QString R;
  R.reserve(qsizetype(S.size()));
  // One byte gives one UTF-16 unit, so byte and character offsets agree in this code page.
  for (char Ch : S) R.append(QChar(char16_t(Windows1252ToUnicode(Byte(Ch)))));  // all in the BMP
  return R;
}

AnsiString FromQ(const QString& S) {
  if (GetAnsiCodePage() == cpUtf8) return S.toStdString();
  AnsiString R;
  for (QChar Ch : S) {
    Byte B = 0;
    // A character without a Windows-1252 byte becomes a question mark, so converting to Qt and
    // back is lossless but the opposite direction need not be.
    R.push_back(UnicodeToWindows1252(Ch.unicode(), B) ? char(B) : '?');
  }
  return R;
}

Integer CharsFromBytes(const AnsiString& S, Integer ByteOffset) {
  ByteOffset = std::clamp<Integer>(ByteOffset, 0, Integer(S.size()));
  // Converts the prefix and counts its UTF-16 units. In UTF-8, "aéb" with byte offset 3 has the
  // prefix "aé", which gives 2.
  return Integer(ToQ(S.substr(0, std::size_t(ByteOffset))).size());
}

Integer BytesFromChars(const AnsiString& S, Integer CharOffset) {
  QString Q = ToQ(S);
  CharOffset = std::clamp<Integer>(CharOffset, 0, Integer(Q.size()));
  // The same in reverse: character offset 2 in "aéb" takes "aé", which is 3 bytes in UTF-8.
  // Offsets out of range are clamped to the ends.
  return Integer(FromQ(Q.left(CharOffset)).size());
}

QColor ToQColor(TColor Color) {
  TColor C = ColorToRGB(Color);
  // The lowest byte of a TColor is red, so 0x0000FF becomes pure red.
  return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

// Pixel sizes throughout: the canvas and the controls measure text in pixels, and a
// form's font heights are pixels.
QFont ToQFont(const TFont* Font) {
  QFont F(ToQ(Font->Name()));
  // Old bitmap fonts are not there; the family falls back to the standard sans serif
  // (or the standard monospaced one for a fixed pitch).
  F.setStyleHint(Font->Pitch() == fpFixed ? QFont::Monospace : QFont::SansSerif);
  if (Font->Pitch() == fpFixed) F.setFixedPitch(true);
  // A negative height is the character size itself, so -13 gives 13 pixels. A positive one
  // includes the line's extra space and is scaled by 4/5, so 20 gives 16. Zero leaves Qt's default
  // size.
  if (Font->Height() < 0) F.setPixelSize(-Font->Height());
  else if (Font->Height() > 0) F.setPixelSize(std::max(1, Font->Height() * 4 / 5));
  F.setBold(Font->Style() & fsBold);
  F.setItalic(Font->Style() & fsItalic);
  F.setUnderline(Font->Style() & fsUnderline);
  F.setStrikeOut(Font->Style() & fsStrikeOut);
  return F;
}

void AssignQFont(TFont* Font, const QFont& Q) {
  Font->SetName(FromQ(Q.family()));
  // A point size becomes pixels at the 96 dots per inch that TFont::Size assumes.
  int Pixels = Q.pixelSize() > 0 ? Q.pixelSize() : int(Q.pointSizeF() * 96.0 / 72.0 + 0.5);
  // Stored as negative so that ToQFont returns the same pixel size. A 9 point font gives 9 * 96 /
  // 72 = 12 pixels and height -12.
  Font->SetHeight(-std::max(1, Pixels));
  TFontStyles S = 0;
  if (Q.bold()) S |= fsBold;
  if (Q.italic()) S |= fsItalic;
  if (Q.underline()) S |= fsUnderline;
  if (Q.strikeOut()) S |= fsStrikeOut;
  Font->SetStyle(S);
  Font->SetPitch(Q.fixedPitch() ? fpFixed : fpDefault);
}

QByteArray ReadToEnd(TStream* Stream) {
  QByteArray Data;
  char Buffer[65536];
  for (;;) {
    Int64 N = Stream->Read(Buffer, sizeof Buffer);
    // Zero is the end of the stream; a negative count also ends the loop, and what was read so far
    // is returned.
    if (N <= 0) break;
    Data.append(Buffer, qsizetype(N));
  }
  return Data;
}

QImage DecodeImage(const QByteArray& Data, const char* Format, const char* Message) {
  if (Data.isEmpty()) return QImage();
  QImage Image;
  if (!Image.loadFromData(Data, Format) || Image.isNull()) throw EInvalidGraphic(Message);
  return Image;
}

void EncodeImage(TStream* Stream, const QImage& Image, const char* Format, int Quality) {
  if (Image.isNull()) return;
  QByteArray Data;
  // Encoding goes to memory first, so nothing reaches Stream when the writer fails.
  QBuffer Buffer(&Data);
  Buffer.open(QIODevice::WriteOnly);
  QImageWriter Writer(&Buffer, Format);
  Writer.setQuality(Quality);
  if (!Writer.write(Image))
    throw EInvalidGraphic("Cannot write the image as " + AnsiString(Format) + ": " +
                          FromQ(Writer.errorString()));
  Stream->WriteBuffer(Data.constData(), Int64(Data.size()));
}

Word KeyCode(const QKeyEvent* Event) {
  int K = Event->key();
  // Qt's codes for letters and digits are their ASCII values, as the virtual key codes are, so
  // they pass unchanged.
  if ((K >= Qt::Key_A && K <= Qt::Key_Z) || (K >= Qt::Key_0 && K <= Qt::Key_9)) return Word(K);
  // F1 is 112 and the rest follow in order, so F5 gives 116.
  if (K >= Qt::Key_F1 && K <= Qt::Key_F12) return Word(112 + (K - Qt::Key_F1));
  switch (K) {
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    // Qt reports Shift+Tab as Backtab; both become VK_TAB, and the shift state tells them apart.
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Insert: return VK_INSERT;
    // Zero makes the routing skip DoKeyDown and DoKeyUp; a typed character still reaches
    // DoKeyPress.
    default: return 0;
  }
}

TShiftState ShiftOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  TShiftState S = 0;
  if (Modifiers & Qt::ShiftModifier) S |= ssShift;
  if (Modifiers & Qt::AltModifier) S |= ssAlt;
  if (Modifiers & Qt::ControlModifier) S |= ssCtrl;
  if (Buttons & Qt::LeftButton) S |= ssLeft;
  if (Buttons & Qt::RightButton) S |= ssRight;
  if (Buttons & Qt::MiddleButton) S |= ssMiddle;
  return S;
}

bool PressedChar(const QKeyEvent* Event, char& Ch) {
  QString T = Event->text();
  // Keys that type nothing have empty text, and a character above 0xFF does not fit the single
  // byte of Ch.
  if (T.size() != 1 || T[0].unicode() > 0xFF) return false;
  Ch = char(uchar(T[0].unicode()));
  return true;
}

TMouseButton ButtonOf(Qt::MouseButton Button) {
  if (Button == Qt::RightButton) return mbRight;
  if (Button == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

}  // namespace vcl_qt
