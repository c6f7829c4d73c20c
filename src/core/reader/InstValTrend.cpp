/*
 * Collects polled values as time series and turns them into what a plot or a CSV export needs.
 * AddRows takes the rows of one poll, matches them to the series by position and appends the
 * finite, valid numbers. The read functions first derive the start of the range with RangeStartMs
 * and then cut each series by binary search, so points must stay in ascending time order, which
 * AddRows ensures. Ticks decide which series count for the axes, the CSV and the start of the full
 * range.
 */
#include "reader/InstValTrend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <map>

namespace velmo {

namespace {

constexpr int64_t TEN_MINUTES_MS = 10 * 60 * 1000;
constexpr int64_t ONE_HOUR_MS = 60 * 60 * 1000;

// The binary search needs points in ascending time order. Together with FirstAfter it gives a
// range that includes both of its ends.
auto FirstAtOrAfter(const std::deque<TTrendPoint>& Points, int64_t iTimeMs)
{
    return std::lower_bound(Points.begin(), Points.end(), iTimeMs,
                            [](const TTrendPoint& p, int64_t t) { return p.iTimeMs < t; });
}

auto FirstAfter(const std::deque<TTrendPoint>& Points, int64_t iTimeMs)
{
    return std::upper_bound(Points.begin(), Points.end(), iTimeMs,
                            [](int64_t t, const TTrendPoint& p) { return t < p.iTimeMs; });
}

}  // namespace

void TInstValTrend::AddRows(const std::vector<TInstValDisplayRow>& Rows, int64_t iTimeMs)
{
    // Units are compared for plottable rows only. The status row shows its current status texts in
    // the unit column, and comparing those would restart all series whenever a status bit changes.
    bool bSameValues = Rows.size() == aSeries.size();
    for (size_t i = 0; bSameValues && i < Rows.size(); ++i)
        bSameValues = Rows[i].sCol0 == aSeries[i].sName &&
                      (!Rows[i].bPlottable || Rows[i].sCol2 == aSeries[i].sUnit);
    if (!bSameValues) {
        // Starting afresh drops the ticks as well as the points.
        aSeries.clear();
        for (const TInstValDisplayRow& r : Rows) {
            TTrendSeries s;
            s.sName = r.sCol0;
            s.sUnit = r.bPlottable ? r.sCol2 : std::string();
            s.bPlottable = r.bPlottable;
            aSeries.push_back(std::move(s));
        }
    }
    // Both lists have the same length from here on, so one index serves both.
    for (size_t i = 0; i < Rows.size(); ++i) {
        const TInstValDisplayRow& r = Rows[i];
        TTrendSeries& s = aSeries[i];
        if (!r.bPlottable || !r.bValid || !std::isfinite(r.dNumber)) continue;
        s.bPlottable = true;
        // The clock may step back (time set on the machine): keep the series ordered.
        if (!s.Points.empty() && iTimeMs < s.Points.back().iTimeMs) s.Points.clear();
        s.Points.push_back({iTimeMs, r.dNumber});
        if (s.Points.size() > TREND_MAX_POINTS) s.Points.pop_front();
    }
}

// Keeps the series with their names, units and ticks; only the points go.
void TInstValTrend::Clear()
{
    for (TTrendSeries& s : aSeries) s.Points.clear();
}

void TInstValTrend::SetTicked(size_t iSeries, bool bTicked)
{
    if (iSeries < aSeries.size()) aSeries[iSeries].bTicked = bTicked && aSeries[iSeries].bPlottable;
}

bool TInstValTrend::AnyTicked() const
{
    return std::any_of(aSeries.begin(), aSeries.end(), [](const TTrendSeries& s) { return s.bTicked; });
}

// The result is never later than iEndMs, which Cut, Axes and CsvText need so that their first
// iterator does not pass the last.
int64_t TInstValTrend::RangeStartMs(enTrendRange Range, int64_t iEndMs) const
{
    switch (Range) {
        case enTREND_LAST_10_MIN:
            return iEndMs - TEN_MINUTES_MS;
        case enTREND_LAST_HOUR:
            return iEndMs - ONE_HOUR_MS;
        case enTREND_ALL:
        default:
            break;
    }
    // The full range begins at the oldest point of the ticked series. Without such a point it
    // shrinks to iEndMs.
    int64_t iFirst = iEndMs;
    for (const TTrendSeries& s : aSeries)
        if (s.bTicked && !s.Points.empty()) iFirst = std::min(iFirst, s.Points.front().iTimeMs);
    return iFirst;
}

std::vector<TTrendPoint> TInstValTrend::Cut(size_t iSeries, enTrendRange Range, int64_t iEndMs) const
{
    if (iSeries >= aSeries.size()) return {};
    const std::deque<TTrendPoint>& p = aSeries[iSeries].Points;
    return std::vector<TTrendPoint>(FirstAtOrAfter(p, RangeStartMs(Range, iEndMs)), FirstAfter(p, iEndMs));
}

std::vector<TTrendAxis> TInstValTrend::Axes(enTrendRange Range, int64_t iEndMs) const
{
    std::vector<TTrendAxis> aAxes;
    const int64_t iStart = RangeStartMs(Range, iEndMs);
    for (size_t i = 0; i < aSeries.size(); ++i) {
        const TTrendSeries& s = aSeries[i];
        if (!s.bTicked) continue;
        // Looking the unit up in the axes made so far puts them in the order of their first
        // series.
        auto it = std::find_if(aAxes.begin(), aAxes.end(), [&](const TTrendAxis& a) { return a.sUnit == s.sUnit; });
        if (it == aAxes.end()) {
            TTrendAxis a;
            a.sUnit = s.sUnit;
            // The reversed infinities let the first point set both limits. If no point follows,
            // dMin stays above dMax, which the loop below takes as empty.
            a.dMin = INFINITY;
            a.dMax = -INFINITY;
            aAxes.push_back(a);
            it = std::prev(aAxes.end());
        }
        it->aSeries.push_back(i);
        for (auto p = FirstAtOrAfter(s.Points, iStart), e = FirstAfter(s.Points, iEndMs); p != e; ++p) {
            it->dMin = std::min(it->dMin, p->dValue);
            it->dMax = std::max(it->dMax, p->dValue);
        }
    }
    for (TTrendAxis& a : aAxes) {
        if (a.dMin > a.dMax) {  // nothing in the range yet
            a.dMin = 0.0;
            a.dMax = 1.0;
            continue;
        }
        const double dSpan = a.dMax - a.dMin;
        // Values from 20 to 30 get a margin of 0.5 and an axis from 19.5 to 30.5. A flat line at
        // 100 gets 95 to 105, and one at 0 gets -0.5 to 0.5, as the margin must not become zero.
        const double dMargin = dSpan > 0.0 ? dSpan * 0.05 : std::max(std::fabs(a.dMax) * 0.05, 0.5);
        a.dMin -= dMargin;
        a.dMax += dMargin;
    }
    return aAxes;
}

std::string TInstValTrend::CsvText(enTrendRange Range, int64_t iEndMs, char cDecSep) const
{
    std::vector<size_t> aCols;
    std::string s = "Zeit";
    for (size_t i = 0; i < aSeries.size(); ++i) {
        if (!aSeries[i].bTicked) continue;
        aCols.push_back(i);
        s += ";" + TrendSeriesLabel(aSeries[i]);
    }
    s += "\r\n";
    // One line per poll time: the columns of one poll share its time stamp.
    std::map<int64_t, std::vector<const TTrendPoint*>> Lines;
    const int64_t iStart = RangeStartMs(Range, iEndMs);
    for (size_t c = 0; c < aCols.size(); ++c) {
        const std::deque<TTrendPoint>& p = aSeries[aCols[c]].Points;
        for (auto it = FirstAtOrAfter(p, iStart), e = FirstAfter(p, iEndMs); it != e; ++it) {
            auto& Line = Lines[it->iTimeMs];
            Line.resize(aCols.size(), nullptr);
            // The pointers refer into the series and stay valid because nothing here changes them.
            // If a series has two points with the same time stamp, the later one wins.
            Line[c] = &*it;
        }
    }
    for (const auto& [iTime, aPoints] : Lines) {
        s += TrendTimeText(iTime);
        for (const TTrendPoint* p : aPoints) s += ";" + (p ? InstValFloatText(p->dValue, cDecSep) : std::string());
        s += "\r\n";
    }
    return s;
}

std::string TrendSeriesLabel(const TTrendSeries& Series)
{
    const std::string& u = Series.sUnit;
    // The empty unit must be handled first, as front and back need at least one character.
    if (u.empty()) return Series.sName;
    if (u.front() == '[' && u.back() == ']') return Series.sName + " " + u;
    return Series.sName + " [" + u + "]";
}

std::string TrendTimeText(int64_t iTimeMs)
{
    const std::time_t t = static_cast<std::time_t>(iTimeMs / 1000);
    std::tm tmLocal{};
    localtime_r(&t, &tmLocal);
    char acBuf[40];
    const size_t n = std::strftime(acBuf, sizeof acBuf, "%Y-%m-%d %H:%M:%S", &tmLocal);
    // The milliseconds are padded to three digits: a time stamp of 1007 gives second 1 and ".007".
    const int iMs = static_cast<int>(((iTimeMs % 1000) + 1000) % 1000);
    std::snprintf(acBuf + n, sizeof acBuf - n, ".%03d", iMs);
    return acBuf;
}

// Five ticks from 0 to 1 give a step of 0.25; -log10 of that is about 0.6, rounded up to 1
// decimal. A step of 0.01 gives 2.
int TrendAxisDecimals(double dMin, double dMax, int iTicks)
{
    const double dStep = (dMax - dMin) / std::max(1, iTicks - 1);
    // The negated test also catches NaN, which would pass a plain dStep <= 0.
    if (!(dStep > 0) || !std::isfinite(dStep)) return 0;
    // The small deduction absorbs rounding noise, so that a step of 0.1 does not end up with 2
    // decimals.
    return std::clamp(static_cast<int>(std::ceil(-std::log10(dStep) - 1e-9)), 0, 6);
}

}  // namespace velmo
