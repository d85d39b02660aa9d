#pragma once
// Unix times, ages and durations as the views show them. "Now" is the installed clock's.

#include <cstdint>

#include <QDateTime>
#include <QString>

namespace qor {

// A Unix time in milliseconds: a magnitude of 100,000,000,000 or more is taken as
// milliseconds already, anything smaller as seconds.
std::int64_t unixEpochToMillis(std::int64_t value);

// The local date-time of a Unix time in seconds or milliseconds, clamped to
// ±8,640,000,000,000,000 ms so that no input fails.
QDateTime dateTimeFromUnixEpoch(std::int64_t value);

// The local date-time of the installed clock.
QDateTime currentDateTime();

namespace DateTimeExtension {

// The localised age of a past time: years, months (of 30 days), days, hours,
// minutes, or "just now" under one minute.
QString lastUpdateTimeDesc(const QDateTime& dateTime);

// "yyyy-MM-dd HH:mm:ss" of the local time.
QString showFull(const QDateTime& dateTime);

}  // namespace DateTimeExtension

namespace Utils {

// "HH:mm:ss" of a duration; from 24 h on preceded by the days and "d ";
// a negative duration gives "00:00:00".
QString getTimeText(std::int64_t millis);

}  // namespace Utils

}  // namespace qor
