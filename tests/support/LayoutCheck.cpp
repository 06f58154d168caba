/*
 * Finds layout faults in a window and returns one message per fault, or an empty list.
 * layoutFaults picks the starting areas, and checkArea walks each area's visible child widgets,
 * recursing into plain containers. Each child must stay inside its parent, leave room for its
 * caption and fit its wrapped text. It must also not overlap a sibling where either is drawn,
 * unless mayOverlap allows that pair.
 */
#include "LayoutCheck.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSizeGrip>
#include <QStatusBar>
#include <QStyle>

namespace {

// Messages and mayOverlap pairs use this name, so unnamed siblings of one class read alike.
QString nameOf(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// The text as drawn: a single & marks a shortcut and takes no room.
QString shownText(QString text)
{
    // Each & and the character after it become that character, so "&Save" draws "Save" and "&&"
    // draws one "&".
    static const QRegularExpression mnemonic(QStringLiteral("&(.)"));
    return text.replace(mnemonic, QStringLiteral("\\1"));
}

int textWidth(const QWidget *widget, const QString &text)
{
    return QFontMetrics(widget->font()).horizontalAdvance(shownText(text));
}

// The width a control's caption needs beside its frame, icon and margins.
int neededWidth(const QWidget *control)
{
    const QStyle *style = control->style();
    // The size hints of radio buttons and check boxes already include the indicator and its
    // spacing.
    if (auto *radio = qobject_cast<const QRadioButton *>(control))
        return radio->sizeHint().width();
    if (auto *check = qobject_cast<const QCheckBox *>(control))
        return check->sizeHint().width();
    if (auto *button = qobject_cast<const QPushButton *>(control)) {
        if (button->text().isEmpty())
            return 0;
        // A push button needs its drawn text plus the style's button margin and a frame on each
        // side. An icon adds its width and 4 pixels.
        int width = textWidth(button, button->text()) + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                    + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        if (!button->icon().isNull())
            width += button->iconSize().width() + 4;
        return width;
    }
    if (auto *label = qobject_cast<const QLabel *>(control)) {
        // Wrapped labels give no width need here, because fitsInHeight checks them by height
        // instead.
        if (label->text().isEmpty() || label->wordWrap())
            return 0;
        const QMargins m = label->contentsMargins();
        return QFontMetrics(label->font()).boundingRect(QRect(), Qt::TextShowMnemonic, label->text()).width()
               + m.left() + m.right() + 2 * label->margin() + 2 * label->frameWidth();
    }
    if (auto *edit = qobject_cast<const QLineEdit *>(control)) {
        if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal)
            return 0;
        // QLineEdit keeps 2 pixels each side inside its frame.
        const int frame = edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
        const QMargins m = edit->textMargins();
        return textWidth(edit, edit->text()) + 2 * frame + 4 + m.left() + m.right();
    }
    if (auto *group = qobject_cast<const QGroupBox *>(control))
        return group->title().isEmpty() ? 0 : textWidth(group, group->title()) + 16;
    return 0;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where a control draws: a label of one line of text only where its letters are,
// as its empty margins lie on neighbours without harm.
QRect drawnRect(const QWidget *control)
{
    auto *label = qobject_cast<const QLabel *>(control);
    // Labels that wrap, fill their background, draw a frame or show no text count as their whole
    // geometry.
    if (!label || label->text().isEmpty() || label->wordWrap() || label->autoFillBackground()
        || label->frameShape() != QFrame::NoFrame)
        return control->geometry();
    const QRect inside = label->contentsRect();
    const QFontMetrics metrics(label->font());
    // The text block is aligned inside the contents rect as the label aligns it. The ink offset is
    // then added, and the result is moved by the label's position into its siblings' coordinates.
    const QRect text = QStyle::alignedRect(label->layoutDirection(), QFlag(label->alignment()),
                                           metrics.size(Qt::TextShowMnemonic, label->text()), inside);
    const QRect ink = metrics.tightBoundingRect(shownText(label->text()));
    // The text's ink lies at the baseline, ascent below the top of its line.
    return QRect(text.x() + ink.x(), text.y() + metrics.ascent() + ink.y(), ink.width(), ink.height())
        .translated(label->pos());
}

bool fitsInHeight(const QLabel *label)
{
    // A wrapped label fits when the height it needs at its current width is no more than the
    // height it has.
    return !label->wordWrap() || label->text().isEmpty() || label->heightForWidth(label->width()) <= label->height();
}

// Areas whose children the user sees as separate controls.
bool isArea(const QWidget *widget)
{
    // Class names are compared exactly, so subclasses of QWidget or QFrame are not entered, though
    // group box subclasses are.
    const QByteArray kind = widget->metaObject()->className();
    return qobject_cast<const QGroupBox *>(widget) || qobject_cast<const QStatusBar *>(widget)
           || kind == "QWidget" || kind == "QFrame";
}

void checkArea(const QWidget *window, const QWidget *area, const QStringList &mayOverlap, QStringList &faults)
{
    QList<const QWidget *> controls;
    // Only direct child widgets shown along with the window count, leaving out separate windows
    // and the size grip.
    for (const QObject *child : area->children()) {
        auto *control = qobject_cast<const QWidget *>(child);
        if (control && !control->isWindow() && control->isVisibleTo(window)
            && !qobject_cast<const QSizeGrip *>(control))
            controls << control;
    }
    for (const QWidget *control : std::as_const(controls)) {
        const QString name = nameOf(control);
        // A child's geometry is in its parent's coordinates, the same ones area->rect() gives.
        if (!area->rect().contains(control->geometry()))
            faults << QStringLiteral("%1 %2 leaves %3 %4").arg(name, rectText(control->geometry()), nameOf(area), rectText(area->rect()));
        if (const int needed = neededWidth(control); needed > control->width())
            faults << QStringLiteral("%1: caption needs %2 pixels, has %3").arg(name).arg(needed).arg(control->width());
        if (auto *label = qobject_cast<const QLabel *>(control); label && !fitsInHeight(label))
            faults << QStringLiteral("%1: text needs more lines than fit").arg(name);
        for (const QWidget *other : std::as_const(controls)) {
            // Comparing pointers checks each pair once, in address order, so mayOverlap is looked
            // up both ways below.
            if (other <= control || !drawnRect(control).intersects(drawnRect(other)))
                continue;
            const QString pair = QStringLiteral("%1/%2").arg(name, nameOf(other));
            const QString reversed = QStringLiteral("%2/%1").arg(name, nameOf(other));
            if (!mayOverlap.contains(pair) && !mayOverlap.contains(reversed))
                faults << QStringLiteral("%1 overlap: %2, %3").arg(pair, rectText(drawnRect(control)), rectText(drawnRect(other)));
        }
        // Children of a nested area are compared with each other, not with this area's controls.
        if (isArea(control))
            checkArea(window, control, mayOverlap, faults);
    }
}

} // namespace

QStringList layoutFaults(const QWidget *window, const QStringList &mayOverlap)
{
    QStringList faults;
    // A main window is checked through its central widget and its visible status bar.
    if (auto *main = qobject_cast<const QMainWindow *>(window)) {
        checkArea(window, main->centralWidget(), mayOverlap, faults);
        if (main->statusBar()->isVisibleTo(window))
            checkArea(window, main->statusBar(), mayOverlap, faults);
    } else {
        checkArea(window, window, mayOverlap, faults);
    }
    return faults;
}
