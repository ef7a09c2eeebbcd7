/*
 * Owns the contour levels of one grid, gives them default colours and tells listeners when levels
 * come and go. In automatic mode the limits come from AutomaticLevels, which runs again when the
 * grid changes, the mode changes or a single level is removed. Adding and removing a level first
 * announces the level itself and then signals a general change; RemoveAllIsolinesWithNotification
 * sends the announcements alone.
 */
#include "IsolinienManager.h"

#include "RunTime.h"
#include "Translate.h"

#include <cmath>
#include <string>

TIsolinienManager::TIsolinienManager(TContourierer& AContourierer) : FContourierer(AContourierer)
{
    // The callback captures this, so the handle is kept for the destructor to unregister.
    FGridHandle = FContourierer.Grid().OnChangeBroadcast().RegisterCallback(
        this, [this](int, TObject*) { UpdateGrenzwerteWhenAutomaticMode(); }, 1);
}

TIsolinienManager::~TIsolinienManager()
{
    // Done here so that listeners hear of each removal while the levels and the broadcasters still
    // exist.
    RemoveAllIsolinesWithNotification();
    FContourierer.Grid().OnChangeBroadcast().UnregisterCallback(FGridHandle);
}

void TIsolinienManager::SetMode(TIsolinienMode AValue)
{
    if (FMode == AValue)
        return;
    FMode = AValue;
    UpdateGrenzwerteWhenAutomaticMode();
    SignalChange();
}

TIsolinie* TIsolinienManager::GetLine(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCount())
        throw EListError(Format("Listenindex (%d) außerhalb des gültigen Bereichs", {std::int64_t{AIndex}}));
    return FListOfIsolines[std::size_t(AIndex)].get();
}

TIsolinie* TIsolinienManager::AddIsoline()
{
    if (GetCount() >= CMaxCount)
        throw Exception(
            Format(Tr("TIsolinienManager", "Es sind höchstens %d Isolinien möglich."), {std::int64_t{CMaxCount}}));
    auto level = std::make_unique<TIsolinie>(FContourierer);
    level->SetColor(DefaultColors[std::size_t(FDefaultColorIndex)]);
    FDefaultColorIndex = (FDefaultColorIndex + 1) % std::int32_t(DefaultColors.size());
    TIsolinie* result = level.get();
    FListOfIsolines.push_back(std::move(level));
    // The list already holds the new level, so back() is its own entry. Earlier levels need no
    // update: each is worked out from its index and the levels before it, not from the count.
    if (FMode == imAutomatic)
        result->SetGrenzwertInProzent(AutomaticLevels(GetCount()).back());
    FOnAddIsolinieBroadcast.Signal(result);
    SignalChange();
    return result;
}

void TIsolinienManager::RemoveIsolinie(std::int32_t AIndex)
{
    InternalRemoveIsoline(AIndex);
    UpdateGrenzwerteWhenAutomaticMode();
    SignalChange();
}

void TIsolinienManager::InternalRemoveIsoline(std::int32_t AIndex)
{
    // Layers and tree nodes drop what refers to the level while it still exists.
    FOnRemoveIsolinieBroadcast.Signal(GetLine(AIndex));
    FListOfIsolines.erase(FListOfIsolines.begin() + AIndex);
}

void TIsolinienManager::RemoveAllIsolinesWithNotification()
{
    // Backwards, so that erasing a level does not shift those still to be removed.
    for (std::int32_t i = GetCount() - 1; i >= 0; --i)
        InternalRemoveIsoline(i);
}

void TIsolinienManager::UpdateGrenzwerteWhenAutomaticMode()
{
    if (FMode != imAutomatic)
        return;
    const std::vector<double> levels = AutomaticLevels(GetCount());
    for (std::size_t i = 0; i < levels.size(); ++i)
        FListOfIsolines[i]->SetGrenzwertInProzent(levels[i]);
}

std::vector<double> TIsolinienManager::AutomaticLevels(std::int32_t ACount) const
{
    const TCountingGridBase& grid = FContourierer.Grid();
    const int decimals = grid.AutomaticLevelDecimals();
    const std::string format = "%." + std::to_string(decimals) + "f";
    // A level as it is shown, read back.
    const auto shown = [&](double ALevel)
    { return std::isfinite(ALevel) ? StrToFloat(Format(format, {ALevel})) : ALevel; };
    const double step = std::pow(10.0, -decimals);
    std::vector<double> result;
    double lastShown = 0;
    for (std::int32_t i = 0; i < ACount; ++i)
    {
        double level = grid.AutomatischerGrenzwertFuerIsoline(i);
        // The negated comparison also replaces NaN. With one decimal the scheme 1.0, 1.0, 0.9
        // becomes 1.0, 1.1, 1.2, because each level is compared with the corrected one before it.
        if (i > 0 && !(shown(level) > lastShown))
            level = shown(lastShown + step);
        lastShown = shown(level);
        result.push_back(level);
    }
    return result;
}

void TIsolinienManager::SignalChange()
{
    FOnChangeBroadcast.Signal(this);
}

void TIsolinienManager::Reset()
{
    FDefaultColorIndex = 0;
    RemoveAllIsolinesWithNotification();
    // Set directly, because SetMode could send a change signal of its own before the one below.
    FMode = imAutomatic;
    SignalChange();
}
