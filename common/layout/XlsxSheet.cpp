/*
 * Reads the first sheet of an XLSX workbook into a TrialLayout. The zip archive is opened over the
 * bytes in memory, and the workbook part and its relationships lead to the first sheet's part. The
 * shared strings and the styles that show dates are read before that sheet is streamed through
 * SheetXml. Cells are gathered row by row and handed to SheetRows, which gives the layout. A
 * damaged archive, a missing required part or invalid XML throws an AppError naming the file.
 */
#include "XlsxSheet.h"

#include "LayoutError.h"
#include "SheetRows.h"
#include "SheetXml.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <zip.h>

#include <map>
#include <memory>

namespace {

// Parts larger than this are no trial layout but a damaged file or a zip bomb.
constexpr zip_uint64_t maximumPartSize = 512u * 1024u * 1024u;

// Owns the libzip handle for the whole read; the bytes are read in place, not copied, so they must
// outlive the archive.
class Archive
{
public:
    Archive(QByteArrayView bytes, const QString &fileName)
        : m_fileName(fileName)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source = zip_source_buffer_create(bytes.data(), zip_uint64_t(bytes.size()), 0, &error);
        if (source)
            m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        // Once opened, the archive holds the source and zip_discard in the destructor releases
        // both; only a failed open leaves the source to be freed here.
        if (source && !m_zip)
            zip_source_free(source);
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        if (!m_zip)
            throw LayoutError::of(fileName, QStringLiteral("is a damaged zip archive (%1)").arg(reason));
    }
    ~Archive() { zip_discard(m_zip); }
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    bool has(const QString &name) const { return zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0; }

    // Reads a whole part into memory at the size its stat gives, which statOf caps at 512 MB; a
    // part that cannot be opened or yields fewer bytes throws.
    QByteArray part(const QString &name) const
    {
        const QByteArray path = name.toUtf8();
        const zip_stat_t stat = statOf(name);
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> file(zip_fopen(m_zip, path.constData(), 0),
                                                                       zip_fclose);
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        if (!file || zip_fread(file.get(), bytes.data(), stat.size) != zip_int64_t(stat.size)) {
            throw LayoutError::of(m_fileName, QStringLiteral("is damaged: its part %1 cannot be read (%2)")
                                                  .arg(name, QString::fromUtf8(zip_strerror(m_zip))));
        }
        return bytes;
    }

    // The part read as it is parsed: a sheet of many plots never whole in memory.
    std::unique_ptr<QIODevice> stream(const QString &name) const;

private:
    zip_stat_t statOf(const QString &name) const;

    QString m_fileName;
    zip_t *m_zip = nullptr;
};

// A sequential, read-only QIODevice over one opened part, which it closes when destroyed; it opens
// itself in the constructor so a QXmlStreamReader can read it at once.
class PartDevice : public QIODevice
{
public:
    explicit PartDevice(zip_file_t *file) : m_file(file) { open(QIODevice::ReadOnly); }
    ~PartDevice() override { zip_fclose(m_file); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        const zip_int64_t read = zip_fread(m_file, data, zip_uint64_t(size));
        // zip_fread gives 0 at the part's end and a negative value on a fault, passed on as -1.
        return read < 0 ? -1 : read;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
};

// A part that is missing or whose size is unknown throws, as does one over 512 MB, before anything
// is read or allocated.
zip_stat_t Archive::statOf(const QString &name) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(m_zip, name.toUtf8().constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw LayoutError::of(m_fileName, QStringLiteral("lacks its part %1").arg(name));
    if (stat.size > maximumPartSize)
        throw LayoutError::of(m_fileName, QStringLiteral("holds a part %1 too large to read").arg(name));
    return stat;
}

std::unique_ptr<QIODevice> Archive::stream(const QString &name) const
{
    // Called only for its checks: the part must exist and keep within the limit.
    statOf(name);
    zip_file_t *file = zip_fopen(m_zip, name.toUtf8().constData(), 0);
    if (!file) {
        throw LayoutError::of(m_fileName, QStringLiteral("is damaged: its part %1 cannot be read (%2)")
                                              .arg(name, QString::fromUtf8(zip_strerror(m_zip))));
    }
    return std::make_unique<PartDevice>(file);
}

void checkXml(const QXmlStreamReader &xml, const QString &fileName, const QString &part)
{
    if (xml.hasError())
        throw LayoutError::of(fileName, QStringLiteral("is damaged: its part %1 is no valid XML (%2)")
                                            .arg(part, xml.errorString()));
}

struct SheetPart
{
    QString name, part;
};

// The first sheet's part: workbook order, resolved through the workbook's relationships.
SheetPart firstSheetPart(const Archive &archive, const QString &fileName)
{
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (!archive.has(workbookPart))
        throw LayoutError::of(fileName, QStringLiteral("is a zip archive but no XLSX workbook"));
    QString relationId, sheetName;
    {
        QXmlStreamReader xml(archive.part(workbookPart));
        while (relationId.isEmpty() && !xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet") {
                sheetName = xml.attributes().value(QStringLiteral("name")).toString();
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.name() == u"id")
                        relationId = a.value().toString();
                }
            }
        }
        checkXml(xml, fileName, workbookPart);
    }
    if (relationId.isEmpty())
        throw LayoutError::of(fileName, QStringLiteral("holds no sheet"));
    const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    QXmlStreamReader xml(archive.part(relsPart));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship"
            && xml.attributes().value(QStringLiteral("Id")) == relationId) {
            const QString target = xml.attributes().value(QStringLiteral("Target")).toString();
            return {sheetName, target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target};
        }
    }
    checkXml(xml, fileName, relsPart);
    throw LayoutError::of(fileName, QStringLiteral("names a sheet that it does not hold"));
}

// The text of every shared string, rich runs joined, phonetic hints left out.
QList<QByteArray> sharedStrings(const Archive &archive, const QString &fileName)
{
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    QList<QByteArray> strings;
    if (!archive.has(part))
        return strings;
    const std::unique_ptr<QIODevice> data = archive.stream(part);
    QXmlStreamReader xml(data.get());
    QString current;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"si")
                current.clear();
            else if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                current += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"si")
                strings << current.toUtf8();
            else if (xml.name() == u"rPh")
                --phonetic;
        }
    }
    checkXml(xml, fileName, part);
    return strings;
}

// Whether each cell style (by its index, a cell's "s") shows a date: a built-in
// date format, or a format of the workbook's own with day, month or year in it.
std::vector<bool> dateStyles(const Archive &archive, const QString &fileName)
{
    const QString part = QStringLiteral("xl/styles.xml");
    std::vector<bool> dates;
    if (!archive.has(part))
        return dates;
    QXmlStreamReader xml(archive.part(part));
    // Built-in format ids taken as dates; the workbook's own date formats join them as its
    // <numFmt> elements are read.
    QSet<int> dateFormats = {14, 15, 16, 17, 18, 19, 20, 21, 22, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                             45, 46, 47, 50, 51, 52, 53, 54, 55, 56, 57, 58};
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"numFmt") {
            QString code = xml.attributes().value(QStringLiteral("formatCode")).toString();
            // Quoted text and [colours] or [$-locales] say nothing of dates.
            code.remove(QRegularExpression(QStringLiteral(R"("[^"]*"|\[[^\]]*\]|\\.)")));
            if (code.contains(QRegularExpression(QStringLiteral("[dmyDMY]"))))
                dateFormats.insert(xml.attributes().value(QStringLiteral("numFmtId")).toInt());
        } else if (xml.isStartElement() && xml.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        } else if (inCellXfs && xml.isStartElement() && xml.name() == u"xf") {
            dates.push_back(dateFormats.contains(xml.attributes().value(QStringLiteral("numFmtId")).toInt()));
        }
    }
    checkXml(xml, fileName, part);
    return dates;
}

constexpr int sheetColumns = 16384; // XFD, the last column a sheet has

// "B12" -> 1 (columns count from 0); -1 when the reference has no letters or
// names a column past the sheet's last, however long its run of letters.
int columnOf(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && column <= sheetColumns; ++i) {
        const char16_t c = QChar::toUpper(reference[i].unicode());
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c - u'A' + 1);
    }
    return i == 0 || column > sheetColumns ? -1 : column - 1;
}

// A number cell in full digits, or a date as a date.
SheetCell numberCell(int column, const QByteArray &value, bool date)
{
    // The value is parsed only to choose: a date-styled cell whose number
    // SheetValues::isDateSerial accepts becomes date text, and any other cell keeps its stored
    // text through storedNumberCell.
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (date && ok && SheetValues::isDateSerial(number))
        return {column, SheetValues::dateText(number).toUtf8()};
    return SheetValues::storedNumberCell(column, value);
}

} // namespace

namespace Xlsx {

TrialLayout firstSheet(QByteArrayView bytes, const QString &fileName)
{
    const Archive archive(bytes, fileName);
    const SheetPart sheet = firstSheetPart(archive, fileName);
    const QList<QByteArray> strings = sharedStrings(archive, fileName);
    // Both tables are read before the sheet, so endCell can resolve each cell while the sheet
    // streams.
    const std::vector<bool> dates = dateStyles(archive, fileName);

    SheetRows rows(sheet.name);
    std::vector<SheetCell> cells;
    int rowNumber = 0;
    const std::unique_ptr<QIODevice> sheetData = archive.stream(sheet.part);
    SheetXml xml(*sheetData);
    // The cell being read: its column, type and style, and the texts of its value
    // (<v>) and of an inline string (<is><t>, or runs of <t>; phonetic hints left out).
    struct Cell
    {
        bool open = false;
        int column = 0;
        QByteArray type;
        bool date = false;
        QByteArray value, inlineText;
    } cell;
    QByteArray *capture = nullptr; // where text goes, inside <v> or <t>
    int phonetic = 0;
    // A cell's text by its type. "s" looks its index up in the shared strings, "inlineStr" takes
    // the joined <t> runs, and "b" gives TRUE for "1" and FALSE otherwise. "str" and "e" keep the
    // value as written, and "d" keeps the first ten characters, the date part of
    // yyyy-mm-ddThh:mm:ss. A cell without a type, or of any other, is a number.
    const auto endCell = [&] {
        QByteArray text;
        if (cell.type == "s") {
            bool ok = false;
            const int index = cell.value.trimmed().toInt(&ok);
            if (!ok || index < 0 || index >= strings.size())
                throw LayoutError::of(fileName, QStringLiteral("is damaged: a cell of row %1 of the sheet \"%2\" "
                                                               "refers to a text it does not hold")
                                                    .arg(rowNumber).arg(sheet.name));
            text = strings[index];
        } else if (cell.type == "inlineStr") {
            text = cell.inlineText;
        } else if (cell.type == "b") {
            text = cell.value.trimmed() == "1" ? "TRUE" : "FALSE";
        } else if (cell.type == "str" || cell.type == "e") {
            text = cell.value;
        } else if (cell.type == "d") { // ISO 8601 already
            text = cell.value.left(10);
        } else {
            cells.push_back(numberCell(cell.column, cell.value, cell.date));
            cell.open = false;
            return;
        }
        cells.push_back({cell.column, std::move(text)});
        cell.open = false;
    };
    while (xml.next()) {
        switch (xml.event()) {
        case SheetXml::Event::Start:
            // The previous row's cells go to rows when the next <row> begins; a row whose r does
            // not read as a positive number takes the number after the previous row's.
            if (xml.name() == "row") {
                if (rowNumber > 0)
                    rows.add(rowNumber, cells);
                cells.clear();
                const int numbered = xml.attribute("r").toInt();
                rowNumber = numbered > 0 ? numbered : rowNumber + 1;
            } else if (xml.name() == "c") {
                // A cell whose r is missing, has no letters or is not right of the previous cell
                // takes the next column, so columns rise within a row: three cells without r give
                // 0, 1 and 2, and "A5" after "C5" gives 3.
                const int given = columnOf(QString::fromLatin1(xml.attribute("r")));
                const int previous = cells.empty() ? -1 : cells.back().column;
                const int style = xml.attribute("s").toInt();
                // A negative style, or one past the styles read, shows no date.
                cell = {true, given > previous ? given : previous + 1, xml.attribute("t"),
                        style >= 0 && std::size_t(style) < dates.size() && dates[std::size_t(style)], {}, {}};
            } else if (cell.open && xml.name() == "v") {
                capture = &cell.value;
            } else if (cell.open && xml.name() == "t" && phonetic == 0) {
                capture = &cell.inlineText;
            } else if (xml.name() == "rPh") {
                ++phonetic;
            }
            break;
        case SheetXml::Event::End:
            if (xml.name() == "v" || xml.name() == "t")
                capture = nullptr;
            else if (xml.name() == "rPh")
                --phonetic;
            else if (xml.name() == "c" && cell.open)
                endCell();
            break;
        case SheetXml::Event::Text:
            if (capture)
                capture->append(xml.text());
            break;
        }
    }
    if (xml.failed())
        throw LayoutError::of(fileName, QStringLiteral("is damaged: its part %1 is no valid XML").arg(sheet.part));
    // The last row has no following <row> to hand it over.
    if (rowNumber > 0)
        rows.add(rowNumber, cells);
    return rows.finish(fileName);
}

} // namespace Xlsx
