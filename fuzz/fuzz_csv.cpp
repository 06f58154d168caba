// CSV import: any bytes import or are refused without a crash, a refused file
// changes nothing and names why, every value fits its field, the barcode is
// made of the stored values, and both orderings hold.
// The first byte chooses the window (heading line or not) and the labels per page.
#include "AppError.h"
#include "CsvImport.h"
#include "LabelOrdering.h"
#include "LabelTable.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

static void fail(const char *what)
{
    std::fprintf(stderr, "csv import: %s\n", what);
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

static void checkFields(QByteArrayView line)
{
    qsizetype position = 0;
    for (int i = 0; i < 8; ++i) {
        const qsizetype before = position;
        const QByteArray field = ProximoCampo(line, position);
        if (position <= before)
            fail("ProximoCampo did not move on");
        // A quoted field may hold its separators.
        if (before < line.size() && line[before] == '"')
            continue;
        for (const char c : field) {
            if (c == ';' || c == '\t')
                fail("a field holds its separator");
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool heading = data[0] & 1;
    const int perPage = data[0] & 2 ? 12 : 11;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    const QByteArray text = csvText(bytes).bytes;
    qsizetype lines = 0;
    for (const QByteArray &line : text.split('\n')) {
        checkFields(line);
        ++lines;
    }
    lines += text.count('\r') + 1;

    LabelTable table(QStringLiteral("cdsTempDados"));
    table.appendTexts(u"old", u"old", u"old", u"", u"", u""); // replaced by the import
    try {
        importCsv(table, bytes, heading);
    } catch (const AppError &e) {
        if (table.recordCount() != 1 || table.text(0, LabelField::Local) != u"old")
            fail("a refused file changed the table");
        // Either no separator at all, or the lines that cannot be read, named.
        const bool noSeparator = e.message().startsWith(QLatin1String("The file has no \";\""));
        if (noSeparator ? text.count(';') > 1 || text.contains('\t') : !e.message().contains(QLatin1String("line ")))
            fail("a refusal names no line, or a file with separators is said to have none");
        return 0;
    }
    const int count = table.recordCount();
    if (count > lines)
        fail("more labels than lines");

    for (int row = 0; row < count; ++row) {
        const LabelRecord &r = table.record(row);
        for (int i = 0; i < labelFieldCount; ++i) {
            const auto field = static_cast<LabelField>(i);
            if (field != LabelField::OrdemPG && table.text(row, field).size() > LabelTable::fieldSize(field))
                fail("a value longer than its field");
        }
        if (r.BarCode != r.Local + '-' + r.Ensaio + '-' + r.Parcela)
            fail("barcode not made of the stored values");
        if (r.OrdemPG)
            fail("page number set by the import");
    }

    orderPageByPage(table, perPage);
    std::vector<int> perPageCount;
    int last = 0;
    for (int row = 0; row < count; ++row) {
        const std::optional<int> page = table.record(row).OrdemPG;
        if (!page || *page < 1 || *page < last)
            fail("page order broken");
        last = *page;
        if (std::size_t(*page) > perPageCount.size())
            perPageCount.resize(std::size_t(*page));
        if (++perPageCount[std::size_t(*page - 1)] > perPage)
            fail("more labels on a page than it holds");
    }
    return 0;
}
