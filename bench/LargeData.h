#pragma once

// The benchmarks' large data set: the demonstration data with a generated catalogue on top
// (bench/large-data.sql), loaded into the benchmark's scratch database.

#include <QList>

namespace zuk::bench {

struct LargeSizes
{
    int products = 100000;
    int categories = 300;
    int orders = 20000;
};

// Empties the scratch database and loads it; returns the seconds it took.
double loadLargeData(const LargeSizes& sizes);

// Product counts from an argument such as "2000,20000,100000"; the fallback when it is empty.
QList<int> productCounts(const char* argument, const QList<int>& fallback);

} // namespace zuk::bench
