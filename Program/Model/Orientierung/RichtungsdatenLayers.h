#pragma once

// The render items the orientation-data tree makes for its fixed roots and its data lists, kept
// apart from the node logic so that the tree depends on the layer classes in one place only.

#include "Mathematik/Linear.h"
#include "Model/Base/RenderItemBase.h"

#include <memory>
#include <vector>

class TRichtungsStatistik;

// North arrow, scale, net and centre cross, in this order.
std::vector<std::unique_ptr<TRIBase>> CreateDiagrammLayers();
// Eigenvectors, mean, cone of confidence and spherical aperture on the lent statistics, in this order.
std::vector<std::unique_ptr<TRIBase>> CreateStatistikLayers(TRichtungsStatistik* ARichtungsStatistik);
// Symbols of the lines of the lent list.
std::unique_ptr<TRIBase> CreateLinearLayer(const TLinearList* AList);
// Symbols of the poles of the planes of the lent list.
std::unique_ptr<TRIBase> CreatePlaneLayer(const TLinearList* AList);
// Great circles of the planes of the lent list.
std::unique_ptr<TRIBase> CreateGrosskreisLayer(const TLinearList* AList);
// Lends the list to an item that draws a list and has none yet (a clone); other items are left
// alone.
void LendListToLayer(TRIBase& ARI, const TLinearList* AList);
