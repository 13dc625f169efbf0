// terminal_png: draws text with ANSI colour codes as a terminal shows it and saves
// the picture as a PNG, so that the documents can show qel's coloured output as it
// really is. Reads standard input; understands the select-graphic-rendition codes qel
// writes (reset, bold, the eight foreground colours and their default) and drops every
// other escape sequence.
//   terminal_png OUT.png < text
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A dark terminal's palette: the normal colours and the brighter ones of bold text.
const QColor Background(0x1e, 0x1e, 0x1e);
const QColor Foreground(0xd4, 0xd4, 0xd4);
const QColor Normal[8] = {{0x00, 0x00, 0x00}, {0xcd, 0x31, 0x31}, {0x0d, 0xbc, 0x79}, {0xe5, 0xe5, 0x10},
                          {0x24, 0x72, 0xc8}, {0xbc, 0x3f, 0xbc}, {0x11, 0xa8, 0xcd}, {0xe5, 0xe5, 0xe5}};
const QColor Bright[8] = {{0x66, 0x66, 0x66}, {0xf1, 0x4c, 0x4c}, {0x23, 0xd1, 0x8b}, {0xf5, 0xf5, 0x43},
                          {0x3b, 0x8e, 0xea}, {0xd6, 0x70, 0xd6}, {0x29, 0xb8, 0xdb}, {0xff, 0xff, 0xff}};

struct TStyle {
  int Color = -1;  // 0..7, -1 the default
  bool Bold = false;
};

struct TRun {
  QString Text;
  TStyle Style;
};

using TLine = std::vector<TRun>;

void Apply(const std::string& Params, TStyle& Style) {
  std::size_t From = 0;
  do {
    const std::size_t Semi = Params.find(';', From);
    const std::string P = Params.substr(From, Semi == std::string::npos ? std::string::npos : Semi - From);
    const int Code = P.empty() ? 0 : std::stoi(P);
    if (Code == 0) Style = TStyle();
    else if (Code == 1) Style.Bold = true;
    else if (Code == 22) Style.Bold = false;
    else if (Code >= 30 && Code <= 37) Style.Color = Code - 30;
    else if (Code == 39) Style.Color = -1;
    From = Semi == std::string::npos ? std::string::npos : Semi + 1;
  } while (From != std::string::npos);
}

std::vector<TLine> Parse(const std::string& Text) {
  std::vector<TLine> Lines(1);
  TStyle Style;
  std::string Pending;
  const auto Flush = [&] {
    if (!Pending.empty()) Lines.back().push_back({QString::fromUtf8(Pending.data(), int(Pending.size())), Style});
    Pending.clear();
  };
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const char C = Text[I];
    if (C == '\033' && I + 1 < Text.size() && Text[I + 1] == '[') {
      std::size_t End = I + 2;
      while (End < Text.size() && !(Text[End] >= 0x40 && Text[End] <= 0x7e)) ++End;
      if (End == Text.size()) break;
      Flush();
      if (Text[End] == 'm') Apply(Text.substr(I + 2, End - I - 2), Style);
      I = End;
    } else if (C == '\n') {
      Flush();
      Lines.emplace_back();
    } else if (C != '\r') {
      Pending += C;
    }
  }
  Flush();
  if (Lines.back().empty()) Lines.pop_back();
  return Lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: terminal_png OUT.png < text\n";
    return 2;
  }
  QGuiApplication App(argc, argv);
  const std::string Text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  const std::vector<TLine> Lines = Parse(Text);
  QFont Font("DejaVu Sans Mono");
  Font.setStyleHint(QFont::Monospace);
  Font.setPixelSize(15);
  QFont BoldFont = Font;
  BoldFont.setBold(true);
  const QFontMetrics Metrics(Font);
  const int Cell = Metrics.horizontalAdvance(QLatin1Char('M'));
  const int Height = Metrics.height() + 2;
  const int Margin = 14;
  int Columns = 0;
  for (const TLine& L : Lines) {
    int N = 0;
    for (const TRun& R : L) N += int(R.Text.size());
    Columns = std::max(Columns, N);
  }
  QImage Image(Columns * Cell + 2 * Margin, int(Lines.size()) * Height + 2 * Margin, QImage::Format_RGB32);
  Image.fill(Background);
  QPainter Painter(&Image);
  Painter.setRenderHint(QPainter::TextAntialiasing);
  for (std::size_t Y = 0; Y < Lines.size(); ++Y) {
    int Column = 0;
    const int Baseline = Margin + int(Y) * Height + Metrics.ascent() + 1;
    for (const TRun& R : Lines[Y]) {
      const QColor Color = R.Style.Color < 0 ? (R.Style.Bold ? Bright[7] : Foreground)
                                             : (R.Style.Bold ? Bright : Normal)[R.Style.Color];
      Painter.setPen(Color);
      Painter.setFont(R.Style.Bold ? BoldFont : Font);
      // One character a cell, so that the columns line up whatever the font's kerning.
      for (const QChar Ch : R.Text) Painter.drawText(Margin + Column++ * Cell, Baseline, QString(Ch));
    }
  }
  Painter.end();
  if (!Image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::cerr << "terminal_png: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
