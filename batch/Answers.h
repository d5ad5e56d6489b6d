#pragma once
// A student's answers to a variant against the program's list. An answer
// matches a line when, written as the list writes numbers (FormatReportNumber),
// it is that line's number: to the digits the list shows, no more and no
// fewer. Each line and each answer is matched at most once, in order. No Qt.
#include <string>
#include <vector>

#include "Variant.h"

struct TAnswerMatch {
    std::string answer;
    int line = 0;  // the line's number (1-based) it matches; 0 for none
};

struct TAnswerCheck {
    std::string name;
    bool known = false;                // the variant is in the file of variants
    std::vector<TAnswerMatch> answers;  // in the student's order
    std::vector<int> lacking;          // lines of minima the student lacks
    // 5 with every line and no extra answer, 4 with one line lacking or one
    // answer extra, 3 with two, 2 with more; 0 when the variant has no list
    // to compare with (an input error, a skipped or stopped variant).
    int mark = 0;
};

TAnswerCheck CheckAnswers(const std::string& name, const std::vector<std::string>& answers,
                          const TVariantResult* variant, char separator);
