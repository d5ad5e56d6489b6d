#include "SearchTraces.h"

#include <QScreen>
#include <QMenu>
#include <QTableView>

#include <utility>

#include "HandlerBinding.h"
#include "Disposal.h"
#include "ScreenFit.h"
#include "TraceTexts.h"
#include "ViewScale.h"

TSearchTraces::TSearchTraces(QWidget* owner) : QObject(owner), owner_(owner) {}

TSearchTraces::~TSearchTraces()
{
    closeAll();
}

void TSearchTraces::closeAll()
{
    for (auto& [number, window] : windows_)
        delete window.data();
    windows_.clear();
}

void TSearchTraces::startRun(const TTraceRun& run)
{
    closeAll();
    // One entry a minimum, millions after a long run: freed away from the
    // window's thread.
    DisposeAway(std::exchange(minima_, {}));
    run_ = run;
}

void TSearchTraces::setMinima(std::shared_ptr<const std::vector<FoundMinimum>> minima)
{
    DisposeAway(std::exchange(minima_, std::move(minima)));
}

const FoundMinimum* TSearchTraces::found(int number) const
{
    if (!minima_ || number < 1 || static_cast<std::size_t>(number) > minima_->size())
        return nullptr;
    return &(*minima_)[static_cast<std::size_t>(number) - 1];
}

TSearchTraceWindow* TSearchTraces::open(int number)
{
    const FoundMinimum* minimum = found(number);
    if (minimum == nullptr)
        return nullptr;
    QPointer<TSearchTraceWindow>& window = windows_[number];
    const bool created = !window;
    if (created) {
        // A window of its own, not a dialog kept above the main window: the
        // user moves between the two, and between several traces, by a
        // click. It goes with the run (startRun) or with this object.
        window = new TSearchTraceWindow(number, run_, *minimum, nullptr);
        window->setAttribute(Qt::WA_QuitOnClose, false);
        place(window);
        follow(*window);
    }
    window->show();
    window->raise();
    window->activateWindow();
    // A new trace starts in its table, in view; one opened again keeps its
    // focus.
    if (created) {
        window->showTable();
        window->table()->setFocus();
    }
    return window;
}

void TSearchTraces::place(TSearchTraceWindow* window) const
{
    QWidget* main = owner_->window();
    const QRect available = main->screen()->availableGeometry();
    // The frame's margins as the main window's (the trace has none before
    // it is shown).
    const QMargins frame(main->geometry().left() - main->frameGeometry().left(),
                         main->geometry().top() - main->frameGeometry().top(),
                         main->frameGeometry().right() - main->geometry().right(),
                         main->frameGeometry().bottom() - main->geometry().bottom());
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize wanted = TSearchTraceWindow::PreferredSize(available);
    // Beside the main window when a trace of at least this width fits there.
    const QSize least(std::min(900, wanted.width()), wanted.height());
    const QRect frameRect = PlaceBeside(main->frameGeometry(), wanted + extra, least + extra, available);
    window->setGeometry(frameRect.marginsRemoved(frame));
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
    ScaleOwnFont(window, viewScale_);
    window.setViewScale(viewScale_);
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

void TSearchTraces::addMenuEntry(QMenu& menu, int number)
{
    if (found(number) == nullptr)
        return;
    QAction* trace = menu.addAction(kTraceMenuEntry.arg(number));
    trace->setObjectName(QStringLiteral("TraceAction"));
    connect(trace, &QAction::triggered, this, Bind([this, number] { open(number); }));
}
