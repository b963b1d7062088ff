#pragma once

// Runs the registered benchmarks as usual, keeps each run's time per iteration, and
// prints the ratios asked for after the table: "ratio A / B: x" for pairs of runs by
// name (the name Google Benchmark prints, "BM_Frame/1000"). With repetitions the median
// is taken, and beside it the ratio of the fastest repetitions when the runs compute a
// "min" statistic (see WithMin): on a shared machine that is the one least disturbed by
// other work. A run filtered out of this invocation shows as "not run".

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Adds the fastest repetition to a benchmark's aggregates.
inline benchmark::internal::Benchmark* WithMin(benchmark::internal::Benchmark* b) {
    return b->ComputeStatistics("min", [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
    });
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min") {
                fastest_[BaseName(r.run_name.str())] = seconds;
                continue;
            }
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            if (r.run_type == Run::RT_Iteration && r.repetitions > 1) continue;
            times_[BaseName(r.run_name.str())] = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration, or a negative value when the run did not happen.
    double Seconds(const std::string& name) const { return Find(times_, name); }
    // The fastest repetition's, or a negative value without a "min" statistic.
    double FastestSeconds(const std::string& name) const { return Find(fastest_, name); }

    void PrintRatio(const std::string& a, const std::string& b, const char* note = "") const {
        double ta = Seconds(a), tb = Seconds(b);
        if (ta < 0 || tb <= 0) {
            std::printf("ratio %s / %s: not run\n", a.c_str(), b.c_str());
            return;
        }
        std::printf("ratio %s / %s: %.2f", a.c_str(), b.c_str(), ta / tb);
        double fa = FastestSeconds(a), fb = FastestSeconds(b);
        if (fa >= 0 && fb > 0) std::printf(" (fastest repetitions: %.2f)", fa / fb);
        std::printf("%s%s\n", *note ? "  " : "", note);
    }

private:
    // The name without "/repeats:N" and "/manual_time".
    static std::string BaseName(std::string name) {
        for (const char* part : {"/repeats:", "/manual_time"}) {
            auto at = name.find(part);
            if (at == std::string::npos) continue;
            auto end = name.find('/', at + 1);
            name.erase(at, end == std::string::npos ? std::string::npos : end - at);
        }
        return name;
    }

    static double Find(const std::map<std::string, double>& in, const std::string& name) {
        auto it = in.find(name);
        return it == in.end() ? -1 : it->second;
    }

    std::map<std::string, double> times_;
    std::map<std::string, double> fastest_;
};

// Initialises Google Benchmark from the command line, runs every benchmark and then
// `ratios(reporter)`.
template <class F>
int RunWithRatios(int argc, char** argv, F&& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    ratios(reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
