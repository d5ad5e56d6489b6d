#pragma once
// The result list's context menu: Qt's own editing entries, then the
// program's entries for the list and for the minimum of the line that the
// menu opens on: the caret's line when the menu key (or Shift+F10) opens it,
// the line under the mouse when the right button does.
#include <functional>
#include <vector>

#include <QObject>
#include <QString>

class QMenu;
class QPlainTextEdit;
class TRunResults;

class TListMenu : public QObject {
public:
    // Called each time the menu opens, to add entries for the minimum that
    // the line names (0 for none).
    using Entries = std::function<void(QMenu& menu, int minimum)>;

    TListMenu(QPlainTextEdit* list, const TRunResults& results);

    // Entries added after the ones added before, below a separator.
    void addEntries(Entries entries) { entries_.push_back(std::move(entries)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenu* open(const QPoint& viewportPos, const QString& line, const QPoint& globalPos);

    QPlainTextEdit* list_;
    const TRunResults& results_;
    std::vector<Entries> entries_;
};
