#pragma once

// The data tree of an eigenvalue document: folders and sets of lines or planes under one root.
// Every node carries two orientation tensors, one over lines and one over plane poles; a set
// computes the tensor of its own kind from its values, a folder sums the tensors of its children
// that are in use. Every node also owns two render configurations (one per tensor) that say how
// the tensor's point is drawn in the eigenvalue diagrams.
//
// A configuration is "present" for a node only while data of its kind exists at or below it;
// the present configurations form a second tree of the same shape. Nodes announce configurations
// that appear and disappear, changes of their use flag and changes of their data through events
// the document hooks on every node.

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/Linear.h"
#include "Mathematik/MyTypes.h"
#include "Mathematik/OrientierungsTensor.h"
#include "Model/Base/BaseNode.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TEVBaseNode;
class TEVFolderNode;
class TRenderConfigNodeBase;

// ASender's own use-in-calculation flag changed to ANewValue.
using TNotifyUseInCalculationHasChanged = std::function<void(TEVBaseNode* ASender, bool ANewValue)>;
// AConfig became present. AParent is the configuration of the same kind of the owning node's
// parent (nullptr at the root); ALinear tells the kind.
using TNotifyRenderConfigHasBeenAdded =
    std::function<void(TRenderConfigNodeBase* AConfig, TRenderConfigNodeBase* AParent, bool ALinear)>;
// AConfig is about to become absent.
using TNotifyRenderConfigWillBeRemoved = std::function<void(TRenderConfigNodeBase* AConfig)>;

// A node of the render tree: whether the thing it configures is shown.
class TRenderConfigNodeBase : public TBaseNode
{
public:
    const char* ClassName() const override { return "TRenderConfigNodeBase"; }

    bool Show() const { return FShow; }
    // A different value is stored and announced with one node-changed signal.
    void SetShow(bool AValue);

protected:
    TRenderConfigNodeBase() = default;
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
    void DoAssign(const TBaseNode& ANode) override;

private:
    bool FShow = false;
};

// How one tensor's point is drawn, and the tensor's eigenvalues for the diagrams. Its parent is
// always the node that owns it.
class TRCEigenValueBase : public TRenderConfigNodeBase
{
public:
    const char* ClassName() const override { return "TRCEigenValueBase"; }

    TGraphicsColor Color() const { return FColor; }
    TSymbol Symbol() const { return FSymbol; }
    TSymbolSize SymbolSize() const { return FSymbolSize; }
    // Each stores a different value and announces it with one node-changed signal.
    void SetColor(TGraphicsColor AValue);
    void SetSymbol(TSymbol AValue);
    void SetSymbolSize(TSymbolSize AValue);

    // Shown, and the owning node and all its ancestors are in use (no owner: shown).
    bool GetVisible() const;
    // Without an owner the stored name, else the owner's name.
    std::string GetName() const override;

    // Largest, middle and smallest eigenvalue (each divided by the count) of the tensor, and the
    // number of values behind it. The base reads no tensor: -1.0 and -1.
    virtual double GetSMax() const { return EigenValue(3); }
    virtual double GetSMiddle() const { return EigenValue(2); }
    virtual double GetSMin() const { return EigenValue(1); }
    virtual int Count() const;

    // The owning node (nullptr without one).
    TEVBaseNode* OwnerNode() const;

protected:
    TRCEigenValueBase() = default;
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
    void DoAssign(const TBaseNode& ANode) override;

    // The eigenvalue AIndex (1 smallest .. 3 largest) of the tensor, -1.0 without one.
    double EigenValue(int AIndex) const;
    // The tensor this configuration reads, nullptr without an owner.
    virtual const TOrientierungsTensor* Tensor() const { return nullptr; }

private:
    TGraphicsColor FColor = 0;
    TSymbol FSymbol = syTriangle;
    TSymbolSize FSymbolSize = ssSmall;
};

// Reads the owner's line tensor; at the root it is named "Lineare".
class TRCEigenvalueLinear : public TRCEigenValueBase
{
public:
    const char* ClassName() const override { return "TRCEigenvalueLinear"; }
    std::string GetName() const override;

protected:
    TRCEigenvalueLinear() = default;
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
    const TOrientierungsTensor* Tensor() const override;
};

// Reads the owner's plane tensor; at the root it is named "Flächen".
class TRCEigenvaluePlane : public TRCEigenValueBase
{
public:
    const char* ClassName() const override { return "TRCEigenvaluePlane"; }
    std::string GetName() const override;

protected:
    TRCEigenvaluePlane() = default;
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
    const TOrientierungsTensor* Tensor() const override;
};

class TEVBaseNode : public TBaseNode
{
public:
    const char* ClassName() const override { return "TEVBaseNode"; }

    const TNotifyRenderConfigHasBeenAdded& OnRenderConfigHasBeenAdded() const { return FOnRenderConfigHasBeenAdded; }
    const TNotifyRenderConfigWillBeRemoved& OnRenderConfigWillBeRemoved() const { return FOnRenderConfigWillBeRemoved; }
    const TNotifyUseInCalculationHasChanged& OnUseInCalculationHasChanged() const
    {
        return FOnUseInCalculationHasChanged;
    }
    void SetOnRenderConfigHasBeenAdded(TNotifyRenderConfigHasBeenAdded AValue);
    void SetOnRenderConfigWillBeRemoved(TNotifyRenderConfigWillBeRemoved AValue);
    void SetOnUseInCalculationHasChanged(TNotifyUseInCalculationHasChanged AValue);
    // The base setter, and the same handler on both configurations: a change of a configuration
    // reaches the receiver of the node's changes.
    void SetOnNodeHasChanged(TNodeNotifyEvent AValue) override;

    // Whether the line (plane) configuration is present. The setters store without a signal.
    bool RenderLinearValid() const { return FRenderLinearValid; }
    bool RenderPlaneValid() const { return FRenderPlaneValid; }
    void SetRenderLinearValid(bool AValue) { FRenderLinearValid = AValue; }
    void SetRenderPlaneValid(bool AValue) { FRenderPlaneValid = AValue; }

    bool UseInCalculations() const { return FUseInCalculations; }
    // A different value is stored, the node and its ancestors recompute, then a node-changed and
    // a use-changed signal.
    void SetUseInCalculations(bool AValue);
    // The node and every ancestor are in use.
    bool GetInUseForCalculations() const;
    // The folder that holds this node, nullptr at the top of a tree.
    TEVFolderNode* Folder() const;
    // Whether the node holds an invalid value (only a set holds values). Asked for every drawn set
    // at every drawing.
    virtual bool GetError() const { return false; }

    // The owned configurations, present or not.
    TRCEigenvalueLinear* GetRenderLinear() const { return FRenderLinear.get(); }
    TRCEigenvaluePlane* GetRenderPlane() const { return FRenderPlane.get(); }
    // The configuration of one kind.
    TRCEigenValueBase* GetRenderConfig(bool ALinear) const;
    bool RenderConfigValid(bool ALinear) const { return ALinear ? FRenderLinearValid : FRenderPlaneValid; }

    const TOrientierungsTensor& TensorLinear() const { return FTensorLinear; }
    const TOrientierungsTensor& TensorPlane() const { return FTensorPlane; }
    // No signal: the document empties the root's tensors on a reset.
    void SetTensorLinear(const TOrientierungsTensor& AValue) { FTensorLinear = AValue; }
    void SetTensorPlane(const TOrientierungsTensor& AValue) { FTensorPlane = AValue; }

    // This node as a folder, nullptr for a set. Asked at every node of a walk over a tree, where a
    // checked cast made pasting 10^4 folders a quarter slower.
    virtual const TEVFolderNode* AsFolder() const { return nullptr; }

    // Makes the configuration of that kind present here and on every ancestor; ancestors are
    // announced first, so a receiver always knows the parent of a new configuration.
    virtual void AddRenderConfig(bool AForALinear);

    // The events are called whenever assigned; the suppression counter does not apply to them.
    void SignalRenderConfigHasBeenAdded(TRenderConfigNodeBase* AConfig, TRenderConfigNodeBase* AParent, bool ALinear);
    void SignalRenderConfigWillBeRemoved(TRenderConfigNodeBase* AConfig);
    void SignalUseInCalculationHasChanged();

protected:
    // Both tensors empty, both configurations created and owned but absent, not in use.
    TEVBaseNode();
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
    // Name, use flag, tensors and, for each kind present in ANode, a copy of its configuration.
    void DoAssign(const TBaseNode& ANode) override;

    void SetRenderConfigValid(bool ALinear, bool AValue);
    // AOther's use flag, tensors and configuration settings, without a signal but the
    // configurations' own.
    void TakeOverOwnData(const TEVBaseNode& AOther);
    // UpdateDataAndWalkToRootUpdating, unless the tree's root defers updates.
    void UpdateUnlessDeferred();

private:
    friend class TEVFolderNode;

    void TakeOverConfig(const TEVBaseNode& ANode, bool ALinear);

    // The place in the parent folder's list, kept by the folder, so that IndexOf needs no search:
    // the drawn list's bisection asks a node's place at every step.
    int FIndex = -1;
    TNotifyRenderConfigHasBeenAdded FOnRenderConfigHasBeenAdded;
    TNotifyRenderConfigWillBeRemoved FOnRenderConfigWillBeRemoved;
    bool FRenderLinearValid = false;
    bool FRenderPlaneValid = false;
    TNotifyUseInCalculationHasChanged FOnUseInCalculationHasChanged;
    bool FUseInCalculations = false;
    // Declared in this order so that the plane configuration is freed first.
    std::unique_ptr<TRCEigenvalueLinear> FRenderLinear;
    std::unique_ptr<TRCEigenvaluePlane> FRenderPlane;
    TOrientierungsTensor FTensorLinear;
    TOrientierungsTensor FTensorPlane;
};

// A group of nodes, which it owns; its tensors are the sums over its children in use.
class TEVFolderNode : public TEVBaseNode
{
public:
    const char* ClassName() const override { return "TEVFolderNode"; }

    const TEVFolderNode* AsFolder() const override { return this; }

    int GetCount() const { return static_cast<int>(FList.size()); }
    // An index outside the list raises EListError.
    TEVBaseNode* GetNode(int AIndex) const;
    // -1 when ANode is no child.
    int IndexOf(const TEVBaseNode* ANode) const;

    // Inserts before ABeforeNode when that is a child, else appends; links the node, makes this
    // folder's configurations present for the kinds the node has, and recomputes upwards. A node
    // that already has a parent raises Exception "Knoten bereits eingetragen." and stays with its
    // parent.
    void Add(std::unique_ptr<TEVBaseNode> ANode, TEVBaseNode* ABeforeNode = nullptr);
    // Takes a child out unfreed; removes the configurations nothing needs any more, upwards, and
    // recomputes. The extracted node keeps its own configurations. nullptr when ANode is no child.
    std::unique_ptr<TEVBaseNode> Extract(TEVBaseNode* ANode);
    // Announces the removal of both own configurations, frees every child (their configurations
    // are not announced one by one), then a node-changed signal. The tensors stay as they are.
    void Clear();
    // Takes AOther's children and own data (TakeOverOwnData), and hands this folder's children to
    // AFormer, which holds none; each child is linked to its new folder and keeps its place.
    // Whoever hears the nodes sets the handlers anew.
    void TakeOverContent(TEVFolderNode& AOther, TEVFolderNode& AFormer);

    // Removes the configuration of that kind when no child needs it, then asks the parent.
    virtual void CheckIfRenderConfigHasToBeRemoved(bool AForALinear);

    void UpdateNode() override;
    // Every node below, then this one, recomputed children first: the result of updating each
    // change as it came.
    void UpdateSubtree();

protected:
    TEVFolderNode() = default;
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
    // The base copy, then clones of ANode's children appended behind the existing ones.
    void DoAssign(const TBaseNode& ANode) override;

private:
    // Numbers the children from AFirst on.
    void RenumberChildren(std::size_t AFirst);

    std::vector<std::unique_ptr<TEVBaseNode>> FList;
    // The child just appended while Add recomputes: the sums over the children before it stand,
    // so only its own tensors are added. Copying or pasting many nodes would otherwise sum all
    // earlier siblings again for each one.
    const TEVBaseNode* FAppended = nullptr;
};

// The document's root: always named "Daten".
class TEVRootNode : public TEVFolderNode
{
public:
    const char* ClassName() const override { return "TEVRootNode"; }
    std::string GetName() const override;

    // While deferred (during a load), a change anywhere in the tree recomputes nothing: adding
    // each of many folders would otherwise sum all its siblings again. UpdateSubtree then
    // recomputes the whole tree once.
    bool UpdatesDeferred() const { return FUpdatesDeferred; }
    void SetUpdatesDeferred(bool AValue) { FUpdatesDeferred = AValue; }

protected:
    TEVRootNode() = default;
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;

private:
    bool FUpdatesDeferred = false;
};

// A set of orientations of one data type. Invalid orientations are data: they are stored, counted
// and enter the tensor as they are.
class TEVDataNode : public TEVBaseNode
{
public:
    const char* ClassName() const override { return "TEVDataNode"; }

    TDataType DataType() const { return FDataType; }

    int GetCount() const { return static_cast<int>(FData.size()); }
    // An index outside the list raises EListError.
    TLinear GetData(int AIndex) const;
    const TLinearList& Values() const { return FData; }
    bool GetError() const override { return FErrorCount != 0; }
    std::int32_t ErrorCount() const { return FErrorCount; }
    static bool HasLinearError(const TLinear& L) { return !L.IsValid(); }
    // The whole degree an angle is kept as in the file, halves to the even neighbour.
    static std::int64_t WholeDegrees(double AAngle);
    static std::string WholeDegreesText(double AAngle);
    // A value as a set keeps it: the file holds whole degrees, so every value is rounded on its
    // way in (TLinear::RoundGrad), and what the grid shows, the tensor computes, a copy gives and
    // a save writes is one and the same. A valid value stays valid; a value outside its quantity
    // stays outside (-0.4 is kept as -1, 90.4 as 91), marked as every list marks it.
    static TLinear AsKept(const TLinear& AValue);

    // Each edit recomputes the tensor and the ancestors once, then signals a change.
    void Add(const TLinear& ALinear);
    // Many values at once (file reading, import, conversion): the tensor is computed once, with
    // the same result as adding them one by one. Returns how many values were rounded (AsKept),
    // for the caller to tell the user.
    int AddValues(const TLinearList& AValues);
    // Rounded as AsKept; a value equal to the stored one (within 0.0005 degrees) does nothing; an
    // index outside the list raises EListError.
    void SetData(int AIndex, const TLinear& AValue);
    // An index outside the list does nothing.
    void Delete(int AIndex);

    // Fills the node from a table (the first two number cells of each row), after emptying it
    // unless AAppend; one recomputation and one change signal for the whole import. Returns how
    // many values were rounded.
    int Import(const TDataImportContainer& AContainer, bool AAppend);
    // Azimuth and dip in whole degrees (WholeDegreesText) into columns 0 and 1 of the first rows of a table the
    // caller has sized; every other cell emptied.
    void Export(TDataImportContainer& AContainer) const;

    // The tensor of its own kind from all values (planes as poles).
    void UpdateNode() override;

protected:
    explicit TEVDataNode(TDataType ADataType = dtLinear) : FDataType(ADataType) {}
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
    void DoAssign(const TBaseNode& ANode) override;

private:
    void AppendAll(const TLinearList& AValues);

    TLinearList FData;
    TDataType FDataType;
    std::int32_t FErrorCount = 0;
};

// A set of lines; its line configuration is present from the start and stays so.
class TEVLinearNode : public TEVDataNode
{
public:
    const char* ClassName() const override { return "TEVLinearNode"; }
    void AfterConstruction() override;

protected:
    TEVLinearNode() : TEVDataNode(dtLinear) {}
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
};

// A set of planes; its plane configuration is present from the start and stays so.
class TEVPlaneNode : public TEVDataNode
{
public:
    const char* ClassName() const override { return "TEVPlaneNode"; }
    void AfterConstruction() override;

protected:
    TEVPlaneNode() : TEVDataNode(dtPlane) {}
    friend class TBaseNode;

    std::unique_ptr<TBaseNode> NewInstance() const override;
};
