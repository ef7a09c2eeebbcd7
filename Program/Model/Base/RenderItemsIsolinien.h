#pragma once

// Contour layers. TRIIsoLinie draws one contour level, as polylines or, for a filled level, its
// closed polylines as polygons with the even-odd rule (holes are cut into their outer rings, so
// they stay empty). Visibility and colour are the level's own: the layer reads and writes them
// there. TRIIsolinienBase draws all levels of a contour manager through one TRIIsoLinie per
// level, created and freed as the manager adds and removes levels; a change of any of these
// level items is a change of the layer. The fault-slip window uses its three named kinds.

#include "Mathematik/Broadcaster.h"
#include "Mathematik/Contourierer.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/PolyLine.h"
#include "Model/Base/RenderItemBase.h"

#include <memory>
#include <string>
#include <vector>

class TRIIsoLinie : public TRIBase
{
    friend class TRIBase;

public:
    ~TRIIsoLinie() override;

    const char* ClassName() const override { return "TRIIsoLinie"; }

    // The level drawn (not owned).
    TIsolinie* Isolinie() const { return FIsolinie; }
    // The pixel polylines of the last drawing.
    const TPolyLineList& SegmentsToDraw() const { return FSegmentsToDraw; }

    // "Isolinie" and the level with one decimal.
    std::string GetName() const override;
    // The level's Show.
    bool GetActive() const override;
    void SetActive(bool AValue) override;
    // The level's colour.
    TGraphicsColor GetColor() const override;
    void SetColor(TGraphicsColor AValue) override;
    bool GetFilled() const;
    // Sets the level's Filled, with one change signal.
    void SetFilled(bool AValue);

    // Rebuilds the pixel polylines from the level (which retraces itself when dirty).
    void SetupData(TPoint ACenter, int ARadius, const TProjector& AProjector);
    // Pixel i = (Round(R x + cx), Round(cy - R y)), halves to even.
    static std::unique_ptr<TPolyLine> ScaleKoordinates(const TKoordinateArray& AKoordinates,
                                                       TDataDirection ADataDirection, TPoint ACenter, int ARadius);

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    // One group; a path per polyline, filled and closed ("Z") for the closed ones of a filled
    // level.
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    explicit TRIIsoLinie(TIsolinie* AIsolinie);

    // Shown, in the level's colour.
    void DoReset() override;

private:
    void IsolinieHasChanged(TObject* APayload);

    TIsolinie* FIsolinie;
    TBroadcastHandle FHandle = 0;
    TPolyLineList FSegmentsToDraw;
};

class TRIIsolinienBase : public TRIBase
{
    friend class TRIBase;

public:
    ~TRIIsolinienBase() override;

    const char* ClassName() const override { return "TRIIsolinienBase"; }

    TIsolinienManager* Manager() const { return FManager; }
    // One item per level added since the layer was made, in level order.
    const std::vector<std::unique_ptr<TRIIsoLinie>>& RIIsolines() const { return FRIIsolines; }

    // The active items, in order.
    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    // Levels the manager already holds get no item: the layer is made before its levels.
    explicit TRIIsolinienBase(TIsolinienManager* AIsolinienManager);

private:
    TIsolinienManager* FManager;
    std::vector<std::unique_ptr<TRIIsoLinie>> FRIIsolines;
    TBroadcastHandle FAddHandle = 0;
    TBroadcastHandle FRemoveHandle = 0;
};

// The contours of the fault-slip window: right dihedra, P axes, T axes.
class TRIHarnischRightDihedral : public TRIIsolinienBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIHarnischRightDihedral"; }
    std::string GetName() const override;

protected:
    using TRIIsolinienBase::TRIIsolinienBase;
};

class TRIIsolinesPAxis : public TRIIsolinienBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIIsolinesPAxis"; }
    std::string GetName() const override;

protected:
    using TRIIsolinienBase::TRIIsolinienBase;
};

class TRIIsolinesTAxis : public TRIIsolinienBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIIsolinesTAxis"; }
    std::string GetName() const override;

protected:
    using TRIIsolinienBase::TRIIsolinienBase;
};
