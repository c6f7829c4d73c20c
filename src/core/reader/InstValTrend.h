// The trend of the instantaneous values: one time series per plottable value, the cut to the shown time range,
// the axes by unit and the CSV text of what is plotted. Owned by the reader subsystem; the values window draws it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "reader/InstValues.h"

namespace velmo {

// Time ranges of the plot.
enum enTrendRange : int32_t { enTREND_LAST_10_MIN = 0, enTREND_LAST_HOUR = 1, enTREND_ALL = 2 };

// Points kept per series; the oldest go first (at 10 polls a second this is more than five hours).
inline constexpr size_t TREND_MAX_POINTS = 200000;

struct TTrendPoint {
    int64_t iTimeMs = 0;  // milliseconds since the epoch
    double dValue = 0.0;
};

struct TTrendSeries {
    std::string sName;
    std::string sUnit;
    bool bPlottable = false;  // the value is a number
    bool bTicked = false;     // the user wants it plotted
    std::deque<TTrendPoint> Points;
};

// A value axis: every ticked series with this unit is drawn against it.
struct TTrendAxis {
    std::string sUnit;
    std::vector<size_t> aSeries;
    double dMin = 0.0;
    double dMax = 1.0;
};

// Value axes drawn with their unit as title; with more, an axis is told by the colour of its labels.
inline constexpr size_t TREND_AXES_WITH_TITLES = 2;

// Decimals of an axis' labels: as many as its iTicks ticks between dMin and dMax need to differ (0 to 6), so the
// labels are no wider than they must be.
int TrendAxisDecimals(double dMin, double dMax, int iTicks);

class TInstValTrend {
public:
    // One poll's rows at a time: the first poll (or one with other names or units) starts the series afresh.
    // Invalid values add no point, so a gap stays a gap.
    void AddRows(const std::vector<TInstValDisplayRow>& Rows, int64_t iTimeMs);
    void Clear();

    const std::vector<TTrendSeries>& Series() const { return aSeries; }
    size_t SeriesCount() const { return aSeries.size(); }
    // Ticking a value that is no number is ignored.
    void SetTicked(size_t iSeries, bool bTicked);
    bool AnyTicked() const;

    // The first time the range shows, for a plot that ends at iEndMs.
    int64_t RangeStartMs(enTrendRange Range, int64_t iEndMs) const;
    // The points of one series inside [start of range, iEndMs].
    std::vector<TTrendPoint> Cut(size_t iSeries, enTrendRange Range, int64_t iEndMs) const;
    // The value axes of the ticked series, in order of their first series, with the range of their cut points
    // (a flat line gets a margin, so it does not sit on the frame).
    std::vector<TTrendAxis> Axes(enTrendRange Range, int64_t iEndMs) const;

    // What is plotted as CSV: "Zeit" and one column per ticked series (TrendSeriesLabel), one line per poll time in
    // the range, an empty cell where a series has no point; ';' between fields, CR LF after each line.
    std::string CsvText(enTrendRange Range, int64_t iEndMs, char cDecSep) const;

private:
    std::vector<TTrendSeries> aSeries;
};

// "name [unit]" (a unit already in brackets keeps its own, no unit gives the name alone).
std::string TrendSeriesLabel(const TTrendSeries& Series);

// Local time "yyyy-mm-dd hh:mm:ss.zzz" of a time stamp (the CSV's first column).
std::string TrendTimeText(int64_t iTimeMs);

}  // namespace velmo
