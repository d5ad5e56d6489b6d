/*
 * Lets a mark stand as the right operand of an integer sum.
 */
#pragma once
class Mark {
public:
    int number() const;
};

int operator+(int left, const Mark& mark);
