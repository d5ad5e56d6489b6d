#include "SaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include "MessageBoxes.h"
#include "ViewScale.h"

namespace {
const QString kSaveTitle = QStringLiteral("Сохранить график");
const QString kPngFilter = QStringLiteral("Изображение PNG (*.png)");
const QString kPdfFilter = QStringLiteral("Документ PDF (*.pdf)");
const QString kQuoteRefused = QStringLiteral("Имя файла не может содержать кавычки (\").\rВведите другое имя.");

// Qt's file dialog reads a typed name that holds a double quote as a list of
// quoted names and saves under another name, in another folder: such a
// name is refused, and the dialog stays open for another.
class TSaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name != nullptr && name->text().contains(QLatin1Char('"'))) {
            ShowMessage(kQuoteRefused);
            return;
        }
        QFileDialog::accept();
    }
};

QString StartFolder(const QString& last, QStandardPaths::StandardLocation first)
{
    if (!last.isEmpty() && !IsSystemFolder(last) && QDir(last).exists())
        return last;
    const QString standard = QStandardPaths::writableLocation(first);
    if (!standard.isEmpty() && !IsSystemFolder(standard) && QDir(standard).exists())
        return standard;
    const QString home = QDir::homePath();
    return IsSystemFolder(home) ? QDir::rootPath() : home;
}
}  // namespace

QString ProposedImageName()
{
    return QStringLiteral("График f(x)");
}

bool WriteWhole(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit();
}

bool IsSystemFolder(const QString& path)
{
    // Through links too: the folder as it lies on the disk.
    const QFileInfo info(path);
    const QString real = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    for (const QString& system : {QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/dev")})
        if (real == system || real.startsWith(system + QLatin1Char('/')))
            return true;
    return false;
}

void KeepQtSettingsOffDisk()
{
    // /dev/null is no folder, so nothing can be made under it, whoever runs
    // the program; Qt then keeps the settings in memory for the run.
    const QString nowhere = QStringLiteral("/dev/null/goldmin");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

QString AskImageFileName(QWidget* parent, QString& folder, QString* chosenSuffix)
{
    return AskSaveFileName(parent,
                           {kSaveTitle, {kPngFilter, kPdfFilter}, {QStringLiteral("png"), QStringLiteral("pdf")},
                            ProposedImageName(), QStringLiteral("SaveChartDialog")},
                           folder, chosenSuffix);
}

QString AskSaveFileName(QWidget* parent, const TSaveRequest& request, QString& folder, QString* chosenSuffix)
{
    KeepQtSettingsOffDisk();
    TSaveDialog dialog(parent, request.title, StartFolder(folder, request.firstFolder),
                       request.filters.join(QStringLiteral(";;")));
    dialog.setObjectName(request.objectName);
    FollowViewScale(&dialog);
    // Qt's own dialog, in the program's language, on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString firstSuffix = request.suffixes.value(0);
    dialog.setDefaultSuffix(firstSuffix);
    dialog.selectFile(request.proposedName + QLatin1Char('.') + firstSuffix);
    // The proposed name follows the chosen format.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &request](const QString& filter) {
        const QString suffix = request.suffixes.value(request.filters.indexOf(filter), request.suffixes.value(0));
        dialog.setDefaultSuffix(suffix);
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name != nullptr) {
            // Only the suffix changes: a folder typed before the name stays.
            const QString typed = name->text();
            const QString base = QFileInfo(typed).completeBaseName();
            const QString typedFolder = typed.left(typed.size() - QFileInfo(typed).fileName().size());
            name->setText(typedFolder + (base.isEmpty() ? request.proposedName : base) + QLatin1Char('.') + suffix);
        }
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString fileName = dialog.selectedFiles().constFirst();
    if (const QString chosen = QFileInfo(fileName).absolutePath(); !IsSystemFolder(chosen))
        folder = chosen;
    if (chosenSuffix != nullptr)
        *chosenSuffix =
            request.suffixes.value(request.filters.indexOf(dialog.selectedNameFilter()), request.suffixes.value(0));
    return fileName;
}
