/*
 * Shows one golden-section search pass by pass. The constructor traces the search and looks for a
 * reference minimum, and createUi() builds the widgets and texts from these two results, so they
 * must be ready before it. The slider and the table both lead to choosePass(), which brings the
 * other control, the label and the plots to the same pass. bracketText() and accuracyText() put
 * the stored results into words, and showTable() scrolls the window to the passes.
 */
#include "SearchTrace.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QTableView>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include "CountedNoun.h"
#include "FloatEnv.h"
#include "HandlerBinding.h"
#include "PassTableModel.h"
#include "ReadableTable.h"
#include "ProtocolTable.h"
#include "ReadableText.h"
#include "TraceExplanations.h"
#include "TraceNumber.h"
#include "TraceTexts.h"

namespace {
QString N(long double value) { return TraceNumber(value); }
}  // namespace

// ---- The window ----------------------------------------------------------------

TSearchTraceWindow::TSearchTraceWindow(int number, const TTraceRun& run, const FoundMinimum& minimum, QWidget* parent)
    : QDialog(parent), number_(number), run_(run)
{
    {
        // Lives to the end of this block only, so that both calculations run under it and the
        // making of the widgets does not. accuracyText() makes its own for its arithmetic.
        const TCoreFloatingPoint setting;
        trace_ = TraceGoldenSection(minimum, run.epsValue);
        const auto& last = trace_.states.back();
        // The reference is sought over the whole bracket the search began with. The last bracket
        // goes in too, since a minimum outside it is a case of its own in accuracyText().
        reference_ = FindReferenceMinimum(trace_.xLeft, trace_.xRight, last.lo, last.hi, trace_.xmin);
    }
    setObjectName(QStringLiteral("SearchTrace%1").arg(number));
    setWindowTitle(kTraceTitle.arg(number));
    setModal(false);
    setSizeGripEnabled(true);
    createUi();
    // Comes after createUi(), as it sets the slider, table, label and plots made there.
    choosePass(0);
}

TSearchTraceWindow::~TSearchTraceWindow() = default;

QSize TSearchTraceWindow::PreferredSize(const QRect& available)
{
    // Each side is cut on its own: a screen area of 1366 by 768 gives 1326 by 728, while a large
    // one gives the full 1340 by 960.
    return QSize(1340, 960).boundedTo(available.size() - QSize(40, 40));
}

QString TSearchTraceWindow::bracketText() const
{
    const auto yesNo = [](bool holds) { return holds ? QStringLiteral("да") : QStringLiteral("нет"); };
    // A marker used twice gets the same text twice, so the comparisons repeat the very numbers
    // printed above them. The first call fills %1 to %9 together and leaves %10 to the second. The
    // answers «да» and «нет» come from the stored values, not from their printed forms, and h goes
    // in as run_ holds it, without N().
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
    // The parent is the group box made in createUi(), so that its title and frame go with the
    // text.
    accuracy_->parentWidget()->setVisible(shown);
}

// Builds the text from the general to the particular. Without a reference minimum there is nothing
// to measure xmin against, so the cases NoMinimum and Unresolved give their reason and return
// before reference_.x is read. OutsideLastBracket only adds a warning, and the distances follow it
// as in the ordinary case.
QString TSearchTraceWindow::accuracyText() const
{
    const TCoreFloatingPoint setting;
    const auto& last = trace_.states.back();
    // Printed in ascending order, whichever of lo and hi is the greater.
    const QString lastBracket = QStringLiteral("[%1; %2]").arg(N(std::min(last.lo, last.hi)), N(std::max(last.lo, last.hi)));
    // «после 1 прохода», «после 12 проходов», «после 21 прохода».
    const long long passes = static_cast<long long>(trace_.Passes());
    // After «после» the noun has one form for 2 and for 5, hence the same word for the second and
    // third forms.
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
    // Equality counts as within the bound: with eps = 1e-6 the half is 5e-7, and a distance of
    // exactly 5e-7 is still «не больше».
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
    // The content follows the width of the view, so that the wrapping texts wrap again when the
    // window is resized.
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
    // Not wrapped, so that each formula keeps its own line; the box is then never narrower than
    // the longest of them.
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
    // The result's row becomes one cell from Lo on, so that its text is not held to the width of a
    // single column.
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
    // The plot's axes already stand at row 0. A new row moves them down to row 1 and frees the
    // place for the title, which starts empty; without it addElement() would find the cell taken.
    picture_->plotLayout()->insertRow(0);
    picture_->plotLayout()->addElement(0, 0, new QCPTextElement(picture_, QString()));
    curve_ = picture_->addGraph();
    curve_->setPen(QPen(Qt::red, 1.2));
    curve_->setName(QStringLiteral("f"));
    points_ = picture_->addGraph();
    // Marks alone: by default a graph joins its points with a line.
    points_->setLineStyle(QCPGraph::lsNone);
    points_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, kPointColour, kPointColour, 9));
    // Here "g" picks the shorter of plain and exponent notation, and "b" writes the exponent as a
    // power of ten.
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
    // Starts at 0, so 12 passes give 13 positions. choosePass() clamps to the same range.
    slider_->setRange(0, static_cast<int>(trace_.Passes()));
    slider_->setPageStep(5);
    slider_->setTickPosition(QSlider::TicksBelow);
    // Makes the caption's mnemonic move the focus to the slider.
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
    // Wrapped, unlike the bracket's text, as these are whole sentences.
    accuracy_ = new TReadableText(QStringLiteral("Насколько близко"), accuracyText(), true, accuracyBox);
    accuracyLayout->addWidget(accuracy_);
    layout->addWidget(accuracyBox);

    // Set once the content has its layout and widgets: a layout added after setWidget() would
    // leave the content unseen.
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // 5. Taking it away.
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
        // In a dialog push buttons are auto-default, and Enter pressed in another control could
        // then click one of them.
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
    // Comes after setModel(), which gives the table its selection model. With no current row the
    // index is invalid and its row is -1, which choosePass() clamps to 0.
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
    // Each call puts its second widget right after its first, so the calls must follow the chain
    // from its start.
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
    // The null receiver means the requests of all objects, so the layouts nested in the content
    // settle as well.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Its bottom, then its top: a table taller than the view shows its top.
    // (ensureWidgetVisible would bring only the table's current cell.)
    const auto scrollToTable = [this] {
        // In the content's coordinates, which ensureVisible() expects. For a table 500 high at 200
        // in a view 400 high, starting from the top, the first call scrolls to 300 and the second
        // back to 200.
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
    // Nothing is redrawn for a pass already shown, and a call that comes back from one of the
    // controls ends here.
    if (pass == chosen_)
        return;
    // Set before drawPicture(), which is not told the pass by an argument.
    chosen_ = pass;
    {
        const QSignalBlocker blockSlider(slider_);
        slider_->setValue(pass);
    }
    // The last pass has two rows, its own and the result's. With 12 passes, going from row 3 to
    // the result's row chooses pass 12, and the current row must stay on the result and not jump
    // to row 12.
    if (table_->currentIndex().row() != pass && !(pass == static_cast<int>(trace_.Passes()) &&
                                                  table_->currentIndex().row() == model_->xminRow())) {
        const QSignalBlocker blockTable(table_->selectionModel());
        table_->setCurrentIndex(model_->index(pass, 0));
        table_->selectRow(pass);
    }
    sliderLabel_->setText(QStringLiteral("%1 из %2").arg(pass).arg(trace_.Passes()));
    drawPicture();
    // One point marks the chosen pass. A logarithmic scale has no place for 0, so a width that is
    // 0, or becomes 0 as a double, is raised to 1e-300.
    chosenWidth_->setData({static_cast<double>(pass)},
                          {std::max(static_cast<double>(trace_.Width(static_cast<std::size_t>(pass))), 1e-300)});
    // Queued until control returns to the event loop, so that a quick drag of the slider joins
    // several redraws in one.
    widths_->replot(QCustomPlot::rpQueuedReplot);
}
