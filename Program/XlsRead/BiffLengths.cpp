#include "BiffLengths.h"

#include <optional>

namespace Biff
{
namespace
{
std::uint8_t Byte(std::string_view AData, std::size_t AAt)
{
    return static_cast<std::uint8_t>(AData[AAt]);
}

std::uint16_t U16At(std::string_view AData, std::size_t AAt)
{
    return static_cast<std::uint16_t>(Byte(AData, AAt) | Byte(AData, AAt + 1) << 8);
}

// The size of the types that have one, in the version's form.
std::optional<std::size_t> FixedSize(std::uint16_t AType, bool ABiff8)
{
    switch (AType)
    {
    case rtEof:
    case 0x00E2: // INTERFACEEND
        return 0;
    case 0x000C: // CALCCOUNT
    case 0x000D: // CALCMODE
    case 0x000E: // PRECISION
    case 0x000F: // REFMODE
    case 0x0011: // ITERATION
    case 0x0012: // PROTECT
    case 0x0013: // PASSWORD
    case 0x0019: // WINDOWPROTECT
    case rtDateMode:
    case 0x002A: // PRINTHEADERS
    case 0x002B: // PRINTGRIDLINES
    case 0x0040: // BACKUP
    case rtCodePage:
    case 0x0055: // DEFCOLWIDTH
    case 0x005F: // SAVERECALC
    case 0x0063: // OBJPROTECT
    case 0x0081: // WSBOOL
    case 0x0082: // GRIDSET
    case 0x0083: // HCENTER
    case 0x0084: // VCENTER
    case 0x008D: // HIDEOBJ
    case 0x009C: // FNGROUPCOUNT
    case 0x00C1: // MMS
    case 0x00DA: // BOOKBOOL
    case 0x00DD: // SCENPROTECT
    case 0x0160: // USESELFS
    case 0x0161: // DSF
    case 0x01AF: // PROT4REV
    case 0x01B7: // REFRESHALL
    case 0x01BC: // PROT4REVPASS
        return 2;
    case 0x008C: // COUNTRY
    case 0x00A0: // SCL
    case 0x0225: // DEFAULTROWHEIGHT
        return 4;
    case 0x0201: // BLANK
        return 6;
    case 0x0010: // DELTA
    case 0x0026: // LEFTMARGIN
    case 0x0027: // RIGHTMARGIN
    case 0x0028: // TOPMARGIN
    case 0x0029: // BOTTOMMARGIN
    case 0x0080: // GUTS
    case 0x01C1: // RECALCID
    case rtBoolErr:
        return 8;
    case rtRk:
    case rtLabelSst:
        return 10;
    case rtNumber:
        return 14;
    case 0x0208: // ROW
    case 0x0236: // TABLE
        return 16;
    case 0x00A1: // SETUP
        return 34;
    case rtXf:
        return ABiff8 ? 20 : 16;
    case rtDimensions:
        return ABiff8 ? 14 : 10;
    default:
        return std::nullopt;
    }
}

// Whether the tokens of a formula (BIFF8) may be followed by data of their own: the values of an
// array constant, the ranges of a reference expression. Also where a token is one not known
// here, or the tokens do not end where their count says: that the length is wrong cannot be
// told then.
bool TokensTakeData(std::string_view ATokens)
{
    std::size_t At = 0;
    while (At < ATokens.size())
    {
        const std::uint8_t Token = Byte(ATokens, At++);
        std::size_t Size = 0;
        if (Token >= 0x20 && Token < 0x80)
            // The operand tokens, in each of their three classes.
            switch (Token & 0x1F)
            {
            case 0x01: // tFunc
            case 0x09: // tMemFunc
                Size = 2;
                break;
            case 0x02: // tFuncVar
                Size = 3;
                break;
            case 0x03: // tName
            case 0x04: // tRef
            case 0x0A: // tRefErr
            case 0x0C: // tRefN
                Size = 4;
                break;
            case 0x07: // tMemErr
            case 0x08: // tMemNoMem
            case 0x19: // tNameX
            case 0x1A: // tRef3d
            case 0x1C: // tRefErr3d
                Size = 6;
                break;
            case 0x05: // tArea
            case 0x0B: // tAreaErr
            case 0x0D: // tAreaN
                Size = 8;
                break;
            case 0x1B: // tArea3d
            case 0x1D: // tAreaErr3d
                Size = 10;
                break;
            default: // tArray and tMemArea take data after the tokens
                return true;
            }
        else if (Token >= 0x03 && Token <= 0x16)
            // Operators, parentheses and the missing argument.
            Size = 0;
        else
            switch (Token)
            {
            case 0x01: // tExp
            case 0x02: // tTbl
                Size = 4;
                break;
            case 0x17: // tStr: its characters, low bytes or UTF-16
                if (ATokens.size() - At < 2)
                    return true;
                Size = 2 + std::size_t(Byte(ATokens, At)) * ((Byte(ATokens, At + 1) & 0x01) ? 2 : 1);
                break;
            case 0x19: // tAttr; a choice lists the offsets of its arguments
                if (ATokens.size() - At < 3)
                    return true;
                Size = 3 + ((Byte(ATokens, At) & 0x04) ? 2 * (std::size_t(U16At(ATokens, At + 1)) + 1) : 0);
                break;
            case 0x1C: // tErr
            case 0x1D: // tBool
                Size = 1;
                break;
            case 0x1E: // tInt
                Size = 2;
                break;
            case 0x1F: // tNum
                Size = 8;
                break;
            default:
                return true;
            }
        if (ATokens.size() - At < Size)
            return true;
        At += Size;
    }
    return false;
}

// A record of a formula: its tokens follow their count at ACountAt. Data after the tokens only
// where a token takes it.
bool FormulaFits(std::string_view AData, std::size_t ACountAt, bool ABiff8)
{
    if (AData.size() < ACountAt + 2)
        return false;
    const std::size_t Tokens = U16At(AData, ACountAt);
    const std::size_t Rest = AData.size() - ACountAt - 2;
    if (Rest < Tokens)
        return false;
    // The tokens of BIFF5 have other sizes; its lengths are taken as they are.
    return Rest == Tokens || !ABiff8 || TokensTakeData(AData.substr(ACountAt + 2, Tokens));
}

// MULRK and MULBLANK: a row, the first column, an entry of AEntrySize bytes for each cell, the
// last column. The count in the length and the one in the columns must agree.
bool RunFits(std::string_view AData, std::size_t AEntrySize)
{
    if (AData.size() < 6 + AEntrySize || (AData.size() - 6) % AEntrySize != 0)
        return false;
    const std::size_t Count = (AData.size() - 6) / AEntrySize;
    return std::size_t(U16At(AData, AData.size() - 2)) + 1 == std::size_t(U16At(AData, 2)) + Count;
}

// HEADER and FOOTER: empty, or one text that fills the record.
bool PageTextFits(std::string_view AData, bool ABiff8)
{
    if (AData.empty())
        return true;
    if (!ABiff8)
        return AData.size() >= 1 && AData.size() == 1 + std::size_t(Byte(AData, 0));
    if (AData.size() < 3)
        return false;
    return AData.size() == 3 + std::size_t(U16At(AData, 0)) * ((Byte(AData, 2) & 0x01) ? 2 : 1);
}

// The types whose size the record's own fields give; nullopt for the others.
std::optional<bool> OwnSizeFits(std::uint16_t AType, std::string_view AData, bool ABiff8)
{
    switch (AType)
    {
    case rtMulRk:
        return RunFits(AData, 6);
    case rtMulBlank:
        return RunFits(AData, 2);
    case rtFormula:
        return FormulaFits(AData, 20, ABiff8);
    case rtSharedFormula:
        return FormulaFits(AData, 8, ABiff8);
    case rtArray:
        return FormulaFits(AData, 12, ABiff8);
    case rtDbCell:
        return AData.size() >= 4 && AData.size() % 2 == 0;
    case rtMergedCells:
        return AData.size() >= 2 && AData.size() == 2 + 8 * std::size_t(U16At(AData, 0));
    case rtSelection:
        return AData.size() >= 9 && AData.size() == 9 + 6 * std::size_t(U16At(AData, 7));
    case rtHeader:
    case rtFooter:
        return PageTextFits(AData, ABiff8);
    case 0x007D: // COLINFO: writers of old left out its last byte, which is not used
        return AData.size() == 11 || AData.size() == 12;
    case rtWindow2:
        // A chart sheet's is shorter in BIFF8 too.
        return AData.size() == 10 || (ABiff8 && AData.size() == 18);
    default:
        return std::nullopt;
    }
}
} // namespace

bool KnownType(const TRecord& ARecord)
{
    // The record types below the later additions, in ranges of neighbours.
    static constexpr std::uint16_t CKnown[][2] = {
        {0x0006, 0x0006}, {0x000A, 0x001D}, {0x0022, 0x0023}, {0x0026, 0x002B}, {0x002F, 0x002F}, {0x0031, 0x0031},
        {0x0033, 0x0033}, {0x003C, 0x0042}, {0x004D, 0x004D}, {0x0050, 0x0052}, {0x0055, 0x0055}, {0x0059, 0x0063},
        {0x007D, 0x007D}, {0x0080, 0x0086}, {0x0088, 0x0088}, {0x008C, 0x0099}, {0x009A, 0x00A1}, {0x00A9, 0x00A9},
        {0x00AB, 0x00AF}, {0x00B0, 0x00B9}, {0x00BD, 0x00D9}, {0x00DA, 0x00F9}, {0x00FB, 0x0100}, {0x0103, 0x0103},
        {0x0122, 0x0122}, {0x0137, 0x0154}, {0x015F, 0x0161}, {0x0191, 0x0198}, {0x01A9, 0x01C2}, {0x0200, 0x0208},
        {0x020B, 0x020B}, {0x0218, 0x0218}, {0x0221, 0x0225}, {0x0231, 0x0231}, {0x0236, 0x0236}, {0x023E, 0x023E},
        {0x027E, 0x027E}, {0x0293, 0x0293}, {0x0406, 0x0406}, {0x0409, 0x0409}, {0x041E, 0x041E}, {0x0443, 0x0443},
        {0x04BC, 0x04BC}, {0x0800, 0x084F}};
    for (const auto& Range : CKnown)
        if (ARecord.Type >= Range[0] && ARecord.Type <= Range[1])
            return true;
    // The later additions begin by repeating their type.
    const std::string_view Data = ARecord.Pieces.front();
    return ARecord.Type >= 0x0850 && ARecord.Type <= 0x08FF && Data.size() >= 2 && U16At(Data, 0) == ARecord.Type;
}

bool LengthFits(const TRecord& ARecord, bool ABiff8)
{
    const std::size_t Length = ARecord.Pieces.front().size();
    if (const std::optional<std::size_t> Size = FixedSize(ARecord.Type, ABiff8))
    {
        if (ARecord.Pieces.size() != 1)
            return false;
        // LibreOffice writes BOOLERR with a byte more.
        return Length == *Size || (ARecord.Type == rtBoolErr && Length == *Size + 1);
    }
    const std::optional<bool> Fits = OwnSizeFits(ARecord.Type, ARecord.Pieces.front(), ABiff8);
    // The data of a formula may go on in CONTINUE records and is then taken as it is; the other
    // records checked here always fit into one.
    if (ARecord.Pieces.size() != 1)
        return !Fits || ARecord.Type == rtFormula || ARecord.Type == rtSharedFormula || ARecord.Type == rtArray;
    return Fits.value_or(true);
}
} // namespace Biff
