/*
 * Speaks a text by giving a hidden child of the top-level window a new accessible name and showing
 * it, so that assistive technology sees a notification appear. Announce finds that child by its
 * object name or makes it on first use; LastAnnouncement reads the name back and creates nothing.
 */
#include "Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

class TAnnouncer : public QWidget {
    Q_OBJECT
public:
    explicit TAnnouncer(QWidget* window) : QWidget(window)
    {
        setObjectName(QStringLiteral("Announcer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 0, 0);
        hide();
    }
};

QAccessibleInterface* AnnouncerInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("TAnnouncer"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

TAnnouncer* AnnouncerOf(const QWidget* inWindow)
{
    return inWindow->window()->findChild<TAnnouncer*>(QStringLiteral("Announcer"), Qt::FindDirectChildrenOnly);
}

}  // namespace

void Announce(QWidget* inWindow, const QString& text)
{
    // Runs once per program, before the first announcer is made, so the factory is there when Qt
    // first asks for its interface.
    static const bool installed = [] {
        QAccessible::installFactory(AnnouncerInterface);
        return true;
    }();
    (void)installed;
    if (inWindow == nullptr || text.isEmpty())
        return;
    TAnnouncer* announcer = AnnouncerOf(inWindow);
    if (announcer == nullptr)
        announcer = new TAnnouncer(inWindow->window());
    // Hidden first because show() does nothing on a widget already visible: a second text would
    // bring no new notification.
    announcer->hide();
    announcer->setAccessibleName(text);
    announcer->show();
}

QString LastAnnouncement(const QWidget* inWindow)
{
    const TAnnouncer* announcer = inWindow != nullptr ? AnnouncerOf(inWindow) : nullptr;
    return announcer != nullptr ? announcer->accessibleName() : QString();
}

#include "Announcer.moc"
