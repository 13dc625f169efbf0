// The Object Inspector: a property grid over the published properties of the selected
// components, one row per property editor, in published order or by category.
//
// Rows are named by their path: a top-level property by its name, a sub-property
// (a sub-object's property, a set element) by the names down to it joined with dots
// ("SearchOptions.MatchCase"). Sub-property rows exist once their parent has been
// expanded (or a path through it was asked for).
#pragma once
#include <memory>
#include <vector>
#include "designide/DesignIntf.h"
#include "vcl/Controls.h"

class QTreeWidget;
class QLineEdit;

// What a row shows, for hosts that list rows and for tests.
struct TInspectorRow {
  AnsiString Name;         // the editor's GetName
  AnsiString Path;         // dotted names from the top-level property
  AnsiString Value;        // GetVisualValue: "" when the selected components differ
  AnsiString EditorClass;  // the editor's ClassName
  TPropertyAttributes Attributes = 0;
  Integer Level = 0;       // 0 for a top-level property, 1 for its sub-properties, ...
  AnsiString Category;     // in category order: the category the row stands under
  bool Expanded = false;
};

enum TInspectorOrder { ioPublished, ioCategories };

class TObjectInspector : public TWinControl {
public:
  explicit TObjectInspector(TComponent* AOwner);
  ~TObjectInspector() override;
  const char* ClassName() const override { return "TObjectInspector"; }

  // ---- Selection. The root is where component references and event handlers are
  // looked up (the first selected component when not set).
  void SetSelection(const std::vector<TPersistent*>& Objects);
  void SetComponent(TPersistent* Object) { SetSelection({Object}); }
  const std::vector<TPersistent*>& Selection() const { return FSelection; }
  void SetRoot(TComponent* Root);
  TDesigner* Designer() const;
  // Makes the rows again (after the registrations changed); expansion is kept by path.
  void Rebuild();
  // Repaints the values (after the components changed from outside).
  void RefreshValues();

  // ---- Rows, in display order: only rows the filter lets through and whose parents
  // are expanded. In category order the rows come category by category.
  std::vector<TInspectorRow> Rows() const;
  // The categories shown, in display order (empty in published order).
  std::vector<AnsiString> Categories() const;
  // The editor of the row at Path (made when its parents were not expanded), or null.
  TPropertyEditorPtr Editor(const AnsiString& Path);

  // ---- What a user does to a row. Each returns false, after showing the error as a
  // message, when the editor refused; the components are then as they were.
  // Writes Text through the row's editor (as typing and Enter).
  bool SetRowText(const AnsiString& Path, const AnsiString& Text);
  // The ellipsis button: the editor's Edit.
  bool PressEllipsis(const AnsiString& Path);
  // "Reset to default" of the context menu, for revertable rows that can revert.
  bool CanResetRow(const AnsiString& Path);
  bool ResetRow(const AnsiString& Path);
  // The drop-down's items, sorted when the editor asks for it.
  std::vector<AnsiString> RowValues(const AnsiString& Path);
  void Expand(const AnsiString& Path, bool Expanded = true);
  void ExpandAll();
  void CollapseAll();

  // ---- The grid's options.
  void SetFilter(const AnsiString& Text);  // as typed into the filter box
  AnsiString Filter() const;
  void SetOrder(TInspectorOrder Value);
  TInspectorOrder Order() const { return FOrder; }

  // After an editor wrote a value.
  TNotifyEvent OnModified;

  // The GUI layer's and the tests' access.
  QTreeWidget* View() const { return FView; }
  QLineEdit* FilterBox() const { return FFilterBox; }
  // The view's row height and the width of the name column, in pixels.
  Integer RowHeight() const;
  Integer NameColumnWidth() const;
  void SetNameColumnWidth(Integer Value);

  struct TNode;
  // Reports an editor's error as a message box; a host may let it through.
  void ShowError(const AnsiString& Message);
  // Paints one cell of a row (the delegate's work): the canvas is set to the
  // inspector's defaults before the editor's drawing or the default drawing runs.
  void PaintCell(TNode* Node, Integer Column, TCanvas* Canvas, const TRect& R, bool Selected);
  // Sets Canvas to the inspector's defaults for a row: its font, the window colours
  // (the highlight ones for a selected row), a solid brush.
  void ResetCanvas(TCanvas* Canvas, bool Selected) const;
  TNode* NodeOfItem(const void* Item) const;
  bool ApplyText(TNode* Node, const AnsiString& Text);
  bool RunEdit(TNode* Node);
  bool RunReset(TNode* Node);
  void NodeExpanded(TNode* Node, bool Expanded);
  std::vector<AnsiString> ValuesOf(TNode* Node);

private:
  class TInspectorDesigner;
  void MakeRoots();
  void MakeChildren(TNode* Node);
  TNode* Find(const AnsiString& Path);
  void FillView();
  bool Passes(const TNode* Node) const;
  AnsiString CategoryOf(const TNode* Node) const;
  void CollectRows(const TNode* Node, const AnsiString& Category, std::vector<TInspectorRow>& Out) const;
  bool Guarded(TNode* Node, const std::function<void()>& Action);

  std::vector<TPersistent*> FSelection;
  std::unique_ptr<TInspectorDesigner> FDesigner;
  std::vector<std::unique_ptr<TNode>> FRoots;
  TInspectorOrder FOrder = ioPublished;
  AnsiString FFilter;
  QTreeWidget* FView = nullptr;
  QLineEdit* FFilterBox = nullptr;
  Integer FUnloadListener = 0;
  bool FFilling = false;
};
