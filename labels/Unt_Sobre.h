// The developer window: credit, research areas, links.
#pragma once

#include "Form.h"

#include <QUrl>

#include <functional>

class QPushButton;
class QToolButton;

namespace mirant {

// The developer window: credit, research areas and links to two web pages.
class TForm2 : public Form
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);

    static const QUrl cvPage;
    static const QUrl groupPage;

    // Web pages open through here; tests put in their own to see the target.
    using UrlOpener = std::function<void(const QUrl &)>;
    static void setUrlOpener(UrlOpener opener); // empty: the desktop's browser

    QToolButton *SpeedButton2;
    QToolButton *SpeedButton1;
    QPushButton *BitBtn1;

    void SpeedButton2Click();
    void SpeedButton1Click();
    void BitBtn1Click();
};

} // namespace mirant
