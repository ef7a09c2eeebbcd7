#pragma once

// The layers of a rose plot: the rose itself (sectors or a polygon), a percent scale of circles
// at class radii with their labels, and a circle at the average class weight. Each draws its rose
// model into the circle the diagram hands it, on a canvas or as SVG, through one drawing
// procedure whose steps it points at the canvas or the SVG routines. They draw nothing while the
// rose holds no weight.
//
// The items borrow their rose: they are made by the rose document on its own model and are not
// in the registry of render-item classes (an item made by class name would have no rose).

#include "Mathematik/RunTime.h"
#include "Model/Base/RenderItemBase.h"

#include <functional>
#include <string>
#include <vector>

class TRichtungsrose2;
struct TAngleClassData;

class TRIRichtungsRoseBase : public TRIBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIRichtungsRoseBase"; }

    TRichtungsrose2* Richtungsrose() const { return FRichtungsrose; }

    // The notation of the numbers the item writes (percent labels); the windows pass the user's.
    const TFormatSettings& FormatSettings() const { return FFormatSettings; }
    void SetFormatSettings(const TFormatSettings& AValue) { FFormatSettings = AValue; }

protected:
    explicit TRIRichtungsRoseBase(TRichtungsrose2* ARichtungsrose) : FRichtungsrose(ARichtungsrose) {}

    // Copies the borrowed rose, so a copy draws the same model.
    void DoAssign(const TRIBase& ARI) override;
    // False while there is no rose or it holds no weight: then nothing is drawn.
    bool HasWeight() const;
    // The point at ARadius pixels from the centre in the direction (radians, clockwise from
    // north, 0 up).
    static TPoint PlotPoint(TPoint ACenter, double AAngleRad, int ARadius);
    static int PlotRadius(int ARadius, double ANormalizedWeight);

private:
    TRichtungsrose2* FRichtungsrose;
    TFormatSettings FFormatSettings;
};

class TRIRichtungsRose final : public TRIRichtungsRoseBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIRichtungsRose"; }
    std::string GetName() const override;

    bool Filled() const { return FFilled; }
    void SetFilled(bool AValue);

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    using TRIRichtungsRoseBase::TRIRichtungsRoseBase;
    void DoAssign(const TRIBase& ARI) override;
    void DoReset() override;

private:
    // A sector from the ray through AStart anticlockwise (on screen) to the ray through AEnd;
    // AFullCircle for a class of 360 degrees.
    using TDrawPie = std::function<void(TPoint ACenter, TPoint AStart, TPoint AEnd, int ARadius, bool AFullCircle)>;
    using TDrawPolygon = std::function<void(const std::vector<TPoint>& APoints)>;

    void DoDraw(TPoint ACenter, int ARadius, const TDrawPie& ADrawPie, const TDrawPolygon& ADrawPolygon);

    bool FFilled = false;
};

class TRIRichtungsroseSkalierung final : public TRIRichtungsRoseBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIRichtungsroseSkalierung"; }
    std::string GetName() const override;

    TGraphicsColor TextColor() const { return FTextColor; }
    // Signalled like every setting the window's panel offers: the document saves it.
    void SetTextColor(TGraphicsColor AValue) { ChangeSetting(FTextColor, AValue); }

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    using TRIRichtungsRoseBase::TRIRichtungsRoseBase;
    void DoAssign(const TRIBase& ARI) override;
    void DoReset() override;

private:
    using TDrawCircle = std::function<void(TPoint ACenter, int ARadius)>;
    // The labels of the circle about ACenter with ARadius.
    using TDrawText = std::function<void(TPoint ACenter, int ARadius, const std::string& AText)>;

    void DoDraw(TPoint ACenter, int ARadius, int ATextSize, const TDrawCircle& ADrawCircle, const TDrawText& ADrawText);

    TGraphicsColor FTextColor = 0;
};

class TRIRichtungsroseAverage final : public TRIRichtungsRoseBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIRichtungsroseAverage"; }
    std::string GetName() const override;

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    using TRIRichtungsRoseBase::TRIRichtungsRoseBase;
    void DoReset() override;

private:
    // The radius of the average circle; below 1 nothing is drawn.
    int AverageRadius(int ARadius) const;
};
