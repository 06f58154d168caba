// What the programs read back from xls-rows: any bytes (a reader gone wrong
// prints anything) give a layout or an AppError, never a crash.
#include "AppError.h"
#include "XlsRowsOutput.h"

#include <QCoreApplication>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte: the exit status, and where the pipe splits the rest.
    const int status = data[0] & 1;
    const qsizetype split = data[0] >> 1;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    try {
        XlsRowsOutput output(QStringLiteral("fuzz.xls"));
        output.take(bytes.first(std::min(split, bytes.size())));
        output.take(bytes.sliced(std::min(split, bytes.size())));
        const TrialLayout layout = output.finish(status);
        if (layout.columns().isEmpty() || layout.rowCount() == 0)
            std::abort();
    } catch (const AppError &) {
    }
    return 0;
}
