#pragma once

// Loading arbitrary bytes into a document, for the fuzz targets. Every input starts from a fresh
// document (never one that an earlier input left behind), so that an input the fuzzer keeps shows
// its fault again on its own.

#include "Mathematik/Exceptions.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

// Runs ALoad on ADocument, first marked as holding unsaved work, and tells whether it loaded. A
// load that raises one of the program's exceptions must leave the document exactly as it was: the
// same bytes of its file, the same file name, still unsaved. Any other exception goes on, which
// ends the run.
template <class TDocument, class TLoad> bool LoadsOrKeepsTheDocument(TDocument& ADocument, const TLoad& ALoad)
{
    ADocument.SetDataIsUnsavedAndSignal(true);
    const QByteArray before = ADocument.SaveToBytes();
    const QString fileName = ADocument.FileName();
    try
    {
        ALoad();
    }
    catch (const Exception&)
    {
        if (ADocument.SaveToBytes() != before || ADocument.FileName() != fileName || !ADocument.DataIsUnsaved())
            std::abort();
        return false;
    }
    return true;
}

// What a document holds must save to bytes that a fresh document loads and saves to the same bytes.
template <class TDocument> void RequireSavesToAFixedPoint(TDocument& ADocument)
{
    const QByteArray first = ADocument.SaveToBytes();
    TDocument reloaded;
    reloaded.LoadFromBytes(first);
    if (reloaded.SaveToBytes() != first)
        std::abort();
}
