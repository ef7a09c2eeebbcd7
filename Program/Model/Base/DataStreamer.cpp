#include "DataStreamer.h"

#include "Mathematik/WorkProgress.h"

#include "Mathematik/Translate.h"

#include <QBuffer>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{

// Collected bytes go to the device once they pass this size, so a large save never holds the
// whole file twice.
constexpr std::size_t CWriteChunk = 1 << 20;
// Room behind the chunk: a token, an integer or a number with its ";" is written straight into
// the buffer, which always has this much space left.
constexpr std::size_t CWriteSlack = 64;
static_assert(CFloatToStrCapacity + 1 <= CWriteSlack);

const char CByteOrderMark[3] = {'\xEF', '\xBB', '\xBF'};

std::string UnexpectedContent(const char* AOperation, unsigned char AByte)
{
    return Format("Unerwarteter Dateiinhalt in TDataStreamer.%s: %d = ord(%s)",
                  {std::string(AOperation), std::int64_t(AByte), TextExcerpt(std::string(1, char(AByte)))});
}

// The device's write that just came back short: errno, cleared before it, tells why, if the
// system does. A full disk takes part of the bytes and refuses the rest; a write after it may
// well succeed, where the last block had room left.
[[noreturn]] void RaiseWriteError()
{
    throw EWriteError("Stream write error", errno);
}

std::string UnexpectedCharacter(unsigned char AByte)
{
    return Format("Unerwartetes Zeichen in Stream (%d)", {std::int64_t(AByte)});
}

std::string PropertyEndExpected()
{
    return Tr("DataStreamer", "ein Wert oder das Ende der Eigenschaft");
}

bool IsDigit(char AByte)
{
    return AByte >= '0' && AByte <= '9';
}

bool IsNameLetter(char AByte)
{
    return (AByte >= 'A' && AByte <= 'Z') || (AByte >= 'a' && AByte <= 'z') || AByte == '_';
}

} // namespace

std::string MisplacedExplanation(std::int64_t APosition, std::string_view AFound, const std::string& AExpected)
{
    return Format(Tr("DataStreamer", "An Stelle %d steht „%s“, wo %s stehen sollte"),
                  {APosition + 1, TextExcerpt(AFound), AExpected});
}

std::string OutOfRangeExplanation(std::int64_t APosition, std::int64_t AValue, std::int64_t ALow, std::int64_t AHigh)
{
    return Format(Tr("DataStreamer", "An Stelle %d steht der Wert %d, erlaubt sind %d bis %d"),
                  {APosition + 1, AValue, ALow, AHigh});
}

std::string IntegerExpected()
{
    return Tr("DataStreamer", "eine ganze Zahl");
}

// What the token loop and the skipping expect between values: "<", ">", "{" or "}".
std::string StructureExpected()
{
    return Tr("DataStreamer", "der Anfang oder das Ende eines Objekts oder einer Eigenschaft");
}

std::string ObjectExpected()
{
    return Tr("DataStreamer", "ein hierher gehörendes Objekt");
}

std::string PropertyExpected()
{
    return Tr("DataStreamer", "eine hierher gehörende Eigenschaft");
}

std::string NumberExpected()
{
    return Tr("DataStreamer", "eine Zahl");
}

void RaiseReaderErrorInFile(std::int64_t AValueStart, std::string_view AValues, std::int64_t ANameStart,
                            std::string_view AName, const std::string& AExpectedName)
{
    try
    {
        throw;
    }
    catch (const TFilePlace&)
    {
        throw;
    }
    catch (const EReadError&)
    {
        throw;
    }
    catch (const EFileTooDeep&)
    {
        throw;
    }
    catch (const Exception& AError)
    {
        // The setters' own texts are German and name the program's internals: the user is shown
        // the place in the file and what belongs there.
        const auto* refused = dynamic_cast<const EValueRefused*>(&AError);
        const bool valuesRead = !AValues.empty();
        std::string expected = AExpectedName;
        if (refused != nullptr)
            expected = refused->what();
        else if (valuesRead)
            expected = ValidValueExpected(AName);
        const std::int64_t place = valuesRead ? AValueStart : ANameStart;
        const std::string explanation = MisplacedExplanation(place, valuesRead ? AValues : AName, expected);
        throw EFileSyntax(refused != nullptr ? explanation : std::string(AError.what()), place, explanation);
    }
}

std::string ValidValueExpected(std::string_view AProperty)
{
    return Format(Tr("DataStreamer", "ein gültiger Wert für \"%s\""), {std::string(AProperty)});
}

// ---------------------------------------------------------------------------------------------
// TPrettyNameDictionary

void TPrettyNameDictionary::Add(std::string_view AClass, std::string_view AName)
{
    if (FindItem(AClass) != nullptr)
    {
        throw EVLTException(
            Format("TPrettyNameDictionary.Add: Klasse für Name %s bereits registriert", {std::string(AName)}));
    }
    FItems.push_back({std::string(AClass), std::string(AName)});
}

const TPrettyNameDictionary::TItem* TPrettyNameDictionary::FindItem(std::string_view AClass) const
{
    for (const TItem& item : FItems)
    {
        if (item.FClass == AClass)
        {
            return &item;
        }
    }
    return nullptr;
}

std::string TPrettyNameDictionary::GetPrettyName(const TObject* AObject) const
{
    if (AObject == nullptr)
    {
        throw EVLTException("Kein Objekt für PrettyName übergeben.");
    }
    const TItem* item = FindItem(AObject->ClassName());
    return item != nullptr ? item->FName : std::string(AObject->ClassName());
}

// ---------------------------------------------------------------------------------------------
// TPIObjectStack

void RaiseNestingTooDeep(int AMaxLevel)
{
    throw ENestingTooDeep(Format(Tr("DataStreamer", "Gruppen lassen sich nicht tiefer als %d Ebenen verschachteln."),
                                 {std::int64_t(AMaxLevel)}));
}

void TPIObjectStack::Push(TObject* AItem)
{
    if (FItems.size() >= FMaxDepth)
        RaiseTooDeep();
    FItems.push_back(AItem);
}

void TPIObjectStack::RaiseTooDeep() const
{
    throw EFileTooDeep(Format(Tr("DataStreamer", "Die Datei ist zu tief verschachtelt: mehr als %d Ebenen."),
                              {std::int64_t(FMaxDepth)}));
}

TObject* TPIObjectStack::Pop()
{
    if (FItems.empty())
    {
        return nullptr;
    }
    TObject* result = FItems.back();
    FItems.pop_back();
    return result;
}

TObject* TPIObjectStack::GetTOS() const
{
    return FItems.empty() ? nullptr : FItems.back();
}

void TPIObjectStack::RaiseEmpty(std::string_view AContext, std::string_view AExpectedClass)
{
    throw Exception(Format("%s: Es wurde ein Objekt der Klasse %s erwartet, aber es wird kein Objekt gelesen.",
                           {std::string(AContext), std::string(AExpectedClass)}));
}

void TPIObjectStack::RaiseWrongClass(std::string_view AContext, std::string_view AExpectedClass, const TObject* AFound)
{
    throw Exception(Format("%s: Es wurde ein Objekt der Klasse %s erwartet, aber %s gefunden.",
                           {std::string(AContext), std::string(AExpectedClass), std::string(AFound->ClassName())}));
}

// ---------------------------------------------------------------------------------------------
// TDataStreamer: life cycle and buffers

TDataStreamer::TDataStreamer(QIODevice* AStream, const TPrettyNameDictionary* APrettyNames)
    : FStream(AStream), FPrettyNames(APrettyNames)
{
    FFormatSettings.DecimalSeparator = '.';
    FFormatSettings.ThousandSeparator = '_';
}

TDataStreamer::~TDataStreamer()
{
    try
    {
        Flush();
    }
    catch (const std::exception&)
    {
        // A destructor must not throw; a save that wants to see the error calls Flush itself.
    }
    if (FReadBufferLoaded && FStream != nullptr && !FStream->isSequential())
    {
        // Leave the device where parsing stopped, as a byte-wise reader would have.
        FStream->seek(FReadBase + FReadPos);
    }
}

void TDataStreamer::Flush()
{
    if (FWriteSize == 0)
    {
        return;
    }
    const auto size = qint64(FWriteSize);
    errno = 0;
    const qint64 written = FStream->write(FWriteBuffer.get(), size);
    FWriteSize = 0; // keeps the allocation for the next chunk
    if (written != size)
    {
        RaiseWriteError();
    }
}

// The three below run for every value written; inline they cost next to nothing.
inline void TDataStreamer::FlushIfLarge()
{
    if (FWriteSize >= CWriteChunk) [[unlikely]]
    {
        Flush();
        // A save the user cancelled stops here; its file is never committed.
        CheckWorkCancelled();
    }
}

void TDataStreamer::AllocateWriteBuffer()
{
    // Not cleared: a small save touches only the pages it fills.
    FWriteBuffer = std::make_unique_for_overwrite<char[]>(CWriteChunk + CWriteSlack);
}

inline char* TDataStreamer::WriteRoom()
{
    if (FWriteBuffer == nullptr) [[unlikely]]
    {
        AllocateWriteBuffer();
    }
    return FWriteBuffer.get() + FWriteSize;
}

inline void TDataStreamer::CommitWrite(const char* AEnd)
{
    FWriteSize = std::size_t(AEnd - FWriteBuffer.get());
    FlushIfLarge();
}

void TDataStreamer::PutByte(char AByte)
{
    char* pos = WriteRoom();
    *pos++ = AByte;
    CommitWrite(pos);
}

void TDataStreamer::AppendBytes(const char* ABytes, std::size_t ACount)
{
    // An empty text may have no storage at all: memcpy must not see its null pointer.
    if (ACount == 0)
        return;
    if (ACount < CWriteChunk)
    {
        if (FWriteSize + ACount > CWriteChunk + CWriteSlack)
        {
            Flush();
        }
        char* pos = WriteRoom();
        std::memcpy(pos, ABytes, ACount);
        CommitWrite(pos + ACount);
        return;
    }
    // A large piece (a picture) goes to the device directly instead of through another copy.
    Flush();
    errno = 0;
    if (FStream->write(ABytes, qint64(ACount)) != qint64(ACount))
    {
        RaiseWriteError();
    }
}

void TDataStreamer::EnsureReadBuffer()
{
    if (FReadBufferLoaded)
    {
        return;
    }
    Flush();
    FReadBufferLoaded = true;
    if (auto* buffer = qobject_cast<QBuffer*>(FStream); buffer != nullptr && buffer->isReadable())
    {
        // A document read into memory first: share its bytes instead of copying them.
        FReadBuffer = buffer->data();
        FReadBase = 0;
        FReadPos = buffer->pos();
        return;
    }
    FReadBase = FStream->isSequential() ? 0 : FStream->pos();
    FReadBuffer = FStream->readAll();
    FReadPos = 0;
}

void TDataStreamer::ReportReadProgress()
{
    constexpr std::int64_t CProgressStep = 1 << 16;
    FNextProgressAt = FReadPos + CProgressStep;
    ReportWorkProgress(FReadBuffer.isEmpty() ? 0.0 : double(FReadPos) / double(FReadBuffer.size()));
}

std::int64_t TDataStreamer::Position() const
{
    if (FReadBufferLoaded)
    {
        return FReadBase + FReadPos;
    }
    return FStream->pos() + std::int64_t(FWriteSize);
}

void TDataStreamer::RaiseReadError()
{
    throw EReadError("Stream read error");
}

void TDataStreamer::RaiseMisplacedByte(const std::string& AMessage, const std::string& AExpected) const
{
    const std::int64_t position = Position() - 1;
    throw EFileSyntax(
        AMessage, position,
        MisplacedExplanation(position, std::string_view(FReadBuffer.constData() + FReadPos - 1, 1), AExpected));
}

std::string_view TDataStreamer::ValuesReadFrom(std::int64_t AStart) const
{
    // Without the ";" that ended the last of them.
    const std::int64_t first = AStart - FReadBase;
    return {FReadBuffer.constData() + first, std::size_t(std::max<std::int64_t>(0, FReadPos - 1 - first))};
}

std::int64_t TDataStreamer::ValuePosition()
{
    EnsureReadBuffer();
    NoteReadProgress();
    return Position();
}

void TDataStreamer::RaiseInvalidValue(std::int64_t AStart, const std::string& AExpected,
                                      const std::string& AMessage) const
{
    const std::string explanation = MisplacedExplanation(AStart, ValuesReadFrom(AStart), AExpected);
    throw EFileSyntax(AMessage.empty() ? explanation : AMessage, AStart, explanation);
}

char TDataStreamer::NextByte()
{
    if (FReadPos >= FReadBuffer.size())
    {
        RaiseReadError();
    }
    return FReadBuffer.constData()[FReadPos++];
}

// ---------------------------------------------------------------------------------------------
// Byte-order mark and tokens

void TDataStreamer::WriteBOM()
{
    if (Position() != 0)
    {
        throw EDataStreamer("TDataStreamer.WriteBOM: Es wurden bereits Daten in den Stream geschrieben.");
    }
    AppendBytes(CByteOrderMark, 3);
}

void TDataStreamer::SkipBOM()
{
    if (!FReadBufferLoaded && FStream->pos() != 0)
    {
        throw EDataStreamer("TDataStreamer.SkipBOM: Es wurden bereits Daten aus dem Stream gelesen.");
    }
    EnsureReadBuffer();
    if (Position() != 0)
    {
        throw EDataStreamer("TDataStreamer.SkipBOM: Es wurden bereits Daten aus dem Stream gelesen.");
    }
    const bool hasBOM = FReadBuffer.size() >= 3 && std::memcmp(FReadBuffer.constData(), CByteOrderMark, 3) == 0;
    FReadPos = hasBOM ? 3 : 0;
}

void TDataStreamer::WriteToken(TDataStreamToken AToken)
{
    switch (AToken)
    {
    case dstObjectStart:
        PutByte(CStartObjectToken);
        break;
    case dstObjectEnd:
        PutByte(CEndObjectToken);
        break;
    case dstPropertyStart:
        PutByte(CStartPropertyToken);
        break;
    case dstPropertyEnd:
        PutByte(CEndPropertyToken);
        break;
    default:
        throw Exception(Format("Unerwartetes Token in TDataStreamer.WriteToken (%d)", {std::int64_t(AToken)}));
    }
}

TDataStreamToken TDataStreamer::ReadToken()
{
    EnsureReadBuffer();
    NoteReadProgress();
    if (FReadPos >= FReadBuffer.size())
    {
        return dstStreamEnd;
    }
    switch (NextByte())
    {
    case CStartObjectToken:
        return dstObjectStart;
    case CEndObjectToken:
        return dstObjectEnd;
    case CStartPropertyToken:
        return dstPropertyStart;
    case CEndPropertyToken:
        return dstPropertyEnd;
    default:
        return dstError;
    }
}

TDataStreamToken TDataStreamer::PeekToken()
{
    const TDataStreamToken token = ReadToken();
    if (token != dstStreamEnd)
    {
        --FReadPos;
    }
    return token;
}

// ---------------------------------------------------------------------------------------------
// Names and values

void TDataStreamer::WriteName(std::string_view AName)
{
    AppendBytes(AName.data(), AName.size());
    PutByte(CDelimiter);
}

std::string TDataStreamer::ReadName()
{
    EnsureReadBuffer();
    const std::int64_t start = FReadPos;
    for (;;)
    {
        const char byte = NextByte();
        if (byte == CDelimiter)
        {
            return std::string(FReadBuffer.constData() + start, std::size_t(FReadPos - 1 - start));
        }
        const bool valid = IsNameLetter(byte) || (IsDigit(byte) && FReadPos - 1 > start);
        if (!valid)
        {
            RaiseMisplacedByte(UnexpectedContent("ReadValueName", static_cast<unsigned char>(byte)),
                               Tr("DataStreamer", "ein Name"));
        }
    }
}

void TDataStreamer::WriteInteger(std::int64_t AInteger)
{
    char* const pos = WriteRoom();
    char* end = std::to_chars(pos, pos + CWriteSlack, AInteger).ptr; // 20 characters at most
    *end++ = CDelimiter;
    CommitWrite(end);
}

std::int64_t TDataStreamer::ReadInteger()
{
    EnsureReadBuffer();
    const std::int64_t start = Position();
    // The magnitude is collected unsigned, so the most negative value, which the writer writes,
    // reads back without passing through an overflowing positive intermediate.
    std::uint64_t magnitude = 0;
    bool negative = false;
    bool first = true;
    std::uint64_t limit = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    for (;;)
    {
        const char byte = NextByte();
        if (byte == CDelimiter)
        {
            break;
        }
        if (first && (byte == '+' || byte == '-'))
        {
            negative = byte == '-';
            limit += negative ? 1 : 0;
        }
        else if (IsDigit(byte))
        {
            const auto digit = std::uint64_t(byte - '0');
            if (magnitude > (limit - digit) / 10)
            {
                throw EFileIntOverflow("Arithmetic overflow", start,
                                       Format(Tr("DataStreamer", "An Stelle %d steht eine Zahl mit mehr Ziffern, als "
                                                                 "eine ganze Zahl haben kann"),
                                              {start + 1}));
            }
            magnitude = magnitude * 10 + digit;
        }
        else
        {
            RaiseMisplacedByte(UnexpectedContent("ReadInteger", static_cast<unsigned char>(byte)), IntegerExpected());
        }
        first = false;
    }
    if (negative)
    {
        // Two's complement of the magnitude; defined for 2^63 as well.
        return static_cast<std::int64_t>(~magnitude + 1);
    }
    return static_cast<std::int64_t>(magnitude);
}

bool TDataStreamer::ReadBoolean()
{
    // Written as 0 or 1 only: any other number is a damaged file, which a save would write back
    // as something else.
    return ReadIntegerIn(0, 1) != 0;
}

std::int64_t TDataStreamer::ReadIntegerIn(std::int64_t ALow, std::int64_t AHigh, const char* AMessage)
{
    const std::int64_t start = ValuePosition();
    const std::int64_t value = ReadInteger();
    if (value < ALow || value > AHigh)
    {
        const std::string explanation = OutOfRangeExplanation(start, value, ALow, AHigh);
        throw EFileRangeError(AMessage != nullptr ? Format(AMessage, {value}) : explanation, start, explanation);
    }
    return value;
}

std::int32_t TDataStreamer::ReadInteger32()
{
    return static_cast<std::int32_t>(
        ReadIntegerIn(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void TDataStreamer::WriteFloat(double AValue)
{
    if (!std::isfinite(AValue))
    {
        const char* text = std::isnan(AValue) ? "NaN" : (AValue > 0 ? "+Inf" : "-Inf");
        throw EDataStreamer(
            Format("TDataStreamer.WriteFloat: Der Wert %s kann nicht gespeichert werden.", {std::string(text)}));
    }
    // The general form never groups thousands, so the text goes out as it is, made in place; it
    // always reads back to the same value.
    char* end = FloatToCharsRoundTrip(WriteRoom(), AValue, FFormatSettings);
    *end++ = CDelimiter;
    CommitWrite(end);
}

double TDataStreamer::ReadFloat()
{
    const std::int64_t start = ValuePosition();
    const char* const begin = FReadBuffer.constData() + FReadPos;
    const char* const limit = FReadBuffer.constData() + FReadBuffer.size();
    // A number is a few bytes long: a plain loop finds its ";" sooner than a memchr call.
    const char* end = begin;
    while (end != limit && *end != CDelimiter)
    {
        ++end;
    }
    if (end == limit)
    {
        FReadPos = FReadBuffer.size();
        RaiseReadError();
    }
    FReadPos += (end - begin) + 1;
    // The run-time conversion refuses what the writer never writes: separators other than ".",
    // "inf", "nan" and magnitudes beyond the double range.
    const std::string_view text(begin, std::size_t(end - begin));
    try
    {
        return StrToFloat(text, FFormatSettings);
    }
    catch (const EConvertError& AError)
    {
        throw EFileConvertError(AError.what(), start, MisplacedExplanation(start, text, NumberExpected()));
    }
}

void TDataStreamer::WriteString(std::string_view AString)
{
    PutByte(CTextDelimiter);
    std::size_t start = 0;
    for (;;)
    {
        // Everything up to and including the next quote goes out as it is; the quote then once more.
        const std::size_t quote = AString.find(CTextDelimiter, start);
        const std::size_t end = quote == std::string_view::npos ? AString.size() : quote + 1;
        AppendBytes(AString.data() + start, end - start);
        if (quote == std::string_view::npos)
        {
            break;
        }
        PutByte(CTextDelimiter);
        start = end;
    }
    PutByte(CTextDelimiter);
    PutByte(CDelimiter);
}

std::string TDataStreamer::ReadString()
{
    EnsureReadBuffer();
    enum
    {
        sStart,
        sInnerhalbAnfuehrungszeichen,
        sAusserhalbAnfuehrungszeichen
    } state = sStart;
    std::string result;
    const char* data = FReadBuffer.constData();
    const std::int64_t size = FReadBuffer.size();
    for (;;)
    {
        if (state == sAusserhalbAnfuehrungszeichen)
        {
            // Behind a closing quote: ";" ends the value, a quote reopens the text (a doubled
            // quote), anything else belongs to the value.
            const char byte = NextByte();
            if (byte == CDelimiter)
            {
                return result;
            }
            result.push_back(byte);
            if (byte == CTextDelimiter)
            {
                state = sInnerhalbAnfuehrungszeichen;
            }
            continue;
        }
        // Before the opening quote and inside the quotes every byte up to the next quote is
        // part of the value, so it is taken in one piece.
        const auto* quote =
            static_cast<const char*>(std::memchr(data + FReadPos, CTextDelimiter, std::size_t(size - FReadPos)));
        if (quote == nullptr)
        {
            FReadPos = size;
            RaiseReadError();
        }
        result.append(data + FReadPos, std::size_t(quote - (data + FReadPos)));
        FReadPos = (quote - data) + 1;
        state = state == sStart ? sInnerhalbAnfuehrungszeichen : sAusserhalbAnfuehrungszeichen;
    }
}

TGraphicsColor TDataStreamer::ReadColor()
{
    // The conversion keeps the low 32 bits, which turns a negative value into its unsigned form.
    return static_cast<TGraphicsColor>(
        ReadIntegerIn(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::uint32_t>::max()));
}

std::int32_t TDataStreamer::ReadOrdinal(std::int32_t AHigh, const char* AMessage)
{
    return static_cast<std::int32_t>(ReadIntegerIn(0, AHigh, AMessage));
}

TSymbol TDataStreamer::ReadSymbol()
{
    return static_cast<TSymbol>(ReadOrdinal(syCircleFilled, "Unerwartetes Symbol (%d) in TDataStreamer.ReadSymbol"));
}

TSymbolSize TDataStreamer::ReadSymbolSize()
{
    return static_cast<TSymbolSize>(ReadOrdinal(ssLarge, "Unerwartetes Symbol (%d) in TDataStreamer.ReadSymbolSize"));
}

TDataType TDataStreamer::ReadDataType()
{
    return static_cast<TDataType>(ReadOrdinal(
        dtPlane, "TDatastreamer.ReadDatatype: gelesener Wert (%d) kann nicht in Datentyp umgewandelt werden"));
}

TKalottenMode TDataStreamer::ReadKalottenMode()
{
    return static_cast<TKalottenMode>(ReadOrdinal(
        kmManual, "TDataStreamer.ReadKalottenMode: Kann gelesenen Wert (%d) nicht in KalottenMode umwandeln."));
}

TIsolinienMode TDataStreamer::ReadIsolinienMode()
{
    return static_cast<TIsolinienMode>(ReadOrdinal(
        imManual, "TDataStreamer.ReadIsoLinienMode: Kann gelesenen Wert (%d) nicht in IsolinienMode umwandeln."));
}

void TDataStreamer::WriteLinearValues(const std::vector<TLinear>& ALinearList)
{
    WriteInteger(static_cast<std::int64_t>(ALinearList.size()));
    for (const TLinear& value : ALinearList)
    {
        WriteFloat(value.Alpha());
        WriteFloat(value.Phi());
    }
}

std::vector<TLinear>&
TDataStreamer::ReadLinearValues(std::vector<TLinear>& ALinearList,
                                const std::function<void(std::int64_t APairStart, const TLinear& ALinear)>& ACheck)
{
    ALinearList.clear();
    // The count only bounds the loop: the list grows as pairs are read, so a damaged count
    // ends in a read error when the bytes run out, never in a huge allocation.
    const std::int32_t count = ReadInteger32();
    // Every pair takes at least four bytes ("0;0;"), so this much room is never wasted on a lie.
    const std::int64_t pairsLeft = (FReadBuffer.size() - FReadPos) / 4;
    ALinearList.reserve(std::size_t(std::max<std::int64_t>(0, std::min<std::int64_t>(count, pairsLeft))));
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::int64_t start = ValuePosition();
        const double alpha = ReadFloat();
        const double phi = ReadFloat();
        const TLinear linear = TLinear::Create(alpha, phi);
        if (ACheck)
            ACheck(start, linear);
        ALinearList.push_back(linear);
    }
    return ALinearList;
}

// ---------------------------------------------------------------------------------------------
// Objects and registries

void TDataStreamer::WriteObject(const TObject& AObject, std::string_view AObjectName)
{
    const TWriteObjectProc writer = GetObjectWriter(AObject.ClassName());
    if (!writer)
    {
        throw EDataStreamer(Format("Kein Handler für %s registriert.", {std::string(AObject.ClassName())}));
    }
    WriteToken(dstObjectStart);
    if (!AObjectName.empty())
    {
        WriteName(AObjectName);
    }
    else if (FPrettyNames != nullptr)
    {
        WriteName(FPrettyNames->GetPrettyName(&AObject));
    }
    else
    {
        WriteName(AObject.ClassName());
    }
    writer(*this, AObject);
    WriteToken(dstObjectEnd);
}

void TDataStreamer::RegisterObjectWriter(std::string_view AClass, TWriteObjectProc AWriteObjectProc)
{
    if (IsObjectWriterRegistered(AClass))
    {
        throw EDataStreamer(Format("Handler für %s bereits registriert.", {std::string(AClass)}));
    }
    FObjectWriterList.push_back({std::string(AClass), std::move(AWriteObjectProc)});
}

bool TDataStreamer::IsObjectWriterRegistered(std::string_view AClass) const
{
    return static_cast<bool>(GetObjectWriter(AClass));
}

TWriteObjectProc TDataStreamer::GetObjectWriter(std::string_view AClass) const
{
    for (const TObjectWriteHandler& handler : FObjectWriterList)
    {
        if (handler.Klasse == AClass)
        {
            return handler.Writer;
        }
    }
    return {};
}

void TDataStreamer::RegisterReader(std::string_view AName, TReadProc AReadProc)
{
    if (IsReaderRegistered(AName))
    {
        throw EDataStreamer(Format("Für %s wurde bereits ein Reader registriert.", {std::string(AName)}));
    }
    FReaderMap.emplace(std::string(AName), std::move(AReadProc));
}

bool TDataStreamer::IsReaderRegistered(std::string_view AName) const
{
    return FReaderMap.find(AName) != FReaderMap.end();
}

TReadProc TDataStreamer::GetReader(std::string_view AName) const
{
    const auto found = FReaderMap.find(AName);
    return found != FReaderMap.end() ? found->second : TReadProc();
}

// ---------------------------------------------------------------------------------------------
// Skipping and the token loop

void TDataStreamer::SkipObject()
{
    EnsureReadBuffer();
    std::int64_t openObjects = 1;
    bool inString = false;
    bool inProperty = false;
    while (openObjects > 0)
    {
        const char byte = NextByte();
        if (byte == CTextDelimiter)
        {
            inString = !inString;
            continue;
        }
        if (inString)
        {
            continue;
        }
        switch (byte)
        {
        case CStartObjectToken:
        case CEndObjectToken:
            if (inProperty)
            {
                RaiseMisplacedByte(UnexpectedCharacter(static_cast<unsigned char>(byte)), PropertyEndExpected());
            }
            openObjects += byte == CStartObjectToken ? 1 : -1;
            break;
        case CStartPropertyToken:
        case CEndPropertyToken:
            if (inProperty == (byte == CStartPropertyToken))
            {
                RaiseMisplacedByte(UnexpectedCharacter(static_cast<unsigned char>(byte)),
                                   inProperty ? PropertyEndExpected() : StructureExpected());
            }
            inProperty = byte == CStartPropertyToken;
            break;
        default:
            break;
        }
    }
}

void TDataStreamer::SkipProperty()
{
    EnsureReadBuffer();
    bool inString = false;
    for (;;)
    {
        const char byte = NextByte();
        if (byte == CTextDelimiter)
        {
            inString = !inString;
        }
        else if (!inString)
        {
            if (byte == CEndPropertyToken)
            {
                return;
            }
            if (byte == CStartObjectToken || byte == CEndObjectToken || byte == CStartPropertyToken)
            {
                RaiseMisplacedByte(UnexpectedCharacter(static_cast<unsigned char>(byte)), PropertyEndExpected());
            }
        }
    }
}

void TDataStreamer::CallReader(const TReadProc& AReader, TPIObjectStack& AStack, TDataStreamToken AToken,
                               std::int64_t ANameStart, const std::string& AName)
{
    const std::int64_t valueStart = Position();
    try
    {
        AReader(*this, AStack);
    }
    catch (...)
    {
        RaiseReaderErrorInFile(valueStart, Position() > valueStart ? ValuesReadFrom(valueStart) : std::string_view(),
                               ANameStart, AName, AToken == dstObjectStart ? ObjectExpected() : PropertyExpected());
    }
}

void TDataStreamer::RunTokenLoop(TPIObjectStack& AStack)
{
    for (;;)
    {
        const TDataStreamToken token = ReadToken();
        switch (token)
        {
        case dstObjectStart:
        case dstPropertyStart:
        {
            const std::int64_t nameStart = Position();
            const std::string name = ReadName();
            const auto found = FReaderMap.find(name);
            if (found != FReaderMap.end())
            {
                CallReader(found->second, AStack, token, nameStart, name);
            }
            else if (token == dstObjectStart && FRefusesUnknownObjects)
            {
                throw EFileSyntax(Format(Tr("DataStreamer", "Unbekanntes Objekt „%s“"), {TextExcerpt(name)}), nameStart,
                                  MisplacedExplanation(nameStart, name, ObjectExpected()));
            }
            else if (token == dstObjectStart)
            {
                SkipObject();
            }
            else
            {
                SkipProperty();
            }
            break;
        }
        case dstObjectEnd:
            AStack.Pop();
            break;
        case dstPropertyEnd:
            break;
        case dstStreamEnd:
            // Objects still open mean the file was cut short, perhaps right behind a property:
            // loading the part before the cut would let the next save overwrite the whole file
            // with half of it.
            if (!AStack.IsEmpty())
            {
                RaiseReadError();
            }
            return;
        case dstError:
            RaiseMisplacedByte("Fehler in LoadFromStream", StructureExpected());
        }
    }
}
