/*
 * Holds two ways back to a chart, a callable and a function pointer with its argument; the chart
 * must outlive the announcement.
 */
#pragma once
#include <functional>

class Chart;

class Face {
public:
    Face(std::function<void()> replot, void (*replotChart)(Chart*), Chart* chart)
        : replot_(std::move(replot)), replotChart_(replotChart), chart_(chart)
    {
    }
    void announce();

private:
    std::function<void()> replot_;
    void (*replotChart_)(Chart*);
    Chart* chart_;
};
