// Reading an .xlsx of 10^4, 10^5 and 10^6 numbers into the workbook by our reader, against
// liborcus's parse of the same file into an import factory that drops every cell, the bare work
// of the library the reader replaced (target: at most 1.5 times the bare parse). Writing the same workbook as .ods
// against .xlsx; compare the two lines of each size. The save of 10^6 numbers as .xlsx includes
// flushing the file and its folder to the disk. Each save is reported in frames of the window
// (16 ms) and with the file's size; the saves at 10^5, 3·10^5 and 10^6 numbers show that their
// time grows no faster than the count, and so do the file's bytes made in memory alone (without
// the disk). At 10^6 the saves also report the memory they hold at their peak beside the workbook.
// Reading an .ods, and the check of its markup alone.
// Reading 10^6 numbers from an .ods as LibreOffice writes it against the same numbers from an .xlsx,
// time and peak memory (target: the .ods within twice the .xlsx's memory).
// Reading an .xls of 10^6 cells through the helper, with the program's peak memory, and one of
// 10^5 and 10^6 shared strings each in a record of its own.
// Reading an .xlsx of 2·10^4 and 2·10^5 sheets, each with a relationship of its own to one small
// part: the time per sheet must not grow with the count of sheets.

#include "Model/Spreadsheet/SpreadsheetAdapters.h"
#include "Model/Spreadsheet/SpreadsheetFile.h"
#include "Model/Spreadsheet/ZipArchive.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <zip.h>

#include <charconv>
#include <cstring>
#include <map>
#include <string>

namespace
{
namespace ss = orcus::spreadsheet;

constexpr int CColumns = 10;

TWorkbook NumberWorkbook(std::int64_t ACount)
{
    TWorkbook Workbook;
    for (std::int64_t I = 0; I < ACount; ++I)
        Workbook.Sheet(0).WriteNumber(static_cast<int>(I / CColumns), static_cast<int>(I % CColumns),
                                      static_cast<double>(I) * 1.37 + 0.1);
    return Workbook;
}

QByteArray XlsxBytes(std::int64_t ACount)
{
    static QTemporaryDir Folder;
    static std::map<std::int64_t, QByteArray> Files;
    auto Found = Files.find(ACount);
    if (Found != Files.end())
        return Found->second;
    const QString FileName = Folder.filePath(QStringLiteral("numbers%1.xlsx").arg(ACount));
    SaveWorkbook(NumberWorkbook(ACount), FileName);
    QFile File(FileName);
    File.open(QIODevice::ReadOnly);
    return Files[ACount] = File.readAll();
}

// The bare parse: cells arrive and are dropped.
class TDropSheet : public ss::iface::import_sheet
{
public:
    void set_auto(ss::row_t, ss::col_t, std::string_view) override {}
    void set_string(ss::row_t, ss::col_t, ss::string_id_t) override {}
    void set_value(ss::row_t ARow, ss::col_t, double AValue) override { benchmark::DoNotOptimize(AValue + ARow); }
    void set_bool(ss::row_t, ss::col_t, bool) override {}
    void set_date_time(ss::row_t, ss::col_t, int, int, int, int, int, double) override {}
    void set_format(ss::row_t, ss::col_t, std::size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, std::size_t) override {}
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override {}
    ss::range_size_t get_sheet_size() const override { return {CSheetRowCount, CSheetColCount}; }
};

class TDropResolver : public ss::iface::import_reference_resolver
{
public:
    ss::src_address_t resolve_address(std::string_view AAddress) override
    {
        int Row = 0;
        int Col = 0;
        ParseCellAddress(AAddress, Row, Col);
        ss::src_address_t Result{};
        Result.row = Row;
        Result.column = Col;
        return Result;
    }
    ss::src_range_t resolve_range(std::string_view ARange) override
    {
        ss::src_range_t Result{};
        Result.first = resolve_address(ARange.substr(0, ARange.find(':')));
        Result.last = Result.first;
        return Result;
    }
};

class TDropFactory : public ss::iface::import_factory
{
public:
    ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override
    {
        return &FResolver;
    }
    ss::iface::import_sheet* append_sheet(ss::sheet_t, std::string_view) override { return &FSheet; }
    ss::iface::import_sheet* get_sheet(std::string_view) override { return &FSheet; }
    ss::iface::import_sheet* get_sheet(ss::sheet_t) override { return &FSheet; }
    void finalize() override {}

private:
    TDropSheet FSheet;
    TDropResolver FResolver;
};

// Reads the file's bytes into a workbook, over and over.
void ReadIntoWorkbook(benchmark::State& AState, const QByteArray& ABytes, TSpreadsheetFormat AFormat,
                      const QString& AFileName)
{
    for (auto _ : AState)
    {
        TWorkbook Workbook = WorkbookFromBytes(
            std::string_view(ABytes.constData(), static_cast<std::size_t>(ABytes.size())), AFormat, AFileName);
        benchmark::DoNotOptimize(Workbook.CellCount());
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}

void BM_ReadXlsxIntoWorkbook(benchmark::State& AState)
{
    ReadIntoWorkbook(AState, XlsxBytes(AState.range(0)), sfXlsx, QStringLiteral("bench.xlsx"));
}
BENCHMARK(BM_ReadXlsxIntoWorkbook)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ReadXlsxDroppingCells(benchmark::State& AState)
{
    const QByteArray Bytes = XlsxBytes(AState.range(0));
    for (auto _ : AState)
    {
        TDropFactory Factory;
        orcus::orcus_xlsx Filter(&Factory);
        Filter.read_stream(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())));
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_ReadXlsxDroppingCells)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// An .ods of 10^5 numbers, with or without two empty rows below them (the second argument), which
// the file writes as one repeated row.
void BM_ReadOdsIntoWorkbook(benchmark::State& AState)
{
    TWorkbook Numbers = NumberWorkbook(AState.range(0));
    if (AState.range(1) != 0)
        Numbers.Sheet(0).WriteNumber(Numbers.Sheet(0).UsedRowCount() + 2, 0, 1);
    QTemporaryDir Folder;
    const QString FileName = Folder.filePath(QStringLiteral("numbers.ods"));
    SaveWorkbook(Numbers, FileName);
    QFile File(FileName);
    File.open(QIODevice::ReadOnly);
    ReadIntoWorkbook(AState, File.readAll(), sfOds, QStringLiteral("bench.ods"));
}
BENCHMARK(BM_ReadOdsIntoWorkbook)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

// The check of the markup that every part gets before liborcus's parser sees it, on the content.xml
// of the same .ods of 10^5 numbers: compare with the read of the whole file above.
void BM_CheckOdsContentMarkup(benchmark::State& AState)
{
    QTemporaryDir Folder;
    const QString FileName = Folder.filePath(QStringLiteral("numbers.ods"));
    SaveWorkbook(NumberWorkbook(AState.range(0)), FileName);
    QFile File(FileName);
    File.open(QIODevice::ReadOnly);
    const QByteArray Bytes = File.readAll();
    const QByteArray Content =
        TZipArchive(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size()))).Read("content.xml");
    for (auto _ : AState)
        CheckXmlMarkup(std::string_view(Content.constData(), static_cast<std::size_t>(Content.size())), "content.xml");
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_CheckOdsContentMarkup)->Arg(100000)->Unit(benchmark::kMillisecond);

// The numbers of NumberWorkbook as LibreOffice writes them in an .ods: each cell with its value, its
// type twice and its text as shown, in a row of CColumns cells.
QByteArray LibreOfficeOdsBytes(std::int64_t ACount)
{
    std::string Content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" "
        "office:version=\"1.3\"><office:body><office:spreadsheet><table:table table:name=\"Tabelle1\" "
        "table:style-name=\"ta1\"><table:table-column table:style-name=\"co1\" table:number-columns-repeated=\"10\" "
        "table:default-cell-style-name=\"Default\"/>";
    char Number[32];
    for (std::int64_t I = 0; I < ACount; ++I)
    {
        if (I % CColumns == 0)
            Content += "<table:table-row table:style-name=\"ro1\">";
        const std::string_view Text(
            Number, static_cast<std::size_t>(std::to_chars(Number, Number + sizeof Number, double(I) * 1.37 + 0.1).ptr -
                                             Number));
        Content.append("<table:table-cell office:value-type=\"float\" office:value=\"")
            .append(Text)
            .append("\" calcext:value-type=\"float\"><text:p>")
            .append(Text)
            .append("</text:p></table:table-cell>");
        if (I % CColumns == CColumns - 1 || I + 1 == ACount)
            Content += "</table:table-row>";
    }
    Content += "</table:table></office:spreadsheet></office:body></office:document-content>";

    QTemporaryDir Folder;
    const QByteArray FileName = QFile::encodeName(Folder.filePath(QStringLiteral("libreoffice.ods")));
    int Error = 0;
    zip_t* Archive = zip_open(FileName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &Error);
    const std::string MimeType = "application/vnd.oasis.opendocument.spreadsheet";
    zip_file_add(Archive, "mimetype", zip_source_buffer(Archive, MimeType.data(), MimeType.size(), 0), 0);
    zip_file_add(Archive, "content.xml", zip_source_buffer(Archive, Content.data(), Content.size(), 0), 0);
    zip_close(Archive);
    QFile File(QString::fromLocal8Bit(FileName));
    File.open(QIODevice::ReadOnly);
    return File.readAll();
}

// The largest memory AWork holds at once beyond what the process held before, in MB. It runs in a
// child process, whose high-water mark of resident memory is first set back to what it holds
// (a child starts with its parent's), after the heap has given back what the parent freed: the
// work would take it again without a page more.
template <class TWork> double PeakMegabytes(TWork&& AWork)
{
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return -1;
    const pid_t Child = fork();
    if (Child == 0)
    {
        malloc_trim(0);
        ResetPeakResident();
        const double Before = StatusMegabytes("VmRSS");
        AWork();
        const double Peak = PeakResidentMegabytes() - Before;
        (void)!write(Pipe[1], &Peak, sizeof Peak);
        _exit(0);
    }
    double Peak = -1;
    (void)!read(Pipe[0], &Peak, sizeof Peak);
    waitpid(Child, nullptr, 0);
    close(Pipe[0]);
    close(Pipe[1]);
    return Peak;
}

// Reads 10^6 numbers from the file into a workbook, and reports the peak memory of one read.
void ReadMillionCells(benchmark::State& AState, const QByteArray& ABytes, TSpreadsheetFormat AFormat)
{
    const std::string_view Bytes(ABytes.constData(), static_cast<std::size_t>(ABytes.size()));
    const auto Read = [&]
    {
        TWorkbook Workbook = WorkbookFromBytes(Bytes, AFormat, QStringLiteral("bench"));
        benchmark::DoNotOptimize(Workbook.CellCount());
    };
    AState.counters["peak_MB"] = PeakMegabytes(Read);
    AState.counters["file_MB"] = double(ABytes.size()) / (1 << 20);
    for (auto _ : AState)
        Read();
    AState.SetItemsProcessed(AState.iterations() * 1000000);
}

void BM_ReadMillionCellsXlsx(benchmark::State& AState)
{
    ReadMillionCells(AState, XlsxBytes(1000000), sfXlsx);
}
BENCHMARK(BM_ReadMillionCellsXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadMillionCellsLibreOfficeOds(benchmark::State& AState)
{
    ReadMillionCells(AState, LibreOfficeOdsBytes(1000000), sfOds);
}
BENCHMARK(BM_ReadMillionCellsLibreOfficeOds)->Unit(benchmark::kMillisecond)->Iterations(3);

// An .xlsx of ACount sheets, each with its own relationship, all to the same part of one cell.
QByteArray ManySheetsBytes(std::int64_t ACount)
{
    const std::string Relationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QByteArray Sheets = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
                        QByteArray::fromStdString(Relationship) + "\"><sheets>";
    QByteArray Relationships = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::int64_t I = 1; I <= ACount; ++I)
    {
        const QByteArray Number = QByteArray::number(I);
        Sheets += "<sheet name=\"S" + Number + "\" sheetId=\"" + Number + "\" r:id=\"rId" + Number + "\"/>";
        Relationships += "<Relationship Id=\"rId" + Number + "\" Type=\"" + QByteArray::fromStdString(Relationship) +
                         "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    }
    Sheets += "</sheets></workbook>";
    Relationships += "</Relationships>";
    const QByteArray Types = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    const QByteArray Package = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                               "<Relationship Id=\"rId1\" Type=\"" +
                               QByteArray::fromStdString(Relationship) +
                               "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    const QByteArray Sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             "<sheetData><row r=\"1\"><c r=\"A1\"><v>42</v></c></row></sheetData></worksheet>";
    TZipWriter Archive;
    Archive.Add("[Content_Types].xml", Types);
    Archive.Add("_rels/.rels", Package);
    Archive.Add("xl/workbook.xml", Sheets);
    Archive.Add("xl/_rels/workbook.xml.rels", Relationships);
    Archive.Add("xl/worksheets/sheet1.xml", Sheet);
    return Archive.Close();
}

void BM_ReadXlsxManySheetRelationships(benchmark::State& AState)
{
    const QByteArray Bytes = ManySheetsBytes(AState.range(0));
    for (auto _ : AState)
    {
        TWorkbook Workbook = WorkbookFromBytes(
            std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())), sfXlsx, QStringLiteral("x"));
        benchmark::DoNotOptimize(Workbook.SheetCount());
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_ReadXlsxManySheetRelationships)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void SaveBenchmark(benchmark::State& AState, const QString& ASuffix)
{
    const TWorkbook Workbook = NumberWorkbook(AState.range(0));
    QTemporaryDir Folder;
    const QString FileName = Folder.filePath(QStringLiteral("out.") + ASuffix);
    double Total = 0;
    for (auto _ : AState)
        Total += Milliseconds([&] { SaveWorkbook(Workbook, FileName); });
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
    AState.counters["frames"] = Total / static_cast<double>(AState.iterations()) / CFrameMilliseconds;
    AState.counters["MB"] = static_cast<double>(QFileInfo(FileName).size()) / (1 << 20);
    // The memory a save holds beyond the workbook, once, at the largest count only: it forks.
    if (AState.range(0) >= 1000000)
        AState.counters["peak_MB"] = PeakMegabytes([&] { SaveWorkbook(Workbook, FileName); });
}

void BM_WriteOds(benchmark::State& AState)
{
    SaveBenchmark(AState, QStringLiteral("ods"));
}
BENCHMARK(BM_WriteOds)->Arg(10000)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_WriteXlsx(benchmark::State& AState)
{
    SaveBenchmark(AState, QStringLiteral("xlsx"));
}
BENCHMARK(BM_WriteXlsx)->Arg(10000)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The bytes of the file alone, made in memory (the file's markup and its deflating, without the
// disk), as .xlsx (second argument 0) and .ods (1): the time per cell must not grow with the count.
void BM_WorkbookBytes(benchmark::State& AState)
{
    const TWorkbook Workbook = NumberWorkbook(AState.range(0));
    for (auto _ : AState)
        benchmark::DoNotOptimize(
            (AState.range(1) == 0 ? XlsxWorkbookBytes(Workbook) : OdsWorkbookBytes(Workbook)).size());
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_WorkbookBytes)
    ->ArgsProduct({{100000, 300000, 1000000}, {0, 1}})
    ->ArgNames({"cells", "ods"})
    ->Unit(benchmark::kMillisecond);

// An .xls of ACount numbers, 20 to a row (the format has 65,536 rows), every tenth a text from the
// AStrings shared strings, as BIFF8 records in a compound file written by libgsf. AOwnRecords: each
// shared string in a CONTINUE record of its own, as crafted files do, instead of all in one.
QByteArray XlsBytes(std::int64_t ACount, std::int64_t AStrings = 10, bool AOwnRecords = false)
{
    constexpr int CXlsColumns = 20;
    std::string Stream;
    const auto U16 = [&](unsigned AValue)
    {
        Stream.push_back(static_cast<char>(AValue & 0xFF));
        Stream.push_back(static_cast<char>(AValue >> 8 & 0xFF));
    };
    const auto U32 = [&](std::uint32_t AValue)
    {
        U16(AValue & 0xFFFF);
        U16(AValue >> 16);
    };
    const auto Header = [&](unsigned AType, std::size_t ALength)
    {
        U16(AType);
        U16(static_cast<unsigned>(ALength));
    };
    const std::string SheetName = "Zahlen";
    Header(0x0809, 16);
    U16(0x0600);
    U16(0x0005);
    Stream.append(12, '\0');
    const auto String = [&](std::int64_t AIndex)
    {
        const std::string Text = "Probe" + std::to_string(AIndex);
        U16(static_cast<unsigned>(Text.size()));
        Stream.push_back('\0');
        Stream += Text;
    };
    // Each record's length is known when the next begins.
    std::size_t RecordAt = Stream.size();
    const auto EndRecord = [&]
    {
        const auto Length = static_cast<std::uint16_t>(Stream.size() - RecordAt - 4);
        std::memcpy(Stream.data() + RecordAt + 2, &Length, sizeof Length);
    };
    Header(0x00FC, 0);
    U32(static_cast<std::uint32_t>(AStrings));
    U32(static_cast<std::uint32_t>(AStrings));
    for (std::int64_t I = 0; I < AStrings; ++I)
    {
        if (AOwnRecords && I > 0)
        {
            EndRecord();
            RecordAt = Stream.size();
            Header(0x003C, 0);
        }
        String(I);
    }
    EndRecord();
    const std::size_t SheetOffsetAt = Stream.size() + 4;
    Header(0x0085, 8 + SheetName.size());
    U32(0);
    U16(0);
    Stream.push_back(static_cast<char>(SheetName.size()));
    Stream.push_back('\0');
    Stream += SheetName;
    Header(0x000A, 0);
    const auto SheetOffset = static_cast<std::uint32_t>(Stream.size());
    std::memcpy(Stream.data() + SheetOffsetAt, &SheetOffset, sizeof SheetOffset);
    Header(0x0809, 16);
    U16(0x0600);
    U16(0x0010);
    Stream.append(12, '\0');
    for (std::int64_t I = 0; I < ACount; ++I)
    {
        const auto Row = static_cast<unsigned>(I / CXlsColumns);
        const auto Col = static_cast<unsigned>(I % CXlsColumns);
        if (I % 10 == 9)
        {
            Header(0x00FD, 10);
            U16(Row);
            U16(Col);
            U16(0);
            U32(static_cast<std::uint32_t>(I / 10 % AStrings));
            continue;
        }
        Header(0x0203, 14);
        U16(Row);
        U16(Col);
        U16(0);
        const double Value = static_cast<double>(I) * 1.37 + 0.1;
        Stream.append(reinterpret_cast<const char*>(&Value), sizeof Value);
    }
    Header(0x000A, 0);

    GsfOutput* Memory = gsf_output_memory_new();
    GsfOutfile* File = gsf_outfile_msole_new(Memory);
    GsfOutput* Workbook = gsf_outfile_new_child(File, "Workbook", FALSE);
    gsf_output_write(Workbook, Stream.size(), reinterpret_cast<const guint8*>(Stream.data()));
    gsf_output_close(Workbook);
    g_object_unref(Workbook);
    gsf_output_close(GSF_OUTPUT(File));
    g_object_unref(File);
    const QByteArray Bytes(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(Memory))),
                           static_cast<qsizetype>(gsf_output_size(Memory)));
    g_object_unref(Memory);
    return Bytes;
}

// Reading an .xls as the program does: the helper (beside the benchmark's folder in the build)
// reads it and sends the workbook over. Counters: the workbook's heap in the program and the
// program's peak memory of one read. (The helper's own peak is best measured on its own, with
// /usr/bin/time -v vlt-xlsread FILE.)
void BM_ReadXlsIntoWorkbook(benchmark::State& AState)
{
    SetXlsReaderProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../vlt-xlsread"));
    const QByteArray Bytes = XlsBytes(AState.range(0));
    std::int64_t WorkbookHeap = 0;
    const auto Read = [&]
    {
        const std::int64_t Before = HeapInUse();
        TWorkbook Workbook =
            WorkbookFromBytes(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())), sfXls,
                              QStringLiteral("bench.xls"));
        WorkbookHeap = HeapInUse() - Before;
        benchmark::DoNotOptimize(Workbook.CellCount());
    };
    AState.counters["peak_MB"] = PeakMegabytes(Read);
    for (auto _ : AState)
        Read();
    AState.counters["file_MB"] = static_cast<double>(Bytes.size()) / 1e6;
    AState.counters["workbook_heap_MB"] = static_cast<double>(WorkbookHeap) / 1e6;
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_ReadXlsIntoWorkbook)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Reading an .xls through the helper whose 10^5 or 10^6 shared strings each stand in a CONTINUE
// record of their own, and 1,000 cells (target: linear in the strings, 10^6 in about a second).
void BM_ReadXlsStringsInOwnRecords(benchmark::State& AState)
{
    SetXlsReaderProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../vlt-xlsread"));
    const QByteArray Bytes = XlsBytes(1000, AState.range(0), true);
    for (auto _ : AState)
    {
        const TWorkbook Workbook =
            WorkbookFromBytes(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())), sfXls,
                              QStringLiteral("bench.xls"));
        benchmark::DoNotOptimize(Workbook.CellCount());
    }
    AState.counters["file_MB"] = static_cast<double>(Bytes.size()) / 1e6;
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_ReadXlsStringsInOwnRecords)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
} // namespace
