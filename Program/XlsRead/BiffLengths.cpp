/*
 * Judges whether the length of a record in a BIFF5 or BIFF8 workbook stream is one its type
 * allows, and whether the type is known at all. LengthFits first limits every piece of the record,
 * then asks FixedSize, and only for a type without a fixed size asks OwnSizeFits, which works the
 * size out from counts inside the record. A type that neither of them lists passes. KnownType and
 * RecordName search one table sorted by type. The byte readers check no bounds, so the size has to
 * be tested before they are called. Nothing is stored between calls, so the public functions may
 * be called in any order.
 */
#include "BiffLengths.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>

namespace Biff
{
namespace
{
// AAt must be below AData.size(): the index is not checked, and reading past the end of a
// string_view is undefined.
std::uint8_t Byte(std::string_view AData, std::size_t AAt)
{
    // Plain char may be signed. Without the cast a byte of 0xE0 could turn negative and, widened
    // to std::size_t, become an enormous count.
    return static_cast<std::uint8_t>(AData[AAt]);
}

// Reads the low byte first, whatever the byte order of the machine: the bytes 34 12 give 0x1234.
// Both AAt and AAt + 1 must lie inside AData.
std::uint16_t U16At(std::string_view AData, std::size_t AAt)
{
    // The shift binds tighter than the or, and it works on an int, so the high byte loses no bits
    // before the cast narrows the sum to 16 bits.
    return static_cast<std::uint16_t>(Byte(AData, AAt) | Byte(AData, AAt + 1) << 8);
}

// The size of the types that have one, in the version's form.
std::optional<std::size_t> FixedSize(std::uint16_t AType, bool ABiff8)
{
    // No value and the value 0 mean different things: 0 demands a record without data, no value
    // means that the size is not settled here. LengthFits goes on to OwnSizeFits only without a
    // value, so a rule there for a type listed here would not be reached.
    switch (AType)
    {
    // These records are mere marks in the stream; a single byte of data makes LengthFits refuse
    // them.
    case rtEof:
    case 0x00E2: // INTERFACEEND
    case 0x01C0: // EXCEL9FILE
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
    // A cell record starts with row, column and format index of two bytes each, which is all a
    // blank cell has. RK and LABELSST add four bytes and come to 10, NUMBER adds an eight-byte
    // double and comes to 14.
    case 0x0201: // BLANK
        return 6;
    case 0x0010: // DELTA
    case 0x0026: // LEFTMARGIN
    case 0x0027: // RIGHTMARGIN
    case 0x0028: // TOPMARGIN
    case 0x0029: // BOTTOMMARGIN
    case 0x0080: // GUTS
    case 0x01C1: // RECALCID
    // LengthFits lets 9 bytes pass for this type as well. That tolerance is kept there, so that
    // this function answers with one size for each type and version.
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
    case 0x003D: // WINDOW1
        return 18;
    case 0x00A1: // SETUP
        return 34;
    // The BOF itself depends on the version, so the caller must have found out the version before
    // it has this record checked.
    case rtBof:
        return ABiff8 ? 16 : 8;
    case rtInterfaceHdr:
        // BIFF8 names the code page of the interface in it.
        return ABiff8 ? 2 : 0;
    case rtXf:
        return ABiff8 ? 20 : 16;
    // The first and last row take four bytes each in BIFF8 and two in BIFF5, which makes the
    // difference of 4.
    case rtDimensions:
        return ABiff8 ? 14 : 10;
    default:
        // This is no refusal: the caller then looks for a size given by the record's own fields.
        return std::nullopt;
    }
}

// Whether the tokens of a formula (BIFF8) may be followed by data of their own: the values of an
// array constant, the ranges of a reference expression. Also where a token is one not known
// here, or the tokens do not end where their count says: that the length is wrong cannot be
// told then.
bool TokensTakeData(std::string_view ATokens)
{
    // Walks from token to token, skipping the operand bytes of each. The answer is false only when
    // each token is known and the last one ends exactly at the end. A1+1 as 44 with four bytes, 1E
    // with two and 03 moves At from 0 to 5, 8 and 9, the end, so no data may follow. True means
    // only that extra bytes cannot be held against the record.
    std::size_t At = 0;
    while (At < ATokens.size())
    {
        // At moves past the token byte here, so the sizes below count the operand bytes alone, and
        // At already stands on the first of them.
        const std::uint8_t Token = Byte(ATokens, At++);
        std::size_t Size = 0;
        // Bits 0x60 hold the class and the low five bits the token: 0x24, 0x44 and 0x64 all become
        // 0x04. A token from 0x80 up goes to the last switch instead, which does not know it and
        // answers true.
        if (Token >= 0x20 && Token < 0x80)
            // The operand tokens, in each of their three classes.
            switch (Token & 0x1F)
            {
            case 0x01: // tFunc
            // The two bytes are the length of the expression that follows. Its tokens stand in the
            // same list, so they are not skipped here but walked like the others.
            case 0x09: // tMemFunc
                Size = 2;
                break;
            // One byte for the number of arguments and two for the function. tFunc needs no such
            // number, as its functions take a fixed one.
            case 0x02: // tFuncVar
                Size = 3;
                break;
            case 0x03: // tName
            case 0x04: // tRef
            case 0x0A: // tRefErr
            case 0x0C: // tRefN
                Size = 4;
                break;
            // As with tMemFunc, the expression these two introduce follows as ordinary tokens, so
            // only their own six bytes are skipped.
            case 0x07: // tMemErr
            case 0x08: // tMemNoMem
            // The masked 0x19 stands for 0x39, 0x59 and 0x79. The unmasked 0x19 is tAttr, which
            // lies below 0x20 and is handled in the last switch.
            case 0x19: // tNameX
            // The two bytes that name the sheet come before the four of a plain reference.
            case 0x1A: // tRef3d
            case 0x1C: // tRefErr3d
                Size = 6;
                break;
            // Two rows and two columns of two bytes each.
            case 0x05: // tArea
            case 0x0B: // tAreaErr
            case 0x0D: // tAreaN
                Size = 8;
                break;
            // An area of eight bytes after the two that name the sheet.
            case 0x1B: // tArea3d
            case 0x1D: // tAreaErr3d
                Size = 10;
                break;
            // One such token settles the answer, so the walk stops without knowing its size. An
            // operand token that is not listed ends here too.
            default: // tArray and tMemArea take data after the tokens
                return true;
            }
        else if (Token >= 0x03 && Token <= 0x16)
            // Operators, parentheses and the missing argument.
            Size = 0;
        else
            switch (Token)
            {
            // Both only point at the cell where the formula proper is kept, by a row and a column
            // of two bytes each.
            case 0x01: // tExp
            case 0x02: // tTbl
                Size = 4;
                break;
            case 0x17: // tStr: its characters, low bytes or UTF-16
                // The count and the flags must both be there before the next line reads them; a
                // string cut short here counts as not decidable.
                if (ATokens.size() - At < 2)
                    return true;
                // The count is of characters, not bytes, and the low bit of the flags doubles the
                // width. Two characters take 2 + 2 = 4 bytes, or 2 + 4 = 6 in UTF-16. The two
                // leading bytes are the count and the flags.
                Size = 2 + std::size_t(Byte(ATokens, At)) * ((Byte(ATokens, At + 1) & 0x01) ? 2 : 1);
                break;
            case 0x19: // tAttr; a choice lists the offsets of its arguments
                // The flags byte and the 16-bit number after it are both read below, so three
                // bytes must be left.
                if (ATokens.size() - At < 3)
                    return true;
                // Bit 0x04 marks the choice. Its number of arguments is followed by one offset
                // more than that, hence the + 1: three arguments take 3 + 2 * 4 = 11 bytes.
                // Without the bit the token has just its three bytes. The count is widened first,
                // so the sum is worked out in std::size_t.
                Size = 3 + ((Byte(ATokens, At) & 0x04) ? 2 * (std::size_t(U16At(ATokens, At + 1)) + 1) : 0);
                break;
            case 0x1C: // tErr
            case 0x1D: // tBool
                Size = 1;
                break;
            case 0x1E: // tInt
                Size = 2;
                break;
            // An eight-byte double.
            case 0x1F: // tNum
                Size = 8;
                break;
            default:
                return true;
            }
        // Compares with what is left rather than adding to At; as At does not pass the end, the
        // subtraction cannot wrap. An operand that would run over the end means that the token
        // count or a size is not understood, and the answer is then the lenient one.
        if (ATokens.size() - At < Size)
            return true;
        // The check above keeps At at or before the end. The token byte alone moves it on by one,
        // so the loop ends even where Size is 0.
        At += Size;
    }
    // Reached when the last token ended exactly on the end, and also for an empty list of tokens.
    return false;
}

// A record of a formula: its tokens follow their count at ACountAt. Data after the tokens only
// where a token takes it.
bool FormulaFits(std::string_view AData, std::size_t ACountAt, bool ABiff8)
{
    // The two bytes of the count must be there before they are read, and this also keeps the
    // subtraction below from wrapping.
    if (AData.size() < ACountAt + 2)
        return false;
    // The count is in bytes, not in tokens, so it can be compared directly with the rest of the
    // record.
    const std::size_t Tokens = U16At(AData, ACountAt);
    const std::size_t Rest = AData.size() - ACountAt - 2;
    // Too few bytes are refused in both versions. With the count at 20, a record of 31 bytes
    // leaves a rest of 9: a count of 10 fails here and 9 fits exactly. A count of 7 leaves two
    // bytes over, which pass in BIFF5, or in BIFF8 where TokensTakeData answers true.
    if (Rest < Tokens)
        return false;
    // The tokens of BIFF5 have other sizes; its lengths are taken as they are.
    return Rest == Tokens || !ABiff8 || TokensTakeData(AData.substr(ACountAt + 2, Tokens));
}

// MULRK and MULBLANK: a row, the first column, an entry of AEntrySize bytes for each cell, the
// last column. The count in the length and the one in the columns must agree.
bool RunFits(std::string_view AData, std::size_t AEntrySize)
{
    // The 6 bytes are row, first column and last column. At least one entry is demanded, and the
    // first test must stay in front, since AData.size() - 6 would wrap for a shorter record.
    if (AData.size() < 6 + AEntrySize || (AData.size() - 6) % AEntrySize != 0)
        return false;
    // The division leaves no remainder after the test above, so Count is the exact number of
    // cells.
    const std::size_t Count = (AData.size() - 6) / AEntrySize;
    // The last column stands in the final two bytes. Columns 2 to 4 in a MULRK are 3 entries in 6
    // + 18 = 24 bytes, and 4 + 1 == 2 + 3 holds. Adding on both sides avoids a difference that
    // could wrap. A last column before the first cannot pass, because Count is at least 1.
    return std::size_t(U16At(AData, AData.size() - 2)) + 1 == std::size_t(U16At(AData, 2)) + Count;
}

// HEADER and FOOTER: empty, or one text that fills the record.
bool PageTextFits(std::string_view AData, bool ABiff8)
{
    // A page without a header or footer text may have the record with no data. TextFills would
    // refuse that, which is why these two types have a function of their own.
    if (AData.empty())
        return true;
    // One byte of count, then one byte for each character: a text of 4 characters makes a record
    // of 5 bytes.
    if (!ABiff8)
        return AData.size() >= 1 && AData.size() == 1 + std::size_t(Byte(AData, 0));
    // Two bytes of count and one of flags come before the characters, even where the count is 0.
    if (AData.size() < 3)
        return false;
    // Four characters need 3 + 4 = 7 bytes, or 3 + 8 = 11 when the low bit of the flags says two
    // bytes each.
    return AData.size() == 3 + std::size_t(U16At(AData, 0)) * ((Byte(AData, 2) & 0x01) ? 2 : 1);
}

// A record of a fixed part and a text after it that fills the record: the text's character count
// at ACountAt, in one byte or two, then in BIFF8 a byte of flags and the characters in one byte
// or two each, in BIFF5 a byte each.
bool TextFills(std::string_view AData, std::size_t ACountAt, int ACountBytes, bool ABiff8)
{
    // Head is everything before the first character. For a FONT, with its count of one byte at 14,
    // that is 16 bytes in BIFF8 and 15 in BIFF5.
    const std::size_t Head = ACountAt + std::size_t(ACountBytes) + (ABiff8 ? 1 : 0);
    // With Head bytes present, the count and in BIFF8 the flags byte at Head - 1 can be read
    // below.
    if (AData.size() < Head)
        return false;
    // A value of ACountBytes other than 1 reads two bytes, so callers must pass 1 or 2 for Head to
    // agree with what is read.
    const std::size_t Count = ACountBytes == 1 ? Byte(AData, ACountAt) : U16At(AData, ACountAt);
    // ABiff8 is asked first because BIFF5 has no flags: there Head - 1 is a byte of the count, and
    // an odd count would double the width.
    const std::size_t Width = ABiff8 && (Byte(AData, Head - 1) & 0x01) ? 2 : 1;
    // The length must match to the byte. A font name of 5 characters in BIFF8 gives 16 + 5 = 21,
    // or 16 + 10 = 26 in two-byte characters; 22 is refused.
    return AData.size() == Head + Count * Width;
}

// A record of a count at its start and as many entries of AEntrySize after it.
bool CountedFits(std::string_view AData, std::size_t AEntrySize)
{
    // The first test protects the read of the count. A count of 0 is allowed and makes a record of
    // exactly two bytes.
    return AData.size() >= 2 && AData.size() == 2 + AEntrySize * std::size_t(U16At(AData, 0));
}

// The types whose size the record's own fields give; nullopt for the others.
std::optional<bool> OwnSizeFits(std::uint16_t AType, std::string_view AData, bool ABiff8)
{
    // There are three answers: fits, does not fit, and no rule for this type. AData is the first
    // piece only and may be empty, so each rule tests the size before it reads a field.
    switch (AType)
    {
    // An entry is a format index of two bytes and an RK number of four.
    case rtMulRk:
        return RunFits(AData, 6);
    // A blank cell has only its format index, so an entry is two bytes.
    case rtMulBlank:
        return RunFits(AData, 2);
    // The second argument is where the token count stands, which is all that differs between the
    // three formula records. The shortest that can pass are thus 22 bytes here, 10 for the shared
    // formula and 14 for the array.
    case rtFormula:
        return FormulaFits(AData, 20, ABiff8);
    case rtSharedFormula:
        return FormulaFits(AData, 8, ABiff8);
    case rtArray:
        return FormulaFits(AData, 12, ABiff8);
    // The number of rows is not in the record, so only the bounds and the evenness can be checked.
    // Three rows give 4 + 2 * 3 = 10 bytes, the longest allowed is 68, and 69 or 70 are refused.
    case rtDbCell:
        // The offset of its block's first ROW, then one offset for each row of the block, of
        // 32 rows at most.
        return AData.size() >= 4 && AData.size() % 2 == 0 && AData.size() <= 4 + 2 * 32;
    case 0x020B: // INDEX: its fixed part, then where each block's DBCELL is
    {
        // The fixed part is tested first, so the difference cannot wrap. With five blocks the
        // record has 16 + 20 = 36 bytes in BIFF8 and 12 + 20 = 32 in BIFF5.
        const std::size_t Fixed = ABiff8 ? 16 : 12;
        return AData.size() >= Fixed && (AData.size() - Fixed) % 4 == 0;
    }
    // Three buckets make 2 + 24 = 26 bytes. The number of strings per bucket is not used, as the
    // number of buckets does not follow from this record alone.
    case 0x00FF: // EXTSST: the strings per bucket, then 8 bytes for each bucket
        return AData.size() >= 2 && (AData.size() - 2) % 8 == 0;
    // No count is stored with the numbers, so an even length is all that can be asked; an empty
    // record passes too.
    case 0x013D: // TABID: a number for each sheet
        return AData.size() % 2 == 0;
    // The name's count is a single byte in both versions, here at offset 14.
    case rtFont: // its attributes, then its name
        return TextFills(AData, 14, 1, ABiff8);
    case 0x0293: // STYLE: a built-in style by its number, another by its name
        // The high bit of the first field marks a built-in style, which has no text and is exactly
        // four bytes long. The size is tested first, because the record may be too short to hold
        // the field.
        if (AData.size() >= 2 && (U16At(AData, 0) & 0x8000) != 0)
            return AData.size() == 4;
        // Takes the named styles and also a record under two bytes, which TextFills refuses as
        // shorter than its head. The count has two bytes in BIFF8 and one in BIFF5, so the head is
        // 5 or 3 bytes; a name of 7 characters makes 12 or 10.
        return TextFills(AData, 2, ABiff8 ? 2 : 1, ABiff8);
    // A palette of 56 colours has 2 + 56 * 4 = 226 bytes.
    case 0x0092: // PALETTE: four bytes for each colour
        return CountedFits(AData, 4);
    case 0x0017: // EXTERNSHEET: in BIFF8 six bytes for each sheet referred to; in BIFF5 a text
        // No value makes LengthFits accept the BIFF5 form at whatever length the general limit
        // permits. The explicit std::optional is needed because bool and std::nullopt have no
        // common type for the conditional.
        return ABiff8 ? std::optional<bool>(CountedFits(AData, 6)) : std::nullopt;
    // A range has first and last row and first and last column of two bytes each, so two merged
    // ranges make 2 + 16 = 18 bytes.
    case rtMergedCells:
        return CountedFits(AData, 8);
    case rtSelection:
        // The count stands at 7, behind the fields for the pane and the active cell, so nine bytes
        // must be there first. A range takes six bytes, as its columns have one byte each; one
        // selected range makes a record of 15.
        return AData.size() >= 9 && AData.size() == 9 + 6 * std::size_t(U16At(AData, 7));
    case rtHeader:
    case rtFooter:
        return PageTextFits(AData, ABiff8);
    case 0x007D: // COLINFO: writers of old left out its last byte, which is not used
        return AData.size() == 11 || AData.size() == 12;
    // The kind of sheet is not known here, so in BIFF8 the short form passes for every sheet, not
    // just for a chart's. In BIFF5 only 10 bytes pass.
    case rtWindow2:
        // A chart sheet's is shorter in BIFF8 too.
        return AData.size() == 10 || (ABiff8 && AData.size() == 18);
    default:
        // LengthFits reads this as no objection and lets the record pass.
        return std::nullopt;
    }
}
// Every record type the format defines for a workbook stream of BIFF5 or BIFF8, by its name in
// the format's documentation, ordered by type.
struct TRecordKind
{
    // The key by which FindKind searches.
    std::uint16_t Type;
    // Points to a string literal, which lives as long as the program, so nobody frees it.
    const char* Name;
};

// The types must keep rising without repeats: FindKind searches by halves, and an entry out of
// place could hide itself or others. Being listed makes a type known but gives it no length rule.
// NAME, for one, stands only here, while a size needs its own case in FixedSize or OwnSizeFits.
// Entries whose high byte is 0x10 are the chart records that KnownType confines to charts.
constexpr TRecordKind CRecordKinds[] = {{0x0006, "FORMULA"},
                                        {0x000A, "EOF"},
                                        {0x000C, "CALCCOUNT"},
                                        {0x000D, "CALCMODE"},
                                        {0x000E, "PRECISION"},
                                        {0x000F, "REFMODE"},
                                        {0x0010, "DELTA"},
                                        {0x0011, "ITERATION"},
                                        {0x0012, "PROTECT"},
                                        {0x0013, "PASSWORD"},
                                        {0x0014, "HEADER"},
                                        {0x0015, "FOOTER"},
                                        {0x0016, "EXTERNCOUNT"},
                                        {0x0017, "EXTERNSHEET"},
                                        {0x0018, "NAME"},
                                        {0x0019, "WINDOWPROTECT"},
                                        {0x001A, "VERTICALPAGEBREAKS"},
                                        {0x001B, "HORIZONTALPAGEBREAKS"},
                                        {0x001C, "NOTE"},
                                        {0x001D, "SELECTION"},
                                        {0x0022, "DATEMODE"},
                                        {0x0023, "EXTERNNAME"},
                                        {0x0026, "LEFTMARGIN"},
                                        {0x0027, "RIGHTMARGIN"},
                                        {0x0028, "TOPMARGIN"},
                                        {0x0029, "BOTTOMMARGIN"},
                                        {0x002A, "PRINTHEADERS"},
                                        {0x002B, "PRINTGRIDLINES"},
                                        {0x002F, "FILEPASS"},
                                        {0x0031, "FONT"},
                                        {0x0033, "PRINTSIZE"},
                                        {0x003C, "CONTINUE"},
                                        {0x003D, "WINDOW1"},
                                        {0x0040, "BACKUP"},
                                        {0x0041, "PANE"},
                                        {0x0042, "CODEPAGE"},
                                        {0x004D, "PLS"},
                                        {0x0050, "DCON"},
                                        {0x0051, "DCONREF"},
                                        {0x0052, "DCONNAME"},
                                        {0x0055, "DEFCOLWIDTH"},
                                        {0x0059, "XCT"},
                                        {0x005A, "CRN"},
                                        {0x005B, "FILESHARING"},
                                        {0x005C, "WRITEACCESS"},
                                        {0x005D, "OBJ"},
                                        {0x005E, "UNCALCED"},
                                        {0x005F, "SAVERECALC"},
                                        {0x0060, "TEMPLATE"},
                                        {0x0061, "INTL"},
                                        {0x0063, "OBJPROTECT"},
                                        {0x007D, "COLINFO"},
                                        {0x0080, "GUTS"},
                                        {0x0081, "WSBOOL"},
                                        {0x0082, "GRIDSET"},
                                        {0x0083, "HCENTER"},
                                        {0x0084, "VCENTER"},
                                        {0x0085, "BOUNDSHEET"},
                                        {0x0086, "WRITEPROT"},
                                        {0x008C, "COUNTRY"},
                                        {0x008D, "HIDEOBJ"},
                                        {0x0090, "SORT"},
                                        {0x0091, "SUB"},
                                        {0x0092, "PALETTE"},
                                        {0x0094, "LHRECORD"},
                                        {0x0095, "LHNGRAPH"},
                                        {0x0096, "SOUND"},
                                        {0x0097, "SYNC"},
                                        {0x0098, "LPR"},
                                        {0x0099, "STANDARDWIDTH"},
                                        {0x009A, "FNGROUPNAME"},
                                        {0x009B, "FILTERMODE"},
                                        {0x009C, "FNGROUPCOUNT"},
                                        {0x009D, "AUTOFILTERINFO"},
                                        {0x009E, "AUTOFILTER"},
                                        {0x00A0, "SCL"},
                                        {0x00A1, "SETUP"},
                                        {0x00A9, "COORDLIST"},
                                        {0x00AB, "GCW"},
                                        {0x00AE, "SCENARIO"},
                                        {0x00AF, "SCENMAN"},
                                        {0x00B0, "SXVIEW"},
                                        {0x00B1, "SXVD"},
                                        {0x00B2, "SXVI"},
                                        {0x00B4, "SXIVD"},
                                        {0x00B5, "SXLI"},
                                        {0x00B6, "SXPI"},
                                        {0x00B8, "DOCROUTE"},
                                        {0x00B9, "RECIPNAME"},
                                        {0x00BD, "MULRK"},
                                        {0x00BE, "MULBLANK"},
                                        {0x00BF, "TOOLBARHDR"},
                                        {0x00C0, "TOOLBAREND"},
                                        {0x00C1, "MMS"},
                                        {0x00C2, "ADDMENU"},
                                        {0x00C3, "DELMENU"},
                                        {0x00C5, "SXDI"},
                                        {0x00C6, "SXDB"},
                                        {0x00C7, "SXFDB"},
                                        {0x00C8, "SXDBB"},
                                        {0x00C9, "SXNUM"},
                                        {0x00CA, "SXBOOL"},
                                        {0x00CB, "SXERR"},
                                        {0x00CC, "SXINT"},
                                        {0x00CD, "SXSTRING"},
                                        {0x00CE, "SXDTR"},
                                        {0x00CF, "SXNIL"},
                                        {0x00D0, "SXTBL"},
                                        {0x00D1, "SXTBRGIITM"},
                                        {0x00D2, "SXTBPG"},
                                        {0x00D3, "OBPROJ"},
                                        {0x00D5, "SXSTREAMID"},
                                        {0x00D6, "RSTRING"},
                                        {0x00D7, "DBCELL"},
                                        {0x00D8, "SXRNG"},
                                        {0x00D9, "SXISXOPER"},
                                        {0x00DA, "BOOKBOOL"},
                                        {0x00DC, "PARAMQRY"},
                                        {0x00DD, "SCENPROTECT"},
                                        {0x00DE, "OLESIZE"},
                                        {0x00E0, "XF"},
                                        {0x00E1, "INTERFACEHDR"},
                                        {0x00E2, "INTERFACEEND"},
                                        {0x00E3, "SXVS"},
                                        {0x00E5, "MERGEDCELLS"},
                                        {0x00E9, "BITMAP"},
                                        {0x00EB, "MSODRAWINGGROUP"},
                                        {0x00EC, "MSODRAWING"},
                                        {0x00ED, "MSODRAWINGSELECTION"},
                                        {0x00EF, "PHONETICPR"},
                                        {0x00F0, "SXRULE"},
                                        {0x00F1, "SXEX"},
                                        {0x00F2, "SXFILT"},
                                        {0x00F4, "SXDXF"},
                                        {0x00F5, "SXITM"},
                                        {0x00F6, "SXNAME"},
                                        {0x00F7, "SXSELECT"},
                                        {0x00F8, "SXPAIR"},
                                        {0x00F9, "SXFMLA"},
                                        {0x00FB, "SXFORMAT"},
                                        {0x00FC, "SST"},
                                        {0x00FD, "LABELSST"},
                                        {0x00FF, "EXTSST"},
                                        {0x0100, "SXVDEX"},
                                        {0x0103, "SXFORMULA"},
                                        {0x0122, "SXDBEX"},
                                        {0x0137, "CHTRINSERT"},
                                        {0x0138, "CHTRINFO"},
                                        {0x013B, "CHTRCELLCONTENT"},
                                        {0x013D, "TABID"},
                                        {0x013E, "CHTRMOVERANGE"},
                                        {0x013F, "CHTRSORT"},
                                        {0x0140, "CHTRINSERTTAB"},
                                        {0x014A, "CHTRFORMAT"},
                                        {0x014B, "CHTRAUTOFORMAT"},
                                        {0x014D, "CHTRRENAMETAB"},
                                        {0x014E, "CHTRMOVEBEGIN"},
                                        {0x014F, "CHTRMOVEEND"},
                                        {0x0150, "CHTRINSDELBEGIN"},
                                        {0x0151, "CHTRINSDELEND"},
                                        {0x0152, "CHTRCONFLICT"},
                                        {0x0153, "CHTRNAME"},
                                        {0x0154, "CHTRNOTE"},
                                        {0x015F, "LABELRANGES"},
                                        {0x0160, "USESELFS"},
                                        {0x0161, "DSF"},
                                        {0x0191, "USERSVIEW"},
                                        {0x0192, "USERBVIEWCOUNT"},
                                        {0x0193, "USERINFO"},
                                        {0x0194, "USREXCL"},
                                        {0x0195, "FILELOCK"},
                                        {0x0196, "CHTRHEADER"},
                                        {0x0197, "CHTRUSERS"},
                                        {0x0198, "USRCHK"},
                                        {0x01A9, "USERBVIEW"},
                                        {0x01AA, "USERSVIEWBEGIN"},
                                        {0x01AB, "USERSVIEWEND"},
                                        {0x01AC, "RRDUSERVIEW"},
                                        {0x01AD, "QSI"},
                                        {0x01AE, "SUPBOOK"},
                                        {0x01AF, "PROT4REV"},
                                        {0x01B0, "CONDFMT"},
                                        {0x01B1, "CF"},
                                        {0x01B2, "DVAL"},
                                        {0x01B5, "DCONBIN"},
                                        {0x01B6, "TXO"},
                                        {0x01B7, "REFRESHALL"},
                                        {0x01B8, "HLINK"},
                                        {0x01B9, "LEL"},
                                        {0x01BA, "CODENAME"},
                                        {0x01BB, "SXFDBTYPE"},
                                        {0x01BC, "PROT4REVPASS"},
                                        {0x01BD, "OBNOMACROS"},
                                        {0x01BE, "DV"},
                                        {0x01C0, "EXCEL9FILE"},
                                        {0x01C1, "RECALCID"},
                                        {0x01C2, "ENTEXU2"},
                                        {0x0200, "DIMENSIONS"},
                                        {0x0201, "BLANK"},
                                        {0x0203, "NUMBER"},
                                        {0x0204, "LABEL"},
                                        {0x0205, "BOOLERR"},
                                        {0x0207, "STRING"},
                                        {0x0208, "ROW"},
                                        {0x020B, "INDEX"},
                                        {0x0221, "ARRAY"},
                                        {0x0225, "DEFAULTROWHEIGHT"},
                                        {0x0236, "TABLEOP"},
                                        {0x023E, "WINDOW2"},
                                        {0x027E, "RK"},
                                        {0x0293, "STYLE"},
                                        {0x041E, "FORMAT"},
                                        {0x04BC, "SHAREDFMLA"},
                                        {0x0800, "HLINKTOOLTIP"},
                                        {0x0801, "WEBPUB"},
                                        {0x0802, "QSISXTAG"},
                                        {0x0803, "DBQUERYEXT"},
                                        {0x0804, "EXTSTRING"},
                                        {0x0805, "TXTQUERY"},
                                        {0x0806, "QSIR"},
                                        {0x0807, "QSIF"},
                                        {0x0808, "RRDTQSIF"},
                                        {0x0809, "BOF"},
                                        {0x080A, "OLEDBCONN"},
                                        {0x080B, "WOPT"},
                                        {0x080C, "SXVIEWEX"},
                                        {0x080D, "SXTH"},
                                        {0x080E, "SXPIEX"},
                                        {0x080F, "SXVDTEX"},
                                        {0x0810, "SXVIEWEX9"},
                                        {0x0812, "CONTINUEFRT"},
                                        {0x0813, "REALTIMEDATA"},
                                        {0x0850, "CHARTFRTINFO"},
                                        {0x0851, "FRTWRAPPER"},
                                        {0x0852, "STARTBLOCK"},
                                        {0x0853, "ENDBLOCK"},
                                        {0x0854, "STARTOBJECT"},
                                        {0x0855, "ENDOBJECT"},
                                        {0x0856, "CATLAB"},
                                        {0x0857, "YMULT"},
                                        {0x0858, "SXVIEWLINK"},
                                        {0x0859, "PIVOTCHARTBITS"},
                                        {0x085A, "FRTFONTLIST"},
                                        {0x0862, "SHEETEXT"},
                                        {0x0863, "BOOKEXT"},
                                        {0x0864, "SXADDL"},
                                        {0x0865, "CRERR"},
                                        {0x0866, "HFPICTURE"},
                                        {0x0867, "FEATHDR"},
                                        {0x0868, "FEAT"},
                                        {0x086A, "DATALABEXT"},
                                        {0x086B, "DATALABEXTCONTENTS"},
                                        {0x086C, "CELLWATCH"},
                                        {0x0871, "FEATHDR11"},
                                        {0x0872, "FEAT11"},
                                        {0x0874, "DROPDOWNOBJIDS"},
                                        {0x0875, "CONTINUEFRT11"},
                                        {0x0876, "DCONN"},
                                        {0x0877, "LIST12"},
                                        {0x0878, "FEAT12"},
                                        {0x0879, "CONDFMT12"},
                                        {0x087A, "CF12"},
                                        {0x087B, "CFEX"},
                                        {0x087C, "XFCRC"},
                                        {0x087D, "XFEXT"},
                                        {0x087E, "AUTOFILTER12"},
                                        {0x087F, "CONTINUEFRT12"},
                                        {0x0884, "MDTINFO"},
                                        {0x0885, "MDXSTR"},
                                        {0x0886, "MDXTUPLE"},
                                        {0x0887, "MDXSET"},
                                        {0x0888, "MDXPROP"},
                                        {0x0889, "MDXKPI"},
                                        {0x088A, "MDB"},
                                        {0x088B, "PLV"},
                                        {0x088C, "COMPAT12"},
                                        {0x088D, "DXF"},
                                        {0x088E, "TABLESTYLES"},
                                        {0x088F, "TABLESTYLE"},
                                        {0x0890, "TABLESTYLEELEMENT"},
                                        {0x0892, "STYLEEXT"},
                                        {0x0893, "NAMEPUBLISH"},
                                        {0x0894, "NAMECMT"},
                                        {0x0895, "SORTDATA"},
                                        {0x0896, "THEME"},
                                        {0x0897, "GUIDTYPELIB"},
                                        {0x0898, "FNGRP12"},
                                        {0x0899, "NAMEFNGRP12"},
                                        {0x089A, "MTRSETTINGS"},
                                        {0x089B, "COMPRESSPICTURES"},
                                        {0x089C, "HEADERFOOTER"},
                                        {0x089D, "CRTLAYOUT12"},
                                        {0x089E, "CRTMLFRT"},
                                        {0x089F, "CRTMLFRTCONTINUE"},
                                        {0x08A3, "FORCEFULLCALCULATION"},
                                        {0x08A4, "SHAPEPROPSSTREAM"},
                                        {0x08A5, "TEXTPROPSSTREAM"},
                                        {0x08A6, "RICHTEXTSTREAM"},
                                        {0x08A7, "CRTLAYOUT12A"},
                                        {0x1001, "CHUNITS"},
                                        {0x1002, "CHCHART"},
                                        {0x1003, "CHSERIES"},
                                        {0x1006, "CHDATAFORMAT"},
                                        {0x1007, "CHLINEFORMAT"},
                                        {0x1009, "CHMARKERFORMAT"},
                                        {0x100A, "CHAREAFORMAT"},
                                        {0x100B, "CHPIEFORMAT"},
                                        {0x100C, "CHATTACHEDLABEL"},
                                        {0x100D, "CHSTRING"},
                                        {0x1014, "CHTYPEGROUP"},
                                        {0x1015, "CHLEGEND"},
                                        {0x1016, "CHSERIESLIST"},
                                        {0x1017, "CHBAR"},
                                        {0x1018, "CHLINE"},
                                        {0x1019, "CHPIE"},
                                        {0x101A, "CHAREA"},
                                        {0x101B, "CHSCATTER"},
                                        {0x101C, "CHCHARTLINE"},
                                        {0x101D, "CHAXIS"},
                                        {0x101E, "CHTICK"},
                                        {0x101F, "CHVALUERANGE"},
                                        {0x1020, "CHLABELRANGE"},
                                        {0x1021, "CHAXISLINE"},
                                        {0x1022, "CHFORMATLINK"},
                                        {0x1024, "CHDEFAULTTEXT"},
                                        {0x1025, "CHTEXT"},
                                        {0x1026, "CHFONT"},
                                        {0x1027, "CHOBJECTLINK"},
                                        {0x1032, "CHFRAME"},
                                        {0x1033, "CHBEGIN"},
                                        {0x1034, "CHEND"},
                                        {0x1035, "CHPLOTFRAME"},
                                        {0x103A, "CHCHART3D"},
                                        {0x103C, "CHPICFORMAT"},
                                        {0x103D, "CHDROPBAR"},
                                        {0x103E, "CHRADARLINE"},
                                        {0x103F, "CHSURFACE"},
                                        {0x1040, "CHRADARAREA"},
                                        {0x1041, "CHAXESSET"},
                                        {0x1043, "CHLEGENDEXCEPTION"},
                                        {0x1044, "CHPROPERTIES"},
                                        {0x1045, "CHSERGROUP"},
                                        {0x1046, "CHUSEDAXESSETS"},
                                        {0x1048, "CHPIVOTREF"},
                                        {0x104A, "CHSERPARENT"},
                                        {0x104B, "CHSERTRENDLINE"},
                                        {0x104E, "CHFORMAT"},
                                        {0x104F, "CHFRAMEPOS"},
                                        {0x1050, "CHFORMATRUNS"},
                                        {0x1051, "CHSOURCELINK"},
                                        {0x105B, "CHSERERRORBAR"},
                                        {0x105C, "CHCLRCLIENT"},
                                        {0x105D, "CHSERIESFORMAT"},
                                        {0x105F, "CH3DDATAFORMAT"},
                                        {0x1060, "CHFONTBASE"},
                                        {0x1061, "CHPIEEXT"},
                                        {0x1062, "CHAXCEXT"},
                                        {0x1063, "CHDATATABLE"},
                                        {0x1064, "CHPLOTGROWTH"},
                                        {0x1065, "CHSERINDEX"},
                                        {0x1066, "CHESCHERFORMAT"},
                                        {0x1067, "CHPIEEXTSETT"},
                                        {0x1068, "CHFONTBASE2"}};

// Answers null for a type that is not in the table. The pointer leads into the constant table, so
// it stays valid and is not to be deleted.
const TRecordKind* FindKind(std::uint16_t AType)
{
    // Finds the first entry whose type is not below AType. The comparison takes the entry first
    // and the number second, the order in which std::lower_bound calls it.
    const auto Found =
        std::lower_bound(std::begin(CRecordKinds), std::end(CRecordKinds), AType,
                         [](const TRecordKind& AKind, std::uint16_t AValue) { return AKind.Type < AValue; });
    // The entry found may be merely the next higher one: 0x0007 lands on 0x000A, so equality must
    // be tested. A type above the last entry gives the end, which must be ruled out before Found
    // is read.
    return Found != std::end(CRecordKinds) && Found->Type == AType ? Found : nullptr;
}
} // namespace

// A type is known from the table or by the way its data begins. The record must have at least one
// piece, since front() on an empty list is undefined.
bool KnownType(const TRecord& ARecord, bool AInChart)
{
    // A listed type is decided here and does not reach the second rule. 0x1002 has the high byte
    // 0x10, so it is known with AInChart and unknown without; a listed type outside that group is
    // known in both places.
    if (FindKind(ARecord.Type))
        // The records of a chart stand in a chart's substream only.
        return AInChart || (ARecord.Type & 0xFF00) != 0x1000;
    // Records added after these begin by repeating their type.
    const std::string_view Data = ARecord.Pieces.front();
    // An unlisted 0x08C1 is known when its data starts with the bytes C1 08. The range keeps other
    // types from passing by chance, and the size test must come before the read. Unlisted types
    // from 0x0800 to 0x084F are outside the range and stay unknown.
    return ARecord.Type >= 0x0850 && ARecord.Type <= 0x08FF && Data.size() >= 2 && U16At(Data, 0) == ARecord.Type;
}

// Gives a name for every number, listed or not, so the caller needs no case for unknown types. The
// string is the caller's own copy.
std::string RecordName(std::uint16_t AType)
{
    if (const TRecordKind* Kind = FindKind(AType))
        return Kind->Name;
    // The text needs 7 bytes: 0x, four digits and the closing zero. A 16-bit number has no more
    // than four hexadecimal digits.
    char Hex[8];
    // %X expects an unsigned int, while a 16-bit argument would be promoted to a signed one; hence
    // the cast. 0x5D is written as 0x005D.
    std::snprintf(Hex, sizeof Hex, "0x%04X", unsigned(AType));
    return Hex;
}

// ARecord.Pieces must hold at least one piece: the record's own data comes first, followed by that
// of its CONTINUE records. The size rules look at the first piece alone. True means that no rule
// was broken, not that the type has one.
bool LengthFits(const TRecord& ARecord, bool ABiff8)
{
    // No record of the version is longer: what goes on, goes on in a CONTINUE record.
    const std::size_t Longest = ABiff8 ? 8224 : 2080;
    // Goes over the continued pieces too and comes before any look at the type, so the limit also
    // holds for types without a rule. A piece of exactly the limit passes.
    for (const std::string_view Piece : ARecord.Pieces)
        if (Piece.size() > Longest)
            return false;
    const std::size_t Length = ARecord.Pieces.front().size();
    // The condition asks whether there is a size, not whether it differs from 0, so the types that
    // must be empty are checked here as well.
    if (const std::optional<std::size_t> Size = FixedSize(ARecord.Type, ABiff8))
    {
        // The largest fixed size is 34 bytes, so such a record has no need to go on; even an empty
        // second piece is refused.
        if (ARecord.Pieces.size() != 1)
            return false;
        // LibreOffice writes BOOLERR with a byte more.
        return Length == *Size || (ARecord.Type == rtBoolErr && Length == *Size + 1);
    }
    // Worked out before the pieces are counted, because for a continued record it matters only
    // whether there is a rule, not what it answered. A formula continued in a second piece passes
    // even though its first piece is too short for the tokens, a continued MULRK is refused, and a
    // continued type without a rule passes.
    const std::optional<bool> Fits = OwnSizeFits(ARecord.Type, ARecord.Pieces.front(), ABiff8);
    // The data of a formula may go on in CONTINUE records and is then taken as it is; the other
    // records checked here always fit into one.
    if (ARecord.Pieces.size() != 1)
        return !Fits || ARecord.Type == rtFormula || ARecord.Type == rtSharedFormula || ARecord.Type == rtArray;
    // With a single piece the rule's answer counts, and a type without a rule passes.
    return Fits.value_or(true);
}
} // namespace Biff
