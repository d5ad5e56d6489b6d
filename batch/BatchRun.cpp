/*
 * Computes the variants in parallel and returns the results in the rows' order. Each iteration
 * writes only its own slot, so the slots need no lock; the mutex serves the progress callback
 * alone.
 */
#include "BatchRun.h"

#include <mutex>
#include <optional>

#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include "ParallelWalk.h"

std::vector<TVariantResult> RunVariants(const std::vector<TVariantRow>& rows, const TVariantOptions& options,
                                        const std::function<void(std::size_t done)>& progress)
{
    std::vector<std::optional<TVariantResult>> results(rows.size());
    std::atomic<std::size_t> done{0};
    std::mutex reporting;
    // As many variants at once as the walk threads have cores
    // (GOLDMIN_THREADS sets it, for tests and benchmarks).
    const tbb::global_control threads(tbb::global_control::max_allowed_parallelism,
                                      static_cast<std::size_t>(WalkThreads()));
    // Grain size 1 lets the range be split down to single variants, so a long one need not hold
    // others back.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, rows.size(), 1), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            // Tested before each variant; a row not begun leaves its slot empty.
            if (options.interrupt != nullptr && options.interrupt->load(std::memory_order_relaxed))
                return;
            results[i] = RunVariant(rows[i], options);
            const std::size_t now = ++done;
            if (progress) {
                const std::lock_guard lock(reporting);
                progress(now);
            }
        }
    });
    std::vector<TVariantResult> whole;
    whole.reserve(rows.size());
    // Empty slots are dropped without disturbing the order: rows 0 and 2 done out of three give
    // two results.
    for (auto& result : results)
        if (result)
            whole.push_back(std::move(*result));
    return whole;
}
