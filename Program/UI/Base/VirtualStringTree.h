#pragma once

// The tree control of the data-tree windows: a view over our own item model whose rows each carry
// one lent object pointer (the node shown in that row). Rows are added and removed by the
// tree-view managers; what a row shows, whether it has a check box and whether it may be renamed
// is asked through the events below, which the managers bind. An event can be bound once: a
// manager refuses a tree whose event is already taken.
//
// The view lays out and paints only the rows on screen: each row knows how many rows its children
// show, so that a row's place and the row at a place are found without walking the tree. A tree
// view that keeps a record per shown row (and a persistent index per expanded one) held the window
// most of a second for a document of 10^5 folders, and again at every row added or removed.

#include "Mathematik/Object.h"
#include "Model/Base/DragDrop.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One row of the tree.
class TVirtualNode
{
public:
    explicit TVirtualNode(TVirtualNode* AParent, TObject* AData) : FParent(AParent), FData(AData) {}

    // nullptr for a top-level row.
    TVirtualNode* Parent() const { return FParent; }
    TObject* Data() const { return FData; }
    int ChildCount() const { return static_cast<int>(FChildren.size()); }
    TVirtualNode* Child(int AIndex) const { return FChildren[static_cast<std::size_t>(AIndex)].get(); }
    // The row of a child, -1 for a row that is not one; without a search, since the view asks it
    // for every row it lays out and a folder may hold tens of thousands.
    int IndexOf(const TVirtualNode* AChild) const;

    bool CheckBox() const { return FCheckBox; }
    bool Checked() const { return FChecked; }
    // An expanded row shows its children; a row may be expanded before it has any.
    bool Expanded() const { return FExpanded; }
    // The rows the node takes in the view: its own and, when expanded, those its children show.
    int ShownRows() const { return 1 + (FExpanded ? FShownBelow : 0); }

private:
    friend class TVirtualRows;
    friend class TVirtualStringTree;
    friend class TVirtualTreeModel;

    // Numbers FIndex of the children from AFirst on.
    void RenumberChildren(std::size_t AFirst);
    // For each child the rows the children before it show, and at the end those of all children:
    // counted when first asked, then kept up to date as children come, go and change their share.
    // Counted afresh after each change, laying out each of n rows added to a folder one by one
    // cost n steps (the view asks a new row's place at once): half of pasting 4,000 folders.
    const std::vector<int>& ShownBefore() const;
    // The counts of ShownBefore when the child at AChild shows ADelta rows more: those behind it
    // move along. Nothing while not counted.
    void ShiftShownBehind(std::size_t AChild, int ADelta);
    // The child whose rows hold ARow, counted from the first child's row.
    int ChildAtShownRow(int ARow) const;

    TVirtualNode* FParent;
    TObject* FData;
    // The row under the parent, kept by the model.
    int FIndex = -1;
    std::vector<std::unique_ptr<TVirtualNode>> FChildren;
    bool FCheckBox = false;
    bool FChecked = false;
    bool FExpanded = false;
    // The rows the children show when this node is expanded, theirs below them included.
    int FShownBelow = 0;
    // ShownBefore, empty while not counted.
    mutable std::vector<int> FShownBefore;
};

// The rows of a tree and the rows of each object: the model's own, or rows made ahead for a
// document the window takes over next (TVirtualStringTree::Prepare). Changing them tells no view.
class TVirtualRows
{
public:
    TVirtualRows();

    // The invisible row that holds the top-level rows.
    TVirtualNode* Root() const { return FRoot.get(); }
    // In document order: first, then next (depth first, parents before children).
    TVirtualNode* First() const;
    TVirtualNode* Next(const TVirtualNode* ANode) const;
    // The first row in document order that shows the object; nullptr when none does.
    TVirtualNode* FindRow(const TObject* AData) const;

    // A new row under AParent (nullptr: the top level) at APosition among its children.
    TVirtualNode* Insert(TVirtualNode* AParent, int APosition, TObject* AData);
    // Removes a row without children.
    void RemoveLeaf(TVirtualNode* ANode);
    void SetExpanded(TVirtualNode* ANode, bool AExpanded);
    // The rows that show AOld show ANew instead.
    void Replace(const TObject* AOld, TObject* ANew);
    // Counts ahead what the rows of many children show before each child, which the view
    // otherwise counts when it first looks for a row there: a folder of 10^6 rows held the first
    // paint 30 ms.
    void CountShownRows() const;

private:
    // Adds ADelta to the rows shown below AContainer and to those of every row above it that
    // shows it, whose counts of rows before each child follow.
    void AddShown(TVirtualNode* AContainer, int ADelta);

    std::unique_ptr<TVirtualNode> FRoot;
    // The rows of each object, so that the managers find a node's row without walking the tree
    // once per row they add (which made filling a tree of n folders cost n^2 steps and more).
    std::unordered_multimap<const TObject*, TVirtualNode*> FRowsOfData;
};

class TVirtualStringTree;

// The item model behind the tree: one column, rows as TVirtualNode, texts and check boxes from the
// tree's events.
class TVirtualTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TVirtualTreeModel(TVirtualStringTree* ATree);

    QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& AChild) const override;
    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    // Drags carry our own drag objects only; what a drop does is the tree's drag events' business.
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;

    TVirtualRows& Rows() { return FRows; }
    // The invisible row that holds the top-level rows.
    TVirtualNode* Root() const { return FRows.Root(); }
    TVirtualNode* NodeOf(const QModelIndex& AIndex) const;
    QModelIndex IndexOf(const TVirtualNode* ANode) const;

    // A new row, given to AMake before the view hears of it: rows AMake adds below it come with it.
    TVirtualNode* Insert(TVirtualNode* AParent, int APosition, TObject* AData,
                         const std::function<void(TVirtualNode* ARow)>& AMake);
    // Removes a row without children; a row with children must be emptied first.
    void RemoveLeaf(TVirtualNode* ANode);
    // Shows ARows instead of the model's rows, which ARows holds afterwards; one reset.
    void Adopt(TVirtualRows& ARows);
    void RowChanged(TVirtualNode* ANode);
    // The rows the view shows.
    int ShownRowCount() const { return Root()->FShownBelow; }

private:
    TVirtualStringTree* FTree;
    TVirtualRows FRows;
};

// Paints every row through the tree's draw-text event.
class TVirtualTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TVirtualTreeDelegate(TVirtualStringTree* ATree);

protected:
    void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override;

private:
    TVirtualStringTree* FTree;
};

class TVirtualStringTree : public QAbstractItemView
{
    Q_OBJECT

public:
    // The focused row changed (nullptr: no row focused).
    using TFocusChangedEvent = std::function<void(TVirtualStringTree* ASender, TVirtualNode* ANode, int AColumn)>;
    // A row's text is about to be painted: the handler may change font, colours and background.
    using TDrawTextEvent = std::function<void(TVirtualStringTree* ASender, QStyleOptionViewItem& AOption,
                                              TVirtualNode* ANode, int AColumn)>;
    using TGetTextEvent = std::function<std::string(TVirtualStringTree* ASender, TVirtualNode* ANode, int AColumn)>;
    // A row was made: the handler gives it a check box and its state (SetCheckBox).
    using TInitNodeEvent = std::function<void(TVirtualStringTree* ASender, TVirtualNode* ANode)>;
    // The user toggled a row's check box.
    using TCheckedEvent = std::function<void(TVirtualStringTree* ASender, TVirtualNode* ANode)>;
    // Whether a row may be renamed in place.
    using TEditingEvent = std::function<bool(TVirtualStringTree* ASender, TVirtualNode* ANode, int AColumn)>;
    using TNewTextEvent =
        std::function<void(TVirtualStringTree* ASender, TVirtualNode* ANode, int AColumn, const std::string& AText)>;
    // A drag starts from the tree: the handler returns the drag object, or nothing to refuse.
    using TStartDragEvent = std::function<std::unique_ptr<TObject>(TVirtualStringTree* ASender)>;
    // Whether our drag object may be dropped at ATarget (nullptr: no row) in the drop mode.
    using TDragOverEvent =
        std::function<bool(TVirtualStringTree* ASender, TDDIBase& ASource, TVirtualNode* ATarget, TDropMode ADropMode)>;
    using TDragDropEvent =
        std::function<void(TVirtualStringTree* ASender, TDDIBase& ASource, TVirtualNode* ATarget, TDropMode ADropMode)>;

    explicit TVirtualStringTree(QWidget* AParent = nullptr);
    ~TVirtualStringTree() override;

    TVirtualTreeModel* Model() const { return FModel; }

    // What adds the rows below a new row, ARow. Its rows reach the view together with ARow, as
    // one row added (told row by row, pasting 10^4 folders held the window a third longer). It
    // must add rows below ARow only.
    using TFillBelow = std::function<void(TVirtualNode* ARow)>;

    // Rows. A null parent means the top level.
    TVirtualNode* AddChild(TVirtualNode* AParent, TObject* AData, const TFillBelow& AFillBelow = {});
    // A new row right before ABefore, under ABefore's parent.
    TVirtualNode* InsertBefore(TVirtualNode* ABefore, TObject* AData, const TFillBelow& AFillBelow = {});
    // Removes the row and every row below it.
    void DeleteNode(TVirtualNode* ANode);
    void Clear();
    // The rows AFill adds instead of the tree's, which the view learns of at once when it ends
    // (also by an exception): made apart as by Prepare and adopted. Refilling 10^5 rows one by
    // one, each laid out as it came, held the window a second.
    void Refill(const std::function<void()>& AFill);
    // Runs AFill, whose rows (added, expanded and found through this tree as always, its events
    // run as for rows of its own) go into rows apart from the tree's, which neither the view nor
    // the tree's own rows see: for a load's work to make the rows of the document the window
    // takes over next, on its own thread while the window shows and changes the tree's rows.
    TVirtualRows Prepare(const std::function<void()>& AFill);
    // Shows rows made by Prepare instead of the tree's, as one reset; the focus stays on the
    // object it was on where the new rows show it, else no row is focused (OnFocusChanged).
    void Adopt(TVirtualRows&& ARows);
    // In document order: first, then next (depth first, parents before children).
    TVirtualNode* GetFirst() const;
    TVirtualNode* GetNext(const TVirtualNode* ANode) const;
    // The first row in document order that shows the object; nullptr when none does.
    TVirtualNode* FindNode(const TObject* AData) const { return Rows().FindRow(AData); }
    // All rows, at every level.
    int RowCount() const;

    TVirtualNode* FocusedNode() const;
    // nullptr leaves no row focused.
    void SetFocusedNode(TVirtualNode* ANode);
    void SetSelected(TVirtualNode* ANode, bool ASelected);
    void Expand(TVirtualNode* ANode);
    bool IsExpanded(const TVirtualNode* ANode) const { return ANode->Expanded(); }
    // The row's text area in the viewport; empty for a row inside a collapsed one.
    QRect RowRect(TVirtualNode* ANode) const;

    QRect visualRect(const QModelIndex& AIndex) const override;
    void scrollTo(const QModelIndex& AIndex, ScrollHint AHint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& APoint) const override;
    // The width the first rows need, indentation included.
    int sizeHintForColumn(int AColumn) const override;
    void reset() override;

    void SetCheckBox(TVirtualNode* ANode, bool AHasCheckBox);
    void SetChecked(TVirtualNode* ANode, bool AChecked);

    // The events; each is empty until a manager binds it.
    TFocusChangedEvent OnFocusChanged;
    TDrawTextEvent OnDrawText;
    TGetTextEvent OnGetText;
    TInitNodeEvent OnInitNode;
    TCheckedEvent OnChecked;
    TEditingEvent OnEditing;
    TNewTextEvent OnNewText;
    TStartDragEvent OnStartDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;

protected:
    QModelIndex moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers AModifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& ARect, QItemSelectionModel::SelectionFlags ACommand) override;
    QRegion visualRegionForSelection(const QItemSelection& ASelection) const override;
    void updateGeometries() override;
    // Rows added, removed, opened or closed lay the view out once, when it next paints or scrolls:
    // laid out at each of them, the 4 x 10^4 rows of 10^4 pasted folders took 20 ms more.
    void rowsInserted(const QModelIndex& AParent, int AStart, int AEnd) override;
    void scrollContentsBy(int ADx, int ADy) override;
    void paintEvent(QPaintEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void startDrag(Qt::DropActions ASupportedActions) override;
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dragMoveEvent(QDragMoveEvent* AEvent) override;
    void dragLeaveEvent(QDragLeaveEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;

private:
    void CurrentChanged(const QModelIndex& ACurrent);
    // The row under the drop position and where on it the drop lands, as the view last showed it.
    TDropMode DropModeAt(const QPoint& APosition, TVirtualNode*& ATarget) const;

    void SetExpanded(TVirtualNode* ANode, bool AExpanded);
    // Runs AFill with the tree's row functions working on ARows.
    void FillApart(TVirtualRows& ARows, const std::function<void()>& AFill);
    // Whether the tree's row functions work on rows the view does not see: rows this thread
    // prepares (Prepare), which they work on instead of the tree's own, or a new row of the tree's
    // with the rows below it before the view hears of them (InsertRow).
    bool Preparing() const;
    TVirtualRows& Rows() const;
    // A new row, given to OnInitNode and AFillBelow, and made known to the view unless prepared.
    TVirtualNode* InsertRow(TVirtualNode* AParent, int APosition, TObject* AData, const TFillBelow& AFillBelow);
    // Tells the view that a row shows something else.
    void RowChanged(TVirtualNode* ANode);
    int RowHeight() const;
    int Indentation() const;
    // The shown row at a viewport height, -1 above the first row (beyond the last: the count).
    int RowAtY(int AY) const;
    // The node in shown row ARow; nullptr outside the rows.
    TVirtualNode* ShownRow(int ARow) const;
    // The shown row of a node, -1 for a node inside a collapsed row.
    int ShownRowOf(const TVirtualNode* ANode) const;
    // The row whose expand mark lies under the point; nullptr for none.
    TVirtualNode* ArrowAt(const QPoint& APoint) const;
    void DrawRow(QPainter& APainter, TVirtualNode* ANode, int ARow) const;

    TVirtualTreeModel* FModel;
    // Measured from style and font when first needed.
    mutable int FRowHeight = 0;
    mutable int FIndentation = 0;
    // Where the drop indicator is painted while a drag moves over the tree; null for none.
    QRect FDropIndicator;
};
