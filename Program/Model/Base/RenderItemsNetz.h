#pragma once

// The layers that draw the frame of a net rather than data: the net of great and small circles
// (TRINetz), the north arrow (TRINorth), the degree scale round the primitive circle (TRIScale)
// and the centre cross (TRICenter).

#include "Model/Base/Netz.h"
#include "Model/Base/RenderItemBase.h"

#include <functional>
#include <memory>
#include <string>

class TRINetz : public TRIBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRINetz"; }
    std::string GetName() const override;

    // Circle spacing in degrees, one of CNetzKreisAbstaende; any other value raises Exception and
    // changes nothing.
    int AngleDistance() const { return FAngleDistance; }
    void SetAngleDistance(int AValue);
    // Colour of every tenth degree.
    TGraphicsColor ColorMark() const { return FColorMark; }
    const TNet& Netz() const { return *FNetz; }

    // The generator recomputes its pen commands only when a setting changed; the pen is left as
    // the net's last line set it.
    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    TRINetz();

    void DoAssign(const TRIBase& ARI) override;
    void DoReset() override;

private:
    void PrepareNet(int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind);

    int FAngleDistance = 2;
    TGraphicsColor FColorMark = 0x808080;
    std::unique_ptr<TNet> FNetz;
};

class TRINorth : public TRIBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRINorth"; }
    std::string GetName() const override;

    // The arrow stands on the top of the primitive circle.
    void CalculatePoints(TPoint ACenter, int ARadius);
    TPoint North() const { return FNorth; }
    TPoint Bottom() const { return FBottom; }
    TPoint Top() const { return FTop; }
    TPoint RightBottom() const { return FRightBottom; }
    TPoint LeftBottom() const { return FLeftBottom; }

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    TRINorth() = default;

private:
    TPoint FNorth, FBottom, FTop, FRightBottom, FLeftBottom;
};

class TRIScale : public TRIBase
{
    friend class TRIBase;

public:
    using TDrawCallback =
        std::function<void(TPoint ATickStart, TPoint ATickEnd, TPoint ATextPosition, const std::string& AText)>;

    const char* ClassName() const override { return "TRIScale"; }
    std::string GetName() const override;

    // The 36 scale positions, every 10 degrees clockwise from north: tick from 3 pixels inside to
    // 3 outside the radius, text position on ATextRadius, text the azimuth (none at north).
    static void CalculateScale(int ATextRadius, int ARadius, TPoint ACenter, const TDrawCallback& ACallback);

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    TRIScale() = default;
};

class TRICenter : public TRIBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRICenter"; }
    std::string GetName() const override;

    // Half length of each arm in pixels.
    int Width() const { return FWidth; }
    void SetWidth(int AValue);

    void CalculatePoints(TPoint ACenter, TPoint& ATop, TPoint& ABottom, TPoint& ALeft, TPoint& ARight) const;

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    TRICenter() = default;

    void DoAssign(const TRIBase& ARI) override;
    void DoReset() override;

private:
    int FWidth = 10;
};
