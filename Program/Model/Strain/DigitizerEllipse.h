#pragma once

// Three clicks make an ellipse: the two ends of the long axis, then a point that sets the width.
// While it is entered the digitiser draws a rubber band. Used by the ellipse capture of the
// Rf/phi method on a photograph and for the user ellipse on the Fry plot.

#include "Mathematik/Ellipse.h"
#include "Model/Base/DigitizerBase.h"

#include <memory>

// What a complete three-click ellipse hands over; it lives for one signal.
class TDigitizedEllipse : public TDigitizedObjectBase
{
public:
    explicit TDigitizedEllipse(const TEllipseInfo& AEllipse) : FEllipse(AEllipse) {}

    const char* ClassName() const override { return "TDigitizedEllipse"; }

    const TEllipseInfo& Ellipse() const { return FEllipse; }

private:
    TEllipseInfo FEllipse;
};

class TDigitizerEllipse : public TDigitizerBase
{
public:
    enum TState
    {
        esNone = 0,       // no point yet
        esHauptachse = 1, // first end of the long axis set
        esNebenachse = 2  // both ends set, width awaited
    };

    const char* ClassName() const override { return "TDigitizerEllipse"; }

    TState State() const { return FState; }
    bool DigitizingInProgress() const override { return FState != esNone; }
    // The rubber band in AColor: the first point and a line to the mouse, then the axis and the
    // outline through the mouse position.
    void DrawDigitizingObject(TCanvas& ACanvas, TGraphicsColor AColor) override;

    // A filled dot of 5 pixels about the screen point.
    void DrawSpot(TCanvas& ACanvas, TPoint APoint, TGraphicsColor AColor) const;
    void DrawLine(TCanvas& ACanvas, TPoint AFrom, TPoint ATo, TGraphicsColor AColor) const;
    // The outline (picture coordinates) mapped to the screen: one filled polygon, or single
    // pixels when not filled. LastCenter becomes the ellipse's centre on the screen.
    void DrawEllipse(TCanvas& ACanvas, const TEllipseInfo& AEllipse, bool AFilled, TGraphicsColor AColor);

protected:
    void DoAddPoint(TPoint AP) override;
    void DoUndoLastPoint() override;
    void DoCancel() override;
    std::unique_ptr<TDigitizedObjectBase> CreateDigitizedObject() override;

private:
    TState FState = esNone;
    TPoint FFirstPoint{};
    TPoint FSecondPoint{};
    TPoint FThirdPoint{};
};
