#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QValidator>

class QWidget;

// Looks shared by the capture windows.

// The windows' font at a pixel height, as their designs give sizes; where the
// system lacks it, the shipped stand-in draws it.
QFont pixelFont(int pixels, bool bold = false, bool underline = false);
void setTextColor(QWidget *widget, const QColor &color);
void setBaseColor(QWidget *widget, const QColor &color);

// A font the design names by family, at a pixel height.
QFont familyFont(const QString &family, int pixels, bool bold = false);
// Text of the role in a colour while the control is enabled; disabled, it greys as usual.
void setEnabledTextColor(QWidget *widget, QPalette::ColorRole role, const QColor &color);
// A label's own background colour.
void setFillColor(QWidget *widget, const QColor &color);

// Letters become capitals as they are typed or pasted, as far as the register
// file has them; nothing else is filtered.
class UpperCaseValidator final : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &position) const override;
};
