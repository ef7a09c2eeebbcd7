// liborcus 0.17 drops the inline strings of an .xlsx (cells of type "inlineStr", which writers in
// a streaming mode use instead of the shared strings) without telling. This pass reads them from
// the archive itself: the workbook's list of sheets, their parts, and in each part only the
// cells of that type.

#include "SpreadsheetAdapters.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <zip.h>

#include <map>
#include <memory>

namespace
{
// Parts larger than this are no worksheet we could show (the budget would stop it anyway).
constexpr zip_uint64_t CMaxPartSize = zip_uint64_t(1) << 31;

class TArchive
{
public:
    explicit TArchive(std::string_view ABytes)
    {
        zip_error_t Error;
        zip_error_init(&Error);
        zip_source_t* Source = zip_source_buffer_create(ABytes.data(), ABytes.size(), 0, &Error);
        if (Source)
        {
            FArchive = zip_open_from_source(Source, ZIP_RDONLY, &Error);
            if (!FArchive)
                zip_source_free(Source);
        }
        zip_error_fini(&Error);
        if (!FArchive)
            throw ESpreadsheet("kein gültiges Archiv");
    }
    ~TArchive() { zip_discard(FArchive); }
    TArchive(const TArchive&) = delete;
    TArchive& operator=(const TArchive&) = delete;

    // The member's bytes; an empty array when the archive has no such member.
    QByteArray Read(const QString& AName) const
    {
        const QByteArray Name = AName.toUtf8();
        zip_stat_t Stat;
        if (zip_stat(FArchive, Name.constData(), 0, &Stat) != 0 || !(Stat.valid & ZIP_STAT_SIZE))
            return {};
        if (Stat.size > CMaxPartSize)
            throw ESpreadsheet("Archivteil zu groß");
        zip_file_t* File = zip_fopen(FArchive, Name.constData(), 0);
        if (!File)
            throw ESpreadsheet("Archivteil nicht lesbar");
        QByteArray Result(static_cast<qsizetype>(Stat.size), Qt::Uninitialized);
        const zip_int64_t Read = zip_fread(File, Result.data(), Stat.size);
        zip_fclose(File);
        if (Read < 0 || static_cast<zip_uint64_t>(Read) != Stat.size)
            throw ESpreadsheet("Archivteil nicht lesbar");
        return Result;
    }

private:
    zip_t* FArchive = nullptr;
};

// The parts of the worksheets in the workbook's order of sheets.
std::vector<QString> SheetParts(const TArchive& AArchive)
{
    std::map<QString, QString> Targets;
    QXmlStreamReader Rels(AArchive.Read(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!Rels.atEnd())
        if (Rels.readNext() == QXmlStreamReader::StartElement && Rels.name() == u"Relationship")
            Targets[Rels.attributes().value(QStringLiteral("Id")).toString()] =
                Rels.attributes().value(QStringLiteral("Target")).toString();
    std::vector<QString> Result;
    QXmlStreamReader Workbook(AArchive.Read(QStringLiteral("xl/workbook.xml")));
    while (!Workbook.atEnd())
        if (Workbook.readNext() == QXmlStreamReader::StartElement && Workbook.name() == u"sheet")
        {
            QString Id;
            for (const QXmlStreamAttribute& Attribute : Workbook.attributes())
                if (Attribute.name() == u"id")
                    Id = Attribute.value().toString();
            const QString Target = Targets[Id];
            Result.push_back(Target.startsWith(u'/') ? Target.mid(1) : QStringLiteral("xl/") + Target);
        }
    return Result;
}

void ReadInlineStrings(const QByteArray& APart, TWorksheet& ASheet, TCellBudget& ABudget)
{
    QXmlStreamReader Xml(APart);
    int Row = -1;
    int Col = -1;
    while (!Xml.atEnd())
    {
        if (Xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (Xml.name() == u"row")
        {
            bool Ok = false;
            const int Number = Xml.attributes().value(QStringLiteral("r")).toInt(&Ok);
            Row = Ok ? Number - 1 : Row + 1;
            Col = -1;
        }
        else if (Xml.name() == u"c")
        {
            const QXmlStreamAttributes Attributes = Xml.attributes();
            if (!ParseCellAddress(Attributes.value(QStringLiteral("r")).toString().toStdString(), Row, Col))
                ++Col;
            if (Attributes.value(QStringLiteral("t")) != u"inlineStr")
                continue;
            // The text of every run of the inline string, joined.
            QString Text;
            int Depth = 1;
            while (Depth > 0 && !Xml.atEnd())
            {
                const QXmlStreamReader::TokenType Token = Xml.readNext();
                if (Token == QXmlStreamReader::StartElement)
                {
                    ++Depth;
                    if (Xml.name() == u"t")
                    {
                        Text += Xml.readElementText(QXmlStreamReader::IncludeChildElements);
                        --Depth;
                    }
                }
                else if (Token == QXmlStreamReader::EndElement)
                    --Depth;
            }
            if (Row < 0 || Row >= CSheetRowCount || Col < 0 || Col >= CSheetColCount)
                throw ESpreadsheet("Zelle außerhalb des Tabellenblatts");
            ABudget.Spend();
            ASheet.WriteText(Row, Col, Text.toStdString());
        }
    }
    if (Xml.hasError())
        throw ESpreadsheet("ungültiges XML in einem Tabellenblatt");
}
} // namespace

void ReadXlsxInlineStrings(std::string_view ABytes, TWorkbook& AWorkbook, std::size_t ACellBudget)
{
    const TArchive Archive(ABytes);
    const std::vector<QString> Parts = SheetParts(Archive);
    TCellBudget Budget(ACellBudget);
    for (std::size_t I = 0; I < Parts.size() && static_cast<int>(I) < AWorkbook.SheetCount(); ++I)
    {
        const QByteArray Part = Archive.Read(Parts[I]);
        // Most files have no inline string at all: skip the second parse of their sheets.
        if (Part.contains("inlineStr"))
            ReadInlineStrings(Part, AWorkbook.Sheet(static_cast<int>(I)), Budget);
    }
}
