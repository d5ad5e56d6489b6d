#include "ResultList.h"

#include <limits>
#include <utility>

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "Disposal.h"
#include "FloatEnv.h"
#include "LinesAway.h"
#include "ListMenu.h"
#include "RunResults.h"

namespace {
// From this many minima expected, the list's lines are put in away from the
// window's thread. Below it, Qt's few microseconds a line take the window's
// thread less than a tenth of a second in all.
constexpr double kLinesAwayFromMinima = 20000;
}  // namespace

TResultList::TResultList(QPlainTextEdit* edit, const TRunResults& results)
    : QObject(edit), edit_(edit), results_(results), menu_(new TListMenu(edit, results))
{
    connect(edit, &QPlainTextEdit::cursorPositionChanged, this, &TResultList::followCaret);
    connect(edit, &QPlainTextEdit::textChanged, this, &TResultList::followCaret);
    edit->installEventFilter(this);
}

TResultList::~TResultList()
{
    delete away_;
}

int TResultList::caretMinimum() const
{
    // The caret names a line only while the list shows it; the caret's line
    // alone is read.
    if (!edit_ || !edit_->hasFocus())
        return 0;
    return results_.minimumOfLine(edit_->textCursor().block().text());
}

void TResultList::followCaret()
{
    emit caretMinimumChanged(caretMinimum());
}

bool TResultList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != edit_)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // Once the focus has settled.
        QMetaObject::invokeMethod(this, &TResultList::followCaret, Qt::QueuedConnection);
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            if (const int number = results_.minimumOfLine(edit_->textCursor().block().text()); number != 0) {
                emit traceRequested(number);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void TResultList::startLines(double expectedMinima)
{
    delete std::exchange(away_, nullptr);
    // The lines of a run of millions of minima are freed away from the
    // window's thread.
    ClearAway(*edit_);
    if (expectedMinima >= kLinesAwayFromMinima)
        away_ = new TLinesAway(*edit_);
}

void TResultList::addLines(std::string lines)
{
    if (lines.empty())
        return;
    if (away_ != nullptr) {
        away_->add(std::move(lines));
        return;
    }
    // The program's lines are no edit of the user's to undo: kept out of the
    // list's undo history, they take no memory there.
    edit_->setUndoRedoEnabled(false);
    edit_->appendPlainText(QString::fromStdString(lines));
    edit_->setUndoRedoEnabled(true);
}

void TResultList::finishLines(int milliseconds, const std::function<void()>& whileWaiting)
{
    if (away_ == nullptr)
        return;
    while (!away_->waitCaughtUp(milliseconds))
        whileWaiting();
    away_->handOver();
    delete std::exchange(away_, nullptr);
}

void TResultList::addLine(const QString& line)
{
    edit_->appendPlainText(line);
}

QStringList TResultList::lines() const
{
    return edit_ ? edit_->toPlainText().split(QLatin1Char('\n')) : QStringList();
}

int TResultList::lineCount() const
{
    return edit_ ? edit_->document()->blockCount() : 0;
}

bool TResultList::hasText() const
{
    // Counted, not built, however long the list.
    const QTextDocument* document = edit_ ? edit_->document() : nullptr;
    return document != nullptr && document->characterCount() > document->blockCount();
}

QString TResultList::minimaText() const
{
    if (!edit_)
        return {};
    // Built when chosen, in one pass over the lines.
    QString text;
    text.reserve(minimaTextSize());
    appendMinimaLines(0, std::numeric_limits<int>::max(), text);
    return text;
}

qsizetype TResultList::minimaTextSize() const
{
    // The lines, and a tab with f's text of about 15 characters a minimum.
    return edit_ ? edit_->document()->characterCount() + 16 * qsizetype{results_.count()} : 0;
}

int TResultList::appendMinimaLines(int first, int count, QString& text) const
{
    if (!edit_)
        return first;
    // For millions of lines: the numbers are written in the core's setting,
    // set once for all of them.
    const TCoreFloatingPoint setting;
    QTextBlock block = edit_->document()->findBlockByNumber(first);
    int line = first;
    for (int taken = 0; block.isValid() && taken < count; block = block.next(), ++taken, ++line) {
        const QString lineText = block.text();
        if (lineText.isEmpty())
            continue;
        text += lineText;
        if (const int number = results_.minimumOfLine(lineText); number != 0) {
            if (const QString value = results_.valueText(number); !value.isEmpty()) {
                text += QLatin1Char('\t');
                text += value;
            }
        }
        text += QLatin1Char('\n');
    }
    return block.isValid() ? line : lineCount();
}
