// The one window of goldmin.
#include "Unit1.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "BitBtn.h"
#include "Button.h"
#include "CaptionFit.h"
#include "Chart.h"
#include "ChartKeyboard.h"
#include "Contrast.h"
#include "Edit.h"
#include "HandlerBinding.h"
#include "Help.h"
#include "ListMenu.h"
#include "ResultList.h"
#include "RunResults.h"
#include "MessageBoxes.h"
#include "RunSpoken.h"
#include "RunReport.h"
#include "ScreenFit.h"
#include "SearchTrace.h"
#include "SearchTraces.h"
#include "TruthOverlay.h"
#include "ViewScale.h"

TForm1* Form1 = nullptr;

namespace {

const QString kSignedFieldMessage = QStringLiteral("Вводить можно только цифры, запятую и минус!");
const QString kUnsignedFieldMessage = QStringLiteral("Вводить можно только цифры и запятую!");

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

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), Results(std::make_unique<TRunResults>())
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
    // The list's view of the results goes before them: the controls, which
    // go after, may still tell it of changes on their way.
    delete ResultList;
    ResultList = nullptr;
    Chart1->linkList(nullptr);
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
    RunSpoken = new TRunSpoken(Chart1, Truth);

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

    createScale();
    // Without a frame yet: the window's own size is its outer size.
    placeOnScreen(QSize(0, 0));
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
    FitLabel(Label4, Contents->width());
    FitLabel(Label5, Contents->width());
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
    // The list of the run's results: the chart highlights the minimum of the
    // caret's line and copies the list's lines; the traces open from it.
    ResultList = new TResultList(Memo1, *Results);
    Chart1->linkList(ResultList);
    connect(ResultList, &TResultList::caretMinimumChanged, Chart1, &TChart::highlightMinimum);
    const auto openTrace = [this](int number) { RunHandler([&] { SearchTraces->open(number); }); };
    connect(ResultList, &TResultList::traceRequested, this, openTrace);
    connect(Chart1, &TChart::traceRequested, this, openTrace);

    // Without a mouse and with a screen reader.
    nameControls();
    KeepReadable(Chart1, Label6);
    new TChartKeyboard(Chart1, Edit1);
    TListMenu& listMenu = ResultList->menu();
    // The line's own entry first; the list's copy stays the last entry.
    listMenu.addEntries([this](QMenu& menu, int minimum) { SearchTraces->addMenuEntry(menu, minimum); });

    // The report of the run, from both menus and by Ctrl+P.
    Report = new TRunReport(this, Chart1, ResultList, SearchTraces, [this] { return Truth->summaryText(); });
    Report->addTo(*Chart1->contextMenu());
    listMenu.addEntries([this](QMenu& menu, int) {
        menu.addAction(Report->reportAction());
        menu.addAction(Report->printAction());
    });
    listMenu.addEntries([this](QMenu& menu, int) {
        Chart1->enableCopyMinima();
        menu.addAction(Chart1->copyMinimaAction());
    });

    // The manual: F1 anywhere in the window, «Справка» at the end of the chart's menu.
    auto* help = new THelp(this);
    connect(ViewScale, &TViewScale::scaled, help, &THelp::setViewScale);
    Chart1->addMenuActions({help->action()});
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
    // No frame (yet): the window already has its outer size. A frame on one
    // side only, a title bar without borders say, counts too.
    if (frame == QSize(0, 0))
        return;
    frameFitted_ = true;
    frame_ = frame;
    placeOnScreen(frame);
}
