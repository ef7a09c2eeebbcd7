/*
 * Checks ConvertData in both directions between orientation documents and eigenvalue documents:
 * folders, names, use flags, symbol settings and values have to arrive in the other tree. Each
 * test builds its source from nodes whose ownership passes to the document through AddNode, keeps
 * raw pointers to them for later access, converts, and then walks the target tree by index.
 * Converted nodes are appended to the target. Further tests cover the number of change signals,
 * empty sources and the nesting limit.
 */
#include "Model/Orientierung/ConvertRoutines.h"

#include "Mathematik/CountingGrid.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Model/Base/DataStreamer.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using TPairs = std::vector<std::pair<double, double>>;

// Relies on the first child of a list being the render item node of its points. The inner cast is
// not checked, so a list built otherwise would crash here. The caller does not own the result.
TRILineareBase* PointLayer(const TRDListNode& AList)
{
    return dynamic_cast<TRILineareBase*>(dynamic_cast<TRDRenderItemNode*>(AList.Nodes(0))->RI());
}

// Plain pairs can be compared with EXPECT_EQ, without a tolerance: a conversion has to hand the
// numbers over unchanged.
TPairs Values(const TLinearList& AList)
{
    TPairs result;
    for (const TLinear& value : AList)
        result.emplace_back(value.Alpha(), value.Phi());
    return result;
}

// A null parent puts the list at the top level of the document.
template <class T>
T* AddList(TPlotInfoRichtungsdatenv3& ADoc, TRDBaseNode* AParent, const std::string& AName, const TPairs& AValues)
{
    std::unique_ptr<T> list = TBaseNode::Create<T>();
    list->SetName(AName);
    for (const auto& [a, p] : AValues)
        list->AddData(TLinear::Create(a, p));
    // Fetched before the move, which empties the unique_ptr. The pointer stays usable because the
    // document now owns the node.
    T* result = list.get();
    ADoc.AddNode(AParent, std::move(list));
    return result;
}

TEST(ConvertRoutines, OrientationDataBecomeEigenvalueSetsWithTheirPointSettings)
{
    TPlotInfoRichtungsdatenv3 source;
    source.Reset();
    std::unique_ptr<TRDFolderNode> groupNode = TBaseNode::Create<TRDFolderNode>();
    groupNode->SetName("Gruppe");
    TRDFolderNode* group = groupNode.get();
    source.AddNode(nullptr, std::move(groupNode));
    auto* lines = AddList<TRDLinearNode>(source, group, "Lin", {{10, 20}, {30, 40}, {50, 60}});
    // The use flag and the layer's active flag are both switched off here but travel separately:
    // one arrives as UseInCalculations, the other as Show.
    lines->SetChecked(false);
    TRILineareBase* layer = PointLayer(*lines);
    layer->SetColor(0x00FF00);
    layer->SetSymbol(sySquare);
    layer->SetSymbolSize(ssLarge);
    layer->SetActive(false);
    // Its layer keeps the default settings, so the check further down compares with the source
    // instead of a fixed value.
    auto* planes = AddList<TRDPlaneNode>(source, nullptr, "Fl", {{120, 30}});

    TPlotInfoEigenwerte target;
    target.Reset();
    std::unique_ptr<TEVLinearNode> existing = TBaseNode::Create<TEVLinearNode>();
    existing->SetName("Alt");
    target.AddNode(nullptr, std::move(existing));

    ConvertData(source, target);
    TEVFolderNode* root = target.RootNode();
    // "Alt", "Gruppe" and "Fl"; the list "Lin" counts inside its folder. The ASSERT protects the
    // indexed access that follows.
    ASSERT_EQ(root->GetCount(), 3);
    EXPECT_EQ(root->GetNode(0)->GetName(), "Alt") << "appended behind what was there";
    auto* folder = dynamic_cast<TEVFolderNode*>(root->GetNode(1));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->GetName(), "Gruppe");
    EXPECT_EQ(folder->UseInCalculations(), group->GetChecked());
    ASSERT_EQ(folder->GetCount(), 1);
    auto* lineSet = dynamic_cast<TEVLinearNode*>(folder->GetNode(0));
    ASSERT_NE(lineSet, nullptr);
    EXPECT_EQ(lineSet->GetName(), "Lin");
    EXPECT_FALSE(lineSet->UseInCalculations());
    EXPECT_EQ(Values(lineSet->Values()), (TPairs{{10, 20}, {30, 40}, {50, 60}}));
    const TRCEigenvalueLinear* config = lineSet->GetRenderLinear();
    EXPECT_EQ(config->Color(), TGraphicsColor(0x00FF00));
    EXPECT_EQ(config->Symbol(), sySquare);
    EXPECT_EQ(config->SymbolSize(), ssLarge);
    EXPECT_FALSE(config->Show());
    auto* planeSet = dynamic_cast<TEVPlaneNode*>(root->GetNode(2));
    ASSERT_NE(planeSet, nullptr);
    EXPECT_EQ(Values(planeSet->Values()), (TPairs{{120, 30}})) << "planes stay planes, not poles";
    EXPECT_EQ(planeSet->GetRenderPlane()->Show(), PointLayer(*planes)->GetActive());
    // The group and the plane list at the top level.
    EXPECT_EQ(source.Daten()->Count(), 2) << "the source is untouched";
}

TEST(ConvertRoutines, EigenvalueSetsBecomeListsAndBack)
{
    TPlotInfoEigenwerte source;
    source.Reset();
    std::unique_ptr<TEVFolderNode> folderNode = TBaseNode::Create<TEVFolderNode>();
    folderNode->SetName("Ordner");
    folderNode->SetUseInCalculations(true);
    TEVFolderNode* folder = folderNode.get();
    source.AddNode(nullptr, std::move(folderNode));
    std::unique_ptr<TEVPlaneNode> planeNode = TBaseNode::Create<TEVPlaneNode>();
    planeNode->SetName("Flächen");
    planeNode->AddValues({TLinear::Create(200, 45), TLinear::Create(210, 50)});
    TRCEigenvaluePlane* config = planeNode->GetRenderPlane();
    config->SetShow(true);
    config->SetColor(0xFF0000);
    config->SetSymbol(syCircle);
    config->SetSymbolSize(ssNormal);
    source.AddNode(folder, std::move(planeNode));

    TPlotInfoRichtungsdatenv3 target;
    target.Reset();
    ConvertData(source, target);
    ASSERT_EQ(target.Daten()->Count(), 1);
    auto* group = dynamic_cast<TRDFolderNode*>(target.Daten()->Nodes(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetName(), "Ordner");
    EXPECT_TRUE(group->GetChecked());
    // Taken as the last child, so that other children ahead of the list would not disturb the
    // check.
    auto* planes = dynamic_cast<TRDPlaneNode*>(group->Nodes(group->Count() - 1));
    ASSERT_NE(planes, nullptr);
    EXPECT_EQ(planes->GetName(), "Flächen");
    // The plane set never had its use flag set, and it arrives unchecked although its folder is
    // checked and its points are shown: neither the folder nor the layer passes its state on.
    EXPECT_FALSE(planes->GetChecked());
    EXPECT_EQ(Values(planes->Values()), (TPairs{{200, 45}, {210, 50}}));
    const TRILineareBase* layer = PointLayer(*planes);
    EXPECT_TRUE(layer->GetActive());
    EXPECT_EQ(layer->GetColor(), TGraphicsColor(0xFF0000));
    EXPECT_EQ(layer->Symbol(), syCircle);
    EXPECT_EQ(layer->SymbolSize(), ssNormal);

    // And back again: the same tree arrives.
    TPlotInfoEigenwerte again;
    // A fresh document, so the converted folder must be at index 0.
    again.Reset();
    ConvertData(target, again);
    auto* folderAgain = dynamic_cast<TEVFolderNode*>(again.RootNode()->GetNode(0));
    ASSERT_NE(folderAgain, nullptr);
    auto* setAgain = dynamic_cast<TEVPlaneNode*>(folderAgain->GetNode(0));
    ASSERT_NE(setAgain, nullptr);
    EXPECT_EQ(setAgain->GetRenderPlane()->Color(), TGraphicsColor(0xFF0000));
    EXPECT_EQ(Values(setAgain->Values()), (TPairs{{200, 45}, {210, 50}}));
}

TEST(ConvertRoutines, EigenvalueSetsArriveWithOneRecomputation)
{
    TPlotInfoEigenwerte source;
    source.Reset();
    std::unique_ptr<TEVFolderNode> folderNode = TBaseNode::Create<TEVFolderNode>();
    folderNode->SetUseInCalculations(true);
    TEVFolderNode* folder = folderNode.get();
    source.AddNode(nullptr, std::move(folderNode));
    // Set 0 goes to the top level, sets 1 and 2 into the folder, with two lines each. That makes
    // the six values expected below and spreads them over two levels, so a recomputation per set
    // or per folder would show up as extra signals.
    for (int i = 0; i < 3; ++i)
    {
        std::unique_ptr<TEVLinearNode> set = TBaseNode::Create<TEVLinearNode>();
        set->SetUseInCalculations(true);
        set->AddValues({TLinear::Create(10.0 * i, 30), TLinear::Create(10.0 * i + 5, 40)});
        source.AddNode(i == 0 ? nullptr : folder, std::move(set));
    }

    TPlotInfoRichtungsdatenv3 target;
    target.Reset();
    int statistikSignals = 0;
    int gridSignals = 0;
    // Registered after Reset, so that only signals raised by the conversion are counted.
    target.RichtungsStatistik()->OnChangeBroadcast().RegisterCallback(
        &statistikSignals, [&](int, TObject*) { ++statistikSignals; }, 0);
    target.CountingGrid()->OnChangeBroadcast().RegisterCallback(
        &gridSignals, [&](int, TObject*) { ++gridSignals; }, 0);
    ConvertData(source, target);
    EXPECT_EQ(statistikSignals, 1);
    EXPECT_EQ(gridSignals, 1);
    // One signal alone could also come too early, with part of the data; the counts show that all
    // six values have arrived.
    EXPECT_EQ(target.RichtungsStatistik()->GetCount(), 6);
    EXPECT_EQ(target.CountingGrid()->GetCount(), 6);
}

TEST(ConvertRoutines, EmptySourceLeavesTheTargetAlone)
{
    TPlotInfoRichtungsdatenv3 orientation;
    orientation.Reset();
    TPlotInfoEigenwerte eigen;
    eigen.Reset();
    ConvertData(orientation, eigen);
    EXPECT_EQ(eigen.RootNode()->GetCount(), 0);
    // The first conversion added nothing, so eigen is still an empty source for the way back.
    ConvertData(eigen, orientation);
    EXPECT_EQ(orientation.Daten()->Count(), 0);
}

// An empty group may sit one level deeper in orientation data than an eigenvalue folder: such a
// document is refused before anything is added; one level up it converts whole.
TEST(ConvertRoutines, GroupsTooDeepForEigenvalueDataAreRefusedBeforeAnythingIsAdded)
{
    // The deepest nesting orientation data allow, and one level less.
    for (const int depth : {TPlotInfoRichtungsdatenv3::CMaxNodeLevel, TPlotInfoRichtungsdatenv3::CMaxNodeLevel - 1})
    {
        TPlotInfoRichtungsdatenv3 orientation;
        orientation.Reset();
        // Stands ahead of the nested folders: a conversion that noticed the depth only on reaching
        // it would already have added this list, and the count of 0 below would fail.
        AddList<TRDLinearNode>(orientation, nullptr, "first", {{10, 20}});
        TRDBaseNode* parent = nullptr;
        // Builds a chain of folders, each the only child of the one before; the first has no
        // parent and lies at the top level.
        for (int level = 1; level <= depth; ++level)
        {
            std::unique_ptr<TRDFolderNode> folder = TBaseNode::Create<TRDFolderNode>();
            TRDFolderNode* added = folder.get();
            orientation.AddNode(parent, std::move(folder));
            parent = added;
        }
        TPlotInfoEigenwerte eigen;
        eigen.Reset();
        // Derived from the constant of the eigenvalue document, so the expected outcome follows
        // when a limit changes.
        if (depth > TPlotInfoEigenwerte::CMaxNodeLevel - 1)
        {
            EXPECT_THROW(ConvertData(orientation, eigen), ENestingTooDeep) << depth;
            EXPECT_EQ(eigen.RootNode()->GetCount(), 0) << depth;
            // A refused conversion must not mark the target as changed either.
            EXPECT_FALSE(eigen.DataIsUnsaved()) << depth;
            continue;
        }
        ConvertData(orientation, eigen);
        ASSERT_EQ(eigen.RootNode()->GetCount(), 2);
        int levels = 0;
        // Index 1 is the chain, behind the list "first". The count goes up after each body, so the
        // innermost, empty folder is included: three nested folders give 3.
        for (const TEVBaseNode* node = eigen.RootNode()->GetNode(1); node != nullptr; ++levels)
        {
            const auto* folder = dynamic_cast<const TEVFolderNode*>(node);
            node = folder != nullptr && folder->GetCount() > 0 ? folder->GetNode(0) : nullptr;
        }
        EXPECT_EQ(levels, depth);
    }
}

} // namespace
