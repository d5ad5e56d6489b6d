#include "RunResults.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "Disposal.h"
#include "Errors.h"
#include "FloatEnv.h"
#include "Objective.h"
#include "ReportLines.h"
#include "ReportNumber.h"

namespace {
QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

void TRunResults::startRun(long double a, long double b, long double h, char separator)
{
    // One entry a minimum, millions after a long run.
    DisposeAway(std::exchange(run_, std::make_shared<TRunToCheck>()));
    run_->a = a;
    run_->b = b;
    run_->h = h;
    run_->walkedTo = a;
    run_->walkedAll = false;
    separator_ = separator;
}

void TRunResults::reserve(std::size_t count)
{
    if (run_)
        run_->minima.reserve(count);
}

void TRunResults::add(const FoundMinimum& found)
{
    run_->minima.push_back(found);
}

std::shared_ptr<const TRunToCheck> TRunResults::finish(long double walkedTo, bool walkedAll)
{
    if (!run_)
        return {};
    run_->walkedTo = walkedTo;
    run_->walkedAll = walkedAll;
    return run_;
}

const FoundMinimum* TRunResults::found(int number) const
{
    if (number < 1 || number > count())
        return nullptr;
    return &run_->minima[static_cast<std::size_t>(number) - 1];
}

QString TRunResults::xText(int number) const
{
    const FoundMinimum* minimum = found(number);
    if (minimum == nullptr)
        return {};
    const TCoreFloatingPoint setting;
    return Latin1(FormatReportNumber(minimum->xmin, separator_));
}

int TRunResults::minimumOfLine(QStringView line) const
{
    const auto named = SplitMinimumLine(std::u16string_view(line.utf16(), static_cast<std::size_t>(line.size())));
    const FoundMinimum* minimum = named ? found(named->number) : nullptr;
    if (minimum == nullptr)
        return 0;
    // Compared as written (ASCII), without a text of its own: the caret's
    // line is read on every caret move, and the copy reads millions.
    const TCoreFloatingPoint setting;
    const std::string x = FormatReportNumber(minimum->xmin, separator_);
    const bool same = std::equal(x.begin(), x.end(), named->xText.begin(), named->xText.end(),
                                 [](char a, char16_t b) { return static_cast<unsigned char>(a) == b; });
    return same ? named->number : 0;
}

QString TRunResults::valueText(int number) const
{
    const FoundMinimum* minimum = found(number);
    if (minimum == nullptr)
        return {};
    const TCoreFloatingPoint setting;
    try {
        const long double value = f(minimum->xmin);
        // Where the point cannot be drawn either, the chart gives the
        // minimum no mark, and the copy no value.
        Checked(static_cast<double>(minimum->xmin));
        Checked(static_cast<double>(value));
        return Latin1(FormatReportNumber(value, separator_));
    } catch (const EMathError&) {
        return {};
    }
}
