#include "SearchTrace.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QBuffer>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include "CountedNoun.h"
#include "DecimalSeparator.h"
#include "Errors.h"
#include "FloatEnv.h"
#include "HandlerBinding.h"
#include "MessageBoxes.h"
#include "Objective.h"
#include "PassTableModel.h"
#include "ReadableTable.h"
#include "ProtocolTable.h"
#include "ReadableText.h"
#include "PlotScale.h"
#include "ReportNumber.h"
#include "SaveDialog.h"
#include "TraceExplanations.h"
#include "TraceTexts.h"

namespace {
// Points of f in the picture: enough to show its shape at any width, rounding
// noise included.
constexpr int kPicturePoints = 801;
const QColor kBand(255, 200, 60, 70);
const QColor kBandEdge(200, 130, 0);
const QColor kPointColour(0, 90, 200);

QString N(long double value) { return TraceNumber(value); }

// f at x, or nothing where it faults.
bool TryF(long double x, long double& value)
{
    try {
        value = f(x);
        return true;
    } catch (const EMathError&) {
        return false;
    }
}

// A difference of two 80-bit values, rounded to double for the picture.
double Offset(long double x, long double origin)
{
    return static_cast<double>(x - origin);
}
}  // namespace

// ---- The window ----------------------------------------------------------------

TSearchTraceWindow::TSearchTraceWindow(int number, const TTraceRun& run, const FoundMinimum& minimum, QWidget* parent)
    : QDialog(parent), number_(number), run_(run)
{
    {
        const TCoreFloatingPoint setting;
        trace_ = TraceGoldenSection(minimum, run.epsValue);
        const auto& last = trace_.states.back();
        reference_ = FindReferenceMinimum(trace_.xLeft, trace_.xRight, last.lo, last.hi, trace_.xmin);
    }
    setObjectName(QStringLiteral("SearchTrace%1").arg(number));
    setWindowTitle(kTraceTitle.arg(number));
    setModal(false);
    setSizeGripEnabled(true);
    createUi();
    choosePass(0);
}

TSearchTraceWindow::~TSearchTraceWindow() = default;

QSize TSearchTraceWindow::PreferredSize(const QRect& available)
{
    return QSize(1340, 960).boundedTo(available.size() - QSize(40, 40));
}

QString TSearchTraceWindow::bracketText() const
{
    const auto yesNo = [](bool holds) { return holds ? QStringLiteral("да") : QStringLiteral("нет"); };
    return QStringLiteral("Центр x = %1, шаг поиска h = %2\n"
                          "x − h = %3    f(x − h) = %4\n"
                          "x = %1    f(x) = %5\n"
                          "x + h = %6    f(x + h) = %7\n"
                          "f(x) < f(x − h): %5 < %4 — %8\n"
                          "f(x) < f(x + h): %5 < %7 — %9\n"
                          "Обе проверки выполнены: x — центр скобки [x − h; x + h], в которой ищет золотое сечение "
                          "с погрешностью eps = %10.")
        .arg(N(trace_.centre), run_.h, N(trace_.xLeft), N(trace_.fLeft), N(trace_.fCentre), N(trace_.xRight),
             N(trace_.fRight), yesNo(trace_.fCentre < trace_.fLeft), yesNo(trace_.fCentre < trace_.fRight))
        .arg(N(trace_.eps));
}

void TSearchTraceWindow::setAccuracyShown(bool shown)
{
    accuracyShown_ = shown;
    accuracy_->parentWidget()->setVisible(shown);
}

QString TSearchTraceWindow::accuracyText() const
{
    const TCoreFloatingPoint setting;
    const auto& last = trace_.states.back();
    const QString lastBracket = QStringLiteral("[%1; %2]").arg(N(std::min(last.lo, last.hi)), N(std::max(last.lo, last.hi)));
    // «после 1 прохода», «после 12 проходов», «после 21 прохода».
    const long long passes = static_cast<long long>(trace_.Passes());
    QString text = QStringLiteral("xmin = %1 после %2 %3; последняя скобка %4.\n")
                       .arg(N(trace_.xmin))
                       .arg(passes)
                       .arg(RussianPlural(passes, QStringLiteral("прохода"), QStringLiteral("проходов"),
                                          QStringLiteral("проходов")),
                            lastBracket);
    if (reference_.kind == ReferenceKind::NoMinimum) {
        text += QStringLiteral(
            "Внутри скобки [x − h; x + h] у f нет локального минимума: f'(x) не меняет в ней знак с «−» на «+». "
            "Скобку дало округление: значения f в трёх её точках различаются меньше, чем их ошибки округления, "
            "и проходы поиска шли по шуму округления.");
        return text;
    }
    if (reference_.kind == ReferenceKind::Unresolved) {
        text += reference_.gap == TTruthGap::belowCosineCut
                    ? QStringLiteral("Истинный минимум f в скобке не найден: часть скобки лежит левее x = -2^63, "
                                     "где программа берёт cos x за 0, и критические точки f там не проверены.")
                    : QStringLiteral("Истинный минимум f в скобке не найден: положение критических точек f в ней "
                                     "не удалось доказать.");
        return text;
    }
    const long double distance = std::fabs(trace_.xmin - reference_.x);
    const long double halfEps = trace_.eps / 2;
    text += QStringLiteral("Истинный минимум f в скобке (по f'(x) = 0, доказан интервальной арифметикой): x* = %1\n")
                .arg(N(reference_.x));
    if (reference_.kind == ReferenceKind::OutsideLastBracket) {
        text += QStringLiteral(
                    "x* лежит вне последней скобки %1: рядом с x* значения f различаются меньше, чем их ошибки "
                    "округления, и проход оставил часть без минимума. Обещание «|xmin − x*| ≤ eps/2» здесь не действует.\n")
                    .arg(lastBracket);
    }
    text += QStringLiteral("|xmin − x*| = %1, eps/2 = %2: %3\n")
                .arg(N(distance), N(halfEps),
                     distance <= halfEps ? QStringLiteral("не больше eps/2") : QStringLiteral("больше eps/2"));
    text += QStringLiteral("f(xmin) − f(x*) = %1 (f(x*) = %2)").arg(N(reference_.excess), N(reference_.fx));
    return text;
}

void TSearchTraceWindow::createUi()
{
    // Everything but the buttons scrolls, so that on a small screen or at a
    // high scale the window fits and its buttons stay in view.
    auto* outer = new QVBoxLayout(this);
    auto* scroll = scroll_ = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("TraceScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // its controls take the focus
    scroll->setAccessibleName(QStringLiteral("Ход поиска"));
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);

    // 1. The bracket.
    auto* bracketBox = new QGroupBox(QStringLiteral("Скобка"), this);
    auto* bracketLayout = new QVBoxLayout(bracketBox);
    bracket_ = new TReadableText(QStringLiteral("Скобка"), bracketText(), false, bracketBox);
    bracketLayout->addWidget(bracket_);
    layout->addWidget(bracketBox);

    // 2. The passes over the whole width (their numbers are long), and
    // 3. the picture below them, the narrowing beside the widths.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    model_ = new TPassTableModel(trace_, this);
    auto* passes = new QWidget(splitter);
    auto* passesLayout = new QVBoxLayout(passes);
    passesLayout->setContentsMargins(0, 0, 0, 0);
    table_ = new TReadableTableView(passes);
    table_->setObjectName(QStringLiteral("PassTable"));
    table_->setAccessibleName(QStringLiteral("Таблица проходов"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTabKeyNavigation(false);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    table_->setSpan(model_->xminRow(), TPassTableModel::Lo, 1, TPassTableModel::ColumnCount - 1);
    // The widths from the first rows: later rows hold numbers of no more digits.
    table_->horizontalHeader()->setResizeContentsPrecision(60);
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    ownRowHeight_ = table_->verticalHeader()->defaultSectionSize();
    keepTenRows();
    passesLayout->addWidget(table_, 1);
    // What the rows do not say: how the points are placed and why pass 1 is
    // made, why the search ended, what rounding did to the marked rows.
    explanations_ = new QLabel(TraceExplanations(trace_).join(QLatin1Char('\n')), passes);
    explanations_->setObjectName(QStringLiteral("TraceExplanations"));
    explanations_->setAccessibleName(QStringLiteral("Пояснения к таблице"));
    explanations_->setTextFormat(Qt::PlainText);
    explanations_->setWordWrap(true);
    explanations_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    passesLayout->addWidget(explanations_);
    keepExplanationsWhole();

    auto* plots = new QWidget(splitter);
    auto* plotsLayout = new QVBoxLayout(plots);
    plotsLayout->setContentsMargins(0, 0, 0, 0);
    auto* plotRow = new QHBoxLayout;
    plotsLayout->addLayout(plotRow, 1);
    picture_ = new QCustomPlot(plots);
    picture_->setObjectName(QStringLiteral("NarrowingPicture"));
    picture_->setAccessibleName(QStringLiteral("Картина сужения скобки"));
    picture_->setMinimumSize(360, 240);
    picture_->plotLayout()->insertRow(0);
    picture_->plotLayout()->addElement(0, 0, new QCPTextElement(picture_, QString()));
    curve_ = picture_->addGraph();
    curve_->setPen(QPen(Qt::red, 1.2));
    curve_->setName(QStringLiteral("f"));
    points_ = picture_->addGraph();
    points_->setLineStyle(QCPGraph::lsNone);
    points_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, kPointColour, kPointColour, 9));
    picture_->xAxis->setNumberFormat(QStringLiteral("gb"));
    picture_->yAxis->setNumberFormat(QStringLiteral("gb"));
    plotRow->addWidget(picture_, 3);

    widths_ = new QCustomPlot(plots);
    widths_->setObjectName(QStringLiteral("WidthPlot"));
    widths_->setAccessibleName(QStringLiteral("Ширина скобки по проходам, логарифмическая шкала"));
    widths_->setMinimumSize(300, 240);
    plotRow->addWidget(widths_, 2);
    fillWidths();

    auto* sliderRow = new QHBoxLayout;
    auto* sliderCaption = new QLabel(QStringLiteral("&Проход на картине:"), plots);
    slider_ = new QSlider(Qt::Horizontal, plots);
    slider_->setObjectName(QStringLiteral("PassSlider"));
    slider_->setAccessibleName(QStringLiteral("Проход на картине"));
    slider_->setRange(0, static_cast<int>(trace_.Passes()));
    slider_->setPageStep(5);
    slider_->setTickPosition(QSlider::TicksBelow);
    sliderCaption->setBuddy(slider_);
    sliderLabel_ = new QLabel(plots);
    fitSliderLabel();
    sliderRow->addWidget(sliderCaption);
    sliderRow->addWidget(slider_, 1);
    sliderRow->addWidget(sliderLabel_);
    plotsLayout->addLayout(sliderRow);
    splitter->addWidget(passes);
    splitter->addWidget(plots);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    // 4. How close.
    auto* accuracyBox = new QGroupBox(QStringLiteral("Насколько близко"), this);
    auto* accuracyLayout = new QVBoxLayout(accuracyBox);
    accuracy_ = new TReadableText(QStringLiteral("Насколько близко"), accuracyText(), true, accuracyBox);
    accuracyLayout->addWidget(accuracy_);
    layout->addWidget(accuracyBox);

    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // 5. Taking it away.
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* copy = button(QStringLiteral("&Копировать таблицу"), QStringLiteral("CopyTable"));
    QPushButton* csv = button(QStringLiteral("Сохранить &CSV…"), QStringLiteral("SaveCsv"));
    QPushButton* protocol = button(QStringLiteral("Сохранить п&ротокол…"), QStringLiteral("SaveProtocol"));
    buttons->addStretch(1);
    QPushButton* close = button(QStringLiteral("&Закрыть"), QStringLiteral("CloseTrace"));
    outer->addLayout(buttons);

    connect(copy, &QPushButton::clicked, this, Bind([this] { copyTable(); }));
    connect(csv, &QPushButton::clicked, this, Bind([this] { saveCsvAs(); }));
    connect(protocol, &QPushButton::clicked, this, Bind([this] { saveProtocolAs(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(slider_, &QSlider::valueChanged, this, [this](int pass) { RunHandler([&] { choosePass(pass); }); });
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The result's row shows the last pass.
                RunHandler([&] { choosePass(std::min(current.row(), static_cast<int>(trace_.Passes()))); });
            });

    // Tab goes in the order the window is read in, its numbers first: the
    // bracket, how close the result is, then the passes, the picture's
    // pass and the buttons, and round again. The table keeps the focus it
    // opens with, so that the arrows choose a pass at once.
    setTabOrder(close, bracket_);
    setTabOrder(bracket_, accuracy_);
    setTabOrder(accuracy_, table_);
    setTabOrder(table_, slider_);
    setTabOrder(slider_, copy);
    setTabOrder(copy, csv);
    setTabOrder(csv, protocol);
    setTabOrder(protocol, close);
    table_->setFocus();
    // Wide enough for the table's long numbers, within the screen; where
    // it opens is chosen by whoever opens it (beside the main window).
    resize(PreferredSize(this->screen()->availableGeometry()));
}

void TSearchTraceWindow::showTable()
{
    // The layouts settle first, so that the scroll bars know their ranges.
    layout()->activate();
    scroll_->widget()->layout()->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Its bottom, then its top: a table taller than the view shows its top.
    // (ensureWidgetVisible would bring only the table's current cell.)
    const auto scrollToTable = [this] {
        const QPoint at = table_->mapTo(scroll_->widget(), QPoint(0, 0));
        scroll_->ensureVisible(at.x(), at.y() + table_->height(), 0, 0);
        scroll_->ensureVisible(at.x(), at.y(), 0, 0);
    };
    scrollToTable();
    // Once more when the window system has given the window its size.
    QTimer::singleShot(0, this, scrollToTable);
}

void TSearchTraceWindow::choosePass(int pass)
{
    pass = std::clamp(pass, 0, static_cast<int>(trace_.Passes()));
    if (pass == chosen_)
        return;
    chosen_ = pass;
    {
        const QSignalBlocker blockSlider(slider_);
        slider_->setValue(pass);
    }
    if (table_->currentIndex().row() != pass && !(pass == static_cast<int>(trace_.Passes()) &&
                                                  table_->currentIndex().row() == model_->xminRow())) {
        const QSignalBlocker blockTable(table_->selectionModel());
        table_->setCurrentIndex(model_->index(pass, 0));
        table_->selectRow(pass);
    }
    sliderLabel_->setText(QStringLiteral("%1 из %2").arg(pass).arg(trace_.Passes()));
    drawPicture();
    chosenWidth_->setData({static_cast<double>(pass)},
                          {std::max(static_cast<double>(trace_.Width(static_cast<std::size_t>(pass))), 1e-300)});
    widths_->replot(QCustomPlot::rpQueuedReplot);
}

void TSearchTraceWindow::drawPicture()
{
    const TCoreFloatingPoint setting;
    const auto& state = trace_.states[static_cast<std::size_t>(chosen_)];
    const long double lo = std::min(state.lo, state.hi);
    const long double hi = std::max(state.lo, state.hi);
    // The view: the pass's bracket and a quarter of its width on each side,
    // never beyond the scan's bracket; measured from the bracket's middle,
    // so that double precision keeps every 80-bit step apart.
    const long double middle = lo / 2 + hi / 2;
    const long double start = std::min(trace_.xLeft, trace_.xRight);
    const long double end = std::max(trace_.xLeft, trace_.xRight);
    const long double quarter = (hi - lo) / 4;
    // x1 and x2 always in view, even where rounding put one outside the
    // bracket.
    const long double viewLo = std::min({std::max(start, lo - quarter), state.x1, state.x2});
    const long double viewHi = std::max({std::min(end, hi + quarter), state.x1, state.x2});
    long double fMiddle = 0;
    const bool haveMiddle = TryF(middle, fMiddle);

    QVector<double> xs, ys;
    xs.reserve(kPicturePoints);
    ys.reserve(kPicturePoints);
    for (int i = 0; i < kPicturePoints; ++i) {
        const long double x = i == kPicturePoints - 1 ? viewHi : viewLo + (viewHi - viewLo) * i / (kPicturePoints - 1);
        long double value;
        if (!TryF(x, value) || !haveMiddle)
            continue;
        xs.push_back(Offset(x, middle));
        ys.push_back(Offset(value, fMiddle));
    }
    curve_->setData(xs, ys, true);
    points_->setData({Offset(state.x1, middle), Offset(state.x2, middle)},
                     {Offset(state.f1, fMiddle), Offset(state.f2, fMiddle)}, true);
    // The pass's bracket as a band, x1 and x2 named above their points.
    picture_->clearItems();
    auto* band = new QCPItemRect(picture_);
    band->setLayer(QStringLiteral("background"));
    band->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
    band->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
    band->setBrush(kBand);
    band->setPen(QPen(kBandEdge, 1, Qt::DashLine));
    band->topLeft->setCoords(Offset(lo, middle), 0);
    band->bottomRight->setCoords(Offset(hi, middle), 1);
    const auto name = [&](const QString& text, long double x, long double value) {
        auto* label = new QCPItemText(picture_);
        label->setText(text);
        label->position->setCoords(Offset(x, middle), Offset(value, fMiddle));
        // Named above the point, and beside it rather than centred where it
        // lies near an edge, so that the name is never cut off.
        const double along = (Offset(x, middle) - Offset(viewLo, middle)) /
                             std::max(Offset(viewHi, middle) - Offset(viewLo, middle), 1e-300);
        const Qt::Alignment across = along < 0.1 ? Qt::AlignLeft : along > 0.9 ? Qt::AlignRight : Qt::AlignHCenter;
        label->setPositionAlignment(across | Qt::AlignBottom);
        label->setPadding(QMargins(0, 0, 0, 8));
        label->setColor(kPointColour);
    };
    name(QStringLiteral("x1"), state.x1, state.f1);
    name(QStringLiteral("x2"), state.x2, state.f2);

    auto* title = static_cast<QCPTextElement*>(picture_->plotLayout()->element(0, 0));
    title->setText(QStringLiteral("Проход %1: скобка [%2; %3]\nотсчёт от её середины m = %4, f(m) = %5")
                       .arg(chosen_)
                       .arg(N(lo), N(hi), N(middle), haveMiddle ? N(fMiddle) : QStringLiteral("—")));
    picture_->xAxis->setLabel(QStringLiteral("x − m"));
    picture_->yAxis->setLabel(QStringLiteral("f(x) − f(m)"));
    picture_->rescaleAxes();
    // Room above the highest point for its name.
    const double margin = std::max(picture_->yAxis->range().size() * 0.12, 1e-300);
    picture_->yAxis->setRange(picture_->yAxis->range().lower - margin, picture_->yAxis->range().upper + 2.5 * margin);
    picture_->xAxis->setRange(Offset(viewLo, middle), Offset(viewHi, middle));
    // The new names and band at the window's scale.
    ScalePlot(*picture_, viewScale_);
    picture_->replot(QCustomPlot::rpQueuedReplot);
}

void TSearchTraceWindow::fillWidths()
{
    auto* width = widths_->addGraph();
    width->setPen(QPen(QColor(80, 80, 80)));
    width->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 4));
    width->setName(QStringLiteral("|hi − lo|"));
    QVector<double> passes, values;
    for (std::size_t n = 0; n < trace_.states.size(); ++n) {
        const double w = static_cast<double>(trace_.Width(n));
        if (w > 0) {
            passes.push_back(static_cast<double>(n));
            values.push_back(w);
        }
    }
    width->setData(passes, values, true);
    // The passes where rounding made the ends cross, marked apart.
    QVector<double> crossedPasses, crossedValues;
    for (std::size_t n = 0; n < trace_.states.size(); ++n) {
        if (trace_.RoundingAt(n).endsCrossed && trace_.Width(n) > 0) {
            crossedPasses.push_back(static_cast<double>(n));
            crossedValues.push_back(static_cast<double>(trace_.Width(n)));
        }
    }
    if (!crossedPasses.isEmpty()) {
        auto* crossed = widths_->addGraph();
        crossed->setLineStyle(QCPGraph::lsNone);
        crossed->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssTriangle, QColor(200, 40, 0), 8));
        crossed->setName(QStringLiteral("lo > hi (⚠)"));
        crossed->setData(crossedPasses, crossedValues, true);
    }
    double lowest = values.isEmpty() ? 1e-20 : *std::min_element(values.begin(), values.end());
    double highest = values.isEmpty() ? 1 : *std::max_element(values.begin(), values.end());
    const double eps = static_cast<double>(trace_.eps);
    if (eps > 0) {
        auto* line = widths_->addGraph();
        line->setPen(QPen(QColor(0, 140, 0), 1.5, Qt::DashLine));
        line->setName(QStringLiteral("eps = %1").arg(N(trace_.eps)));
        line->setData({-0.5, static_cast<double>(trace_.Passes()) + 0.5}, {eps, eps});
        lowest = std::min(lowest, eps);
        highest = std::max(highest, eps);
    }
    chosenWidth_ = widths_->addGraph();
    chosenWidth_->setLineStyle(QCPGraph::lsNone);
    chosenWidth_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, QColor(255, 140, 0), 10));
    chosenWidth_->setName(QStringLiteral("выбранный проход"));
    widths_->yAxis->setScaleType(QCPAxis::stLogarithmic);
    widths_->yAxis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
    widths_->yAxis->setNumberFormat(QStringLiteral("eb"));
    widths_->yAxis->setNumberPrecision(0);
    widths_->yAxis->setRange(lowest / 3, highest * 3);
    widths_->xAxis->setRange(-0.5, static_cast<double>(trace_.Passes()) + 0.5);
    // Passes are whole numbers: ticks only at whole steps.
    auto passTicks = QSharedPointer<QCPAxisTickerFixed>(new QCPAxisTickerFixed);
    passTicks->setTickStep(1);
    passTicks->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    widths_->xAxis->setTicker(passTicks);
    widths_->xAxis->setLabel(QStringLiteral("проход"));
    widths_->yAxis->setLabel(QStringLiteral("ширина"));
    widths_->legend->setVisible(true);
    widths_->legend->setFont(QFont(font().family(), 8));
    widths_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
}
