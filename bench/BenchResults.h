#pragma once

#include "BenchPaths.h"

#include <QString>
#include <QStringList>

// What the run was made on and with.
struct RunInfo
{
    int notes = 0;      // notes in the account set when the run began
    qint64 lines = 0;
    quint64 seed = 0;
    QString label;      // e.g. the commit
    QStringList machine; // lines "CPU: …", "memory: …", …
    QString loadBefore;
    QString loadAfter;
    QString started;    // local date and time
    double minutes = 0;
};

// The results as a Markdown section for one N.
QString resultsSection(const RunInfo &info, const QList<PathResult> &results);
// Replaces (or adds) the section of info.notes in the file, keeping the other
// sections, ordered by N. False with the reason on failure.
bool writeResults(const QString &file, int sectionKey, const QString &section, QString *error);

// Facts about this machine for the header.
QStringList machineFacts();
QString loadAverage();
