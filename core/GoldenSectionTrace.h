#pragma once
// One minimum's golden-section search, pass by pass: the bracket that the
// scan found and every state of the search that narrowed it, for showing.
#include <cstddef>
#include <vector>

#include "FindMinima.h"
#include "Metod_zolotogo_sechenia.h"

struct GoldenSectionTrace {
    // The bracket as the scan found it: the centre, its neighbours x - h and
    // x + h, and f at the three.
    long double centre = 0, xLeft = 0, xRight = 0;
    long double fLeft = 0, fCentre = 0, fRight = 0;
    long double eps = 0;
    // The start (pass 0) and then every pass, as the search made them.
    std::vector<golden_section::State> states;
    // The search's result, as it gave it.
    long double xmin = 0;

    // The passes made (the states after the start).
    std::size_t Passes() const { return states.empty() ? 0 : states.size() - 1; }
    // Whether pass n (n >= 1) kept [x1; hi]; otherwise it kept [lo; x2]. The
    // search decides on f2 < f1 of the state before the pass.
    bool KeptUpper(std::size_t pass) const { return states[pass - 1].f2 < states[pass - 1].f1; }
    // |hi - lo| of state n.
    long double Width(std::size_t n) const;
    // hi - lo of state n: below 0 where rounding made the ends cross.
    long double SignedWidth(std::size_t n) const;

    // How the search ended, as it reported it.
    golden_section::Outcome outcome;

    // Why the search ended after its last pass: its own report, with the
    // earlier pass of the same state for a repeat.
    using End = golden_section::End;
    struct EndReason {
        End kind = End::WidthBelowEps;
        std::size_t pass = 0;           // the last pass
        std::size_t repeatOf = 0;       // for Repeat: the latest earlier pass of the same state
        std::size_t narrowestPass = 0;  // the pass whose bracket gave xmin
    };
    EndReason Ended() const;

    // What rounding did to state n: the inner points no longer in order
    // (x1 >= x2), a point outside the bracket, or the bracket's ends crossed
    // (lo > hi). None of these happens in exact arithmetic.
    struct Rounding {
        bool pointsCrossed = false, pointOutside = false, endsCrossed = false;
        bool Any() const { return pointsCrossed || pointOutside || endsCrossed; }
    };
    Rounding RoundingAt(std::size_t n) const;
};

// GoldenSection's observer that records the search into a trace: every
// state, then how it ended.
struct TraceRecorder {
    GoldenSectionTrace& trace;
    void operator()(const golden_section::State& state) const { trace.states.push_back(state); }
    void Ended(const golden_section::Outcome& outcome) const { trace.outcome = outcome; }
};

// Runs the same golden-section search of f on the minimum's bracket with the
// same tolerance as the scan did, recording its states: its xmin is the
// scan's bit for bit. Computes in the core's floating-point setting.
GoldenSectionTrace TraceGoldenSection(const FoundMinimum& minimum, long double eps);
