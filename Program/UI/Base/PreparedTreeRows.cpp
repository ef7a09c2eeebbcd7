/*
 * Makes the rows of a whole tree while a document loads, so that the tree change after the
 * take-over can show them without building them again. PrepareLoaded fills rows from the loaded
 * document's source and stores them with a record of what a take-over changes; LoadStarts, and
 * LoadEnds without a take-over, discard them. Rebuild compares that record with the present
 * source, then adopts the rows or falls back on a fresh fill.
 */
#include "PreparedTreeRows.h"

#include <algorithm>
#include <utility>

TPreparedTreeRows::TPreparedTreeRows(TVirtualStringTree* ATree, TMaker AMaker) : FTree(ATree), FMaker(std::move(AMaker))
{
}

TPreparedTreeRows::~TPreparedTreeRows()
{
    if (FDocument != nullptr)
        FDocument->RemoveLoadFollower(*this);
}

void TPreparedTreeRows::Follow(TPlotInfoBase* ADocument)
{
    if (FDocument != nullptr)
        FDocument->RemoveLoadFollower(*this);
    FDocument = ADocument;
    if (FDocument != nullptr)
        FDocument->AddLoadFollower(*this);
}

void TPreparedTreeRows::LoadStarts()
{
    FPrepared.reset();
    FShownAhead.clear();
}

void TPreparedTreeRows::PrepareLoaded(const TPlotInfoBase& ALoaded)
{
    TObject* source = FTree != nullptr ? FMaker.SourceOf(ALoaded) : nullptr;
    if (source == nullptr)
        return;
    TVirtualRows rows = FTree->Prepare([this, source] { FMaker.Fill(source); });
    FPrepared = TPrepared{std::move(rows), FMaker.TakeOverOf(source)};
}

void TPreparedTreeRows::LoadEnds(bool ATakenOver)
{
    if (!ATakenOver)
        FPrepared.reset();
}

void TPreparedTreeRows::Rebuild(TObject* ASource, const TObject* AAnnounced)
{
    // With kept roots A, B and C, the call for A adopts the rows and leaves B and C here; their
    // own calls then only strike them off.
    if (const auto shown = std::ranges::find(FShownAhead, AAnnounced);
        AAnnounced != nullptr && shown != FShownAhead.end())
    {
        FShownAhead.erase(shown);
        return;
    }
    FShownAhead.clear();
    // Taken out before any return, so no later call can adopt the same rows.
    std::optional<TPrepared> prepared = std::exchange(FPrepared, std::nullopt);
    if (FTree == nullptr)
        return;
    const TTakeOver now = FMaker.TakeOverOf(ASource);
    // Rows of a load that was not taken over would show objects that are gone.
    if (!prepared || prepared->TakeOver.Moved != now.Moved || prepared->TakeOver.Kept.size() != now.Kept.size())
    {
        FTree->Refill([this, ASource] { FMaker.Fill(ASource); });
        return;
    }
    // The source took the loaded objects' children and settings over; it stays what the window
    // shows.
    for (std::size_t i = 0; i < now.Kept.size(); ++i)
        prepared->Rows.Replace(prepared->TakeOver.Kept[i], now.Kept[i]);
    FTree->Adopt(std::move(prepared->Rows));
    FShownAhead.assign(now.Kept.begin(), now.Kept.end());
    std::erase(FShownAhead, AAnnounced);
}
