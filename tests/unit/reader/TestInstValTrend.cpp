// The values trend: which polls become points, the range cut, the axes by unit and the CSV of what is plotted.
#include <gtest/gtest.h>

#include "reader/InstValTrend.h"

using namespace velmo;

namespace {

constexpr int64_t MIN_MS = 60 * 1000;

// Builds one line of a poll. sCol1 gets six decimals from std::to_string, such as 20.500000,
// whereas the CSV test expects 20,5.
TInstValDisplayRow Row(const std::string& sName, const std::string& sUnit, double d, bool bValid = true,
                       bool bPlottable = true)
{
    TInstValDisplayRow r;
    r.sCol0 = sName;
    r.sCol2 = sUnit;
    r.bValid = bValid;
    r.bPlottable = bPlottable;
    r.dNumber = d;
    r.sCol1 = std::to_string(d);
    return r;
}

std::vector<int64_t> Times(const std::vector<TTrendPoint>& p)
{
    std::vector<int64_t> a;
    for (const auto& x : p) a.push_back(x.iTimeMs);
    return a;
}

}  // namespace

TEST(InstValTrend, PointsOnlyForValidNumbersAndNewSeriesOnOtherValues)
{
    TInstValTrend t;
    // All three rows create a series, but only T gets a point: Status is valid but cannot be
    // plotted, and p has no valid value yet. A series therefore exists before its first point.
    t.AddRows({Row("T", "°C", 20.5), Row("Status", "", 3, true, false), Row("p", "hPa", 0, false)}, 1000);
    t.AddRows({Row("T", "°C", 21.0), Row("Status", "", 3, true, false), Row("p", "hPa", 1013.2)}, 2000);
    ASSERT_EQ(t.SeriesCount(), 3u);
    EXPECT_EQ(t.Series()[0].Points.size(), 2u);
    EXPECT_TRUE(t.Series()[1].Points.empty());
    // The failed first poll leaves no placeholder, so the first point of p is the one at 2000.
    EXPECT_EQ(Times({t.Series()[2].Points.begin(), t.Series()[2].Points.end()}), (std::vector<int64_t>{2000}));
    t.SetTicked(1, true);  // a bit field cannot be ticked
    EXPECT_FALSE(t.Series()[1].bTicked);
    t.SetTicked(0, true);
    EXPECT_TRUE(t.AnyTicked());
    // Another device's values (other names) start afresh.
    t.AddRows({Row("rH", "%", 40)}, 3000);
    ASSERT_EQ(t.SeriesCount(), 1u);
    EXPECT_EQ(t.Series()[0].sUnit, "%");
    // The tick on series 0 belonged to T and must not pass to the new series at the same position.
    EXPECT_FALSE(t.AnyTicked());
    // A clock stepped back does not leave the series out of order.
    t.AddRows({Row("rH", "%", 41)}, 2500);
    // 2500 lies before 3000. Two polls but one point: the two are not kept side by side in the
    // wrong order.
    EXPECT_EQ(t.Series()[0].Points.size(), 1u);
}

TEST(InstValTrend, RangeCutAndCap)
{
    TInstValTrend t;
    // The minute serves as time and as value, so the gaps between the polls are easy to follow in
    // the table below.
    for (int64_t m : {0, 5, 11, 14, 15, 70, 75}) t.AddRows({Row("T", "C", static_cast<double>(m))}, m * MIN_MS);
    t.SetTicked(0, true);
    // Both ends of a range count as inside. With the end at 15 the last ten minutes start at 5,
    // and with 75 the last hour starts at 15. With the end at 14 the later points are left out
    // although they are stored.
    struct {
        enTrendRange Range;
        int64_t iEnd;
        std::vector<int64_t> aMinutes;
    } const aCases[] = {
        {enTREND_LAST_10_MIN, 15 * MIN_MS, {5, 11, 14, 15}},  // the start is inside
        {enTREND_LAST_10_MIN, 14 * MIN_MS, {5, 11, 14}},      // a paused plot ends where it stopped
        {enTREND_LAST_HOUR, 75 * MIN_MS, {15, 70, 75}},
        {enTREND_ALL, 75 * MIN_MS, {0, 5, 11, 14, 15, 70, 75}},
    };
    for (const auto& c : aCases) {
        std::vector<int64_t> aWant;
        for (int64_t m : c.aMinutes) aWant.push_back(m * MIN_MS);
        EXPECT_EQ(Times(t.Cut(0, c.Range, c.iEnd)), aWant) << c.Range << " " << c.iEnd;
    }
    // For the whole range the start is the time of the oldest point, here 0.
    EXPECT_EQ(t.RangeStartMs(enTREND_ALL, 75 * MIN_MS), 0);

    TInstValTrend Big;
    // The <= adds one point more than the limit, so exactly one has to go and the series then
    // begins at 1.
    for (size_t i = 0; i <= TREND_MAX_POINTS; ++i) Big.AddRows({Row("T", "C", 1.0)}, static_cast<int64_t>(i));
    EXPECT_EQ(Big.Series()[0].Points.size(), TREND_MAX_POINTS);
    EXPECT_EQ(Big.Series()[0].Points.front().iTimeMs, 1) << "the oldest point goes first";
}

TEST(InstValTrend, AxesByUnitWithTheirRanges)
{
    TInstValTrend t;
    t.AddRows({Row("T", "C", 10), Row("Td", "C", 4), Row("p", "hPa", 1000), Row("x", "m", 1)}, 0);
    t.AddRows({Row("T", "C", 30), Row("Td", "C", 6), Row("p", "hPa", 1000), Row("x", "m", 2)}, 1000);
    t.SetTicked(0, true);
    t.SetTicked(1, true);
    t.SetTicked(2, true);
    // Series with the same unit share an axis, and one that is not ticked gets none, so the unit m
    // is missing.
    const auto a = t.Axes(enTREND_ALL, 1000);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].sUnit, "C");
    EXPECT_EQ(a[0].aSeries, (std::vector<size_t>{0, 1}));
    // T and Td together run from 4 to 30, a span of 26, and 5 % of that is 1.3. The axis therefore
    // goes from 2.7 to 31.3.
    EXPECT_DOUBLE_EQ(a[0].dMin, 4 - 1.3);  // 5 % of the span each side
    EXPECT_DOUBLE_EQ(a[0].dMax, 30 + 1.3);
    EXPECT_EQ(a[1].sUnit, "hPa");
    EXPECT_LT(a[1].dMin, 1000.0) << "a flat line gets room";
    EXPECT_GT(a[1].dMax, 1000.0);
}

TEST(InstValTrend, CsvOfThePlottedSeries)
{
    TInstValTrend t;
    t.AddRows({Row("T", "°C", 20.5), Row("rH", "%", 40), Row("p", "hPa", 1013)}, 0);
    // An invalid value in one series must not drop the row of the others: its cell stays empty and
    // the columns keep their places.
    t.AddRows({Row("T", "°C", 21.25), Row("rH", "%", 0, false), Row("p", "hPa", 1014)}, 1500);
    t.AddRows({Row("T", "°C", 22), Row("rH", "%", 41), Row("p", "hPa", 1015)}, 20 * MIN_MS);
    t.SetTicked(0, true);
    t.SetTicked(1, true);
    // The last argument is the decimal sign. Columns are separated by semicolons, so a decimal
    // comma does not split a number.
    const std::string sAll = t.CsvText(enTREND_ALL, 20 * MIN_MS, ',');
    const std::string sHead = "Zeit;T [°C];rH [%]\r\n";
    // The expected times come from TrendTimeText itself, so this checks the layout of rows and
    // columns, not the form of the time. The series p is not ticked and has no column.
    EXPECT_EQ(sAll, sHead + TrendTimeText(0) + ";20,5;40\r\n" + TrendTimeText(1500) + ";21,25;\r\n" +
                        TrendTimeText(20 * MIN_MS) + ";22;41\r\n");
    // The range starts at minute 10, so the rows at 0 and at 1.5 seconds fall away.
    EXPECT_EQ(t.CsvText(enTREND_LAST_10_MIN, 20 * MIN_MS, '.'), sHead + TrendTimeText(20 * MIN_MS) + ";22;41\r\n");
    // The first 19 characters hold the time down to the second; the milliseconds follow.
    EXPECT_EQ(TrendTimeText(1500).substr(19), ".500");
    // Units the device already writes in brackets are not bracketed twice.
    TTrendSeries Wind;
    Wind.sName = "Wind";
    Wind.sUnit = "[m/s]";
    EXPECT_EQ(TrendSeriesLabel(Wind), "Wind [m/s]");
    Wind.sUnit.clear();
    EXPECT_EQ(TrendSeriesLabel(Wind), "Wind");
}

// Axis labels carry the decimals their ticks need to differ, so they stay short enough to be drawn whole.
TEST(InstValTrend, AxisLabelDecimals)
{
    // Five ticks leave four gaps. 0.14 / 4 = 0.035 needs two decimals before neighbouring labels
    // differ, 0.41 / 4 = 0.1025 needs one and 1000 / 4 = 250 none. A span of 1e-9 would need ten,
    // but the result stops at 6.
    struct {
        double dMin, dMax;
        int iTicks, iDecimals;
    } const aCases[] = {
        {1012.24, 1012.38, 5, 2}, {15.395, 15.505, 5, 2}, {0, 1000, 5, 0}, {60.49, 60.9, 5, 1},
        {5, 5, 5, 0},  // no range
        {0, 1e-9, 5, 6},  // capped
    };
    for (const auto& c : aCases)
        EXPECT_EQ(TrendAxisDecimals(c.dMin, c.dMax, c.iTicks), c.iDecimals) << c.dMin << ".." << c.dMax;
}
