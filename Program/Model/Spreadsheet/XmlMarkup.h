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

#include <cstddef>

// Runs liborcus's parser, with namespaces, over the part (the archive member APartName) once its
// markup has been checked. What the parser finds wrong it says in English words of its own
// ("mis-matching closing element."): the user reads in which part and where it breaks, in the
// interface language.
template <class THandler> void ParseXmlPart(std::string_view APartName, const QByteArray& APart, THandler& AHandler)
{
    const TXmlPartText Part(APart, APartName);
    const std::string_view Text = Part.Text();
    orcus::xmlns_repository Namespaces;
    orcus::xmlns_context Context = Namespaces.create_context();
    orcus::sax_ns_parser<THandler> Parser(Text.data(), Text.size(), Context, AHandler);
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
