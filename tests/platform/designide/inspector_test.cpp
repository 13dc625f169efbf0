// The Object Inspector: rows from the editors in published order, sub-property rows,
// writing through the in-place editors (on every keystroke only for auto-update
// editors), value lists and their item drawing, the ellipsis, read-only rows, several
// components at once, the canvas reset between custom painters (checked by pixels),
// editor errors leaving the components as they were, filter, categories, expansion
// and reset to default.
#include <algorithm>
#include <gtest/gtest.h>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include "designide/DesignPackages.h"
#include "designide/ObjInsp.h"
#include "designide/VCLEditors.h"
#include "../vcl/gui_test_support.h"
#include "registration_scope.h"
#include "test_classes.h"

using namespace designide_test;

namespace {

// Writes on every keystroke.
class TLiveStringProperty : public TStringProperty {
public:
  using TStringProperty::TStringProperty;
  QELHX_PROPERTY_EDITOR(TLiveStringProperty)
  TPropertyAttributes GetAttributes() override { return TStringProperty::GetAttributes() | paAutoUpdate; }
};

// A dialog editor whose Edit writes a fixed text.
class TDialogStringProperty : public TStringProperty {
public:
  using TStringProperty::TStringProperty;
  QELHX_PROPERTY_EDITOR(TDialogStringProperty)
  TPropertyAttributes GetAttributes() override { return TStringProperty::GetAttributes() | paDialog; }
  void Edit() override { SetStrValue("from the dialog"); }
};

// Writes every selected component, then refuses.
class TFailingStringProperty : public TStringProperty {
public:
  using TStringProperty::TStringProperty;
  QELHX_PROPERTY_EDITOR(TFailingStringProperty)
  void SetValue(const AnsiString& Value) override {
    SetStrValue(Value);
    throw EPropertyError("refused " + Value);
  }
};

// Paints its value cell blue with a bold red font and leaves the canvas so.
class TLoudStringProperty : public TStringProperty, public ICustomPropertyDrawing {
public:
  using TStringProperty::TStringProperty;
  QELHX_PROPERTY_EDITOR(TLoudStringProperty)
  void PropDrawName(TCanvas* C, const TRect& R, bool) override { DefaultPropertyDrawName(this, C, R); }
  void PropDrawValue(TCanvas* C, const TRect& R, bool) override {
    C->Brush()->Color = clBlue;
    C->Font()->SetColor(clRed);
    C->Font()->SetStyle(TFontStyles(1u << fsBold));
    C->Font()->SetSize(20);
    C->Pen()->Color = clLime;
    C->SetBkColor(clYellow);
    C->TextRect(R, R.Left + 2, R.Top + 1, GetValue());
  }
};

std::vector<AnsiString> Paths(const std::vector<TInspectorRow>& Rows) {
  std::vector<AnsiString> P;
  for (const TInspectorRow& R : Rows) P.push_back(R.Path);
  return P;
}

const TInspectorRow* RowOf(const std::vector<TInspectorRow>& Rows, const AnsiString& Path) {
  for (const TInspectorRow& R : Rows)
    if (R.Path == Path) return &R;
  return nullptr;
}

class InspectorTest : public ::testing::Test {
protected:
  InspectorTest() : Form(nullptr), A(&Form), B(&Form), Inspector(nullptr) {
    Form.SetName("Form1");
    A.SetName("A");
    B.SetName("B");
    Inspector.SetRoot(&Form);
    Inspector.Widget()->resize(400, 600);
    Inspector.SetNameColumnWidth(150);
  }
  QTreeWidgetItem* Item(const AnsiString& Name) {
    for (QTreeWidgetItemIterator It(Inspector.View()); *It != nullptr; ++It)
      if ((*It)->text(0) == QString::fromStdString(Name)) return *It;
    return nullptr;
  }
  // Opens the value cell's in-place editor as a click would.
  // Opens the value cell's in-place editor as a click would (closing the one open).
  QWidget* OpenEditor(const AnsiString& Name) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!FOpen.isNull()) emit Inspector.View()->itemDelegate()->closeEditor(FOpen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTreeWidgetItem* I = Item(Name);
    EXPECT_NE(I, nullptr) << Name;
    if (I == nullptr) return nullptr;
    Inspector.View()->editItem(I, 1);
    FOpen = Inspector.View()->indexWidget(Inspector.View()->model()->index(
        Inspector.View()->indexOfTopLevelItem(I), 1));
    return FOpen;
  }
  QPointer<QWidget> FOpen;
  QImage Render() {
    Inspector.Widget()->show();
    QCoreApplication::processEvents();
    return Inspector.View()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  TGadgetForm Form;
  TGadget A, B;
  TObjectInspector Inspector;
};

TEST_F(InspectorTest, RowsFollowThePublishedOrderWithTheirEditors) {
  A.Count = 7;
  A.Flag = true;
  Inspector.SetComponent(&A);
  const std::vector<TInspectorRow> Rows = Inspector.Rows();
  EXPECT_EQ(Paths(Rows), (std::vector<AnsiString>{"Name", "Tag", "Text", "Caption", "Template", "Hint", "Count",
                                                   "Big", "Color", "Flag", "Wide", "Mode", "Small", "WideSet",
                                                   "Letter", "Ratio", "Font", "Buddy", "OnPing"}));
  struct Want { const char* Path; const char* Value; const char* Editor; };
  for (const Want& W : {Want{"Name", "A", "TComponentNameProperty"}, Want{"Count", "7", "TIntegerProperty"},
                        Want{"Flag", "True", "TBoolProperty"}, Want{"Color", "clBtnFace", "TColorProperty"},
                        Want{"Small", "[]", "TSetProperty"}, Want{"Font", "(TFont)", "TFontProperty"},
                        Want{"Mode", "mdOff", "TEnumProperty"}}) {
    SCOPED_TRACE(W.Path);
    const TInspectorRow* R = RowOf(Rows, W.Path);
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(R->Value, W.Value);
    EXPECT_EQ(R->EditorClass, W.Editor);
    EXPECT_EQ(R->Level, 0);
  }
  // Sub-property rows come with expansion, below their parent, one level down.
  Inspector.Expand("Small");
  Inspector.Expand("Font");
  const std::vector<TInspectorRow> Open = Inspector.Rows();
  const std::vector<AnsiString> P = Paths(Open);
  const auto Small = std::find(P.begin(), P.end(), "Small");
  ASSERT_NE(Small, P.end());
  EXPECT_EQ(std::vector<AnsiString>(Small + 1, Small + 4), (std::vector<AnsiString>{"Small.3", "Small.4", "Small.5"}));
  EXPECT_EQ(RowOf(Open, "Small.4")->Level, 1);
  EXPECT_EQ(RowOf(Open, "Small.4")->EditorClass, "TSetElementProperty");
  ASSERT_NE(RowOf(Open, "Font.Color"), nullptr);
  EXPECT_EQ(RowOf(Open, "Font.Color")->EditorClass, "TColorProperty");
  // A set element row writes its set; the view has the rows too.
  EXPECT_TRUE(Inspector.SetRowText("Small.4", "True"));
  EXPECT_EQ(A.Small, 1 << 4);
  EXPECT_EQ(RowOf(Inspector.Rows(), "Small")->Value, "[4]");
  ASSERT_NE(Item("Font"), nullptr);
  EXPECT_TRUE(Item("Font")->isExpanded());
  EXPECT_GT(Item("Font")->childCount(), 3);
}

TEST_F(InspectorTest, TypingWritesOnEveryKeyOnlyForAutoUpdateEditors) {
  TRegistrationScope Scope;
  RegisterPropertyEditor(&TypeInfoString, TGadget::StaticClassInfo(), "Hint", EditorClassOf<TLiveStringProperty>());
  Inspector.SetComponent(&A);
  Inspector.Widget()->show();
  struct Case { const char* Row; AnsiString TGadget::*Field; bool Live; };
  for (const Case& C : {Case{"Hint", &TGadget::Hint, true}, Case{"Text", &TGadget::Text, false}}) {
    SCOPED_TRACE(C.Row);
    QWidget* Editor = OpenEditor(C.Row);
    ASSERT_NE(Editor, nullptr);
    auto* Line = Editor->findChild<QLineEdit*>();
    ASSERT_NE(Line, nullptr);
    QTest::keyClicks(Line, "ab");
    EXPECT_EQ(A.*C.Field, C.Live ? "ab" : "");
    QTest::keyClick(Line, Qt::Key_Return);
    EXPECT_EQ(A.*C.Field, "ab");
  }
}

TEST_F(InspectorTest, ValueListsOfferTheEditorsValuesAndDrawTheirItems) {
  Inspector.SetComponent(&A);
  // Sorted, as the enumeration editor asks (paSortList).
  EXPECT_EQ(Inspector.RowValues("Mode"), (std::vector<AnsiString>{"mdAuto", "mdOff", "mdOn"}));
  EXPECT_EQ(Inspector.RowValues("Flag"), (std::vector<AnsiString>{"False", "True"}));
  EXPECT_TRUE(Inspector.RowValues("Count").empty());
  Inspector.Widget()->show();
  QWidget* Editor = OpenEditor("Mode");
  ASSERT_NE(Editor, nullptr);
  auto* Combo = Editor->findChild<QComboBox*>();
  ASSERT_NE(Combo, nullptr);
  ASSERT_EQ(Combo->count(), 3);
  const int Auto = Combo->findText("mdAuto");
  ASSERT_GE(Auto, 0);
  Combo->setCurrentIndex(Auto);
  emit Combo->activated(Auto);
  EXPECT_EQ(A.Mode, 2);
  // A double click on the name steps to the next value of the list.
  A.Flag = false;
  emit Inspector.View()->itemDoubleClicked(Item("Flag"), 0);
  EXPECT_TRUE(A.Flag);

  // The colour list's items are painted by the colour editor: a red swatch for clRed.
  QWidget* ColorEditor = OpenEditor("Color");
  ASSERT_NE(ColorEditor, nullptr);
  auto* Colors = ColorEditor->findChild<QComboBox*>();
  ASSERT_NE(Colors, nullptr);
  const int Red = Colors->findText("clRed");
  ASSERT_GE(Red, 0);
  QImage Image(120, 16, QImage::Format_RGB32);
  Image.fill(Qt::white);
  {
    QPainter P(&Image);
    QStyleOptionViewItem O;
    O.rect = QRect(0, 0, 120, 16);
    O.font = Colors->font();
    Colors->itemDelegate()->paint(&P, O, Colors->model()->index(Red, 0));
  }
  bool SawRed = false;
  for (int X = 0; X < 16; ++X)
    if (Image.pixel(X, 8) == qRgb(255, 0, 0)) SawRed = true;
  EXPECT_TRUE(SawRed);
}

TEST_F(InspectorTest, TheEllipsisRunsEditAndReadOnlyRowsRefuseText) {
  TRegistrationScope Scope;
  RegisterPropertyEditor(&TypeInfoString, TGadget::StaticClassInfo(), "Hint", EditorClassOf<TDialogStringProperty>());
  Inspector.SetComponent(&A);
  EXPECT_TRUE(Inspector.PressEllipsis("Hint"));
  EXPECT_EQ(A.Hint, "from the dialog");
  EXPECT_FALSE(Inspector.PressEllipsis("Count"));  // no dialog
  // The cell's button does the same.
  A.Hint = "";
  Inspector.Widget()->show();
  QWidget* Editor = OpenEditor("Hint");
  ASSERT_NE(Editor, nullptr);
  auto* Button = Editor->findChild<QToolButton*>();
  ASSERT_NE(Button, nullptr);
  Button->click();
  EXPECT_EQ(A.Hint, "from the dialog");

  // A set's own row is read-only: no in-place editor, and text is refused with a message.
  gui_test::TMessageBoxRecorder Messages;
  EXPECT_EQ(OpenEditor("Small"), nullptr);
  EXPECT_FALSE(Inspector.SetRowText("Small", "[3]"));
  EXPECT_EQ(A.Small, 0);
  EXPECT_EQ(Messages.Requests.size(), 1u);
}

TEST_F(InspectorTest, SeveralComponentsShowTheirCommonMultiSelectRows) {
  A.Count = 1;
  B.Count = 2;
  A.Text = B.Text = "same";
  Inspector.SetSelection({&A, &B});
  const std::vector<TInspectorRow> Rows = Inspector.Rows();
  EXPECT_EQ(RowOf(Rows, "Name"), nullptr);  // one component at a time
  ASSERT_NE(RowOf(Rows, "Count"), nullptr);
  EXPECT_EQ(RowOf(Rows, "Count")->Value, "");
  EXPECT_EQ(RowOf(Rows, "Text")->Value, "same");
  // Enter on the empty cell keeps the differing values; a value goes to both.
  EXPECT_TRUE(Inspector.SetRowText("Count", ""));
  EXPECT_EQ(A.Count, 1);
  EXPECT_EQ(B.Count, 2);
  EXPECT_TRUE(Inspector.SetRowText("Count", "9"));
  EXPECT_EQ(A.Count, 9);
  EXPECT_EQ(B.Count, 9);
  EXPECT_EQ(RowOf(Inspector.Rows(), "Count")->Value, "9");
  // With a descendant: the same rows as for two of the base class.
  TSpecialGadget Special(&Form);
  Special.Count = 9;
  Inspector.SetSelection({&A, &Special});
  EXPECT_EQ(Paths(Inspector.Rows()), Paths(Rows));
  EXPECT_EQ(RowOf(Inspector.Rows(), "Count")->Value, "9");
}

TEST_F(InspectorTest, APackagesRowsGoWithItAndComeBackFromWhatRemains) {
  A.Text = "t";
  Inspector.SetComponent(&A);
  TDesignPackage* Package = LoadDesignPackage(TEST_PACKAGE_OK);
  ASSERT_NE(Package, nullptr);
  Inspector.Rebuild();
  EXPECT_EQ(RowOf(Inspector.Rows(), "Text")->EditorClass, "TPackageStringProperty");
  EXPECT_EQ(RowOf(Inspector.Rows(), "Text")->Value, "<t>");
  UnloadDesignPackage(Package);
  EXPECT_TRUE(Inspector.Rows().empty());  // no row keeps an editor of the package
  gui_test::WaitFor([&] { return !Inspector.Rows().empty(); });
  ASSERT_NE(RowOf(Inspector.Rows(), "Text"), nullptr);
  EXPECT_EQ(RowOf(Inspector.Rows(), "Text")->EditorClass, "TStringProperty");
  Render();  // and the view paints without it
}

TEST_F(InspectorTest, ACustomPainterDoesNotBleedIntoTheNextRow) {
  A.Text = "loud";
  A.Caption = "MWMW";
  Inspector.SetComponent(&A);
  const QImage Plain = Render();
  QRect Cell = Inspector.View()->visualItemRect(Item("Caption"));
  Cell.setLeft(Inspector.NameColumnWidth());
  ASSERT_TRUE(Cell.isValid());

  TRegistrationScope Scope;
  RegisterPropertyEditor(&TypeInfoString, TGadget::StaticClassInfo(), "Text", EditorClassOf<TLoudStringProperty>());
  Inspector.Rebuild();
  const QImage Loud = Render();
  // The custom row is painted its way...
  const QRect TextCell = Inspector.View()->visualItemRect(Item("Text"));
  EXPECT_EQ(Loud.pixel(Inspector.NameColumnWidth() + 1, TextCell.center().y()), qRgb(0, 0, 255));
  // ...and the next row's value cell exactly as before.
  int Differ = 0;
  for (int Y = Cell.top(); Y <= Cell.bottom(); ++Y)
    for (int X = Cell.left(); X <= Cell.right(); ++X)
      if (Plain.pixel(X, Y) != Loud.pixel(X, Y)) ++Differ;
  EXPECT_EQ(Differ, 0);
}

TEST_F(InspectorTest, AnEditorsErrorIsShownAndLeavesTheComponentsAsTheyWere) {
  TRegistrationScope Scope;
  RegisterPropertyEditor(&TypeInfoString, TGadget::StaticClassInfo(), "Hint", EditorClassOf<TFailingStringProperty>());
  A.Count = 3;
  A.Hint = "a";
  B.Hint = "b";
  gui_test::TMessageBoxRecorder Messages;
  Inspector.SetComponent(&A);
  EXPECT_FALSE(Inspector.SetRowText("Count", "many"));
  EXPECT_EQ(A.Count, 3);
  EXPECT_FALSE(Inspector.SetRowText("Mode", "mdNever"));
  EXPECT_EQ(A.Mode, 0);
  // The editor wrote both components before it raised: both get their own value back.
  Inspector.SetSelection({&A, &B});
  EXPECT_FALSE(Inspector.SetRowText("Hint", "z"));
  EXPECT_EQ(A.Hint, "a");
  EXPECT_EQ(B.Hint, "b");
  ASSERT_EQ(Messages.Requests.size(), 3u);
  EXPECT_EQ(Messages.Requests[2].Text, "refused z");
  EXPECT_EQ(Messages.Requests[2].Type, mtError);
}

TEST_F(InspectorTest, FilterCategoriesExpansionAndResetToDefault) {
  Inspector.SetComponent(&A);
  const std::size_t All = Inspector.Rows().size();
  // Typing into the filter box narrows the rows by name, ignoring case.
  QTest::keyClicks(Inspector.FilterBox(), "CO");
  EXPECT_EQ(Paths(Inspector.Rows()), (std::vector<AnsiString>{"Count", "Color"}));
  Inspector.SetFilter("");
  EXPECT_EQ(Inspector.Rows().size(), All);

  {
    TRegistrationScope Scope;
    RegisterPropertiesInCategory("Looks", {TPropertyFilter("Color"), TPropertyFilter("Font")});
    Inspector.SetOrder(ioCategories);
    const std::vector<AnsiString> Categories = Inspector.Categories();
    ASSERT_FALSE(Categories.empty());
    EXPECT_NE(std::find(Categories.begin(), Categories.end(), "Looks"), Categories.end());
    const std::vector<TInspectorRow> Rows = Inspector.Rows();
    EXPECT_EQ(Rows.size(), All);
    EXPECT_EQ(RowOf(Rows, "Color")->Category, "Looks");
    EXPECT_EQ(RowOf(Rows, "Font")->Category, "Looks");
    EXPECT_EQ(RowOf(Rows, "Count")->Category, "Number");  // the rest by kind
    EXPECT_EQ(RowOf(Rows, "OnPing")->Category, "Event");
    // Rows of one category stand together.
    const auto C = std::find_if(Rows.begin(), Rows.end(), [](const TInspectorRow& R) { return R.Path == "Color"; });
    EXPECT_TRUE(C + 1 != Rows.end() && (C + 1)->Path == "Font");
    Inspector.SetOrder(ioPublished);
  }

  Inspector.ExpandAll();
  EXPECT_NE(RowOf(Inspector.Rows(), "Font.Name"), nullptr);
  EXPECT_NE(RowOf(Inspector.Rows(), "Small.5"), nullptr);
  Inspector.CollapseAll();
  EXPECT_EQ(Inspector.Rows().size(), All);

  A.Count = 5;
  A.Ratio = 2;
  EXPECT_TRUE(Inspector.CanResetRow("Count"));
  EXPECT_TRUE(Inspector.ResetRow("Count"));
  EXPECT_EQ(A.Count, 0);
  EXPECT_TRUE(Inspector.ResetRow("Ratio"));
  EXPECT_EQ(A.Ratio, 1.5);
  EXPECT_FALSE(Inspector.CanResetRow("Font"));  // a sub-object has no default
  EXPECT_FALSE(Inspector.CanResetRow("Name"));
}

}  // namespace
