// Trial layouts: any bytes (text, XLSX or Excel 97-2003) read without a crash or
// an error other than AppError (an Excel 97-2003 workbook through the reader
// program's own code and the programs' reading of what it prints, both here); every row of a layout read has a header above it,
// a mapping of its own columns either refuses or gives a code for every row, and
// its walks through the field either refuse or order every row once.
#include "AppError.h"
#include "ColumnMapping.h"
#include "TrialLayout.h"
#include "XlsRows.h"
#include "XlsRowsOutput.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

namespace {

TrialLayout layoutOf(QByteArrayView bytes)
{
    if (!bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return LayoutReader::fromBytes(bytes, QStringLiteral("fuzz.csv"));
    QTemporaryFile copy;
    if (!copy.open() || copy.write(bytes.data(), bytes.size()) != bytes.size() || !copy.flush())
        std::abort();
    XlsRowsOutput output(QStringLiteral("fuzz.xls"));
    const int status = XlsRows::write(QFile::encodeName(copy.fileName()).constData(), [&](const std::string &lines) {
        output.take(QByteArrayView(lines.data(), qsizetype(lines.size())));
    });
    return output.finish(status);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const TrialLayout layout = layoutOf(bytes);
        if (layout.columns().isEmpty() || layout.rowCount() == 0) {
            std::fprintf(stderr, "layout: a layout without columns or plots was taken\n");
            std::abort();
        }
        ColumnMapping mapping = ColumnMapping::guessed(layout.columns());
        mapping.setColumn(LayoutRole::Code, layout.columns().constFirst());
        const MappedLayout mapped(layout, mapping, QStringLiteral("fuzz.csv"));
        for (int row = 0; row < mapped.rowCount(); ++row)
            (void)mapped.code(row);
        try {
            checkLayoutCodes(mapped, QStringLiteral("fuzz.csv"));
        } catch (const AppError &) {
        }
        for (const char16_t *walk : {u"walk=plot_order", u"walk=serpentine,corner=bottom-right"}) {
            try {
                const MappedLayout walked(layout, ColumnMapping::parsed(walk).over(mapping), QStringLiteral("fuzz.csv"));
                std::vector<int> rows = walked.walkOrder(QStringLiteral("fuzz.csv"));
                std::sort(rows.begin(), rows.end());
                for (int row = 0; row < int(rows.size()); ++row) {
                    if (rows[std::size_t(row)] != row) {
                        std::fprintf(stderr, "layout: a walk lost or repeated a row\n");
                        std::abort();
                    }
                }
                if (int(rows.size()) != layout.rowCount())
                    std::abort();
            } catch (const AppError &) {
            }
        }
    } catch (const AppError &) {
    }
    return 0;
}
