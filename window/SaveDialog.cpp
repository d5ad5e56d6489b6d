#include "SaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>

#include "MessageBoxes.h"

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

QString StartFolder(const QString& last)
{
    if (!last.isEmpty() && !IsSystemFolder(last) && QDir(last).exists())
        return last;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && !IsSystemFolder(pictures) && QDir(pictures).exists())
        return pictures;
    const QString home = QDir::homePath();
    return IsSystemFolder(home) ? QDir::rootPath() : home;
}
}  // namespace

QString ProposedImageName()
{
    return QStringLiteral("График f(x)");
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

QString AskImageFileName(QWidget* parent, QString& folder)
{
    KeepQtSettingsOffDisk();
    TSaveDialog dialog(parent, kSaveTitle, StartFolder(folder), kPngFilter + QStringLiteral(";;") + kPdfFilter);
    dialog.setObjectName(QStringLiteral("SaveChartDialog"));
    // Qt's own dialog, in the program's language, on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(ProposedImageName() + QStringLiteral(".png"));
    // The proposed name follows the chosen format.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        const QString suffix = filter == kPdfFilter ? QStringLiteral("pdf") : QStringLiteral("png");
        dialog.setDefaultSuffix(suffix);
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name != nullptr) {
            const QString base = QFileInfo(name->text()).completeBaseName();
            dialog.selectFile((base.isEmpty() ? ProposedImageName() : base) + QLatin1Char('.') + suffix);
        }
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString fileName = dialog.selectedFiles().constFirst();
    if (const QString chosen = QFileInfo(fileName).absolutePath(); !IsSystemFolder(chosen))
        folder = chosen;
    return fileName;
}
