// The ".xls" reader as the program runs it: the helper vlt-xlsread reads the file, the program
// reads the workbook back from its stream. Whatever the helper does on an input, the program must
// report the file as damaged, never crash or hang.

#include "FuzzXlsRead.h"
#include "SpreadsheetFuzz.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    // QProcess wants an application object.
    static QCoreApplication Application(*AArgc, *AArgv);
    // Well below the fuzzer's -timeout, so that a hanging helper is an error, not a finding.
    SetXlsReaderProgram(QStringLiteral(VLT_XLSREAD_PROGRAM), 10000);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    return FuzzSpreadsheet(AData, ASize, sfXls);
}
