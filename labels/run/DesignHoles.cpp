/*
 * Finds the items of a label design that overlap a hole in the stock's labels, and turns any such
 * items into an AppError. itemsOverHoles asks the stock's holeUnder about the symbol's box first
 * and then each text's box in design order, naming each hit as a user would. requireClearOfHoles
 * joins those names into one message, so a design is refused before anything is printed.
 */
#include "DesignHoles.h"

#include "AppError.h"

QStringList itemsOverHoles(const LabelDesign &design, const LabelStock &stock)
{
    QStringList over;
    // A stock without holes returns an empty list without testing any box.
    if (stock.holes.isEmpty())
        return over;
    if (design.symbol && stock.holeUnder(design.symbol->box))
        over.append(QStringLiteral("the symbol"));
    for (const DesignText &t : design.texts) {
        if (!stock.holeUnder(t.box))
            continue;
        // The field suffix is added only for bound text. For example, words "Rep.:" with field
        // "Rep" gives "the text Rep.: [Rep]", while unbound words keep no brackets.
        const QString field = t.field.isEmpty() ? QString() : QStringLiteral("[%1]").arg(t.field);
        over.append(QStringLiteral("the text %1%2").arg(t.words, field));
    }
    return over;
}

void requireClearOfHoles(const LabelDesign &design, const LabelStock &stock)
{
    const QStringList over = itemsOverHoles(design, stock);
    // The closing pronoun follows the count: "it" for one item, "them" for more.
    if (!over.isEmpty())
        throw AppError(QStringLiteral("The label design puts %1 over the hole of the %2 labels, where nothing "
                                      "prints; move %3 clear of it in the design window.")
                           .arg(over.join(QStringLiteral(", ")), stock.name(),
                                over.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")));
}
