/*
 * Small helpers for the capture windows' fonts and palette colours, and a validator that rewrites
 * typed or pasted codes through WeighableCode::scanned. Each colour helper copies the widget's
 * palette, changes one role and sets the palette back.
 */
#include "FormStyle.h"

#include "WeighableCode.h"

#include <QPalette>
#include <QWidget>

QFont pixelFont(int pixels, bool bold, bool underline)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

namespace {

void setRoleColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    // palette() gives the widget's current palette; it is changed as a copy and then set, because
    // the widget takes changes only through setPalette.
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

} // namespace

void setTextColor(QWidget *widget, const QColor &color)
{
    setRoleColor(widget, QPalette::WindowText, color);
}

void setBaseColor(QWidget *widget, const QColor &color)
{
    setRoleColor(widget, QPalette::Base, color);
}

QFont familyFont(const QString &family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void setEnabledTextColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget->palette();
    // Only the Active and Inactive groups are set; the Disabled group keeps its own colour.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, role, color);
    widget->setPalette(palette);
}

void setFillColor(QWidget *widget, const QColor &color)
{
    setRoleColor(widget, QPalette::Window, color);
    // Without auto-fill, the Window colour would not be painted behind the widget.
    widget->setAutoFillBackground(true);
}

QValidator::State UpperCaseValidator::validate(QString &input, int &) const
{
    // The input is rewritten in place and always accepted, so this validator never rejects a
    // keystroke.
    input = WeighableCode::scanned(input);
    return Acceptable;
}
