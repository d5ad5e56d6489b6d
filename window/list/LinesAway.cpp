#include "LinesAway.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>
#include <utility>

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include "Disposal.h"

TLinesAway::TLinesAway(QPlainTextEdit& edit)
    : edit_(edit), document_(NewPlainDocumentLike(*edit.document(), nullptr)),
      undoRedo_(edit.document()->isUndoRedoEnabled())
{
    // The program's lines are no edit of the user's to undo.
    document_->setUndoRedoEnabled(false);
    // A QPlainTextEdit that takes a document lays every line of it out
    // anew for its width, a pass over all of them on the window's thread,
    // unless another view already holds the document at that width. The
    // hidden view takes it while it is empty, at the edit's width and with
    // its wrapping, and lets go once the edit has it.
    measure_ = std::make_unique<QPlainTextEdit>();
    measure_->setLineWrapMode(edit.lineWrapMode());
    measure_->setWordWrapMode(edit.wordWrapMode());
    measure_->viewport()->resize(edit.viewport()->size());
    measure_->setDocument(document_);
    // Nothing on the window's thread hears of the document while the lines
    // go in.
    document_->documentLayout()->blockSignals(true);
    document_->blockSignals(true);
    try {
        thread_ = std::thread([this] { work(); });
    } catch (const std::system_error&) {
        // No thread to be had: the lines go in as they come, here.
    }
}

TLinesAway::~TLinesAway()
{
    stop();
    if (document_ == nullptr)
        return;
    measure_.reset();
    document_->moveToThread(nullptr);
    DisposeAway(std::unique_ptr<QTextDocument>(document_));
}

void TLinesAway::add(std::string lines)
{
    if (lines.empty())
        return;
    show(lines);
    if (first_) {
        // Qt lays out the only line there is as it goes in: here, on the
        // window's thread, where its fonts stay. That also gives Qt the
        // widest line's width. (Qt keeps that width; where the line it holds
        // for the widest proves narrower, it measures every line again and
        // makes a layout for each, some 300 bytes a line and seconds for a
        // million, on the window's thread.)
        first_ = false;
        const std::size_t end = lines.find('\n');
        const auto length = static_cast<qsizetype>(std::min(end, lines.size()));
        QTextCursor(document_).insertText(QString::fromUtf8(lines.data(), length));
        if (end == std::string::npos)
            return;
        lines.erase(0, end + 1);
    }
    if (!thread_.joinable()) {
        put(lines);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(lines));
    }
    wake_.notify_one();
}

bool TLinesAway::waitCaughtUp(int milliseconds)
{
    std::unique_lock lock(mutex_);
    return caughtUp_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [this] { return queue_.empty() && putting_ == 0; });
}

void TLinesAway::handOver()
{
    stop();
    QTextDocument* shown = edit_.document();
    // The edit deletes a document that its text control owns when it takes
    // another: the lines shown meanwhile are given up first.
    document_->setParent(shown->parent());
    shown->setParent(nullptr);
    edit_.setDocument(document_);
    QTextDocument* taken = std::exchange(document_, nullptr);
    // From here on the edit lays its document out for itself.
    measure_.reset();
    taken->documentLayout()->blockSignals(false);
    taken->blockSignals(false);
    taken->setUndoRedoEnabled(undoRedo_);
    delete shown;
    // As a shown list follows lines added at its end.
    if (edit_.isVisible())
        edit_.verticalScrollBar()->setValue(edit_.verticalScrollBar()->maximum());
    if (failure_)
        std::rethrow_exception(failure_);
}

void TLinesAway::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return;
        const std::string lines = std::move(queue_.front());
        queue_.pop_front();
        ++putting_;
        lock.unlock();
        try {
            put(lines);
        } catch (...) {
            // No memory for the lines: the run fails, as it would on the
            // window's thread, once the edit has what went in.
            lock.lock();
            failure_ = std::current_exception();
            queue_.clear();
            --putting_;
            caughtUp_.notify_all();
            return;
        }
        lock.lock();
        --putting_;
        if (queue_.empty())
            caughtUp_.notify_all();
    }
}

void TLinesAway::put(const std::string& lines)
{
    QTextCursor cursor(document_);
    // Placed in an edit block, the cursor does not look for its place on the
    // screen, which would lay its line out here with fonts of this thread
    // that go with it (moved, it would).
    cursor.beginEditBlock();
    cursor.setPosition(document_->characterCount() - 1);
    cursor.insertBlock();
    cursor.insertText(QString::fromStdString(lines));
    cursor.endEditBlock();
}

void TLinesAway::show(const std::string& lines)
{
    // The start of the batch's last kShownLines lines.
    std::size_t from = lines.size();
    for (int breaks = 0; from > 0; --from)
        if (lines[from - 1] == '\n' && ++breaks == kShownLines)
            break;
    edit_.setPlainText(QString::fromUtf8(lines.data() + from, static_cast<qsizetype>(lines.size() - from)));
    edit_.verticalScrollBar()->setValue(edit_.verticalScrollBar()->maximum());
}

void TLinesAway::stop()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}
