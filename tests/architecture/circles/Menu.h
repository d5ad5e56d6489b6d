/*
 * Gives the number one above the presses passed in.
 */
#pragma once
int OpenMenu(int presses);
