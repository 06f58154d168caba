// Trial layouts: any bytes (text or zip) read without a crash or an error other
// than AppError; every row of a layout read has a header above it, and a mapping
// of its own columns either refuses or gives a code for every row.
#include "AppError.h"
#include "ColumnMapping.h"
#include "TrialLayout.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const TrialLayout layout = LayoutReader::fromBytes(bytes, QStringLiteral("fuzz.csv"));
        if (layout.columns().isEmpty() || layout.rowCount() == 0) {
            std::fprintf(stderr, "layout: a layout without columns or plots was taken\n");
            std::abort();
        }
        ColumnMapping mapping = ColumnMapping::guessed(layout.columns());
        mapping.setColumn(LayoutRole::Plot, layout.columns().constFirst());
        const MappedLayout mapped(layout, mapping, QStringLiteral("fuzz.csv"));
        for (int row = 0; row < mapped.rowCount(); ++row)
            (void)mapped.code(row);
        (void)repeatedCodes(layout, [&](int row) { return mapped.code(row); });
    } catch (const AppError &) {
    }
    return 0;
}
