// ".xls" through the helper vlt-xlsread: the compound-file library it reads with is not ours, so
// the reading runs in a process of its own and the program only reads the stream the helper writes.
// Whatever goes wrong there (no helper, a crash, an exit with an error, a stream cut off or not
// ours, silence) reads as a damaged file, never as a fault of the program.

#include "SpreadsheetAdapters.h"
#include "SpreadsheetFile.h"
#include "XlsStream.h"

#include "Mathematik/Translate.h"
#include "Mathematik/WorkProgress.h"
#include "i18n/LanguageManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

namespace
{
struct TXlsReaderSetting
{
    QString Program;
    int SilenceMs = CXlsReaderSilenceMs;
};

TXlsReaderSetting& XlsReaderSetting()
{
    static TXlsReaderSetting Setting;
    return Setting;
}

// The helper ends with the reading: stopped when the reading stops early for any reason.
class TReaderProcess
{
public:
    TReaderProcess() = default;
    TReaderProcess(const TReaderProcess&) = delete;
    TReaderProcess& operator=(const TReaderProcess&) = delete;
    ~TReaderProcess()
    {
        if (FProcess.state() != QProcess::NotRunning)
        {
            FProcess.kill();
            FProcess.waitForFinished(-1);
        }
    }
    QProcess* operator->() { return &FProcess; }

private:
    QProcess FProcess;
};
} // namespace

void SetXlsReaderProgram(const QString& AProgram, int ASilenceMs)
{
    XlsReaderSetting() = {AProgram, ASilenceMs};
}

QString XlsReaderProgram()
{
    const QString& Program = XlsReaderSetting().Program;
    if (!Program.isEmpty())
        return Program;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vlt-xlsread"));
}

void ReadXlsWorkbook(const QString& AFileName, TWorkbook& AWorkbook, std::size_t ACellBudget, TSpreadsheetNotes& ANotes)
{
    TReaderProcess Process;
    // An argument list, no shell: the file name reaches the helper as it is.
    Process->setProgram(XlsReaderProgram());
    Process->setArguments({QFileInfo(AFileName).absoluteFilePath()});
    Process->setStandardInputFile(QProcess::nullDevice());
    // A crashing helper's report is no message for the user.
    Process->setStandardErrorFile(QProcess::nullDevice());
    // The helper's messages come in the interface language.
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("VLT_LANGUAGE"), CurrentLanguageCode());
    Process->setProcessEnvironment(Environment);
    Process->start(QIODevice::ReadOnly);
    if (!Process->waitForStarted(-1))
        throw ESpreadsheet(Format(Tr("Spreadsheet", "das Leseprogramm für .xls-Dateien (%s) fehlt oder startet nicht"),
                                  {Process->program().toStdString()}));

    TXlsStreamReader Stream(AWorkbook, ACellBudget);
    // The helper is waited for in short steps: a cancel by the user stops it (the helper ends with
    // the reading) while it is silent too.
    constexpr int CWaitStepMs = 50;
    int SilentMs = 0;
    for (;;)
    {
        const QByteArray Piece = Process->readAllStandardOutput();
        Stream.Feed(std::string_view(Piece.constData(), static_cast<std::size_t>(Piece.size())));
        if (Process->state() == QProcess::NotRunning)
            break;
        CheckWorkCancelled();
        const int Step = std::min(CWaitStepMs, XlsReaderSetting().SilenceMs - SilentMs);
        if (Process->waitForReadyRead(std::max(Step, 0)) || Process->state() == QProcess::NotRunning)
            SilentMs = 0;
        else if ((SilentMs += Step) >= XlsReaderSetting().SilenceMs)
            throw ESpreadsheet(Tr("Spreadsheet", "das Lesen hängt; die Datei ist vermutlich beschädigt"));
    }
    if (Process->exitStatus() != QProcess::NormalExit || Process->exitCode() != 0)
        XlsStreamBroken();
    Stream.Finish();
    ANotes.insert(ANotes.end(), Stream.Notes().begin(), Stream.Notes().end());
}
