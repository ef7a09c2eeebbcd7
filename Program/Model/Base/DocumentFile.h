#pragma once

// Reading and writing whole document files. Every failure raises EPlotInfoFileError with a
// message in the interface language that names the file and the reason the system gives. Only
// regular files are read or replaced: a device or a FIFO would block, read without end or be
// replaced by a regular file behind the user's back.

#include "Mathematik/Exceptions.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

class QIODevice;

// A file that cannot be opened, read, written or loaded.
class EPlotInfoFileError : public Exception
{
public:
    using Exception::Exception;
};

// A document file of another kind than the document that reads it: the file of another window.
// Nothing of it is read.
class EForeignDocument : public Exception
{
public:
    // AKind is what the file holds, empty when it holds no document of this program; AOwnKind is
    // what the reading document holds. Both in the interface language.
    EForeignDocument(const QString& AKind, const QString& AOwnKind);
    // The message naming the file.
    QString MessageFor(const QString& AFileName) const;

private:
    QString FKind;
    QString FOwnKind;
};

// What tells one state of a file on disk from another: a file written, replaced or touched in
// between is in another state, and one written within the same tick of the file system's clock at
// the same size still holds other bytes.
struct TDocumentFileState
{
    QString FileName;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::int64_t ChangedNs = 0;
    std::size_t ContentHash = 0;

    bool operator==(const TDocumentFileState&) const = default;
};

// The whole content of a regular file. With AState, also the state the file was in while it was
// read; none when it changed meanwhile. What killed saves of the file left beside it goes first
// (see WriteDocumentFile). The bytes read move the progress (ReportWorkProgress) within the share
// the caller gives the reading (TWorkProgressShare).
QByteArray ReadDocumentFile(const QString& AFileName, std::optional<TDocumentFileState>* AState = nullptr);
// The state the regular file AFileName is in now, its content read for the hash (piece by piece,
// in little memory); none when there is no such file, it cannot be read or it changed while it was
// read.
std::optional<TDocumentFileState> CurrentDocumentFileState(const QString& AFileName);
// Runs ARead, which reads AFileName by its name (a helper program does), and returns the state
// the file was in meanwhile; none when it changed or could not be read for the hash. A file that
// cannot be opened raises what ReadDocumentFile raises, before ARead runs.
std::optional<TDocumentFileState> DocumentFileStateWhile(const QString& AFileName, const std::function<void()>& ARead);
// True when AFirst and ASecond name one file: the same name, or names that lead to the same file
// on disk (through links, "..", another spelling of the folder).
bool IsSameFile(const QString& AFirst, const QString& ASecond);

// What became of a file since a record noted it, as a check finds it now.
enum TFileFate : int
{
    // It holds the bytes noted; times or permissions may have changed. So for a file not noted.
    ffUnchanged,
    // It holds other bytes: written, replaced or being written by another program. So for a file
    // noted without its bytes, which changed while it was read.
    ffChanged,
    // There is nothing under its name: deleted, renamed or moved away.
    ffGone,
    // There is something else under its name: a folder, a device.
    ffNoFile,
    // It is there but cannot be read, so whether it holds the bytes noted is unknown.
    ffUnreadable
};

// What a window knows of the file it shows: the state the file was in when the window's document
// was last read from it or written to it. Two windows that show one file, or another program
// that writes it, would otherwise overwrite each other's changes without a word.
//
// Every record lives in one list of the program, so that a file the program writes reaches every
// holder that shows it: the holder (a document, a workbook) is told the file's name through its
// handler, and marks its data unsaved when it still shows that file, for its data are in no file
// any more. The same goes for a file another program changed, found when a window is about to
// close or give up its data (TellChangedElsewhere).
class TDocumentFileRecord
{
public:
    // Told with the name of a file that the holder may show and that no longer holds the
    // holder's data: written by the program for another holder or an export, or changed by
    // another program. Without one the holder hears nothing.
    using TFileLost = std::function<void(const QString& AFileName)>;

    explicit TDocumentFileRecord(TFileLost AOnFileLost = {});
    ~TDocumentFileRecord();
    TDocumentFileRecord(const TDocumentFileRecord&) = delete;
    TDocumentFileRecord& operator=(const TDocumentFileRecord&) = delete;

    // Notes that the holder shows AFileName, read in AState; none where the state is unknown (a file
    // that changed while it was read), which no later check takes for unchanged.
    void NoteRead(const QString& AFileName, std::optional<TDocumentFileState> AState);
    // Notes the state AFileName is in right after it was written.
    void NoteWritten(const QString& AFileName) { NoteRead(AFileName, CurrentDocumentFileState(AFileName)); }
    // The holder's own save: runs AWrite, which writes AFileName (through WriteDocumentFile), and
    // notes the state it left. Every other holder that shows the file is told it lost it; this
    // one is not. Both run as one long work (RunLongWork, lwkSave): the state is the file read back
    // whole, which for a large file costs the window a frame or more.
    void WriteOwn(const QString& AFileName, const std::function<void()>& AWrite);
    // What became of AFileName since it was noted; ffUnchanged for another file and without a
    // note, ffChanged for the file noted without a state that is still there. The content decides between changed and
    // unchanged: a file touched, or copied back with the same bytes, or given other permissions, is unchanged, and the
    // note takes its new times so that the next check reads nothing more than needed.
    TFileFate Fate(const QString& AFileName) const;
    // True when AFileName is the noted file and holds other bytes now: written or replaced since
    // by another window or another program. False for another file, without a note, and for a file
    // that is gone or cannot be read, where a save overwrites nothing or reports why it cannot.
    bool ChangedElsewhere(const QString& AFileName) const { return Fate(AFileName) == ffChanged; }

    // Tells the holder of every record whose noted file is AFileName, and that no longer holds
    // what was noted (changed, gone, no file or unreadable), that it lost that file: what a window
    // shows of it is in no file. Returns what became of the file, as the first such record found
    // it; ffUnchanged when no record lost it, and for an empty name.
    static TFileFate TellChangedElsewhere(const QString& AFileName);
    // Tells every holder but those writing their own file (WriteOwn) that the program wrote
    // AFileName: WriteDocumentFile does, once the new file has the name and the long work that wrote
    // it has ended, on the thread that started that work. A holder whose note says
    // the file held just the bytes it holds now hears nothing: the file still holds its data.
    static void TellWritten(const QString& AFileName);

private:
    // Fate, with the state read from the file's content kept in ARead once read (set when it was
    // read; none inside when it could not be): a file is read once for all its records.
    TFileFate Fate(const QString& AFileName, std::optional<std::optional<TDocumentFileState>>& ARead) const;
    // True when the file ARead was read from holds the bytes noted; the note then takes its times.
    bool HoldsNotedBytes(const std::optional<TDocumentFileState>& ARead) const;

    // The file noted, empty before the first note.
    QString FFileName;
    // Mutable: a check that finds the noted bytes under new times takes those times.
    mutable std::optional<TDocumentFileState> FState;
    TFileLost FOnFileLost;
    bool FWritingOwn = false;
};

// Writes through AWrite into a temporary file that replaces AFileName only when everything was
// written; the old file stays untouched otherwise. The new file is on the disk, data and name,
// when this returns, with the old file's mode, and its owner and group where this user may give
// them. A save killed just before the new file takes the name leaves it under a name of the
// program's own beside the old file; the next save or reading of the file removes it. Every holder
// of a TDocumentFileRecord that shows AFileName, but the one writing it (WriteOwn), is told the
// file no longer holds its data. An existing AFileName that is no regular file is refused before
// anything is written; failures name the system's cause in the interface language.
void WriteDocumentFile(const QString& AFileName, const std::function<void(QIODevice&)>& AWrite);
// WriteDocumentFile of bytes made beforehand (a text, a picture's SVG).
void WriteDocumentBytes(const QString& AFileName, const QByteArray& ABytes);
// Raises EPlotInfoFileError: the file AFileName was read but holds not one datum. Where it is a
// picture or a document of this program (another window's file), the message says so. A text file
// of values that gave none is refused so whatever it holds, an empty file, a title alone or lines
// of something else: opened, it would replace the user's values by an empty list without a word.
[[noreturn]] void RaiseNoData(const QString& AFileName);
// True for a line of blanks and tabs only (the empty line included).
bool IsBlankLine(std::string_view ALine);
// Runs ALoad (a document reading the file's content) and turns what it raises into a load error
// naming the file: the content is damaged, cut short or empty.
void LoadDocumentContent(const QString& AFileName, const QByteArray& AContent, const std::function<void()>& ALoad);
