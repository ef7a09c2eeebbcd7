#pragma once

// The layers of the earlier rose's plot: the rose (sectors or a polygon) and the percentage
// circles, both over the earlier rose model. Their class names are those of the earlier files;
// the C++ names carry "V1" beside the current rose's items. Nothing is drawn while the model has
// no angle, nor while no angle is counted (floating classes with gaps), so no radius is scaled
// by a zero maximum.

#include "Mathematik/RunTime.h"
#include "Model/Base/RenderItemBase.h"

#include <string>
#include <vector>

class TRichtungsrose;

// One class prepared for drawing, in screen coordinates.
struct TRichtungsrosePlotData
{
    TPoint EndPointLow;
    TPoint CenterPoint;
    TPoint EndPointHigh;
    int DataRadius = 0;
};

class TRIRichtungsRoseBaseV1 : public TRIBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIRichtungsRoseBase"; }
    TRichtungsrose* Richtungsrose() const { return FRichtungsrose; }

protected:
    explicit TRIRichtungsRoseBaseV1(TRichtungsrose* ARichtungsrose) : FRichtungsrose(ARichtungsrose) {}
    void DoAssign(const TRIBase& ARI) override;
    // The model has counted angles: there is something to scale and draw.
    bool HasCountedAngles() const;
    // Plot radius per unit of percentage.
    double Scale(int ARadius) const;

private:
    TRichtungsrose* FRichtungsrose;
};

class TRIRichtungsRoseV1 final : public TRIRichtungsRoseBaseV1
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIRichtungsRose"; }
    std::string GetName() const override;

    bool Filled() const { return FFilled; }
    void SetFilled(bool AValue);

    std::vector<TRichtungsrosePlotData> CalculatePlotData(TPoint ACenter, int ARadius) const;

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    using TRIRichtungsRoseBaseV1::TRIRichtungsRoseBaseV1;
    void DoAssign(const TRIBase& ARI) override;
    void DoReset() override;

private:
    bool FFilled = false;
};

class TRIRichtungsroseSkalierungV1 final : public TRIRichtungsRoseBaseV1
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIRichtungsroseSkalierung"; }
    std::string GetName() const override;

    TGraphicsColor TextColor() const { return FTextColor; }
    void SetTextColor(TGraphicsColor AValue) { ChangeSetting(FTextColor, AValue); }
    // The notation of the labels; the windows pass the user's.
    void SetFormatSettings(const TFormatSettings& AValue) { FFormatSettings = AValue; }

    // Hundredths of a per cent of every class, without 0 and repeats, in class order.
    std::vector<int> FillPercentageList() const;

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    using TRIRichtungsRoseBaseV1::TRIRichtungsRoseBaseV1;
    void DoAssign(const TRIBase& ARI) override;
    void DoReset() override;

private:
    std::string Label(int APercentage) const;

    TGraphicsColor FTextColor = 0;
    TFormatSettings FFormatSettings;
};
