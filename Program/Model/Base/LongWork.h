#pragma once

#include <functional>

// Work that may take longer than a moment (reading a document file, writing one, drawing a picture
// for export, sorting out a large paste, computing an analysis again) is run through RunLongWork.
// The windows install a runner that runs it away from their thread, with progress and Cancel, when
// a window's command asked for it; without a runner (tests of the model, benchmarks, work already
// on a worker thread) it runs at once on the calling thread.
//
// The work must touch nothing but what it makes and the files it reads or writes: the document it
// reads into is a new one, taken over on the window's thread afterwards; what it writes from stays
// unchanged while it runs, because the window takes no command then.

enum TLongWorkKind
{
    lwkRead,
    // Splitting and sorting out pasted or dropped rows.
    lwkRows,
    // Computing an analysis again after a change of data or settings.
    lwkCompute,
    lwkSave,
    lwkPicture,
    // Drawing what a window shows after a load, which then needs no drawing on its thread.
    lwkDrawing
};

using TLongWork = std::function<void()>;
using TLongWorkRunner = std::function<void(TLongWorkKind AKind, const TLongWork& AWork)>;

// Runs AWork through the installed runner; raises what AWork raised (ECancelled after a cancel).
void RunLongWork(TLongWorkKind AKind, const TLongWork& AWork);
// Installs ARunner (empty: none) and returns the one installed before.
TLongWorkRunner SetLongWorkRunner(TLongWorkRunner ARunner);
// Inside long work: AThen runs on the thread that started the work, once the work has ended,
// whether it succeeded or not (in the order given). Outside long work: AThen runs at once. For what
// the work may not do away from the window's thread, such as telling other windows of a file it
// wrote.
void WhenLongWorkEnds(std::function<void()> AThen);
