// The report of a run that a student hands in: «Отчёт…» from the chart's
// menu and the list's menu, its dialog of the name and group, the PDF
// written through the file dialog; its pages turned into pictures and read
// back as text (poppler's pdftoppm and pdftotext) to check that every text
// stays on its page at a readable size and that every minimum and every
// missed one is in it; Ctrl+P outside the fields, refused in them.

#include "Chart.h"
#include "Form1Fixture.h"

#include <functional>

#include <QAction>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "PdfPages.h"
#include "RunReport.h"
#include "SearchTraces.h"
#include "TruthOverlay.h"
#include "ViewScale.h"

namespace {

// Types a text of any letters as key events (QTest's own helpers know
// Latin-1 only).
void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

class RunReportTest : public Form1Test {
protected:
    void run(const std::vector<const char*>& texts)
    {
        setTexts(texts);
        ASSERT_TRUE(press().empty());
        form->Chart1->replot();
        // The report holds the check's verdicts: wait for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Truth->running(); }, 60000));
    }

    // Acts on the report's dialog once it is the modal window; `seen` tells
    // whether it came.
    void onReportDialog(std::function<void(QDialog*)> act, bool& seen)
    {
        auto* timer = new QTimer(form.get());
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act), &seen] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog->objectName() != QStringLiteral("ReportDialog") || !dialog->isVisible())
                return;
            timer->stop();
            seen = true;
            act(dialog);
            timer->deleteLater();
        });
        timer->start();
    }

    // «Отчёт…» from the chart's menu: the name and group typed, the file
    // named in the file dialog.
    void saveReportFromChart(const QString& fileName, const QString& student, const QString& group)
    {
        bool dialogSeen = false, fileSeen = false;
        onReportDialog(
            [&](QDialog* dialog) {
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("ReportStudent"));
                auto* groupField = dialog->findChild<QLineEdit*>(QStringLiteral("ReportGroup"));
                ASSERT_TRUE(name && groupField);
                name->selectAll();
                TypeText(name, student);
                groupField->selectAll();
                TypeText(groupField, group);
                QTest::keyClick(groupField, Qt::Key_Return);
            },
            dialogSeen);
        onFileDialog = [&](QFileDialog* dialog) {
            fileSeen = true;
            const auto [name, types, save] = PartsOf(dialog);
            if (!name)
                return;
            EXPECT_EQ(name->text(), Text("Отчёт о поиске минимумов.pdf"));
            dialog->setDirectory(QFileInfo(fileName).absolutePath());
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, QFileInfo(fileName).fileName());
            QTest::mouseClick(save, Qt::LeftButton);
        };
        const QPoint empty(form->Chart1->axisRect()->rect().left() + 5, form->Chart1->axisRect()->rect().bottom() - 5);
        QTest::mousePress(form->Chart1, Qt::RightButton, Qt::NoModifier, empty);
        QTest::mouseRelease(form->Chart1, Qt::RightButton, Qt::NoModifier, empty);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        auto* report = menu->findChild<QAction*>(QStringLiteral("ReportAction"));
        if (report == nullptr)
            for (QAction* action : menu->actions())
                if (action->objectName() == QStringLiteral("ReportAction"))
                    report = action;
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->text(), Text("Отчёт…"));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(report).center());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return dialogSeen && fileSeen && QApplication::activeModalWidget() == nullptr; }, 120000));
    }
};

TEST_F(RunReportTest, TheStartRunsReportHoldsEveryMinimumOnReadablePages)
{
    // State: the start run, checked.  Action: «Отчёт…» in the chart's menu,
    // the name and group typed.  Expected: a PDF whose first page names the
    // function, the five inputs, the student and the group; a row of each
    // minimum with its list line; the explanations of each trace; every
    // word on its page at 8 pt or more; the name kept for the next report.
    run({});
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    saveReportFromChart(pdf, Text("Иванов"), Text("МТ-21"));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(form->Report->student(), Text("Иванов"));
    EXPECT_EQ(form->Report->group(), Text("МТ-21"));
    const QString text = AllText(pdf);
    for (const char* expected : {"e^x/x^3", "0,2", "0,001", "0,00001", "Иванов", "МТ-21", "Студент:", "Группа:",
                                 "Пропущенные", "Нет:", "Почему", "Один", "0,381966011"})
        EXPECT_TRUE(text.contains(Text(expected))) << expected;
    for (const QString& line : form->Memo1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_TRUE(text.contains(word)) << word.toStdString();
    EXPECT_TRUE(text.contains(Text("найден")));
    KeepForLooking(pdf, QStringLiteral("report-start.pdf"));
    QTemporaryDir pictures;
    ExpectReadablePages(pdf, pictures.path(), 15);
}

TEST_F(RunReportTest, AReportOfACoarseStepNamesTheMissedMinima)
{
    // State: a run with h = 3, which passes minima by (the check names
    // them).  Action: the report written.  Expected: each missed x* in the
    // report's list of missed minima; readable pages.
    run({nullptr, nullptr, "3"});
    ASSERT_TRUE(form->Truth->summaryText().contains(Text("пропущен"))) << form->Truth->summaryText().toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("coarse.pdf"));
    saveReportFromChart(pdf, QString(), QString());
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = AllText(pdf);
    EXPECT_TRUE(text.contains(Text("прошёл мимо"))) << text.toStdString();
    // The summary's x ≈ 0,6997050 and the like: their first digits in the list.
    const QRegularExpression approx(QStringLiteral("x ≈ (-?\\d+,\\d{4})"));
    auto matches = approx.globalMatch(form->Truth->summaryText());
    int named = 0;
    while (matches.hasNext()) {
        const QString start = matches.next().captured(1);
        EXPECT_TRUE(text.contains(start)) << start.toStdString();
        ++named;
    }
    EXPECT_GT(named, 0);
    // A blank name and group leave lines to write on.
    EXPECT_TRUE(text.contains(QStringLiteral("______"))) << text.toStdString();
    KeepForLooking(pdf, QStringLiteral("report-h3.pdf"));
    QTemporaryDir pictures;
    ExpectReadablePages(pdf, pictures.path(), 15);
}

TEST_F(RunReportTest, CtrlPPrintsOutsideTheFieldsAndIsRefusedInThem)
{
    // State: the start run.  Action: Ctrl+P in a field.  Expected: the
    // field's refusal of a control code, no report dialog.  Action: Ctrl+P
    // in the list.  Expected: the report's dialog (cancelled by Escape).
    run({});
    bool dialogSeen = false;
    onReportDialog([](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }, dialogSeen);
    form->Edit3->setFocus();
    const QString before = form->Edit3->text();
    const std::vector<Box> boxes = BoxesDuring([&] { QTest::keyClick(form->Edit3, Qt::Key_P, Qt::ControlModifier); });
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(form->Edit3->text(), before);
    QTest::qWait(100);
    EXPECT_FALSE(dialogSeen);

    form->Memo1->setFocus();
    QTest::keyClick(form->Memo1, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogSeen; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 20000));
}
}  // namespace

TEST_F(RunReportTest, AtTheWindowsScaleTheDialogFollowsAndThePagesStayTheSame)
{
    // State: the start run, its report written at 100 %.  Action: Ctrl+plus
    // twice on «Найти минимум», «Отчёт…», the report written again.
    // Expected: the dialog of the name and group at 156 %; the pages as
    // at 100 %, pixel for pixel (the chart and the traces' plots in their
    // own look, not the screen's).
    run({});
    form->Report->setDate(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString before = folder.filePath(QStringLiteral("before.pdf"));
    const QString after = folder.filePath(QStringLiteral("after.pdf"));
    ASSERT_TRUE(form->Report->save(before));

    form->Button1->setFocus();
    QTest::keyClick(form->Button1, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(form->Button1, Qt::Key_Plus, Qt::ControlModifier);
    ASSERT_DOUBLE_EQ(form->viewScale(), 1.5625);
    bool dialogSeen = false;
    QFont dialogFont;
    onReportDialog(
        [&](QDialog* dialog) {
            dialogFont = dialog->font();
            QTest::keyClick(dialog, Qt::Key_Escape);
        },
        dialogSeen);
    form->Report->reportAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogSeen && QApplication::activeModalWidget() == nullptr; }, 20000));
    EXPECT_EQ(dialogFont, ScaledFont(QApplication::font("QDialog"), 1.5625));

    ASSERT_TRUE(form->Report->save(after));
    EXPECT_DOUBLE_EQ(form->Chart1->viewScale(), 1.5625);
    QTemporaryDir beforePictures, afterPictures;
    const std::vector<QImage> pagesBefore = RenderPages(before, beforePictures.path());
    const std::vector<QImage> pagesAfter = RenderPages(after, afterPictures.path());
    ASSERT_FALSE(pagesBefore.empty());
    ASSERT_EQ(pagesAfter.size(), pagesBefore.size());
    for (std::size_t page = 0; page < pagesBefore.size(); ++page)
        EXPECT_TRUE(pagesAfter[page] == pagesBefore[page]) << "page " << page + 1;
}
