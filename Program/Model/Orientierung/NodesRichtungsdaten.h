#pragma once

// The data tree of an orientation-data document: four roots (data lists in nested groups, the
// net's frame layers, the statistics layers, the contour levels) whose nodes each have a name and
// a checked state. List nodes own their children; a line or plane list holds its orientations and,
// as children, the render-item nodes that draw that very list.

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/Linear.h"
#include "Model/Base/BaseNode.h"
#include "Model/Base/RenderItemBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TRDBaseNode;
class TRichtungsStatistik;

// ANewNode was inserted under AParent before ABeforeNode (none: at the end).
using TNotifyAddNode = std::function<void(TRDBaseNode* AParent, TRDBaseNode* ANewNode, TRDBaseNode* ABeforeNode)>;
// ANode has left the tree (it has no parent any more).
using TNotifyRemoveNode = std::function<void(TRDBaseNode* ANode)>;

class TRDBaseNode : public TBaseNode
{
public:
    const char* ClassName() const override { return "TRDBaseNode"; }

    // The second phase of creation: the class's defaults.
    void AfterConstruction() override;

    virtual bool GetChecked() const;
    // Checking a node checks every ancestor; unchecking passes nowhere. Bracketed by an update
    // begin and end, so that the document recomputes once when the outermost bracket closes.
    virtual void SetChecked(bool AValue);

    // The class's defaults with signals held back, then one node-changed signal.
    void ResetToDefaults();

    // Whether the node's data count in the statistics: checked, and every ancestor in use, where
    // the data root counts as in use whatever its own state.
    bool IsInUseForCalculation() const;
    // Whether the node is drawn: it and every ancestor up to the root are checked.
    bool ShallBeDrawn() const;

    // Where a line or plane list reports edits of its values. A list node passes it down its whole
    // subtree, and adding or taking out a node hooks or unhooks it with the other handlers, so a
    // node moved to another document never reports to the old one. Nodes without data ignore it.
    virtual void SetOnDataHasChanged(TNodeNotifyEvent AValue);

protected:
    TRDBaseNode() = default;
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
    void DoAssign(const TBaseNode& ANode) override;
    // Base: checked.
    virtual void DoResetToDefaults();
    virtual void DoAfterResetToDefaults() {}

    // The stored flag, for nodes whose checked state lives elsewhere.
    bool StoredChecked() const { return FChecked; }

private:
    bool FChecked = true;
};

// A node with children, which it owns.
class TRDListNode : public TRDBaseNode
{
public:
    const char* ClassName() const override { return "TRDListNode"; }

    int Count() const { return static_cast<int>(FNodes.size()); }
    TRDBaseNode* Nodes(int AIndex) const;
    // -1 when ANode is no child.
    int IndexOf(const TRDBaseNode* ANode) const;

    // Inserts before ABeforeNode when that is a child, else appends; links the node, hands down
    // this node's handlers and announces it. A node that already has a parent raises Exception
    // "Knoten %s [%s] hat bereits einen Parent" and the tree is unchanged.
    void Add(std::unique_ptr<TRDBaseNode> ANewNode, TRDBaseNode* ABeforeNode = nullptr);
    // Takes a child out, unlinked and without handlers, and announces it; nullptr (and nothing
    // else) when ANode is no child. The caller frees or re-adds it.
    std::unique_ptr<TRDBaseNode> Extract(TRDBaseNode* ANode);
    // Announces the removal of every child, frees them all, then signals a change.
    void ClearNodes();
    // Swaps the children with AOther's, each linked to its new list, without a signal; whoever
    // hears the nodes sets the handlers anew.
    void SwapNodes(TRDListNode& AOther);

    void SetOnNodeHasChanged(TNodeNotifyEvent AValue) override;
    void SetOnUpdate(TNotifyUpdate AValue) override;
    void SetOnDataHasChanged(TNodeNotifyEvent AValue) override;
    virtual void SetOnAddNode(TNotifyAddNode AValue);
    virtual void SetOnRemoveNode(TNotifyRemoveNode AValue);
    const TNotifyAddNode& OnAddNode() const { return FOnAddNode; }
    const TNotifyRemoveNode& OnRemoveNode() const { return FOnRemoveNode; }
    const TNodeNotifyEvent& OnDataHasChanged() const { return FOnDataHasChanged; }

    void SignalAddNode(TRDBaseNode* AParent, TRDBaseNode* ANewNode, TRDBaseNode* ABeforeNode);
    void SignalRemoveNode(TRDBaseNode* ANode);

    // Count on this node and on its whole subtree.
    void SuppressSignals() override;
    void AllowSignals() override;

protected:
    TRDListNode() = default;
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
    void DoAssign(const TBaseNode& ANode) override;
    // Inherited, then every child back to its defaults.
    void DoResetToDefaults() override;

    // For the fixed layers of the diagram and statistics roots: owned, but with no parent set and
    // no add notification.
    void AppendUnlinked(std::unique_ptr<TRDBaseNode> ANode);

private:
    std::vector<std::unique_ptr<TRDBaseNode>> FNodes;
    TNotifyAddNode FOnAddNode;
    TNotifyRemoveNode FOnRemoveNode;
    TNodeNotifyEvent FOnDataHasChanged;
};

// One render item of the net as a node: its checked state is the item's Active flag, its name the
// item's name.
class TRDRenderItemNode : public TRDBaseNode
{
public:
    const char* ClassName() const override { return "TRDRenderItemNode"; }

    void AfterConstruction() override;

    TRIBase* RI() const { return FRI.get(); }

    std::string GetName() const override;
    bool GetChecked() const override;
    // Sets the item's Active flag; one node-changed signal when the state changed.
    void SetChecked(bool AValue) override;

protected:
    // Takes the item; without one (class-reference construction) the node gets a clone of the
    // source's item when it is assigned.
    explicit TRDRenderItemNode(std::unique_ptr<TRIBase> ARI = nullptr);
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
    void DoAssign(const TBaseNode& ANode) override;
    void DoResetToDefaults() override;

private:
    void HookRenderItem();
    void MyRenderItemHasChanged();

    std::unique_ptr<TRIBase> FRI;
};

// Root of the measurement lists: "Daten", checked; a reset removes every list and group.
class TRDDatenNode : public TRDListNode
{
public:
    const char* ClassName() const override { return "TRDDatenNode"; }
    std::string GetName() const override;

protected:
    TRDDatenNode() = default;
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
    void DoResetToDefaults() override;
};

// Root of the net's frame layers: "Diagramm", checked; north arrow, scale, net and centre cross.
class TRDDiagrammNode : public TRDListNode
{
public:
    const char* ClassName() const override { return "TRDDiagrammNode"; }
    void AfterConstruction() override;
    std::string GetName() const override;

protected:
    TRDDiagrammNode() = default;
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
    void DoResetToDefaults() override;
};

// Root of the statistics layers: "Statistik", unchecked; eigenvectors, mean, cone of confidence
// and spherical aperture, drawn from the document's statistics. It has no parameterless creation
// and so cannot be cloned.
class TRDStatistikNode : public TRDListNode
{
public:
    const char* ClassName() const override { return "TRDStatistikNode"; }
    void AfterConstruction() override;
    std::string GetName() const override;

    TRichtungsStatistik* RichtungsStatistik() const { return FRichtungsStatistik; }

protected:
    // The statistics object is lent and must outlive the node.
    explicit TRDStatistikNode(TRichtungsStatistik* ARichtungsStatistik);
    friend class TBaseNode;

    // Raises Exception "TRDStatistikNode.Create darf nicht aufgerufen werden.".
    std::unique_ptr<TBaseNode> NewInstance() const override;
    void DoResetToDefaults() override;

private:
    TRichtungsStatistik* FRichtungsStatistik;
};

// Root of the contour levels: "Isolinien", unchecked; the document adds one node per level.
class TRDIsolinienNode : public TRDListNode
{
public:
    const char* ClassName() const override { return "TRDIsolinienNode"; }
    void AfterConstruction() override;
    // In the current language, like the other roots: a window made before a language switch
    // shows it in the new language too.
    std::string GetName() const override;

protected:
    TRDIsolinienNode() = default;
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
    void DoResetToDefaults() override;
};

// Common base of the nodes that carry data: groups and lists.
class TRDListWithDataNode : public TRDListNode
{
public:
    const char* ClassName() const override { return "TRDListWithDataNode"; }

protected:
    TRDListWithDataNode() = default;
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
};

// A group of lists and groups: "Gruppe" after every reset, checked.
class TRDFolderNode : public TRDListWithDataNode
{
public:
    const char* ClassName() const override { return "TRDFolderNode"; }

protected:
    TRDFolderNode() = default;
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
    void DoResetToDefaults() override;
};

// A list of orientations with the layers that draw it. Invalid orientations are accepted and
// counted.
class TRDLinearListNode : public TRDListWithDataNode
{
public:
    const char* ClassName() const override { return "TRDLinearListNode"; }

    TDataType DataType() const { return FDataType; }
    // No signal.
    void SetDataType(TDataType ADataType) { FDataType = ADataType; }

    int GetDataCount() const { return static_cast<int>(FValues.size()); }
    // An index outside the list raises EListError.
    TLinear GetData(int AIndex) const;
    // Each edit ends with a data-changed and then a node-changed signal. SetData with a value
    // equal to the stored one (within 0.0005 degrees) does nothing; DeleteData outside the list
    // does nothing.
    void SetData(int AIndex, const TLinear& AValue);
    void AddData(const TLinear& ALinear);
    void DeleteData(int AIndex);
    void ClearData();
    // Replaces all values by AValues (taken over, not copied), with one data-changed and one
    // node-changed signal: for readers that bring whole lists.
    void SetValues(TLinearList AValues);
    // Whether the list holds invalid orientations.
    bool GetError() const { return FErrorCount != 0; }
    const TLinearList& Values() const { return FValues; }

    void SignalDataHasChanged();

    // Fills the list from a table (the first two number cells of each row), after emptying it
    // unless AAppend; one node-changed and one data-changed signal for the whole import.
    void Import(const TDataImportContainer& AContainer, bool AAppend);
    // The two halves of Import: the values the list would hold (a refused value raises
    // EInvalidOrientation), touching nothing, and taking them with Import's signals.
    TLinearList ImportedValues(const TDataImportContainer& AContainer, bool AAppend) const;
    void TakeImported(TLinearList AValues);
    // Writes azimuth (qkAzimuth) and dip (qkDip) exactly, in the table's notation, into columns 0
    // and 1 of the first rows of a table the caller has sized, and empties every other cell: a
    // copy pasted back gives the very values.
    void Export(TDataImportContainer& AContainer) const;

protected:
    TRDLinearListNode() = default;
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
    // The children are cloned, the values copied and the cloned layers given this node's own list;
    // the data type comes from the class.
    void DoAssign(const TBaseNode& ANode) override;

    // The lent list the layers of this node draw.
    TLinearList* ValueList() { return &FValues; }

private:
    TDataType FDataType = dtLinear;
    std::int32_t FErrorCount = 0;
    TLinearList FValues;
};

// A list of lines: "Lineare", with a checked layer of line symbols.
class TRDLinearNode : public TRDLinearListNode
{
public:
    const char* ClassName() const override { return "TRDLinearNode"; }
    void AfterConstruction() override;

protected:
    TRDLinearNode() = default;
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
};

// A list of planes: "Flächen", with a checked layer of pole symbols and a layer of great circles.
class TRDPlaneNode : public TRDLinearListNode
{
public:
    const char* ClassName() const override { return "TRDPlaneNode"; }
    void AfterConstruction() override;

protected:
    TRDPlaneNode() = default;
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
};
