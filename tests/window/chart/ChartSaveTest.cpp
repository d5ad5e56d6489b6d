// The chart saved as a picture: PNG and PDF, the format chosen by the name's
// suffix or the type, writes that fail, and the file dialog's limits.
#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "Chart.h"
#include "ChartFixture.h"
#include "Edit.h"
#include "FileSizeLimit.h"
#include "SaveDialog.h"
#include "ScopedEnvironment.h"
#include "ModalWatchdog.h"
#include "Unit1.h"

namespace {

QSizeF PdfPageSize(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString content = QString::fromLatin1(file.readAll());
    const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[\\s*0 0 ([\\d.]+) ([\\d.]+)\\s*\\]"));
    const auto match = mediaBox.match(content);
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

TEST_F(ChartTest, SaveAsImageWritesPngAndPdf)
{
    // State: the graph of a run.  Action: "Сохранить изображение…"; in the
    // file dialog, the name it proposes; then a name typed in, as PNG, and
    // again with the PDF format chosen.  Expected: the proposed name; the
    // files exist and have the chart's size.
    ASSERT_TRUE(press().empty());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* name;
        bool choosePdf;
        const char* proposedAfterChoice;
    } cases[] = {
        {"chart.png", false, "График f(x).png"},
        {"chart", true, "График f(x).pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString proposed, proposedAfterChoice, acceptText;
        bool seen = false;
        onFileDialog = [&](QFileDialog* dialog) {
            seen = true;
            const auto [name, types, save] = PartsOf(dialog);
            if (!name)
                return;
            proposed = name->text();
            if (c.choosePdf) {
                types->setFocus();
                QTest::keyClick(types, Qt::Key_Down);
            }
            proposedAfterChoice = name->text();
            name->setFocus();
            name->selectAll();
            // The user goes to the folder, then types the name.
            dialog->setDirectory(folder.path());
            QTest::keyClicks(name, QString::fromUtf8(c.name));
            acceptText = save->text();
            QTest::mouseClick(save, Qt::LeftButton);
        };
        choose(openMenu(chart->axisRect()->center()), "Сохранить изображение…");
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen && QApplication::activeModalWidget() == nullptr; }, 20000));
        EXPECT_EQ(proposed, Text("График f(x).png"));
        EXPECT_EQ(proposedAfterChoice, Text(c.proposedAfterChoice));
        if (translationsLoaded) {
            EXPECT_NE(acceptText, QStringLiteral("&Save"));
            EXPECT_TRUE(acceptText.contains(QRegularExpression(Text("[а-яА-Я]")))) << acceptText.toStdString();
        }
    }
    const QImage png(folder.filePath(QStringLiteral("chart.png")));
    ASSERT_FALSE(png.isNull());
    // The chart at its size, and under it the line of the function and the
    // inputs, in the saved file only.
    EXPECT_EQ(png.width(), chart->width());
    EXPECT_GT(png.height(), chart->height() + 8);
    EXPECT_LT(png.height(), chart->height() + 60);
    const QString pdf = folder.filePath(QStringLiteral("chart.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfFile.read(5) == "%PDF-");
    const QSizeF page = PdfPageSize(pdf);
    EXPECT_NEAR(page.width(), chart->width(), 1);
    EXPECT_NEAR(page.height(), png.height(), 1);
}

// The share of a picture's pixels that are dark: text, ticks and frames.
double DarkShare(const QImage& image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    std::int64_t dark = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            dark += line[x] < 100;
    }
    return static_cast<double>(dark) / (static_cast<double>(gray.width()) * gray.height());
}

TEST_F(ChartTest, ThePdfLooksAsTheChartDoes)
{
    // State: the graph of the start run.  Action: the chart saved as PDF,
    // the page drawn by poppler at one pixel a point, beside the chart's own
    // picture.  Expected: the same size, and about as much dark ink: text
    // at the size it has on the screen, not a page covered by giant digits.
    ASSERT_TRUE(press().empty());
    TChart* chart = form->Chart1;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("chart.pdf"));
    ASSERT_TRUE(chart->saveImage(pdf));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is not installed";
    QProcess render;
    render.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), pdf, folder.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(120000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage page(folder.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    const QImage screen = chart->toPixmap().toImage();
    EXPECT_NEAR(page.width(), screen.width(), 1);
    // Below the plot, the caption's line of the function and the inputs.
    EXPECT_GT(page.height(), screen.height() + 8);
    EXPECT_GT(DarkShare(page.copy(0, screen.height(), page.width(), page.height() - screen.height())), 0.001);
    QProcess words;
    words.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(words.waitForFinished(120000));
    const QString caption = QString::fromUtf8(words.readAllStandardOutput());
    for (const char* part : {"e^x/x^3", "a = 0,2;", "b = 12;", "h = 0,001;", "eps = 0,00001;", "шаг таблицы = 0,1"})
        EXPECT_TRUE(caption.contains(Text(part))) << part << " in " << caption.toStdString();
    const double onPage = DarkShare(page.copy(0, 0, page.width(), screen.height()));
    const double onScreen = DarkShare(screen);
    EXPECT_GT(onScreen, 0.001);
    EXPECT_LT(onPage, 1.5 * onScreen) << "page " << onPage << ", screen " << onScreen;
    EXPECT_GT(onPage, onScreen / 1.5) << "page " << onPage << ", screen " << onScreen;
}

// A save through the menu and the file dialog: the folder the dialog
// started in, and the boxes shown (a refused name keeps the dialog open, and
// it is then cancelled).
struct SaveSeen {
    QString startFolder;
    std::vector<Box> boxes;
};

SaveSeen SaveThroughDialog(ChartTest& test, TChart* chart, const QString& folder, const QString& name)
{
    SaveSeen seen;
    bool handled = false;
    onFileDialog = [&](QFileDialog* dialog) {
        handled = true;
        seen.startFolder = dialog->directory().absolutePath();
        const FileDialogParts parts = PartsOf(dialog);
        if (!parts)
            return;
        QLineEdit* edit = parts.name;
        dialog->setDirectory(folder);
        edit->setFocus();
        edit->selectAll();
        // Set whole: the name field's completion would otherwise finish a
        // typed name with a file already there.
        edit->setText(name);
        // Clicked once the watchdog is free again, so that it reads the
        // boxes that the click opens.
        QPushButton* save = parts.save;
        QTimer::singleShot(0, dialog, [dialog, save] {
            QTest::mouseClick(save, Qt::LeftButton);
            // Still open: the name was refused.
            if (dialog->isVisible())
                dialog->reject();
        });
    };
    seen.boxes = BoxesDuring([&] {
        const QPoint at = chart->axisRect()->center();
        QTest::mousePress(chart, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(chart, Qt::RightButton, Qt::NoModifier, at);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            ADD_FAILURE() << "no menu";
            return;
        }
        for (QAction* action : menu->actions())
            if (action->text() == Text("Сохранить изображение…"))
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return handled && QApplication::activeModalWidget() == nullptr; }, 20000));
        // The offscreen platform gives the window back its activation only
        // when asked.
        chart->window()->activateWindow();
    });
    (void)test;
    return seen;
}

// The files in a folder and below it.
QStringList FilesIn(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

TEST_F(ChartTest, TheFormatFollowsTheNamesSuffixElseTheTypeChosen)
{
    // State: the graph of a run.  Action: a name typed in the file dialog,
    // with PNG or PDF chosen as the type.  Expected: a name ending in .png
    // or .pdf is written in that format whatever the type; any other name
    // (one with a dot, to which the dialog adds no suffix, or one with a
    // blank after its suffix) is kept as typed and written in the type
    // chosen. A type chosen after the name changes only the name's suffix,
    // not the folder typed before it.
    ASSERT_TRUE(press().empty());
    const struct {
        const char* name;
        bool choosePdf;
        const char* file;
        bool pdf;
        bool typedFirst = false;
    } cases[] = {
        {"График v1.2", true, "График v1.2", true},   {"График v1.2", false, "График v1.2", false},
        {"chart.pdf ", true, "chart.pdf ", true},      {"chart.", true, "chart.", true},
        {"chart.png", true, "chart.png", false},        {"chart.PDF", false, "chart.PDF", true},
        {"chart", true, "chart.pdf", true},             {"chart", false, "chart.png", false},
        {"sub/chart", true, "sub/chart.pdf", true, true}, {"sub/chart.png", true, "sub/chart.pdf", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.choosePdf ? " as PDF" : " as PNG"));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid() && QDir(folder.path()).mkdir(QStringLiteral("sub")));
        bool seen = false;
        onFileDialog = [&](QFileDialog* dialog) {
            seen = true;
            const auto [name, types, save] = PartsOf(dialog);
            if (!name)
                return;
            dialog->setDirectory(folder.path());
            const auto type = [&] {
                name->setFocus();
                name->selectAll();
                name->setText(Text(c.name));
            };
            // A name typed before the type is chosen keeps its folder.
            if (c.typedFirst)
                type();
            if (c.choosePdf) {
                types->setFocus();
                QTest::keyClick(types, Qt::Key_Down);
            }
            if (!c.typedFirst)
                type();
            QTest::mouseClick(save, Qt::LeftButton);
        };
        choose(openMenu(chart->axisRect()->center()), "Сохранить изображение…");
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen && QApplication::activeModalWidget() == nullptr; }, 20000));
        form->activateWindow();
        EXPECT_EQ(FilesIn(folder.path()), QStringList{folder.filePath(Text(c.file))});
        QFile file(folder.filePath(Text(c.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray start = file.read(8);
        EXPECT_EQ(start.startsWith("%PDF-"), c.pdf) << start.toHex().toStdString();
        EXPECT_EQ(start.startsWith("\x89PNG"), !c.pdf) << start.toHex().toStdString();
    }
}

TEST_F(ChartTest, ASaveThatCannotBeWrittenWholeLeavesNoFileAndSaysSo)
{
    // State: the graph of a run; files may grow to 2000 bytes only, less
    // than either picture takes.  Action: save as PNG, then as PDF, through
    // the menu and the file dialog; then the same without the limit.
    // Expected: each failed save says so in the message, with the file's
    // name, and leaves no file at all (no part of the picture, no temporary
    // file); without the limit both are written.
    ASSERT_TRUE(press().empty());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"chart.png", "chart.pdf"}) {
        SCOPED_TRACE(name);
        SaveSeen seen;
        {
            const FileSizeLimit limit(2000);
            seen = SaveThroughDialog(*this, chart, folder.path(), Text(name));
        }
        ASSERT_EQ(seen.boxes.size(), 1u) << seen.boxes.back().text.toStdString();
        EXPECT_EQ(seen.boxes[0].text, Text("Не удалось сохранить график в файл\n") + folder.filePath(Text(name)));
        EXPECT_TRUE(FilesIn(folder.path()).isEmpty()) << FilesIn(folder.path()).join(' ').toStdString();
    }
    for (const char* name : {"chart.png", "chart.pdf"}) {
        SCOPED_TRACE(name);
        const SaveSeen seen = SaveThroughDialog(*this, chart, folder.path(), Text(name));
        EXPECT_TRUE(seen.boxes.empty()) << seen.boxes.front().text.toStdString();
        EXPECT_GT(QFileInfo(folder.filePath(Text(name))).size(), 2000);
    }
    EXPECT_EQ(FilesIn(folder.path()).size(), 2);
}

TEST_F(ChartTest, TheFileDialogRefusesQuotesAvoidsSystemFoldersAndWritesNoSettings)
{
    // State: the graph of a run; HOME and XDG_CONFIG_HOME in an empty
    // folder, where Qt keeps its own settings by default.  Action: save
    // under a name with a double quote; a save that works; the dialog with
    // a folder in /proc, /sys or /dev remembered; the dialog again.
    // Expected: the quoted name refused with a message, and nothing written;
    // the save written; the dialog never starts in a system folder, and
    // starts in the folder of the last save; no QtProject.conf, no file at
    // all in the home folder.
    ASSERT_TRUE(press().empty());
    QTemporaryDir home, pictures;
    ASSERT_TRUE(home.isValid() && pictures.isValid());
    ScopedEnvironmentVariable homeVariable("HOME"), configVariable("XDG_CONFIG_HOME");
    homeVariable.Set(home.path().toUtf8().constData());
    configVariable.Set(home.filePath(QStringLiteral(".config")).toUtf8().constData());
    // Where Qt would write in a program started with that home.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath(QStringLiteral(".config")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.filePath(QStringLiteral(".config")));

    const SaveSeen quoted = SaveThroughDialog(*this, chart, pictures.path(), Text("a\"b\".png"));
    ASSERT_EQ(quoted.boxes.size(), 1u);
    EXPECT_TRUE(quoted.boxes[0].text.startsWith(Text("Имя файла не может содержать кавычки"))) << quoted.boxes[0].text.toStdString();
    EXPECT_TRUE(FilesIn(pictures.path()).isEmpty());

    const SaveSeen saved = SaveThroughDialog(*this, chart, pictures.path(), Text("chart.png"));
    EXPECT_TRUE(saved.boxes.empty());
    EXPECT_TRUE(QFile::exists(pictures.filePath(QStringLiteral("chart.png"))));
    // A folder remembered in /proc (or /sys, /dev) is not where the dialog
    // starts: there, merely listing a file can block.
    for (const char* system : {"/proc", "/proc/self", "/sys", "/dev"}) {
        QString folder = QString::fromUtf8(system);
        QString started;
        onFileDialog = [&](QFileDialog* dialog) {
            started = dialog->directory().absolutePath();
            dialog->reject();
        };
        EXPECT_TRUE(AskImageFileName(form.get(), folder).isEmpty());
        EXPECT_FALSE(started.isEmpty());
        EXPECT_FALSE(IsSystemFolder(started)) << system << " -> " << started.toStdString();
    }
    form->activateWindow();
    const SaveSeen again = SaveThroughDialog(*this, chart, pictures.path(), Text("chart2.png"));
    EXPECT_EQ(again.startFolder, QDir(pictures.path()).canonicalPath());

    EXPECT_TRUE(FilesIn(home.path()).isEmpty()) << FilesIn(home.path()).join(' ').toStdString();
}

TEST(SaveDialog, SystemFolders)
{
    // Action: paths in and beside /proc, /sys and /dev.  Expected: only
    // those inside them count as system folders.
    const struct {
        const char* path;
        bool system;
    } cases[] = {
        {"/proc", true},        {"/proc/self", true}, {"/sys/kernel", true}, {"/dev", true},
        {"/dev/shm/x/y", true}, {"/process", false},  {"/tmp", false},       {"/devices", false},
        {"/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSystemFolder(QString::fromUtf8(c.path)), c.system) << c.path;
}

}  // namespace
