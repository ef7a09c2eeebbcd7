// Reading an .xlsx of 10^4, 10^5 and 10^6 numbers into the workbook by our reader, against
// liborcus's parse of the same file into an import factory that drops every cell, the bare work
// of the library the reader replaced (target: at most 1.5 times the bare parse). Writing the same workbook as .ods
// against .xlsx; compare the two lines of each size. Reading an .ods, and the check of its markup alone.

#include "Model/Spreadsheet/SpreadsheetAdapters.h"
#include "Model/Spreadsheet/SpreadsheetFile.h"
#include "Model/Spreadsheet/ZipArchive.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

#include <map>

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
// the file writes as one repeated row: the rows are read before liborcus reads the file, and the
// copies of a repeated row with content are filled after it.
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
        CheckXmlMarkup(std::string_view(Content.constData(), static_cast<std::size_t>(Content.size())));
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}
BENCHMARK(BM_CheckOdsContentMarkup)->Arg(100000)->Unit(benchmark::kMillisecond);

void SaveBenchmark(benchmark::State& AState, const QString& ASuffix)
{
    const TWorkbook Workbook = NumberWorkbook(AState.range(0));
    QTemporaryDir Folder;
    const QString FileName = Folder.filePath(QStringLiteral("out.") + ASuffix);
    for (auto _ : AState)
        SaveWorkbook(Workbook, FileName);
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}

void BM_WriteOds(benchmark::State& AState)
{
    SaveBenchmark(AState, QStringLiteral("ods"));
}
BENCHMARK(BM_WriteOds)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteXlsx(benchmark::State& AState)
{
    SaveBenchmark(AState, QStringLiteral("xlsx"));
}
BENCHMARK(BM_WriteXlsx)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace
