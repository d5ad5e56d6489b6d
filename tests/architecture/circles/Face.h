/*
 * Keeps the number last announced, 0 until the first announcement.
 */
#pragma once
class Face {
public:
    void announce();
    int said() const { return said_; }

private:
    int said_ = 0;
};
