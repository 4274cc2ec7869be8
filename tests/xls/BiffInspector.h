#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <vector>

// A strict reader of the files the writer makes, for what FreeXL does not
// report: formats, fonts, XFs, layout records and the SST's own structure.
// It follows the compound file's FAT (and DIFAT) chains itself and fails
// loudly on anything out of place.
class BiffInspector
{
public:
    struct Font
    {
        int twips = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        int color = 0;
        QString name;
    };
    struct Xf
    {
        int font = 0;
        int format = 0;
        int align = 0;       // horizontal | wrap << 3 | vertical << 4
        quint32 lines = 0;   // border styles and left/right colours
        quint32 lines2 = 0;  // top/bottom colours and fill pattern
        quint16 colors = 0;  // pattern colours
    };
    struct CellRec
    {
        quint16 type = 0;  // record type
        int xf = 0;
        QByteArray value;  // what follows row, column and XF
    };
    struct RowRec
    {
        int twips = 0;
        quint32 flags = 0;
    };
    struct Merge
    {
        int firstRow, lastRow, firstCol, lastCol;
    };
    struct Record
    {
        quint16 type = 0;
        qsizetype offset = 0;  // of the record header in the stream
        QByteArray body;
    };
    struct Sheet
    {
        QString name;
        QMap<QPair<int, int>, CellRec> cells;
        QMap<int, int> columnUnits;  // COLINFO width per column
        QMap<int, bool> columnHidden;
        QMap<int, RowRec> rows;
        std::vector<Merge> merges;
        int mergeRecords = 0;
        quint32 dimensions[4] = {};  // first row, last row + 1, first col, last col + 1
    };

    // Empty when the file is sound; else what is wrong.
    QString load(const QString &path);

    bool miniStream = false;
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;
    QByteArray stream;
    std::vector<Record> records;
    std::vector<Font> fonts;  // in record order; BIFF index 4 is skipped
    QMap<int, QString> formats;
    std::vector<Xf> xfs;
    std::vector<quint32> palette;  // 0xRRGGBB for indices 8.., when written
    std::vector<QString> strings;
    int sstContinues = 0;
    std::vector<Sheet> sheets;

    const Font &fontOfXf(int xf) const;
    QString formatOfXf(int xf) const;
    const CellRec *cell(int sheet, int row, int col) const;

private:
    QString readCompound(const QByteArray &file);
    QString readBiff();
    QString readSst(size_t first);
};
