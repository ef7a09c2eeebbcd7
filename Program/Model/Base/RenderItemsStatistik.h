#pragma once

// Layers that draw the results of the direction statistics of one orientation set into the net:
// the mean direction as a labelled spot (TRISchwerpunkt), the three eigenvectors as labelled
// spots (TRIEigenvektoren), the cone of confidence as a small circle about the mean
// (TRIVertrauenskegel) and the spherical aperture, as a small circle about the mean or, for
// girdle-like data, as an arc of the girdle (TRISphaerischerOeffnungsgrad).
//
// The statistics object is borrowed from the owner that keeps it up to date; the layers compute
// nothing and draw nothing while it is missing or its data are not valid.

#include "Mathematik/Linear.h"
#include "Model/Base/RenderItemBase.h"

#include <string>

class TRichtungsStatistik;

class TRIRichtungsStatistikBase : public TRIBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIRichtungsStatistikBase"; }

    const TRichtungsStatistik* RichtungsStatistik() const { return FRichtungsStatistik; }
    // Lends another statistics object (or none); compare, store, signal.
    void SetRichtungsStatistik(const TRichtungsStatistik* AValue);

protected:
    TRIRichtungsStatistikBase() = default;
    explicit TRIRichtungsStatistikBase(const TRichtungsStatistik* AStatistik);

    // Copies the reference as well, so a clone draws the same statistics.
    void DoAssign(const TRIBase& ARI) override;

    // Statistics with valid data and, when asked, a valid eigen solution; null otherwise.
    const TRichtungsStatistik* DrawableStatistik(bool ANeedsEigenwerte) const;
    // The mean direction as plotted: for plane data the pole of the mean plane.
    static TLinear Mean(const TRichtungsStatistik& AStatistik);

private:
    const TRichtungsStatistik* FRichtungsStatistik = nullptr;
};

// A statistics layer drawn as labelled spots.
class TRIRichtungsStatistikSpot : public TRIRichtungsStatistikBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIRichtungsStatistikSpot"; }

    // Colour of the spot's label.
    TGraphicsColor TextColor() const { return FTextColor; }
    void SetTextColor(TGraphicsColor AValue);

protected:
    using TRIRichtungsStatistikBase::TRIRichtungsStatistikBase;

    void DoAssign(const TRIBase& ARI) override;
    void DoReset() override;

private:
    TGraphicsColor FTextColor = 0;
};

// The mean direction, labelled "S" (English "C", the centre of gravity).
class TRISchwerpunkt : public TRIRichtungsStatistikSpot
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRISchwerpunkt"; }
    std::string GetName() const override;

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    using TRIRichtungsStatistikSpot::TRIRichtungsStatistikSpot;

    void DoReset() override;
};

// The eigenvectors in ascending order of their eigenvalues, labelled "1", "2" and "3".
class TRIEigenvektoren : public TRIRichtungsStatistikSpot
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIEigenvektoren"; }
    std::string GetName() const override;

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    using TRIRichtungsStatistikSpot::TRIRichtungsStatistikSpot;

    void DoReset() override;
};

// The cone of confidence about the mean; left out when it is not smaller than the spherical
// aperture.
class TRIVertrauenskegel : public TRIRichtungsStatistikBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIVertrauenskegel"; }
    std::string GetName() const override;

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    using TRIRichtungsStatistikBase::TRIRichtungsStatistikBase;

    void DoReset() override;
};

// The spherical aperture: below 50 % cylindricity a small circle about the mean, otherwise the arc
// of the girdle through the largest eigenvector over the circular aperture.
class TRISphaerischerOeffnungsgrad : public TRIRichtungsStatistikBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRISphaerischerOeffnungsgrad"; }
    std::string GetName() const override;

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    using TRIRichtungsStatistikBase::TRIRichtungsStatistikBase;

    void DoReset() override;
};
