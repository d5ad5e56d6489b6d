#pragma once
// The chart tells its face; the face reads a mark; the mark replots the chart.
class Face;

class Chart {
public:
    explicit Chart(Face* face) : face_(face) {}
    void show();
    int replotCount() const { return replots_; }

private:
    Face* face_;
    int replots_ = 0;
};
