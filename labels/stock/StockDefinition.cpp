/*
 * Turns a stock the user gives in numbers into a LabelStock, explains in the user's own words why
 * it cannot be saved, and writes it as a template file holding one stock. Every other method
 * starts from stock(), so the name split and the sheet or roll geometry are built in one place;
 * save() runs problem() before it makes a folder or touches a file.
 */
#include "StockDefinition.h"

#include "AppError.h"
#include "FileReplace.h"
#include "PaperSizes.h"
#include "StockCatalogue.h"
#include "StockTemplates.h"

#include <QDir>

#include <algorithm>

namespace {

// The most labels a sheet may hold; the template reader refuses more with the same number.
constexpr int maxLabelsPerPage = 10000;

} // namespace

LabelStock StockDefinition::stock() const
{
    // Whitespace is folded first, so "  Station   Seed bag " gives brand "Station" and part "Seed
    // bag"; a one-word name leaves the part empty, which problem() refuses.
    const QString simple = name.simplified();
    const qsizetype space = simple.indexOf(u' ');
    const QString brand = space < 0 ? simple : simple.left(space);
    const QString part = space < 0 ? QString() : simple.mid(space + 1);
    LabelStock s;
    if (kind == StockKind::Roll) {
        s = LabelStock::roll(brand, part, QSizeF(width, height), gap);
    } else {
        s.brand = brand;
        s.part = part;
        s.paper = paper;
        // An unknown paper gives an empty page here; problem() names that paper before anything is
        // saved.
        s.page = PaperSizes::size(paper).value_or(QSizeF());
        s.label = QSizeF(width, height);
        s.layouts = {StockLayout{columns, rows, left, top, pitchAcross, pitchDown}};
    }
    s.cornerRadius = corner;
    return s;
}

QString StockDefinition::problem(const StockCatalogue *catalogue) const
{
    const LabelStock s = stock();
    if (s.brand.isEmpty() || s.part.isEmpty())
        return QStringLiteral("Give the stock a maker and a part, such as \"Station Seed bag\".");
    if (catalogue && catalogue->find(s.name()))
        return QStringLiteral("The catalogue already has a stock named \"%1\": give this one another name.").arg(s.name());
    if (width <= 0 || height <= 0)
        return QStringLiteral("Give the label a width and a height.");
    // For a 50 × 25 label the radius may be anything from 0 to 12.5.
    if (corner < 0 || corner > std::min(width, height) / 2)
        return QStringLiteral("The corner radius can be at most half the label's shorter side.");
    if (kind == StockKind::Roll) {
        if (gap < 0)
            return QStringLiteral("The gap between labels cannot be negative.");
        return {};
    }
    if (!PaperSizes::size(paper))
        return QStringLiteral("\"%1\" is no paper size the catalogue knows.").arg(paper);
    // The product is taken in 64 bits so huge counts cannot wrap; as a count, 200 × 50 passes and
    // 200 × 51 is refused.
    if (columns < 1 || rows < 1 || qint64(columns) * rows > maxLabelsPerPage)
        return QStringLiteral("A sheet holds from 1 to %1 labels.").arg(maxLabelsPerPage);
    if (left < 0 || top < 0 || pitchAcross < 0 || pitchDown < 0)
        return QStringLiteral("Margins and pitches cannot be negative.");
    if (const QString why = s.misfit(); !why.isEmpty())
        return QStringLiteral("These labels do not fit: %1.").arg(why);
    return {};
}

QString StockDefinition::fileName() const
{
    const LabelStock s = stock();
    // "Acme 50/25" becomes "Acme_50-25.template".
    QString file = s.brand + u'_' + s.part + QStringLiteral(".template");
    // A part such as "50/25" is no folder.
    for (const QChar c : {u'/', u'\\', u':'})
        file.replace(c, u'-');
    return file;
}

QByteArray StockDefinition::templateFile() const
{
    StockTemplates one;
    one.stocks = {stock()};
    return writeStockTemplates(one);
}

QString StockDefinition::save(const QString &folder) const
{
    const QString path = QDir(folder).filePath(fileName());
    // Checked without a catalogue, so a name the catalogue already lists is not refused here; the
    // definition is checked before the folder is made, so a bad one leaves nothing behind.
    if (const QString why = problem(); !why.isEmpty())
        throw AppError::cannotCreate(path, why);
    if (!QDir().mkpath(folder))
        throw AppError::cannotCreate(path, QStringLiteral("the folder cannot be made"));
    FileReplace::replace(path, templateFile());
    return path;
}
