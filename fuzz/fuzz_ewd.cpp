// Feeds arbitrary bytes to a fresh eigenvalue document's ".ewd" reader. A damaged file must end in
// an exception of the program's hierarchy with the document left as it was, never in a crash, a hang or
// a huge allocation; a file that loads has a usable scale and must save, load and save to the same
// bytes.

#include "DocumentFuzz.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"

#include <QBuffer>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{

void Load(TPlotInfoEigenwerte& ADocument, QByteArray ABytes)
{
    QBuffer buffer(&ABytes);
    buffer.open(QIODevice::ReadOnly);
    ADocument.LoadFromStream(buffer);
}

QByteArray Save(TPlotInfoEigenwerte& ADocument)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ADocument.SaveToStream(buffer);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const QByteArray input(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    TPlotInfoEigenwerte document;
    if (!LoadsOrKeepsTheDocument(document, [&] { Load(document, input); }))
        return 0;
    if (!std::isfinite(document.CMax()) || document.CMax() <= 0 || document.NMax() < 2)
        std::abort();

    const QByteArray first = Save(document);
    TPlotInfoEigenwerte reloaded;
    Load(reloaded, first);
    if (Save(reloaded) != first)
        std::abort();
    return 0;
}
