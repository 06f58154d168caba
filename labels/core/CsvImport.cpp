/*
 * Reads label CSV text into a LabelTable, one label per six-field line, and builds the errors and
 * warnings that name the lines at fault. csvText first brings the bytes to code-page or UTF-8
 * text. importCsv then drops a "sep=" line, refuses text without ";" or TAB, and walks the records
 * with DelimitedText's six-field reader, collecting broken lines and barcodes the code page cannot
 * hold. Labels are built in a separate table and handed over only when nothing was refused, so a
 * failure leaves the caller's table unchanged. The CsvCodes filled along the way feed the warning
 * functions at the end.
 */
#include "CsvImport.h"

#include "AppError.h"
#include "BrokenLines.h"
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
    // Every byte at or below the space counts as blank, TAB and CR among them, and an empty field
    // is blank because all_of holds over no bytes.
    return std::all_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// Spreadsheets write "sep=;" as a first line to name the separator; it is no label.
QByteArrayView withoutSeparatorLine(QByteArrayView text)
{
    // Only the four bytes "sep=" are compared, case aside; the separator is the single byte after
    // them, so a text shorter than five bytes is returned as it is.
    if (text.size() < 5 || text.first(4).compare("sep=", Qt::CaseInsensitive) != 0)
        return text;
    // Position 5 is just past the one separator byte; an optional CR and then an optional LF after
    // it end the line.
    qsizetype next = 5;
    if (next < text.size() && text[next] == '\r')
        ++next;
    if (next < text.size() && text[next] == '\n')
        ++next;
    // When the separator byte is followed by more text on the same line, the "sep=" opening
    // belongs to a label line and the text is kept whole. For example, "sep=;\r\nA;B" gives "A;B",
    // "sep=;A;B" comes back unchanged, and a text of just "sep=;" becomes empty.
    return next == 5 && next < text.size() ? text : text.sliced(next);
}

// A file whose lines hold no ";" (nor a TAB, which also separates fields) would
// make one label of every whole line.
void refuseWithoutSeparator(QByteArrayView text)
{
    // Set once any visible byte is seen; an empty text, or one of only blanks and line ends,
    // passes without an error.
    bool value = false;
    for (const char c : text) {
        // The first ";" or TAB anywhere ends the scan, even if other lines lack one; lines with
        // too few fields are caught later, one by one.
        if (c == ';' || c == '\t')
            return;
        value = value || static_cast<unsigned char>(c) > ' ';
    }
    if (!value)
        return;
    // A comma anywhere in the text adds a hint to the message about the likely separator.
    const QString other = text.contains(',') ? QStringLiteral(" (\",\")") : QString();
    throw AppError(QStringLiteral("The file has no \";\" between its fields: it seems to use another separator%1. "
                                  "Save it as CSV with \";\" as the separator.")
                       .arg(other));
}

// A control character other than TAB separates nothing and belongs in no plot's text.
bool isControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // CR and LF are left out because they end lines rather than sit in fields; DEL (0x7F) counts
    // as a control even though it is above 31.
    return (u < 32 && c != '\t' && c != '\r' && c != '\n') || u == 0x7F;
}

// What is wrong with a line holding a control character, the first one placed
// as an editor counts characters.
QString controlProblem(QByteArrayView line, bool utf8)
{
    // The line must hold a control character, since `at` is dereferenced below; the one caller
    // checks with isControl first.
    const auto at = std::find_if(line.begin(), line.end(), isControl);
    // In UTF-8 only lead and single bytes are counted, skipping 10xxxxxx continuation bytes, so
    // the column matches an editor's. For example, the bytes R, C3, A9, 01 ("Ré" then 0x01) count
    // R and C3, giving character 3.
    const auto column = std::count_if(line.begin(), at, [&](char c) {
        return !utf8 || (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }) + 1;
    return QStringLiteral("a control character (0x%1) at character %2; only \";\" and TAB separate fields")
        .arg(static_cast<unsigned char>(*at), 2, 16, QLatin1Char('0'))
        .arg(column);
}

QString fieldCountProblem(std::size_t count, QByteArrayView line)
{
    // A count of 1 reads "1 field"; any other count, 0 included, takes the plural.
    QString problem = QStringLiteral("%1 field%2 where six are needed").arg(count).arg(count == 1 ? "" : "s");
    if (line.contains(','))
        problem += QStringLiteral(" (\",\" separates no fields)");
    return problem;
}

// "line 4", "lines 4, 7 and 9", the first ten named; `word` may be "row".
QString lineList(const std::vector<int> &lines, const QString &word = QStringLiteral("line"))
{
    // Every caller returns early on an empty list, so at least one number is always named here.
    QStringList names;
    for (std::size_t i = 0; i < std::min(lines.size(), BrokenLines::named); ++i)
        names << QString::number(lines[i]);
    // Numbers past BrokenLines::named are only counted, as "and N more" after the named ones.
    if (lines.size() > std::size_t(names.size()))
        return QStringLiteral("%1s %2 and %3 more").arg(word, names.join(QStringLiteral(", "))).arg(lines.size() - names.size());
    if (names.size() == 1)
        return word + u' ' + names.constFirst();
    return QStringLiteral("%1s %2 and %3").arg(word, names.mid(0, names.size() - 1).join(QStringLiteral(", ")), names.constLast());
}

} // namespace

QByteArray ProximoCampo(QByteArrayView line, qsizetype &position)
{
    // Past the line's end every field is empty, and the position still moves on.
    if (position >= line.size()) {
        // Each call past the end still advances the position by one, so a caller reading six
        // fields from a short line gets empty ones and keeps its count.
        ++position;
        return {};
    }
    // The same six-field dialect importCsv uses, so quoting follows the same rules in both.
    DelimitedText::Reader reader(line, position, DelimitedText::Dialect::sixField());
    const QByteArray field = reader.bytes(reader.field()).toByteArray();
    // One past where the reader stopped skips the separator, so the next call starts on the next
    // field.
    position = reader.position() + 1;
    return field;
}

CsvText csvText(QByteArrayView bytes)
{
    const TextEncoding::Sniffed sniffed = TextEncoding::sniff(bytes, true);
    switch (sniffed.kind) {
    case TextEncoding::Kind::CodePage:
        return {bytes.toByteArray(), false, TextEncoding::guessedCodePage(bytes, sniffed)};
    // The byte-order mark, markSize bytes, is cut so it cannot become part of the first field.
    case TextEncoding::Kind::Utf8: return {bytes.sliced(sniffed.markSize).toByteArray(), true, false};
    case TextEncoding::Kind::Utf16LE:
    case TextEncoding::Kind::Utf16BE: break;
    }
    // UTF-16 in either byte order is decoded and re-encoded as UTF-8, so the reader always sees
    // one-byte ASCII separators.
    return {TextEncoding::decode(bytes, sniffed).toUtf8(), true, false};
}

void importCsv(LabelTable &table, QByteArrayView bytes, bool firstLineIsHeading, CsvCodes *codes)
{
    const CsvText text = csvText(bytes);
    const QByteArrayView body = withoutSeparatorLine(text.bytes);
    refuseWithoutSeparator(body);
    // Checked once for the whole body, so the per-line control scan below runs only when some
    // control byte exists.
    const bool controls = std::any_of(body.begin(), body.end(), isControl);
    // Made aside, so a refused file leaves the table as it was.
    LabelTable made(table.name());
    made.reserve(int(body.count('\n')) + 1); // a guess: lone CRs are rare
    bool heading = firstLineIsHeading;
    // Numbered as an editor shows the file, a sep= line included.
    const int separatorLines = body.data() == text.bytes.constData() ? 0 : 1;
    DelimitedText::Reader reader(body, 0, DelimitedText::Dialect::sixField());
    BrokenLines broken, lackingCodes;
    std::vector<int> lackingText;
    while (!reader.atEnd()) {
        const int number = reader.line() + separatorLines;
        // Kept so the record's raw bytes can be sliced out after reading, for the control and
        // comma checks.
        const qsizetype lineStart = reader.position();
        std::array<QByteArray, 6> fields;
        std::size_t count = 0;
        // Fields after the sixth are ignored.
        reader.record([&](const DelimitedText::Reader::Field &f) {
            if (count < fields.size())
                fields[count] = reader.bytes(f).toByteArray();
            // The count goes on past six, but only fewer than six fields refuses a line.
            ++count;
        });
        // The heading is dropped before any check, so a first line with a wrong field count or
        // control characters is never refused when it is the heading.
        if (std::exchange(heading, false))
            continue;
        // A row of separators or blanks would be a blank label, sorted first.
        if (std::all_of(fields.begin(), fields.end(), [](const QByteArray &f) { return isBlank(f); }))
            continue;
        const QByteArrayView line = body.sliced(lineStart, reader.position() - lineStart);
        // A control character is reported ahead of the field count, so each line has only one
        // problem named.
        if (controls && std::any_of(line.begin(), line.end(), isControl)) {
            broken.add(number, controlProblem(line, text.utf8));
            continue;
        }
        if (count < fields.size()) {
            broken.add(number, fieldCountProblem(count, line));
            continue;
        }
        // Once a line is broken nothing more is built, since the load will throw; later lines are
        // still read so every broken line gets named.
        if (!broken.isEmpty())
            continue;
        std::array<QString, 6> lackingFields; // as the file gives them, where the code page lacks some
        // Only UTF-8 text needs converting; code-page text already holds the bytes the table
        // stores.
        if (text.utf8) {
            const std::array<QByteArray, 6> read = fields; // shared, not copied
            QString codeLacks;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                // ASCII fields have the same bytes in the code page and need no work.
                if (TextEncoding::isAscii(fields[i]))
                    continue;
                QString value = QString::fromUtf8(fields[i]);
                const QString lacking = CodePage::lacking(value);
                fields[i] = CodePage::encode(value);
                // Fields 0 to 2 make the barcode, so a loss there refuses the line. A loss in the
                // other three only records the line once in lackingText and keeps the original
                // text in lackingFields.
                if (lacking.isEmpty())
                    continue;
                // The barcode is made of the location, trial and plot.
                if (i < 3)
                    codeLacks += lacking;
                else if (lackingText.empty() || lackingText.back() != number)
                    lackingText.push_back(number);
                // Only fields that lost characters keep their input text; the rest stay null and
                // are skipped when stored.
                lackingFields[i] = std::move(value);
            }
            if (!codeLacks.isEmpty()) {
                // The code in the error is built from `read`, the UTF-8 fields as given, so it
                // shows the characters the code page lacks.
                lackingCodes.add(number, lackingCodeProblem(codeLacks, QString::fromUtf8(PlotCode::whole(read[0], read[1], read[2]))));
                // No label is made for this line and the load fails at the end; scanning goes on
                // so that every such line is named.
                continue;
            }
        }
        made.appendFields(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], number);
        // LabelField(i) follows the table's field order, which matches the array: location, trial
        // and plot first.
        for (std::size_t i = 0; i < lackingFields.size(); ++i)
            if (!lackingFields[i].isNull())
                made.keepInputText(LabelField(i), std::move(lackingFields[i]));
        if (codes) {
            // The barcode is read back from the record just appended, as the table built it, so
            // the check sees what will be printed.
            const QByteArray &printed = made.record(made.recordCount() - 1).BarCode;
            // The plot as the file names it, uncut: a repeated line is the same plot.
            const QByteArray plot = fields[0] + '\x1F' + fields[1] + '\x1F' + fields[2];
            codes->check.add(CodePage::decode(printed), CodePage::decode(plot), number);
            // Only codes the size limits shorten are listed, each with its whole and printed form
            // for cutCodeWarning.
            if (PlotCode::cuts(fields[0], fields[1], fields[2]))
                codes->cut.push_back({number, PlotCode::whole(fields[0], fields[1], fields[2]), printed});
            if (printed.contains('"'))
                codes->quoted.push_back(number);
        }
    }
    // Field and control problems are thrown first, so a file with both kinds of fault reports only
    // these.
    if (!broken.isEmpty())
        throw AppError(QStringLiteral("The file has lines that are not six fields separated by \";\" or TAB: %1. "
                                      "Nothing was loaded.")
                           .arg(broken.text()));
    if (!lackingCodes.isEmpty())
        throw lackingCodesError(lackingCodes, QStringLiteral("loaded"));
    // These two are set only when the load succeeds; check, cut and quoted were filled while
    // reading.
    if (codes) {
        codes->lackingText = std::move(lackingText);
        codes->guessedCodePage = text.guessedCodePage;
    }
    // The caller's table changes only here, after every check has passed.
    table.takeRecords(made);
}

void importCsv(LabelTable &table, QIODevice &device, bool firstLineIsHeading, CsvCodes *codes)
{
    const QByteArray bytes = device.readAll();
    // readAll reports no error itself, so a file device's error state is checked after reading;
    // any other device is taken as read.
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
        // Two plots sharing a code is an error rather than a warning, and it is thrown before the
        // unweighable check.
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

QString lackingCodeProblem(const QString &lacking, const QString &code)
{
    return QStringLiteral("\"%1\" in the code %2").arg(lacking, code);
}

AppError lackingCodesError(const BrokenLines &codes, const QString &done)
{
    return AppError(QStringLiteral("Some barcodes hold characters outside Windows-1252, the code page of every "
                                   "barcode: %1. Nothing was %2.")
                        .arg(codes.text(), done));
}

QString quotedCodeWarning(const std::vector<int> &lines)
{
    if (lines.empty())
        return {};
    return QStringLiteral("Some barcodes hold a double quote (%1): in this file a quote is an ordinary character, "
                          "so one meant to enclose a field stays in the code.")
        .arg(lineList(lines));
}

QString lackingTextWarning(const std::vector<int> &lines, const QString &word)
{
    if (lines.empty())
        return {};
    return QStringLiteral("Some text holds characters outside Windows-1252, printed as \"?\" (%1).").arg(lineList(lines, word));
}

QString cutCodeWarning(const std::vector<CsvCodes::Cut> &cut)
{
    if (cut.empty())
        return {};
    // Up to ten cut codes are spelled out. With 12, for example, the message opens "12 barcodes
    // are", lists ten entries and then "and 2 more".
    constexpr std::size_t named = 10;
    QStringList lines;
    for (std::size_t i = 0; i < std::min(cut.size(), named); ++i) {
        lines << QStringLiteral("line %1 %2 printed as %3")
                     .arg(cut[i].line)
                     .arg(CodePage::decode(cut[i].whole), CodePage::decode(cut[i].printed));
    }
    if (cut.size() > named)
        lines << QStringLiteral("and %1 more").arg(cut.size() - named);
    // The sizes in the message come from PlotCode's constants, so they stay in step with the
    // cutting.
    return QStringLiteral("%1 cut to the file's sizes (location %2, trial %3, plot %4 characters): %5.")
        .arg(cut.size() == 1 ? QStringLiteral("1 barcode is") : QStringLiteral("%1 barcodes are").arg(cut.size()))
        .arg(PlotCode::locationSize)
        .arg(PlotCode::trialSize)
        .arg(PlotCode::plotSize)
        .arg(lines.join(QStringLiteral("; ")));
}
