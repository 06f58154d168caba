/*
 * Previews label-printer output one page at a time. A page field picks the page, and showPage
 * replaces the shown images with those ZplWriter's preview gives for it, one framed label each,
 * stacked in a scrollable sheet.
 */
#include "ThermalPreview.h"

#include "ZplWriter.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

ThermalPreview::ThermalPreview(const ZplWriter &labels, int pageCount, const QString &caption, QWidget *parent)
    : QDialog(parent)
    , m_labels(labels)
{
    setObjectName(QStringLiteral("ThermalPreview"));
    setWindowTitle(caption);
    m_page = new QSpinBox;
    m_page->setObjectName(QStringLiteral("previewPage"));
    // A page count of 0 still gives the field the range 1 to 1, though the text beside it reads
    // "of 0".
    m_page->setRange(1, std::max(1, pageCount));
    auto *pageRow = new QHBoxLayout;
    pageRow->addWidget(new QLabel(QStringLiteral("Page")));
    pageRow->addWidget(m_page);
    pageRow->addWidget(new QLabel(QStringLiteral("of %1").arg(pageCount)));
    pageRow->addStretch();
    m_sheet = new QWidget;
    new QVBoxLayout(m_sheet);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_sheet);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(pageRow);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_page, &QSpinBox::valueChanged, this, [this](int page) { showPage(page); });
    resize(640, 560);
    // Called directly because the field starts at 1 and emits no valueChanged for its first value.
    showPage(1);
}

void ThermalPreview::showPage(int page)
{
    // Only the page shown is made: a long roll's images would not fit in memory.
    qDeleteAll(m_sheet->findChildren<QLabel *>(Qt::FindDirectChildrenOnly));
    for (const QImage &label : m_labels.preview(page)) {
        auto *image = new QLabel;
        image->setObjectName(QStringLiteral("previewLabel"));
        image->setPixmap(QPixmap::fromImage(label));
        image->setFrameShape(QFrame::Box);
        m_sheet->layout()->addWidget(image);
    }
}
