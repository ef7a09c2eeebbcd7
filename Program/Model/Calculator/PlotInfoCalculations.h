#pragma once

// The model of the calculations window: one of six calculations applied to whole lists. It
// rotates every line of list A about an axis, builds planes from point triplets, intersects every
// plane of A with every plane of B, averages the angle between the planes of A and B, finds their
// symmetry planes, or computes apparent dips in a profile. It owns the lists and the net's render
// items and decides per mode which inputs the window offers and which items are drawn. Nothing
// of it is saved as a document; the lists are saved one by one.
//
// Every edit of list A, list B or the triplets recomputes the result at once, and a bulk edit
// (import, load) recomputes once. Setters compare, store, recompute where needed and signal
// PlotHasChanged with the model; a mode change also signals ModeHasChanged (first).

#include "Mathematik/Broadcaster.h"
#include "Mathematik/Linear.h"
#include "Mathematik/MyTypes.h"
#include "Model/Base/PlotInfoBase.h"
#include "Model/Calculator/ListsWithNotifications.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TRIBase;

enum TCalcMode : int
{
    cmRotation = 0,
    cmPlane = 1,
    cmCuttingLines = 2,
    cmAngleBetweenPlanes = 3,
    cmSymmetryplane = 4,
    cmApparentDip = 5
};

class TPlotInfoCalculations : public TPlotInfoKind<TPlotInfoCalculations>
{
public:
    // How planes are drawn: as poles, as great circles, or both.
    enum TPlaneMode : int
    {
        pmPolar = 0,
        pmCircle = 1,
        pmBoth = 2
    };

    // What the current mode takes and gives; a set is a bit mask of the ordinals.
    enum TUsedElement : int
    {
        ueVectorTriplet = 0,
        ueListA = 1,
        ueListB = 2,
        ueRotationLinear = 3,
        ueAngleInput = 4,
        ueProfile = 5,
        ueListResult = 6,
        ueLinearResult = 7,
        ueAngleResult = 8
    };
    using TUsedElements = std::uint32_t;

    // What the current mode draws; a set is a bit mask of the ordinals.
    enum TVisualElement : int
    {
        veLinearA = 0,
        vePolarA = 1,
        veCircleA = 2,
        veLinearB = 3,
        vePolarB = 4,
        veCircleB = 5,
        veLinearListR = 6,
        vePolarListR = 7,
        veCircleListR = 8,
        vePolarSym = 9,
        veCircleSym = 10,
        veRotationAxis = 11,
        veProfilLine = 12
    };
    using TVisualElements = std::uint32_t;

    static constexpr int idxNorth = 0;
    static constexpr int idxScale = 1;
    static constexpr int idxNet = 2;
    static constexpr int idxProfile = 3;
    static constexpr int idxGrossA = 4;
    static constexpr int idxGrossB = 5;
    static constexpr int idxResultG = 6;
    static constexpr int idxLinearA = 7;
    static constexpr int idxPolarA = 8;
    static constexpr int idxLinearB = 9;
    static constexpr int idxPolarB = 10;
    static constexpr int idxResultL = 11;
    static constexpr int idxResultP = 12;
    static constexpr int idxSymPolar = 13;
    static constexpr int idxSymGross = 14;
    static constexpr int idxRotAxis = 15;

    // The translated caption of a mode; another value gives "Unbekannter Mode " and its number.
    static std::string CaptionOfMode(TCalcMode AMode);
    // The six captions in ordinal order.
    static std::vector<std::string> CaptionOfModesAsArray();
    static TUsedElements UsedElementsOf(TCalcMode AMode);
    static TVisualElements VisualElementsOf(TCalcMode AMode);
    static bool Has(std::uint32_t ASet, int AElement) { return (ASet & (1u << AElement)) != 0; }

    TPlotInfoCalculations();
    ~TPlotInfoCalculations() override;

    const char* ClassName() const override { return "TPlotInfoCalculations"; }

    double Angle() const { return FAngle; }
    double AngleResult() const { return FAngleResult; }
    TGraphicsColor ColorA() const { return FColorA; }
    TGraphicsColor ColorAngle() const { return FColorAngle; }
    TGraphicsColor ColorB() const { return FColorB; }
    TGraphicsColor ColorLinear() const { return FColorLinear; }
    TGraphicsColor ColorResultList() const { return FColorResult; }
    TGraphicsColor ColorResultLinear() const { return FColorResultLinear; }
    bool DrawNet() const { return FDrawNet; }
    const TLinear& Drehachse() const { return FDrehachse; }
    TLinearListWithNotifications& LinearListA() { return FLinearListA; }
    TLinearListWithNotifications& LinearListB() { return FLinearListB; }
    TLinearListWithNotifications& LinearListResult() { return FLinearListResult; }
    const TLinearList& LinearListProfile() const { return FLinearListProfile; }
    const TLinear& LinearResult() const { return FLinearResult; }
    TCalcMode Mode() const { return FMode; }
    TBroadcaster& ModeHasChanged() { return FModeHasChanged; }
    TPlaneMode PlaneMode() const { return FPlaneMode; }
    TBroadcaster& PlotHasChanged() { return FPlotHasChanged; }
    const std::vector<std::unique_ptr<TRIBase>>& RenderItems() const { return FRenderItems; }
    bool ShowA() const { return FShowA; }
    bool ShowB() const { return FShowB; }
    bool ShowResultLinear() const { return FShowResultLinear; }
    bool ShowResultList() const { return FShowResultList; }
    TUsedElements UsedElements() const { return FUsedElements; }
    TVectorTripletList& VectorTripletList() { return FVectorTripletList; }

    void SetAngle(double AValue);
    void SetDrehachse(const TLinear& AValue);
    void SetMode(TCalcMode AValue);
    void SetPlaneMode(TPlaneMode AValue);
    void SetShowA(bool AValue);
    void SetShowB(bool AValue);
    void SetShowResultLinear(bool AValue);
    void SetShowResultList(bool AValue);
    void SetColorA(TGraphicsColor AValue);
    void SetColorB(TGraphicsColor AValue);
    void SetColorResultList(TGraphicsColor AValue);
    void SetColorResultLinear(TGraphicsColor AValue);
    void SetColorLinear(TGraphicsColor AValue);
    void SetColorAngle(TGraphicsColor AValue);
    void SetDrawNet(bool AValue);

    // The calculation of the current mode, into the result list (one change of it).
    void Recalculate();
    void SignalPlotHasChanged();
    void SignalModeHasChanged();

protected:
    // The document's file holds nothing that a load reads: there is nothing to take over.
    void TakeOverLoaded(TPlotInfoBase&) override {}

private:
    void ListHasChanged();
    void CreateRenderItems();
    void UpdateUsedElements();
    void UpdateRenderItemsActive();
    void SetShow(bool& AField, bool AValue);
    void SetColor(TGraphicsColor& AField, TGraphicsColor AValue, std::initializer_list<int> AItems);
    void CalculatePlanesFromVectors(TLinearList& AResult) const;
    void CalculateCrossSections(TLinearList& AResult) const;
    void CalculateAngleBetweenPlanes();
    void CalculateSymmetryPlane(TLinearList& AResult);

    double FAngle = 0;
    double FAngleResult = 0;
    TGraphicsColor FColorA = 0;
    TGraphicsColor FColorAngle = 0;
    TGraphicsColor FColorB = 0;
    TGraphicsColor FColorLinear = 0;
    TGraphicsColor FColorResult = 0;
    TGraphicsColor FColorResultLinear = 0;
    bool FDrawNet = false;
    TLinear FDrehachse;
    TLinearListWithNotifications FLinearListA;
    TLinearListWithNotifications FLinearListB;
    TLinearList FLinearListProfile{TLinear::Create(0, 0)};
    TLinearListWithNotifications FLinearListResult;
    TLinearList FLinearListRot{TLinear::Create(0, 0)};
    TLinearList FLinearListSym{TLinear::Create(0, 0)};
    TLinear FLinearResult;
    TCalcMode FMode = cmRotation;
    TBroadcaster FModeHasChanged;
    TPlaneMode FPlaneMode = pmCircle;
    TBroadcaster FPlotHasChanged;
    std::vector<std::unique_ptr<TRIBase>> FRenderItems;
    bool FShowA = true;
    bool FShowB = true;
    bool FShowResultLinear = true;
    bool FShowResultList = true;
    TUsedElements FUsedElements = 0;
    TVectorTripletList FVectorTripletList;
};
