// A record whose length field is wrong, in a workbook LibreOffice wrote: the reading stops at the
// first record that does not fit and says where, and never shows a cell the file does not hold.
// One wrong length lost thousands of cells without a word, or read numbers from the middle of
// other records.

#include "BiffReader.h"
#include "XlsFile.h"

#include "SpreadsheetTestSupport.h"
#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// The helper's stream in the order it was written: the cells of each sheet as they were read.
struct TReadSheet
{
    std::string Name;
    // "B3 n:<bits>" or "B3 t:<text>".
    std::vector<std::string> Cells;
    std::vector<std::string> Places;
};

struct TReadWorkbook
{
    std::vector<TReadSheet> Sheets;
    std::string Notes;
    // The reason the workbook was refused for.
    std::string Failure;
};

std::uint32_t U32At(const std::string& AStream, std::size_t& AAt)
{
    std::uint32_t Value = 0;
    std::memcpy(&Value, AStream.data() + AAt, sizeof Value);
    AAt += sizeof Value;
    return Value;
}

std::string TextAt(const std::string& AStream, std::size_t& AAt)
{
    const std::uint32_t Length = U32At(AStream, AAt);
    AAt += Length;
    return AStream.substr(AAt - Length, Length);
}

TReadWorkbook ReadInOrder(const std::string& AWorkbookStream)
{
    std::string Stream;
    TXlsStreamWriter Writer([&](std::string_view APiece) { Stream.append(APiece); });
    TReadWorkbook Result;
    try
    {
        ReadBiffWorkbook(AWorkbookStream, Writer);
    }
    catch (const ESpreadsheet& E)
    {
        Result.Failure = E.what();
        return Result;
    }
    std::size_t At = 8;
    while (At < Stream.size())
    {
        const char Tag = Stream[At++];
        if (Tag == 'S')
            Result.Sheets.push_back({TextAt(Stream, At), {}, {}});
        else if (Tag == 'D')
            Result.Sheets.pop_back();
        else if (Tag == 'M')
            Result.Notes += TextAt(Stream, At) + "\n";
        else if (Tag == 'N' || Tag == 'T')
        {
            const std::uint32_t Row = U32At(Stream, At);
            const std::uint32_t Col = U32At(Stream, At);
            const std::string Place = ColumnLetters(static_cast<int>(Col)) + std::to_string(Row + 1);
            std::string Value;
            if (Tag == 'N')
            {
                Value = "n:" + std::to_string(U32At(Stream, At));
                Value += "/" + std::to_string(U32At(Stream, At));
            }
            else
                Value = "t:" + TextAt(Stream, At);
            Result.Sheets.back().Cells.push_back(Place + " " + Value);
            Result.Sheets.back().Places.push_back(Place);
        }
    }
    return Result;
}

// The workbook read from a damaged stream against the intact one: every sheet shown holds the
// intact sheet's cells up to where it was cut, and a note says where; every sheet left out is
// named in a note.
void ExpectNothingLostSilently(const TReadWorkbook& AIntact, const TReadWorkbook& ADamaged)
{
    if (!ADamaged.Failure.empty())
    {
        EXPECT_TRUE(ADamaged.Sheets.empty());
        return;
    }
    // By its name, or, where no record names it, by where it stands.
    const auto NotedMissing = [&](const std::string& AName)
    {
        return ADamaged.Notes.find("Tabellenblatt \"" + AName + "\"") != std::string::npos ||
               ADamaged.Notes.find("Tabellenblatt an Stelle ") != std::string::npos;
    };
    std::size_t Next = 0;
    for (const TReadSheet& Sheet : ADamaged.Sheets)
    {
        while (Next < AIntact.Sheets.size() && AIntact.Sheets[Next].Name != Sheet.Name)
        {
            EXPECT_TRUE(NotedMissing(AIntact.Sheets[Next].Name))
                << "sheet left out without a note: " << AIntact.Sheets[Next].Name << "\n"
                << ADamaged.Notes;
            ++Next;
        }
        ASSERT_LT(Next, AIntact.Sheets.size()) << "a sheet the file does not hold: " << Sheet.Name;
        const TReadSheet& Intact = AIntact.Sheets[Next++];
        ASSERT_LE(Sheet.Cells.size(), Intact.Cells.size()) << Sheet.Name;
        for (std::size_t I = 0; I < Sheet.Cells.size(); ++I)
            EXPECT_EQ(Sheet.Cells[I], Intact.Cells[I]) << "a cell the file does not hold in " << Sheet.Name;
        if (Sheet.Cells.size() < Intact.Cells.size())
        {
            ASSERT_FALSE(Sheet.Cells.empty());
            EXPECT_NE(
                ADamaged.Notes.find("Tabellenblatt \"" + Sheet.Name + "\", nach Zelle " + Sheet.Places.back() + ": "),
                std::string::npos)
                << Intact.Cells.size() - Sheet.Cells.size() << " cells lost in " << Sheet.Name
                << " without a note saying where:\n"
                << ADamaged.Notes;
        }
    }
    for (; Next < AIntact.Sheets.size(); ++Next)
        EXPECT_TRUE(NotedMissing(AIntact.Sheets[Next].Name))
            << "sheet left out without a note: " << AIntact.Sheets[Next].Name << "\n"
            << ADamaged.Notes;
}

struct TRecordPlace
{
    std::size_t Offset;
    std::uint16_t Type;
    std::uint16_t Length;
};

std::vector<TRecordPlace> RecordsOf(const std::string& AStream)
{
    std::vector<TRecordPlace> Records;
    for (std::size_t At = 0; At + 4 <= AStream.size();)
    {
        std::uint16_t Type = 0;
        std::uint16_t Length = 0;
        std::memcpy(&Type, AStream.data() + At, 2);
        std::memcpy(&Length, AStream.data() + At + 2, 2);
        if (Type == 0 && Length == 0)
            break;
        Records.push_back({At, Type, Length});
        At += 4 + std::size_t(Length);
    }
    return Records;
}

std::string WithLength(std::string AStream, std::size_t AOffset, std::size_t ALength)
{
    AStream[AOffset + 2] = static_cast<char>(ALength & 0xFF);
    AStream[AOffset + 3] = static_cast<char>(ALength >> 8 & 0xFF);
    return AStream;
}

std::string WithHeader(std::string AStream, std::size_t AOffset, std::uint16_t AType, std::size_t ALength)
{
    AStream[AOffset] = static_cast<char>(AType & 0xFF);
    AStream[AOffset + 1] = static_cast<char>(AType >> 8);
    return WithLength(std::move(AStream), AOffset, ALength);
}

std::string WorkbookStreamOf(const char* AFixture)
{
    const QByteArray Bytes = FileBytes(QStringLiteral(VLT_FIXTURES "/spreadsheet/") + QString::fromUtf8(AFixture));
    return XlsWorkbookStream(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())));
}

struct TDamage
{
    std::string Name;
    std::string Stream;
};

// Every damage to a record's header: its length a few bytes more or less, or into the next
// record, half of it or all of it; the header replaced by an EOF's, and by one of a type the
// format does not define, of the record's length and of none.
std::vector<TDamage> DamagesOf(const std::string& AStream, const std::vector<TRecordPlace>& ARecords,
                               std::size_t AIndex)
{
    const TRecordPlace& Record = ARecords[AIndex];
    std::vector<std::size_t> Lengths;
    for (int Change = -4; Change <= 4; ++Change)
        if (Change != 0 && int(Record.Length) + Change >= 0)
            Lengths.push_back(std::size_t(int(Record.Length) + Change));
    if (AIndex + 1 < ARecords.size())
    {
        Lengths.push_back(Record.Length + 4 + ARecords[AIndex + 1].Length / 2);
        Lengths.push_back(Record.Length + 4 + ARecords[AIndex + 1].Length);
    }
    std::vector<TDamage> Damages;
    for (const std::size_t Length : Lengths)
        Damages.push_back({"length " + std::to_string(Length), WithLength(AStream, Record.Offset, Length)});
    Damages.push_back({"an EOF", WithHeader(AStream, Record.Offset, 0x000A, 0)});
    Damages.push_back({"type 0x4220", WithHeader(AStream, Record.Offset, 0x4220, Record.Length)});
    Damages.push_back({"type 0xFFFF of length 0", WithHeader(AStream, Record.Offset, 0xFFFF, 0)});
    return Damages;
}
} // namespace

TEST(BiffRecordLength, EveryDamagedRecordHeaderLosesNothingSilentlyAndInventsNothing)
{
    // The office programs' workbooks of several sheets: numbers, runs of numbers, shared texts
    // over CONTINUE records, texts of 32,767 characters, booleans, errors, formulas, dates, merged
    // cells, a note; Gnumeric's with the INDEX and DBCELL records of every block of rows; a sheet
    // with a chart in it, whose records stand within the sheet's.
    const struct
    {
        const char* Fixture;
        std::vector<std::size_t> Cells;
    } Fixtures[] = {
        {"libreoffice-small.xls", {14, 8}},
        {"libreoffice.xls", {38, 2, 2}},
        {"libreoffice-four-sheets.xls", {150, 801, 12, 48}},
        {"gnumeric-four-sheets.xls", {150, 801, 12, 48}},
        {"libreoffice-chart.xls", {8, 1}},
    };
    for (const auto& Fixture : Fixtures)
    {
        SCOPED_TRACE(Fixture.Fixture);
        const std::string Stream = WorkbookStreamOf(Fixture.Fixture);
        const TReadWorkbook Intact = ReadInOrder(Stream);
        ASSERT_EQ(Intact.Failure, "");
        EXPECT_EQ(Intact.Notes, "");
        ASSERT_EQ(Intact.Sheets.size(), Fixture.Cells.size());
        for (std::size_t I = 0; I < Fixture.Cells.size(); ++I)
            EXPECT_EQ(Intact.Sheets[I].Cells.size(), Fixture.Cells[I]) << Intact.Sheets[I].Name;
        const std::vector<TRecordPlace> Records = RecordsOf(Stream);
        ASSERT_GT(Records.size(), 100u);
        int Cut = 0;
        int Refused = 0;
        // Of the hundreds of records of one type (a ROW for each row, a LABELSST for each text,
        // Gnumeric's DBCELL for each block of 32 empty rows before a far cell) a few stand for
        // all; each substream's BOF and EOF are damaged.
        std::map<std::uint16_t, int> OfType;
        for (std::size_t R = 0; R < Records.size(); ++R)
        {
            const TRecordPlace& Record = Records[R];
            if (Record.Type != 0x0809 && Record.Type != 0x000A && ++OfType[Record.Type] > 3)
                continue;
            for (const TDamage& Damage : DamagesOf(Stream, Records, R))
            {
                SCOPED_TRACE(testing::Message()
                             << "record " << R << " of type " << std::hex << Record.Type << std::dec << " at "
                             << Record.Offset << ", length " << Record.Length << ": " << Damage.Name);
                const TReadWorkbook Damaged = ReadInOrder(Damage.Stream);
                ExpectNothingLostSilently(Intact, Damaged);
                Cut += !Damaged.Notes.empty();
                Refused += !Damaged.Failure.empty();
            }
        }
        // Most damages are found; only where the globals break off is nothing read.
        EXPECT_GT(Cut, 0);
        EXPECT_GT(Refused, 0);
    }
}
