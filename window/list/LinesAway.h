#pragma once
// The lines of a run of very many minima, put into the list's document on a
// thread of their own. Qt takes a few microseconds of the window's thread
// for each line it adds to a QPlainTextEdit, whatever the batch: with a
// million lines and more, that alone is seconds of the window's thread, a
// quarter of what the core spends on the minima. Here the lines go into a
// document that no shown widget holds, away from the window's thread;
// meanwhile the list shows the last lines of each batch, and once the run
// has ended it takes the whole document at once.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class QPlainTextEdit;
class QTextDocument;

class TLinesAway {
public:
    // The edit must be empty. Until handOver it shows the last lines of each
    // batch and nothing else may change it.
    explicit TLinesAway(QPlainTextEdit& edit);
    // Without handOver the lines go with their document, freed away.
    ~TLinesAway();
    TLinesAway(const TLinesAway&) = delete;
    TLinesAway& operator=(const TLinesAway&) = delete;

    // Lines (a '\n' between two) for the end of the document; the last of
    // them are shown at once.
    void add(std::string lines);
    // Waits up to `milliseconds` for every line given to be in the
    // document; true once they all are.
    bool waitCaughtUp(int milliseconds);
    // The edit takes the document with every line given, in place of what it
    // shows, scrolled to the end where it is shown. Waits for the lines still
    // on their way.
    void handOver();

    // How many lines of a batch the edit shows meanwhile: a screenful at
    // any size.
    static constexpr int kShownLines = 100;

private:
    void work();
    void put(const std::string& lines);
    void show(const std::string& lines);
    void stop();

    QPlainTextEdit& edit_;
    QTextDocument* document_;
    // A hidden view of the document that keeps the edit's width for it; see
    // the constructor.
    std::unique_ptr<QPlainTextEdit> measure_;
    bool undoRedo_;
    bool first_ = true;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable caughtUp_;
    std::deque<std::string> queue_;
    std::size_t putting_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};
