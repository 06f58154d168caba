// The label design window: stock, items and the first labels of a label design.
#include "LabelDesignWindow.h"

#include "AppError.h"
#include "DesignFile.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "LabelCanvas.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QStringList designFilters{QStringLiteral("Label designs (*.json)"), QStringLiteral("All files (*)")};

// The choices of a text item: a label field, or fixed words alone.
const QList<std::pair<QString, QString>> fieldChoices{
    {QStringLiteral("Location"), DesignFields::location},   {QStringLiteral("Trial"), DesignFields::trial},
    {QStringLiteral("Plot"), DesignFields::plot},           {QStringLiteral("Treatment"), DesignFields::treatment},
    {QStringLiteral("Replication"), DesignFields::replication}, {QStringLiteral("Year"), DesignFields::year},
    {QStringLiteral("Fixed words"), QString()},
};
const QList<std::pair<QString, Symbology>> symbologyChoices{
    {QStringLiteral("Code 128"), Symbology::Code128},
    {QStringLiteral("QR Code"), Symbology::Qr},
    {QStringLiteral("Data Matrix"), Symbology::DataMatrix},
};

QDoubleSpinBox *sizeBox(const QString &name, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0.5, 1000);
    box->setDecimals(1);
    box->setSingleStep(DesignEditor::step);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QString startingStock(const StockCatalogue &catalogue, const QString &stock)
{
    if (catalogue.find(stock))
        return stock;
    const QList<const LabelStock *> all = catalogue.search(QString());
    return all.isEmpty() ? QString() : all.first()->name();
}

} // namespace

namespace mirant {

QFileDialog *LabelDesignWindow::designFileDialog(const QString &name, QFileDialog::AcceptMode mode, QWidget *parent)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(name);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setNameFilters(designFilters);
    dialog->setDefaultSuffix(QStringLiteral("json"));
    return dialog;
}

LabelDesignWindow::LabelDesignWindow(LabelTable *jobRows, StockCatalogue catalogue, const QString &stock, QWidget *parent)
    : Form(parent),
      m_catalogue(std::move(catalogue)),
      m_editor(m_catalogue, startingStock(m_catalogue, stock)),
      m_jobRows(jobRows)
{
    setObjectName(QStringLiteral("LabelDesignForm"));
    setWindowTitle(QStringLiteral("Label design"));
    setClientSize(980, 620);

    QWidget *c = client();
    stockSearch = new QLineEdit(c);
    stockSearch->setObjectName(QStringLiteral("stockSearch"));
    stockSearch->setPlaceholderText(QStringLiteral("Maker or part"));
    stockList = new QListWidget(c);
    stockList->setObjectName(QStringLiteral("stockList"));
    stockInfo = new QLabel(c);
    stockInfo->setObjectName(QStringLiteral("stockInfo"));
    stockInfo->setWordWrap(true);

    fieldChoice = new QComboBox(c);
    fieldChoice->setObjectName(QStringLiteral("fieldChoice"));
    for (const auto &[text, field] : fieldChoices)
        fieldChoice->addItem(text, field);
    wordsEdit = new QLineEdit(c);
    wordsEdit->setObjectName(QStringLiteral("wordsEdit"));
    wordsEdit->setPlaceholderText(QStringLiteral("Fixed words, shown first"));
    addTextButton = button(QStringLiteral("addTextButton"), QStringLiteral("Add text"), c);
    symbologyChoice = new QComboBox(c);
    symbologyChoice->setObjectName(QStringLiteral("symbologyChoice"));
    for (const auto &[text, symbology] : symbologyChoices)
        symbologyChoice->addItem(text, int(symbology));
    addSymbolButton = button(QStringLiteral("addSymbolButton"), QStringLiteral("Add symbol"), c);
    removeButton = button(QStringLiteral("removeButton"), QStringLiteral("Delete item"), c);
    itemWidth = sizeBox(QStringLiteral("itemWidth"), c);
    itemHeight = sizeBox(QStringLiteral("itemHeight"), c);

    labelDrawing = new LabelCanvas(m_editor, [this] { refresh(); }, c);
    labelDrawing->setObjectName(QStringLiteral("labelDrawing"));
    symbolMark = new QLabel(c);
    symbolMark->setObjectName(QStringLiteral("symbolMark"));
    labelPreview = new QLabel(c);
    labelPreview->setObjectName(QStringLiteral("labelPreview"));
    labelPreview->setAlignment(Qt::AlignCenter);
    labelPreview->setMinimumSize(260, 360);

    openButton = button(QStringLiteral("openButton"), QStringLiteral("Open..."), c);
    saveButton = button(QStringLiteral("saveButton"), QStringLiteral("Save..."), c);
    closeButton = button(QStringLiteral("closeButton"), QStringLiteral("Close"), c);
    openDialog = designFileDialog(QStringLiteral("openDialog"), QFileDialog::AcceptOpen, this);
    saveDialog = designFileDialog(QStringLiteral("saveDialog"), QFileDialog::AcceptSave, this);

    auto *stocks = new QVBoxLayout;
    stocks->addWidget(new QLabel(QStringLiteral("Stock"), c));
    stocks->addWidget(stockSearch);
    stocks->addWidget(stockList, 1);
    stocks->addWidget(stockInfo);
    auto *items = new QFormLayout;
    items->addRow(QStringLiteral("Field"), fieldChoice);
    items->addRow(QStringLiteral("Words"), wordsEdit);
    items->addRow(QString(), addTextButton);
    items->addRow(QStringLiteral("Symbol"), symbologyChoice);
    items->addRow(QString(), addSymbolButton);
    items->addRow(QStringLiteral("Width"), itemWidth);
    items->addRow(QStringLiteral("Height"), itemHeight);
    items->addRow(QString(), removeButton);
    stocks->addLayout(items);
    auto *drawing = new QVBoxLayout;
    drawing->addWidget(labelDrawing, 1);
    drawing->addWidget(symbolMark);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(openButton);
    buttons->addWidget(saveButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    drawing->addLayout(buttons);
    auto *all = new QHBoxLayout(c);
    all->addLayout(stocks, 1);
    all->addLayout(drawing, 2);
    all->addWidget(labelPreview, 1);

    connect(stockSearch, &QLineEdit::textChanged, this, &LabelDesignWindow::listStocks);
    connect(stockList, &QListWidget::itemSelectionChanged, this, &LabelDesignWindow::stockChosen);
    connect(addTextButton, &QPushButton::clicked, this, &LabelDesignWindow::addText);
    connect(addSymbolButton, &QPushButton::clicked, this, &LabelDesignWindow::addSymbol);
    connect(removeButton, &QPushButton::clicked, this, [this] { m_editor.removeSelected(); refresh(); });
    connect(itemWidth, &QDoubleSpinBox::valueChanged, this, &LabelDesignWindow::sizeChanged);
    connect(itemHeight, &QDoubleSpinBox::valueChanged, this, &LabelDesignWindow::sizeChanged);
    connect(openButton, &QPushButton::clicked, this, &LabelDesignWindow::openDesign);
    connect(saveButton, &QPushButton::clicked, this, &LabelDesignWindow::saveDesign);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    setCancelButton(closeButton);

    listStocks();
    refresh();
}

void LabelDesignWindow::listStocks()
{
    const QSignalBlocker quiet(stockList);
    stockList->clear();
    for (const LabelStock *stock : m_catalogue.search(stockSearch->text())) {
        auto *item = new QListWidgetItem(stock->summary(), stockList);
        item->setData(Qt::UserRole, stock->name());
        if (stock->name() == m_editor.stock().name())
            item->setSelected(true);
    }
}

void LabelDesignWindow::stockChosen()
{
    const QList<QListWidgetItem *> chosen = stockList->selectedItems();
    if (chosen.isEmpty())
        return;
    guarded([&] { m_editor.setStock(chosen.first()->data(Qt::UserRole).toString()); });
    refresh();
}

void LabelDesignWindow::addText()
{
    m_editor.addText(wordsEdit->text(), fieldChoice->currentData().toString());
    refresh();
    labelDrawing->setFocus();
}

void LabelDesignWindow::addSymbol()
{
    m_editor.addSymbol(Symbology(symbologyChoice->currentData().toInt()));
    refresh();
    labelDrawing->setFocus();
}

void LabelDesignWindow::sizeChanged()
{
    // A size that would leave the label is refused: the boxes go back to the item's.
    m_editor.resize(QSizeF(itemWidth->value(), itemHeight->value()));
    refresh();
}

void LabelDesignWindow::openDesign()
{
    guarded([&] {
        const QString path = Dialogs::current().fileName(*openDialog);
        if (path.isEmpty())
            return;
        m_editor.setDesign(loadDesignFile(path));
        listStocks();
        refresh();
    });
}

void LabelDesignWindow::saveDesign()
{
    guarded([&] {
        const QString path = Dialogs::current().fileName(*saveDialog);
        if (!path.isEmpty())
            saveDesignFile(m_editor.design(), path);
    });
}

void LabelDesignWindow::refresh()
{
    const LabelStock &stock = m_editor.stock();
    stockInfo->setText(stock.summary());
    const QRectF box = m_editor.selectedBox();
    {
        const QSignalBlocker quietWidth(itemWidth);
        const QSignalBlocker quietHeight(itemHeight);
        itemWidth->setValue(box.width());
        itemHeight->setValue(box.height());
    }
    itemWidth->setEnabled(!box.isEmpty());
    itemHeight->setEnabled(!box.isEmpty());
    removeButton->setEnabled(!box.isEmpty());

    const SymbolCheck check = m_editor.symbolCheck(m_jobRows);
    symbolMark->setText(check.text);
    symbolMark->setStyleSheet(check.tooSmall ? QStringLiteral("color: red; font-weight: bold") : QString());
    try {
        // A roll's page is one label: its first three; a sheet's first page.
        const int pages = stock.kind() == StockKind::Roll ? 3 : 1;
        m_preview = m_editor.firstLabels(m_jobRows, pages, previewDotsPerMm);
        labelPreview->setPixmap(QPixmap::fromImage(m_preview.scaled(labelPreview->minimumSize(), Qt::KeepAspectRatio,
                                                                    Qt::SmoothTransformation)));
        const QRectF first = stock.labelRectangles().value(0);
        const double k = previewDotsPerMm;
        labelDrawing->show(m_preview.copy(QRectF(first.topLeft() * k, first.size() * k).toRect()), check.tooSmall);
    } catch (const AppError &e) {
        m_preview = QImage();
        labelPreview->setText(e.message());
        labelDrawing->show(QImage(), check.tooSmall);
    }
}

} // namespace mirant
