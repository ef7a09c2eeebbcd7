// Feeds arbitrary text through the ways values enter a document from outside: a table pasted into
// an orientation list or an eigenvalue set (replacing or appending), the tab-text scanner, and a
// CIS K40 export. Whatever is taken in must save, load and save to the same bytes; whatever is
// refused must leave the document exactly as it was.

#include "DocumentFuzz.h"
#include "Mathematik/DataImportContainer.h"
#include "Model/Base/TextFile.h"
#include "Model/CISK40Parser.h"
#include "Model/LinearParser.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace
{

// Runs AEntry on ADocument: a refusal must leave the document as it was, a success must give a
// file that reads back to the same bytes.
template <class TDocument, class TEntry> void Check(TDocument& ADocument, const TEntry& AEntry)
{
    if (LoadsOrKeepsTheDocument(ADocument, AEntry))
        RequireSavesToAFixedPoint(ADocument);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    if (ASize < 1)
        return 0;
    // Fresh documents for every input: what one input left behind never shapes the next.
    TPlotInfoRichtungsdatenv3 richtungsdaten;
    TPlotInfoEigenwerte eigenwerte;

    // The first byte chooses the entry and whether the list starts with values (so that appending
    // and the all-or-nothing rule have something to keep).
    const std::uint8_t selector = AData[0];
    const std::string_view text(reinterpret_cast<const char*>(AData + 1), ASize - 1);
    const bool append = (selector & 0x10) != 0;
    const TLinearList start{TLinear::Create(120, 30), TLinear::Create(45.5, 60)};

    switch (selector % 5)
    {
    case 0: // a table pasted into an orientation list
    case 1: // the tab-text scanner with either decimal separator
    {
        auto node = TBaseNode::Create<TRDPlaneNode>();
        node->SetValues(start);
        TRDLinearListNode* list = node.get();
        richtungsdaten.AddNode(nullptr, std::move(node));
        Check(richtungsdaten,
              [&]
              {
                  if (selector % 5 == 0)
                  {
                      list->Import(TDataImportContainer(text), append);
                      return;
                  }
                  TLinearParser parser;
                  parser.Parse(text, append ? ',' : '.');
                  list->SetValues(parser.List());
              });
        break;
    }
    case 2: // a CIS K40 export
    {
        TCISK40Parser parser;
        try
        {
            parser.ParseText(DecodeTextFile(text));
        }
        catch (const ETextDecodeError&)
        {
            break; // broken UTF-16: refused before any line
        }
        Check(richtungsdaten, [&] { richtungsdaten.ImportCISK40(parser); });
        break;
    }
    default: // a table pasted into an eigenvalue set
    {
        auto node = TBaseNode::Create<TEVLinearNode>();
        node->AddValues(start);
        node->SetUseInCalculations((selector & 0x20) != 0);
        TEVDataNode* data = node.get();
        eigenwerte.AddNode(nullptr, std::move(node), nullptr);
        Check(eigenwerte, [&] { data->Import(TDataImportContainer(text), append); });
        break;
    }
    }
    return 0;
}
