#include "Disposal.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include <malloc.h>

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace {
// One thread for every disposal, started at the first and joined at exit
// once it has freed what it holds.
class TDisposer {
public:
    ~TDisposer()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    void queue(std::unique_ptr<disposal_detail::Item> item)
    {
        std::unique_lock lock(mutex_);
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { work(); });
            } catch (const std::system_error&) {
                // No thread to be had: freed here, as before.
                lock.unlock();
                item.reset();
                ReturnFreedHeap();
                return;
            }
        }
        items_.push_back(std::move(item));
        ++pending_;
        lock.unlock();
        wake_.notify_all();
    }

    void wait()
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
    }

private:
    void work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !items_.empty(); });
            if (items_.empty())
                return;
            std::unique_ptr<disposal_detail::Item> item = std::move(items_.front());
            items_.pop_front();
            lock.unlock();
            item.reset();
            lock.lock();
            if (items_.empty()) {
                // The whole of a clear freed: its heap back to the system.
                lock.unlock();
                ReturnFreedHeap();
                lock.lock();
            }
            --pending_;
            if (pending_ == 0)
                done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::unique_ptr<disposal_detail::Item>> items_;
    int pending_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

TDisposer& Disposer()
{
    static TDisposer disposer;
    return disposer;
}
}  // namespace

void disposal_detail::Queue(std::unique_ptr<Item> item) { Disposer().queue(std::move(item)); }

void WaitForDisposals() { Disposer().wait(); }

void ReturnFreedHeap() { malloc_trim(0); }

void KeepLargeBlocksMapped()
{
    // A threshold set here stays: the C library no longer raises it each
    // time a mapped block is freed, which would leave the next growing
    // blocks in the heap, copied at every growth.
    constexpr int kMappedFromBytes = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
}

QTextDocument* NewPlainDocumentLike(const QTextDocument& like, QObject* parent)
{
    auto* fresh = new QTextDocument(parent);
    fresh->setDocumentLayout(new QPlainTextDocumentLayout(fresh));
    fresh->setDefaultFont(like.defaultFont());
    fresh->setDefaultTextOption(like.defaultTextOption());
    fresh->setDocumentMargin(like.documentMargin());
    fresh->setMaximumBlockCount(like.maximumBlockCount());
    fresh->setUndoRedoEnabled(like.isUndoRedoEnabled());
    return fresh;
}

void ClearAway(QPlainTextEdit& edit)
{
    // Below this many lines clear() is quick.
    constexpr int kManyLines = 10000;
    QTextDocument* old = edit.document();
    if (old->blockCount() < kManyLines) {
        edit.clear();
        return;
    }
    QTextDocument* fresh = NewPlainDocumentLike(*old, old->parent());
    // The edit deletes a document that its text control owns when it takes
    // another: given up first, the old one is the disposal's.
    old->setParent(nullptr);
    edit.setDocument(fresh);
    old->moveToThread(nullptr);
    DisposeAway(std::unique_ptr<QTextDocument>(old));
}
