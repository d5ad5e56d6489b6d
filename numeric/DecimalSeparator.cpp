#include "DecimalSeparator.h"

#include <atomic>

namespace {
// One setting for the whole process; read by the report lines, written when
// the window starts and when the system announces a change of its settings.
std::atomic<char> separator{'.'};
}  // namespace

char DecimalSeparator() noexcept { return separator.load(std::memory_order_relaxed); }

void SetDecimalSeparator(char value) noexcept { separator.store(value, std::memory_order_relaxed); }
