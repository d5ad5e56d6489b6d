#pragma once
// The file dialog in which the chart's picture is saved: Qt's own, in the
// program's language, proposing «График f(x).png» and following the format
// chosen. It starts in the folder of the last save of this run of the
// program (held in memory only), never in /proc, /sys or /dev, where merely
// listing a file can block; it refuses a typed name with a double quote,
// which it would read as a list of names; and Qt's dialog keeps its history
// in no file: the program writes nothing but the pictures it is told to.
#include <QString>

class QWidget;

// The name of the proposed file, without its extension.
QString ProposedImageName();

// Asks for the file; empty when the user cancelled. `folder` holds the last
// folder saved into (empty at first) and is updated.
QString AskImageFileName(QWidget* parent, QString& folder);

// Whether a path lies in /proc, /sys or /dev.
bool IsSystemFolder(const QString& path);

// Keeps Qt's own settings (the file dialog's history in QtProject.conf) from
// being written anywhere: their folder is one that cannot exist.
void KeepQtSettingsOffDisk();
