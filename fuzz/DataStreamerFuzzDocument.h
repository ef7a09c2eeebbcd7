/*
 * Loads and saves a TFuzzDocument with its TFuzzItem list through a TDataStreamer, using callbacks
 * registered by name. On loading, the readers for the document and for an item push their object
 * onto a TPIObjectStack, and the property readers then store their value in the object on top of
 * it. On saving, one writer per class emits the properties under the same names the readers are
 * registered for, so both sides have to change together. The callbacks have to be registered
 * before the token loop runs or the first object is written.
 */
#pragma once

// A small document with one reader for every kind of value the streamer reads, shared by the
// streamer's fuzz target and the test that loads the inputs the fuzzer found.

#include "Model/Base/DataStreamer.h"

#include <QBuffer>

#include <memory>
#include <string>
#include <vector>

// One entry of a document's Items. The initial values are what remains when the input has no
// property of that name.
class TFuzzItem : public TObject
{
public:
    const char* ClassName() const override { return "TFuzzItem"; }

    double Value = 0;
    std::string Text;
    TGraphicsColor Color = 0;
    TSymbol Symbol = syTriangle;
    TSymbolSize SymbolSize = ssSmall;
};

class TFuzzDocument : public TObject
{
public:
    const char* ClassName() const override { return "TFuzzDocument"; }

    // Count is a plain value read from the input; nothing ties it to the size of Items or Values.
    std::int64_t Count = 0;
    bool Flag = false;
    TDataType DataType = dtLinear;
    TKalottenMode KalottenMode = kmAutomatic;
    TIsolinienMode IsolinienMode = imAutomatic;
    std::vector<TLinear> Values;
    // The object stack holds raw pointers to items. Since each item has its own allocation, those
    // pointers stay valid when the vector grows.
    std::vector<std::unique_ptr<TFuzzItem>> Items;
};

// ADocument is captured by reference and has to outlive every use of the readers registered here.
inline void RegisterFuzzReaders(TDataStreamer& AStreamer, TFuzzDocument& ADocument)
{
    // Pushes the caller's document instead of creating one, so an input that names it twice fills
    // the same object again: items add up, single values are overwritten.
    AStreamer.RegisterReader("TFuzzDocument",
                             [&ADocument](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(&ADocument); });
    AStreamer.RegisterReader("Item",
                             [](TDataStreamer&, TPIObjectStack& AStack)
                             {
                                 auto* document = AStack.TOSAs<TFuzzDocument>("ReadItem", "TFuzzDocument");
                                 // The item joins the document before its properties are read. If
                                 // reading stops halfway, the partly filled item is still in the
                                 // list and owned by it.
                                 document->Items.push_back(std::make_unique<TFuzzItem>());
                                 AStack.Push(document->Items.back().get());
                             });
    // These two helpers capture nothing, and the readers below copy them with [=]. Capturing them
    // by reference would leave the readers with dangling references once this function returns.
    const auto document = [](TPIObjectStack& AStack, const char* AContext)
    { return AStack.TOSAs<TFuzzDocument>(AContext, "TFuzzDocument"); };
    const auto item = [](TPIObjectStack& AStack, const char* AContext)
    { return AStack.TOSAs<TFuzzItem>(AContext, "TFuzzItem"); };
    AStreamer.RegisterReader("Count", [=](TDataStreamer& AS, TPIObjectStack& AStack)
                             { document(AStack, "ReadCount")->Count = AS.ReadInteger(); });
    AStreamer.RegisterReader("Flag", [=](TDataStreamer& AS, TPIObjectStack& AStack)
                             { document(AStack, "ReadFlag")->Flag = AS.ReadBoolean(); });
    AStreamer.RegisterReader("DataType", [=](TDataStreamer& AS, TPIObjectStack& AStack)
                             { document(AStack, "ReadDataType")->DataType = AS.ReadDataType(); });
    AStreamer.RegisterReader("KalottenMode", [=](TDataStreamer& AS, TPIObjectStack& AStack)
                             { document(AStack, "ReadKalottenMode")->KalottenMode = AS.ReadKalottenMode(); });
    AStreamer.RegisterReader("IsolinienMode", [=](TDataStreamer& AS, TPIObjectStack& AStack)
                             { document(AStack, "ReadIsolinienMode")->IsolinienMode = AS.ReadIsolinienMode(); });
    AStreamer.RegisterReader("Values", [=](TDataStreamer& AS, TPIObjectStack& AStack)
                             { AS.ReadLinearValues(document(AStack, "ReadValues")->Values); });
    AStreamer.RegisterReader("Value", [=](TDataStreamer& AS, TPIObjectStack& AStack)
                             { item(AStack, "ReadValue")->Value = AS.ReadFloat(); });
    AStreamer.RegisterReader("Text", [=](TDataStreamer& AS, TPIObjectStack& AStack)
                             { item(AStack, "ReadText")->Text = AS.ReadString(); });
    AStreamer.RegisterReader("Color", [=](TDataStreamer& AS, TPIObjectStack& AStack)
                             { item(AStack, "ReadColor")->Color = AS.ReadColor(); });
    AStreamer.RegisterReader("Symbol", [=](TDataStreamer& AS, TPIObjectStack& AStack)
                             { item(AStack, "ReadSymbol")->Symbol = AS.ReadSymbol(); });
    AStreamer.RegisterReader("SymbolSize", [=](TDataStreamer& AS, TPIObjectStack& AStack)
                             { item(AStack, "ReadSymbolSize")->SymbolSize = AS.ReadSymbolSize(); });
}

inline void RegisterFuzzWriters(TDataStreamer& AStreamer)
{
    AStreamer.RegisterObjectWriter("TFuzzDocument",
                                   [](TDataStreamer& AS, const TObject& AObject)
                                   {
                                       // The cast to a reference throws std::bad_cast if the
                                       // writer is handed an object of another class.
                                       const auto& document = dynamic_cast<const TFuzzDocument&>(AObject);
                                       // Writes one integer property between its start and end
                                       // tokens. With Count at 5 that gives the start token, the
                                       // name "Count", the integer 5 and the end token. The
                                       // enumerations convert to std::int64_t on the call.
                                       const auto property = [&AS](const char* AName, std::int64_t AValue)
                                       {
                                           AS.WriteToken(dstPropertyStart);
                                           AS.WriteName(AName);
                                           AS.WriteInteger(AValue);
                                           AS.WriteToken(dstPropertyEnd);
                                       };
                                       property("Count", document.Count);
                                       property("Flag", document.Flag ? 1 : 0);
                                       property("DataType", document.DataType);
                                       property("KalottenMode", document.KalottenMode);
                                       property("IsolinienMode", document.IsolinienMode);
                                       // The list is no single integer, so it writes its own
                                       // tokens around the values instead of using the helper.
                                       AS.WriteToken(dstPropertyStart);
                                       AS.WriteName("Values");
                                       AS.WriteLinearValues(document.Values);
                                       AS.WriteToken(dstPropertyEnd);
                                       for (const auto& item : document.Items)
                                       {
                                           // The name has to be "Item", which is what the reader
                                           // is registered under; the class name "TFuzzItem" has a
                                           // writer but no reader.
                                           AS.WriteObject(*item, "Item");
                                       }
                                   });
    AStreamer.RegisterObjectWriter("TFuzzItem",
                                   [](TDataStreamer& AS, const TObject& AObject)
                                   {
                                       const auto& item = dynamic_cast<const TFuzzItem&>(AObject);
                                       AS.WriteToken(dstPropertyStart);
                                       AS.WriteName("Value");
                                       AS.WriteFloat(item.Value);
                                       AS.WriteToken(dstPropertyEnd);
                                       AS.WriteToken(dstPropertyStart);
                                       AS.WriteName("Text");
                                       AS.WriteString(item.Text);
                                       AS.WriteToken(dstPropertyEnd);
                                       // Only the first entry spells out the pair type; the
                                       // element type of the list is deduced from it, and the
                                       // other two entries convert to it.
                                       for (const auto& [name, value] :
                                            {std::pair<const char*, std::int64_t>{"Color", item.Color},
                                             {"Symbol", item.Symbol},
                                             {"SymbolSize", item.SymbolSize}})
                                       {
                                           AS.WriteToken(dstPropertyStart);
                                           AS.WriteName(name);
                                           AS.WriteInteger(value);
                                           AS.WriteToken(dstPropertyEnd);
                                       }
                                   });
}

// The load sequence of a document: byte-order mark, version, readers, token loop.
inline void LoadFuzzDocument(const QByteArray& AData, TFuzzDocument& ADocument)
{
    // QBuffer needs a non-const QByteArray, hence the local copy, which shares its data with AData
    // as long as neither is changed.
    QByteArray data = AData;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TPIObjectStack stack;
    TDataStreamer streamer(&buffer, nullptr);
    streamer.SkipBOM();
    // Takes the version text off the stream so that the token loop starts at the first token. The
    // result is dropped, so no version is turned away here.
    streamer.ReadString();
    RegisterFuzzReaders(streamer, ADocument);
    streamer.RunTokenLoop(stack);
}

// The counterpart of LoadFuzzDocument: byte-order mark, version text and then the document, in the
// order in which loading takes them off again.
inline QByteArray SaveFuzzDocument(const TFuzzDocument& ADocument)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the streamer's life before the bytes are returned, while the buffer
        // it writes to still exists.
        TDataStreamer streamer(&buffer, nullptr);
        RegisterFuzzWriters(streamer);
        streamer.WriteBOM();
        streamer.WriteString("1.0");
        streamer.WriteObject(ADocument, "");
        // Has to come after the last write, so that nothing the streamer may still hold is absent
        // from the returned bytes.
        streamer.Flush();
    }
    return data;
}
