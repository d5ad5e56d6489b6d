/*
 * Opening the menu counts as a press first, so OpenMenu gets the raised count.
 */
#include "Menu.h"

#include "Keys.h"

int OpenMenu(int presses)
{
    return presses + 1;
}

void Keys::openMenu()
{
    OpenMenu(press());
}
