#pragma once
// Says a short text through a screen reader without moving the focus. Qt
// 6.4 has no announcement event; what a screen reader such as Orca does
// speak is a notification that shows.
//
// Works around: no QAccessibleAnnouncementEvent before Qt 6.8. It can go
// from Qt 6.8, whose announcement event says the text on AT-SPI as it is.
// Until then: Each window gets one notification of
// its own, a widget of no size that draws nothing (the window looks as
// before); to announce, it takes the text as its name and shows anew.
#include <QString>

class QWidget;

// Announces text from the window of `inWindow`.
void Announce(QWidget* inWindow, const QString& text);

// The text last announced from that window; empty for none.
QString LastAnnouncement(const QWidget* inWindow);
