#pragma once

#include "BenchMeasure.h"

#include <QDate>
#include <QList>
#include <QString>

class BenchDialogHost;
class FbConnection;

// What a path promises: app ÷ raw at most `ratio`, or the app side under `ms`.
struct Target
{
    double ratio = 0; // 0: none
    double ms = 0;    // 0: none
    QString text() const;
};

// One line of the results: a path as a person triggers it (app) beside the
// SQL it issues through a bare connection (raw).
struct PathResult
{
    QString group; // "List", "Notes", …
    QString name;
    PairResult timing;
    Target target;
    QString memory; // peak resident set where measured
    QString note;   // rows, pages per second, what bounds it
    double ratio() const;
    // "met", "missed", "—"
    QString verdict() const;
};

// Everything the paths share in one run.
struct BenchContext
{
    FbConnection *raw = nullptr;    // bare connection to the account set
    BenchDialogHost *host = nullptr;
    QString workDir;                // scratch files (templates, PDFs)
    QString programDir;             // the program folder the session runs in
    QString selfPath;               // this executable, for helper processes
    int notes = 0;                  // N of the generated data
    QDate lastDay;                  // the last business date of the data
    MeasureOptions options;
    bool quick = false;             // smoke run: one repetition, small batches
    QList<PathResult> results;

    void add(const PathResult &r);
};

// A stored note of `count` lines on `day`; its serial number, empty on failure.
QString benchAddNote(int count, QDate day);
// A note as the print flow reads it: header, and lines in entered order.
QList<QString> benchNoteReadSql(const QString &lsh);

// The groups of paths, each adding its lines to ctx.results.
void benchList(BenchContext &ctx);
void benchNotes(BenchContext &ctx);
void benchStatements(BenchContext &ctx);
void benchPrinting(BenchContext &ctx);
void benchDotMatrix(BenchContext &ctx); // part of benchPrinting
void benchCharts(BenchContext &ctx);
void benchProcesses(BenchContext &ctx);

// Helper processes: run inside a child started by benchProcesses; each
// prints one line "key=value …" and returns the exit code.
int startupHelper(int argc, char **argv);    // main.cpp's steps up to the account-set window
int trivialQtHelper(int argc, char **argv);  // a QApplication that shows one widget
int listMemoryHelper(int argc, char **argv); // the list window paging through the notes
int statementMemoryHelper(int argc, char **argv); // the statement window holding one month
