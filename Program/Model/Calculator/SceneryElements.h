#pragma once

// The wire-frame picture of the three-dimensional view: the unit sphere around the origin seen in
// perspective, with lines through the centre, points on the sphere, square plane patches, great
// circles and angle arcs. Space is east-north-up (x east, y north, z up); an orientation becomes
// the unit vector TVector3::CreateLinearGeological, so downward lines point into z < 0.
//
// Each element turns its geometry into pixels through the 3-D projector and draws through three
// procedures it is handed, so one element serves the screen and the SVG export alike. Elements
// keep no signal: the model that owns them signals after setting them.

#include "Mathematik/Linear.h"
#include "Mathematik/MyTypes.h"
#include "Mathematik/Object.h"
#include "Mathematik/Vector.h"

#include <string>

class TProjector3D;

struct TDrawingRoutines
{
    TDrawLineProc DrawLine;
    TDrawCircleProc DrawCircle;
    TDrawPolylineProc DrawPolyline;
};

// The pixel of a scene point: the projection truncated towards zero, clamped to the range of int
// (a point in the eye's plane projects to +-2147483647, and a large distance scales beyond int).
TPoint ProjectToPixel(const TProjector3D& AProjector, const TVector3& APoint);

class TSEBase : public TObject
{
public:
    TSEBase(std::string AName, TGraphicsColor AColor);
    const char* ClassName() const override { return "TSEBase"; }

    TGraphicsColor Color() const { return FColor; }
    void SetColor(TGraphicsColor AValue) { FColor = AValue; }
    const std::string& Name() const { return FName; }
    bool Show() const { return FShow; }
    void SetShow(bool AValue) { FShow = AValue; }

    // Base: draws nothing.
    virtual void Draw(const TDrawingRoutines& ARoutines, const TProjector3D& AProjector);

private:
    TGraphicsColor FColor;
    std::string FName;
    bool FShow = true;
};

// The whole line through the centre, three units to each side.
class TSELinear : public TSEBase
{
public:
    using TSEBase::TSEBase;
    const char* ClassName() const override { return "TSELinear"; }

    const TLinear& Linear() const { return FLinear; }
    void SetLinear(const TLinear& AValue);
    void Draw(const TDrawingRoutines& ARoutines, const TProjector3D& AProjector) override;

private:
    TLinear FLinear;
    TVector3 FA{0, 3, 0};
    TVector3 FB{0, -3, 0};
};

// The outline of a square of side 2 in the plane whose pole is PolarPoint.
class TSEPlane : public TSEBase
{
public:
    using TSEBase::TSEBase;
    const char* ClassName() const override { return "TSEPlane"; }

    const TLinear& PolarPoint() const { return FPolarPoint; }
    void SetPolarPoint(const TLinear& AValue);
    void Draw(const TDrawingRoutines& ARoutines, const TProjector3D& AProjector) override;

private:
    TVector3 FA{1, 0, 1};
    TVector3 FB{-1, 0, 1};
    TVector3 FC{-1, 0, -1};
    TVector3 FD{1, 0, -1};
    TLinear FPolarPoint;
};

// The arc of the acute angle between two lines, at radius 0.25 inside the sphere, in one-degree
// steps.
class TSEAngle : public TSEBase
{
public:
    TSEAngle(std::string AName, TGraphicsColor AColor);
    const char* ClassName() const override { return "TSEAngle"; }

    const TLinear& Start() const { return FStartLinear; }
    void SetStart(const TLinear& AValue);
    const TLinear& Stop() const { return FStopLinear; }
    void SetStop(const TLinear& AValue);
    double Radius() const { return FRadius; }
    // The angle the arc shows, in radians (at most pi/2).
    double WinkelInRad() const { return FWinkelInRad; }
    void Draw(const TDrawingRoutines& ARoutines, const TProjector3D& AProjector) override;

private:
    void CalculateInternals();

    int FDrehrichtung = -1;
    TVector3 FNormal;
    TVector3 FPoint;
    double FRadius = 0.25;
    TLinear FStartLinear = TLinear::Create(0, 0);
    TLinear FStopLinear = TLinear::Create(90, 0);
    TVector3 FStartVektor;
    TVector3 FStopVektor;
    double FWinkelInRad = 0.0;
};

// The three coordinate half axes, two units long, each in its own colour (+x in Color).
class TSEAxis : public TSEBase
{
public:
    TSEAxis(std::string AName, TGraphicsColor AXPlusColor, TGraphicsColor AXMinusColor, TGraphicsColor AYPlusColor,
            TGraphicsColor AYMinusColor, TGraphicsColor AZPlusColor, TGraphicsColor AZMinusColor);
    const char* ClassName() const override { return "TSEAxis"; }

    void Draw(const TDrawingRoutines& ARoutines, const TProjector3D& AProjector) override;

private:
    TGraphicsColor FXMinusColor;
    TGraphicsColor FYMinusColor;
    TGraphicsColor FYPlusColor;
    TGraphicsColor FZMinusColor;
    TGraphicsColor FZPlusColor;
};

// An element drawn on the shown half of the sphere only: the lower one by default.
class TSESphereAware : public TSEBase
{
public:
    using TSEBase::TSEBase;
    const char* ClassName() const override { return "TSESphereAware"; }

    bool ShowLowerSphere() const { return FShowLowerSphere; }
    void SetShowLowerSphere(bool AValue) { FShowLowerSphere = AValue; }

private:
    bool FShowLowerSphere = true;
};

// A small circle of 3 pixels where the line meets the shown half of the sphere.
class TSEPoint : public TSESphereAware
{
public:
    TSEPoint(std::string AName, TGraphicsColor AColor, bool AFilled);
    const char* ClassName() const override { return "TSEPoint"; }

    bool Filled() const { return FFilled; }
    void SetFilled(bool AValue) { FFilled = AValue; }
    const TLinear& Linear() const { return FLinear; }
    void SetLinear(const TLinear& AValue);
    void Draw(const TDrawingRoutines& ARoutines, const TProjector3D& AProjector) override;

private:
    bool FFilled;
    TLinear FLinear;
    TVector3 FPoint{0, 1, 0};
};

// The great circle of the plane whose pole is PolarPoint, on the shown half, in 10-degree chords.
class TSEPlaneCut : public TSESphereAware
{
public:
    using TSESphereAware::TSESphereAware;
    const char* ClassName() const override { return "TSEPlaneCut"; }

    const TLinear& PolarPoint() const { return FPolarPoint; }
    void SetPolarPoint(const TLinear& AValue);
    void Draw(const TDrawingRoutines& ARoutines, const TProjector3D& AProjector) override;

private:
    TLinear FPolarPoint;
    TVector3 FPointOnCut{0, 0, -1};
    TVector3 FDrehachse{0, 1, 0};
};

// The shown half of the sphere as 19 meridians and 10 parallels.
class TSEHalfSphere : public TSESphereAware
{
public:
    using TSESphereAware::TSESphereAware;
    const char* ClassName() const override { return "TSEHalfSphere"; }

    void Draw(const TDrawingRoutines& ARoutines, const TProjector3D& AProjector) override;
};
