#pragma once

#include <QDate>

#include <functional>

class FbConnection;
struct FbError;

struct BenchDataOptions
{
    int notes = 1000000;
    quint64 seed = 20111105;
    QDate endDate = QDate(2026, 11, 30);
    int years = 10;
};

// Writes the notes, their lines and the common words into the open account
// set; progress(done, total) is called after every committed batch.
bool generateBenchData(FbConnection &con, const BenchDataOptions &options, FbError *error,
                       const std::function<void(int, int)> &progress = {});
