#pragma once
// The variants of a file computed in parallel on the walk threads' cores
// (oneTBB), each in the core's floating-point setting, and results kept in
// the file's order. No Qt.
#include <functional>
#include <vector>

#include "Variant.h"

// Computes every row. Once interrupt is set, the variants under way stop
// (with the stop line) and those not begun are left out of the result.
// progress, when given, is called with the count done so far, from any thread,
// never two calls at once.
std::vector<TVariantResult> RunVariants(const std::vector<TVariantRow>& rows, const TVariantOptions& options,
                                        const std::function<void(std::size_t done)>& progress = {});
