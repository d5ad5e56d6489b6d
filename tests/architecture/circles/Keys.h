#pragma once
// A member of Keys defined in Menu.cpp: every call of it lands in Menu,
// which calls Keys back, though no include goes round.
class Keys {
public:
    int press() { return ++presses_; }
    void openMenu();

private:
    int presses_ = 0;
};
