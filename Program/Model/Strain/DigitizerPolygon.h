#pragma once

// Tracing a grain outline click by click on a photograph (the Panozzo method): every left click
// adds a corner, and while an outline is traced a rubber band runs from the first corner through
// the others to the mouse. When tracing is done the outline is handed over closed, its first
// point repeated at the end.

#include "Mathematik/MyMathRoutines.h"
#include "Model/Base/DigitizerBase.h"

#include <memory>
#include <vector>

// What a finished outline hands over; it lives for one signal.
class TDigitizedPolygon : public TDigitizedObjectBase
{
public:
    // Empty for no points; else the points followed by the first one again.
    explicit TDigitizedPolygon(const std::vector<TPoint>& APoints);

    const char* ClassName() const override { return "TDigitizedPolygon"; }

    const TPointArray& Points() const { return FPoints; }

private:
    TPointArray FPoints;
};

class TDigitizerPolygon : public TDigitizerBase
{
public:
    const char* ClassName() const override { return "TDigitizerPolygon"; }

    // The corners placed so far, in picture coordinates.
    const std::vector<TPoint>& List() const { return FList; }

    bool DigitizingInProgress() const override { return !FList.empty(); }
    // The rubber band, drawn in white with the pen in XOR mode so that it shows on any picture;
    // AColor is not used.
    void DrawDigitizingObject(TCanvas& ACanvas, TGraphicsColor AColor) override;
    // A finished outline (picture coordinates) filled in AColor; LastCenter becomes its centroid
    // on the screen. An outline without points draws nothing and leaves LastCenter as it was.
    void DrawPolygon(TCanvas& ACanvas, const TPointArray& APolygon, TGraphicsColor AColor);

protected:
    void DoAddPoint(TPoint AP) override;
    void DoUndoLastPoint() override;
    void DoCancel() override;
    // The outline of the corners placed; the list is emptied.
    std::unique_ptr<TDigitizedObjectBase> CreateDigitizedObject() override;

private:
    std::vector<TPoint> FList;
};
