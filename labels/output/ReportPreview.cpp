/*
 * Shows a report's pages one at a time in a modal dialog and hands print or PDF requests to the
 * delivery function it was given. The toolbar buttons, the page field and the page keys all end in
 * showPage or setZoom. These clamp the value, skip an unchanged one and call refresh. refresh
 * redraws the current page at the current zoom through pageImage, which asks the renderer to
 * describe the page and paints that description onto a white image. When a stop reason is given,
 * the print and save buttons are never made and a red notice shows the reason above the pages.
 */
#include "ReportPreview.h"

#include "AppError.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "LabelRenderer.h"
#include "PageChoice.h"
#include "PagePainter.h"
#include "PrinterOffsets.h"
#include "Units.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QPushButton *toolButton(const QString &text, const char *name, QHBoxLayout *bar)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    // No button becomes the dialog's default on focus, so Enter presses none of them.
    b->setAutoDefault(false);
    // The keys belong to the pages, not to the button last clicked.
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
}

// A label as wide as the widest text it will hold, so the buttons beside it never move.
QLabel *steadyLabel(const char *name, const QString &widest, QHBoxLayout *bar)
{
    auto *label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    // The 8 pixels pad the text; the zoom label, for example, is as wide as "888%" plus 8.
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(widest) + 8);
    bar->addWidget(label);
    return label;
}

} // namespace

// The starting zoom is raised to at least 10, the same floor setZoom keeps, so a ZoomFactor of 0
// starts at 10%.
ReportPreview::ReportPreview(const LabelRenderer &pages, const ReportSettings &settings, Deliver deliver,
                             QWidget *parent, const QString &stopped)
    : QDialog(parent)
    , m_pages(pages)
    , m_settings(settings)
    , m_deliver(std::move(deliver))
    , m_stopped(stopped)
    , m_zoom(std::max(10, settings.ZoomFactor))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(settings.TitlePreview);
    setModal(true);
    resize(settings.PreviewWidth, settings.PreviewHeight);

    auto *bar = new QHBoxLayout;
    QPushButton *first = toolButton(QStringLiteral("|<"), "firstPage", bar);
    QPushButton *prior = toolButton(QStringLiteral("<"), "priorPage", bar);
    const int count = m_pages.pageCount();
    // The widest text uses 8s, as many as the page count has digits: 123 pages size the label for
    // "Page 888 of 888".
    m_pageLabel = steadyLabel("pageLabel", QStringLiteral("Page %1 of %1").arg(QString(QString::number(count).size(), u'8')), bar);
    QPushButton *next = toolButton(QStringLiteral(">"), "nextPage", bar);
    QPushButton *last = toolButton(QStringLiteral(">|"), "lastPage", bar);
    m_goToPage = new QSpinBox;
    m_goToPage->setObjectName(QStringLiteral("goToPage"));
    m_goToPage->setToolTip(QStringLiteral("Go to page"));
    // The field counts from 1 while m_page counts from 0; the valueChanged connection below
    // subtracts one.
    m_goToPage->setRange(1, count);
    m_goToPage->setKeyboardTracking(false); // the page typed, not each digit
    bar->addWidget(m_goToPage);
    QPushButton *zoomOut = toolButton(QStringLiteral("-"), "zoomOut", bar);
    m_zoomLabel = steadyLabel("zoomLabel", QStringLiteral("888%"), bar);
    QPushButton *zoomIn = toolButton(QStringLiteral("+"), "zoomIn", bar);
    // Pages the rule stops are looked at, never printed or saved.
    QPushButton *print = m_stopped.isEmpty() ? toolButton(QStringLiteral("&Print"), "print", bar) : nullptr;
    QPushButton *save = m_stopped.isEmpty() ? toolButton(QStringLiteral("&Save"), "save", bar) : nullptr;
    QPushButton *close = toolButton(QStringLiteral("&Close"), "close", bar);
    bar->addStretch(1);
    // print and save are null when the pages are stopped, hence the check. Each button is capped
    // at its text width plus 24 pixels, so the stretch takes the spare width.
    for (auto *b : {first, prior, next, last, zoomOut, zoomIn, print, save, close})
        if (b)
            b->setMaximumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);

    m_image = new QLabel;
    m_image->setObjectName(QStringLiteral("pageImage"));
    m_image->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea;
    m_scroll->setWidget(m_image);
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(bar);
    if (!m_stopped.isEmpty()) {
        auto *mark = new QLabel(QStringLiteral("Not printable, shown only: ") + m_stopped);
        mark->setObjectName(QStringLiteral("stopMark"));
        mark->setWordWrap(true);
        mark->setStyleSheet(QStringLiteral("QLabel { background: #b00020; color: white; padding: 6px; }"));
        layout->addWidget(mark);
    }
    layout->addWidget(m_scroll, 1);

    // The page buttons may ask for a page past either end; showPage clamps it, so "<" on the first
    // page does nothing.
    connect(first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(prior, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(last, &QPushButton::clicked, this, [this] { showPage(m_pages.pageCount() - 1); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { setZoom(m_zoom + m_settings.ZoomStep); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { setZoom(m_zoom - m_settings.ZoomStep); });
    if (print)
        connect(print, &QPushButton::clicked, this, [this] { guarded([this] { printPages(); }); });
    if (save)
        connect(save, &QPushButton::clicked, this, [this] { guarded([this] { savePages(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // With keyboard tracking off, this fires on Enter or focus loss, with a value the spin box
    // already holds within 1 to the page count.
    connect(m_goToPage, &QSpinBox::valueChanged, this, [this](int page) { showPage(page - 1); });
    // The scroll area holds the focus and would use the arrow, page, Home and End keys to scroll;
    // the filter lets navigate see them first.
    m_scroll->installEventFilter(this);
    m_scroll->setFocus();
    // Called directly because m_page already starts at 0, and showPage(0) would return without
    // drawing.
    refresh();
}

// Any key other than the page keys returns false, so the caller passes it on to Qt.
bool ReportPreview::navigate(int key)
{
    switch (key) {
    case Qt::Key_PageDown:
    case Qt::Key_Right:
        showPage(m_page + 1);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        showPage(m_page - 1);
        return true;
    case Qt::Key_Home:
        showPage(0);
        return true;
    case Qt::Key_End:
        showPage(m_pages.pageCount() - 1);
        return true;
    default:
        return false;
    }
}

// The scroll area would take these keys to scroll the page shown.
bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the scroll area that navigate handles are taken; any other key keeps its
    // normal handling there.
    if (watched == m_scroll && event->type() == QEvent::KeyPress
        && navigate(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    // Handles the page keys when the scroll area lacks focus. Other keys go to QDialog, where
    // Escape closes the dialog.
    if (navigate(event->key()))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

void ReportPreview::showPage(int page)
{
    // With 5 pages, a request for 7 becomes 4 and one for -1 becomes 0.
    const int clamped = std::clamp(page, 0, m_pages.pageCount() - 1);
    if (clamped == m_page)
        return;
    m_page = clamped;
    refresh();
}

void ReportPreview::setZoom(int percent)
{
    // With a step of 25, "+" at 790 gives 800, and a second press changes nothing.
    const int clamped = std::clamp(percent, 10, 800);
    if (clamped == m_zoom)
        return;
    m_zoom = clamped;
    refresh();
}

QImage ReportPreview::pageImage() const
{
    // 100 % is the page's real size on this screen.
    const double dpi = logicalDpiX() * m_zoom / 100.0;
    const QSizeF mm = m_pages.pageSize();
    // The pixel size is the page's mm size times pixels per mm at the zoomed resolution: on a 96
    // dpi screen at 150%, the page is drawn at 144 dpi.
    QImage image(qRound(mm.width() * Units::perMm(dpi)), qRound(mm.height() * Units::perMm(dpi)),
                 QImage::Format_RGB32);
    // Dots per metre is pixels per mm times 1000.
    image.setDotsPerMeterX(qRound(Units::perMm(dpi) * 1000));
    image.setDotsPerMeterY(qRound(Units::perMm(dpi) * 1000));
    image.fill(Qt::white);
    PageDescription description;
    m_pages.describePage(m_page, description);
    QPainter painter(&image);
    PagePainter::paint(painter, description);
    return image;
}

void ReportPreview::refresh()
{
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(m_page + 1).arg(m_pages.pageCount()));
    // Blocks valueChanged while the field is set, so refreshing does not call showPage again.
    const QSignalBlocker quiet(m_goToPage);
    m_goToPage->setValue(m_page + 1);
    m_zoomLabel->setText(QStringLiteral("%1%").arg(m_zoom));
    const QImage page = pageImage();
    // The page on a dark ground, with its margin and shadow.
    const int margin = qRound(page.width() * m_settings.MarginPercent / 100.0);
    const int shadow = m_settings.ShadowDepth;
    QPixmap shown(page.width() + 2 * margin + shadow, page.height() + 2 * margin + shadow);
    shown.fill(palette().color(QPalette::Dark));
    QPainter painter(&shown);
    // The black rectangle is the page's size, offset by the shadow depth; the page drawn next
    // covers it except along the right and bottom edges.
    if (shadow > 0)
        painter.fillRect(margin + shadow, margin + shadow, page.width(), page.height(), Qt::black);
    painter.drawImage(margin, margin, page);
    painter.end();
    m_image->setPixmap(shown);
}

void ReportPreview::printPages()
{
    // Stopped pages, or a dialog given no delivery function, raise AppError carrying the stop
    // reason instead of printing.
    if (!m_stopped.isEmpty() || !m_deliver)
        throw AppError(m_stopped);
    // With no printer installed, AppError is raised before any dialog opens.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        throw AppError(QStringLiteral("No printer is available."));
    QPrinter printer;
    printer.setDocName(m_settings.PrinterTitle);
    // The dialog opens on the full range, 1 to the page count, and PrintPageRange lets the user
    // narrow it.
    printer.setFromTo(1, m_pages.pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Delivery options;
    options.kind = Delivery::Kind::Printer;
    options.printerName = printer.printerName();
    // A printer never given an offset gets (0, 0).
    options.printerOffset = PrinterOffsets().of(options.printerName);
    options.copies = printer.copyCount();
    options.collate = printer.collateCopies();
    // Any duplex mode other than long side or short side, automatic included, is delivered as
    // None.
    options.duplex = printer.duplex() == QPrinter::DuplexLongSide    ? Delivery::Duplex::LongSide
                     : printer.duplex() == QPrinter::DuplexShortSide ? Delivery::Duplex::ShortSide
                                                                      : Delivery::Duplex::None;
    // The page list, page set and Reverse as the dialog offered them.
    options.pages = PageChoice::of(printer, true).pages(m_pages.pageCount());
    m_deliver(options);
}

void ReportPreview::savePages()
{
    if (!m_stopped.isEmpty() || !m_deliver)
        throw AppError(m_stopped);
    QFileDialog dialog(this, QStringLiteral("Save as"), QString(), QStringLiteral("PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // An empty path returns without delivering anything.
    const QString path = Dialogs::current().fileName(dialog);
    if (path.isEmpty())
        return;
    Delivery options;
    options.kind = Delivery::Kind::PdfFile;
    options.fileName = path;
    m_deliver(options);
}
