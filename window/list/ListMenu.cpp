/*
 * Puts a menu built anew for each request in place of the list's own. An event filter catches the
 * request on the list or its viewport and settles the line and the place from the mouse or the
 * caret. The menu then takes Qt's standard entries first and each added group after them, in order
 * of adding.
 */
#include "ListMenu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "RunResults.h"
#include "ViewScale.h"

TListMenu::TListMenu(QPlainTextEdit* list, const TRunResults& results)
    : QObject(list), list_(list), results_(results)
{
    // The mouse's menu comes to the viewport, the keyboard's to the list.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
}

bool TListMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu || (watched != list_ && watched != list_->viewport()))
        return QObject::eventFilter(watched, event);
    const auto* request = static_cast<QContextMenuEvent*>(event);
    if (request->reason() == QContextMenuEvent::Mouse) {
        // cursorForPosition counts from the viewport's corner, so a point given in the list's
        // coordinates is mapped first.
        const QPoint at = watched == list_ ? list_->viewport()->mapFrom(list_, request->pos()) : request->pos();
        open(at, list_->cursorForPosition(at).block().text(), request->globalPos());
    } else {
        const QPoint caret = list_->cursorRect().center();
        QMenu* menu = open(caret, list_->textCursor().block().text(), list_->viewport()->mapToGlobal(caret));
        // From the keyboard with its first entry selected, so that a screen
        // reader says it at once.
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && action->isEnabled()) {
                menu->setActiveAction(action);
                break;
            }
        }
    }
    // Taken here, or the edit would open its standard menu as well.
    return true;
}

QMenu* TListMenu::open(const QPoint& viewportPos, const QString& line, const QPoint& globalPos)
{
    QMenu* menu = list_->createStandardContextMenu(viewportPos);
    menu->setObjectName(QStringLiteral("ListMenu"));
    // popup returns at once, so the menu frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // At 0 the groups are still called, and each decides what to add.
    const int minimum = results_.minimumOfLine(line);
    for (const Entries& entries : entries_) {
        menu->addSeparator();
        entries(*menu, minimum);
    }
    FollowViewScale(menu);
    menu->popup(globalPos);
    return menu;
}
