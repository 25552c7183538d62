#pragma once

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace kestrel::bench {

/// Stops the benchmark program when a step of its set-up or of its timed work failed: a
/// figure measured over failed steps would be a lie.
template<typename Outcome> void mustSucceed(const Outcome &outcome, const char *what)
{
    if (outcome.ok())
        return;
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(outcome.error()));
    std::abort();
}

} // namespace kestrel::bench

#define BENCH_OK(expr) kestrel::bench::mustSucceed((expr), #expr)
