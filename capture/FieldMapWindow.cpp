/*
 * Shows the trial's plots as a coloured field map in a window of its own beside the main window.
 * FieldMapModel holds the plots and their registers; its changed signal reruns showModel, which
 * rebuilds the map's cells, the list of plots without a place, the legends, the next and last plot
 * and the window title. Hovering over or clicking a plot, on the map or in the list, passes the
 * plot's index to showPlot. None of the window's labels, buttons or list take focus, so keys keep
 * going to the main window. showBeside places and shows the window, and save writes the map as PNG
 * or PDF.
 */
#include "FieldMapWindow.h"

#include "AppError.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "FieldMapView.h"
#include "LayoutMappings.h"
#include "LineList.h"
#include "Registers.h"
#include "StationId.h"
#include "TimeText.h"
#include "TrialPlots.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvel {

namespace {

// Viridis at nine even steps: perceptually uniform, and read by the colour-blind.
constexpr std::array<QRgb, 9> viridisStops = {0x440154, 0x472d7b, 0x3b528b, 0x2c728e, 0x21918c,
                                              0x28ae80, 0x5ec962, 0xaddc30, 0xfde725};

QColor viridis(double t)
{
    // t is clamped to 0..1 and stretched over the eight gaps between the nine stops, then mixed
    // linearly between the two stops around it. For t = 0.3: 0.3 × 8 = 2.4, so low = 2, high = 3
    // and f = 0.4.
    t = std::clamp(t, 0.0, 1.0) * (viridisStops.size() - 1);
    const auto low = std::size_t(std::floor(t));
    // At t = 1, low is already the last stop, so high is clamped to it and f is 0; the array is
    // never read past its end.
    const std::size_t high = std::min(low + 1, viridisStops.size() - 1);
    const double f = t - double(low);
    const QColor a(viridisStops[low]), b(viridisStops[high]);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f), float(a.greenF() + (b.greenF() - a.greenF()) * f),
                            float(a.blueF() + (b.blueF() - a.blueF()) * f));
}

// Weighed, but with no number to colour it by.
const QColor noNumberColour(190, 190, 190);

QString placeText(const FieldMapModel::Plot &plot)
{
    // A row above zero marks a plot that has a place in the field.
    return plot.place.row > 0 ? QStringLiteral("row %1, column %2").arg(plot.place.row).arg(plot.place.column)
                              : QStringLiteral("no place in the field");
}

// The map's mark of a plot on the server, for the legend: the dot the map draws, on a mid colour.
QPixmap serverDot(int side)
{
    // The dot is painted by a real one-cell FieldMapView with only its server flag set, so the
    // legend's mark looks just like the map's.
    FieldMapView view;
    view.setCells({FieldMapView::Cell{1, 1, viridis(0.5), {}, false, false, true}});
    QPixmap dot(side, side);
    QPainter painter(&dot);
    view.paintMap(painter, dot.rect());
    return dot;
}

QPixmap legendBar(int width, int height)
{
    QPixmap bar(width, height);
    QPainter painter(&bar);
    // The gradient gets the same stops, spread evenly, that viridis() mixes between linearly, so
    // each point on the bar has the colour a cell would get at that fraction of the scale.
    QLinearGradient gradient(0, 0, width, 0);
    for (std::size_t i = 0; i < viridisStops.size(); ++i)
        gradient.setColorAt(double(i) / double(viridisStops.size() - 1), QColor(viridisStops[i]));
    painter.fillRect(bar.rect(), gradient);
    return bar;
}

// Sets no focus on the widget and hands it back, so it can wrap a new widget where it is created.
template<class W>
W *unfocused(W *widget)
{
    widget->setFocusPolicy(Qt::NoFocus);
    return widget;
}

} // namespace

// A top-level window whose parent is the main window. Together with the do-not-accept-focus flag,
// showing without activation and no focus policy, this keeps keystrokes with the main window.
FieldMapWindow::FieldMapWindow(const TrialPlots &plots, const Registers &registers, const QString &traitUnit,
                               QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::WindowDoesNotAcceptFocus)
    , m_model(plots, registers, StationId::kept(QFileInfo(registers.memory.savePath()).absolutePath()))
    , m_traitUnit(traitUnit)
{
    setObjectName(QStringLiteral("FieldMapWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // As the user is told it, without the article: "trial FM24", "file plots.csv".
    m_trial = LayoutMappings::trialOf(plots.layout(), plots.fileName(), plots.mapping()).name;
    // The trial's name may start with "the ", which is cut so the title reads "Field map - trial
    // FM24".
    if (m_trial.startsWith(QStringLiteral("the ")))
        m_trial.remove(0, 4);

    NextPlot = unfocused(new QLabel(this));
    NextPlot->setObjectName(QStringLiteral("NextPlot"));
    QFont large = NextPlot->font();
    large.setPixelSize(nextPlotPixels);
    large.setBold(true);
    NextPlot->setFont(large);
    NextPlot->setWordWrap(true);
    LastPlot = unfocused(new QLabel(this));
    LastPlot->setWordWrap(true);
    LastPlot->setObjectName(QStringLiteral("LastPlot"));
    Map = new FieldMapView(this);
    Map->setObjectName(QStringLiteral("Map"));
    Unplaced = unfocused(new QListWidget(this));
    Unplaced->setObjectName(QStringLiteral("Unplaced"));
    Unplaced->setMaximumWidth(120);
    Unplaced->setSelectionMode(QAbstractItemView::NoSelection);
    Legend = unfocused(new QLabel(this));
    Legend->setObjectName(QStringLiteral("Legend"));
    Legend->setWordWrap(true);
    ServerLegend = unfocused(new QLabel(this));
    ServerLegend->setObjectName(QStringLiteral("ServerLegend"));
    PlotInfo = unfocused(new QLabel(QStringLiteral("Point at a plot to see its registers."), this));
    PlotInfo->setObjectName(QStringLiteral("PlotInfo"));
    PlotInfo->setWordWrap(true);
    SaveMap1 = unfocused(new QPushButton(QStringLiteral("Save map as PNG/PDF..."), this));
    SaveMap1->setObjectName(QStringLiteral("SaveMap1"));
    SaveMapDialog = new QFileDialog(this);
    SaveMapDialog->setObjectName(QStringLiteral("SaveMapDialog"));
    SaveMapDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveMapDialog->setDefaultSuffix(QStringLiteral("png"));
    SaveMapDialog->setNameFilters({QStringLiteral("PNG images (*.png)"), QStringLiteral("PDF documents (*.pdf)")});
    // The default name comes from the plots file, e.g. "plots.csv" becomes "plots-map.png".
    SaveMapDialog->selectFile(QFileInfo(plots.fileName()).completeBaseName() + QStringLiteral("-map.png"));

    auto *legendRow = new QHBoxLayout;
    auto *bar = unfocused(new QLabel(this));
    bar->setPixmap(legendBar(120, 14));
    legendRow->addWidget(bar);
    legendRow->addWidget(Legend, 1);
    auto *serverRow = new QHBoxLayout;
    auto *dot = unfocused(new QLabel(this));
    dot->setPixmap(serverDot(14));
    serverRow->addWidget(dot);
    serverRow->addWidget(ServerLegend, 1);
    auto *lastRow = new QHBoxLayout;
    lastRow->addWidget(LastPlot, 1);
    lastRow->addWidget(SaveMap1);
    auto *mapRow = new QHBoxLayout;
    mapRow->addWidget(Map, 1);
    auto *side = new QVBoxLayout;
    auto *unplacedTitle = unfocused(new QLabel(QStringLiteral("Without a place:"), this));
    side->addWidget(unplacedTitle);
    side->addWidget(Unplaced);
    mapRow->addLayout(side);
    auto *column = new QVBoxLayout(this);
    column->addWidget(NextPlot);
    column->addLayout(lastRow);
    column->addLayout(mapRow, 1);
    column->addLayout(legendRow);
    column->addLayout(serverRow);
    column->addWidget(PlotInfo);
    // The side list and its title are shown only when the model has plots without a place. This is
    // decided once here, not again in showModel.
    const bool anyUnplaced = !m_model.unplaced().isEmpty();
    unplacedTitle->setVisible(anyUnplaced);
    Unplaced->setVisible(anyUnplaced);
    resize(480, 560);

    connect(&m_model, &FieldMapModel::changed, this, &FieldMapWindow::showModel);
    connect(Map, &FieldMapView::hovered, this, &FieldMapWindow::showPlot);
    connect(Map, &FieldMapView::clicked, this, &FieldMapWindow::showPlot);
    // Each list item carries its plot's index under Qt::UserRole, set in showModel, so the list
    // leads to the same showPlot as the map.
    connect(Unplaced, &QListWidget::itemEntered, this, [this](QListWidgetItem *item) {
        showPlot(item->data(Qt::UserRole).toInt());
    });
    connect(Unplaced, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        showPlot(item->data(Qt::UserRole).toInt());
    });
    // Without mouse tracking, itemEntered fires only while a button is held, and hovering over the
    // list would show nothing.
    Unplaced->setMouseTracking(true);
    connect(SaveMap1, &QPushButton::clicked, this, &FieldMapWindow::SaveMap1Click);
    // Fills the widgets once now; after this only the model's changed signal refreshes them.
    showModel();
}

void FieldMapWindow::showModel()
{
    const QList<FieldMapModel::Plot> &plots = m_model.plots();
    const auto range = m_model.colourScale();
    // An unweighed plot gets an invalid colour and is left uncoloured. A weighed plot without a
    // number is grey. Any other plot is placed on the scale: with a range of 2.0 to 4.0, a weight
    // of 3.5 maps to 0.75. A range of zero width puts every weight at the middle, 0.5. Weights
    // outside the range clamp to the ends inside viridis().
    const auto colourOf = [&](const FieldMapModel::Plot &plot) -> QColor {
        if (!plot.weighed)
            return {};
        if (!plot.weight)
            return noNumberColour;
        const double span = range->second - range->first;
        return viridis(span > 0 ? (*plot.weight - range->first) / span : 0.5);
    };
    QList<FieldMapView::Cell> cells;
    cells.reserve(plots.size());
    for (int i = 0; i < plots.size(); ++i) {
        const FieldMapModel::Plot &plot = plots[i];
        // The cell is marked when it is the last weighed plot. Suspect and beyond-scale plots
        // share one flag.
        cells << FieldMapView::Cell{plot.place.row, plot.place.column, colourOf(plot), {}, i == m_model.lastWeighed(),
                                    plot.suspect || plot.beyondScale, plot.onServer};
    }
    Map->setCells(std::move(cells));

    // The list is rebuilt on each change, so its items and their indexes always follow the model's
    // current plots.
    Unplaced->clear();
    for (const int i : m_model.unplaced()) {
        auto *item = new QListWidgetItem(plots[i].code, Unplaced);
        item->setData(Qt::UserRole, i);
        if (i == m_model.lastWeighed()) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
        if (const QColor colour = colourOf(plots[i]); colour.isValid()) {
            item->setBackground(colour);
            // White text on dark fills and black on light ones, split at a lightness of 0.55.
            item->setForeground(colour.lightnessF() < 0.55 ? Qt::white : Qt::black);
        }
    }

    // The registers' own unit, else the trait's.
    QString unit = m_traitUnit;
    // The first plot that has a weight and a unit gives the unit; if none has both, the trait's
    // unit stays.
    for (const FieldMapModel::Plot &plot : plots) {
        if (plot.weight && !plot.unit.isEmpty()) {
            unit = plot.unit;
            break;
        }
    }
    const auto beyond = std::count_if(plots.cbegin(), plots.cend(), [](const FieldMapModel::Plot &p) { return p.beyondScale; });
    // With a range this reads e.g. "2.1 to 4.8 kg; 3 beyond, at the ends and outlined". trimmed()
    // drops the trailing space when there is no unit. Without a range it reads "no weights yet
    // (kg)", or just "no weights yet".
    Legend->setText(range ? QStringLiteral("%1 to %2 %3").arg(range->first).arg(range->second).arg(unit).trimmed()
                                + (beyond > 0 ? QStringLiteral("; %1 beyond, at the ends and outlined").arg(beyond) : QString())
                          : QStringLiteral("no weights yet%1").arg(unit.isEmpty() ? QString() : QStringLiteral(" (") + unit + u')'));

    ServerLegend->setText(QStringLiteral("on the database's server: %1 of %2 weighed plots")
                              .arg(m_model.onServerCount())
                              .arg(m_model.weighedCount()));

    const int next = m_model.next();
    // A negative index from next() means no plot is left to weigh.
    NextPlot->setText(next < 0 ? QStringLiteral("All plots weighed")
                               : QStringLiteral("Next: %1\n%2").arg(plots[next].code, placeText(plots[next])));
    // The label's font depends on its text, so it is refitted each time the text changes.
    fitNextPlot();
    const int last = m_model.lastWeighed();
    LastPlot->setText(last < 0 ? QStringLiteral("Nothing weighed yet")
                               : QStringLiteral("Last weighed: %1 (%2)").arg(plots[last].code, placeText(plots[last])));

    QString title = QStringLiteral("Field map - %1 - %2 weighed, %3 to weigh, %4 suspects")
                        .arg(m_trial)
                        .arg(m_model.weighedCount())
                        .arg(m_model.toWeighCount())
                        .arg(m_model.suspectCount());
    // The rate and the finish time are added only when the model gives a rate, and the finish time
    // only while plots are left to weigh.
    if (const auto rate = m_model.ratePerHour()) {
        title += QStringLiteral(" - %1 plots/h").arg(std::lround(*rate));
        if (m_model.toWeighCount() > 0)
            title += QStringLiteral(", done about %1").arg(m_model.estimatedFinish()->toLocalTime().toString(QStringLiteral("HH:mm")));
    }
    setWindowTitle(title);
}

void FieldMapWindow::showPlot(int plot)
{
    // A negative index stands for no plot and leaves the last shown text in place.
    if (plot < 0)
        return;
    const FieldMapModel::Plot &p = m_model.plots()[plot];
    QStringList lines;
    for (const FieldMapModel::PlotRegister &r : m_model.registers(plot)) {
        QString line = r.weightText;
        if (r.time.isValid())
            line += QStringLiteral(" at ") + TimeText::seconds(r.time);
        if (!r.person.isEmpty())
            line += QStringLiteral(" by ") + r.person;
        lines << line;
    }
    // E.g. "A12 (row 3, column 4): 2.4 kg at 10:15:02 by Ana - suspect - on the database's
    // server". A suspect plot is not also called beyond the scale.
    PlotInfo->setText(QStringLiteral("%1 (%2): %3%4")
                          .arg(p.code, placeText(p), lines.isEmpty() ? QStringLiteral("not weighed") : lines.join(QStringLiteral("; ")),
                               (p.suspect        ? QStringLiteral(" - suspect")
                                : p.beyondScale ? QStringLiteral(" - beyond the colour scale")
                                                : QString())
                                   + (p.onServer ? QStringLiteral(" - on the database's server") : QString())));
}

void FieldMapWindow::showBeside(QWidget *mainWindow)
{
    const QScreen *screen = mainWindow->screen();
    QRect main = mainWindow->frameGeometry();
    const QRect room = screen ? screen->availableGeometry() : main;
    // The window manager's frame, as it framed the main window.
    const QSize frame = main.size() - mainWindow->size();
    const int least = minimumSizeHint().width() + frame.width();
    int right = room.right() - main.right(), left = main.left() - room.left();
    // No side has room for the map: the main window steps to the edge nearer the room, leaving the map all it can have.
    if (std::max(right, left) < least) {
        // Neither side fits, so the main window moves to the edge on its narrower side, and all
        // the free room joins the other side. With room edges at 0 and 1919, a main window from
        // 300 to 1600 and least = 500: right = 319 and left = 300, so dx = -300. The main window
        // then runs from 0 to 1300, with right = 619 and left = 0.
        const int step = std::min(right, left);
        const int dx = right >= left ? -step : step;
        mainWindow->move(mainWindow->pos() + QPoint(dx, 0));
        main.translate(dx, 0);
        right -= dx;
        left += dx;
    }
    // The right side is taken when the map fits there, or when it has at least as much room as the
    // left.
    const bool onRight = right >= least || right >= left;
    const int side = onRight ? right : left;
    // Narrower rather than over the main window, as far as the map can be; no taller than the screen.
    resize(std::max(minimumSizeHint().width(), std::min(width(), side - frame.width())),
           std::min(height(), room.height() - frame.height()));
    const int wanted = width() + frame.width();
    const int x = onRight ? main.right() + 1 : main.left() - wanted;
    // Aligned with the main window's top, but lifted so the bottom stays on screen, and never
    // above the available area's top.
    const int y = std::max(room.top(), std::min(main.top(), room.bottom() + 1 - height() - frame.height()));
    move(x, y);
    show();
    // Refitted after show(), once the label has its real width.
    fitNextPlot();
}

void FieldMapWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The label's width changes with the window, so the next plot's font is refitted.
    fitNextPlot();
}

// The next plot's code whole: a code with nowhere to wrap gets smaller type rather than lose its end.
void FieldMapWindow::fitNextPlot()
{
    QFont font = NextPlot->font();
    // The font is first reset to the full size, so the text grows back when the room grows.
    font.setPixelSize(nextPlotPixels);
    const int room = NextPlot->contentsRect().width() - 2 * NextPlot->margin();
    int widest = 0;
    for (const QString &word : NextPlot->text().split(QRegularExpression(QStringLiteral("[\\s]+")), Qt::SkipEmptyParts))
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(word));
    if (room > 0 && widest > room)
        font.setPixelSize(std::max(minimumPixels, nextPlotPixels * room / widest));
    // The font is set only when it differs, so a refit that changes nothing leaves the label
    // alone.
    if (font != NextPlot->font())
        NextPlot->setFont(font);
}

QSize FieldMapWindow::savedSize() const
{
    const int largest = std::max(m_model.fieldRows(), m_model.fieldColumns());
    // Each cell gets maxSavedPixels divided by the longer side, capped at savedCellPixels and at
    // least 1. A 20-row field gets 4096 / 20 = 204, capped to 32 pixels per cell. A 200-row field
    // gets 20. An empty field skips the division and uses 32.
    const int side = largest > 0 ? std::clamp(maxSavedPixels / largest, 1, savedCellPixels) : savedCellPixels;
    return {m_model.fieldColumns() * side, m_model.fieldRows() * side};
}

void FieldMapWindow::save(const QString &path) const
{
    // The whole file is built in memory and written only once it is complete, through
    // LineList::saveBytes.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0) {
        QPdfWriter pdf(&bytes);
        pdf.setTitle(windowTitle());
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // The page is turned landscape when the field has more columns than rows.
        pdf.setPageOrientation(m_model.fieldColumns() > m_model.fieldRows() ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPainter painter(&pdf);
        const QRect page(QPoint(), QSize(pdf.width(), pdf.height()));
        painter.drawText(page, Qt::AlignTop | Qt::AlignLeft, windowTitle());
        // The map is drawn below the title, two text lines down from the page's top.
        Map->paintMap(painter, page.adjusted(0, painter.fontMetrics().height() * 2, 0, 0));
    } else {
        QImage image(savedSize(), QImage::Format_RGB32);
        // Format_RGB32 starts with undefined pixels, so the image is filled white for anything the
        // map leaves unpainted.
        image.fill(Qt::white);
        {
            // The painter lives in its own block, so painting has ended before the image is
            // encoded.
            QPainter painter(&image);
            Map->paintMap(painter, image.rect());
        }
        if (!image.save(&bytes, "PNG"))
            throw AppError::cannotCreate(path, QStringLiteral("the image could not be made"));
    }
    LineList::saveBytes(path, bytes.data());
}

void FieldMapWindow::SaveMap1Click()
{
    // An empty name means the dialog was cancelled; nothing is saved and no message is shown.
    guarded([&] {
        QString name = Dialogs::current().fileName(*SaveMapDialog);
        if (name.isEmpty())
            return;
        // The dialog adds its suffix only to names it was shown; a scripted answer gets it here.
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".png");
        save(name);
        // The message names the file by its absolute path with the platform's separators.
        Dialogs::current().message(QStringLiteral("Saved to %1.").arg(QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath())));
    });
}

} // namespace tarvel
