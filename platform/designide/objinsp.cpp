// The Object Inspector over a QTreeWidget (ObjInsp.h): rows made from the property
// editors, cells painted through the editors' drawing interface on a canvas bound to
// the view's painter, in-place editors made from the editors' attributes.
// Tested by tests/platform/designide/inspector_test.cpp.
#include "designide/ObjInsp.h"

#include <algorithm>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>
#include "designide/DesignPackages.h"
#include "designide/VCLEditors.h"
#include "rtl/TypInfo.h"
#include "vcl/Dialogs.h"
#include "vcl/vcl_qt.h"

using vcl_qt::FromQ;
using vcl_qt::ToQ;

// Shows the properties of the selected objects as a two-column tree and writes edits back through
// their property editors. The nodes under FRoots are the model; a view item holds only a name and
// a raw node pointer, so FillView can drop and remake the items after a change of filter, order or
// expansion. For the same reason the view is cleared before the nodes are. Children are made on
// the first expansion or path lookup. Text entry, dialogs and resets end in Guarded, which takes a
// snapshot, runs the write, and on an exception restores the old values and reports it.
struct TObjectInspector::TNode {
  TPropertyEditorPtr Editor;
  TNode* Parent = nullptr;
  AnsiString Name;
  AnsiString Path;
  Integer Level = 0;
  bool Expanded = false;
  bool ChildrenMade = false;
  std::vector<std::unique_ptr<TNode>> Children;
  bool HasChildren() const { return (Attributes & paSubProperties) != 0; }
  TPropertyAttributes Attributes = 0;
};

// The designer the inspector's editors report to: a write repaints the values.
class TObjectInspector::TInspectorDesigner : public TDesigner {
public:
  // The inspector owns this designer through a unique_ptr, so the raw back pointer stays valid for
  // the designer's life.
  explicit TInspectorDesigner(TObjectInspector* Owner) : FOwner(Owner) {}
  // Nodes cache no values, so a repaint is enough to show a write; the rows themselves are not
  // remade.
  void Modified() override {
    TDesigner::Modified();
    FOwner->RefreshValues();
    FOwner->OnModified(FOwner);
  }
private:
  TObjectInspector* FOwner;
};

namespace {

// Each property row stores its node's address under this role in column 0. Category headers leave
// it unset, and it then reads back as null.
constexpr int kNodeRole = Qt::UserRole + 1;

// Null when the control found is not an inspector; the delegate tests for that before using it.
TObjectInspector* InspectorOf(const QWidget* W) {
  return dynamic_cast<TObjectInspector*>(TControl::FromWidget(W));
}

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which bytes above 127 would be where char is signed.
AnsiString Lower(const AnsiString& S) {
  AnsiString R = S;
  std::transform(R.begin(), R.end(), R.begin(), [](unsigned char C) { return char(std::tolower(C)); });
  return R;
}

// The category of a property no registration puts anywhere: the kind of its value.
AnsiString KindCategory(const TPropInfo* Prop) {
  // An editor may have no property info; its row still needs a category to be listed under.
  if (Prop == nullptr) return "Other";
  switch (Prop->PropType()->Kind) {
    case tkInteger: case tkInt64: case tkFloat: return "Number";
    case tkChar: case tkString: return "Text";
    case tkEnumeration: return "Choice";
    case tkSet: return "Set";
    case tkClass: return "Object";
    case tkMethod: return "Event";
    case tkUnknown: break;
  }
  return "Other";
}
// Every string KindCategory can return must be here: Categories walks only the registered names
// and this list, so a kind left out would lose its rows in category order.
const char* const kKindOrder[] = {"Text", "Number", "Choice", "Set", "Object", "Event", "Other"};

// The drop-down's items, painted through the editor's list drawing.
class TListItemDelegate : public QStyledItemDelegate {
public:
  TListItemDelegate(QObject* Parent, TPropertyEditorPtr Editor, TObjectInspector* Inspector)
      : QStyledItemDelegate(Parent), FEditor(std::move(Editor)), FInspector(Inspector) {}
  void paint(QPainter* P, const QStyleOptionViewItem& O, const QModelIndex& I) const override {
    auto* Drawing = Supports<ICustomPropertyListDrawing>(FEditor.get());
    // Editors without list drawing get Qt's standard item painting.
    if (Drawing == nullptr) { QStyledItemDelegate::paint(P, O, I); return; }
    const bool Sel = O.state & QStyle::State_Selected;
    TCanvas Canvas(P);
    FInspector->ResetCanvas(&Canvas, Sel);
    const QRect R = O.rect;
    // QRect's right() and bottom() name the last pixel inside, while this rectangle ends one past
    // it: an item at left 10 and 50 wide has right() 59 and is passed as 60.
    Drawing->ListDrawValue(FromQ(I.data().toString()), &Canvas, Rect(R.left(), R.top(), R.right() + 1, R.bottom() + 1), Sel);
  }
  QSize sizeHint(const QStyleOptionViewItem& O, const QModelIndex& I) const override {
    QSize S = QStyledItemDelegate::sizeHint(O, I);
    auto* Drawing = Supports<ICustomPropertyListDrawing>(FEditor.get());
    if (Drawing == nullptr) return S;
    // Measuring needs a canvas with the view's font, but a size hint comes without a painter, so a
    // one-pixel image supplies one. Nothing drawn on it is kept.
    QImage Scratch(1, 1, QImage::Format_ARGB32);
    QPainter P(&Scratch);
    TCanvas Canvas(&P);
    FInspector->ResetCanvas(&Canvas, false);
    // Qt's own size is the starting value, so an editor that leaves a measure alone keeps the
    // standard width or height.
    Integer W = S.width(), H = S.height();
    const AnsiString V = FromQ(I.data().toString());
    Drawing->ListMeasureWidth(V, &Canvas, W);
    Drawing->ListMeasureHeight(V, &Canvas, H);
    return QSize(W, H);
  }
private:
  TPropertyEditorPtr FEditor;
  TObjectInspector* FInspector;
};

// The value cell's in-place editor: a line edit or a drop-down, with an ellipsis
// button for dialog editors.
class TCellEditor : public QWidget {
public:
  TCellEditor(QWidget* Parent, TObjectInspector* Inspector, TObjectInspector::TNode* Node)
      : QWidget(Parent), FInspector(Inspector), FNode(Node) {
    auto* L = new QHBoxLayout(this);
    L->setContentsMargins(0, 0, 0, 0);
    L->setSpacing(0);
    const TPropertyAttributes A = Node->Attributes;
    const bool ReadOnly = A & paReadOnly;
    // A read-only property gets the plain line below even when it has a value list, since no pick
    // could be written.
    if (A & paValueList && !ReadOnly) {
      Combo = new QComboBox(this);
      // Editable, so that a value missing from the list can be typed; it is also what makes
      // lineEdit() below return a widget.
      Combo->setEditable(true);
      // Without this, Enter on typed text would add that text to the drop-down.
      Combo->setInsertPolicy(QComboBox::NoInsert);
      for (const AnsiString& V : Inspector->ValuesOf(Node)) Combo->addItem(ToQ(V));
      // A view does not take ownership of its delegate, so the combo box is made its parent and
      // deletes it.
      Combo->setItemDelegate(new TListItemDelegate(Combo, Node->Editor, Inspector));
      Line = Combo->lineEdit();
      // The signal comes only from a user's pick, so filling the list or setting the text in code
      // commits nothing.
      QObject::connect(Combo, &QComboBox::activated, this, [this](int) { Commit(); });
      L->addWidget(Combo, 1);
    } else {
      Line = new QLineEdit(this);
      Line->setFrame(false);
      Line->setReadOnly(ReadOnly);
      L->addWidget(Line, 1);
    }
    Line->setMaxLength(Node->Editor->GetEditLimit());
    // textEdited fires for typing but not for setText, so loading the value into the line does not
    // write it back.
    if (A & paAutoUpdate)
      QObject::connect(Line, &QLineEdit::textEdited, this, [this](const QString& T) {
        // The result is ignored and the line is not refilled here, so the text under the cursor is
        // not rewritten between keystrokes.
        FInspector->ApplyText(FNode, FromQ(T));
      });
    QObject::connect(Line, &QLineEdit::returnPressed, this, [this] { Commit(); });
    if (A & paDialog) {
      auto* B = new QToolButton(this);
      B->setText("...");
      // A click must not take the focus from the line, because the view treats focus leaving the
      // cell as the end of editing.
      B->setFocusPolicy(Qt::NoFocus);
      QObject::connect(B, &QToolButton::clicked, this, [this] {
        FInspector->RunEdit(FNode);
        // The dialog may have changed the value, so the line reads it again from the editor.
        Line->setText(ToQ(FNode->Editor->GetVisualValue()));
      });
      L->addWidget(B);
    }
    // The view focuses the cell editor as a whole; the proxy passes that on to the part that takes
    // the typing.
    setFocusProxy(Combo != nullptr ? static_cast<QWidget*>(Combo) : Line);
    Line->setText(ToQ(Node->Editor->GetVisualValue()));
  }
  // Enter, a pick from the list, or leaving the cell.
  void Commit() {
    // This is the case of a read-only property with a dialog: only its button can change the
    // value, so there is no text to write.
    if (Line->isReadOnly()) return;
    const AnsiString Text = FromQ(Line->text());
    // The line is refilled from the editor, so a refused entry gives way to the value in force and
    // an accepted one to the editor's own spelling.
    if (!FInspector->ApplyText(FNode, Text)) Line->setText(ToQ(FNode->Editor->GetVisualValue()));
    else Line->setText(ToQ(FNode->Editor->GetVisualValue()));
  }
  // Stays null when the cell is a plain line edit. Line is set in both cases, here to the combo
  // box's inner edit.
  QComboBox* Combo = nullptr;
  QLineEdit* Line = nullptr;
private:
  TObjectInspector* FInspector;
  TObjectInspector::TNode* FNode;
};

class TInspectorDelegate : public QStyledItemDelegate {
public:
  TInspectorDelegate(QTreeWidget* View) : QStyledItemDelegate(View), FView(View) {}
  void paint(QPainter* P, const QStyleOptionViewItem& O, const QModelIndex& I) const override {
    TObjectInspector* Inspector = InspectorOf(FView);
    TObjectInspector::TNode* Node = Inspector != nullptr ? Inspector->NodeOfItem(I.internalPointer()) : nullptr;
    const QRect Q = O.rect;
    const TRect R = Rect(Q.left(), Q.top(), Q.right() + 1, Q.bottom() + 1);
    // No node behind the index means a header row, which is drawn entirely here and never reaches
    // an editor.
    if (Node == nullptr) {  // a category's header
      P->save();
      P->fillRect(Q, vcl_qt::ToQColor(clBtnFace));
      QFont F = O.font;
      F.setBold(true);
      P->setFont(F);
      P->setPen(vcl_qt::ToQColor(clBtnText));
      P->drawText(Q.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, I.data().toString());
      P->restore();
      return;
    }
    // The selected state is passed on as it is; PaintCell decides which column shows it.
    const bool Sel = O.state & QStyle::State_Selected;
    // One canvas per painter, reset before every call.
    if (FCanvas == nullptr || FPainter != P) {
      FCanvas = std::make_unique<TCanvas>(P);
      FPainter = P;
    }
    Inspector->PaintCell(Node, I.column(), FCanvas.get(), R, Sel);
    // The grid lines between rows and columns.
    P->save();
    P->setPen(vcl_qt::ToQColor(clBtnFace));
    // The line takes the cell's last pixel row, which updateEditorGeometry leaves uncovered.
    P->drawLine(Q.bottomLeft(), Q.bottomRight());
    // Only the name column draws a right edge, so a single line separates the two columns.
    if (I.column() == 0) P->drawLine(Q.topRight(), Q.bottomRight());
    P->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& O, const QModelIndex& I) const override {
    QSize S = QStyledItemDelegate::sizeHint(O, I);
    // Must stay the same formula as RowHeight, which reports this height to callers.
    S.setHeight(QFontMetrics(O.font).height() + 4);
    return S;
  }
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex& I) const override {
    TObjectInspector* Inspector = InspectorOf(FView);
    TObjectInspector::TNode* Node = Inspector != nullptr ? Inspector->NodeOfItem(I.internalPointer()) : nullptr;
    // Names cannot be edited; returning null makes the view open no editor.
    if (Node == nullptr || I.column() != 1) return nullptr;
    const TPropertyAttributes A = Node->Attributes;
    // A read-only property that has a dialog still needs the cell editor, for its button.
    if ((A & paReadOnly) && !(A & paDialog)) return nullptr;
    return new TCellEditor(Parent, Inspector, Node);
  }
  // Left empty because TCellEditor loads its own text when constructed, and the model holds no
  // value to load.
  void setEditorData(QWidget*, const QModelIndex&) const override {}
  // The view calls this when it commits the cell. The text goes to the property through Commit,
  // not to the model.
  void setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex&) const override {
    if (auto* E = dynamic_cast<TCellEditor*>(Editor)) E->Commit();
  }
  void updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& O, const QModelIndex&) const override {
    // One pixel shorter than the cell, so that the grid line under the row stays visible.
    Editor->setGeometry(O.rect.adjusted(0, 0, 0, -1));
  }
private:
  QTreeWidget* FView;
  // Mutable because paint is const. It is kept between cells drawn with the same painter and
  // replaced when the painter differs.
  mutable std::unique_ptr<TCanvas> FCanvas;
  mutable QPainter* FPainter = nullptr;
};

class TInspectorView : public vcl_qt::TRouted<QTreeWidget> {
public:
  TInspectorView() {
    setColumnCount(2);
    setHeaderLabels({"Property", "Value"});
    setItemDelegate(new TInspectorDelegate(this));
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Lets the view measure one row for all, which holds because the delegate takes the height
    // from the font alone.
    setUniformRowHeights(true);
    setIndentation(12);
    setAlternatingRowColors(false);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
  }
  QTreeWidgetItem* ItemFromIndex(const QModelIndex& I) const { return itemFromIndex(I); }
};

}  // namespace

// ---- TObjectInspector

TObjectInspector::TObjectInspector(TComponent* AOwner)
    : TWinControl(AOwner, vcl_qt::NewWidget<QWidget>()), FDesigner(std::make_unique<TInspectorDesigner>(this)) {
  auto* Layout = new QVBoxLayout(FWidget);
  Layout->setContentsMargins(1, 1, 1, 1);
  Layout->setSpacing(2);
  auto* Bar = new QHBoxLayout;
  Bar->setSpacing(2);
  FFilterBox = new QLineEdit(FWidget);
  FFilterBox->setPlaceholderText("Filter properties");
  FFilterBox->setClearButtonEnabled(true);
  Bar->addWidget(FFilterBox, 1);
  auto Tool = [this, Bar](const char* Text, const char* Tip) {
    auto* B = new QToolButton(FWidget);
    B->setText(Text);
    B->setToolTip(Tip);
    Bar->addWidget(B);
    return B;
  };
  QToolButton* ByCategory = Tool("Categories", "Arrange the properties by category");
  ByCategory->setCheckable(true);
  QToolButton* Plus = Tool("+", "Expand all");
  QToolButton* Minus = Tool("-", "Collapse all");
  Layout->addLayout(Bar);
  auto* View = new TInspectorView;
  FView = View;
  Layout->addWidget(FView, 1);
  FView->setParent(FWidget);

  QObject::connect(FFilterBox, &QLineEdit::textChanged, FWidget, [this](const QString& T) {
    // SetFilter writes this box as well. It stores FFilter first, so the signal caused by its own
    // setText finds both equal and stops here.
    if (FromQ(T) != FFilter) SetFilter(FromQ(T));
  });
  QObject::connect(ByCategory, &QToolButton::toggled, FWidget, [this](bool On) {
    SetOrder(On ? ioCategories : ioPublished);
  });
  QObject::connect(Plus, &QToolButton::clicked, FWidget, [this] { ExpandAll(); });
  QObject::connect(Minus, &QToolButton::clicked, FWidget, [this] { CollapseAll(); });
  // FillView's setExpanded calls raise this signal too; NodeExpanded ignores them while FFilling
  // is set.
  QObject::connect(FView, &QTreeWidget::itemExpanded, FWidget, [this](QTreeWidgetItem* Item) {
    if (TNode* N = NodeOfItem(Item)) NodeExpanded(N, true);
  });
  QObject::connect(FView, &QTreeWidget::itemCollapsed, FWidget, [this](QTreeWidgetItem* Item) {
    if (TNode* N = NodeOfItem(Item)) NodeExpanded(N, false);
  });
  // A double click on a row's name runs its editor's Edit: the dialog, or the next
  // value of the list.
  QObject::connect(FView, &QTreeWidget::itemDoubleClicked, FWidget, [this](QTreeWidgetItem* Item, int Column) {
    TNode* N = NodeOfItem(Item);
    if (N == nullptr || Column != 0) return;
    const TPropertyAttributes A = N->Attributes;
    if ((A & paDialog) || ((A & paValueList) && !(A & paReadOnly))) RunEdit(N);
  });
  QObject::connect(FView, &QTreeWidget::customContextMenuRequested, FWidget, [this](const QPoint& At) {
    TNode* N = NodeOfItem(FView->itemAt(At));
    QMenu Menu;
    QAction* Reset = Menu.addAction("Reset to default");
    // The test goes by path, as in ResetRow, so the menu and the programmatic reset follow one
    // rule.
    Reset->setEnabled(N != nullptr && CanResetRow(N->Path));
    Menu.addSeparator();
    QAction* Categories = Menu.addAction("Arrange by category");
    Categories->setCheckable(true);
    Categories->setChecked(FOrder == ioCategories);
    QAction* All = Menu.addAction("Expand all");
    QAction* None = Menu.addAction("Collapse all");
    // The position comes in viewport coordinates, hence the mapping through the viewport. A
    // dismissed menu returns null, which matches none of the actions.
    QAction* Chosen = Menu.exec(FView->viewport()->mapToGlobal(At));
    if (Chosen == Reset && N != nullptr) RunReset(N);
    else if (Chosen == Categories) SetOrder(FOrder == ioCategories ? ioPublished : ioCategories);
    else if (Chosen == All) ExpandAll();
    else if (Chosen == None) CollapseAll();
  });
  // A package going away takes its editors: the rows go first, and come back from
  // the registrations that remain.
  FUnloadListener = AddDesignPackageUnloadListener([this](TDesignPackage*) {
    FView->clear();
    FRoots.clear();
    // The rebuild waits for the event loop instead of running inside the listener, and FWidget as
    // context cancels it if the widget goes first. With FRoots emptied above, Rebuild finds no
    // open paths, so the rows come back collapsed.
    QTimer::singleShot(0, FWidget, [this] { Rebuild(); });
  });
  SetTabStop(true);
}

TObjectInspector::~TObjectInspector() {
  // The listener captures this, so it must be gone before the object is.
  RemoveDesignPackageUnloadListener(FUnloadListener);
  DetachWidget();
  FView->clear();
  FRoots.clear();
}

TDesigner* TObjectInspector::Designer() const { return FDesigner.get(); }

void TObjectInspector::SetRoot(TComponent* Root) { FDesigner->SetRoot(Root); }

void TObjectInspector::SetSelection(const std::vector<TPersistent*>& Objects) {
  FSelection.clear();
  // Null entries are dropped here, so the rest of the code can use FSelection without testing for
  // them.
  for (TPersistent* O : Objects)
    if (O != nullptr) FSelection.push_back(O);
  // The first object becomes the root only when none is set, and a root once set stays for later
  // selections. An object that is not a component leaves it null.
  if (FDesigner->Root() == nullptr && !FSelection.empty())
    FDesigner->SetRoot(dynamic_cast<TComponent*>(FSelection.front()));
  // Unlike Rebuild, a new selection does not carry over which rows were open.
  FView->clear();
  FRoots.clear();
  MakeRoots();
  FillView();
}

// Remakes the nodes for the same selection. Open rows are remembered by path, because the node
// pointers do not survive.
void TObjectInspector::Rebuild() {
  std::vector<AnsiString> Open;
  // Children of a closed node are visited too, so a nested row left open under a closed parent is
  // remembered.
  std::function<void(const TNode*)> Collect = [&](const TNode* N) {
    if (N->Expanded) Open.push_back(N->Path);
    for (const auto& C : N->Children) Collect(C.get());
  };
  for (const auto& R : FRoots) Collect(R.get());
  FView->clear();
  FRoots.clear();
  MakeRoots();
  // A path that no longer exists is skipped. For "Font" and "Font.Style", the second lookup goes
  // through Font's children, which the first has already made.
  for (const AnsiString& P : Open)
    if (TNode* N = Find(P)) { MakeChildren(N); N->Expanded = true; }
  FillView();
}

void TObjectInspector::RefreshValues() { FView->viewport()->update(); }

void TObjectInspector::MakeRoots() {
  // With nothing selected there are no editors to ask for, and the inspector stays empty.
  if (FSelection.empty()) return;
  GetComponentProperties(FDesigner.get(), FSelection, [this](const TPropertyEditorPtr& E) {
    auto N = std::make_unique<TNode>();
    N->Editor = E;
    N->Name = E->GetName();
    N->Path = N->Name;
    // The attributes are read once, here; a change in what the editor reports shows only after the
    // nodes are remade.
    N->Attributes = E->GetAttributes();
    FRoots.push_back(std::move(N));
  });
}

// Safe to repeat: the flag lets the editor list its sub-properties only once per node.
void TObjectInspector::MakeChildren(TNode* Node) {
  if (Node->ChildrenMade || !Node->HasChildren()) return;
  // Set before the call, so that an editor which lists nothing is not asked again; an empty
  // Children could not tell the two cases apart.
  Node->ChildrenMade = true;
  Node->Editor->GetProperties([Node](const TPropertyEditorPtr& E) {
    auto C = std::make_unique<TNode>();
    C->Editor = E;
    C->Parent = Node;
    C->Name = E->GetName();
    // A child "Size" of the root "Font" gets the path "Font.Size", the form that Find takes apart
    // again.
    C->Path = Node->Path + "." + C->Name;
    C->Level = Node->Level + 1;
    C->Attributes = E->GetAttributes();
    Node->Children.push_back(std::move(C));
  });
}

// Walks the path one name at a time, ignoring case, and makes children on the way, so a row never
// expanded can be found. For "Font.Style" the dot is at 4: "Font" is matched among the roots, then
// "Style" from position 5 among its children.
TObjectInspector::TNode* TObjectInspector::Find(const AnsiString& Path) {
  std::vector<std::unique_ptr<TNode>>* Level = &FRoots;
  TNode* Found = nullptr;
  std::size_t Start = 0;
  // The equal case covers an empty path and a trailing dot: both leave an empty part, which
  // matches no named row and returns null.
  while (Start <= Path.size()) {
    std::size_t Dot = Path.find('.', Start);
    const AnsiString Part = Path.substr(Start, Dot == AnsiString::npos ? AnsiString::npos : Dot - Start);
    Found = nullptr;
    for (auto& N : *Level)
      if (Lower(N->Name) == Lower(Part)) { Found = N.get(); break; }
    if (Found == nullptr || Dot == AnsiString::npos) return Found;
    MakeChildren(Found);
    Level = &Found->Children;
    Start = Dot + 1;
  }
  return nullptr;
}

// Also takes the delegate's internalPointer, which for a QTreeWidget index is the item. Null in
// gives null out, and a header gives null as well.
TObjectInspector::TNode* TObjectInspector::NodeOfItem(const void* Item) const {
  if (Item == nullptr) return nullptr;
  auto* I = static_cast<QTreeWidgetItem*>(const_cast<void*>(Item));
  return reinterpret_cast<TNode*>(I->data(0, kNodeRole).value<quintptr>());
}

bool TObjectInspector::Passes(const TNode* Node) const {
  if (FFilter.empty()) return true;
  if (Lower(Node->Name).find(Lower(FFilter)) != AnsiString::npos) return true;
  // A parent stays visible for a matching child, so that the child can be reached. Only children
  // already made are searched; filtering makes no new ones.
  for (const auto& C : Node->Children)
    if (Passes(C.get())) return true;
  // A row under a parent that matches stays with it.
  for (const TNode* P = Node->Parent; P != nullptr; P = P->Parent)
    if (Lower(P->Name).find(Lower(FFilter)) != AnsiString::npos) return true;
  return false;
}

AnsiString TObjectInspector::CategoryOf(const TNode* Node) const {
  const TPropInfo* Prop = Node->Editor->GetPropInfo();
  // With several objects selected, the class of the first decides the category.
  const TClassInfo* Class = Node->Editor->GetComponent(0)->ClassInfo();
  AnsiString C = Prop != nullptr ? GetPropertyCategory(Class, Prop) : AnsiString();
  return C.empty() ? KindCategory(Prop) : C;
}

std::vector<AnsiString> TObjectInspector::Categories() const {
  std::vector<AnsiString> Result;
  // Published order has no categories, so callers get an empty list.
  if (FOrder != ioCategories) return Result;
  // Registered categories come first, in their own order, followed by the kinds of value.
  std::vector<AnsiString> Order = GetPropertyCategoryNames();
  for (const char* K : kKindOrder) Order.push_back(K);
  for (const AnsiString& C : Order) {
    // A registered category may share its name with a kind; the first place in the order wins and
    // it is listed once.
    if (std::find(Result.begin(), Result.end(), C) != Result.end()) continue;
    for (const auto& R : FRoots)
      if (Passes(R.get()) && CategoryOf(R.get()) == C) { Result.push_back(C); break; }
  }
  return Result;
}

void TObjectInspector::FillView() {
  // Keeps the signals raised by setExpanded below from being taken for a user's click.
  FFilling = true;
  FView->clear();
  std::function<void(TNode*, QTreeWidgetItem*)> Add = [&](TNode* N, QTreeWidgetItem* Parent) {
    // Leaving out a node leaves out its whole branch, which loses no match because Passes accepts
    // the parent of any passing child.
    if (!Passes(N)) return;
    auto* Item = Parent != nullptr ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(FView);
    Item->setData(0, kNodeRole, quintptr(N));
    Item->setText(0, ToQ(N->Name));
    Item->setFlags(Item->flags() | Qt::ItemIsEditable);
    // The children may not be made yet, and without child items Qt would show no expander to
    // click.
    if (N->HasChildren()) Item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    for (const auto& C : N->Children) Add(C.get(), Item);
    Item->setExpanded(N->Expanded);
  };
  if (FOrder == ioPublished) {
    for (const auto& R : FRoots) Add(R.get(), nullptr);
  } else {
    for (const AnsiString& C : Categories()) {
      auto* Header = new QTreeWidgetItem(FView);
      Header->setText(0, ToQ(C));
      Header->setFirstColumnSpanned(true);
      // Enabled only, so a header can be neither selected nor edited.
      Header->setFlags(Qt::ItemIsEnabled);
      for (const auto& R : FRoots)
        if (CategoryOf(R.get()) == C) Add(R.get(), Header);
      Header->setExpanded(true);
    }
  }
  FFilling = false;
}

// Adds the new rows under the existing item. Calling FillView here would delete that item while
// its own expansion signal is still being handled.
void TObjectInspector::NodeExpanded(TNode* Node, bool Expanded) {
  if (FFilling || Node->Expanded == Expanded) return;
  Node->Expanded = Expanded;
  if (!Expanded || Node->ChildrenMade) return;
  MakeChildren(Node);
  // Adding the new rows to the expanding item: find it again, since filling is done.
  QTreeWidgetItemIterator It(FView);
  for (; *It != nullptr; ++It)
    if (NodeOfItem(*It) == Node) break;
  // The node may have no item in the view, and then there is nothing to add to.
  if (*It == nullptr) return;
  FFilling = true;
  for (const auto& C : Node->Children) {
    if (!Passes(C.get())) continue;
    auto* Item = new QTreeWidgetItem(*It);
    Item->setData(0, kNodeRole, quintptr(C.get()));
    Item->setText(0, ToQ(C->Name));
    Item->setFlags(Item->flags() | Qt::ItemIsEditable);
    if (C->HasChildren()) Item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  }
  FFilling = false;
}

// Lists rows depth first and passes over the children of closed nodes, as the view shows them.
// Every row below a root carries that root's category.
void TObjectInspector::CollectRows(const TNode* Node, const AnsiString& Category,
                                   std::vector<TInspectorRow>& Out) const {
  if (!Passes(Node)) return;
  TInspectorRow R;
  R.Name = Node->Name;
  R.Path = Node->Path;
  R.Value = Node->Editor->GetVisualValue();
  R.EditorClass = Node->Editor->ClassName();
  R.Attributes = Node->Attributes;
  R.Level = Node->Level;
  R.Category = Category;
  R.Expanded = Node->Expanded;
  Out.push_back(R);
  if (Node->Expanded)
    for (const auto& C : Node->Children) CollectRows(C.get(), Category, Out);
}

std::vector<TInspectorRow> TObjectInspector::Rows() const {
  std::vector<TInspectorRow> Out;
  if (FOrder == ioPublished) {
    for (const auto& R : FRoots) CollectRows(R.get(), AnsiString(), Out);
  } else {
    for (const AnsiString& C : Categories())
      for (const auto& R : FRoots)
        if (CategoryOf(R.get()) == C) CollectRows(R.get(), C, Out);
  }
  return Out;
}

// Null for an unknown path. The lookup may make children on the way.
TPropertyEditorPtr TObjectInspector::Editor(const AnsiString& Path) {
  TNode* N = Find(Path);
  return N != nullptr ? N->Editor : nullptr;
}

void TObjectInspector::ShowError(const AnsiString& Message) {
  MessageDlg(Message, mtError, MsgDlgButtons({mbOK}));
}

namespace {
// The values of the property an editor writes, for every selected object, so that a
// write that fails half way can be undone.
struct TSnapshot {
  const TPropInfo* Prop = nullptr;
  std::vector<TPersistent*> Objects;
  std::vector<Int64> Ords;
  std::vector<Extended> Floats;
  std::vector<AnsiString> Strs;
  // Only the reference is kept, so changes made inside the object it points to are not undone.
  std::vector<TObject*> Refs;
  explicit TSnapshot(TPropertyEditor* E) : Prop(E->GetPropInfo()), Objects(E->Components()) {
    if (Prop == nullptr) return;
    for (TPersistent* O : Objects) {
      // The accessors belong to the property, so every object takes the same branch and one list
      // runs parallel to Objects. A property with none of these accessors records nothing.
      if (Prop->GetOrd) Ords.push_back(Prop->GetOrd(O));
      else if (Prop->GetFloat) Floats.push_back(Prop->GetFloat(O));
      else if (Prop->GetStr) Strs.push_back(Prop->GetStr(O));
      else if (Prop->GetObject && Prop->SetObject) Refs.push_back(Prop->GetObject(O));
    }
  }
  // If writing 9 over 1, 2 and 3 fails at the third object, the first two go back to 1 and 2, and
  // the third, still 3, is not written.
  void Restore() const {
    if (Prop == nullptr) return;
    for (std::size_t I = 0; I < Objects.size(); ++I) {
      TPersistent* O = Objects[I];
      // The try is inside the loop, so one object's refusal does not keep the others from being
      // restored.
      try {
        if (Prop->GetOrd && Prop->SetOrd && I < Ords.size()) {
          // Only a changed value is written, which spares untouched objects the effects of their
          // setter.
          if (Prop->GetOrd(O) != Ords[I]) Prop->SetOrd(O, Ords[I]);
        } else if (Prop->GetFloat && Prop->SetFloat && I < Floats.size()) {
          if (Prop->GetFloat(O) != Floats[I]) Prop->SetFloat(O, Floats[I]);
        } else if (Prop->GetStr && Prop->SetStr && I < Strs.size()) {
          if (Prop->GetStr(O) != Strs[I]) Prop->SetStr(O, Strs[I]);
        } else if (Prop->SetObject && I < Refs.size()) {
          if (Prop->GetObject(O) != Refs[I]) Prop->SetObject(O, Refs[I]);
        }
      } catch (const std::exception&) {
        // The old value no longer fits either: leave the rest restored.
      }
    }
  }
};
}  // namespace

bool TObjectInspector::Guarded(TNode* Node, const std::function<void()>& Action) {
  // Must be taken before the action runs, since afterwards the old values are gone.
  TSnapshot Before(Node->Editor.get());
  try {
    Action();
  } catch (const std::exception& E) {
    // The values are put back before the message is shown, so nothing behind the modal dialog
    // shows a half-made write.
    Before.Restore();
    RefreshValues();
    // The library's own exceptions carry their text in Message(); any other standard exception
    // falls back to what().
    const Exception* Ex = dynamic_cast<const Exception*>(&E);
    ShowError(Ex != nullptr ? Ex->Message() : AnsiString(E.what()));
    return false;
  }
  RefreshValues();
  return true;
}

bool TObjectInspector::ApplyText(TNode* Node, const AnsiString& Text) {
  // Fails without a message; SetRowText reports the read-only case itself before it gets here.
  if (Node->Attributes & paReadOnly) return false;
  // Enter on an untouched cell writes nothing: with several components selected an
  // empty cell stands for differing values, which must stay as they are.
  if (Text == Node->Editor->GetVisualValue() && Node->Editor->AllEqual()) return true;
  // With widths of 10 and 20 selected, an empty entry leaves both alone. Where all values agree,
  // clearing the cell does reach SetValue.
  if (Text.empty() && !Node->Editor->AllEqual()) return true;
  return Guarded(Node, [&] { Node->Editor->SetValue(Text); });
}

// True means that no exception was thrown, not that the value changed: a dialog that was cancelled
// normally also counts.
bool TObjectInspector::RunEdit(TNode* Node) {
  return Guarded(Node, [&] { Node->Editor->Edit(); });
}

bool TObjectInspector::RunReset(TNode* Node) {
  return Guarded(Node, [&] {
    Node->Editor->Revert();
  });
}

std::vector<AnsiString> TObjectInspector::ValuesOf(TNode* Node) {
  std::vector<AnsiString> Values;
  if (!(Node->Attributes & paValueList)) return Values;
  Node->Editor->GetValues([&Values](const AnsiString& S) { Values.push_back(S); });
  // Compares without case, so "alpha" comes before "Beta", which a plain byte comparison would
  // reverse. Values differing only in case keep the editor's order.
  if (Node->Attributes & paSortList)
    std::stable_sort(Values.begin(), Values.end(), [](const AnsiString& A, const AnsiString& B) {
      return Lower(A) < Lower(B);
    });
  return Values;
}

bool TObjectInspector::SetRowText(const AnsiString& Path, const AnsiString& Text) {
  TNode* N = Find(Path);
  if (N == nullptr) return false;
  // Tested here as well as in ApplyText because a caller naming a row by path is told why nothing
  // was written.
  if (N->Attributes & paReadOnly) {
    ShowError("Property " + Path + " is read-only");
    return false;
  }
  return ApplyText(N, Text);
}

bool TObjectInspector::PressEllipsis(const AnsiString& Path) {
  TNode* N = Find(Path);
  if (N == nullptr || !(N->Attributes & paDialog)) return false;
  return RunEdit(N);
}

// Both are needed: the attribute says that the editor supports reverting at all, and CanRevert
// whether it can do so now.
bool TObjectInspector::CanResetRow(const AnsiString& Path) {
  TNode* N = Find(Path);
  return N != nullptr && (N->Attributes & paRevertable) && N->Editor->CanRevert();
}

bool TObjectInspector::ResetRow(const AnsiString& Path) {
  // Covers unknown paths too, so the second lookup below finds a node.
  if (!CanResetRow(Path)) return false;
  return RunReset(Find(Path));
}

std::vector<AnsiString> TObjectInspector::RowValues(const AnsiString& Path) {
  TNode* N = Find(Path);
  return N != nullptr ? ValuesOf(N) : std::vector<AnsiString>();
}

void TObjectInspector::Expand(const AnsiString& Path, bool Expanded) {
  TNode* N = Find(Path);
  if (N == nullptr || !N->HasChildren()) return;
  MakeChildren(N);
  N->Expanded = Expanded;
  FillView();
}

void TObjectInspector::ExpandAll() {
  // One level of sub-objects at a time; set elements and nested objects included.
  std::function<void(TNode*, Integer)> Open = [&](TNode* N, Integer Depth) {
    // Roots have depth 0, so nodes down to depth 8 are opened and those at 9 stay closed. The
    // limit ends the walk when objects refer back to one another.
    if (!N->HasChildren() || Depth > 8) return;
    MakeChildren(N);
    N->Expanded = true;
    for (auto& C : N->Children) Open(C.get(), Depth + 1);
  };
  for (auto& R : FRoots) Open(R.get(), 0);
  FillView();
}

// Nested rows are closed as well, so opening a parent later shows its children collapsed. The
// nodes themselves are kept.
void TObjectInspector::CollapseAll() {
  std::function<void(TNode*)> Close = [&](TNode* N) {
    N->Expanded = false;
    for (auto& C : N->Children) Close(C.get());
  };
  for (auto& R : FRoots) Close(R.get());
  FillView();
}

void TObjectInspector::SetFilter(const AnsiString& Text) {
  // Stored before the box is touched, because the box's change handler compares against it.
  FFilter = Text;
  // When the text was typed into the box it is already equal, and setting it again would move the
  // cursor.
  if (FromQ(FFilterBox->text()) != Text) FFilterBox->setText(ToQ(Text));
  FillView();
}

AnsiString TObjectInspector::Filter() const { return FFilter; }

void TObjectInspector::SetOrder(TInspectorOrder Value) {
  if (FOrder == Value) return;
  FOrder = Value;
  FillView();
}

Integer TObjectInspector::RowHeight() const { return QFontMetrics(FView->font()).height() + 4; }
Integer TObjectInspector::NameColumnWidth() const { return FView->columnWidth(0); }
void TObjectInspector::SetNameColumnWidth(Integer Value) { FView->setColumnWidth(0, Value); }

// Editors draw on a shared canvas and may leave any font, brush or pen behind, so every drawing
// call starts from this state.
void TObjectInspector::ResetCanvas(TCanvas* Canvas, bool Selected) const {
  vcl_qt::AssignQFont(Canvas->Font(), FView->font());
  Canvas->Font()->SetColor(Selected ? clHighlightText : clWindowText);
  Canvas->Brush()->Color = Selected ? clHighlight : clWindow;
  Canvas->Brush()->Style = bsSolid;
  Canvas->Pen()->Color = clWindowText;
  Canvas->Pen()->Style = psSolid;
  Canvas->Pen()->Width = 1;
  Canvas->SetBkColor(clWindow);
  Canvas->MoveTo(0, 0);
}

void TObjectInspector::PaintCell(TNode* Node, Integer Column, TCanvas* Canvas, const TRect& R, bool Selected) {
  // The name column is selected-coloured; the value column keeps the window colour
  // so that the value stays readable, as in other property grids.
  const bool Sel = Selected && Column == 0;
  ResetCanvas(Canvas, Sel);
  Canvas->FillRect(R);
  auto* Drawing = Supports<ICustomPropertyDrawing>(Node->Editor.get());
  // Set again after the background is filled, so that the editor's own drawing starts from the
  // known state.
  ResetCanvas(Canvas, Sel);
  if (Column == 0) {
    if (Drawing != nullptr) Drawing->PropDrawName(Canvas, R, Sel);
    else DefaultPropertyDrawName(Node->Editor.get(), Canvas, R);
  } else {
    // Read-only values are greyed, except those with sub-properties, whose parts may still be
    // editable. This must follow the reset, which would set the colour back.
    if (Node->Attributes & paReadOnly && !(Node->Attributes & paSubProperties))
      Canvas->Font()->SetColor(clGrayText);
    if (Drawing != nullptr) Drawing->PropDrawValue(Canvas, R, Sel);
    else DefaultPropertyDrawValue(Node->Editor.get(), Canvas, R);
  }
}
