// vlt-xlsread FILE: reads one ".xls" file and writes its workbook to standard output as the
// stream of XlsStream.h. The program starts it for every ".xls" it opens, so that a damaged file
// can at worst end one short-lived process (the compound-file library is not ours), and the
// program reports the file as damaged. The file name is used only as the path to open.
//
// To look at what the program receives: vlt-xlsread FILE | xxd | less

#include "XlsFile.h"

#include "i18n/LanguageManager.h"

#include <QCoreApplication>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VLT_XLSREAD_SANITIZED
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VLT_XLSREAD_SANITIZED
#endif

namespace
{
void LimitThisProcess()
{
    // A crash leaves no core file in the user's folder.
    const rlimit NoCore{0, 0};
    setrlimit(RLIMIT_CORE, &NoCore);
#ifndef VLT_XLSREAD_SANITIZED
    // The helper holds the workbook stream, at most the file's size, and its shared strings: a
    // hostile file gets no more than this in all. (The sanitizers reserve terabytes of address
    // space for their own bookkeeping.)
    constexpr rlim_t CAddressSpace = rlim_t(2) << 30;
    const rlimit Memory{CAddressSpace, CAddressSpace};
    setrlimit(RLIMIT_AS, &Memory);
#endif
}

// The program stops reading (and this process) once it has what it wants; a failed write ends
// the reading here.
void WriteOut(std::string_view ABytes)
{
    while (!ABytes.empty())
    {
        const ssize_t Written = write(STDOUT_FILENO, ABytes.data(), ABytes.size());
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0)
            _exit(3);
        ABytes.remove_prefix(static_cast<std::size_t>(Written));
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("usage: vlt-xlsread FILE.xls\n", stderr);
        return 2;
    }
    LimitThisProcess();
    // The program names its interface language: the helper's messages come in it.
    QCoreApplication Application(argc, argv);
    LanguageManager().ChangeLanguage(qEnvironmentVariable("VLT_LANGUAGE"));
    TXlsStreamWriter Stream(WriteOut);
    WriteXlsStream(argv[1], Stream);
    // The process ends here: no leak check, no destructors.
    _exit(0);
}
