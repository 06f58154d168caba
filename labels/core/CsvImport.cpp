#include "CsvImport.h"

#include "AppError.h"
#include "CodePage.h"
#include "DelimitedText.h"
#include "PlotCode.h"
#include "TextEncoding.h"
#include "WeighableCode.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// A field of nothing but spaces (or, quoted, control characters) holds no value.
bool isBlank(QByteArrayView field)
{
    return std::all_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// Spreadsheets write "sep=;" as a first line to name the separator; it is no label.
QByteArrayView withoutSeparatorLine(QByteArrayView text)
{
    if (text.size() < 5 || text.first(4).compare("sep=", Qt::CaseInsensitive) != 0)
        return text;
    qsizetype next = 5;
    if (next < text.size() && text[next] == '\r')
        ++next;
    if (next < text.size() && text[next] == '\n')
        ++next;
    return next == 5 && next < text.size() ? text : text.sliced(next);
}

// A file whose lines hold no ";" (nor a TAB or other control character, which also
// separate fields) would make one label of every whole line.
void refuseWithoutSeparator(QByteArrayView text)
{
    bool value = false;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == ';' || (u < 32 && c != '\r' && c != '\n'))
            return;
        value = value || u > ' ';
    }
    if (!value)
        return;
    const QString other = text.contains(',') ? QStringLiteral(" (\",\")") : QString();
    throw AppError(QStringLiteral("The file has no \";\" between its fields: it seems to use another separator%1. "
                                  "Save it as CSV with \";\" as the separator.")
                       .arg(other));
}

} // namespace

QByteArray ProximoCampo(QByteArrayView line, qsizetype &position)
{
    // Past the line's end every field is empty, and the position still moves on.
    if (position >= line.size()) {
        ++position;
        return {};
    }
    DelimitedText::Reader reader(line, position, DelimitedText::Dialect::sixField());
    const QByteArray field = reader.bytes(reader.field()).toByteArray();
    position = reader.position() + 1;
    return field;
}

QByteArray csvCodePageText(QByteArrayView bytes)
{
    const TextEncoding::Sniffed sniffed = TextEncoding::sniff(bytes, true);
    if (sniffed.kind == TextEncoding::Kind::CodePage)
        return bytes.toByteArray();
    return CodePage::encode(TextEncoding::decode(bytes, sniffed));
}

void importCsv(LabelTable &table, QByteArrayView bytes, bool firstLineIsHeading, CsvCodes *codes)
{
    const QByteArray text = csvCodePageText(bytes);
    const QByteArrayView body = withoutSeparatorLine(text);
    refuseWithoutSeparator(body);
    table.emptyTable();
    table.reserve(int(body.count('\n')) + 1); // a guess: lone CRs are rare
    bool heading = firstLineIsHeading;
    // Numbered as an editor shows the file, a sep= line included.
    const int separatorLines = body.data() == text.constData() ? 0 : 1;
    DelimitedText::Reader reader(body, 0, DelimitedText::Dialect::sixField());
    while (!reader.atEnd()) {
        const int number = reader.line() + separatorLines;
        std::array<QByteArray, 6> fields;
        std::size_t count = 0;
        // Fields after the sixth are ignored.
        reader.record([&](const DelimitedText::Reader::Field &f) {
            if (count < fields.size())
                fields[count++] = reader.bytes(f).toByteArray();
        });
        if (std::exchange(heading, false))
            continue;
        // A row of separators or blanks would be a blank label, sorted first.
        if (std::all_of(fields.begin(), fields.end(), [](const QByteArray &f) { return isBlank(f); }))
            continue;
        table.appendFields(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], number);
        if (codes) {
            const QByteArray &printed = table.record(table.recordCount() - 1).BarCode;
            // The plot as the file names it, uncut: a repeated line is the same plot.
            const QByteArray plot = fields[0] + '\x1F' + fields[1] + '\x1F' + fields[2];
            codes->check.add(CodePage::decode(printed), CodePage::decode(plot), number);
            if (PlotCode::cuts(fields[0], fields[1], fields[2]))
                codes->cut.push_back({number, PlotCode::whole(fields[0], fields[1], fields[2]), printed});
        }
    }
}

void importCsv(LabelTable &table, QIODevice &device, bool firstLineIsHeading, CsvCodes *codes)
{
    const QByteArray bytes = device.readAll();
    if (const auto *file = qobject_cast<QFileDevice *>(&device); file && file->error() != QFileDevice::NoError)
        throw AppError::cannotOpen(file->fileName(), file->errorString());
    importCsv(table, QByteArrayView(bytes), firstLineIsHeading, codes);
}

void ImportaCSV(LabelTable &table, const QString &fileName, bool firstLineIsHeading, CsvCodes *codes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(fileName, file.errorString());
    importCsv(table, file, firstLineIsHeading, codes);
}

QString sixFieldCodeWarning(const CodeCheck &codes)
{
    // Two plots printing one code would put a weight on the wrong plot.
    if (codes.sharesCodes()) {
        throw AppError(QStringLiteral("Different plots of the file would print the same barcode (their location, "
                                      "trial and plot cut to 20, 20 and 10 characters, or differing only in case): "
                                      "%1. Nothing was loaded.")
                           .arg(codes.sharedText(QStringLiteral("lines"))));
    }
    if (!codes.hasUnweighable())
        return {};
    return QStringLiteral("Some barcodes will not be taken by the weighing program: %1.")
        .arg(codes.unweighableText(QStringLiteral("lines")));
}

QString cutCodeWarning(const std::vector<CsvCodes::Cut> &cut)
{
    if (cut.empty())
        return {};
    constexpr std::size_t named = 10;
    QStringList lines;
    for (std::size_t i = 0; i < std::min(cut.size(), named); ++i) {
        lines << QStringLiteral("line %1 %2 printed as %3")
                     .arg(cut[i].line)
                     .arg(CodePage::decode(cut[i].whole), CodePage::decode(cut[i].printed));
    }
    if (cut.size() > named)
        lines << QStringLiteral("and %1 more").arg(cut.size() - named);
    return QStringLiteral("%1 cut to the file's sizes (location %2, trial %3, plot %4 characters): %5.")
        .arg(cut.size() == 1 ? QStringLiteral("1 barcode is") : QStringLiteral("%1 barcodes are").arg(cut.size()))
        .arg(PlotCode::locationSize)
        .arg(PlotCode::trialSize)
        .arg(PlotCode::plotSize)
        .arg(lines.join(QStringLiteral("; ")));
}
