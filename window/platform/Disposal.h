#pragma once
// Large results let go of away from the window's thread. A run of millions
// of minima leaves millions of lines, marks and their texts; freeing them
// one by one takes the window's thread a good part of a second, and the
// heap they leave is scattered, so that the process would keep its size.
// Disposed of here, they are freed on a thread of their own, in the order
// given, and once nothing is left to free the freed heap goes back to the
// system (malloc_trim).
#include <memory>
#include <utility>

namespace disposal_detail {
struct Item {
    virtual ~Item() = default;
};
template <class T>
struct Holder : Item {
    explicit Holder(T&& value) : held(std::move(value)) {}
    T held;
};
// Queues the item; destroys it at once where no thread can be had.
void Queue(std::unique_ptr<Item> item);
}  // namespace disposal_detail

// Takes `stuff` over (moved from, so that the caller's object is left
// empty) and destroys it on the disposal thread. It must refer to nothing
// that the window's thread goes on using; a QObject must have been given
// up by its thread first (moveToThread(nullptr)).
template <class T>
void DisposeAway(T&& stuff)
{
    disposal_detail::Queue(std::make_unique<disposal_detail::Holder<std::decay_t<T>>>(std::forward<T>(stuff)));
}

// Waits until everything disposed of so far has been freed and the heap
// given back: for measuring the process's size.
void WaitForDisposals();

// Gives the heap that is free back to the system, at once, on this thread.
void ReturnFreedHeap();

// From now on, blocks of a mebibyte and more each get a mapping of their own,
// whatever was freed before: the list's text and its tables, which grow
// while a run adds lines, then grow in place (mremap) instead of being
// copied at each growth, and go back to the system once freed. For the
// program's start (and the tests' and benchmarks', which start as it does).
void KeepLargeBlocksMapped();

class QObject;
class QPlainTextEdit;
class QTextDocument;

// A new, empty document for a QPlainTextEdit, set as `like` is: font, text
// options, margin, block limit and undo.
QTextDocument* NewPlainDocumentLike(const QTextDocument& like, QObject* parent);

// Empties the edit as clear() does; a document of many lines goes to be
// freed on the disposal thread, the edit taking a new one of the same
// settings.
void ClearAway(QPlainTextEdit& edit);
