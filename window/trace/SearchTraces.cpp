#include "SearchTraces.h"

#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextBlock>
#include <QVariant>

#include "HandlerBinding.h"
#include "DecimalSeparator.h"
#include "MinimumLine.h"
#include "ReportNumber.h"
#include "TraceTexts.h"
#include "ViewScale.h"

TSearchTraces::TSearchTraces(QWidget* owner) : QObject(owner), owner_(owner) {}

void TSearchTraces::startRun(const TTraceRun& run)
{
    for (auto& [number, window] : windows_)
        delete window.data();
    windows_.clear();
    minima_.clear();
    run_ = run;
}

void TSearchTraces::addMinimum(int number, const FoundMinimum& minimum)
{
    const TCoreFloatingPoint setting;
    minima_[number] = Minimum{minimum, QString::fromStdString(FormatReportNumber(minimum.xmin, DecimalSeparator()))};
}

int TSearchTraces::minimumOfLine(const QString& line) const
{
    const std::optional<TMinimumLine> named = ReadMinimumLine(line);
    if (!named)
        return 0;
    const auto it = minima_.find(named->number);
    return it != minima_.end() && it->second.xText == named->xText ? named->number : 0;
}

TSearchTraceWindow* TSearchTraces::open(int number)
{
    const auto minimum = minima_.find(number);
    if (minimum == minima_.end())
        return nullptr;
    QPointer<TSearchTraceWindow>& window = windows_[number];
    const bool created = !window;
    if (created)
        window = new TSearchTraceWindow(number, run_, minimum->second.found, owner_);
    if (created)
        follow(*window);
    window->show();
    window->raise();
    window->activateWindow();
    // A new trace starts in its table; one opened again keeps its focus.
    if (created)
        window->table()->setFocus();
    return window;
}

void TSearchTraces::setAccuracyShown(bool shown)
{
    accuracyShown_ = shown;
    for (const auto& [number, window] : windows_)
        if (window)
            follow(*window);
}

void TSearchTraces::setViewScale(double scale)
{
    viewScale_ = scale;
    for (const auto& [number, window] : windows_)
        if (window)
            follow(*window);
}

void TSearchTraces::follow(TSearchTraceWindow& window) const
{
    window.setAccuracyShown(accuracyShown_);
    // The window's own font, before any scale, is kept to come back to.
    QVariant own = window.property("layoutFont");
    if (!own.isValid()) {
        own = window.font();
        window.setProperty("layoutFont", own);
    }
    window.setFont(ScaledFont(own.value<QFont>(), viewScale_));
}

TSearchTraceWindow* TSearchTraces::window(int number) const
{
    const auto it = windows_.find(number);
    return it == windows_.end() ? nullptr : it->second.data();
}

int TSearchTraces::openCount() const
{
    int count = 0;
    for (const auto& [number, window] : windows_)
        count += window && window->isVisible();
    return count;
}

void TSearchTraces::linkList(QPlainTextEdit* list)
{
    list_ = list;
    list->installEventFilter(this);
}

int TSearchTraces::minimumAtCaret() const
{
    return list_ ? minimumOfLine(list_->textCursor().block().text()) : 0;
}

bool TSearchTraces::eventFilter(QObject* watched, QEvent* event)
{
    if (!list_ || watched != list_)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            if (const int number = minimumAtCaret(); number != 0) {
                RunHandler([&] { open(number); });
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void TSearchTraces::addMenuEntry(QMenu& menu, const QString& line)
{
    const int number = minimumOfLine(line);
    if (number == 0)
        return;
    QAction* trace = menu.addAction(kTraceMenuEntry.arg(number));
    trace->setObjectName(QStringLiteral("TraceAction"));
    connect(trace, &QAction::triggered, this, Bind([this, number] { open(number); }));
}
