/*
 * Lets the user define a roll or a sheet of labels as numbers, and saves it as a new stock. The
 * constructor builds the fields and lays them out, then wires every change to refresh(). refresh()
 * reads the fields back through definition(), enables only the fields that apply to the chosen
 * kind, shows the definition's problem and redraws the preview. Save stays disabled while a
 * problem is shown. save() checks once more, writes the stock through StockDefinition and keeps it
 * so that define() can return it after the modal dialog closes.
 */
#include "NewStockDialog.h"

#include "ErrorBox.h"
#include "PaperSizes.h"
#include "StockCatalogue.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The preview label is fixed to this size, and drawing() keeps a 10 px margin inside it, so the
// page is scaled to fit 280 px.
constexpr int previewSide = 300; // pixels: the page drawn fits in this square

// Millimetre fields allow 0 to 1000 with two decimals, so a zero width can be typed; it is left to
// the definition's problem check to refuse it.
QDoubleSpinBox *mmBox(const QString &name, double value, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, 1000);
    box->setDecimals(2);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

// Label counts run from 1 to 200, so a sheet never has zero columns or rows.
QSpinBox *countBox(const QString &name, int value, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(1, 200);
    box->setValue(value);
    return box;
}

// The page with its labels, to scale; labels red while they do not fit.
QPixmap drawing(const LabelStock &stock, bool fits)
{
    // The grey fill stays as the whole picture when the page has no area.
    QPixmap pixmap(previewSide, previewSide);
    pixmap.fill(Qt::lightGray);
    // A roll: three labels down, as they come off it.
    const bool roll = stock.kind() == StockKind::Roll;
    // A roll has no page, so three labels at the first layout's vertical pitch stand in for one,
    // less the gap after the last label. For example, a pitch of 40 and a gap of 2 give a height
    // of 118. The first layout is read, so a roll is assumed to have at least one.
    const QSizeF page = roll ? QSizeF(stock.label.width(), 3 * stock.layouts[0].dy - stock.gap()) : stock.page;
    if (page.isEmpty())
        return pixmap;
    // The longer side is scaled to 280 px. For example, a 210 × 297 mm sheet gives a scale of
    // about 0.943, and it is centred 51 px from the left.
    const double scale = (previewSide - 20) / std::max(page.width(), page.height());
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate((previewSide - page.width() * scale) / 2, (previewSide - page.height() * scale) / 2);
    painter.scale(scale, scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(roll ? QColor(0xE8, 0xE0, 0xC8) : QColor(Qt::white));
    painter.drawRect(QRectF(QPointF(0, 0), page));
    // A pen width of 0 is cosmetic in Qt, so outlines stay one pixel wide whatever the scale.
    painter.setPen(QPen(fits ? Qt::black : Qt::red, 0));
    painter.setBrush(fits ? QColor(Qt::white) : QColor(255, 0, 0, 60));
    QList<QRectF> boxes = stock.labelRectangles();
    // Only the first rectangle is repeated, at one pitch and at two pitches, to make the three
    // labels of the roll.
    if (roll)
        for (int i = 1; i < 3; ++i)
            boxes << boxes.constFirst().translated(0, i * stock.layouts[0].dy);
    for (const QRectF &box : std::as_const(boxes))
        painter.drawRoundedRect(box, stock.cornerRadius, stock.cornerRadius);
    return pixmap;
}

} // namespace

namespace mirant {

NewStockDialog::NewStockDialog(const StockCatalogue &catalogue, QWidget *parent)
    : Form(parent)
    , m_catalogue(catalogue)
{
    setObjectName(QStringLiteral("NewStockDialog"));
    setWindowTitle(QStringLiteral("New stock"));
    QWidget *c = client();
    // A default definition supplies the starting label size, corner, gap and paper. The sheet
    // layout starts at the fixed numbers below.
    const StockDefinition start;
    nameEdit = new QLineEdit(c);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    nameEdit->setPlaceholderText(QStringLiteral("Maker and part, such as Station Seed bag"));
    kindChoice = new QComboBox(c);
    kindChoice->setObjectName(QStringLiteral("kindChoice"));
    kindChoice->addItem(QStringLiteral("Roll"), int(StockKind::Roll));
    kindChoice->addItem(QStringLiteral("Sheet"), int(StockKind::Sheet));
    widthBox = mmBox(QStringLiteral("widthBox"), start.width, c);
    heightBox = mmBox(QStringLiteral("heightBox"), start.height, c);
    cornerBox = mmBox(QStringLiteral("cornerBox"), start.corner, c);
    gapBox = mmBox(QStringLiteral("gapBox"), start.gap, c);
    paperChoice = new QComboBox(c);
    paperChoice->setObjectName(QStringLiteral("paperChoice"));
    paperChoice->addItems(PaperSizes::names());
    paperChoice->setCurrentText(start.paper);
    columnsBox = countBox(QStringLiteral("columnsBox"), 2, c);
    rowsBox = countBox(QStringLiteral("rowsBox"), 7, c);
    leftBox = mmBox(QStringLiteral("leftBox"), 5, c);
    topBox = mmBox(QStringLiteral("topBox"), 15, c);
    pitchAcrossBox = mmBox(QStringLiteral("pitchAcrossBox"), 100, c);
    pitchDownBox = mmBox(QStringLiteral("pitchDownBox"), 38, c);
    stockPreview = new QLabel(c);
    stockPreview->setObjectName(QStringLiteral("stockPreview"));
    stockPreview->setFixedSize(previewSide, previewSide);
    stockProblem = new QLabel(c);
    stockProblem->setObjectName(QStringLiteral("stockProblem"));
    stockProblem->setWordWrap(true);
    stockProblem->setStyleSheet(QStringLiteral("QLabel { color: #b00020; }"));
    saveButton = new QPushButton(QStringLiteral("Save stock"), c);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), c);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Stops Cancel from becoming the default button when it has focus, so Enter does not cancel
    // the dialog.
    cancelButton->setAutoDefault(false);
    setCancelButton(cancelButton);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), nameEdit);
    form->addRow(QStringLiteral("Kind"), kindChoice);
    form->addRow(QStringLiteral("Label width"), widthBox);
    form->addRow(QStringLiteral("Label height"), heightBox);
    form->addRow(QStringLiteral("Corner radius"), cornerBox);
    form->addRow(QStringLiteral("Gap"), gapBox);
    form->addRow(QStringLiteral("Paper"), paperChoice);
    form->addRow(QStringLiteral("Columns"), columnsBox);
    form->addRow(QStringLiteral("Rows"), rowsBox);
    form->addRow(QStringLiteral("Left margin"), leftBox);
    form->addRow(QStringLiteral("Top margin"), topBox);
    form->addRow(QStringLiteral("Pitch across"), pitchAcrossBox);
    form->addRow(QStringLiteral("Pitch down"), pitchDownBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(stockProblem);
    left->addStretch();
    left->addLayout(buttons);
    auto *all = new QHBoxLayout(c);
    all->addLayout(left, 1);
    all->addWidget(stockPreview, 0, Qt::AlignTop);
    setClientSize(700, 460);

    // Every field that feeds definition() triggers refresh(). This includes the name, which the
    // problem check receives along with the catalogue.
    for (QDoubleSpinBox *box : {widthBox, heightBox, cornerBox, gapBox, leftBox, topBox, pitchAcrossBox, pitchDownBox})
        connect(box, &QDoubleSpinBox::valueChanged, this, &NewStockDialog::refresh);
    for (QSpinBox *box : {columnsBox, rowsBox})
        connect(box, &QSpinBox::valueChanged, this, &NewStockDialog::refresh);
    for (QComboBox *box : {kindChoice, paperChoice})
        connect(box, &QComboBox::currentIndexChanged, this, &NewStockDialog::refresh);
    connect(nameEdit, &QLineEdit::textChanged, this, &NewStockDialog::refresh);
    // Save runs inside guarded(), so a failure while writing is shown and the dialog stays open.
    connect(saveButton, &QPushButton::clicked, this, [this] { guarded([this] { save(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Run once so that the enabled fields, the problem text and the preview match the starting
    // values before the dialog is first shown.
    refresh();
}

// m_saved is set only by a successful save, so Cancel or closing the window returns an empty
// optional.
std::optional<LabelStock> NewStockDialog::define(const StockCatalogue &catalogue, QWidget *parent)
{
    NewStockDialog dialog(catalogue, parent);
    dialog.showModal();
    return dialog.saved();
}

StockDefinition NewStockDialog::definition() const
{
    StockDefinition d;
    d.name = nameEdit->text();
    // The kind is stored as each item's data, not as its position in the list.
    d.kind = StockKind(kindChoice->currentData().toInt());
    d.width = widthBox->value();
    d.height = heightBox->value();
    d.corner = cornerBox->value();
    d.gap = gapBox->value();
    d.paper = paperChoice->currentText();
    d.columns = columnsBox->value();
    d.rows = rowsBox->value();
    d.left = leftBox->value();
    d.top = topBox->value();
    d.pitchAcross = pitchAcrossBox->value();
    d.pitchDown = pitchDownBox->value();
    return d;
}

void NewStockDialog::refresh()
{
    const StockDefinition d = definition();
    const bool sheet = d.kind == StockKind::Sheet;
    // Paper, counts, margins and pitches apply only to a sheet, and the gap applies only to a
    // roll. Disabled fields still keep their values in definition().
    for (QWidget *field : std::initializer_list<QWidget *>{paperChoice, columnsBox, rowsBox, leftBox, topBox, pitchAcrossBox, pitchDownBox})
        field->setEnabled(sheet);
    gapBox->setEnabled(!sheet);
    const QString problem = d.problem(&m_catalogue);
    stockProblem->setText(problem);
    saveButton->setEnabled(problem.isEmpty());
    // Drawn as typed, a name or no name: the numbers are what it shows.
    stockPreview->setPixmap(drawing(d.stock(), d.stock().misfit().isEmpty()));
}

void NewStockDialog::save()
{
    const StockDefinition d = definition();
    // The fields are read afresh and checked again, so nothing is written while a problem stands.
    if (const QString problem = d.problem(&m_catalogue); !problem.isEmpty()) {
        stockProblem->setText(problem);
        return;
    }
    d.save(StockCatalogue::glabelsUserFolder());
    // The stock is kept only after the write returns. If the write fails, save() leaves m_saved
    // empty and does not close the dialog.
    m_saved = d.stock();
    accept();
}

} // namespace mirant
