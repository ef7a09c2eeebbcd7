#pragma once

// The rows of a whole tree made in a load's work, away from the window's thread, for the document
// the window takes over next: the whole-tree change of the take-over shows them at once. Making the
// rows of a file of 10^5 folders on the window's thread at the take-over held the eigenvalue window
// 0.4 s, and those of 10^6 folders the orientation-data window 4.4 s.
//
// A manager makes the rows of its whole tree from one object of its document, the source (a root
// node, or the document itself), and tells of a source what a take-over changes of what the rows
// show: the objects it keeps in place and those it moves over from the loaded document.

#include "Model/Base/PlotInfoBase.h"
#include "UI/Base/VirtualStringTree.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class TPreparedTreeRows : private TLoadFollower
{
public:
    // The children of a container that a take-over moves over whole: their count, the first and
    // the last.
    struct TMovedChildren
    {
        int Count = 0;
        const TObject* First = nullptr;
        const TObject* Last = nullptr;
        bool operator==(const TMovedChildren&) const = default;
    };
    // What a take-over changes of the objects a source's rows show.
    struct TTakeOver
    {
        // The objects the take-over keeps in place and gives the loaded settings (roots, their
        // layers): the rows of the loaded document's come to show those of the document that
        // took it over, in the same order.
        std::vector<TObject*> Kept;
        // What it moves over from the loaded document, container by container.
        std::vector<TMovedChildren> Moved;
    };
    struct TMaker
    {
        // The object of a document its rows are made from.
        std::function<TObject*(const TPlotInfoBase& ADocument)> SourceOf;
        // Adds the rows of the whole tree for a source, as a whole rebuild does.
        std::function<void(TObject* ASource)> Fill;
        std::function<TTakeOver(TObject* ASource)> TakeOverOf;
    };

    TPreparedTreeRows(TVirtualStringTree* ATree, TMaker AMaker);
    ~TPreparedTreeRows() override;
    TPreparedTreeRows(const TPreparedTreeRows&) = delete;
    TPreparedTreeRows& operator=(const TPreparedTreeRows&) = delete;

    // Makes rows ahead for every load of the document from now on.
    void Follow(TPlotInfoBase* ADocument);
    // The tree's rows for ASource, whose document announced a change of the whole tree below
    // AAnnounced (nullptr: of everything): the prepared ones where ASource holds what they were
    // made from (the load was taken over), showing ASource's kept objects in place of the loaded
    // ones; else Fill's, made here. Prepared rows are used once. A take-over that announces its
    // kept roots one after another finds them shown by the rows adopted at the first.
    void Rebuild(TObject* ASource, const TObject* AAnnounced);

private:
    void LoadStarts() override;
    void PrepareLoaded(const TPlotInfoBase& ALoaded) override;
    void LoadEnds(bool ATakenOver) override;

    struct TPrepared
    {
        TVirtualRows Rows;
        TTakeOver TakeOver;
    };

    // Null once the tree is gone (a manager may outlive it).
    QPointer<TVirtualStringTree> FTree;
    TMaker FMaker;
    TPlotInfoBase* FDocument = nullptr;
    std::optional<TPrepared> FPrepared;
    // The kept objects the rows adopted last show already, until their announcement comes.
    std::vector<const TObject*> FShownAhead;
};
