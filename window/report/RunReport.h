#pragma once
// The report of the last run that a student hands in: «Отчёт…» saves it as
// PDF through the safe write path, «Печать…» (and Ctrl+P outside the fields)
// prints it through Qt's print dialog. Both first ask for the student's name
// and group, kept for the session only. The form connects it to the chart's
// menu, the list's menu and its window.
#include <functional>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QPagedPaintDevice;
class QWidget;
class QCustomPlot;
class TResultList;
class TSearchTraces;

class TRunReport : public QObject {
    Q_OBJECT
public:
    // `window`: the main window, for the dialogs and Ctrl+P; the check's
    // summary comes from `summary` each time.
    TRunReport(QWidget* window, QCustomPlot* chart, const TResultList* list, const TSearchTraces* traces,
               std::function<QString()> summary);

    QAction* reportAction() const { return report_; }
    QAction* printAction() const { return print_; }
    // The two entries at the end of a menu, below a separator.
    void addTo(QMenu& menu) const;

    // Kept for the session: what the dialog last took.
    QString student() const { return student_; }
    QString group() const { return group_; }

    // The report as it stands onto a device; and as PDF into a file, whole or
    // not at all.
    bool write(QPagedPaintDevice& device) const;
    bool save(const QString& fileName) const;

    // Fixes the date written, for tests.
    void setDate(const QDateTime& when) { when_ = when; }

private:
    // The dialog of the name and group; false when cancelled.
    bool askStudent();
    void saveAs();
    void printReport();

    QWidget* window_;
    QPointer<QCustomPlot> chart_;
    const TResultList* list_;
    const TSearchTraces* traces_;
    std::function<QString()> summary_;
    QAction* report_ = nullptr;
    QAction* print_ = nullptr;
    QString student_, group_;
    QString folder_;
    QDateTime when_;
};
