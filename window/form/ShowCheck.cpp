/*
 * Passes a checkable action's toggles on as changed until withdrawal deletes the action.
 */
#include "ShowCheck.h"

#include <QAction>

TShowCheck::TShowCheck(QObject* parent) : QObject(parent)
{
    action_ = new QAction(QStringLiteral("Показывать проверку"), this);
    action_->setObjectName(QStringLiteral("ShowCheckAction"));
    action_->setCheckable(true);
    action_->setChecked(true);
    connect(action_, &QAction::toggled, this, &TShowCheck::changed);
}

bool TShowCheck::shown() const { return !withdrawn_ && action_ != nullptr && action_->isChecked(); }

void TShowCheck::withdraw()
{
    if (withdrawn_)
        return;
    // Set first, so that slots run by setChecked below already find shown() false.
    withdrawn_ = true;
    // Deleting the action takes it out of every menu that holds it.
    action_->setChecked(false);
    delete action_;
    action_ = nullptr;
    // Needed where the action was already unchecked: setChecked then emits nothing.
    emit changed(false);
}
