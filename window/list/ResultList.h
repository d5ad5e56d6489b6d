#pragma once
// The result list Memo1 as the run's results see it: the minimum that its
// caret's line names, its keys and menu on a minimum's line, the run's lines
// put in, and the copy of its lines with f beside each minimum. Which line
// names which minimum is asked of the results (TRunResults) here only; the
// chart, the traces and the menus hear the number.
#include <functional>
#include <string>

#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QStringList>

class TLinesAway;
class TListMenu;
class TRunResults;

class TResultList : public QObject {
    Q_OBJECT
public:
    TResultList(QPlainTextEdit* edit, const TRunResults& results);
    ~TResultList() override;

    QPlainTextEdit* edit() const { return edit_; }
    const TRunResults& results() const { return results_; }
    // The list's context menu, to which features add their entries.
    TListMenu& menu() const { return *menu_; }

    // The minimum that the caret's line names while the list has the focus;
    // 0 for none.
    int caretMinimum() const;

    // The lines of a run. Emptied first; the lines of a run expected to list
    // very many minima go in away from the window's thread.
    void startLines(double expectedMinima);
    // Lines (a '\n' between two) for the end of the list.
    void addLines(std::string lines);
    // Every line given is in the list, shown; `whileWaiting` is called every
    // `milliseconds` while lines are still on their way.
    void finishLines(int milliseconds, const std::function<void()>& whileWaiting);
    // One more line of the program's own, after the run's.
    void addLine(const QString& line);

    // The list as it stands, line by line.
    QStringList lines() const;
    int lineCount() const;
    // Whether some line holds a character: a copy would not be empty.
    bool hasText() const;
    // The list's lines, each minimum's followed by a tab and f(xmin).
    QString minimaText() const;
    // About the size of that text, to make room for it at once.
    qsizetype minimaTextSize() const;
    // The same for at most `count` lines from line `first` on, appended to
    // text; gives the line after the last one taken.
    int appendMinimaLines(int first, int count, QString& text) const;

signals:
    // The caret moved to another line, the text changed or the list gained
    // or lost the focus: the minimum the caret's line now names, 0 for none.
    void caretMinimumChanged(int number);
    // Ctrl+Enter on a minimum's line: its search trace is asked for.
    void traceRequested(int number);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followCaret();

    QPointer<QPlainTextEdit> edit_;
    const TRunResults& results_;
    TListMenu* menu_ = nullptr;
    TLinesAway* away_ = nullptr;
};
