// The system clock against Qt's own reading of local time.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/Clock.h"

namespace zolvik {
namespace {

// Sets TZ for the test's lifetime, then puts back what was there.
class ZoneForTest {
  public:
    explicit ZoneForTest(const char* tz) : had_(qEnvironmentVariableIsSet("TZ")) {
        if (had_) old_ = qgetenv("TZ");
        qputenv("TZ", tz);
        tzset();
    }
    ~ZoneForTest() {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

  private:
    bool had_;
    QByteArray old_;
};

int qtMsecsSinceMidnight(qint64 msecsSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime)
        .time()
        .msecsSinceStartOfDay();
}

// Instants around every change of the offset from UTC in 2026 and around
// every local midnight, and a sweep through the year.
std::vector<qint64> instantsOf2026() {
    const qint64 begin = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 end = QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const auto offsetAt = [](qint64 t) {
        return QDateTime::fromMSecsSinceEpoch(t, Qt::LocalTime).offsetFromUtc();
    };
    std::vector<qint64> out;
    const auto around = [&](qint64 t) {  // 1.5 s either side, ascending
        for (qint64 u = t - 1500; u <= t + 1500; u += 7) out.push_back(u);
    };
    constexpr qint64 kStep = 15 * 60 * 1000;
    for (qint64 t = begin; t < end; t += kStep) {
        out.push_back(t + 37);
        if (offsetAt(t) != offsetAt(t + kStep)) {
            qint64 lo = t, hi = t + kStep;  // the change lies in (lo, hi]
            while (hi - lo > 1000) {
                const qint64 mid = lo + (hi - lo) / 2;
                (offsetAt(mid) == offsetAt(lo) ? lo : hi) = mid;
            }
            around(hi);
        }
    }
    for (QDate d(2026, 1, 1); d.year() == 2026; d = d.addDays(1))
        around(d.startOfDay(Qt::LocalTime).toMSecsSinceEpoch());
    return out;
}

TEST(SystemClock, GivesQtsLocalTimeOfDayAcrossOffsetChangesAndMidnight) {
    struct Zone {
        const char* tz;
        int summerOffset;  // seconds east of UTC on 1 July 2026, to see the zone took
    };
    const Zone zones[] = {
        {"UTC0", 0},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 7200},
        {"NST3:30NDT,M3.2.0,M11.1.0", -9000},                     // half hours
        {"<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45", 45900},  // south, 3/4 hours
        {"LHST-10:30LHDT-11,M10.1.0,M4.1.0", 37800},              // half-hour DST
        {"Europe/Rome", 7200},
        {"America/Sao_Paulo", -10800},
    };
    const qint64 july = QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    for (const Zone& z : zones) {
        SCOPED_TRACE(z.tz);
        ZoneForTest zone(z.tz);
        ASSERT_EQ(QDateTime::fromMSecsSinceEpoch(july, Qt::LocalTime).offsetFromUtc(),
                  z.summerOffset);
        const SystemClock clock;
        int mismatches = 0;
        for (qint64 t : instantsOf2026())
            if (clock.msecsSinceMidnight(t) != qtMsecsSinceMidnight(t) && ++mismatches <= 5)
                ADD_FAILURE() << "at " << t << ": " << clock.msecsSinceMidnight(t) << " against "
                              << qtMsecsSinceMidnight(t);
        // Backwards in time and before 1970.
        for (qint64 t : {july, july - 86400000LL * 40 + 999, qint64{-1}, qint64{-86400001}})
            EXPECT_EQ(clock.msecsSinceMidnight(t), qtMsecsSinceMidnight(t)) << t;
    }
}

TEST(SystemClock, ReadsWhatQTimeReadsAtTheSameMoment) {
    const SystemClock clock;
    int compared = 0;
    for (int i = 0; i < 2000; ++i) {
        const int before = QTime::currentTime().msecsSinceStartOfDay();
        const double t = clock.secondsSinceMidnight();
        const int after = QTime::currentTime().msecsSinceStartOfDay();
        if (after < before) continue;  // midnight passed
        const long long ms = std::llround(t * 1000.0);
        EXPECT_EQ(t, static_cast<double>(ms) / 1000.0);  // whole milliseconds
        EXPECT_GE(ms, before);
        EXPECT_LE(ms, after);
        ++compared;
    }
    EXPECT_GT(compared, 1000);
}

}  // namespace
}  // namespace zolvik
