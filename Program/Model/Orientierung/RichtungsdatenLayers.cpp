/*
 * Builds the layers as objects the caller owns, while the list or statistics they draw is passed
 * as a bare pointer and stays the lender's. That data therefore has to outlive the layers made
 * here.
 */
#include "RichtungsdatenLayers.h"

#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Base/RenderItemsStatistik.h"

std::vector<std::unique_ptr<TRIBase>> CreateDiagrammLayers()
{
    std::vector<std::unique_ptr<TRIBase>> result;
    result.push_back(TRIBase::Create<TRINorth>());
    result.push_back(TRIBase::Create<TRIScale>());
    result.push_back(TRIBase::Create<TRINetz>());
    result.push_back(TRIBase::Create<TRICenter>());
    return result;
}

std::vector<std::unique_ptr<TRIBase>> CreateStatistikLayers(TRichtungsStatistik* ARichtungsStatistik)
{
    std::vector<std::unique_ptr<TRIBase>> result;
    result.push_back(TRIBase::Create<TRIEigenvektoren>(ARichtungsStatistik));
    result.push_back(TRIBase::Create<TRISchwerpunkt>(ARichtungsStatistik));
    result.push_back(TRIBase::Create<TRIVertrauenskegel>(ARichtungsStatistik));
    result.push_back(TRIBase::Create<TRISphaerischerOeffnungsgrad>(ARichtungsStatistik));
    return result;
}

std::unique_ptr<TRIBase> CreateLinearLayer(const TLinearList* AList)
{
    return TRIBase::Create<TRILinear>(AList);
}

std::unique_ptr<TRIBase> CreatePlaneLayer(const TLinearList* AList)
{
    return TRIBase::Create<TRIPlane>(AList);
}

std::unique_ptr<TRIBase> CreateGrosskreisLayer(const TLinearList* AList)
{
    return TRIBase::Create<TRIGrosskreis>(AList);
}

void LendListToLayer(TRIBase& ARI, const TLinearList* AList)
{
    // The cast passes over items that draw no list, and the null test keeps a layer that already
    // has a list from being turned to another one. Once a list is lent, a second call with a
    // different list changes nothing.
    if (auto* layer = dynamic_cast<TRILinearList*>(&ARI); layer != nullptr && layer->List() == nullptr)
        layer->SetList(AList);
}
