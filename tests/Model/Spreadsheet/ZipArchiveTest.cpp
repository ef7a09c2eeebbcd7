#include "Model/Spreadsheet/ZipArchive.h"
#include "Model/Spreadsheet/SpreadsheetAdapters.h"
#include "SpreadsheetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// An archive of one member, deflated unless AStored, whose headers claim AClaimed bytes, with the
// right checksum of what it really holds.
std::string ArchiveClaiming(const std::string& AContent, std::uint32_t AClaimed, bool AStored = false)
{
    TZipWriter Writer;
    const QByteArray Content = QByteArray::fromStdString(AContent);
    Writer.Add("part.xml", Content, AStored);
    QByteArray Bytes = Writer.Close();
    // Both the local header (size at 22) and the central directory entry (size at 24) claim it.
    const auto Patch = [&Bytes, AClaimed](qsizetype AAt)
    {
        for (int I = 0; I < 4; ++I)
            Bytes[AAt + I] = char(AClaimed >> (8 * I) & 0xFF);
    };
    Patch(22);
    Patch(Bytes.indexOf(QByteArray("PK\x01\x02", 4)) + 24);
    return Bytes.toStdString();
}
} // namespace

TEST(ZipArchive, AMemberIsRefusedAsSoonAsItInflatesBeyondItsClaim)
{
    // A member claiming a few bytes was inflated to its end before its size was compared.
    const std::string Content(16 << 20, ' ');
    const std::string Archive = ArchiveClaiming(Content, 10);
    // The bound on inflated bytes lies far below the member: only a read that stops at the claim
    // gives the message on the size.
    const TZipArchive Zip(Archive, 1 << 20);
    const std::string Message = ErrorOf([&] { Zip.Read("part.xml"); });
    EXPECT_NE(Message.find("nicht die angegebene Größe"), std::string::npos) << Message;

    const std::string Shorter = ArchiveClaiming("<a/>", 100);
    const std::string ShorterMessage = ErrorOf([&] { TZipArchive(Shorter).Read("part.xml"); });
    EXPECT_NE(ShorterMessage.find("nicht die angegebene Größe"), std::string::npos) << ShorterMessage;
    // libzip finds a stored member that ends before its claim itself.
    const std::string ShorterStored = ArchiveClaiming("<a/>", 100, true);
    EXPECT_EQ(ErrorOf([&] { TZipArchive(ShorterStored).Read("part.xml"); }), "Archivteil nicht lesbar");
    const std::string Right = ArchiveClaiming("<a/>", 4);
    EXPECT_EQ(TZipArchive(Right).Read("part.xml"), QByteArray("<a/>"));
}

TEST(ZipArchive, TheBytesInflatedFromOneArchiveAreBounded)
{
    TZipWriter Writer;
    const QByteArray Member(600 << 10, 'x');
    Writer.Add("a.xml", Member);
    Writer.Add("b.xml", Member);
    const QByteArray Bytes = Writer.Close();
    const TZipArchive Zip(std::string_view(Bytes.constData(), std::size_t(Bytes.size())), 1 << 20);
    EXPECT_EQ(Zip.Read("a.xml"), Member);
    const std::string Message = ErrorOf([&] { Zip.Read("b.xml"); });
    EXPECT_NE(Message.find("entpackt zu mehr als 1 MB"), std::string::npos) << Message;
}

TEST(CellBudget, CountsTheBytesOfTextsBesideTheCells)
{
    // A long shared text in every cell of a 267 KB file took more than 6 GB before it ended in
    // "std::bad_alloc": the budget counted only cells.
    TCellBudget Budget(100);
    Budget.SpendText(10, 50);
    Budget.SpendText(CTextBytesPerBudgetCell * 90, 1);
    EXPECT_NE(ErrorOf([&] { Budget.SpendText(CTextBytesPerBudgetCell * 10); }).find("mehr Text"), std::string::npos);
    EXPECT_NE(ErrorOf([&] { Budget.SpendText(std::size_t(1) << 62, 8); }).find("mehr Text"), std::string::npos);
    Budget.Spend(49);
    EXPECT_NE(ErrorOf([&] { Budget.Spend(); }).find("mehr Zellen"), std::string::npos);
}
