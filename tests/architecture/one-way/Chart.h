#pragma once
// Calls run one way: the chart calls its face, the face its mark, and the
// face tells the chart what happened through a std::function and a pointer
// to a function, which name no callee.
class Chart {
public:
    void show();
    void replot() { ++replots_; }
    int replots() const { return replots_; }

private:
    int replots_ = 0;
};
