#pragma once

// The layers of the fault-slip net: the analysed data as slip-sense plot, Hoeppener plot and P
// and T axes; the principal stresses as axes and planes; the theoretical slip lines; and the
// right-dihedra counts as circles. Data, stress state, slip lines and grid belong to the document;
// the layers borrow them. An item made without them (by class name) draws nothing until it is
// given them.
//
// Each layer computes its geometry in one routine that feeds both Draw and AsSVG, so the screen
// and an exported picture cannot drift apart. What a layer works out per datum from the data and
// its own settings alone (the P and T axes) is kept until either changes; whoever changes the
// borrowed data tells the layer through DataHaveChanged.

#include "Mathematik/CountingGrid.h"
#include "Mathematik/Harnisch.h"
#include "Mathematik/Projector.h"
#include "Mathematik/Vector2D.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/KeptItemParts.h"
#include "Model/Base/RenderItemBase.h"
#include "Model/Base/ZeichenRoutinen.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class TCountingGridRightDihedral;
class TNormalSpannungen;
class TSliplinesManager;

// Borrows the document's analysed data. Assigning or cloning an item of this family fails.
class TRIHarnischDatenBase : public TRIBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIHarnischDatenBase"; }

    const THarnischList* List() const { return FList; }
    // AInTheirPlane: whoever lends the list vouches that every datum of it lies in its plane
    // (status hsOK), as the document's analysed data do, so that no drawing works out the status
    // of each datum again. Any other list is sorted out at each drawing.
    void SetList(const THarnischList* AList, bool AInTheirPlane = false)
    {
        FList = AList;
        FInTheirPlane = AInTheirPlane;
        DataHaveChanged();
    }
    // The borrowed data changed: what the layer keeps per datum is worked out afresh.
    virtual void DataHaveChanged() {}

    // Draws nothing.
    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;

protected:
    TRIHarnischDatenBase() = default;
    explicit TRIHarnischDatenBase(const THarnischList* AList, bool AInTheirPlane = false)
        : FList(AList), FInTheirPlane(AInTheirPlane)
    {
    }

    // Copies colour and active flag, then raises Exception.
    void DoAssign(const TRIBase& ARI) override;
    // The data whose striation lies in its plane (status hsOK), in list order: all of them where
    // the list came with that promise (SetList).
    std::vector<const THarnisch*> DataInTheirPlane() const;
    // What a part of the data draws: AData[AFirst, ALast) onto APart, each datum drawn counted
    // into AProgress.
    using TDrawData = std::function<void(TCanvas& APart, const std::vector<const THarnisch*>& AData, std::size_t AFirst,
                                         std::size_t ALast, TItemsProgress& AProgress)>;
    // Draws the data in their plane in parts whose pictures AKept keeps between drawings
    // (TCanvas::DrawKeptItems): the net and ASettings (the layer's own) as the context, each
    // datum's plane, striation and sense as its key. Each part draws in a symbol batch, for the
    // dots of a few sizes and colours every layer of data draws. A million data take seconds: the
    // drawing's progress moves with the data drawn.
    template <class... TSettings>
    void DrawDataKept(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                      TDisplayKind ADisplayKind, TKeptItemParts& AKept, const TDrawData& ADraw,
                      const TSettings&... ASettings) const
    {
        const std::vector<const THarnisch*> data = DataInTheirPlane();
        TItemKeys keys = DataKeys(data, ACenter, ARadius, AProjector, ADisplayKind);
        TItemKeys::Add(keys.Context, ASettings...);
        TItemsProgress progress(data.size());
        ACanvas.DrawKeptItems(
            data.size(),
            [&](TCanvas& APart, std::size_t AFirst, std::size_t ALast)
            {
                const TCanvasSymbolBatch symbols(APart);
                ADraw(APart, data, AFirst, ALast, progress);
            },
            AKept, std::move(keys));
    }

private:
    static TItemKeys DataKeys(const std::vector<const THarnisch*>& AData, TPoint ACenter, int ARadius,
                              const TProjector& AProjector, TDisplayKind ADisplayKind);

    const THarnischList* FList = nullptr;
    bool FInTheirPlane = false;
};

// Every hsOK datum as its fault plane (great circle), its striation (dot) and an arrow for the
// sense of slip.
class TRIHarnischVersatz : public TRIHarnischDatenBase
{
    friend class TRIBase;

public:
    // What one datum draws: the plane's pole, the striation point and, unless the sense is
    // unknown, the arrow.
    struct TElement
    {
        TLinear Pole;
        // The points of the plane's great circle.
        const TGrosskreisPoints* Circle = nullptr;
        TPoint Striation;
        bool HasArrow = false;
        TGraphicsColor ArrowColor = 0;
        TVector2D Direction;
        TArrowType ArrowType = atNormal;
    };

    const char* ClassName() const override { return "TRIHarnischVersatz"; }
    std::string GetName() const override;

    TGraphicsColor ColorDextral() const { return FColorDextral; }
    TGraphicsColor ColorNormal() const { return FColorNormal; }
    TGraphicsColor ColorReverse() const { return FColorReverse; }
    TGraphicsColor ColorSinistral() const { return FColorSinistral; }
    void SetColorDextral(TGraphicsColor AValue) { ChangeSetting(FColorDextral, AValue); }
    void SetColorNormal(TGraphicsColor AValue) { ChangeSetting(FColorNormal, AValue); }
    void SetColorReverse(TGraphicsColor AValue) { ChangeSetting(FColorReverse, AValue); }
    void SetColorSinistral(TGraphicsColor AValue) { ChangeSetting(FColorSinistral, AValue); }

    // The elements of AData[AFirst, ALast) (DataInTheirPlane) in list order, arrow colours through
    // ColorOrMonochrome; any thread may work out its own part. A sense outside the enumeration
    // raises Exception.
    void CalculateData(const std::vector<const THarnisch*>& AData, std::size_t AFirst, std::size_t ALast,
                       TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind,
                       const std::function<void(const TElement&)>& AElement) const;

    // A great circle, a dot and an arrow per datum: thousands of data are kept apart, and drawn in
    // parts (TCanvas::DrawItems), each part working out its own elements.
    bool KeptApart() const override { return true; }
    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    // One group "HD1", "HD2", ... per datum.
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    using TRIHarnischDatenBase::TRIHarnischDatenBase;
    void DoReset() override;

private:
    // The element of one datum whose great circle is ACircle.
    TElement VersatzElement(const THarnisch& ADatum, const TGrosskreisPoints& ACircle, TPoint ACenter, int ARadius,
                            const TProjector& AProjector, TDisplayKind ADisplayKind) const;

    TGraphicsColor FColorDextral = 0;
    TGraphicsColor FColorNormal = 0;
    TGraphicsColor FColorReverse = 0;
    TGraphicsColor FColorSinistral = 0;
    // The pictures of the parts last drawn: an edit of one datum draws one part again.
    TKeptItemParts FKeptParts;
};

// Every hsOK datum as the pole of its plane with a short arc in the direction of slip, its end
// dot nearer the centre for normal and farther from it for reverse slip.
class TRIHarnischHoeppener : public TRIHarnischDatenBase
{
    friend class TRIBase;

public:
    struct TElement
    {
        TLinear Pole;
        TPoint PolePoint;
        // The axis of the great circle through pole and striation.
        TLinear Axis;
        TGraphicsColor Color = 0;
        bool HasEnd = false;
        TPoint End;
    };

    const char* ClassName() const override { return "TRIHarnischHoeppener"; }
    std::string GetName() const override;

    TGraphicsColor ColorReverse() const { return FColorReverse; }
    TGraphicsColor ColorUnbekannt() const { return FColorUnbekannt; }
    void SetColorReverse(TGraphicsColor AValue) { ChangeSetting(FColorReverse, AValue); }
    void SetColorUnbekannt(TGraphicsColor AValue) { ChangeSetting(FColorUnbekannt, AValue); }

    // The elements of AData[AFirst, ALast) (DataInTheirPlane) in list order; any thread may work
    // out its own part.
    void CalculateData(const std::vector<const THarnisch*>& AData, std::size_t AFirst, std::size_t ALast,
                       TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind,
                       const std::function<void(const TElement&)>& AElement) const;

    // A dot and two arcs per datum: thousands of data are kept apart, and drawn in parts
    // (TCanvas::DrawItems), each part working out its own elements.
    bool KeptApart() const override { return true; }
    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    // One group "HD" per datum.
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    using TRIHarnischDatenBase::TRIHarnischDatenBase;
    void DoReset() override;

private:
    TGraphicsColor FColorReverse = 0;
    TGraphicsColor FColorUnbekannt = 0;
    // The pictures of the parts last drawn: an edit of one datum draws one part again.
    TKeptItemParts FKeptParts;
};

// The P and T axes of the data of known sense, in list order, for a friction angle.
struct THarnischPandTAxes
{
    TLinearList P;
    TLinearList T;
    // The data's frames (THarnisch::PandTFrame), kept by axes worked out for a change of the
    // friction angle alone: the next such change turns them without working them out again.
    std::shared_ptr<const std::vector<THarnischPandTFrame>> Frames;

    // The P (AP) or T axes of AAxes as a list of its own that keeps them alive: the grids count the
    // axes' lists, which never change (an edit makes new axes).
    static std::shared_ptr<const TLinearList> ListOf(const std::shared_ptr<const THarnischPandTAxes>& AAxes, bool AP)
    {
        return {AAxes, AP ? &AAxes->P : &AAxes->T};
    }
};

// The P and T axes of every datum of known sense, one symbol each.
class TRIHarnischPandTAxis : public TRIHarnischDatenBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIHarnischPandTAxis"; }
    std::string GetName() const override;

    TGraphicsColor ColorT() const { return FColorT; }
    bool DrawP() const { return FDrawP; }
    bool DrawT() const { return FDrawT; }
    std::int32_t InnereReibung() const { return FInnereReibung; }
    std::int32_t Reibung() const { return FReibung; }
    TSymbolSize SizeP() const { return FSizeP; }
    TSymbolSize SizeT() const { return FSizeT; }
    TSymbol SymbolP() const { return FSymbolP; }
    TSymbol SymbolT() const { return FSymbolT; }
    void SetColorT(TGraphicsColor AValue) { ChangeSetting(FColorT, AValue); }
    void SetDrawP(bool AValue) { ChangeSetting(FDrawP, AValue); }
    void SetDrawT(bool AValue) { ChangeSetting(FDrawT, AValue); }
    void SetInnereReibung(std::int32_t AValue) { ChangeSetting(FInnereReibung, AValue); }
    void SetReibung(std::int32_t AValue);
    void SetSizeP(TSymbolSize AValue) { ChangeSetting(FSizeP, AValue); }
    void SetSizeT(TSymbolSize AValue) { ChangeSetting(FSizeT, AValue); }
    void SetSymbolP(TSymbol AValue) { ChangeSetting(FSymbolP, AValue); }
    void SetSymbolT(TSymbol AValue) { ChangeSetting(FSymbolT, AValue); }

    using TAxes = THarnischPandTAxes;
    // Worked out once after the data or the friction angle changed; the axes stay as they are
    // for whoever holds them.
    std::shared_ptr<const TAxes> Axes() const;
    void DataHaveChanged() override;
    // The axes of AList for the friction angle AReibung, worked out on several threads when there
    // are many data; touches nothing else, so any thread may work them out. With AKeepFrames (the
    // friction angle changed alone) they keep their data's frames, taken from AFrom where those
    // axes of the same list kept theirs.
    static std::shared_ptr<const TAxes> WorkOutAxes(const THarnischList& AList, std::int32_t AReibung,
                                                    bool AKeepFrames = false, const TAxes* AFrom = nullptr);
    // The axes last worked out or taken over, if any, without working them out.
    std::shared_ptr<const TAxes> KeptAxes() const;
    // Whether WorkOutAxes gives the datum axes: whether its sense is known.
    static bool HasAxes(const THarnisch& ADatum) { return ADatum.Direction != hrUnknown; }
    // How axes come from others by one list edit: From changed by Edit at Index.
    struct TAxesEdit
    {
        std::shared_ptr<const TAxes> From;
        TListEdit Edit = leReplace;
        std::size_t Index = 0;
    };
    // The axes AEdit makes of its From, the axes replaced or put in at its Index those of ADatum
    // (which HasAxes; unused for leErase) for the friction angle AReibung: what WorkOutAxes gives
    // for the data changed alike.
    static std::shared_ptr<const TAxes> EditedAxes(const TAxesEdit& AEdit, const THarnisch& ADatum,
                                                   std::int32_t AReibung);
    // Keeps AAxes, which WorkOutAxes gave for the layer's data and friction angle (elsewhere, on
    // another thread), instead of working them out again. Where AEdit made them (EditedAxes) from
    // the axes last projected, the projection follows by the same edit: a typed value projects
    // the axes of its own datum alone.
    void TakeOverAxes(std::shared_ptr<const TAxes> AAxes, std::optional<TAxesEdit> AEdit = std::nullopt);

    // Two symbols per datum: thousands of data are kept apart, and drawn in parts
    // (TCanvas::DrawItems).
    bool KeptApart() const override { return true; }
    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    using TRIHarnischDatenBase::TRIHarnischDatenBase;
    void DoReset() override;

private:
    // Where the axes fall in a net: kept for the net they were projected into.
    struct TProjectedAxes
    {
        std::shared_ptr<const TAxes> From;
        TProjectionType Projection = ptLambert;
        TSphereType Sphere = stLower;
        TPoint Center;
        int Radius = 0;
        std::vector<TPoint> P;
        std::vector<TPoint> T;
    };
    std::shared_ptr<const TProjectedAxes> ProjectedAxes(TPoint ACenter, int ARadius,
                                                        const TProjector& AProjector) const;
    // The projected axes while a symbol shows; null without data or with neither P nor T drawn.
    std::shared_ptr<const TProjectedAxes> ShownAxes(TPoint ACenter, int ARadius, const TProjector& AProjector) const;
    // P then T of the data [AFirst, ALast) of AAxes, in list order, as switched on; colours through
    // ColorOrMonochrome. Any thread may visit its own part.
    void VisitSymbols(const TProjectedAxes& AAxes, std::size_t AFirst, std::size_t ALast, TDisplayKind ADisplayKind,
                      const std::function<void(TPoint APoint, TSymbol ASymbol, int ASizeInPixel,
                                               TGraphicsColor AColor)>& ASymbol) const;

    // Filled on demand by whichever thread draws first (the window or an export).
    mutable std::mutex FKeptLock;
    mutable std::shared_ptr<const TAxes> FAxes;
    // How FAxes came about, where they were taken over with their edit, until they are projected.
    mutable std::optional<TAxesEdit> FAxesEdit;
    mutable std::shared_ptr<const TProjectedAxes> FProjected;
    // The pictures of the parts last drawn: an edit of one datum draws one part again.
    TKeptItemParts FKeptParts;
    TGraphicsColor FColorT = 0;
    bool FDrawP = true;
    bool FDrawT = true;
    std::int32_t FInnereReibung = 0;
    std::int32_t FReibung = 30;
    TSymbolSize FSizeP = ssNormal;
    TSymbolSize FSizeT = ssNormal;
    TSymbol FSymbolP = syTriangle;
    TSymbol FSymbolT = syCircle;
};

// Borrows the document's stress state and hands the principal axes to the drawing.
class TRIHarnischStressBase : public TRIBase
{
public:
    using TAxisProc = std::function<void(const TLinear& AAxis, TGraphicsColor AColor)>;

    const TNormalSpannungen* NormalSpannungen() const { return FNormalSpannungen; }
    void SetNormalSpannungen(const TNormalSpannungen* AValue) { FNormalSpannungen = AValue; }

protected:
    TRIHarnischStressBase() = default;
    explicit TRIHarnischStressBase(const TNormalSpannungen* ASpannungen) : FNormalSpannungen(ASpannungen) {}

    // Sigma 1, 2 and 3 in this order, each when its switch is on, with its colour through
    // ColorOrMonochrome; nothing without a stress state.
    void VisitAxes(TDisplayKind ADisplayKind, bool ADraw1, TGraphicsColor AColor1, bool ADraw2, TGraphicsColor AColor2,
                   bool ADraw3, TGraphicsColor AColor3, const TAxisProc& AAxis) const;

private:
    const TNormalSpannungen* FNormalSpannungen = nullptr;
};

// Sigma 1, 2 and 3 as dots of 12 pixels.
class TRIHarnischStressAxis : public TRIHarnischStressBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIHarnischStressAxis"; }
    std::string GetName() const override;

    TGraphicsColor ColorSigma2() const { return FColorSigma2; }
    TGraphicsColor ColorSigma3() const { return FColorSigma3; }
    bool DrawSigma1() const { return FDrawSigma1; }
    bool DrawSigma2() const { return FDrawSigma2; }
    bool DrawSigma3() const { return FDrawSigma3; }
    void SetColorSigma2(TGraphicsColor AValue) { ChangeSetting(FColorSigma2, AValue); }
    void SetColorSigma3(TGraphicsColor AValue) { ChangeSetting(FColorSigma3, AValue); }
    void SetDrawSigma1(bool AValue) { ChangeSetting(FDrawSigma1, AValue); }
    void SetDrawSigma2(bool AValue) { ChangeSetting(FDrawSigma2, AValue); }
    void SetDrawSigma3(bool AValue) { ChangeSetting(FDrawSigma3, AValue); }

    // The switched-on axes in the order 1, 2, 3; colours through ColorOrMonochrome.
    void CalculateData(TDisplayKind ADisplayKind, const TAxisProc& AAxis) const;

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    using TRIHarnischStressBase::TRIHarnischStressBase;
    void DoReset() override;

private:
    TGraphicsColor FColorSigma2 = 0;
    TGraphicsColor FColorSigma3 = 0;
    bool FDrawSigma1 = true;
    bool FDrawSigma2 = true;
    bool FDrawSigma3 = true;
};

// The three principal planes as great circles 3 pixels wide.
class TRIHarnischStressPlanes : public TRIHarnischStressBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIHarnischStressPlanes"; }
    std::string GetName() const override;

    TGraphicsColor ColorSigma12() const { return FColorSigma12; }
    TGraphicsColor ColorSigma13() const { return FColorSigma13; }
    bool DrawSigma1_2() const { return FDrawSigma1_2; }
    bool DrawSigma1_3() const { return FDrawSigma1_3; }
    bool DrawSigma2_3() const { return FDrawSigma2_3; }
    void SetColorSigma12(TGraphicsColor AValue) { ChangeSetting(FColorSigma12, AValue); }
    void SetColorSigma13(TGraphicsColor AValue) { ChangeSetting(FColorSigma13, AValue); }
    void SetDrawSigma1_2(bool AValue) { ChangeSetting(FDrawSigma1_2, AValue); }
    void SetDrawSigma1_3(bool AValue) { ChangeSetting(FDrawSigma1_3, AValue); }
    void SetDrawSigma2_3(bool AValue) { ChangeSetting(FDrawSigma2_3, AValue); }

    // The axes normal to the switched-on planes, in the order 2-3, 1-3, 1-2, with their colours
    // through ColorOrMonochrome.
    void CalculateData(TDisplayKind ADisplayKind, const TAxisProc& APlaneAxis) const;

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    using TRIHarnischStressBase::TRIHarnischStressBase;
    void DoReset() override;

private:
    TGraphicsColor FColorSigma12 = 0;
    TGraphicsColor FColorSigma13 = 0;
    bool FDrawSigma1_2 = true;
    bool FDrawSigma1_3 = true;
    bool FDrawSigma2_3 = true;
};

// The theoretical slip lines as ticks through the poles of the table planes, 4 degrees to
// either side along the slip direction.
class TRIHarnischSliplines : public TRIBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIHarnischSliplines"; }
    std::string GetName() const override;

    TSliplinesManager* SlipLinesManager() const { return FSlipLinesManager; }
    void SetSlipLinesManager(TSliplinesManager* AValue) { FSlipLinesManager = AValue; }

    // Per slip line the pole and the axis that turns it along the slip direction. A shape
    // factor outside 0..1 raises Exception from the manager.
    void CalculateData(const std::function<void(const TLinear& APole, const TLinear& AAxis)>& ATick) const;

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    // One group "HD" per tick inside one group "Slipline".
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    TRIHarnischSliplines() = default;
    explicit TRIHarnischSliplines(TSliplinesManager* AManager) : FSlipLinesManager(AManager) {}
    void DoReset() override;

private:
    TSliplinesManager* FSlipLinesManager = nullptr;
};

// The right-dihedra counts as circles whose radius grows with the count of each cell.
class TRIHDPercentages : public TRIHarnischDatenBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIHDPercentages"; }
    std::string GetName() const override;

    const TCountingGridRightDihedral* Grid() const { return FGrid; }
    void SetGrid(const TCountingGridRightDihedral* AValue) { FGrid = AValue; }
    std::int32_t ScaleFactor() const { return FScaleFactor; }
    // Held within 1..10 before it is compared.
    void SetScaleFactor(std::int32_t AValue);

    // Per valid cell, rows then columns, its point and radius; nothing while no datum is counted.
    void Process(TPoint ACenter, int ARadius, const TProjector& AProjector,
                 const std::function<void(TPoint APoint, int ARadius)>& ACircle) const;

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    TRIHDPercentages() = default;
    TRIHDPercentages(const THarnischList* AList, const TCountingGridRightDihedral* AGrid)
        : TRIHarnischDatenBase(AList), FGrid(AGrid)
    {
    }
    void DoReset() override;

private:
    const TCountingGridRightDihedral* FGrid = nullptr;
    std::int32_t FScaleFactor = 5;
};
