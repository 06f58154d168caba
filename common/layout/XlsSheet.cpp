/*
 * Reads the first sheet of an Excel 97-2003 workbook by running the reader program on a temporary
 * copy of the bytes, within the reader's time and memory limits. Each chunk the program prints
 * goes to an XlsRowsOutput. How the process ended decides between that output's TrialLayout and an
 * AppError naming the file.
 */
#include "XlsSheet.h"

#include "LayoutError.h"
#include "ProgramFolder.h"
#include "XlsRowsOutput.h"

#include <QDir>
#include <QTemporaryFile>

namespace Xls {

Reader installedReader()
{
    return {programFolder() + QStringLiteral(XLS_ROWS_FILE_NAME), {std::chrono::seconds(30), qint64(512) << 20}};
}

TrialLayout firstSheet(QByteArrayView bytes, const QString &fileName, const Reader &reader)
{
    // The reader takes a file by name.
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/layout-XXXXXX.xls"));
    // The flush puts every byte into the file before the reader opens it by name; QTemporaryFile
    // removes the copy when this function returns.
    if (!copy.open() || copy.write(bytes.data(), bytes.size()) != bytes.size() || !copy.flush())
        throw LayoutError::of(fileName, QStringLiteral("cannot be read: no room for a copy (%1)").arg(copy.errorString()));
    XlsRowsOutput output(fileName);
    using End = LimitedProcess::Outcome::End;
    const LimitedProcess::Outcome outcome = LimitedProcess::run(
        reader.program, {QDir::toNativeSeparators(copy.fileName())}, reader.limits,
        [&](QByteArrayView chunk) { output.take(chunk); });
    switch (outcome.end) {
    case End::Exited: return output.finish(outcome.exitCode);
    case End::Crashed:
        throw damagedWorkbook(fileName, QStringLiteral("its reader stopped before the end (it crashed or ran out of memory)"));
    case End::TimedOut:
        throw damagedWorkbook(fileName, QStringLiteral("its reader took longer than %1 s")
                                            .arg(std::chrono::duration<double>(reader.limits.time).count()));
    // Falls through to the error after the switch, which names the program instead of calling the
    // workbook damaged.
    case End::NotStarted: break;
    }
    throw LayoutError::of(fileName, QStringLiteral("cannot be read: the workbook reader %1 did not start (%2)")
                                        .arg(QDir::toNativeSeparators(reader.program), outcome.error));
}

} // namespace Xls
