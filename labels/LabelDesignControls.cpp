// The design window's controls, built and laid out: the stock list, the items'
// fields, the drawing and the preview.
#include "LabelDesignWindow.h"

#include "LabelCanvas.h"
#include "LabelTable.h"
#include "Units.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Millimetres: a box's place or side.
QDoubleSpinBox *lengthBox(const QString &name, double smallest, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    // Positions start at 0; sides start at the editor's step (see itemWidth), so a box cannot be
    // sized to zero.
    box->setRange(smallest, 1000);
    box->setDecimals(1);
    // The arrows step by the editor's step, the same distance an arrow key moves an item on the
    // drawing.
    box->setSingleStep(DesignEditor::step);
    box->setSuffix(QStringLiteral(" mm"));
    // Typed digits wait for Enter or the next field: "12" is no move to 1 first.
    box->setKeyboardTracking(false);
    return box;
}

// Sets the object name and returns the same pointer with its own type, so a widget can be created,
// named and stored in one expression.
template<typename Widget>
Widget *named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Enter in the search or words field is theirs, not a button's.
    b->setAutoDefault(false);
    return b;
}

} // namespace

namespace mirant {

void LabelDesignWindow::buildControls()
{
    QWidget *c = client();
    stockSearch = named(new QLineEdit(c), QStringLiteral("stockSearch"));
    stockSearch->setPlaceholderText(QStringLiteral("Maker or part, Enter picks the first"));
    stockList = named(new QListWidget(c), QStringLiteral("stockList"));
    // Each stock's line whole, its sizes at its end: wrapped, never scrolled aside.
    stockList->setWordWrap(true);
    stockList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Adjust lays the items out again when the list is resized, so the wrapping follows the
    // current width.
    stockList->setResizeMode(QListView::Adjust);
    stockInfo = named(new QLabel(c), QStringLiteral("stockInfo"));
    stockInfo->setWordWrap(true);
    newDesignButton = button(QStringLiteral("newDesignButton"), QStringLiteral("New design for this stock"), c);
    newStockButton = button(QStringLiteral("newStockButton"), QStringLiteral("New stock..."), c);

    fieldChoice = named(new QComboBox(c), QStringLiteral("fieldChoice"));
    // The choices come from the job rows' layout columns when there are job rows, otherwise from
    // an empty list. Each entry's data is its field.
    for (const auto &[text, field] : DesignFields::choices(m_jobRows ? m_jobRows->layoutColumns() : QStringList()))
        fieldChoice->addItem(text, field);
    wordsEdit = named(new QLineEdit(c), QStringLiteral("wordsEdit"));
    wordsEdit->setPlaceholderText(QStringLiteral("Fixed words, shown first"));
    addTextButton = button(QStringLiteral("addTextButton"), QStringLiteral("Add text"), c);
    symbologyChoice = named(new QComboBox(c), QStringLiteral("symbologyChoice"));
    // Each entry's data is the symbology as an int, taken from the kind in symbologyNames.
    for (const KindName<Symbology> &name : symbologyNames)
        symbologyChoice->addItem(QLatin1String(name.shown), int(name.kind));
    addSymbolButton = button(QStringLiteral("addSymbolButton"), QStringLiteral("Add symbol"), c);

    // Each action is added to the window, so its shortcuts work while the window is active even
    // though no menu shows it.
    const auto action = [this](const QString &name, const QString &text, const QList<QKeySequence> &keys) {
        auto *a = named(new QAction(text, this), name);
        a->setShortcuts(keys);
        addAction(a);
        return a;
    };
    undoAction = action(QStringLiteral("undoAction"), QStringLiteral("Undo"), {QKeySequence::Undo});
    // Redo gets two shortcuts, and either one triggers it.
    redoAction = action(QStringLiteral("redoAction"), QStringLiteral("Redo"),
                        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    copyAction = action(QStringLiteral("copyAction"), QStringLiteral("Copy"), {QKeySequence::Copy});
    pasteAction = action(QStringLiteral("pasteAction"), QStringLiteral("Paste"), {QKeySequence::Paste});
    removeButton = button(QStringLiteral("removeButton"), QStringLiteral("Delete item"), c);
    frameBox = named(new QCheckBox(QStringLiteral("Frame"), c), QStringLiteral("frameBox"));

    itemX = lengthBox(QStringLiteral("itemX"), 0, c);
    itemY = lengthBox(QStringLiteral("itemY"), 0, c);
    // Width and height cannot go below one editor step.
    itemWidth = lengthBox(QStringLiteral("itemWidth"), DesignEditor::step, c);
    itemHeight = lengthBox(QStringLiteral("itemHeight"), DesignEditor::step, c);
    rotationChoice = named(new QComboBox(c), QStringLiteral("rotationChoice"));
    // Each entry's data is the turn in degrees.
    for (const int turn : {0, 90, 180, 270})
        rotationChoice->addItem(QStringLiteral("%1°").arg(turn), turn);
    textSize = named(new QDoubleSpinBox(c), QStringLiteral("textSize"));
    textSize->setRange(0, 200);
    textSize->setDecimals(1);
    textSize->setSingleStep(0.5);
    textSize->setSuffix(QStringLiteral(" pt"));
    // The lowest value, 0, is shown as "fit", so a size of 0 stands for fitting the text to its
    // box.
    textSize->setSpecialValueText(QStringLiteral("fit"));
    textSize->setKeyboardTracking(false);
    boldBox = named(new QCheckBox(QStringLiteral("Bold"), c), QStringLiteral("boldBox"));
    alignmentChoice = named(new QComboBox(c), QStringLiteral("alignmentChoice"));
    for (const KindName<Alignment> &name : alignmentNames)
        alignmentChoice->addItem(QLatin1String(name.shown), int(name.kind));

    // Every change the canvas reports runs refresh().
    labelDrawing = named(new LabelCanvas(m_editor, [this] { refresh(); }, c), QStringLiteral("labelDrawing"));
    symbolMark = named(new QLabel(c), QStringLiteral("symbolMark"));
    symbolMark->setWordWrap(true);
    mediumChoice = named(new QComboBox(c), QStringLiteral("mediumChoice"));
    // Paper carries 0 as its data; each label printer entry carries its resolution in dpi.
    mediumChoice->addItem(QStringLiteral("Paper"), 0);
    for (const int dpi : Units::printerResolutions)
        mediumChoice->addItem(QStringLiteral("Label printer, %1 dpi").arg(dpi), dpi);
    previewZoom = named(new QSpinBox(c), QStringLiteral("previewZoom"));
    // The zoom runs from 50 to 800 percent in steps of 25, starting at 100.
    previewZoom->setRange(50, 800);
    previewZoom->setSingleStep(25);
    previewZoom->setValue(100);
    previewZoom->setSuffix(QStringLiteral(" %"));
    previewArea = named(new QScrollArea(c), QStringLiteral("previewArea"));
    // Created without a parent; setWidget below gives it to the scroll area.
    labelPreview = named(new QLabel, QStringLiteral("labelPreview"));
    labelPreview->setAlignment(Qt::AlignCenter);
    previewArea->setWidget(labelPreview);
    previewArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    previewArea->setMinimumWidth(380);
    // The preview fits the pane's width: drawn again when the pane is laid out.
    previewArea->viewport()->installEventFilter(this);

    openButton = button(QStringLiteral("openButton"), QStringLiteral("Open..."), c);
    saveButton = button(QStringLiteral("saveButton"), QStringLiteral("Save..."), c);
    closeButton = button(QStringLiteral("closeButton"), QStringLiteral("Close"), c);
    openDialog = designFileDialog(QStringLiteral("openDialog"), QFileDialog::AcceptOpen, this);
    saveDialog = designFileDialog(QStringLiteral("saveDialog"), QFileDialog::AcceptSave, this);

    auto *stocks = new QVBoxLayout;
    stocks->addWidget(new QLabel(QStringLiteral("Stock"), c));
    stocks->addWidget(stockSearch);
    // A stretch of 1 gives the stock list all the spare height in this column.
    stocks->addWidget(stockList, 1);
    stocks->addWidget(stockInfo);
    stocks->addWidget(newDesignButton);
    stocks->addWidget(newStockButton);
    auto *adding = new QFormLayout;
    adding->addRow(QStringLiteral("Field"), fieldChoice);
    adding->addRow(QStringLiteral("Words"), wordsEdit);
    adding->addRow(QString(), addTextButton);
    adding->addRow(QStringLiteral("Symbol"), symbologyChoice);
    adding->addRow(QString(), addSymbolButton);
    stocks->addLayout(adding);

    auto *edits = new QHBoxLayout;
    for (QAction *a : {undoAction, redoAction, copyAction, pasteAction}) {
        // Each tool button is named after its action plus "Button", for example undoActionButton.
        // setDefaultAction makes it follow the action's text and enabled state.
        auto *b = named(new QToolButton(c), a->objectName() + QStringLiteral("Button"));
        b->setDefaultAction(a);
        edits->addWidget(b);
    }
    edits->addWidget(removeButton);
    edits->addStretch();
    edits->addWidget(frameBox);
    auto *place = new QHBoxLayout;
    // Each box follows its one-letter caption. A stretch of 1 each makes the four boxes share the
    // row's spare width equally.
    for (const auto &[text, box] : {std::pair{QStringLiteral("X"), itemX}, {QStringLiteral("Y"), itemY},
                                    {QStringLiteral("W"), itemWidth}, {QStringLiteral("H"), itemHeight}}) {
        place->addWidget(new QLabel(text, c));
        place->addWidget(box, 1);
    }
    auto *look = new QHBoxLayout;
    look->addWidget(new QLabel(QStringLiteral("Turn"), c));
    look->addWidget(rotationChoice);
    look->addWidget(new QLabel(QStringLiteral("Size"), c));
    look->addWidget(textSize);
    look->addWidget(boldBox);
    look->addWidget(alignmentChoice);
    look->addStretch();
    auto *files = new QHBoxLayout;
    files->addWidget(openButton);
    files->addWidget(saveButton);
    files->addStretch();
    files->addWidget(closeButton);
    auto *drawing = new QVBoxLayout;
    drawing->addLayout(edits);
    // The drawing takes the column's spare height; the rows of fields below it keep their natural
    // height.
    drawing->addWidget(labelDrawing, 1);
    drawing->addLayout(place);
    drawing->addLayout(look);
    auto *medium = new QHBoxLayout;
    medium->addWidget(new QLabel(QStringLiteral("Printed on"), c));
    medium->addWidget(mediumChoice);
    medium->addWidget(symbolMark, 1);
    drawing->addLayout(medium);
    drawing->addLayout(files);

    auto *preview = new QVBoxLayout;
    auto *zoom = new QHBoxLayout;
    zoom->addWidget(new QLabel(QStringLiteral("First labels"), c));
    zoom->addStretch();
    zoom->addWidget(new QLabel(QStringLiteral("Zoom"), c));
    zoom->addWidget(previewZoom);
    preview->addLayout(zoom);
    preview->addWidget(previewArea, 1);

    // Built on the client area. Stretches 3:5:4 share the spare width among stocks, drawing and
    // preview; 1200 spare px split this way give 300, 500 and 400.
    auto *all = new QHBoxLayout(c);
    all->addLayout(stocks, 3);
    all->addLayout(drawing, 5);
    all->addLayout(preview, 4);
}

} // namespace mirant
