// Internal to the GUI layer; include the unit headers (Controls.h, Forms.h, ...).
// Bridges between the layer's values and Qt's: text, colours, fonts, keys, and the
// widget classes that route Qt's events back into their controls.
#pragma once
#include <QtCore/QByteArray>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QFont>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QWidget>
#include "vcl/Controls.h"

// Every graphic is a QImage: a bitmap's ARGB32, whatever an icon or a JPEG image
// decodes to. A null image is an empty graphic.
struct TGraphic::TImpl {
  QImage Image;
};

namespace vcl_qt {

// Creates the QApplication when the host has not (a library may be used from a plain
// program) and installs the event pump into the application object's ProcessMessages.
void EnsureApplication();

template <class W, class... A>
W* NewWidget(A&&... Args) {
  EnsureApplication();
  return new W(std::forward<A>(Args)...);
}

// Byte strings are in the user's code page (UTF-8 or Windows-1252).
QString ToQ(const AnsiString& S);
AnsiString FromQ(const QString& S);
// Byte offset in S <-> character offset in ToQ(S).
Integer CharsFromBytes(const AnsiString& S, Integer ByteOffset);
Integer BytesFromChars(const AnsiString& S, Integer CharOffset);

QColor ToQColor(TColor Color);  // system colours through ColorToRGB
QFont ToQFont(const TFont* Font);
// The TFont that ToQFont maps to Q (family, pixel size, style bits, pitch), for a
// canvas that should write in a widget's font.
void AssignQFont(TFont* Font, const QFont& Q);

// The bytes of Stream from its position to its end.
QByteArray ReadToEnd(TStream* Stream);
// Decodes Data in Format (null: any format Qt reads); EInvalidGraphic(Message) when
// it is not such an image. No bytes give a null image.
QImage DecodeImage(const QByteArray& Data, const char* Format, const char* Message);
// Encodes Image in Format onto Stream (nothing for a null image); Quality -1 is Qt's
// default. EInvalidGraphic when Qt cannot write the format.
void EncodeImage(TStream* Stream, const QImage& Image, const char* Format, int Quality = -1);
// Virtual key code and shift state of a key event (0 for keys without one).
Word KeyCode(const QKeyEvent* Event);
TShiftState ShiftOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons = Qt::NoButton);
TMouseButton ButtonOf(Qt::MouseButton Button);
// The one-byte character a key event types (Enter 13, Escape 27, Backspace 8, Tab 9
// included); false for keys that type none or more than one character.
bool PressedChar(const QKeyEvent* Event, char& Ch);

// Mixes the routing of mouse presses and key presses into a Qt widget class: the
// control sees the event first (OnMouseDown, OnKeyDown); a key its handler consumed
// (Key set to 0) goes no further.
template <class Base>
class TRouted : public Base {
public:
  using Base::Base;
protected:
  void mousePressEvent(QMouseEvent* E) override {
    Base::mousePressEvent(E);
    if (TControl* C = TControl::FromWidget(this)) {
      QPoint P = E->position().toPoint();
      C->DoMouseDown(ButtonOf(E->button()), ShiftOf(E->modifiers(), E->buttons()), P.x(), P.y());
    }
  }
  void mouseReleaseEvent(QMouseEvent* E) override {
    Base::mouseReleaseEvent(E);
    if (TControl* C = TControl::FromWidget(this)) {
      QPoint P = E->position().toPoint();
      C->DoMouseUp(ButtonOf(E->button()), ShiftOf(E->modifiers(), E->buttons()), P.x(), P.y());
    }
  }
  void mouseMoveEvent(QMouseEvent* E) override {
    Base::mouseMoveEvent(E);
    if (TControl* C = TControl::FromWidget(this)) {
      QPoint P = E->position().toPoint();
      C->DoMouseMove(ShiftOf(E->modifiers(), E->buttons()), P.x(), P.y());
    }
  }
  void mouseDoubleClickEvent(QMouseEvent* E) override {
    Base::mouseDoubleClickEvent(E);
    if (TControl* C = TControl::FromWidget(this)) C->DoDblClick();
  }
  void wheelEvent(QWheelEvent* E) override {
    if (TControl* C = TControl::FromWidget(this)) {
      QPoint P = E->position().toPoint();
      if (C->DoMouseWheel(ShiftOf(E->modifiers(), E->buttons()), E->angleDelta().y(), TPoint{P.x(), P.y()})) {
        E->accept();
        return;
      }
    }
    Base::wheelEvent(E);
  }
  void focusInEvent(QFocusEvent* E) override {
    Base::focusInEvent(E);
    if (auto* C = dynamic_cast<TWinControl*>(TControl::FromWidget(this))) C->DoEnter();
  }
  void focusOutEvent(QFocusEvent* E) override {
    Base::focusOutEvent(E);
    if (auto* C = dynamic_cast<TWinControl*>(TControl::FromWidget(this))) C->DoExit();
  }
  void keyPressEvent(QKeyEvent* E) override {
    if (auto* C = dynamic_cast<TWinControl*>(TControl::FromWidget(this))) {
      Word Key = KeyCode(E);
      if (Key != 0 && C->DoKeyDown(Key, ShiftOf(E->modifiers()))) { E->accept(); return; }
      if (RoutePressedChar(C, E)) return;
    }
    Base::keyPressEvent(E);
  }
  void keyReleaseEvent(QKeyEvent* E) override {
    if (auto* C = dynamic_cast<TWinControl*>(TControl::FromWidget(this))) {
      Word Key = KeyCode(E);
      if (Key != 0) C->DoKeyUp(Key, ShiftOf(E->modifiers()));
    }
    Base::keyReleaseEvent(E);
  }
  // The typed character through DoKeyPress: true when the event is done with (the
  // character dropped, or replaced by another that was typed instead).
  bool RoutePressedChar(TWinControl* C, QKeyEvent* E) {
    char Ch = 0;
    if (!PressedChar(E, Ch)) return false;
    char Typed = Ch;
    C->DoKeyPress(Typed);
    if (Typed == Ch) return false;
    E->accept();
    if (Typed == 0) return true;
    QKeyEvent Other(QEvent::KeyPress, 0, E->modifiers(), QString(QChar(uchar(Typed))));
    Base::keyPressEvent(&Other);
    return true;
  }
};

}  // namespace vcl_qt
