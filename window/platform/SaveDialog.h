#pragma once
// The file dialog in which the chart's picture is saved: Qt's own, in the
// program's language, proposing «График f(x).png» and following the format
// chosen. It starts in the folder of the last save of this run of the
// program (held in memory only), never in /proc, /sys or /dev, where merely
// listing a file can block; it refuses a typed name with a double quote,
// which it would read as a list of names; and Qt's dialog keeps its history
// in no file: the program writes nothing but the pictures it is told to.
#include <QStandardPaths>
#include <QString>
#include <QStringList>

class QByteArray;
class QWidget;

// What one save asks of the dialog: its title, its formats (a filter and a
// suffix each, in the same order; the first proposed), the name it
// proposes without its suffix, and where it starts before any save.
struct TSaveRequest {
    QString title;
    QStringList filters;
    QStringList suffixes;
    QString proposedName;
    QString objectName;
    QStandardPaths::StandardLocation firstFolder = QStandardPaths::PicturesLocation;
};

// Asks for the file of a save; empty when the user cancelled. `folder`
// holds the last folder saved into (empty at first) and is updated;
// `chosenSuffix`, when given, gets the suffix of the format chosen.
QString AskSaveFileName(QWidget* parent, const TSaveRequest& request, QString& folder,
                        QString* chosenSuffix = nullptr);

// The name of the proposed file, without its extension.
QString ProposedImageName();

// Asks for the file; empty when the user cancelled. `folder` holds the last
// folder saved into (empty at first) and is updated; `chosenSuffix`, when
// given, gets "png" or "pdf", the format chosen.
QString AskImageFileName(QWidget* parent, QString& folder, QString* chosenSuffix = nullptr);

// Writes a file whole or not at all: beside it first, put in its place
// only once all its bytes are on the disk, so that a save that fails (a full
// disk, a limit on the file's size) leaves no truncated file and an earlier
// file of the name as it was. The bytes are made in memory first: writers
// such as QPdfWriter drop the count of a short write, and the failure would
// go unseen.
bool WriteWhole(const QString& fileName, const QByteArray& bytes);

// Whether a path lies in /proc, /sys or /dev.
bool IsSystemFolder(const QString& path);

// Keeps Qt's own settings (the file dialog's history in QtProject.conf) from
// being written anywhere: their folder is one that cannot exist.
void KeepQtSettingsOffDisk();
