#pragma once

// The parts of ".xlsx" and ".ods" files are read by liborcus's XML parser for its speed. Where the
// markup of a part is broken, that parser reads past the end of the part or ends the program on
// its assertions: an attribute value, comment or CDATA section that the end of the part cuts off,
// a reference ("&amp;") whose ";" lies beyond the closing quote of its value. Every part is
// checked (CheckXmlMarkup) before the parser sees it; the check costs a fraction of the parse.

#include "SpreadsheetAdapters.h"

#include "Mathematik/Translate.h"

#include <QByteArray>

#include <orcus/exception.hpp>
#include <orcus/parser_base.hpp>
#include <orcus/sax_ns_parser.hpp>
#include <orcus/xml_namespace.hpp>

#include <algorithm>
#include <cstddef>

// Hands every event of the parser on to a part's handler, and the parser's place in the part to the
// reading's progress every few thousand elements: a sheet of a million cells takes seconds.
template <class THandler> class TProgressHandler
{
public:
    TProgressHandler(THandler& AHandler, std::size_t ASize) : FHandler(AHandler), FSize(ASize) {}

    void doctype(const orcus::sax::doctype_declaration& ADeclaration) { FHandler.doctype(ADeclaration); }
    void start_declaration(std::string_view AName) { FHandler.start_declaration(AName); }
    void end_declaration(std::string_view AName) { FHandler.end_declaration(AName); }
    void start_element(const orcus::sax_ns_parser_element& AElement)
    {
        if (++FElements % CReportEvery == 0)
            ReportWorkProgress(static_cast<double>(AElement.begin_pos) / static_cast<double>(FSize));
        FHandler.start_element(AElement);
    }
    void end_element(const orcus::sax_ns_parser_element& AElement) { FHandler.end_element(AElement); }
    void characters(std::string_view AText, bool ATransient) { FHandler.characters(AText, ATransient); }
    void attribute(std::string_view AName, std::string_view AValue) { FHandler.attribute(AName, AValue); }
    void attribute(const orcus::sax_ns_parser_attribute& AAttribute) { FHandler.attribute(AAttribute); }

private:
    static constexpr std::size_t CReportEvery = 4096;

    THandler& FHandler;
    std::size_t FSize;
    std::size_t FElements = 0;
};

// Runs liborcus's parser, with namespaces, over the part (the archive member APartName) once its
// markup has been checked; the parse reports its progress within the share the caller gives it
// (TWorkProgressShare). What the
// parser finds wrong it says in English words of its own ("mis-matching closing element."): the
// user reads in which part and where it breaks, in the interface language.
template <class THandler> void ParseXmlPart(std::string_view APartName, const QByteArray& APart, THandler& AHandler)
{
    const TXmlPartText Part(APart, APartName);
    const std::string_view Text = Part.Text();
    orcus::xmlns_repository Namespaces;
    orcus::xmlns_context Context = Namespaces.create_context();
    TProgressHandler<THandler> Handler(AHandler, std::max<std::size_t>(Text.size(), 1));
    orcus::sax_ns_parser<TProgressHandler<THandler>> Parser(Text.data(), Text.size(), Context, Handler);
    try
    {
        Parser.parse();
    }
    catch (const orcus::parse_error& E)
    {
        if (E.offset() < 0)
            throw ESpreadsheet(Format(Tr("Spreadsheet", "beschädigtes XML in \"%s\": die Elemente sind nicht richtig "
                                                        "verschachtelt"),
                                      {TextExcerpt(APartName)}));
        throw ESpreadsheet(Format(Tr("Spreadsheet", "beschädigtes XML in \"%s\" bei Byte %d"),
                                  {TextExcerpt(APartName), Part.FileOffset(E.offset())}));
    }
    catch (const orcus::general_error&)
    {
        throw ESpreadsheet(Format(Tr("Spreadsheet", "beschädigtes XML in \"%s\""), {TextExcerpt(APartName)}));
    }
}
