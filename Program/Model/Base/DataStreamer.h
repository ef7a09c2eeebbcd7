#pragma once

// The syntax of every document file and the registries that tie a file to the program's classes.
//
// A data file is a byte sequence without white space: the UTF-8 byte-order mark, the version
// string and exactly one object, the document:
//   object:   "<" name ";" content ">"
//   property: "{" name ";" values "}"
//   value:    integer ";" | float ";" | string ";"
// Objects are written by the writer registered for their exact class; while reading, the reader
// registered for an object's or property's name consumes it and everything unknown is skipped,
// so files of later versions with additional content still load.
//
// "Class references" are class names: every written object derives from TObject and reports its
// own ClassName(), and writers and pretty names are keyed on it (no inheritance).
//
// The streamer reads the device's bytes into memory once (a QBuffer's bytes are shared, not
// copied) and parses from there; written bytes are collected and handed to the device in large
// chunks. Call Flush() at the end of a save to see write errors as exceptions; the destructor
// flushes whatever is left, silently.

#include "Mathematik/Exceptions.h"
#include "Mathematik/Linear.h"
#include "Mathematik/MyTypes.h"
#include "Mathematik/Object.h"
#include "Mathematik/RunTime.h"

#include <QByteArray>
#include <QIODevice>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Misuse of the streamer (writers and readers registered twice, a class without writer, the
// byte-order mark out of place, a value that cannot be stored).
class EDataStreamer : public Exception
{
public:
    using Exception::Exception;
};

// The stream's own errors: running out of bytes while reading, a device refusing bytes while writing.
class EReadError : public Exception
{
public:
    using Exception::Exception;
};

class EWriteError : public Exception
{
public:
    // ACause: errno of the write that failed, 0 when not known.
    explicit EWriteError(const std::string& AMessage, int ACause = 0) : Exception(AMessage), FCause(ACause) {}
    int Cause() const { return FCause; }

private:
    int FCause;
};

// Where in a file its load failed and what is wrong there, told in the interface language, for
// the load error that names the file and quotes it around Position(). The streamer's exceptions
// carry it beside their own class and text.
class TFilePlace
{
public:
    TFilePlace(std::int64_t APosition, std::string AExplanation)
        : FPosition(APosition), FExplanation(std::move(AExplanation))
    {
    }
    virtual ~TFilePlace() = default;
    // The offset of the byte or value in the stream, from 0.
    std::int64_t Position() const { return FPosition; }
    const std::string& Explanation() const { return FExplanation; }

private:
    std::int64_t FPosition;
    std::string FExplanation;
};

// An exception of class TBase with the place in the file where it arose; what() is the
// streamer's own text.
template <class TBase> class EAtFilePlace : public TBase, public TFilePlace
{
public:
    EAtFilePlace(const std::string& AMessage, std::int64_t APosition, std::string AExplanation)
        : TBase(AMessage), TFilePlace(APosition, std::move(AExplanation))
    {
    }
};

// The explanations of the load errors at a place in a file (APosition from 0), in the interface
// language: AFound stands where AExpected should; AValue stands where ALow..AHigh are allowed.
std::string MisplacedExplanation(std::int64_t APosition, std::string_view AFound, const std::string& AExpected);
std::string OutOfRangeExplanation(std::int64_t APosition, std::int64_t AValue, std::int64_t ALow, std::int64_t AHigh);
// What should stand where a file holds something else: a whole number, any number.
std::string IntegerExpected();
std::string NumberExpected();
// What should stand where a value of the property AProperty is refused.
std::string ValidValueExpected(std::string_view AProperty);
// What should stand between objects and properties.
std::string StructureExpected();
// What should stand where an object or a property stands that does not belong there.
std::string ObjectExpected();
std::string PropertyExpected();

// For a catch block around a reader of a file: raises the exception being handled again, placed
// when it names no place in the file (a setter's own check, an object where it does not belong).
// A reader that read AValues (non-empty), from AValueStart on, is placed there: what should stand
// there is a valid value for AName, or what an EValueRefused says. One that read none is placed
// at AName, which begins at ANameStart, where AExpectedName should stand. The exception's own
// text stays; the file's own errors (read error, nesting too deep) pass as they are.
[[noreturn]] void RaiseReaderErrorInFile(std::int64_t AValueStart, std::string_view AValues, std::int64_t ANameStart,
                                         std::string_view AName, const std::string& AExpectedName);

// A byte or value the file's syntax does not allow where it stands.
using EFileSyntax = EAtFilePlace<Exception>;

// A value that a reader has read and refuses, with what should stand there instead (translated),
// for readers that know better than "a valid value for" the property's name. The token loop
// reports it at the value's place in the file.
class EValueRefused : public Exception
{
public:
    explicit EValueRefused(const std::string& AExpected) : Exception(AExpected) {}
};
// An integer of the file beyond the range of the value it is read for.
using EFileRangeError = EAtFilePlace<ERangeError>;
// An integer of the file with more digits than 64 bits hold.
using EFileIntOverflow = EAtFilePlace<EIntOverflow>;
// A value of the file that is no number where a number belongs.
using EFileConvertError = EAtFilePlace<EConvertError>;

inline constexpr char CDelimiter = ';';
inline constexpr char CStartObjectToken = '<';
inline constexpr char CEndObjectToken = '>';
inline constexpr char CStartPropertyToken = '{';
inline constexpr char CEndPropertyToken = '}';
inline constexpr char CTextDelimiter = '"';

enum TDataStreamToken : int
{
    dstObjectStart,
    dstObjectEnd,
    dstPropertyStart,
    dstPropertyEnd,
    dstStreamEnd,
    dstError
};

// The names under which objects are written when the writer gives none; at most one per class.
class TPrettyNameDictionary
{
public:
    struct TItem
    {
        std::string FClass;
        std::string FName;
    };

    // Raises EVLTException when the class already has a name.
    void Add(std::string_view AClass, std::string_view AName);
    // The item of exactly that class, or nullptr.
    const TItem* FindItem(std::string_view AClass) const;
    // The registered name of the object's exact class, else its class name. nullptr raises.
    std::string GetPrettyName(const TObject* AObject) const;

private:
    std::vector<TItem> FItems; // in the order added; searched from the first
};

// The objects under construction while a file is read. The stack never owns its objects.
// A file whose objects nest deeper than TPIObjectStack::CMaxDepth.
class EFileTooDeep : public Exception
{
public:
    using Exception::Exception;
};

// A tree built by hand (adding, pasting, dropping groups) that would nest deeper than a file may.
class ENestingTooDeep : public Exception
{
public:
    using Exception::Exception;
};

// A document's data tree holds nodes at most a fixed number of levels below its data root (the
// root's children are level 1), so that it saves to a file that opens again. Raises
// ENestingTooDeep naming that limit, AMaxLevel.
[[noreturn]] void RaiseNestingTooDeep(int AMaxLevel);

class TPIObjectStack
{
public:
    // Objects nest no deeper than this in any file: every walk over a tree read from a file
    // (saving, copying, drawing, freeing) recurses once per level, and a file of many thousand
    // levels would overflow the stack there.
    static constexpr std::size_t CMaxDepth = 500;

    // A reader whose files hold no document object below the roots passes CMaxDepth - 1, so that
    // what it reads saves to a file within the limit.
    explicit TPIObjectStack(std::size_t AMaxDepth = CMaxDepth) : FMaxDepth(AMaxDepth) {}

    // Beyond the maximum depth raises EFileTooDeep, a load error naming the limit.
    void Push(TObject* AItem);
    // Raises that error for a reader that sees an object coming whose saved form would nest too
    // deep (a node whose own parts are written below it).
    [[noreturn]] void RaiseTooDeep() const;
    // The top object, removed; nullptr (and no change) when the stack is empty.
    TObject* Pop();
    // The top object, kept; nullptr when the stack is empty.
    TObject* GetTOS() const;
    bool IsEmpty() const { return FItems.empty(); }

    // The top object as a T, for readers: an empty stack or an object of another class is a load
    // error naming AContext (the reader) and AExpectedClass, never a crash. Never returns nullptr.
    template <typename T> T* TOSAs(std::string_view AContext, std::string_view AExpectedClass) const
    {
        TObject* top = GetTOS();
        if (top == nullptr)
        {
            RaiseEmpty(AContext, AExpectedClass);
        }
        auto* result = dynamic_cast<T*>(top);
        if (result == nullptr)
        {
            RaiseWrongClass(AContext, AExpectedClass, top);
        }
        return result;
    }

private:
    [[noreturn]] static void RaiseEmpty(std::string_view AContext, std::string_view AExpectedClass);
    [[noreturn]] static void RaiseWrongClass(std::string_view AContext, std::string_view AExpectedClass,
                                             const TObject* AFound);

    std::size_t FMaxDepth;
    std::vector<TObject*> FItems;
};

class TDataStreamer;

// Writes the content of one object (properties and nested objects), between its name and its ">".
using TWriteObjectProc = std::function<void(TDataStreamer& ADataStreamer, const TObject& AObject)>;
// Reads one object or property whose name has just been read (see RunTokenLoop for the contract).
using TReadProc = std::function<void(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)>;

class TDataStreamer : public TObject
{
public:
    struct TObjectWriteHandler
    {
        std::string Klasse;
        TWriteObjectProc Writer;
    };

    // Both are lent. APrettyNames may be nullptr: objects are then written under their class names.
    TDataStreamer(QIODevice* AStream, const TPrettyNameDictionary* APrettyNames);
    ~TDataStreamer() override;
    TDataStreamer(const TDataStreamer&) = delete;
    TDataStreamer& operator=(const TDataStreamer&) = delete;

    const char* ClassName() const override { return "TDataStreamer"; }

    QIODevice* Stream() const { return FStream; }

    // Hands the collected bytes to the device; raises EWriteError when it takes fewer.
    void Flush();

    // Allowed only at stream position 0.
    void WriteBOM();
    // Allowed only at stream position 0; stays behind EF BB BF when the stream starts with it.
    void SkipBOM();

    void WriteToken(TDataStreamToken AToken);
    TDataStreamToken ReadToken();
    // The token ReadToken would give, without reading it.
    TDataStreamToken PeekToken();

    // The name and ";"; the characters are not checked.
    void WriteName(std::string_view AName);
    std::string ReadName();

    void WriteInteger(std::int64_t AInteger);
    std::int64_t ReadInteger();
    // ReadInteger for a value within ALow..AHigh; any other raises EFileRangeError at the value,
    // whose own text is AMessage with the value for its %d, or else the explanation itself.
    std::int64_t ReadIntegerIn(std::int64_t ALow, std::int64_t AHigh, const char* AMessage = nullptr);
    // ReadIntegerIn for a value that must fit 32 signed bits.
    std::int32_t ReadInteger32();
    bool ReadBoolean();

    // NaN and infinities raise EDataStreamer: they would make a file that cannot be read back.
    void WriteFloat(double AValue);
    // A text that is no number raises EFileConvertError at the value.
    double ReadFloat();

    void WriteString(std::string_view AString);
    std::string ReadString();

    // 32 bits, written signed (system colours are negative) or unsigned; a value beyond them is
    // refused, not cut to its low bits.
    TGraphicsColor ReadColor();
    TSymbol ReadSymbol();
    TSymbolSize ReadSymbolSize();
    TDataType ReadDataType();
    TKalottenMode ReadKalottenMode();
    TIsolinienMode ReadIsolinienMode();
    // Clears the list, then reads the count and as many (azimuth, dip) pairs; returns the list.
    // ACheck, when given, sees every pair with the place where it begins, before it is added.
    std::vector<TLinear>&
    ReadLinearValues(std::vector<TLinear>& ALinearList,
                     const std::function<void(std::int64_t APairStart, const TLinear& ALinear)>& ACheck = {});
    // The count, then azimuth and dip of every item: what ReadLinearValues reads.
    void WriteLinearValues(const std::vector<TLinear>& ALinearList);

    // "<", the name (AObjectName, else the object's pretty name), ";", the content written by the
    // writer registered for exactly the object's class, ">".
    void WriteObject(const TObject& AObject, std::string_view AObjectName);

    void RegisterObjectWriter(std::string_view AClass, TWriteObjectProc AWriteObjectProc);
    bool IsObjectWriterRegistered(std::string_view AClass) const;
    // The writer of exactly that class, or an empty function.
    TWriteObjectProc GetObjectWriter(std::string_view AClass) const;

    void RegisterReader(std::string_view AName, TReadProc AReadProc);
    bool IsReaderRegistered(std::string_view AName) const;
    // The reader of that name, or an empty function.
    TReadProc GetReader(std::string_view AName) const;

    // Where the next value begins, for a reader that checks what it reads (RaiseInvalidValue).
    std::int64_t ValuePosition();
    // Raises EFileSyntax for the values read from AStart (a ValuePosition) up to the last one,
    // which stand in the file where AExpected (translated) should. Its own text is AMessage, or
    // else the explanation itself.
    [[noreturn]] void RaiseInvalidValue(std::int64_t AStart, const std::string& AExpected,
                                        const std::string& AMessage = {}) const;

    // Whether RunTokenLoop refuses an object whose name has no reader (EFileSyntax at its name)
    // instead of skipping it: for a file whose every object this program reads, where a skipped
    // one could only be a damaged name, and the data in it would be lost by the next save.
    void SetRefusesUnknownObjects(bool AValue) { FRefusesUnknownObjects = AValue; }

    // Consume the rest of an object or property whose name has just been read.
    void SkipObject();
    void SkipProperty();

    // Reads tokens until the stream ends. An object or property name with a registered reader
    // is handed to it, any other is skipped whole; ">" pops the stack. A reader for an object
    // pushes exactly one object and returns behind the values written directly after the name;
    // a reader for a property reads exactly its values from the object GetTOS gives and returns
    // before the "}". A byte that is no structure token raises "Fehler in LoadFromStream"; the
    // stream ending while an object read by a reader is still open (AStack not empty) raises the
    // read error, like running out of bytes anywhere else. A reader's error that names no place
    // in the file (a setter's own check, an object where it does not belong) becomes EFileSyntax
    // at the values it had read, or at the name when it had read none.
    void RunTokenLoop(TPIObjectStack& AStack);

private:
    // Calls the reader of the name read from ANameStart (ANameStart: where it begins) with the
    // errors placed as RunTokenLoop says.
    void CallReader(const TReadProc& AReader, TPIObjectStack& AStack, TDataStreamToken AToken, std::int64_t ANameStart,
                    const std::string& AName);
    // Reading works on FReadBuffer, loaded from the device at the first read.
    void EnsureReadBuffer();
    // Every CProgressStep bytes read, the reading tells how far it is in the buffer and learns
    // whether it was cancelled (ReportWorkProgress); the check costs one comparison per value.
    void NoteReadProgress()
    {
        if (FReadPos >= FNextProgressAt)
            ReportReadProgress();
    }
    void ReportReadProgress();
    std::int64_t Position() const;
    char NextByte();
    // The text of the values read from AStart (a ValuePosition) up to the last one.
    std::string_view ValuesReadFrom(std::int64_t AStart) const;
    // Raises EFileSyntax for the byte just read, which does not belong where it stands: AMessage
    // is the streamer's own text, AExpected says (translated) what should stand there.
    [[noreturn]] void RaiseMisplacedByte(const std::string& AMessage, const std::string& AExpected) const;
    [[noreturn]] static void RaiseReadError();
    void FlushIfLarge();
    // Writing works on FWriteBuffer: WriteRoom gives its free end, with room for at least one
    // small piece, CommitWrite takes the bytes put there up to AEnd.
    char* WriteRoom();
    void AllocateWriteBuffer();
    void CommitWrite(const char* AEnd);
    void PutByte(char AByte);
    void AppendBytes(const char* ABytes, std::size_t ACount);
    // An ordinal 0..AHigh; any other value raises Exception with AMessage (one %d).
    std::int32_t ReadOrdinal(std::int32_t AHigh, const char* AMessage);

    QIODevice* FStream;
    const TPrettyNameDictionary* FPrettyNames;
    TFormatSettings FFormatSettings;
    std::vector<TObjectWriteHandler> FObjectWriterList;
    std::map<std::string, TReadProc, std::less<>> FReaderMap;
    bool FRefusesUnknownObjects = false;

    std::unique_ptr<char[]> FWriteBuffer; // a chunk and some slack, allocated at the first write
    std::size_t FWriteSize = 0;           // the bytes of FWriteBuffer not yet handed to the device
    QByteArray FReadBuffer;
    bool FReadBufferLoaded = false;
    std::int64_t FReadBase = 0; // device position of FReadBuffer's first byte
    std::int64_t FReadPos = 0;  // the next byte to read in FReadBuffer
    std::int64_t FNextProgressAt = 0;
};
