// Page controls with tab sheets, and tree views with their nodes.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>
#include "vcl/Controls.h"

class QTabBar;
class QTreeWidgetItem;
class TImageList;
class TPageControl;
class TTreeView;

// ---- Page control

class TTabSheet : public TWinControl {
public:
  explicit TTabSheet(TComponent* AOwner);
  const char* ClassName() const override { return "TTabSheet"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  TPageControl* PageControl() const;
  void SetPageControl(TPageControl* Value);
  Integer PageIndex() const;
  // A hidden tab leaves the sheet in the control but takes its tab away.
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
protected:
  void ApplyCaption() override;
private:
  bool FTabVisible = true;
};

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };

class TPageControl : public TWinControl {
public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  const char* ClassName() const override { return "TPageControl"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();
  Integer PageCount() const { return Integer(FPages.size()); }
  TTabSheet* Pages(Integer Index) const { return FPages.at(std::size_t(Index)); }
  TTabSheet* ActivePage() const { return FActive; }
  void SetActivePage(TTabSheet* Value);
  Integer ActivePageIndex() const;
  void SetActivePageIndex(Integer Value);
  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition Value);
  // Tabs light up under the pointer (as the widget style draws hovered tabs).
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { FHotTrack = Value; }
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  // Where the sheets stand, in this control's coordinates.
  TRect PageRect() const;
  QTabBar* TabBar() const { return FTabBar; }
  TNotifyEvent OnChange;  // the user chose another tab
protected:
  void InsertControl(TControl* AControl) override;
  void RemoveControl(TControl* AControl) override;
  void Loaded() override;
private:
  friend class TTabSheet;
  void LayoutPages();
  void SyncTabs();
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActive = nullptr;
  TTabPosition FTabPosition = tpTop;
  bool FHotTrack = false;
  QTabBar* FTabBar;
  bool FSyncing = false;
};

// ---- Tree view

enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

enum THitTest : Word { htAbove = 1, htBelow = 2, htNowhere = 4, htOnItem = 8, htOnButton = 16,
                       htOnIcon = 32, htOnIndent = 64, htOnLabel = 128, htOnRight = 256,
                       htOnStateIcon = 512, htToLeft = 1024, htToRight = 2048 };
using THitTests = Word;

class TTreeNodes;

// A node: caption, one pointer-sized data word, image, selected-image and state index.
class TTreeNode : public TPersistent {
public:
  const char* ClassName() const override { return "TTreeNode"; }
  TTreeNodes* Owner() const { return FOwner; }
  TTreeView* TreeView() const;

  AnsiString Text() const;
  void SetText(const AnsiString& Value);
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(Integer Value);
  Integer StateIndex() const { return FStateIndex; }
  void SetStateIndex(Integer Value) { FStateIndex = Value; }

  TTreeNode* Parent() const;
  Integer Count() const;
  bool HasChildren() const { return Count() > 0; }
  // Child Index; EListError outside 0..Count-1.
  TTreeNode* Item(Integer Index) const;
  TTreeNode* GetFirstChild() const { return Count() > 0 ? Item(0) : nullptr; }
  TTreeNode* GetLastChild() const { return Count() > 0 ? Item(Count() - 1) : nullptr; }
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;
  // The node after / before this one in tree order (parents before their children).
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  Integer Index() const;   // among its siblings
  Integer Level() const;   // 0 at the root level
  // Moves the node with its subtree: naAdd / naAddFirst among Destination's siblings
  // (last / first), naAddChild / naAddChildFirst under Destination (last / first),
  // naInsert directly before Destination. A null Destination means the root level.
  // Moving a node under itself or its own subtree does nothing.
  void MoveTo(TTreeNode* Destination, TNodeAttachMode Mode);
  // Deletes the node and its subtree.
  void Delete();
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  bool Expanded() const;
  bool Selected() const;
  void SetSelected(bool Value);
  // The focused node becomes the current one (and so the selected one).
  bool Focused() const;
  void SetFocused(bool Value);
  void MakeVisible();
  // Starts in-place editing of the caption (the tree view's OnEditing may refuse it).
  bool EditText();
  // The node's row (TextOnly: its caption), in the tree view's client coordinates.
  TRect DisplayRect(bool TextOnly) const;

  QTreeWidgetItem* Item() const { return FItem; }

private:
  friend class TTreeNodes;
  TTreeNode(TTreeNodes* AOwner, QTreeWidgetItem* AItem) : FOwner(AOwner), FItem(AItem) {}
  void ApplyImage();
  TTreeNodes* FOwner;
  QTreeWidgetItem* FItem;
  void* FData = nullptr;
  Integer FImageIndex = -1;
  Integer FSelectedIndex = -1;
  Integer FStateIndex = -1;
};

// The nodes of a tree view; owns them.
class TTreeNodes : public TPersistent {
public:
  explicit TTreeNodes(TTreeView* AOwner) : FOwner(AOwner) {}
  ~TTreeNodes() override;
  const char* ClassName() const override { return "TTreeNodes"; }
  TTreeView* Owner() const { return FOwner; }
  // All nodes, in tree order.
  Integer Count() const { return Integer(FNodes.size()); }
  TTreeNode* Item(Integer Index) const;
  TTreeNode* GetFirstNode() const;
  // A new last node among Sibling's siblings (the root level when Sibling is null).
  TTreeNode* Add(TTreeNode* Sibling, const AnsiString& S);
  TTreeNode* AddFirst(TTreeNode* Sibling, const AnsiString& S);
  // A new last / first child of Parent (the root level when Parent is null).
  TTreeNode* AddChild(TTreeNode* Parent, const AnsiString& S);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const AnsiString& S);
  // A new node directly before Sibling (at the end of the root level when null).
  TTreeNode* Insert(TTreeNode* Sibling, const AnsiString& S);
  void Delete(TTreeNode* Node);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  // The node of an item of this tree, or null.
  TTreeNode* NodeOf(const QTreeWidgetItem* Item) const;

private:
  friend class TTreeNode;
  TTreeNode* Create(QTreeWidgetItem* Parent, Integer Index, const AnsiString& S);
  TTreeView* FOwner;
  std::unordered_map<const QTreeWidgetItem*, std::unique_ptr<TTreeNode>> FNodes;
  Integer FUpdateCount = 0;
};

using TTVChangedEvent = TClosure<TObject*, TTreeNode*>;
using TTVEditingEvent = TClosure<TObject*, TTreeNode*, bool&>;
using TTVEditedEvent = TClosure<TObject*, TTreeNode*, AnsiString&>;
using TTVExpandedEvent = TClosure<TObject*, TTreeNode*>;

class TTreeView : public TWinControl {
public:
  explicit TTreeView(TComponent* AOwner);
  ~TTreeView() override;
  const char* ClassName() const override { return "TTreeView"; }
  const TClassInfo* ClassInfo() const override;
  static const TClassInfo* StaticClassInfo();

  TTreeNodes* Items() const { return FItems.get(); }
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value);
  Integer Indent() const { return FIndent; }
  void SetIndent(Integer Value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value) { FShowLines = Value; }  // kept; Qt draws no tree lines
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // With MultiSelect a Ctrl+click adds a node to the selection (or takes it away).
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);

  // The selected node: the current node when it is selected, else the one selected
  // last, else null. Setting it selects that node alone (null clears the selection).
  TTreeNode* Selected() const;
  void SetSelected(TTreeNode* Node);
  // The selected nodes in the order they were selected.
  Integer SelectionCount() const { return Integer(FSelection.size()); }
  TTreeNode* Selections(Integer Index) const { return FSelection.at(std::size_t(Index)); }
  // Adds Node to the selection (Extend) or makes it the only selected node.
  void Select(TTreeNode* Node, bool Extend);
  void ClearSelection();

  void FullExpand();
  void FullCollapse();
  TTreeNode* GetNodeAt(Integer X, Integer Y) const;
  THitTests GetHitTestInfoAt(Integer X, Integer Y) const;
  bool IsEditing() const;
  // Asks OnGetImageIndex and OnGetSelectedIndex for every node, then paints.
  void Repaint() override;

  TTVChangedEvent OnChange;          // the selected node or the selection changed
  TTVEditingEvent OnEditing;         // before in-place editing; may refuse it
  TTVEditedEvent OnEdited;           // after it, with the new text (changeable)
  TTVExpandedEvent OnGetImageIndex;  // whenever a node's image is needed
  TTVExpandedEvent OnGetSelectedIndex;

  // Called by the widget.
  bool DoEditing(TTreeNode* Node);
  void DoEdited(TTreeNode* Node, const AnsiString& Text);
  void RefreshImage(TTreeNode* Node);
  void SelectionChanged();
  // Drops nodes that are about to go from the selection records.
  void ForgetNodes(const std::vector<TTreeNode*>& Nodes);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::unique_ptr<TTreeNodes> FItems;
  TImageList* FImages = nullptr;
  Integer FIndent = 19;
  bool FShowRoot = true;
  bool FShowLines = true;
  bool FRowSelect = false;
  bool FHideSelection = true;
  bool FReadOnly = false;
  bool FMultiSelect = false;
  std::vector<TTreeNode*> FSelection;
  TTreeNode* FLastSelected = nullptr;
  bool FRefreshing = false;
};
