#include "PlotInfoRichtungsdatenV1Neu.h"

#include "Mathematik/CountingGrid.h"
#include "Mathematik/Exceptions.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/DataStreamer.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Base/RenderItemsIsolinien.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Base/RenderItemsStatistik.h"
#include "Model/Base/TextFile.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "PlotInfoRichtungsdatenv3.h"

#include <QBuffer>
#include <QIODevice>

#include <array>
#include <limits>
#include <string>
#include <string_view>

namespace
{

// The shortest orientation: one digit and its end byte for each of the two angles.
constexpr std::int64_t CMinBytesPerLinear = 4;

// The tokens' names, for messages about their values; "" for those that are no object or property.
constexpr std::array<const char*, pitIsolinienGrenzwert + 1> CTokenNames{"",
                                                                         "",
                                                                         "",
                                                                         "Diagramm",
                                                                         "Statistik",
                                                                         "Daten",
                                                                         "Cluster",
                                                                         "Location",
                                                                         "Linear",
                                                                         "Plane",
                                                                         "RenderItem",
                                                                         "Text",
                                                                         "Color",
                                                                         "Checked",
                                                                         "Width",
                                                                         "Symbol",
                                                                         "SymbolSize",
                                                                         "LinearValue",
                                                                         "Active",
                                                                         "NodeInfoComplete",
                                                                         "TextColor",
                                                                         "DataType",
                                                                         "Konfidenz",
                                                                         "KalottenMode",
                                                                         "KalottenGroesse",
                                                                         "Isolinien",
                                                                         "IsolinienMode",
                                                                         "IsolinienGrenzwert"};

bool IsObjectToken(TPlotInfoToken AToken)
{
    return (AToken >= pitDiagramm && AToken <= pitRenderItem) || AToken == pitNodeInfoComplete ||
           AToken == pitIsolinien;
}

// The file's bytes with a read position; every read is checked against the end.
class TTokenStream
{
public:
    explicit TTokenStream(QByteArray ABytes) : FBytes(std::move(ABytes)) {}

    bool AtEnd() const { return FPos >= FBytes.size(); }
    const char* Bytes() const { return FBytes.constData(); }
    std::int64_t Position() const { return FPos; }
    // The values read from AStart on, without the end bytes behind the last of them.
    std::string_view ValuesReadFrom(std::int64_t AStart) const
    {
        std::int64_t end = FPos;
        while (end > AStart &&
               (FBytes.constData()[end - 1] == pitEndOfValue || FBytes.constData()[end - 1] == pitEndOfProperty))
            --end;
        return {FBytes.constData() + AStart, static_cast<std::size_t>(end - AStart)};
    }
    // Where the text of the last ReadString began.
    std::int64_t LastTextStart() const { return FLastTextStart; }
    std::int64_t BytesLeft() const { return FBytes.size() - FPos; }

    // A byte above the last token is no token.
    TPlotInfoToken ReadToken()
    {
        const auto byte = static_cast<unsigned char>(NextByte());
        return byte > pitIsolinienGrenzwert ? pitError : static_cast<TPlotInfoToken>(byte);
    }

    // Every value that is no number, or none that fits, is a load error at the value's place.
    std::int32_t ReadInteger()
    {
        const std::int64_t start = FPos;
        const std::string text = ReadValueText();
        if (text.empty())
            throw EFileSyntax("Kein String zum Umwanden in ReadInteger", start,
                              MisplacedExplanation(start, text, IntegerExpected()));
        std::int64_t value = 0;
        const auto notInteger = [&]
        { return Format(Tr("RunTime", "\"%s\" ist kein gültiger Integerwert."), {TextExcerpt(DecodeText(text))}); };
        if (!TryStrToInt(text, value))
            throw EFileConvertError(notInteger(), start,
                                    MisplacedExplanation(start, DecodeText(text), IntegerExpected()));
        constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
        if (value < low || value > high)
            throw EFileRangeError(notInteger(), start, OutOfRangeExplanation(start, value, low, high));
        return static_cast<std::int32_t>(value);
    }

    // ReadInteger for an ordinal 0..AHigh; any other raises the load error with AMessage (one %d).
    std::int32_t ReadOrdinal(std::int32_t AHigh, const char* AMessage)
    {
        const std::int64_t start = FPos;
        const std::int32_t value = ReadInteger();
        if (value < 0 || value > AHigh)
            throw EFileRangeError(Format(AMessage, {std::int64_t{value}}), start,
                                  OutOfRangeExplanation(start, value, 0, AHigh));
        return value;
    }

    double ReadFloat()
    {
        const std::int64_t start = FPos;
        const std::string text = ReadValueText();
        if (text.empty())
            throw EFileSyntax("Kein String zum Umwanden in ReadFloat", start,
                              MisplacedExplanation(start, text, NumberExpected()));
        double value = 0;
        if (!TryStrToFloat(text, value, DefaultFormatSettings()))
            throw EFileConvertError(
                Format(Tr("RunTime", "\"%s\" ist kein gültiger Gleitkommawert."), {TextExcerpt(DecodeText(text))}),
                start, MisplacedExplanation(start, DecodeText(text), NumberExpected()));
        return value;
    }

    bool ReadBoolean() { return ReadInteger() != 0; }

    // The length, that many bytes, then everything up to and including the next end of value.
    std::string ReadString()
    {
        const std::int32_t length = ReadInteger();
        if (length < 0 || length > BytesLeft())
            throw EReadError(Format(
                Tr("PlotInfoRichtungsDatenV1Neu", "Beschädigte Datei: ein Text von %d Bytes, aber nur %d Bytes übrig."),
                {std::int64_t{length}, BytesLeft()}));
        FLastTextStart = FPos;
        const std::string_view bytes(FBytes.constData() + FPos, static_cast<std::size_t>(length));
        FPos += length;
        SkipPast(pitEndOfValue);
        return DecodeText(bytes);
    }

    // The count, then as many (azimuth, dip) pairs, each normalised.
    TLinearList ReadLinearValues()
    {
        const std::int32_t count = ReadInteger();
        if (count < 0 || count > BytesLeft() / CMinBytesPerLinear)
            throw EReadError(
                Format(Tr("PlotInfoRichtungsDatenV1Neu", "Beschädigte Datei: %d Richtungen, aber nur %d Bytes übrig."),
                       {std::int64_t{count}, BytesLeft()}));
        TLinearList result;
        result.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i)
        {
            const double alpha = ReadFloat();
            const double phi = ReadFloat();
            result.push_back(TLinear::Create(alpha, phi).Normalized());
        }
        return result;
    }

    void SkipPast(char AByte)
    {
        while (NextByte() != AByte)
        {
        }
    }

private:
    char NextByte()
    {
        if (AtEnd())
            throw EReadError("Stream read error");
        return FBytes.constData()[FPos++];
    }

    // The characters up to the end of value, which is consumed. Damaged files put any bytes here:
    // messages show them decoded, so that they are UTF-8 like every message.
    std::string ReadValueText()
    {
        const std::int64_t start = FPos;
        SkipPast(pitEndOfValue);
        return std::string(FBytes.constData() + start, static_cast<std::size_t>(FPos - 1 - start));
    }

    QByteArray FBytes;
    std::int64_t FPos = 0;
    std::int64_t FLastTextStart = 0;
};

// One run over a file: the stack of objects being read and the document they go into.
class TV1Loader
{
public:
    TV1Loader(TPlotInfoRichtungsdatenv3& ADocument, TTokenStream& AStream, bool& AIsolinienNodeChecked)
        : FDocument(ADocument), FStream(AStream), FIsolinienNodeChecked(AIsolinienNodeChecked)
    {
    }

    void Run()
    {
        while (!FStream.AtEnd())
        {
            const std::int64_t start = FStream.Position();
            const TPlotInfoToken token = FStream.ReadToken();
            try
            {
                if (!ReadObjectToken(token))
                {
                    ReadProperty(token);
                    FStream.SkipPast(pitEndOfProperty);
                }
            }
            catch (...)
            {
                RaiseTokenErrorInFile(token, start);
            }
        }
    }

private:
    // Opens or closes an object; false for any other token.
    bool ReadObjectToken(TPlotInfoToken AToken)
    {
        switch (AToken)
        {
        case pitDiagramm:
            FStack.Push(FDocument.Diagramm());
            return true;
        case pitStatistik:
            FStack.Push(FDocument.Statistik());
            return true;
        case pitDaten:
            FStack.Push(FDocument.Daten());
            return true;
        case pitIsolinien:
            FStack.Push(FDocument.Isolinien());
            return true;
        case pitCluster:
        case pitLocation:
            AddDataNode(TBaseNode::Create<TRDFolderNode>());
            return true;
        case pitLinear:
            AddDataNode(TBaseNode::Create<TRDLinearNode>());
            return true;
        case pitPlane:
            AddDataNode(TBaseNode::Create<TRDPlaneNode>());
            return true;
        case pitRenderItem:
        {
            const std::string name = FStream.ReadString();
            try
            {
                FStack.Push(FDocument.RenderItemNodeAsRead(FStack, name));
            }
            catch (const EValueRefused& AError)
            {
                // At the name, not at its length in front of it.
                const std::int64_t start = FStream.LastTextStart();
                const std::string explanation = MisplacedExplanation(start, name, AError.what());
                throw EFileSyntax(explanation, start, explanation);
            }
            return true;
        }
        case pitNodeInfoComplete:
            FStack.Pop();
            return true;
        case pitError:
        case pitEndOfProperty:
        case pitEndOfValue:
            RaiseUnexpectedToken(AToken);
        default:
            return false;
        }
    }

    // The error of the token read from AStart, placed: at the values it read, or at the token.
    [[noreturn]] void RaiseTokenErrorInFile(TPlotInfoToken AToken, std::int64_t AStart) const
    {
        const std::string_view name = CTokenNames[static_cast<std::size_t>(AToken)];
        std::string expected = StructureExpected();
        if (!name.empty())
            expected = IsObjectToken(AToken) ? ObjectExpected() : PropertyExpected();
        // The name stands for the token byte, which is no text, where the token itself is shown.
        const std::string_view values = FStream.ValuesReadFrom(AStart + 1);
        RaiseReaderErrorInFile(AStart + 1, values, AStart,
                               values.empty() ? std::string_view(FStream.Bytes() + AStart, 1) : name, expected);
    }

    // Placed by Run at the token, which read no values.
    [[noreturn]] static void RaiseUnexpectedToken(TPlotInfoToken AToken)
    {
        throw Exception(Format("Unerwartetes Token (%d) in TPlotInfo.LoadFromStream", {std::int64_t{AToken}}));
    }

    void AddDataNode(std::unique_ptr<TRDListWithDataNode> ANode)
    {
        TRDListNode* parent = TPlotInfoRichtungsdatenv3::DataParentOnTop(FStack, "TPlotInfo.LoadFromStream");
        // Read here, it must also fit in the ".od" it is saved as, where a list's layers lie below it.
        if (!TPlotInfoRichtungsdatenv3::NestingFits(parent, *ANode))
            FStack.RaiseTooDeep();
        TRDListWithDataNode* added = ANode.get();
        parent->Add(std::move(ANode));
        FStack.Push(added);
    }

    // The item of the render-item node on top when it is a T; nullptr for any other object. The
    // stack must not be empty.
    template <class T> T* ItemOnTop(const char* AContext)
    {
        TObject* top = FStack.TOSAs<TObject>(AContext, "TRDRenderItemNode");
        auto* node = dynamic_cast<TRDRenderItemNode*>(top);
        return node != nullptr ? dynamic_cast<T*>(node->RI()) : nullptr;
    }

    void ReadProperty(TPlotInfoToken AToken)
    {
        switch (AToken)
        {
        case pitText:
            FStack.TOSAs<TRDBaseNode>("ReadText", "TRDBaseNode")->SetName(FStream.ReadString());
            break;
        case pitChecked:
        {
            auto* node = FStack.TOSAs<TRDBaseNode>("ReadChecked", "TRDBaseNode");
            const bool value = FStream.ReadBoolean();
            if (node == FDocument.Isolinien())
                FIsolinienNodeChecked = value;
            TPlotInfoRichtungsdatenv3::SetCheckedAsRead(*node, value);
            break;
        }
        case pitRIColor:
        {
            const auto value = static_cast<TGraphicsColor>(FStream.ReadInteger());
            if (auto* item = ItemOnTop<TRIBase>("ReadColor"))
                item->SetColor(value);
            break;
        }
        case pitRIWidth:
        {
            const std::int32_t value =
                FStream.ReadOrdinal(CMaxPixelWidth, "Unerwarteter Wert (%d) in ReadWidthFromStream");
            if (auto* grosskreis = ItemOnTop<TRIGrosskreis>("ReadWidth"))
                grosskreis->SetWidth(value);
            else if (auto* center = ItemOnTop<TRICenter>("ReadWidth"))
                center->SetWidth(value);
            break;
        }
        case pitRISymbol:
        {
            // Unknown symbols must never reach the drawing code.
            const auto value = static_cast<TSymbol>(
                FStream.ReadOrdinal(syCircleFilled, "Unerwarteter Wert (%d) in ReadSymbolFromStream"));
            if (auto* item = ItemOnTop<TRILineareBase>("ReadSymbol"))
                item->SetSymbol(value);
            break;
        }
        case pitRISymbolSize:
        {
            const auto value = static_cast<TSymbolSize>(
                FStream.ReadOrdinal(ssLarge, "Unerwarteter Wert (%d) in ReadSymbolSizeFromStream"));
            if (auto* item = ItemOnTop<TRILineareBase>("ReadSymbolSize"))
                item->SetSymbolSize(value);
            break;
        }
        case pitRIActive:
        {
            const bool value = FStream.ReadBoolean();
            if (ItemOnTop<TRIBase>("ReadActive") != nullptr)
                TPlotInfoRichtungsdatenv3::SetActiveAsRead(*static_cast<TRDRenderItemNode*>(FStack.GetTOS()), value);
            break;
        }
        case pitRITextColor:
        {
            const auto value = static_cast<TGraphicsColor>(FStream.ReadInteger());
            if (auto* spot = ItemOnTop<TRIRichtungsStatistikSpot>("ReadTextColor"))
                spot->SetTextColor(value);
            break;
        }
        case pitLinearValue:
        {
            auto* node = FStack.TOSAs<TRDLinearListNode>("ReadLinearValue", "TRDLinearListNode");
            node->SetValues(FStream.ReadLinearValues());
            break;
        }
        default:
            ReadDocumentProperty(AToken);
            break;
        }
    }

    // The settings of the document's statistics, grid and contour levels.
    void ReadDocumentProperty(TPlotInfoToken AToken)
    {
        switch (AToken)
        {
        case pitDataType:
            FDocument.SetSelectedDataType(static_cast<TDataType>(
                FStream.ReadOrdinal(dtPlane, "Unerwarteter Wert (%d) in ReadDatatypeFromStream")));
            break;
        case pitKonfidenz:
            FDocument.RichtungsStatistik()->SetKonfidenz(FStream.ReadFloat());
            break;
        case pitKalottenMode:
            FDocument.CountingGrid()->SetKalottenMode(static_cast<TKalottenMode>(
                FStream.ReadOrdinal(kmManual, "Unerwarteter Wert (%d) in ReadKalottenModeFromStream")));
            break;
        case pitKalottenGroesse:
            FDocument.CountingGrid()->SetKalottenGroesseInProzent(FStream.ReadFloat());
            break;
        case pitIsolinienMode:
            FDocument.IsolinienManager()->SetMode(static_cast<TIsolinienMode>(
                FStream.ReadOrdinal(imManual, "Unerwarteter Wert (%d) in ReadIsoLinienModeFromStream")));
            break;
        case pitIsolinienGrenzwert:
        {
            const double value = FStream.ReadFloat();
            if (auto* item = ItemOnTop<TRIIsoLinie>("ReadIsolinienGrenzwert"))
                item->Isolinie()->SetGrenzwertInProzent(value);
            break;
        }
        default:
            RaiseUnexpectedToken(AToken);
        }
    }

    TPlotInfoRichtungsdatenv3& FDocument;
    TTokenStream& FStream;
    bool& FIsolinienNodeChecked;
    // An ".od" holds the document object below the roots: one level less here keeps every file
    // read within what its saved ".od" may nest.
    TPIObjectStack FStack{TPIObjectStack::CMaxDepth - 1};
};

} // namespace

TPlotInfoRichtungsDatenV1Neu::TPlotInfoRichtungsDatenV1Neu(TPlotInfoRichtungsdatenv3* APlotInfo) : FPlotInfo(APlotInfo)
{
}

void TPlotInfoRichtungsDatenV1Neu::LoadFromFile(const QString& AFileName)
{
    QByteArray content;
    {
        // The stream's reading moves the progress from its start.
        const TWorkProgressShare unweighed(0, 0);
        content = ReadDocumentFile(AFileName);
    }
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    LoadDocumentContent(AFileName, content, [&] { LoadFromStream(buffer); });
}

void TPlotInfoRichtungsDatenV1Neu::LoadFromStream(QIODevice& AStream)
{
    TTokenStream stream(AStream.readAll());
    // Read into a new document: a file that breaks off leaves the document as it was.
    FPlotInfo->LoadNew(
        [&stream](TPlotInfoBase& ANew)
        {
            auto& document = dynamic_cast<TPlotInfoRichtungsdatenv3&>(ANew);
            bool isolinienNodeChecked = false;
            TV1Loader loader(document, stream, isolinienNodeChecked);
            // Statistics, grid and contours are recomputed once, at the end, however many lists
            // and values the file holds. The closing recomputation runs even for a file without
            // data, as it does when an ".od" loads: it applies the automatic counting-cap size,
            // so the file read here counts like the ".od" it is saved as.
            document.InBulkUpdate(
                [&document, &loader]
                {
                    document.RecomputeSelectedLinears();
                    loader.Run();
                });
            // Adding contour levels checked the contour root on the way; the file has the last
            // word.
            TPlotInfoRichtungsdatenv3::SetCheckedAsRead(*document.Isolinien(), isolinienNodeChecked);
        });
}
