/*
 * Rebuilds the node tree of one document inside the other by walking the source depth first and
 * creating a matching node for each entry. Lists and sets are filled before they are handed over,
 * whereas a folder or group is attached empty and its children are copied into it afterwards.
 * Towards the eigenvalue document a depth check runs before the first node is added, and one
 * counter is passed by reference through the recursion to sum the rounded values. The way back has
 * neither check nor counter and runs inside a single bulk update of the target.
 */
#include "ConvertRoutines.h"

#include "Mathematik/Exceptions.h"
#include "Model/Base/DataStreamer.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"

#include <algorithm>
#include <memory>
#include <string>

namespace
{

// The point layer of a list: the render item of its first child.
TRILineareBase* PointLayer(const TRDListNode& AList)
{
    // Nodes(0) needs at least one child; callers take nullptr to mean that there are no display
    // settings to copy.
    if (AList.Count() == 0)
        return nullptr;
    const auto* layer = dynamic_cast<const TRDRenderItemNode*>(AList.Nodes(0));
    return layer != nullptr ? dynamic_cast<TRILineareBase*>(layer->RI()) : nullptr;
}

// Every set that is not a plane set is asked for its linear configuration.
TRCEigenValueBase* PointConfig(const TEVDataNode& ANode)
{
    if (dynamic_cast<const TEVPlaneNode*>(&ANode) != nullptr)
        return ANode.GetRenderPlane();
    return ANode.GetRenderLinear();
}

// The levels a group or list takes as eigenvalue nodes, its own included. A set's values are a
// level below it and a folder keeps a level for its entries even when empty, so an empty group
// needs one level more here than in the orientation data.
int EigenvalueLevels(const TRDBaseNode& ANode)
{
    const auto* group = dynamic_cast<const TRDFolderNode*>(&ANode);
    if (group == nullptr)
        return 2;
    // Starting at 1 makes an empty group need 2 levels, as many as a list. A group holding one
    // list needs 1 + 2 = 3, and so does a group holding an empty group.
    int below = 1;
    for (int i = 0; i < group->Count(); ++i)
        below = std::max(below, EigenvalueLevels(*group->Nodes(i)));
    return 1 + below;
}

template <class T> std::unique_ptr<T> CopyList(const TRDLinearListNode& AList, int& ARounded)
{
    std::unique_ptr<T> node = TBaseNode::Create<T>();
    // Without a point layer the new set keeps the display settings it was created with.
    if (const TRILineareBase* layer = PointLayer(AList))
    {
        TRCEigenValueBase* config = PointConfig(*node);
        config->SetShow(layer->GetActive());
        config->SetColor(layer->GetColor());
        config->SetSymbol(layer->Symbol());
        config->SetSymbolSize(layer->SymbolSize());
    }
    node->SetUseInCalculations(AList.GetChecked());
    node->SetName(AList.GetName());
    // Added to, not assigned: the caller's total runs over all lists of the tree.
    ARounded += node->AddValues(AList.Values());
    return node;
}

void CopyFolder(const TRDListNode& ASource, TEVFolderNode* ATarget, TPlotInfoEigenwerte& ADocument, int& ARounded)
{
    for (int i = 0; i < ASource.Count(); ++i)
    {
        const TRDBaseNode* child = ASource.Nodes(i);
        if (const auto* group = dynamic_cast<const TRDFolderNode*>(child))
        {
            std::unique_ptr<TEVFolderNode> folder = TBaseNode::Create<TEVFolderNode>();
            folder->SetName(group->GetName());
            folder->SetUseInCalculations(group->GetChecked());
            // The raw pointer has to be taken before the move, which leaves the unique_ptr empty;
            // the recursion needs it as its target.
            TEVFolderNode* added = folder.get();
            ADocument.AddNode(ATarget, std::move(folder), nullptr);
            CopyFolder(*group, added, ADocument, ARounded);
        }
        else if (const auto* planes = dynamic_cast<const TRDPlaneNode*>(child))
            ADocument.AddNode(ATarget, CopyList<TEVPlaneNode>(*planes, ARounded), nullptr);
        else if (const auto* lines = dynamic_cast<const TRDLinearNode*>(child))
            ADocument.AddNode(ATarget, CopyList<TEVLinearNode>(*lines, ARounded), nullptr);
        else
            throw Exception(std::string("Unerwarteter Knotentyp ") + (child != nullptr ? child->ClassName() : "nil") +
                            " in ConverData/CopyFolder.");
    }
}

template <class T> std::unique_ptr<T> CopyDataNode(const TEVDataNode& ASet)
{
    std::unique_ptr<T> list = TBaseNode::Create<T>();
    list->SetName(ASet.GetName());
    list->SetValues(ASet.Values());
    // This is the layer of the newly created list, so it is written to, while the set's
    // configuration is only read.
    if (TRILineareBase* layer = PointLayer(*list))
    {
        const TRCEigenValueBase* config = PointConfig(ASet);
        layer->SetActive(config->Show());
        layer->SetSymbol(config->Symbol());
        layer->SetSymbolSize(config->SymbolSize());
        layer->SetColor(config->Color());
    }
    list->SetChecked(ASet.UseInCalculations());
    return list;
}

void CopyFolder(const TEVFolderNode& ASource, TRDListNode* ATarget)
{
    for (int i = 0; i < ASource.GetCount(); ++i)
    {
        const TEVBaseNode* child = ASource.GetNode(i);
        // A plane set is also a TEVDataNode, so it has to be tested before the general case below,
        // or it would become a line list.
        if (const auto* folder = dynamic_cast<const TEVFolderNode*>(child))
        {
            std::unique_ptr<TRDFolderNode> group = TBaseNode::Create<TRDFolderNode>();
            group->SetChecked(folder->UseInCalculations());
            group->SetName(folder->GetName());
            TRDFolderNode* added = group.get();
            ATarget->Add(std::move(group), nullptr);
            CopyFolder(*folder, added);
        }
        else if (const auto* planes = dynamic_cast<const TEVPlaneNode*>(child))
            ATarget->Add(CopyDataNode<TRDPlaneNode>(*planes), nullptr);
        else if (const auto* lines = dynamic_cast<const TEVDataNode*>(child))
            ATarget->Add(CopyDataNode<TRDLinearNode>(*lines), nullptr);
    }
}

} // namespace

int ConvertData(const TPlotInfoRichtungsdatenv3& ASource, TPlotInfoEigenwerte& ATarget)
{
    // Refused before anything is added, rather than stopping half-way at the group that is too deep.
    const TRDListNode& root = *ASource.Daten();
    // The root itself is not copied, so each of its entries is measured on its own. A chain of k
    // nested groups with nothing in the innermost needs k + 1 levels, hence the limit reported is
    // one less than the level limit.
    for (int i = 0; i < root.Count(); ++i)
        if (EigenvalueLevels(*root.Nodes(i)) > TPlotInfoEigenwerte::CMaxNodeLevel)
            RaiseNestingTooDeep(TPlotInfoEigenwerte::CMaxNodeLevel - 1);
    int rounded = 0;
    CopyFolder(root, ATarget.RootNode(), ATarget, rounded);
    return rounded;
}

void ConvertData(const TPlotInfoEigenwerte& ASource, TPlotInfoRichtungsdatenv3& ATarget)
{
    // Every group and list lands in the live tree: statistics, grid and contours follow once, at
    // the end, not once per node.
    ATarget.InBulkUpdate([&] { CopyFolder(*ASource.RootNode(), ATarget.Daten()); });
}
