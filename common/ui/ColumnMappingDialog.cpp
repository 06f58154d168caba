/*
 * Lets the user pick, for each layout role, the file column that holds it, plus a walk through the
 * field and its starting corner, and previews the outcome as the choices change. The constructor
 * fills every box from the proposal and connects each change to showPreview. showPreview builds a
 * MappedLayout from mapping(), shows the first codes in walk order and any refusal from
 * checkLayoutCodes, and has showWalk number the plots on the map in that order. m_layout is held
 * by reference, so the layout must outlive the dialog.
 */
#include "ColumnMappingDialog.h"

#include "FieldMapView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int previewRows = 5;
// Room for the dialog on a 1024x768 screen, with the window's frame.
constexpr int widest = 900;
constexpr int problemHeight = 160;
constexpr QSize mapSize(240, 160);
constexpr int columnNameLength = 28; // characters a column box shows

} // namespace

ColumnMappingDialog::ColumnMappingDialog(const TrialLayout &layout, const QString &fileName,
                                         const LayoutProposal &proposal, const std::vector<LayoutRole> &roles,
                                         QWidget *parent)
    : QDialog(parent), m_layout(layout), m_fileName(fileName)
{
    const ColumnMapping &proposed = proposal.mapping;
    setObjectName(QStringLiteral("ColumnMappingDialog"));
    setWindowTitle(QStringLiteral("Columns of the trial layout"));
    // The dialog never grows past widest; the code preview and the scrolling problem area are
    // sized to stay within it.
    setMaximumWidth(widest);
    auto *box = new QVBoxLayout(this);
    box->setSizeConstraint(QLayout::SetMinAndMaxSize);
    auto *note = new QLabel(proposal.note, this);
    note->setObjectName(QStringLiteral("memoryNote"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    // The note takes no room when the proposal carries none.
    note->setVisible(!proposal.note.isEmpty());
    box->addWidget(note);
    box->addWidget(new QLabel(QStringLiteral("Which column of the file holds each field?"), this));
    auto *form = new QFormLayout;
    box->addLayout(form);
    for (const LayoutRole role : roles) {
        auto *choice = new QComboBox(this);
        choice->setObjectName(ColumnMapping::roleName(role) + QStringLiteral("Column"));
        choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The box is sized for columnNameLength characters rather than for its longest column
        // name, so long names cannot widen the dialog.
        choice->setMinimumContentsLength(columnNameLength);
        // "(none)" carries an empty string as its data, which mapping() passes on as "no column".
        choice->addItem(QStringLiteral("(none)"), QString());
        for (const QString &column : layout.columns())
            choice->addItem(column, column);
        const int chosen = choice->findData(proposed.column(role));
        // A proposed column missing from the file makes findData return -1, and the box falls back
        // to "(none)".
        choice->setCurrentIndex(chosen < 0 ? 0 : chosen);
        form->addRow(ColumnMapping::roleTitle(role) + u':', choice);
        // box() reads this map with at(), so asking for a role not given to the constructor
        // throws.
        m_boxes[role] = choice;
        connect(choice, &QComboBox::currentIndexChanged, this, &ColumnMappingDialog::showPreview);
    }

    m_walk = new QComboBox(this);
    m_walk->setObjectName(QStringLiteral("walkChoice"));
    // Empty data stands for "no walk"; mapping() turns it into std::nullopt.
    m_walk->addItem(QStringLiteral("by location, trial and plot"), QString());
    m_walk->addItem(QStringLiteral("by plot_order"), QStringLiteral("plot_order"));
    m_walk->addItem(QStringLiteral("row by row"), QStringLiteral("rows"));
    m_walk->addItem(QStringLiteral("row by row, serpentine"), QStringLiteral("serpentine"));
    m_corner = new QComboBox(this);
    m_corner->setObjectName(QStringLiteral("cornerChoice"));
    for (const auto corner : {FieldWalk::Corner::TopLeft, FieldWalk::Corner::TopRight, FieldWalk::Corner::BottomLeft,
                              FieldWalk::Corner::BottomRight})
        m_corner->addItem(FieldWalk::cornerText(corner), QVariant::fromValue(int(corner)));
    if (const auto &walk = proposed.walk()) {
        m_walk->setCurrentIndex(m_walk->findData(FieldWalk::byText(*walk)));
        m_corner->setCurrentIndex(int(walk->corner));
    }
    form->addRow(QStringLiteral("Field walk:"), m_walk);
    form->addRow(QStringLiteral("Starting corner (row 1 at the top):"), m_corner);
    connect(m_walk, &QComboBox::currentIndexChanged, this, &ColumnMappingDialog::showPreview);
    connect(m_corner, &QComboBox::currentIndexChanged, this, &ColumnMappingDialog::showPreview);

    m_codes = new QLabel(this);
    m_codes->setObjectName(QStringLiteral("codePreview"));
    m_codes->setTextFormat(Qt::PlainText);
    m_codes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_map = new FieldMapView(this);
    m_map->setObjectName(QStringLiteral("walkMap"));
    m_map->setFixedSize(mapSize);
    m_places = FieldWalk::places(layout);
    // The map is shown only when some plot has a row in the field; otherwise showWalk does
    // nothing.
    m_map->setVisible(std::any_of(m_places.cbegin(), m_places.cend(), [](const auto &place) { return place.row > 0; }));
    auto *preview = new QHBoxLayout;
    preview->addWidget(m_codes, 1);
    preview->addWidget(m_map);
    box->addLayout(preview);
    m_problem = new QLabel;
    m_problem->setObjectName(QStringLiteral("mappingProblem"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #a00000"));
    // A refusal can name many rows and codes: it scrolls rather than push OK off the screen.
    m_problemArea = new QScrollArea(this);
    // The scroll area takes over the label, which was created without a parent.
    m_problemArea->setWidget(m_problem);
    m_problemArea->setWidgetResizable(true);
    m_problemArea->setFrameShape(QFrame::NoFrame);
    // With the width following the area and no horizontal bar, a long refusal wraps into lines and
    // scrolls only downwards.
    m_problemArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_problemArea->setMaximumHeight(problemHeight);
    box->addWidget(m_problemArea);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    // Runs once so the preview matches the proposed choices before any box changes.
    showPreview();
}

ColumnMapping ColumnMappingDialog::mapping() const
{
    ColumnMapping mapping;
    for (const auto &[role, choice] : m_boxes)
        mapping.setColumn(role, choice->currentData().toString());
    const QString by = m_walk->currentData().toString();
    if (by.isEmpty()) {
        mapping.setWalk(std::nullopt);
    } else {
        FieldWalk walk;
        FieldWalk::setBy(walk, by);
        // The corner is read even where the walk ignores it, so a disabled box still gives a
        // value.
        walk.corner = FieldWalk::Corner(m_corner->currentData().toInt());
        mapping.setWalk(walk);
    }
    return mapping;
}

// The labels' first codes in the chosen walk, and what the programs would refuse.
void ColumnMappingDialog::showPreview()
{
    // Only the row-by-row walks start from a corner, so the box is disabled for plot_order and for
    // the location, trial and plot order.
    m_corner->setEnabled(m_walk->currentData().toString() != u"plot_order" && !m_walk->currentData().toString().isEmpty());
    QStringList codes;
    QString problem;
    std::vector<int> rows;
    try {
        const MappedLayout mapped(m_layout, mapping(), m_fileName);
        rows = mapped.walkOrder(m_fileName);
        for (std::size_t i = 0; i < std::min<std::size_t>(rows.size(), previewRows); ++i)
            codes << mapped.code(rows[i]);
        problem = checkLayoutCodes(mapped, m_fileName);
    } catch (const AppError &e) {
        // Any AppError from building, walking or checking the layout becomes the shown problem
        // instead of being thrown.
        problem = e.message();
    }
    // On one line where it fits, else one code a line, a long one shortened in the
    // middle; whole in the tooltip.
    const QFontMetrics metrics = m_codes->fontMetrics();
    // isVisibleTo tells whether the map will show even while the constructor runs and the dialog
    // is not yet on screen.
    const int mapRoom = m_map->isVisibleTo(this) ? mapSize.width() + layout()->spacing() : 0;
    // For example, with left margins of 11, an average character of 7 and spacing of 6, room is
    // 900 - 22 - 14 - 246 = 618 pixels.
    const int room = widest - 2 * layout()->contentsMargins().left() - 2 * metrics.averageCharWidth() - mapRoom;
    // The ellipsis depends on the layout's row count, not on how many codes the walk gave.
    const QString more = m_layout.rowCount() > previewRows ? QStringLiteral("...") : QString();
    QString text = QStringLiteral("First codes: %1%2").arg(codes.join(QStringLiteral(", ")), more.isEmpty() ? more : QStringLiteral(", ") + more);
    if (metrics.horizontalAdvance(text) > room) {
        QStringList lines = {QStringLiteral("First codes:")};
        for (const QString &code : std::as_const(codes))
            lines << QStringLiteral("  ") + metrics.elidedText(code, Qt::ElideMiddle, room);
        if (!more.isEmpty())
            lines << QStringLiteral("  ") + more;
        text = lines.join(u'\n');
    }
    // With no codes, for instance after an error, the label is cleared rather than showing a bare
    // "First codes:".
    m_codes->setText(codes.isEmpty() ? QString() : text);
    m_codes->setToolTip(codes.join(u'\n'));
    showWalk(rows);
    m_problem->setText(problem);
    m_problemArea->setVisible(!problem.isEmpty());
}

// Each plot at its place, numbered as its label comes out.
void ColumnMappingDialog::showWalk(const std::vector<int> &rows)
{
    if (!m_map->isVisibleTo(this))
        return;
    // There is one cell per layout row, at the same index, so the walk's row numbers address cells
    // directly.
    QList<FieldMapView::Cell> cells(qsizetype(m_places.size()));
    for (std::size_t row = 0; row < m_places.size(); ++row)
        cells[qsizetype(row)] = {m_places[row].row, m_places[row].column, {}, {}, false, false};
    for (std::size_t i = 0; i < rows.size(); ++i)
        cells[rows[i]].text = QString::number(i + 1);
    m_map->setCells(std::move(cells));
}
