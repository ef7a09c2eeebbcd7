#pragma once

// The model of the linear calculator: one or two input orientations, the calculation mode and a
// rotation angle; it computes one result (an orientation or an angle) and owns everything that
// shows inputs and result: the net's render items and the 3-D view's scenery elements. For each
// mode it decides which of them are shown, also by how planes are drawn (poles, great circles or
// both). Nothing of it is saved: it registers no readers or writers.
//
// Setters compare, store, recompute and signal PlotHasChanged with the model; a mode change also
// signals ModeHasChanged (before the plot signal).

#include "Mathematik/Broadcaster.h"
#include "Mathematik/Linear.h"
#include "Mathematik/MyTypes.h"
#include "Model/Base/PlotInfoBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TRIBase;
class TSEBase;

enum TPIMode : int
{
    piRotate = 0,
    piPolarPoint = 1,
    piStrike = 2,
    piNormalLinear = 3,
    piPlaneLinear = 4,
    piAngleLinear = 5,
    piAnglePlane = 6,
    piCuttingLinePlanes = 7,
    piSymmetryPlane = 8,
    piApparentDipFromTrueDip = 9,
    piTrueDipFromApparentDip = 10
};

class TPlotInfoLinCalc : public TPlotInfoKind<TPlotInfoLinCalc>
{
public:
    // How planes are drawn: as poles, as great circles, or both.
    enum TPlaneMode : int
    {
        pmPolarPoint = 0,
        pmBigCircle = 1,
        pmBoth = 2
    };

    // The bit numbers of what a mode shows; a set is a bit mask of them.
    enum TVisibleElement : int
    {
        vseLinearA = 0,
        vsePlaneA = 1,
        vsePolarA = 2,
        vseCircleA = 3,
        vseLinearB = 4,
        vsePlaneB = 5,
        vsePolarB = 6,
        vseCircleB = 7,
        vseLinearR = 8,
        vsePlaneR = 9,
        vsePolarR = 10,
        vseCircleR = 11,
        vseAngleLinear = 12,
        vseAnglePlane = 13,
        vseAngleProfil = 14,
        vseProfileB = 15,
        vseCircleProfile = 16,
        vseProfileA = 17,
        vseCircleProfileScheinbar = 18,
        vseNone = 19
    };
    using TVisibleElementSet = std::uint32_t;

    // The net's render items, in list order.
    static constexpr int idxNorth = 0;
    static constexpr int idxScale = 1;
    static constexpr int idxNet = 2;
    static constexpr int idxProfileB = 3;
    static constexpr int idxProfileA = 4;
    static constexpr int idxGrossA = 5;
    static constexpr int idxGrossB = 6;
    static constexpr int idxResultG = 7;
    static constexpr int idxLinearA = 8;
    static constexpr int idxPlaneA = 9;
    static constexpr int idxLinearB = 10;
    static constexpr int idxPlaneB = 11;
    static constexpr int idxResultL = 12;
    static constexpr int idxResultP = 13;

    // The scenery elements, in list order: sphere, axes, then the groups of input 1 (A), input 2
    // (B) and the result (R), each line, point, pole line, pole point, plane patch and great
    // circle, then the angle arcs and the profile plane.
    static constexpr int idxScSphere = 0;
    static constexpr int idxScAxis = 1;
    static constexpr int idxScLinearA = 2;
    static constexpr int idxScPointA = 3;
    static constexpr int idxScPolarA = 4;
    static constexpr int idxScPolPntA = 5;
    static constexpr int idxScPlaneA = 6;
    static constexpr int idxScCutA = 7;
    static constexpr int idxScLinearB = 8;
    static constexpr int idxScPointB = 9;
    static constexpr int idxScPolarB = 10;
    static constexpr int idxScPolPntB = 11;
    static constexpr int idxScPlaneB = 12;
    static constexpr int idxScCutB = 13;
    static constexpr int idxScLinearR = 14;
    static constexpr int idxScPointR = 15;
    static constexpr int idxScPolarR = 16;
    static constexpr int idxScPolPntR = 17;
    static constexpr int idxScPlaneR = 18;
    static constexpr int idxScCutR = 19;
    static constexpr int idxScAngleL = 20;
    static constexpr int idxScAngleP = 21;
    static constexpr int idxScProfileB = 22;
    static constexpr int idxScAngleProfileB = 23;
    static constexpr int idxScCutProfileB = 24;

    // The translated caption of a mode; another value gives "Unerwarteter Modus (%d)".
    static std::string CaptionOfMode(TPIMode AMode);
    // The eleven captions in ordinal order.
    static std::vector<std::string> CaptionOfModesAsArray();
    // The net and 3-D sets of a mode; a mode outside 0..10 raises Exception.
    static TVisibleElementSet NetSet(TPIMode AMode);
    static TVisibleElementSet ScenerySet(TPIMode AMode);

    TPlotInfoLinCalc();
    ~TPlotInfoLinCalc() override;

    const char* ClassName() const override { return "TPlotInfoLinCalc"; }

    std::int32_t GetAzimut1() const;
    std::int32_t GetPhi1() const;
    std::int32_t GetAzimut2() const;
    std::int32_t GetPhi2() const;
    double GetAzimutResult() const;
    double GetPhiResult() const;
    TGraphicsColor GetColor1() const;
    TGraphicsColor GetColor2() const;
    TGraphicsColor GetColorResult() const;
    bool GetDrawNet() const;
    bool GetDrawSphere() const;
    bool GetDrawAxis() const;

    TPIMode Mode() const { return FMode; }
    TPlaneMode PlaneMode() const { return FPlaneMode; }
    std::int32_t AngleInput() const { return FAngleInput; }
    double AngleResult() const { return FAngleResult; }
    TSphereType SphereType() const { return FSphereType; }
    const std::vector<std::unique_ptr<TRIBase>>& RenderItems() const { return FRenderItems; }
    const std::vector<std::unique_ptr<TSEBase>>& SceneryElements() const { return FSceneryElements; }
    TBroadcaster& PlotHasChanged() { return FPlotHasChanged; }
    TBroadcaster& ModeHasChanged() { return FModeHasChanged; }

    // The lists the render items show, each of one element.
    const TLinearList& ListA() const { return FListA; }
    const TLinearList& ListB() const { return FListB; }
    const TLinearList& ListResult() const { return FListResult; }
    const TLinearList& ListProfilSAusW() const { return FListProfilSAusW; }
    const TLinearList& ListProfilWAusS() const { return FListProfilWAusS; }

    std::string GetCaptionInput1Alpha() const;
    std::string GetCaptionInput1Phi() const;
    std::string GetCaptionInput2() const;
    std::string GetCaptionAngle() const;
    std::string GetCaptionResult() const;

    void SetAzimut1(std::int32_t AValue);
    void SetAzimut2(std::int32_t AValue);
    void SetPhi1(std::int32_t AValue);
    void SetPhi2(std::int32_t AValue);
    void SetAngleInput(std::int32_t AValue);
    void SetMode(TPIMode AValue);
    void SetPlaneMode(TPlaneMode AValue);
    void SetSphereType(TSphereType AValue);
    void SetColor1(TGraphicsColor AValue);
    void SetColor2(TGraphicsColor AValue);
    void SetColorResult(TGraphicsColor AValue);
    void SetDrawNet(bool AValue);
    void SetDrawSphere(bool AValue);
    void SetDrawAxis(bool AValue);

    void SignalPlotHasChanged();
    void SignalModeHasChanged();

protected:
    // The document's file holds nothing that a load reads: there is nothing to take over.
    void TakeOverLoaded(TPlotInfoBase&) override {}

private:
    void CreateRenderItems();
    void CreateSceneryElements();
    void Recalculate();
    void UpdateLinearsInSceneryElements();
    void SetRenderItemActives();
    void SetSceneryElementsShow();
    // Whether poles (P) and great circles (C) are drawn in the current plane mode.
    bool DrawsPoles() const { return FPlaneMode == pmPolarPoint || FPlaneMode == pmBoth; }
    bool DrawsCircles() const { return FPlaneMode == pmBigCircle || FPlaneMode == pmBoth; }
    void SetItemColors(std::initializer_list<int> AItems, std::initializer_list<int> AElements, TGraphicsColor AValue);
    template <class T> T& Element(int AIndex) const;

    std::int32_t FAngleInput = 0;
    double FAngleResult = 0.0;
    TLinearList FListA{TLinear::Create(0, 0)};
    TLinearList FListB{TLinear::Create(90, 0)};
    TLinearList FListProfilSAusW{TLinear::Create(180, 90)};
    TLinearList FListProfilWAusS{TLinear::Create(90, 90)};
    TLinearList FListResult{TLinear::Create(0, 0)};
    TPIMode FMode = piRotate;
    TBroadcaster FModeHasChanged;
    TPlaneMode FPlaneMode = pmPolarPoint;
    TBroadcaster FPlotHasChanged;
    std::vector<std::unique_ptr<TRIBase>> FRenderItems;
    std::vector<std::unique_ptr<TSEBase>> FSceneryElements;
    TSphereType FSphereType = stLower;
};
