#include "XlsFile.h"

#include "BiffReader.h"

#include "Mathematik/Translate.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>

namespace
{
struct TUnref
{
    void operator()(void* AObject) const { g_object_unref(AObject); }
};
using TInput = std::unique_ptr<GsfInput, TUnref>;
using TInfile = std::unique_ptr<GsfInfile, TUnref>;

[[noreturn]] void NoWorkbook()
{
    throw ESpreadsheet(Tr("Spreadsheet", "keine gültige Excel-Datei"));
}

// The workbook stream among the compound file's streams, whose names the format compares in
// any letter case: "Workbook" of Excel 97 and later before the "Book" of the versions before.
TInput WorkbookStream(GsfInfile* AFile)
{
    for (const char* Name : {"Workbook", "Book"})
        for (int I = 0; I < gsf_infile_num_children(AFile); ++I)
        {
            const char* Child = gsf_infile_name_by_index(AFile, I);
            if (Child && g_ascii_strcasecmp(Child, Name) == 0)
                if (GsfInput* Stream = gsf_infile_child_by_index(AFile, I))
                    return TInput(Stream);
        }
    NoWorkbook();
}

// The stream's bytes as far as they are there: its declared size sizes nothing.
std::string StreamBytes(GsfInput* AStream)
{
    constexpr gsf_off_t CPiece = 1 << 16;
    std::string Bytes;
    while (gsf_input_remaining(AStream) > 0)
    {
        const gsf_off_t Size = std::min(gsf_input_remaining(AStream), CPiece);
        const guint8* Data = gsf_input_read(AStream, static_cast<std::size_t>(Size), nullptr);
        if (!Data)
            throw ESpreadsheet(Tr("Spreadsheet", "die Arbeitsmappe ist unvollständig"));
        Bytes.append(reinterpret_cast<const char*>(Data), static_cast<std::size_t>(Size));
    }
    return Bytes;
}

void Discard(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Whether the file begins as a workbook of Excel 2.x to 4.0 does: with the BOF record of those
// versions, outside any compound file.
bool OlderVersion(GsfInput* AInput)
{
    if (gsf_input_seek(AInput, 0, G_SEEK_SET) || gsf_input_size(AInput) < 4)
        return false;
    const guint8* Header = gsf_input_read(AInput, 4, nullptr);
    if (!Header)
        return false;
    const unsigned Type = Header[0] | unsigned(Header[1]) << 8;
    const unsigned Length = Header[2] | unsigned(Header[3]) << 8;
    return (Type == 0x0009 && Length == 4) || ((Type == 0x0209 || Type == 0x0409) && Length == 6);
}

// The bytes of the workbook stream in the compound file.
std::string WorkbookBytes(GsfInput* AInput)
{
    // libgsf warns on standard error of every oddity of a damaged compound file; the reading
    // reports what it cannot read, so they are no news. Its errors in use still show.
    static const bool Quiet = []
    {
        const auto Levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO |
                                                        G_LOG_LEVEL_DEBUG);
        for (const char* Domain : {"libgsf", "libgsf:msole"})
            g_log_set_handler(Domain, Levels, Discard, nullptr);
        return true;
    }();
    static_cast<void>(Quiet);
    if (!AInput)
        NoWorkbook();
    TInput Input(AInput);
    GError* Error = nullptr;
    TInfile File(gsf_infile_msole_new(Input.get(), &Error));
    if (Error)
        g_error_free(Error);
    if (!File && OlderVersion(Input.get()))
        throw ESpreadsheet(Tr("Spreadsheet", "die Datei hat das Format von Excel 2.x bis 4.0, das nicht gelesen wird; "
                                             "das Programm, das sie erstellt hat, kann sie als .xls (Excel 97–2003), "
                                             ".xlsx oder .ods speichern"));
    if (!File)
        NoWorkbook();
    return StreamBytes(WorkbookStream(File.get()).get());
}

GsfInput* MemoryInput(std::string_view ABytes)
{
    return gsf_input_memory_new(reinterpret_cast<const guint8*>(ABytes.data()), static_cast<gsf_off_t>(ABytes.size()),
                                FALSE);
}

// The reason of a failed open, as documents name it.
GsfInput* OpenFile(const std::string& APath)
{
    GError* Error = nullptr;
    GsfInput* Input = gsf_input_stdio_new(APath.c_str(), &Error);
    if (!Error)
        return Input;
    const std::string Reason = Error->message ? Error->message : "";
    g_error_free(Error);
    throw ESpreadsheet(Format(Tr("Spreadsheet", "die Datei kann nicht geöffnet werden (%s)"), {TextExcerpt(Reason)}));
}
} // namespace

std::string XlsWorkbookStream(std::string_view ABytes)
{
    return WorkbookBytes(MemoryInput(ABytes));
}

void ReadXlsBytes(std::string_view ABytes, TXlsStreamWriter& AStream)
{
    ReadBiffWorkbook(XlsWorkbookStream(ABytes), AStream);
}

void ReadXlsFile(const std::string& APath, TXlsStreamWriter& AStream)
{
    ReadBiffWorkbook(WorkbookBytes(OpenFile(APath)), AStream);
}

void WriteOrFail(TXlsStreamWriter& AStream, const std::function<void()>& ARead)
{
    try
    {
        ARead();
    }
    catch (const std::bad_alloc&)
    {
        AStream.Failure(Tr("Spreadsheet", "zu wenig Arbeitsspeicher"));
    }
    catch (const std::exception& E)
    {
        AStream.Failure(E.what());
    }
}

void WriteXlsStream(const std::string& APath, TXlsStreamWriter& AStream)
{
    WriteOrFail(AStream, [&] { ReadXlsFile(APath, AStream); });
}
