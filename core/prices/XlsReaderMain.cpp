// tanvel-xls: reads the first sheet of a binary workbook for the Windows program, in a process of
// its own (see XlsReading.h). Started in the workbook's folder as
//   tanvel-xls WORKBOOK REPLY
// with two plain file names; writes the sheet's cells to REPLY and exits with an XlsReply code.

#include "prices/XlsReading.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

int main(int argc, char **argv)
{
    using namespace tanvel;
    // A crash ends this process quietly, with no error box waiting for a click.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    if (argc != 3)
        return kXlsDamaged;
    const Libfreexl *freexl = LoadedFunctions<Libfreexl>();
    if (!freexl)
        return kXlsDamaged;
    const int fd = _open(argv[2], _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return kXlsDamaged;
    int code = kXlsDamaged;
    try {
        code = WriteFirstSheet(*freexl, argv[1], fd);
    } catch (...) {
    }
    return _close(fd) == 0 ? code : kXlsDamaged;
}
