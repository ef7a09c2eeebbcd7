#pragma once

// The contour levels of one counting grid. New levels take the next of five default colours; in
// automatic mode every level follows the grid's automatic level scheme whenever the grid changes.
// Three broadcasters tell the views about added levels, removed levels (before they are freed)
// and other changes.

#include "Broadcaster.h"
#include "Contourierer.h"
#include "MyTypes.h"
#include "Object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TIsolinienManager : public TObject
{
public:
    // Red, blue, purple, sky blue, black.
    static constexpr std::array<TGraphicsColor, 5> DefaultColors = {0x0000FF, 0xFF0000, 0x800080, 0xF0CAA6, 0x000000};

    // The contourer (not owned) gives the levels their tracer and the manager its grid.
    explicit TIsolinienManager(TContourierer& AContourierer);
    ~TIsolinienManager() override;
    TIsolinienManager(const TIsolinienManager&) = delete;
    TIsolinienManager& operator=(const TIsolinienManager&) = delete;

    const char* ClassName() const override { return "TIsolinienManager"; }

    TContourierer& Contourierer() const { return FContourierer; }
    // Payload: the level added, resp. the level about to be freed.
    TBroadcaster& OnAddIsolinieBroadcast() { return FOnAddIsolinieBroadcast; }
    TBroadcaster& OnRemoveIsolinieBroadcast() { return FOnRemoveIsolinieBroadcast; }
    // Payload: the manager.
    TBroadcaster& OnChangeBroadcast() { return FOnChangeBroadcast; }

    TIsolinienMode Mode() const { return FMode; }
    // A differing mode is stored, the automatic levels applied and a change signalled.
    void SetMode(TIsolinienMode AValue);

    std::int32_t GetCount() const { return static_cast<std::int32_t>(FListOfIsolines.size()); }
    // An index outside the list raises EListError.
    TIsolinie* GetLine(std::int32_t AIndex) const;

    // The most levels a manager holds. The direction grid's automatic level of index i is
    // (0.8 x maximum percentage)^(i/4), at most 80^(i/4) %: finite up to index 647 only. A level
    // beyond would be infinite in automatic mode (which a manual document can switch to at any
    // time), and a document with an infinite level can be opened but never saved.
    static constexpr std::int32_t CMaxCount = 648;

    // A new level at the end, in the next default colour; in automatic mode at the grid's
    // automatic level for its index. With CMaxCount levels already, raises Exception and adds
    // nothing.
    TIsolinie* AddIsoline();
    // Announces the removal, frees the level, renumbers the automatic levels and signals.
    void RemoveIsolinie(std::int32_t AIndex);
    // Every level from the last to the first, each announced before it is freed.
    void RemoveAllIsolinesWithNotification();
    void UpdateGrenzwerteWhenAutomaticMode();
    void SignalChange();
    // Colours start again at red, every level goes, the mode becomes automatic; one change signal.
    void Reset();

private:
    void InternalRemoveIsoline(std::int32_t AIndex);
    // The automatic levels of the first ACount lines: the grid's scheme wherever it rises at the
    // decimals the levels are shown in; elsewhere one step of the last decimal above the level
    // before. The direction grid's scheme falls for data spread more evenly than 1.25 % per cap
    // (0.8 x maximum below 1) and repeats itself at one decimal for slightly more concentrated
    // data: 200,000 even lines showed the levels 1.0, 1.0, 0.9, 0.9.
    std::vector<double> AutomaticLevels(std::int32_t ACount) const;

    TContourierer& FContourierer;
    TBroadcaster FOnChangeBroadcast;
    TBroadcaster FOnAddIsolinieBroadcast;
    TBroadcaster FOnRemoveIsolinieBroadcast;
    TBroadcastHandle FGridHandle = 0;
    TIsolinienMode FMode = imAutomatic;
    std::vector<std::unique_ptr<TIsolinie>> FListOfIsolines;
    std::int32_t FDefaultColorIndex = 0;
};
