// ".xlsx" through libxlsxwriter. The library refuses some sheet names and writes non-finite
// numbers in a form other programs reject; both are mended here for the file only, the workbook
// keeps its own names and values.

#include "SpreadsheetAdapters.h"

#include <QSet>
#include <QString>

#include <xlsxwriter.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <string>

namespace
{
constexpr int CMaxSheetNameLength = 31;

QString FirstCodePoints(const QString& AText, int ACount)
{
    const QList<uint> CodePoints = AText.toUcs4();
    if (CodePoints.size() <= ACount)
        return AText;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(CodePoints.constData()), ACount);
}

// A name the library takes: no []:*?/\, no apostrophe at either end, not empty, at most 31
// characters.
QString ValidSheetName(const std::string& AName)
{
    QString Name = QString::fromStdString(AName);
    for (QChar& C : Name)
        if (QStringView(u"[]:*?/\\").contains(C))
            C = u'_';
    if (Name.startsWith(u'\''))
        Name[0] = u'_';
    Name = FirstCodePoints(Name, CMaxSheetNameLength);
    if (Name.endsWith(u'\''))
        Name[Name.size() - 1] = u'_';
    return Name.isEmpty() ? QStringLiteral("Sheet") : Name;
}
} // namespace

// The names the sheets get in the file: valid and, ignoring case, unique.
std::vector<std::string> XlsxSheetNames(const TWorkbook& AWorkbook)
{
    std::vector<std::string> Result;
    QSet<QString> Used;
    for (int I = 0; I < AWorkbook.SheetCount(); ++I)
    {
        const QString Base = ValidSheetName(AWorkbook.Sheet(I).Name());
        QString Name = Base;
        for (int Number = 2; Used.contains(Name.toCaseFolded()); ++Number)
        {
            const QString Suffix = QStringLiteral(" (%1)").arg(Number);
            Name = FirstCodePoints(Base, CMaxSheetNameLength - static_cast<int>(Suffix.size())) + Suffix;
        }
        Used.insert(Name.toCaseFolded());
        Result.push_back(Name.toStdString());
    }
    return Result;
}

namespace
{
// The library writes 16 significant digits; the largest doubles would round up beyond the range
// of double and read back as infinity. They are written as the largest 16-digit value below.
double SixteenDigitSafe(double AValue)
{
    constexpr double CLargest = 1.797693134862315e308;
    return std::fabs(AValue) > CLargest ? std::copysign(CLargest, AValue) : AValue;
}

void Check(lxw_error AError)
{
    if (AError != LXW_NO_ERROR)
        throw ESpreadsheet(Format("Fehler der xlsx-Bibliothek: %s", {std::string(lxw_strerror(AError))}));
}

// The library writes only to a path. It gets one to a file in memory, which nothing can leave
// behind: the file ends with its last descriptor, also when the program is killed.
class TMemoryFile
{
public:
    TMemoryFile() : FDescriptor(memfd_create("workbook.xlsx", MFD_CLOEXEC))
    {
        if (FDescriptor < 0)
            throw ESpreadsheet("Die xlsx-Datei kann nicht angelegt werden");
    }
    ~TMemoryFile() { close(FDescriptor); }
    TMemoryFile(const TMemoryFile&) = delete;
    TMemoryFile& operator=(const TMemoryFile&) = delete;

    std::string Path() const { return "/proc/self/fd/" + std::to_string(FDescriptor); }
    QByteArray Bytes() const
    {
        const off_t Size = lseek(FDescriptor, 0, SEEK_END);
        if (Size < 0)
            throw ESpreadsheet("Die xlsx-Datei kann nicht gelesen werden");
        QByteArray Result(static_cast<qsizetype>(Size), Qt::Uninitialized);
        for (qsizetype Done = 0; Done < Result.size();)
        {
            const ssize_t Read =
                pread(FDescriptor, Result.data() + Done, static_cast<std::size_t>(Result.size() - Done), Done);
            if (Read <= 0)
                throw ESpreadsheet("Die xlsx-Datei kann nicht gelesen werden");
            Done += Read;
        }
        return Result;
    }

private:
    int FDescriptor;
};

// workbook_close writes the file and frees the workbook; it must run once, also when writing
// stops on an error.
class TWorkbookHandle
{
public:
    explicit TWorkbookHandle(const std::string& APath) : FWorkbook(workbook_new(APath.c_str()))
    {
        if (!FWorkbook)
            throw ESpreadsheet("Die xlsx-Datei kann nicht angelegt werden");
    }
    ~TWorkbookHandle()
    {
        if (FWorkbook)
            workbook_close(FWorkbook);
    }
    TWorkbookHandle(const TWorkbookHandle&) = delete;
    TWorkbookHandle& operator=(const TWorkbookHandle&) = delete;

    lxw_workbook* Get() const { return FWorkbook; }
    void Close()
    {
        lxw_workbook* Workbook = FWorkbook;
        FWorkbook = nullptr;
        Check(workbook_close(Workbook));
    }

private:
    lxw_workbook* FWorkbook;
};
} // namespace

QByteArray XlsxWorkbookBytes(const TWorkbook& AWorkbook)
{
    const TMemoryFile File;
    TWorkbookHandle Workbook(File.Path());
    const std::vector<std::string> Names = XlsxSheetNames(AWorkbook);
    for (int I = 0; I < AWorkbook.SheetCount(); ++I)
    {
        const TWorksheet& Sheet = AWorkbook.Sheet(I);
        lxw_worksheet* Target = workbook_add_worksheet(Workbook.Get(), Names[static_cast<std::size_t>(I)].c_str());
        if (!Target)
            throw ESpreadsheet(Format("Das Tabellenblatt \"%s\" kann nicht angelegt werden", {Sheet.Name()}));
        for (const TCellPosition& Position : Sheet.SortedPositions())
        {
            const TSpreadsheetCell& Cell = *Sheet.FindCell(Position.Row, Position.Col);
            const auto Row = static_cast<lxw_row_t>(Position.Row);
            const auto Col = static_cast<lxw_col_t>(Position.Col);
            if (Cell.Kind == ckNumber && std::isfinite(Cell.Number))
                Check(worksheet_write_number(Target, Row, Col, SixteenDigitSafe(Cell.Number), nullptr));
            else if (Cell.Kind == ckNumber)
                Check(worksheet_write_string(Target, Row, Col, FloatToStr(Cell.Number).c_str(), nullptr));
            else
                Check(worksheet_write_string(Target, Row, Col, Cell.Text.c_str(), nullptr));
        }
    }
    Workbook.Close();
    return File.Bytes();
}
