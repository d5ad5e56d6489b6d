// The one window of goldmin.
#include "Unit1.h"

#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "ChartAccessible.h"
#include "Application.h"
#include "BitBtn.h"
#include "Button.h"
#include "CaptionFit.h"
#include "Chart.h"
#include "ChartKeyboard.h"
#include "Contrast.h"
#include "DecimalSeparator.h"
#include "Edit.h"
#include "Errors.h"
#include "FindMinima.h"
#include "FloatEnv.h"
#include "HandlerBinding.h"
#include "ListMenu.h"
#include "MessageBoxes.h"
#include "QuietStretch.h"
#include "ReportNumber.h"
#include "RunProgress.h"
#include "ScreenFit.h"
#include "SearchTrace.h"
#include "StrToFloat.h"
#include "TabulateFunction.h"
#include "TruthOverlay.h"
#include "WorkCount.h"
#include "WorkEstimate.h"

TForm1* Form1 = nullptr;

namespace {

const QString kEmptyFieldMessage = QStringLiteral("Ошибка ввода данных!\rВсе поля должны быть заполнены!");
const QString kIntervalMessage = QStringLiteral("Ошибка ввода данных!\rИнтервал задан неправильно!");
const QString kSignedFieldMessage = QStringLiteral("Вводить можно только цифры, запятую и минус!");
const QString kUnsignedFieldMessage = QStringLiteral("Вводить можно только цифры и запятую!");
// Steps with which a walk would never end or never finish in useful time.
const QString kSearchStepNotPositive = QStringLiteral("Ошибка ввода данных!\rШаг поиска должен быть больше нуля!");
const QString kSearchStepTooSmall = QStringLiteral("Ошибка ввода данных!\rШаг поиска слишком мал для этого интервала!");
const QString kTableStepNotPositive = QStringLiteral("Ошибка ввода данных!\rШаг таблицы должен быть больше нуля!");
const QString kTableStepTooSmall = QStringLiteral("Ошибка ввода данных!\rШаг таблицы слишком мал для этого интервала!");
const QString kTableTooLarge = QStringLiteral("Ошибка ввода данных!\rШаг таблицы слишком мал: в графике было бы "
                                              "больше %1 точек!")
                                   .arg(kMaxTablePoints);
const QString kCancelledMessage = QStringLiteral("Поиск минимумов остановлен.");
const QString kScanStoppedLine = QStringLiteral("Поиск остановлен при x = %1");
const QString kTableStoppedLine = QStringLiteral("Построение графика остановлено при x = %1, поиск не начат");

// "MS Sans Serif" and "Arial" are Windows fonts; on other systems the nearest
// installed sans serif with Cyrillic letters stands in.
void SubstituteFonts()
{
    const QStringList sans = {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"),
                              QStringLiteral("DejaVu Sans")};
    if (QFont::substitutes(QStringLiteral("MS Sans Serif")).isEmpty())
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    if (QFont::substitutes(QStringLiteral("Arial")).isEmpty())
        QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
}

// The form's font at a character height in pixels.
QFont FormFont(int pixels)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixels);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int pixels)
{
    auto* label = new QLabel(text, parent);
    label->setFont(FormFont(pixels));
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize();
    return label;
}

TEdit* MakeEdit(QWidget* parent, const QString& text, const QRect& place)
{
    auto* edit = new TEdit(parent);
    edit->setFont(FormFont(24));
    edit->setText(text);
    edit->setGeometry(place);
    return edit;
}

std::string ToStd(const QString& text)
{
    return text.toStdString();
}

long double ToNumber(const QString& text)
{
    return StrToFloat(ToStd(text), DecimalSeparator());
}

// Filters one field's typed character: digits, the comma, Backspace and,
// where allowed, the minus sign go on; Enter moves the focus on; anything
// else is refused with the field's message and dropped.
void FilterKey(char16_t& key, bool minusAllowed, QWidget* next, const QString& message)
{
    if (key == kBackspaceCode || key == u',' || (key >= u'0' && key <= u'9') || (minusAllowed && key == u'-'))
        return;
    if (key == kEnterCode) {
        next->setFocus();
        return;
    }
    ShowMessage(message);
    key = 0;
}

// The table step that the text gives, or nothing when it does not convert.
std::optional<long double> TableStep(const QString& text)
{
    try {
        return ToNumber(text);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// The refusal for a search step or a table step with which a walk would
// never end, or for a table with too many points; empty when the run may go.
QString StepRefusal(const RunCount& work)
{
    if (work.scan.verdict == WalkCount::NotPositive)
        return kSearchStepNotPositive;
    if (work.scan.verdict == WalkCount::NeverEnds)
        return kSearchStepTooSmall;
    if (work.table.verdict == WalkCount::NotPositive)
        return kTableStepNotPositive;
    if (work.table.verdict == WalkCount::NeverEnds)
        return kTableStepTooSmall;
    if (work.table.count > kMaxTablePoints)
        return kTableTooLarge;
    return {};
}

// The list's last line after a cancel: where the walk stood, in words that
// no report line uses. In the table the list still holds the previous
// run's lines, which the line marks as such.
QString StoppedLine(long double a, long double b, const TRunProgress& progress)
{
    // Between a and b without forming b - a, which may overflow.
    const long double share = progress.WalkShare();
    const long double x = a * (1 - share) + b * share;
    const QString where = QString::fromStdString(FormatReportNumber(x, DecimalSeparator()));
    if (progress.Scanning())
        return kScanStoppedLine.arg(where);
    return kTableStoppedLine.arg(where);
}

}  // namespace

// Marks a long run of the find-minimum command on the window for as long as
// it lives: from before the progress dialog shows, since from then on events
// come in, until the dialog has gone. Meanwhile the window stays open, and
// the run goes on converting the table step with the decimal separator it
// started with; a change of the system's settings is read once it has ended.
class TForm1::TLongRun {
public:
    explicit TLongRun(TForm1& form) : form_(form) { form_.longRun_ = this; }
    ~TLongRun()
    {
        form_.longRun_ = nullptr;
        if (localeChanged_)
            ReadDecimalSeparator();
    }
    TLongRun(const TLongRun&) = delete;
    TLongRun& operator=(const TLongRun&) = delete;

    void LocaleChanged() { localeChanged_ = true; }

private:
    TForm1& form_;
    bool localeChanged_ = false;
};

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    Form1 = this;
    createUi();
    createConnections();
    RunHandler([this] { FormCreate(this); });
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::createUi()
{
    SubstituteFonts();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setFont(FormFont(11));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Scroller = new QScrollArea(this);
    Scroller->setFrameShape(QFrame::NoFrame);
    Scroller->setFocusPolicy(Qt::NoFocus);
    Scroller->setWidgetResizable(false);
    Scroller->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Scroller->setBackgroundRole(QPalette::Window);
    layout->addWidget(Scroller);

    Contents = new QWidget;
    Contents->setFixedSize(kContentsWidth, kContentsHeight);
    QWidget* c = Contents;

    // In creation order, which is also the order of painting.
    Label1 = MakeLabel(c, QStringLiteral("Интервал"), 24, 8, 32);
    Label2 = MakeLabel(c, QStringLiteral("Шаг поиска"), 208, 8, 32);
    Label3 = MakeLabel(c, QStringLiteral("Погрешность"), 416, 8, 32);
    Label4 = MakeLabel(c, QStringLiteral("Шаг таблицы"), 656, 8, 32);
    Label5 = MakeLabel(c, QStringLiteral("Минимумы функции:"), 576, 424, 24);
    Label6 = MakeLabel(c, QStringLiteral("Исходная функция f(x)=e^x/x^3-30cos(x)"), 16, 440, 24);
    QPalette blue = Label6->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label6->setPalette(blue);

    Edit1 = MakeEdit(c, QStringLiteral("0,2"), QRect(24, 48, 57, 37));
    Edit2 = MakeEdit(c, QStringLiteral("12"), QRect(104, 48, 57, 37));
    Edit3 = MakeEdit(c, QStringLiteral("0,001"), QRect(248, 48, 81, 37));
    Edit4 = MakeEdit(c, QStringLiteral("0,00001"), QRect(440, 48, 129, 37));
    Edit5 = MakeEdit(c, QStringLiteral("0,1"), QRect(704, 48, 81, 37));

    Chart1 = new TChart(c);
    Chart1->setGeometry(8, 96, 849, 321);
    Series1 = Chart1->series();
    Truth = new TTruthOverlay(Chart1);

    Button1 = new TButton(c);
    Button1->setText(QStringLiteral("Найти минимум"));
    Button1->setFont(FormFont(32));
    Button1->setGeometry(16, 504, 241, 49);

    Memo1 = new QPlainTextEdit(c);
    Memo1->setFont(FormFont(16));
    Memo1->setGeometry(536, 456, 305, 137);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setTabChangesFocus(true);
    Memo1->setPlainText(QStringLiteral("Memo1"));

    BitBtn1 = new TBitBtn(c);
    BitBtn1->setFont(FormFont(32));
    BitBtn1->setGeometry(288, 504, 225, 49);

    SearchTraces = new TSearchTraces(this);

    Scroller->setWidget(Contents);
    fitCaptions();

    QWidget::setTabOrder(Edit1, Edit2);
    QWidget::setTabOrder(Edit2, Edit3);
    QWidget::setTabOrder(Edit3, Edit4);
    QWidget::setTabOrder(Edit4, Edit5);
    QWidget::setTabOrder(Edit5, Button1);
    QWidget::setTabOrder(Button1, Memo1);
    QWidget::setTabOrder(Memo1, BitBtn1);

    // The field that takes the focus when the window first becomes active
    // shows its text selected.
    Edit1->setFocus();
    Edit1->selectAll();

    placeOnScreen(QSize());
}

void TForm1::placeOnScreen(const QSize& frame)
{
    const QRect wanted(kFormLeft, kFormTop, kFormWidth, kFormHeight);
    QScreen* screen = QGuiApplication::screenAt(wanted.topLeft());
    if (screen == nullptr)
        screen = this->screen();
    const QRect place = screen != nullptr ? FitOnScreen(wanted, screen->availableGeometry()) : wanted;
    resize(place.width() - frame.width(), place.height() - frame.height());
    move(place.topLeft());
}

void TForm1::fitCaptions()
{
    // Each upper label ends before the next one, the last before the right
    // edge of the contents; the lower labels before the edge and the list.
    FitLabel(Label1, Label2->x());
    FitLabel(Label2, Label3->x());
    FitLabel(Label3, Label4->x());
    FitLabel(Label4, kContentsWidth);
    FitLabel(Label5, kContentsWidth);
    FitLabel(Label6, Memo1->x());
    FitButton(Button1);
    FitButton(BitBtn1);
}

void TForm1::createConnections()
{
    connect(Button1, &QAbstractButton::clicked, this, Bind([this] { Button1Click(Button1); }));
    Edit1->setOnKeyPress([this](QObject* sender, char16_t& key) { Edit1KeyPress(sender, key); });
    Edit2->setOnKeyPress([this](QObject* sender, char16_t& key) { Edit2KeyPress(sender, key); });
    Edit3->setOnKeyPress([this](QObject* sender, char16_t& key) { Edit3KeyPress(sender, key); });
    Edit4->setOnKeyPress([this](QObject* sender, char16_t& key) { Edit4KeyPress(sender, key); });
    Edit5->setOnKeyPress([this](QObject* sender, char16_t& key) { Edit5KeyPress(sender, key); });
    Chart1->linkList(Memo1);
    SearchTraces->linkList(Memo1);
    connect(Chart1, &TChart::traceRequested, this, [this](int number) { RunHandler([&] { SearchTraces->open(number); }); });

    // Without a mouse and with a screen reader.
    nameControls();
    KeepReadable(Chart1, Label6);
    new TChartKeyboard(Chart1, Edit1);
    listMenu_ = new TListMenu(Memo1);
    // The line's own entry first; the list's copy stays the last entry.
    listMenu_->addEntries([this](QMenu& menu, const QString& line) { SearchTraces->addMenuEntry(menu, line); });
    listMenu_->addEntries([this](QMenu& menu, const QString&) {
        Chart1->enableCopyMinima();
        menu.addAction(Chart1->copyMinimaAction());
    });
}

void TForm1::FormCreate(QObject*)
{
    Memo1->clear();
}

void TForm1::Edit1KeyPress(QObject*, char16_t& key)
{
    FilterKey(key, true, Edit2, kSignedFieldMessage);
}

void TForm1::Edit2KeyPress(QObject*, char16_t& key)
{
    FilterKey(key, true, Edit3, kSignedFieldMessage);
}

void TForm1::Edit4KeyPress(QObject*, char16_t& key)
{
    FilterKey(key, false, Edit5, kUnsignedFieldMessage);
}

void TForm1::Edit3KeyPress(QObject*, char16_t& key)
{
    FilterKey(key, false, Edit4, kUnsignedFieldMessage);
}

void TForm1::Edit5KeyPress(QObject*, char16_t& key)
{
    FilterKey(key, false, Button1, kUnsignedFieldMessage);
}

void TForm1::Button1Click(QObject*)
{
    // Whatever setting the thread was left with, the run computes in the
    // core's, and the caller gets its own back.
    const TCoreFloatingPoint setting;
    const std::optional<TRunFields> fields = readFields();
    if (!fields)
        return;
    const std::optional<RunCount> work = countWork(*fields);
    if (!work)
        return;
    if (const std::optional<QString> stoppedLine = run(*fields, *work))
        reportCancel(*stoppedLine);
}

std::optional<TForm1::TRunFields> TForm1::readFields() const
{
    const QString text1 = Edit1->text();
    const QString text2 = Edit2->text();
    const QString text3 = Edit3->text();
    const QString text4 = Edit4->text();
    const QString text5 = Edit5->text();
    if (text1.isEmpty() || text2.isEmpty() || text3.isEmpty() || text4.isEmpty() || text5.isEmpty()) {
        ShowMessage(kEmptyFieldMessage);
        return std::nullopt;
    }
    // One by one, so that the first text that does not convert is the one
    // reported; all four before the interval is judged.
    TRunFields fields;
    fields.a = ToNumber(text1);
    fields.b = ToNumber(text2);
    fields.h = ToNumber(text3);
    fields.eps = ToNumber(text4);
    fields.tableStep = text5;
    if (!(fields.b > fields.a)) {
        ShowMessage(kIntervalMessage);
        return std::nullopt;
    }
    return fields;
}

std::optional<RunCount> TForm1::countWork(const TRunFields& fields) const
{
    // The table step is converted here for the count only: the table reads
    // the text of Edit5 anew at every step. A table step that does not
    // convert ends the table after one point.
    const RunCount work = CountRunWork(fields.a, fields.b, fields.h, TableStep(fields.tableStep));
    if (const QString refusal = StepRefusal(work); !refusal.isEmpty()) {
        ShowMessage(refusal);
        return std::nullopt;
    }
    return work;
}

std::optional<QString> TForm1::run(const TRunFields& fields, const RunCount& work)
{
    // However the run ends, what the chart now shows is told.
    const auto announce = qScopeGuard([this] { AnnounceChartChange(*Chart1); });
    // A scan that passes quiet stretches costs the centres it tests itself.
    WalkSettings walk = CurrentWalkSettings();
    walk.passQuiet = ScanPassesQuiet(fields.a, fields.b, fields.h, walk);
    const std::uint64_t tested =
        walk.passQuiet ? static_cast<std::uint64_t>(std::fmin(CentresTestedWhenPassing(fields.a, fields.b, fields.h),
                                                              static_cast<double>(work.scan.count)))
                       : work.scan.count;
    WorkEstimate estimate =
        EstimateWork(work.table.count, tested,
                     SearchEvaluations(fields.a, fields.b, fields.h, fields.eps, work.scan.count), SecondsPerEvaluation(),
                     walk);
    // The window's own part: each minimum's mark and line.
    estimate.scanSeconds += MinimaSeconds(fields.a, fields.b, fields.h, work.scan.count, SecondsPerEvaluation());
    // A run expected to be short shows no dialog unless it proves longer
    // than expected: then the dialog opens late, never not at all.
    return runLong(fields, work.table.count, estimate.TableShare(), estimate.Seconds() > kProgressAfterSeconds);
}

std::optional<QString> TForm1::runLong(const TRunFields& fields, std::uint64_t tablePoints, double tableShare,
                                       bool showAtOnce)
{
    const TLongRun longRun(*this);
    std::optional<TRunProgress> dialog;
    bool scanning = false;
    Progress toDialog;
    const auto open = [&] {
        dialog.emplace(this, tableShare);
        toDialog = scanning ? dialog->ScanProgress() : dialog->TableProgress();
    };
    if (showAtOnce)
        open();
    QElapsedTimer sinceStart;
    sinceStart.start();
    const Progress progress = [&](double share) {
        if (!dialog) {
            if (sinceStart.elapsed() < kProgressAfterSeconds * 1000)
                return;
            open();
        }
        toDialog(share);
    };
    std::optional<QString> stoppedLine;
    std::exception_ptr failure;
    try {
        tabulate(fields.a, fields.b, tablePoints, progress);
        scanning = true;
        if (dialog)
            toDialog = dialog->ScanProgress();
        scan(fields, progress);
    } catch (const EAbort&) {
        // Only the dialog cancels. The chart and the list keep what they
        // hold, as after an error.
        stoppedLine = StoppedLine(fields.a, fields.b, *dialog);
    } catch (...) {
        failure = std::current_exception();
    }
    // Closing the dialog lets the application handle events, which must not
    // happen while an exception is on its way out: the dialog closes first,
    // and then the error goes on.
    dialog.reset();
    if (failure)
        std::rethrow_exception(failure);
    return stoppedLine;
}

void TForm1::reportCancel(const QString& stoppedLine)
{
    // Said in the list itself, so that a partial list never looks complete
    // once the message is gone.
    Memo1->appendPlainText(stoppedLine);
    ShowMessage(kCancelledMessage);
}

void TForm1::tabulate(long double a, long double b, std::uint64_t tablePoints, const Progress& progress)
{
    Chart1->clearSeries();
    Truth->clear();
    Chart1->setInterval(a, b);
    // The points are collected and handed to the series at once, however the
    // table ends, so that after a failure the series holds exactly the points
    // made before it. The view then shows the line, or the interval when the
    // table made no point.
    QVector<double> xs, ys;
    const auto handOver = qScopeGuard([&] {
        Series1->setData(xs, ys, true);
        Chart1->showAll();
    });
    // The step source reads the current text of Edit5 at every advance. Its
    // conversion depends on nothing else while the command runs (a long run
    // reads a new decimal separator only after it), so a text that has not
    // changed gives the value converted last time.
    std::optional<QString> convertedText;
    long double step = 0;
    const auto stepSource = [&] {
        const QString text = Edit5->text();
        if (!convertedText || text != *convertedText) {
            step = ToNumber(text);
            convertedText = text;
        }
        return step;
    };
    TabulateFunction(
        a, b, stepSource,
        [&](double x, double y, const std::string&, TColor) {
            xs.push_back(x);
            ys.push_back(y);
        },
        progress, tablePoints);
}

void TForm1::scan(const TRunFields& fields, const Progress& progress)
{
    // The traces belong to the list's minima: a new list, new traces.
    SearchTraces->startRun(
        {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), fields.tableStep, fields.eps});
    Memo1->clear();
    // The lines go to the list in batches, one insertion each: before every
    // report of progress, where the window may draw them, and at the end,
    // however the scan ends. The view then takes in the marks of the minima,
    // and they go to be checked against f's true ones over the part walked.
    QString pending;
    const auto handOver = [&] {
        if (pending.isEmpty())
            return;
        // The program's lines are no edit of the user's to undo: kept out
        // of the list's undo history, they take no memory there.
        Memo1->setUndoRedoEnabled(false);
        Memo1->appendPlainText(pending);
        Memo1->setUndoRedoEnabled(true);
        pending.clear();
    };
    TRunToCheck check{fields.a, fields.b, fields.a, false, fields.h, {}};
    double walkedShare = 0;
    const auto startCheck = qScopeGuard([&] {
        if (!check.walkedAll)
            check.walkedTo = fields.a * (1 - walkedShare) + fields.b * walkedShare;
        try {
            Truth->start(std::move(check));
        } catch (...) {
            // No thread to be had: the run stands as it is, unchecked.
        }
    });
    const auto showLines = qScopeGuard([&] {
        handOver();
        Chart1->showAll();
    });
    QElapsedTimer sinceReport;
    sinceReport.start();
    const auto report = [&](double share) {
        handOver();
        if (progress)
            progress(share);
        sinceReport.restart();
    };
    FindMinima(
        fields.a, fields.b, fields.h, fields.eps,
        [&](const std::string& line) {
            if (!pending.isEmpty())
                pending += QLatin1Char('\n');
            pending += QString::fromStdString(line);
        },
        [&](double share) {
            walkedShare = share;
            report(share);
        },
        [&, number = 0](const FoundMinimum& found) mutable {
            // Where minima come thick, the window's work for them alone could
            // keep it from its events between two reports of the walk: it
            // reports too, before the mark, so that a cancel leaves no mark
            // without its line.
            if (sinceReport.elapsed() >= kProgressUpdateMilliseconds)
                report(CoveredShare(fields.a, fields.b, found.xmin));
            Chart1->addMinimum(++number, found.xmin);
            SearchTraces->addMinimum(number, found);
            check.xmins.push_back(found.xmin);
        });
    check.walkedTo = fields.b;
    check.walkedAll = true;
}

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        if (longRun_ != nullptr)
            longRun_->LocaleChanged();
        else
            ReadDecimalSeparator();
    }
    QWidget::changeEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // While a long run shows its progress, the user stops it first: the
    // command still works on the window's controls. (The progress dialog
    // keeps the user's own ways to close the window from acting anyway.)
    if (longRun_ != nullptr) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, [this] { fitFrame(); });
}

void TForm1::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    fitFrame();
}

void TForm1::fitFrame()
{
    if (frameFitted_ || !isVisible())
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isEmpty())
        return;
    frameFitted_ = true;
    placeOnScreen(frame);
}
