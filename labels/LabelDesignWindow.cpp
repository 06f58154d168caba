// The label design window: stock, items and the first labels of a label design.
#include "LabelDesignWindow.h"

#include "AppError.h"
#include "DesignFile.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "LabelCanvas.h"
#include "LabelTable.h"
#include "NewStockDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

// A roll's page is one label: its first three; a sheet's first page.
int previewPages(const LabelStock &stock)
{
    // Both the stored preview and the zoomed redraw take their page count from here, so the two
    // always draw the same pages.
    return stock.kind() == StockKind::Roll ? 3 : 1;
}

QString startingStock(const StockCatalogue &catalogue, const QString &stock)
{
    // An unknown stock falls back to the first entry of an empty search, which lists the whole
    // catalogue; an empty catalogue yields an empty name, passed to the editor as it is.
    if (catalogue.find(stock))
        return stock;
    const QList<const LabelStock *> all = catalogue.search(QString());
    return all.isEmpty() ? QString() : all.first()->name();
}

} // namespace

namespace mirant {

// m_catalogue is declared before m_editor, so it is already moved in when startingStock reads it
// and the editor is built from it.
LabelDesignWindow::LabelDesignWindow(LabelTable *jobRows, StockCatalogue catalogue, const QString &stock, QWidget *parent)
    : Form(parent),
      m_catalogue(std::move(catalogue)),
      m_editor(m_catalogue, startingStock(m_catalogue, stock)),
      m_jobRows(jobRows)
{
    setObjectName(QStringLiteral("LabelDesignForm"));
    setClientSize(1220, 780);

    // The controls must exist before the connects below, which use every pointer field.
    buildControls();

    connect(stockSearch, &QLineEdit::textChanged, this, &LabelDesignWindow::listStocks);
    connect(stockSearch, &QLineEdit::returnPressed, this, &LabelDesignWindow::chooseFirstStock);
    connect(stockList, &QListWidget::itemSelectionChanged, this, &LabelDesignWindow::stockChosen);
    // Each editing action ends with refresh, so the fields, drawing and preview follow the
    // editor's state.
    connect(newDesignButton, &QPushButton::clicked, this, [this] { m_editor.newDesign(); refresh(); });
    connect(newStockButton, &QPushButton::clicked, this, [this] { guarded([this] { addStock(); }); });
    connect(addTextButton, &QPushButton::clicked, this, &LabelDesignWindow::addText);
    connect(addSymbolButton, &QPushButton::clicked, this, &LabelDesignWindow::addSymbol);
    connect(removeButton, &QPushButton::clicked, this, [this] { m_editor.removeSelected(); refresh(); });
    // The stocks are relisted so the list's selection follows whatever stock the editor holds
    // after the undo or redo.
    connect(undoAction, &QAction::triggered, this, [this] { m_editor.undo(); listStocks(); refresh(); });
    connect(redoAction, &QAction::triggered, this, [this] { m_editor.redo(); listStocks(); refresh(); });
    connect(copyAction, &QAction::triggered, this, [this] { m_editor.copySelected(); refresh(); });
    connect(pasteAction, &QAction::triggered, this, [this] { m_editor.paste(); refresh(); });
    connect(frameBox, &QCheckBox::toggled, this, [this](bool on) { m_editor.setFrame(on); refresh(); });
    // All four box fields share one slot, which sends the whole rectangle at once.
    for (QDoubleSpinBox *box : {itemX, itemY, itemWidth, itemHeight})
        connect(box, &QDoubleSpinBox::valueChanged, this, &LabelDesignWindow::boxChanged);
    connect(rotationChoice, &QComboBox::currentIndexChanged, this, [this] {
        m_editor.setRotation(rotationChoice->currentData().toInt());
        refresh();
    });
    connect(textSize, &QDoubleSpinBox::valueChanged, this, [this](double points) { m_editor.setTextSize(points); refresh(); });
    connect(boldBox, &QCheckBox::toggled, this, [this](bool bold) { m_editor.setBold(bold); refresh(); });
    connect(alignmentChoice, &QComboBox::currentIndexChanged, this, [this] {
        m_editor.setAlignment(Alignment(alignmentChoice->currentData().toInt()));
        refresh();
    });
    // A new medium only re-judges the symbol and redraws; the design itself is not touched.
    connect(mediumChoice, &QComboBox::currentIndexChanged, this, &LabelDesignWindow::refresh);
    connect(previewZoom, &QSpinBox::valueChanged, this, &LabelDesignWindow::showPreview);
    connect(openButton, &QPushButton::clicked, this, &LabelDesignWindow::openDesign);
    connect(saveButton, &QPushButton::clicked, this, &LabelDesignWindow::saveDesign);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    setCancelButton(closeButton);

    // Order matters: the list selects the editor's stock, then offerUsualSymbol sets the symbology
    // and the medium, whose dpi refresh reads.
    listStocks();
    offerUsualSymbol();
    refresh();
    stockSearch->setFocus();
    // The design as first shown is the baseline closeEvent compares with, so a window whose design
    // is never changed closes without asking.
    m_kept = m_editor.design();
}

void LabelDesignWindow::listStocks()
{
    // Blocking keeps clear() and setSelected from firing stockChosen once for each change.
    const QSignalBlocker quiet(stockList);
    stockList->clear();
    for (const LabelStock *stock : m_catalogue.search(stockSearch->text())) {
        auto *item = new QListWidgetItem(stock->summary(), stockList);
        item->setData(Qt::UserRole, stock->name());
        // Only the editor's current stock is preselected; when the search hides it, no item is.
        if (stock->name() == m_editor.stock().name())
            item->setSelected(true);
    }
}

void LabelDesignWindow::chooseFirstStock()
{
    // ClearAndSelect fires itemSelectionChanged, so stockChosen takes up this row; an empty list
    // does nothing.
    if (stockList->count() > 0)
        stockList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}

void LabelDesignWindow::addStock()
{
    const std::optional<LabelStock> made = NewStockDialog::define(m_catalogue, this);
    // A cancelled dialog leaves the catalogue and the design unchanged.
    if (!made)
        return;
    // The new stock is merged into this window's own catalogue as a one-stock template set with no
    // equivalents or problems.
    m_catalogue.addTemplates(StockTemplates{.stocks = {*made}, .equivalents = {}, .problems = {}});
    // The editor is told of the change before chooseFirstStock leads to setStock with the new
    // name.
    m_editor.catalogueChanged();
    stockSearch->setText(made->name()); // lists it alone
    chooseFirstStock();
}

void LabelDesignWindow::stockChosen()
{
    const QList<QListWidgetItem *> chosen = stockList->selectedItems();
    // With no selection, or with the stock already in use, setStock is not called.
    if (chosen.isEmpty() || chosen.first()->data(Qt::UserRole).toString() == m_editor.stock().name())
        return;
    // A failing setStock is handled by guarded; the symbol offer and refresh still run against
    // whatever stock the editor then holds.
    guarded([&] { m_editor.setStock(chosen.first()->data(Qt::UserRole).toString()); });
    offerUsualSymbol();
    refresh();
}

void LabelDesignWindow::offerUsualSymbol()
{
    // The symbology changes only when the stock's default design carries a symbol; otherwise the
    // current choice stays.
    if (const std::optional<DesignSymbol> usual = defaultDesign(m_editor.stock()).symbol)
        symbologyChoice->setCurrentIndex(symbologyChoice->findData(int(usual->symbology)));
    // Rolls usually go through a label printer, sheets through an office printer.
    const QSignalBlocker quiet(mediumChoice);
    // The medium's own signal is blocked, so it does not refresh; each caller refreshes
    // afterwards. Index 1 serves a roll and index 0 a sheet.
    mediumChoice->setCurrentIndex(m_editor.stock().kind() == StockKind::Roll ? 1 : 0);
}

void LabelDesignWindow::addText()
{
    m_editor.addText(wordsEdit->text(), fieldChoice->currentData().toString());
    refresh();
    labelDrawing->setFocus();
}

void LabelDesignWindow::addSymbol()
{
    // The combo's data holds the Symbology as an int, cast back here.
    m_editor.addSymbol(Symbology(symbologyChoice->currentData().toInt()));
    refresh();
    labelDrawing->setFocus();
}

void LabelDesignWindow::boxChanged()
{
    // A box that would leave the label is refused: the fields go back to the item's.
    m_editor.setSelectedBox(QRectF(itemX->value(), itemY->value(), itemWidth->value(), itemHeight->value()));
    // The fields go back through refresh and showItemFields, which rewrite them with signals
    // blocked, so the revert does not call this slot again.
    refresh();
}

void LabelDesignWindow::openFile(const QString &path)
{
    // The file is loaded first: when loadDesignFile throws, m_file, m_kept and the dialogs keep
    // their old values. openDesign wraps this call in guarded.
    m_editor.setDesign(loadDesignFile(path));
    m_file = path;
    // A design just opened counts as unchanged for closeEvent.
    m_kept = m_editor.design();
    rememberFolder(path);
    // Both dialogs start next in the opened file's folder.
    openDialog->setDirectory(QFileInfo(path).absolutePath());
    saveDialog->setDirectory(QFileInfo(path).absolutePath());
    listStocks();
    offerUsualSymbol();
    refresh();
}

void LabelDesignWindow::openDesign()
{
    guarded([&] {
        const QString path = Dialogs::current().fileName(*openDialog);
        // An empty path means the dialog was cancelled.
        if (!path.isEmpty())
            openFile(path);
    });
}

void LabelDesignWindow::saveDesign()
{
    guarded([&] {
        if (!m_file.isEmpty())
            saveDialog->selectFile(m_file);
        const QString path = Dialogs::current().fileName(*saveDialog);
        if (path.isEmpty())
            return;
        // m_file and m_kept change only after the write succeeds; a throw leaves the design
        // counted as unsaved.
        saveDesignFile(m_editor.design(), path);
        m_file = path;
        m_kept = m_editor.design();
        rememberFolder(path);
        openDialog->setDirectory(QFileInfo(path).absolutePath());
        refresh();
        // Emitted last, after the title names the file; the job window connects it to
        // chooseDesign, so it uses this file as its design.
        emit saved(path);
    });
}

void LabelDesignWindow::showItemFields()
{
    // An empty box disables the item fields below; a null text disables the text fields.
    const QRectF box = m_editor.selectedBox();
    const DesignText *text = m_editor.selectedText();
    {
        // Every field is blocked while it is filled, so writing it does not call back into the
        // editor and refresh again.
        const QSignalBlocker quietX(itemX), quietY(itemY), quietWidth(itemWidth), quietHeight(itemHeight);
        const QSignalBlocker quietTurn(rotationChoice), quietSize(textSize), quietBold(boldBox);
        const QSignalBlocker quietAlignment(alignmentChoice), quietFrame(frameBox);
        itemX->setValue(box.x());
        itemY->setValue(box.y());
        itemWidth->setValue(box.width());
        itemHeight->setValue(box.height());
        rotationChoice->setCurrentIndex(rotationChoice->findData(m_editor.selectedRotation()));
        // With no text selected, the text fields show 0, unticked and Left, and are disabled
        // below.
        textSize->setValue(text ? text->size : 0);
        boldBox->setChecked(text && text->bold);
        alignmentChoice->setCurrentIndex(alignmentChoice->findData(int(text ? text->alignment : Alignment::Left)));
        frameBox->setChecked(m_editor.design().frame);
    }
    for (QWidget *field : std::initializer_list<QWidget *>{itemX, itemY, itemWidth, itemHeight, rotationChoice, removeButton})
        field->setEnabled(!box.isEmpty());
    for (QWidget *field : std::initializer_list<QWidget *>{textSize, boldBox, alignmentChoice})
        field->setEnabled(text != nullptr);
    undoAction->setEnabled(m_editor.canUndo());
    redoAction->setEnabled(m_editor.canRedo());
    copyAction->setEnabled(!box.isEmpty());
    pasteAction->setEnabled(m_editor.canPaste());
}

void LabelDesignWindow::refresh()
{
    const LabelStock &stock = m_editor.stock();
    setWindowTitle(m_file.isEmpty() ? QStringLiteral("Label design")
                                    : QStringLiteral("Label design - %1").arg(QFileInfo(m_file).completeBaseName()));
    stockInfo->setText(stock.summary());
    showItemFields();

    // A positive dpi judges the symbol for a thermal printer at that resolution; 0 or less judges
    // it for paper.
    const int dpi = mediumChoice->currentData().toInt();
    const SymbolCheck check = m_editor.symbolCheck(m_jobRows, dpi > 0 ? PrintMedium::thermal(dpi) : PrintMedium::paper());
    symbolMark->setText(check.text);
    symbolMark->setStyleSheet(check.tooSmall ? QStringLiteral("color: red; font-weight: bold") : QString());
    try {
        // Rendered at previewDotsPerMm: a 100 × 50 mm page gives an 800 × 400 image.
        m_preview = m_editor.firstLabels(m_jobRows, previewPages(stock), previewDotsPerMm);
        // The drawing shows only the first label, cut from the page: a label at (5, 10) mm of 60 ×
        // 30 mm becomes the pixel rectangle (40, 80) 480 × 240. value(0) gives an empty rectangle
        // for a stock without labels.
        const QRectF first = stock.labelRectangles().value(0);
        const double k = previewDotsPerMm;
        labelDrawing->show(m_preview.copy(QRectF(first.topLeft() * k, first.size() * k).toRect()), check.tooSmall);
    } catch (const AppError &e) {
        // A null preview makes showPreview return early, so the error text stays in the preview
        // label.
        m_preview = QImage();
        labelPreview->setText(e.message());
        labelDrawing->show(QImage(), check.tooSmall);
    }
    showPreview();
}

void LabelDesignWindow::closeEvent(QCloseEvent *event)
{
    // The design is compared with m_kept as a whole, so an edit that is undone back to the kept
    // design counts as unchanged.
    if (m_editor.design() != m_kept
        && !Dialogs::current().confirm(QStringLiteral("The label design has changes that are not saved. Close without "
                                                      "saving them?"),
                                       Dialogs::Preselect::No)) {
        event->ignore();
        return;
    }
    Form::closeEvent(event);
}

bool LabelDesignWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The preview's width follows the viewport, so a resize draws it again.
    if (watched == previewArea->viewport() && event->type() == QEvent::Resize)
        showPreview();
    return Form::eventFilter(watched, event);
}

void LabelDesignWindow::showPreview()
{
    if (m_preview.isNull())
        return;
    // The pane's width at 100 %; drawn again, sharper, when zoomed past the preview's dots.
    const double width = (previewArea->viewport()->width() - 4) * previewZoom->value() / 100.0;
    // Pixels per millimetre of page: 1200 px across a 100 mm page gives 12, above 8, so the page
    // is drawn again.
    const double dotsPerMm = width / m_editor.stock().page.width();
    QImage shown = m_preview;
    if (dotsPerMm > previewDotsPerMm) {
        try {
            // The redraw is capped at four times previewDotsPerMm (32 dots per mm); beyond that
            // the image is only scaled.
            shown = m_editor.firstLabels(m_jobRows, previewPages(m_editor.stock()), std::min(dotsPerMm, 4 * previewDotsPerMm));
        } catch (const AppError &) {
            // Drawn from the preview's own dots instead: it was made a moment ago.
        }
    }
    // Either image is scaled smoothly to the exact pane width.
    labelPreview->setPixmap(QPixmap::fromImage(shown.scaledToWidth(qRound(width), Qt::SmoothTransformation)));
    labelPreview->adjustSize();
}

} // namespace mirant
