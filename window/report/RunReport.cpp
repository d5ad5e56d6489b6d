/*
 * Offers the report as two actions, saving to PDF and printing, which share the dialog for the
 * student's data and the method write. That method gathers the run's current results, list lines,
 * chart and summary into a TReportInput at the moment of the call, so nothing of the run is copied
 * earlier. Saving and printing differ just in the device they prepare and in how they report
 * failure. The name and group stay in the object between calls and fill the next dialog.
 */
#include "RunReport.h"

#include <QAction>
#include <QBuffer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>

#include <qcustomplot.h>

#include "Chart.h"
#include "HandlerBinding.h"
#include "MessageBoxes.h"
#include "ReportPages.h"
#include "ResultList.h"
#include "SaveDialog.h"
#include "ViewScale.h"

namespace {
// One layout for PDF and printer, A4 with 15 mm margins, which leaves 180 mm of width for the
// content.
const QPageLayout kReportPage(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                              QPageLayout::Millimeter);
}  // namespace

TRunReport::TRunReport(QWidget* window, QCustomPlot* chart, const TResultList* list, const TSearchTraces* traces,
                       std::function<QString()> summary)
    : QObject(window), window_(window), chart_(chart), list_(list), traces_(traces), summary_(std::move(summary))
{
    report_ = new QAction(QStringLiteral("Отчёт…"), this);
    report_->setObjectName(QStringLiteral("ReportAction"));
    print_ = new QAction(QStringLiteral("Печать…"), this);
    print_->setObjectName(QStringLiteral("PrintAction"));
    // Shown in the menus; the window's shortcut below does the work.
    print_->setShortcut(QKeySequence::Print);
    // Adding the action to a menu must not claim Ctrl+P for the whole window as well: Qt treats
    // two matching shortcuts as ambiguous and fires neither as a plain activation.
    print_->setShortcutContext(Qt::WidgetShortcut);
    connect(report_, &QAction::triggered, this, Bind([this] { saveAs(); }));
    connect(print_, &QAction::triggered, this, Bind([this] { printReport(); }));
    // Ctrl+P anywhere in the window; in a field it types its control code,
    // which the field refuses (TEdit takes the key before the shortcut).
    auto* shortcut = new QShortcut(QKeySequence::Print, window);
    shortcut->setObjectName(QStringLiteral("PrintShortcut"));
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, Bind([this] { printReport(); }));
}

// The same two actions go into each menu passed in, so a change to one of them shows in all; the
// menus do not own them.
void TRunReport::addTo(QMenu& menu) const
{
    menu.addSeparator();
    menu.addAction(report_);
    menu.addAction(print_);
}

bool TRunReport::askStudent()
{
    QDialog dialog(window_);
    dialog.setObjectName(QStringLiteral("ReportDialog"));
    dialog.setWindowTitle(QStringLiteral("Отчёт о поиске"));
    FollowViewScale(&dialog);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(new QLabel(QStringLiteral("Для первой страницы отчёта (можно оставить пустыми):"), &dialog));
    auto* student = new QLineEdit(student_, &dialog);
    student->setObjectName(QStringLiteral("ReportStudent"));
    auto* group = new QLineEdit(group_, &dialog);
    group->setObjectName(QStringLiteral("ReportGroup"));
    layout->addRow(QStringLiteral("&Студент:"), student);
    layout->addRow(QStringLiteral("&Группа:"), group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // On cancel the fields are not read, so the earlier name and group stay for the next time.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    student_ = student->text();
    group_ = group->text();
    return true;
}

bool TRunReport::write(QPagedPaintDevice& device) const
{
    TReportInput input;
    input.traces = traces_;
    input.results = &list_->results();
    input.listLines = list_->lines();
    input.chart = chart_;
    // Calling an empty std::function would throw, so a report without a summary source gets an
    // empty text, which leaves the check's line out.
    input.checkSummary = summary_ ? summary_() : QString();
    input.student = student_;
    input.group = group_;
    // A date set by setDate wins; otherwise the moment of writing is taken, not that of the run.
    input.when = when_.isValid() ? when_ : QDateTime::currentDateTime();
    // The page shows the chart in its own look, whatever the window's scale.
    auto* chart = qobject_cast<TChart*>(chart_.data());
    // A chart that is gone or is no TChart gives null here, and then no scale is touched.
    // Otherwise the on-screen chart itself is set to 1 for the writing and put back afterwards,
    // whether the pages were written or not.
    const double scale = chart != nullptr ? chart->viewScale() : 1.0;
    if (chart != nullptr)
        chart->setViewScale(1.0);
    const bool written = WriteReportPages(device, input);
    if (chart != nullptr)
        chart->setViewScale(scale);
    return written;
}

bool TRunReport::save(const QString& fileName) const
{
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter writer(&bytes);
    writer.setCreator(QStringLiteral("goldmin"));
    writer.setTitle(QStringLiteral("Отчёт о поиске минимумов"));
    writer.setPageLayout(kReportPage);
    writer.setResolution(300);
    // The PDF is built in memory first, and the file is not touched unless that succeeded. The
    // order matters too: write ends the painter, which completes the document in the buffer before
    // its bytes are taken.
    return write(writer) && WriteWhole(fileName, bytes.data());
}

void TRunReport::saveAs()
{
    if (!askStudent())
        return;
    const QString fileName = AskSaveFileName(
        window_,
        {QStringLiteral("Сохранить отчёт"), {QStringLiteral("Документ PDF (*.pdf)")}, {QStringLiteral("pdf")},
         QStringLiteral("Отчёт о поиске минимумов"), QStringLiteral("SaveReportDialog"),
         QStandardPaths::DocumentsLocation},
        folder_);
    // An empty name means the file dialog was cancelled, which needs no message.
    if (!fileName.isEmpty() && !save(fileName))
        ShowMessage(QStringLiteral("Не удалось сохранить отчёт в файл\r%1").arg(QDir::toNativeSeparators(fileName)));
}

void TRunReport::printReport()
{
    if (!askStudent())
        return;
    QPrinter printer(QPrinter::HighResolution);
    // The layout is set before the dialog opens, so the dialog starts from A4 portrait. It works
    // on this same printer, and what the user picks there is what write paints with.
    printer.setPageLayout(kReportPage);
    printer.setDocName(QStringLiteral("Отчёт о поиске минимумов"));
    QPrintDialog dialog(&printer, window_);
    dialog.setObjectName(QStringLiteral("PrintReportDialog"));
    FollowViewScale(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!write(printer))
        ShowMessage(QStringLiteral("Не удалось напечатать отчёт"));
}
