#pragma once
// The batch program's report: CSV (one record a row, fields parted by ';'
// beside a decimal comma, else by ',') or JSON (one object a variant). Every
// number is written with the decimal separator given. No Qt.
#include <ostream>
#include <vector>

#include "Answers.h"
#include "Variant.h"

struct TBatchReport {
    std::vector<TVariantResult> variants;  // in the file's order
    bool passes = false;
    // With --answers: one check per row of the answers' file.
    bool withAnswers = false;
    std::vector<TAnswerCheck> answers;
    char separator = ',';
};

void WriteCsv(std::ostream& out, const TBatchReport& report);
void WriteJson(std::ostream& out, const TBatchReport& report);
