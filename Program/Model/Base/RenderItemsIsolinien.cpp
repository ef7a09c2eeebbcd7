/*
 * Makes contour levels drawable as layers: one item wraps a single level, and a collecting layer
 * keeps an item for each level its manager announces. Visibility, colour and filling are read from
 * the level and written through to it, while the level's change event comes back as the item's own
 * signal. Canvas and SVG output both start by rebuilding the pixel lines from the level. Manager
 * and levels are borrowed and must outlive the objects here, whose destructors unregister through
 * them.
 */
#include "Model/Base/RenderItemsIsolinien.h"

#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/SVGWriter.h"
#include "Model/Base/ZeichenRoutinen.h"

namespace
{
// Holds an item's change signal back for the length of a scope.
class TSignalsHeldBack
{
public:
    explicit TSignalsHeldBack(TRIBase& AItem) : FItem(AItem) { FItem.SuppressSignals(); }
    TSignalsHeldBack(const TSignalsHeldBack&) = delete;
    TSignalsHeldBack& operator=(const TSignalsHeldBack&) = delete;
    // Runs on every way out of the scope, exceptions included. It only lowers the counter and
    // sends nothing, so a caller that wants a signal sends it after the scope. The calls must stay
    // balanced: AllowSignals throws on one too many, and an exception leaving a destructor ends
    // the program.
    ~TSignalsHeldBack() { FItem.AllowSignals(); }

private:
    TRIBase& FItem;
};
} // namespace

// --- TRIIsoLinie ---------------------------------------------------------------------------------

TRIIsoLinie::TRIIsoLinie(TIsolinie* AIsolinie) : FIsolinie(AIsolinie)
{
    // Must come before the registration, which already dereferences the pointer.
    if (!FIsolinie)
        throw ERenderItem("TRIIsoLinie braucht eine Isolinie.");
    FHandle = FIsolinie->OnChange().RegisterCallback(
        this, [this](int, TObject* APayload) { IsolinieHasChanged(APayload); }, 0);
}

TRIIsoLinie::~TRIIsoLinie()
{
    // The callback captures this item, so it must be gone from the level before the item is.
    FIsolinie->OnChange().UnregisterCallback(FHandle);
}

std::string TRIIsoLinie::GetName() const
{
    // A name the user reads: in the user's number notation.
    return Format("%s %.1f", {Tr("RenderItems", "Isolinie"), FIsolinie->GrenzwertInProzent()}, LocaleFormatSettings());
}

bool TRIIsoLinie::GetActive() const
{
    return FIsolinie->Show();
}

void TRIIsoLinie::SetActive(bool AValue)
{
    FIsolinie->SetShow(AValue);
    // GetActive answers from the level. The base's own flag serves for its comparison with the new
    // value, which decides whether the base notifies.
    TRIBase::SetActive(AValue);
}

TGraphicsColor TRIIsoLinie::GetColor() const
{
    return FIsolinie->Color();
}

void TRIIsoLinie::SetColor(TGraphicsColor AValue)
{
    TRIBase::SetColor(AValue);
    // The base has already signalled a changed colour. Should the level report the change as well,
    // that report arrives in IsolinieHasChanged and must not reach the listeners a second time.
    TSignalsHeldBack heldBack(*this);
    FIsolinie->SetColor(AValue);
}

bool TRIIsoLinie::GetFilled() const
{
    return FIsolinie->Filled();
}

void TRIIsoLinie::SetFilled(bool AValue)
{
    {
        // The inner block ends before SignalChange on purpose: with the counter still raised,
        // listeners would hear nothing. The signal is sent even when the value was already set.
        TSignalsHeldBack heldBack(*this);
        FIsolinie->SetFilled(AValue);
    }
    SignalChange();
}

void TRIIsoLinie::DoReset()
{
    // Not TRIBase's defaults (black, hidden): its setters are this class's and would paint the
    // level itself black before its colour could be read.
    SetActive(true);
    // Writes the level's own colour back to it, which brings the base's copy into line. Since
    // Create runs this reset, making an item also switches its level on; the filling stays as the
    // level has it.
    SetColor(FIsolinie->Color());
}

void TRIIsoLinie::IsolinieHasChanged(TObject* APayload)
{
    {
        // The setters below may each signal, so they are held back and one signal follows. If this
        // runs inside SetColor, the counter goes from 1 to 2 and back to 1, so the final signal
        // only renews the drawing version.
        TSignalsHeldBack heldBack(*this);
        // A payload that is null or no level copies nothing, but the change is still signalled.
        if (const auto* level = dynamic_cast<const TIsolinie*>(APayload))
        {
            SetColor(level->Color());
            SetActive(level->Show());
        }
    }
    SignalChange();
}

void TRIIsoLinie::SetupData(TPoint ACenter, int ARadius, const TProjector& /*AProjector*/)
{
    // The level traces through its own contourer's projector, which is the net's.
    FSegmentsToDraw.clear();
    // The lines are fetched anew for each drawing, so changes of the level, centre or radius need
    // no separate update.
    const std::int32_t count = FIsolinie->GetLineCount();
    for (std::int32_t i = 0; i < count; ++i)
        FSegmentsToDraw.push_back(
            ScaleKoordinates(FIsolinie->GetLine(i), FIsolinie->GetDataDirection(i), ACenter, ARadius));
}

std::unique_ptr<TPolyLine> TRIIsoLinie::ScaleKoordinates(const TKoordinateArray& AKoordinates,
                                                         TDataDirection ADataDirection, TPoint ACenter, int ARadius)
{
    TPointArray points;
    points.reserve(AKoordinates.size());
    // Coordinates are relative to a net of radius 1 with Y pointing up, while pixel rows count
    // downwards, hence the subtraction. With centre (100,100) and radius 50, the point (0.5, 0.5)
    // lands on (125, 75).
    for (const TKoordinate& k : AKoordinates)
        points.push_back(
            {static_cast<int>(Round(ARadius * k.X + ACenter.X)), static_cast<int>(Round(ACenter.Y - ARadius * k.Y))});
    return std::make_unique<TPolyLine>(std::move(points), ADataDirection);
}

void TRIIsoLinie::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                       TDisplayKind ADisplayKind)
{
    SetupData(ACenter, ARadius, AProjector);
    TCanvasStateSaver saver(ACanvas);
    const TGraphicsColor color = ColorOrMonochrome(ADisplayKind, GetColor());
    const bool filled = GetFilled();
    ACanvas.Pen.Color = color;
    if (filled)
    {
        ACanvas.Brush.Color = color;
        ACanvas.Brush.Style = bsSolid;
    }
    // Only closed lines have an inside to fill; open ones are just stroked, even in a filled
    // level.
    for (const auto& line : FSegmentsToDraw)
        if (filled && line->IsClosed())
            ACanvas.Polygon(line->Points());
        else
            ACanvas.Polyline(line->Points());
}

std::string TRIIsoLinie::AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind)
{
    SetupData(ACenter, ARadius, AProjector);
    const std::string color = HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor()));
    const bool filled = GetFilled();
    std::string result = "<g>";
    for (const auto& line : FSegmentsToDraw)
    {
        const TPointArray& points = line->Points();
        const bool closed = line->IsClosed();
        if (points.empty() && !closed)
            continue;
        // Appended piece by piece: a level can have tens of thousands of points.
        result += "<path d=\"";
        // The first point starts the path with "M" and the others continue it with "L"; three
        // points of a closed line give M, L, L and then "Z".
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            result += i == 0 ? "M " : "L ";
            AppendPoint(result, points[i]);
            result += ' ';
        }
        if (closed)
            result += 'Z';
        result += "\" fill=\"";
        // SVG fills an open path as if its ends were joined, so open lines need an explicit "none"
        // even in a filled level.
        result += filled && closed ? color : std::string_view("none");
        result += "\" stroke=\"";
        result += color;
        result += "\" stroke-width=\"1\" />";
    }
    result += "</g>";
    return result;
}

// --- TRIIsolinienBase ----------------------------------------------------------------------------

TRIIsolinienBase::TRIIsolinienBase(TIsolinienManager* AIsolinienManager) : FManager(AIsolinienManager)
{
    if (!FManager)
        throw ERenderItem("TRIIsolinienBase braucht einen Isolinienmanager.");
    FAddHandle = FManager->OnAddIsolinieBroadcast().RegisterCallback(
        this,
        [this](int, TObject* APayload)
        {
            if (auto* level = dynamic_cast<TIsolinie*>(APayload))
            {
                // A level's drawing, filling and colour are settings of this layer: they are
                // saved and drawn with it, so whoever listens to the layer hears them.
                auto item = TRIBase::Create<TRIIsoLinie>(level);
                // Set only after Create, so the reset during creation finds no listener. From then
                // on a level's signal also gives this layer a new drawing version.
                item->SetOnChange([this](TRIBase*) { SignalChange(); });
                FRIIsolines.push_back(std::move(item));
            }
        },
        1);
    FRemoveHandle = FManager->OnRemoveIsolinieBroadcast().RegisterCallback(
        this,
        [this](int, TObject* APayload)
        {
            for (auto it = FRIIsolines.begin(); it != FRIIsolines.end(); ++it)
                if ((*it)->Isolinie() == APayload)
                {
                    // Destroying the item unregisters it from its level, so the level must still
                    // exist while the removal is announced. The loop must end here because erase
                    // invalidates its iterator.
                    FRIIsolines.erase(it);
                    return;
                }
        },
        1);
}

TRIIsolinienBase::~TRIIsolinienBase()
{
    // Both callbacks capture this layer and change its item list, so neither may stay registered
    // once the layer is gone.
    FManager->OnAddIsolinieBroadcast().UnregisterCallback(FAddHandle);
    FManager->OnRemoveIsolinieBroadcast().UnregisterCallback(FRemoveHandle);
}

void TRIIsolinienBase::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                            TDisplayKind ADisplayKind)
{
    // An item's Draw does not check whether it is active, so hidden levels are skipped here. Later
    // levels are painted over earlier ones.
    for (const auto& item : FRIIsolines)
        if (item->GetActive())
            item->Draw(ACanvas, ACenter, ARadius, AProjector, ADisplayKind);
}

std::string TRIIsolinienBase::AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector,
                                    TDisplayKind ADisplayKind)
{
    // The base contributes an empty string, so the result is one "<g>" group per active level in
    // list order, or empty when none is active.
    std::string result = TRIBase::AsSVG(ACenter, ARadius, AProjector, ADisplayKind);
    for (const auto& item : FRIIsolines)
        if (item->GetActive())
            result += item->AsSVG(ACenter, ARadius, AProjector, ADisplayKind);
    return result;
}

std::string TRIHarnischRightDihedral::GetName() const
{
    return Tr("RenderItems", "Isolinien Dieder-Methode");
}

std::string TRIIsolinesPAxis::GetName() const
{
    return Tr("RenderItems", "Isolinien P Achsen");
}

std::string TRIIsolinesTAxis::GetName() const
{
    return Tr("RenderItems", "Isolinien T Achsen");
}
