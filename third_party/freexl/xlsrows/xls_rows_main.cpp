// xls-rows FILE: the first sheet of an Excel 97-2003 workbook as lines of text
// (XlsRowsFormat.h), for tarvel and mirant, which start it with a time and
// memory limit so that a damaged workbook never ends them.
#include "XlsRows.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: xls-rows FILE.xls\n", stderr);
        return 2;
    }
    bool written = true;
    const int status = XlsRows::write(argv[1], [&](const std::string &lines) {
        written = written && std::fwrite(lines.data(), 1, lines.size(), stdout) == lines.size();
    });
    if (!written || std::fflush(stdout) != 0)
        return 3;
    return status;
}
