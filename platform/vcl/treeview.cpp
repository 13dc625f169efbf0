// Tree views over QTreeWidget: nodes with their indexes and data word, moves,
// selection in selection order, hit tests, in-place editing and images asked for at
// paint time (ComCtrls.h).
// Tested by tests/platform/vcl/treeview_test.cpp.
#include "vcl/ComCtrls.h"

#include <algorithm>
#include <functional>
#include <QtGui/QPixmap>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeWidget>
#include "rtl/TypInfo.h"
#include "vcl/ImgList.h"
#include "vcl/vcl_qt.h"

namespace {
// Wraps a QTreeWidget as a tree view control, with a TTreeNode for each item made by the node
// list, found by item pointer in FNodes. Text, position, expansion and selection live in the Qt
// items; the node adds its image indexes. Calls on a node go to its item or through the owning
// view, and Qt's selection signals come back to SelectionChanged, which maintains FSelection and
// FLastSelected. Painting and in-place editing pass through the delegate, which asks the view for
// images and hands it the edited text. Nodes go through TTreeNodes::Delete so that selection, map
// and items stay in step.
TTreeView* ViewOf(const QWidget* W) { return dynamic_cast<TTreeView*>(TControl::FromWidget(W)); }

// Supplies each row's image from the node's indexes, asking the tree view first, and
// hands finished in-place edits to the tree view.
class TNodeDelegate : public QStyledItemDelegate {
public:
  explicit TNodeDelegate(QTreeWidget* Tree) : QStyledItemDelegate(Tree), FTree(Tree) {}
  // Opens the protected initStyleOption to TTreeWidget, so that its rectangles are computed from
  // the same option that painting uses.
  void Style(QStyleOptionViewItem* Option, const QModelIndex& Index) const { initStyleOption(Option, Index); }
protected:
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
    QStyledItemDelegate::initStyleOption(Option, Index);
    TTreeView* View = ViewOf(FTree);
    TTreeNode* Node = View != nullptr ? View->Items()->NodeOf(ItemOf(Index)) : nullptr;
    if (Node == nullptr || View->Images() == nullptr) return;
    // The handlers may set the node's indexes here, so this has to come before the indexes are
    // read below.
    View->RefreshImage(Node);
    bool Sel = Option->state & QStyle::State_Selected;
    const TBitmap* Image = View->Images()->Image(Sel ? Node->SelectedIndex() : Node->ImageIndex());
    Option->decorationSize = QSize(View->Images()->Width(), View->Images()->Height());
    // The decoration is claimed even when the index has no image, so the label keeps its place and
    // lines up with rows that have one.
    Option->features |= QStyleOptionViewItem::HasDecoration;
    if (Image != nullptr) Option->icon = QIcon(QPixmap::fromImage(Image->Impl()->Image));
    else Option->icon = QIcon();
  }
  // Leaves the model untouched: the text goes to DoEdited, which lets OnEdited change it and then
  // stores it through SetText.
  void setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex& Index) const override {
    TTreeView* View = ViewOf(FTree);
    auto* Line = qobject_cast<QLineEdit*>(Editor);
    TTreeNode* Node = View != nullptr ? View->Items()->NodeOf(ItemOf(Index)) : nullptr;
    if (Node != nullptr && Line != nullptr) View->DoEdited(Node, vcl_qt::FromQ(Line->text()));
  }
private:
  QTreeWidgetItem* ItemOf(const QModelIndex& Index) const {
    // QTreeWidget's model keeps the item pointer in its indexes, which spares a lookup through the
    // widget's protected itemFromIndex.
    return static_cast<QTreeWidgetItem*>(Index.internalPointer());
  }
  QTreeWidget* FTree;
};

class TTreeWidget : public vcl_qt::TRouted<QTreeWidget> {
public:
  TTreeWidget() {
    // The tree is the delegate's QObject parent and deletes it; FDelegate is kept for calling
    // Style.
    FDelegate = new TNodeDelegate(this);
    setItemDelegate(FDelegate);
    setColumnCount(1);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  }
  QTreeWidgetItem* ItemFromIndex(const QModelIndex& I) const { return itemFromIndex(I); }
  QModelIndex IndexFromItem(const QTreeWidgetItem* Item) const { return indexFromItem(Item); }
  bool Editing() const { return state() == EditingState; }
  // The image's place in the row of Item, in viewport coordinates.
  QRect IconRect(const QTreeWidgetItem* Item) const {
    QModelIndex Index = indexFromItem(Item);
    QStyleOptionViewItem Option;
    initViewItemOption(&Option);
    Option.rect = visualRect(Index);
    // Runs the delegate's image refresh, so measuring a row can call OnGetImageIndex and
    // OnGetSelectedIndex just as painting does.
    FDelegate->Style(&Option, Index);
    // Without an image list the delegate sets no decoration, and callers recognise the empty
    // rectangle as "no icon".
    if (!(Option.features & QStyleOptionViewItem::HasDecoration)) return QRect();
    return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &Option, this);
  }
  QRect TextRect(const QTreeWidgetItem* Item) const {
    QModelIndex Index = indexFromItem(Item);
    QStyleOptionViewItem Option;
    initViewItemOption(&Option);
    Option.rect = visualRect(Index);
    FDelegate->Style(&Option, Index);
    return style()->subElementRect(QStyle::SE_ItemViewItemText, &Option, this);
  }
protected:
  // Puts the view's DoEditing between Qt's edit request and the editor, for user triggers and for
  // editItem alike.
  bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override {
    if (Trigger == QAbstractItemView::NoEditTriggers) return false;
    TTreeView* View = ViewOf(this);
    QTreeWidgetItem* Item = itemFromIndex(Index);
    // A request that arrives while an editor is open goes straight to Qt, so OnEditing is not
    // asked a second time for the same edit.
    if (View == nullptr || Item == nullptr || state() == EditingState) return QTreeWidget::edit(Index, Trigger, Event);
    // AllEditTriggers is what a programmatic editItem sends; it passes whatever triggers are set,
    // and DoEditing then decides, read-only state included.
    if ((editTriggers() & Trigger) == 0 && Trigger != AllEditTriggers) return false;
    if (!View->DoEditing(View->Items()->NodeOf(Item))) return false;
    // The trigger has been checked and the edit allowed, so AllEditTriggers makes Qt open the
    // editor now instead of weighing the original trigger again.
    return QTreeWidget::edit(Index, AllEditTriggers, Event);
  }
private:
  TNodeDelegate* FDelegate;
};

// The cast is unchecked; it holds because the TTreeView constructor creates its widget as a
// TTreeWidget.
TTreeWidget* TreeOf(QWidget* W) { return static_cast<TTreeWidget*>(W); }

// Visits the children before the item itself, so for A with children B and C the order is B, C, A.
void ForSubtree(QTreeWidgetItem* Item, const std::function<void(QTreeWidgetItem*)>& Fn) {
  for (int I = 0; I < Item->childCount(); ++I) ForSubtree(Item->child(I), Fn);
  Fn(Item);
}

// Takes Item out of wherever it stands, keeping it alive.
void Detach(QTreeWidget* Tree, QTreeWidgetItem* Item) {
  // Neither removeChild nor takeTopLevelItem deletes the item; the caller owns it until it is
  // inserted again or deleted.
  if (QTreeWidgetItem* P = Item->parent()) P->removeChild(Item);
  else Tree->takeTopLevelItem(Tree->indexOfTopLevelItem(Item));
}

void InsertAt(QTreeWidget* Tree, QTreeWidgetItem* Parent, int Index, QTreeWidgetItem* Item) {
  // Clamping lets callers pass a huge index to mean the end: 1 << 30 under a parent with 3
  // children becomes 3.
  if (Parent != nullptr) Parent->insertChild(std::clamp(Index, 0, Parent->childCount()), Item);
  else Tree->insertTopLevelItem(std::clamp(Index, 0, Tree->topLevelItemCount()), Item);
}

int IndexIn(QTreeWidget* Tree, QTreeWidgetItem* Item) {
  return Item->parent() != nullptr ? Item->parent()->indexOfChild(Item) : Tree->indexOfTopLevelItem(Item);
}
}  // namespace

// ---- TTreeNode

TTreeView* TTreeNode::TreeView() const { return FOwner->Owner(); }
AnsiString TTreeNode::Text() const { return vcl_qt::FromQ(FItem->text(0)); }
void TTreeNode::SetText(const AnsiString& Value) { FItem->setText(0, vcl_qt::ToQ(Value)); }
// Asked for while painting: only a real change schedules another paint.
void TTreeNode::SetImageIndex(Integer Value) { if (Value != FImageIndex) { FImageIndex = Value; ApplyImage(); } }
void TTreeNode::SetSelectedIndex(Integer Value) { if (Value != FSelectedIndex) { FSelectedIndex = Value; ApplyImage(); } }
// Schedules a repaint of the widget; the new index is read when the row is next painted.
void TTreeNode::ApplyImage() { TreeView()->Widget()->update(); }

// A top-level item has no parent item, and NodeOf turns that null into a null node.
TTreeNode* TTreeNode::Parent() const { return FOwner->NodeOf(FItem->parent()); }
Integer TTreeNode::Count() const { return FItem->childCount(); }

TTreeNode* TTreeNode::Item(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FOwner->NodeOf(FItem->child(Index));
}

Integer TTreeNode::Index() const { return IndexIn(FItem->treeWidget(), FItem); }

// Counts the ancestors, so a top-level node is at level 0 and its child at level 1.
Integer TTreeNode::Level() const {
  Integer L = 0;
  for (QTreeWidgetItem* P = FItem->parent(); P != nullptr; P = P->parent()) ++L;
  return L;
}

TTreeNode* TTreeNode::getNextSibling() const {
  QTreeWidget* T = FItem->treeWidget();
  QTreeWidgetItem* P = FItem->parent();
  int I = IndexIn(T, FItem) + 1;
  // Children and top-level items are reached through different Qt calls, so both bounds are
  // checked here; past the last sibling N is null, and so is the result.
  QTreeWidgetItem* N = P != nullptr ? (I < P->childCount() ? P->child(I) : nullptr)
                                    : (I < T->topLevelItemCount() ? T->topLevelItem(I) : nullptr);
  return FOwner->NodeOf(N);
}

TTreeNode* TTreeNode::getPrevSibling() const {
  QTreeWidget* T = FItem->treeWidget();
  QTreeWidgetItem* P = FItem->parent();
  int I = IndexIn(T, FItem) - 1;
  if (I < 0) return nullptr;
  return FOwner->NodeOf(P != nullptr ? P->child(I) : T->topLevelItem(I));
}

// Steps in display order as if all nodes were expanded: the first child, else the next sibling,
// else the next sibling of the nearest ancestor that has one. With A(B, C) and D at the top level,
// the steps from A are B, C, D, null.
TTreeNode* TTreeNode::GetNext() const {
  if (Count() > 0) return Item(0);
  for (const TTreeNode* N = this; N != nullptr; N = N->Parent())
    if (TTreeNode* S = N->getNextSibling()) return S;
  return nullptr;
}

// The reverse of GetNext: the last node in the previous sibling's subtree, or the parent when
// there is no previous sibling. With A(B, C) and D, the step back from D is C, and from B it is A.
TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* S = getPrevSibling();
  if (S == nullptr) return Parent();
  while (S->Count() > 0) S = S->GetLastChild();
  return S;
}

// Moves the node with its whole subtree. The item pointer stays the same, so its entry in FNodes
// remains valid.
void TTreeNode::MoveTo(TTreeNode* Destination, TNodeAttachMode Mode) {
  if (Destination == this) return;
  // A destination inside this node's own subtree would make the node its own ancestor, so such a
  // move is ignored.
  for (TTreeNode* P = Destination; P != nullptr; P = P->Parent())
    if (P == this) return;
  // Taken before Detach, because a detached item no longer knows its tree widget.
  QTreeWidget* T = FItem->treeWidget();
  bool Under = Mode == naAddChild || Mode == naAddChildFirst;
  // The child modes go under Destination, the others beside it. A null Destination means the top
  // level in every mode.
  QTreeWidgetItem* NewParent = Destination == nullptr ? nullptr
                               : Under ? Destination->FItem : Destination->FItem->parent();
  // Detaching comes before the index is computed, so the node does not count itself. Moving A
  // before C in A, B, C leaves B, C; C is then at 1 and the result is B, A, C, where the old index
  // 2 would give B, C, A.
  Detach(T, FItem);
  int Index = 0;
  switch (Mode) {
    case naAdd: case naAddChild: Index = NewParent != nullptr ? NewParent->childCount() : T->topLevelItemCount(); break;
    case naAddFirst: case naAddChildFirst: Index = 0; break;
    case naInsert: Index = Destination != nullptr ? IndexIn(T, Destination->FItem) : T->topLevelItemCount(); break;
  }
  InsertAt(T, NewParent, Index, FItem);
}

void TTreeNode::Delete() { FOwner->Delete(this); }

void TTreeNode::Expand(bool Recurse) {
  FItem->setExpanded(true);
  if (Recurse) for (Integer I = 0; I < Count(); ++I) Item(I)->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  FItem->setExpanded(false);
  if (Recurse) for (Integer I = 0; I < Count(); ++I) Item(I)->Collapse(true);
}

bool TTreeNode::Expanded() const { return FItem->isExpanded(); }
bool TTreeNode::Selected() const { return FItem->isSelected(); }
// Selecting goes through the view and adds to the selection; deselecting acts on the item, and
// Qt's signal brings the change to SelectionChanged.
void TTreeNode::SetSelected(bool Value) {
  if (Value) TreeView()->Select(this, true);
  else FItem->setSelected(false);
}
bool TTreeNode::Focused() const { return FItem->treeWidget()->currentItem() == FItem; }
// False does nothing: focus leaves a node when another one becomes current.
void TTreeNode::SetFocused(bool Value) {
  if (Value) FItem->treeWidget()->setCurrentItem(FItem);
}
void TTreeNode::MakeVisible() { FItem->treeWidget()->scrollToItem(FItem); }

bool TTreeNode::EditText() {
  QTreeWidget* T = FItem->treeWidget();
  T->editItem(FItem, 0);
  // editItem reports no result, and OnEditing or ReadOnly may have refused, so the view's state
  // tells whether an editor really opened.
  return TreeView()->IsEditing();
}

// The rectangle is in viewport coordinates, the ones GetNodeAt and GetHitTestInfoAt take: the
// label alone, or the item's whole visual rectangle.
TRect TTreeNode::DisplayRect(bool TextOnly) const {
  auto* T = TreeOf(TreeView()->Widget());
  QRect R = TextOnly ? T->TextRect(FItem) : T->visualItemRect(FItem);
  return Bounds(R.x(), R.y(), R.width(), R.height());
}

// ---- TTreeNodes

TTreeNodes::~TTreeNodes() { FNodes.clear(); }

// Null and items without an entry in the map both give null, so callers can pass on Qt's results
// unchecked.
TTreeNode* TTreeNodes::NodeOf(const QTreeWidgetItem* Item) const {
  if (Item == nullptr) return nullptr;
  auto It = FNodes.find(Item);
  return It == FNodes.end() ? nullptr : It->second.get();
}

// Index counts all nodes in GetNext order, children included, and is found by walking from the
// first node. A loop over all indexes is therefore quadratic; GetNext is the cheaper way to visit
// every node. A negative index walks to the end and throws.
TTreeNode* TTreeNodes::Item(Integer Index) const {
  Integer I = 0;
  for (TTreeNode* N = GetFirstNode(); N != nullptr; N = N->GetNext(), ++I)
    if (I == Index) return N;
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

TTreeNode* TTreeNodes::GetFirstNode() const {
  QTreeWidget* T = static_cast<QTreeWidget*>(FOwner->Widget());
  return T->topLevelItemCount() > 0 ? NodeOf(T->topLevelItem(0)) : nullptr;
}

TTreeNode* TTreeNodes::Create(QTreeWidgetItem* Parent, Integer Index, const AnsiString& S) {
  auto* Item = new QTreeWidgetItem;
  Item->setText(0, vcl_qt::ToQ(S));
  // New items are not editable by default in Qt, which would then refuse to open an editor on
  // them.
  Item->setFlags(Item->flags() | Qt::ItemIsEditable);
  auto Node = std::unique_ptr<TTreeNode>(new TTreeNode(this, Item));
  TTreeNode* Result = Node.get();
  // The node is registered before its item enters the tree, so a signal or a paint set off by the
  // insertion already finds it through NodeOf.
  FNodes.emplace(Item, std::move(Node));
  InsertAt(static_cast<QTreeWidget*>(FOwner->Widget()), Parent, Index, Item);
  return Result;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const AnsiString& S) {
  return AddChild(Sibling != nullptr ? Sibling->Parent() : nullptr, S);
}
TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const AnsiString& S) {
  return AddChildFirst(Sibling != nullptr ? Sibling->Parent() : nullptr, S);
}
TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const AnsiString& S) {
  // InsertAt clamps this oversized index to the number of children, which puts the node last.
  return Create(Parent != nullptr ? Parent->FItem : nullptr, 1 << 30, S);
}
TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const AnsiString& S) {
  return Create(Parent != nullptr ? Parent->FItem : nullptr, 0, S);
}
// Puts the new node directly before Sibling; without one it goes to the end of the top level.
TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const AnsiString& S) {
  if (Sibling == nullptr) return AddChild(nullptr, S);
  return Create(Sibling->FItem->parent(), Sibling->Index(), S);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (Node == nullptr) return;
  QTreeWidgetItem* Item = Node->FItem;
  std::vector<QTreeWidgetItem*> Gone;
  // The subtree is collected first, since it can no longer be walked once the items are deleted.
  ForSubtree(Item, [&](QTreeWidgetItem* I) { Gone.push_back(I); });
  std::vector<TTreeNode*> Nodes;
  for (QTreeWidgetItem* I : Gone) Nodes.push_back(NodeOf(I));
  // The view drops its pointers to these nodes while the nodes still exist.
  FOwner->ForgetNodes(Nodes);
  // Qt may signal a changed selection or current item from here; the nodes are still in FNodes at
  // this point, so SelectionChanged can look them up.
  Detach(static_cast<QTreeWidget*>(FOwner->Widget()), Item);
  delete Item;  // and the child items with it
  // These pointers no longer refer to live items and serve purely as map keys; erasing an entry
  // destroys its node.
  for (QTreeWidgetItem* I : Gone) FNodes.erase(I);
  // Brings FSelection and FLastSelected into line with what Qt selected after the removal.
  FOwner->SelectionChanged();
}

void TTreeNodes::Clear() {
  // Roots are removed one at a time through Delete, from the last, so the view's selection is kept
  // in step as for a single deletion.
  auto* T = static_cast<QTreeWidget*>(FOwner->Widget());
  while (T->topLevelItemCount() > 0) Delete(NodeOf(T->topLevelItem(T->topLevelItemCount() - 1)));
}

// Calls nest: painting stops at the first BeginUpdate and resumes at the matching last EndUpdate.
// An EndUpdate without a BeginUpdate is ignored, so the count stays at zero or above.
void TTreeNodes::BeginUpdate() {
  if (FUpdateCount++ == 0) FOwner->Widget()->setUpdatesEnabled(false);
}
void TTreeNodes::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) FOwner->Widget()->setUpdatesEnabled(true);
}

// ---- TTreeView

const TClassInfo* TTreeView::StaticClassInfo() {
  using T = TTreeView;
  // Built on the first call and shared afterwards, so the returned pointer stays valid and
  // identical for the whole run.
  static const TClassInfo Info = TClassBuilder<T>("TTreeView", TWinControl::StaticClassInfo())
      .Object("Images", &T::Images, &T::SetImages)
      .Int("Indent", &T::Indent, &T::SetIndent, 19)
      .Bool("ShowRoot", &T::ShowRoot, &T::SetShowRoot, true)
      .Bool("ShowLines", &T::ShowLines, &T::SetShowLines, true)
      .Bool("RowSelect", &T::RowSelect, &T::SetRowSelect, false)
      .Bool("HideSelection", &T::HideSelection, &T::SetHideSelection, true)
      .Bool("ReadOnly", &T::ReadOnly, &T::SetReadOnly, false)
      .Bool("MultiSelect", &T::MultiSelect, &T::SetMultiSelect, false)
      .Event("OnChange", &T::OnChange, &T::OnChange)
      .Event("OnEditing", &T::OnEditing, &T::OnEditing)
      .Event("OnEdited", &T::OnEdited, &T::OnEdited)
      .Event("OnGetImageIndex", &T::OnGetImageIndex, &T::OnGetImageIndex)
      .Event("OnGetSelectedIndex", &T::OnGetSelectedIndex, &T::OnGetSelectedIndex).Build();
  return &Info;
}
const TClassInfo* TTreeView::ClassInfo() const { return StaticClassInfo(); }

TTreeView::TTreeView(TComponent* AOwner)
    : TWinControl(AOwner, vcl_qt::NewWidget<TTreeWidget>()), FItems(std::make_unique<TTreeNodes>(this)) {
  auto* T = TreeOf(FWidget);
  SetTabStop(true);
  // These setters push the fields' initial values into the new widget, so that field and widget
  // agree from the start.
  SetIndent(FIndent);
  SetShowRoot(FShowRoot);
  SetMultiSelect(false);
  T->setIconSize(QSize(16, 16));
  QObject::connect(T, &QTreeWidget::itemSelectionChanged, [this] { SelectionChanged(); });
  // Needed besides the selection signal: moving the current item among several selected ones
  // changes what Selected returns while the selected set stays the same.
  QObject::connect(T, &QTreeWidget::currentItemChanged, [this] { SelectionChanged(); });
}

TTreeView::~TTreeView() {
  DetachWidget();
  // The image list may outlive this view and must not keep it on its notification list.
  if (FImages != nullptr) RemoveFreeNotification(FImages);
  FItems.reset();
}

void TTreeView::SetImages(TImageList* Value) {
  if (FImages != nullptr) RemoveFreeNotification(FImages);
  FImages = Value;
  // Registration makes the list's destruction arrive in Notification, which clears FImages before
  // painting could use it.
  if (FImages != nullptr) FreeNotification(FImages);
  FWidget->update();
}

void TTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TTreeView::SetIndent(Integer Value) { FIndent = Value; TreeOf(FWidget)->setIndentation(Value); }
void TTreeView::SetShowRoot(bool Value) { FShowRoot = Value; TreeOf(FWidget)->setRootIsDecorated(Value); }
void TTreeView::SetRowSelect(bool Value) { FRowSelect = Value; TreeOf(FWidget)->setAllColumnsShowFocus(Value); }
void TTreeView::SetHideSelection(bool Value) {
  FHideSelection = Value;
  // Qt keeps the selection shown without focus; hiding it means painting it like the base.
  QPalette P = FWidget->palette();
  // The highlight is taken from the style's palette, because the widget's own entry may already
  // hold the base colour from an earlier call with true.
  QPalette App = FWidget->style()->standardPalette();
  P.setColor(QPalette::Inactive, QPalette::Highlight,
             Value ? P.color(QPalette::Inactive, QPalette::Base) : App.color(QPalette::Inactive, QPalette::Highlight));
  FWidget->setPalette(P);
}
void TTreeView::SetReadOnly(bool Value) {
  FReadOnly = Value;
  // This stops edits begun by click or key; EditText is not bound by the triggers and is refused
  // in DoEditing instead.
  TreeOf(FWidget)->setEditTriggers(Value ? QAbstractItemView::NoEditTriggers
      : QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
}
void TTreeView::SetMultiSelect(bool Value) {
  FMultiSelect = Value;
  TreeOf(FWidget)->setSelectionMode(Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

TTreeNode* TTreeView::Selected() const {
  auto* T = TreeOf(FWidget);
  QTreeWidgetItem* Cur = T->currentItem();
  // The current item counts only while it is selected, since Qt can have a current item that is
  // not. Otherwise the most recently selected node is returned.
  if (Cur != nullptr && Cur->isSelected()) return FItems->NodeOf(Cur);
  return FSelection.empty() ? nullptr : FSelection.back();
}

void TTreeView::SetSelected(TTreeNode* Node) {
  auto* T = TreeOf(FWidget);
  T->clearSelection();
  if (Node != nullptr) T->setCurrentItem(Node->Item(), 0, QItemSelectionModel::ClearAndSelect);
  else T->setCurrentItem(nullptr);
  // Qt's signals have usually reported the change already; a repeated call finds no difference and
  // does not fire OnChange again.
  SelectionChanged();
}

void TTreeView::Select(TTreeNode* Node, bool Extend) {
  if (!Extend || Node == nullptr) { SetSelected(Node); return; }
  // The Select command adds the node to the selection without clearing the others, and makes it
  // current so that Selected returns it.
  TreeOf(FWidget)->setCurrentItem(Node->Item(), 0, QItemSelectionModel::Select);
  SelectionChanged();
}

void TTreeView::ClearSelection() { SetSelected(nullptr); }

// Keeps FSelection in the order the nodes were selected, then tells OnChange when
// the selected node or the set of selected nodes is another one.
void TTreeView::SelectionChanged() {
  auto* T = TreeOf(FWidget);
  // The node list is gone once the destructor has reset it, and a late signal must then do
  // nothing.
  if (FItems == nullptr) return;
  std::vector<TTreeNode*> Before = FSelection;
  QList<QTreeWidgetItem*> Now = T->selectedItems();
  // Survivors keep their order and new nodes are appended: with A, C held and B, C now selected, A
  // goes, C stays and B is added, giving C, B. Nodes selected in one step are appended in the
  // order Qt lists them.
  FSelection.erase(std::remove_if(FSelection.begin(), FSelection.end(),
                                  [&](TTreeNode* N) { return !Now.contains(N->Item()); }),
                   FSelection.end());
  for (QTreeWidgetItem* I : Now) {
    TTreeNode* N = FItems->NodeOf(I);
    if (N != nullptr && std::find(FSelection.begin(), FSelection.end(), N) == FSelection.end())
      FSelection.push_back(N);
  }
  TTreeNode* Sel = Selected();
  if (Sel != FLastSelected || Before != FSelection) {
    // Stored before the event, so a handler that causes another SelectionChanged does not get the
    // same change reported again.
    FLastSelected = Sel;
    OnChange(this, Sel);
  }
}

void TTreeView::ForgetNodes(const std::vector<TTreeNode*>& Nodes) {
  for (TTreeNode* N : Nodes) {
    FSelection.erase(std::remove(FSelection.begin(), FSelection.end(), N), FSelection.end());
    if (FLastSelected == N) FLastSelected = nullptr;
  }
}

void TTreeView::FullExpand() {
  for (TTreeNode* N = FItems->GetFirstNode(); N != nullptr; N = N->getNextSibling()) N->Expand(true);
}

void TTreeView::FullCollapse() {
  for (TTreeNode* N = FItems->GetFirstNode(); N != nullptr; N = N->getNextSibling()) N->Collapse(true);
}

TTreeNode* TTreeView::GetNodeAt(Integer X, Integer Y) const {
  return FItems->NodeOf(TreeOf(FWidget)->itemAt(X, Y));
}

// Takes viewport coordinates. The outside tests come first, vertical before horizontal, so a point
// both above and left of the view is htAbove.
THitTests TTreeView::GetHitTestInfoAt(Integer X, Integer Y) const {
  auto* T = TreeOf(FWidget);
  QRect Client = T->viewport()->rect();
  if (Y < 0) return htAbove;
  // Rows run from 0 to height - 1: in a view 100 pixels high, Y = 99 is inside and Y = 100 is
  // below.
  if (Y >= Client.height()) return htBelow;
  if (X < 0) return htToLeft;
  if (X >= Client.width()) return htToRight;
  QTreeWidgetItem* Item = T->itemAt(X, Y);
  if (Item == nullptr) return htNowhere;
  QRect Icon = T->IconRect(Item), Text = T->TextRect(Item), Row = T->visualItemRect(Item);
  if (!Icon.isEmpty() && Icon.contains(X, Y)) return THitTests(htOnItem | htOnIcon);
  if (Text.contains(X, Y)) return THitTests(htOnItem | htOnLabel);
  // Row.left() cancels out, so the limit is the icon's left edge, or the label's when there is no
  // icon. With an icon starting at 42, X = 41 is on the indent.
  if (X < Row.left() + (Icon.isEmpty() ? Text.left() - Row.left() : Icon.left() - Row.left()))
    return htOnIndent;
  return htOnRight;
}

bool TTreeView::IsEditing() const { return TreeOf(FWidget)->Editing(); }

void TTreeView::Repaint() {
  // Painting refreshes just the rows it draws; this asks for the images of all nodes, those
  // scrolled away or collapsed included.
  for (TTreeNode* N = FItems->GetFirstNode(); N != nullptr; N = N->GetNext()) RefreshImage(N);
  TreeOf(FWidget)->viewport()->update();
  TWinControl::Repaint();
}

void TTreeView::RefreshImage(TTreeNode* Node) {
  // A handler that causes a repaint or a measurement would come back here, so nested calls return
  // at once.
  if (FRefreshing) return;
  FRefreshing = true;
  OnGetImageIndex(this, Node);
  OnGetSelectedIndex(this, Node);
  FRefreshing = false;
}

bool TTreeView::DoEditing(TTreeNode* Node) {
  if (Node == nullptr || FReadOnly) return false;
  // Editing is allowed unless the handler clears the flag, so a view without an OnEditing handler
  // can be edited.
  bool Allow = true;
  OnEditing(this, Node, Allow);
  return Allow;
}

void TTreeView::DoEdited(TTreeNode* Node, const AnsiString& Text) {
  // A copy, because the handler receives it by reference and may replace the text that is then
  // stored.
  AnsiString S = Text;
  OnEdited(this, Node, S);
  Node->SetText(S);
}
