#pragma once

// Marking object centres on a photograph for the Fry method: in centre-only mode every left click
// is a marker of radius 2; with radius the first click sets the centre and the second the radius
// (its distance from the centre), with a circle following the mouse in between.

#include "Mathematik/Fry.h"
#include "Model/Base/DigitizerBase.h"

#include <memory>
#include <utility>

// What a finished marker hands over; it lives for one signal.
class TDigitizedFryInfo : public TDigitizedObjectBase
{
public:
    explicit TDigitizedFryInfo(const TFryMarker& AFryInfo) : FFry(AFryInfo) {}

    const char* ClassName() const override { return "TDigitizedFryInfo"; }

    const TFryMarker& Fry() const { return FFry; }

private:
    TFryMarker FFry;
};

class TDigitizerFry : public TDigitizerBase
{
public:
    enum TState
    {
        fsWaitingForCenter = 0,
        fsWaitingForRadius = 1
    };

    const char* ClassName() const override { return "TDigitizerFry"; }

    TFryDataMode Mode() const { return FMode; }
    // A different mode drops a centre waiting for its radius and signals a change.
    void SetMode(TFryDataMode AValue);
    TState State() const { return FState; }

    bool DigitizingInProgress() const override { return FState == fsWaitingForRadius; }
    // While a centre waits for its radius: the circle through the mouse position, unfilled.
    void DrawDigitizingObject(TCanvas& ACanvas, TGraphicsColor AColor) override;
    // The marker (picture coordinates) as a circle in AColor, filled or not; its screen radius is
    // at least 2 pixels, so a marker of radius 0 stays visible. LastCenter becomes its centre on
    // the screen.
    void DrawFryInfo(TCanvas& ACanvas, const TFryMarker& AFryInfo, bool AFilled, TGraphicsColor AColor);
    // True when the screen point lies on the marker's circle as DrawFryInfo draws it, the
    // smallest screen radius included: what the user sees is what a click hits.
    bool MarkerHolds(const TFryMarker& AFryInfo, TPoint AScreenPoint) const;

protected:
    void DoAddPoint(TPoint AP) override;
    void DoUndoLastPoint() override;
    void DoCancel() override;
    // The centre with the distance to the radius point, its fraction dropped.
    std::unique_ptr<TDigitizedObjectBase> CreateDigitizedObject() override;

private:
    // The marker's centre on the screen and its drawn radius.
    std::pair<TPoint, int> ScreenCircle(const TFryMarker& AFryInfo) const;

    TFryDataMode FMode = fdmCenterOnly;
    TPoint FFirstPoint{};
    TPoint FSecondPoint{};
    TState FState = fsWaitingForCenter;
};
