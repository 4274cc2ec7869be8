#pragma once

#include "XlsStyles_p.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <vector>

namespace Xls {

enum class CellKind : quint8 { Blank, Number, Text, Error };

struct Cell
{
    quint16 col = 0;
    quint16 xf = StyleTable::DefaultXf;
    CellKind kind = CellKind::Blank;
    union {
        double number;
        quint32 sst;    // index into the shared string table
        quint8 error;   // Excel error code
    };
    Cell() : number(0) {}
};

struct Row
{
    std::vector<Cell> cells;  // sorted by column
    int heightPx = -1;        // -1: not set
};

struct MergedRange
{
    quint16 firstRow, lastRow;
    quint16 firstCol, lastCol;
};

struct Sheet
{
    QString name;
    std::vector<Row> rows;  // indexed by row, grown on demand
    std::array<int, 256> widthPx;
    std::vector<MergedRange> merges;
    int rowsWanted = 0;     // highest row index used + 1, even beyond the limit
    int colsWanted = 0;

    Sheet() { widthPx.fill(-1); }
};

// Every distinct text once; cells refer to it by index.
class StringTable
{
public:
    quint32 add(const QString &s)
    {
        const auto it = m_index.constFind(s);
        if (it != m_index.constEnd())
            return *it;
        const quint32 i = quint32(m_strings.size());
        m_strings.push_back(s);
        m_index.insert(s, i);
        return i;
    }
    const std::vector<QString> &strings() const { return m_strings; }

private:
    std::vector<QString> m_strings;
    QHash<QString, quint32> m_index;
};

struct WorkbookData
{
    std::vector<Sheet> sheets;
    StringTable strings;
    StyleTable styles;
};

// The BIFF8 "Workbook" stream: globals, then one substream per sheet.
// Fails with a message when a sheet is over the format's limits.
bool buildWorkbookStream(const WorkbookData &book, QByteArray *stream, QString *error);

} // namespace Xls
