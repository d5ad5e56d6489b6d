/*
 * Points to a chart it does not own, and null is allowed.
 */
#pragma once
class Chart;

class Mark {
public:
    explicit Mark(const Chart* chart);
    int number() const;

private:
    const Chart* chart_;
};
