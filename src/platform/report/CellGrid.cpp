/*
 * Lays the visible text objects of prepared report pages onto one grid of rows and columns. Column
 * edges come from all pages together, so every page shares one set of columns, while row edges are
 * found page by page and stacked with a running row offset. Edges closer than kSnap are merged,
 * each object is placed between its nearest edges, and a position already covered by an earlier
 * object is not reused. cellNumber separately decides whether a cell's text is a plain number and
 * which number format it carries.
 */
#include "CellGrid_p.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

constexpr double kSnap = 0.8; // mm: edges closer than this are one edge

QList<double> clusterEdges(QList<double> edges)
{
    std::sort(edges.begin(), edges.end());
    QList<double> out;
    for (double e : edges) {
        if (out.isEmpty() || e - out.last() > kSnap)
            out << e;
    }
    return out;
}

// The index of the closest edge; a value beyond the last edge gets the last, and a tie goes to the
// upper edge. With edges 0, 10, 20, value 4 gives 0 and value 15 gives 2.
int nearest(const QList<double> &edges, double value)
{
    const auto it = std::lower_bound(edges.begin(), edges.end(), value);
    int i = int(it - edges.begin());
    if (i >= edges.size())
        return int(edges.size()) - 1;
    if (i > 0 && value - edges[i - 1] < edges[i] - value)
        --i;
    return i;
}

// Only text objects that show something count: text, any frame side or a fill. Empty unframed
// texts add no edges.
bool wanted(const PreparedItem &item)
{
    if (item.object.kind != ObjectKind::Text)
        return false;
    const ReportObject &o = item.object;
    return !o.text.isEmpty() || o.frameLeft || o.frameTop || o.frameRight || o.frameBottom || o.fillColor.isValid();
}

} // namespace

CellGrid buildCellGrid(const QList<PreparedPage> &pages)
{
    CellGrid grid;
    QList<double> xs;
    for (const PreparedPage &page : pages) {
        for (const PreparedItem &item : page.items) {
            if (wanted(item))
                xs << item.object.left << item.object.left + item.object.width;
        }
    }
    const QList<double> columns = clusterEdges(xs);
    for (qsizetype i = 1; i < columns.size(); ++i)
        grid.columnWidths << columns[i] - columns[i - 1];
    // Fewer than two column edges: no cells at all.
    if (grid.columnWidths.isEmpty())
        return grid;

    QSet<quint64> taken;
    // Row in the high 32 bits, column in the low, so each grid position has its own key.
    auto key = [](int r, int c) { return (quint64(quint32(r)) << 32) | quint32(c); };
    int rowBase = 0;
    for (const PreparedPage &page : pages) {
        QList<double> ys;
        QList<const PreparedItem *> items;
        for (const PreparedItem &item : page.items) {
            if (!wanted(item))
                continue;
            items << &item;
            ys << item.object.top << item.object.top + item.object.height;
        }
        const QList<double> rows = clusterEdges(ys);
        // A page whose objects give fewer than two row edges adds neither rows nor row offset.
        if (rows.size() < 2)
            continue;
        for (qsizetype i = 1; i < rows.size(); ++i)
            grid.rowHeights << rows[i] - rows[i - 1];
        // Placed top to bottom, then left to right, so the upper-left of overlapping objects
        // claims the shared positions.
        std::stable_sort(items.begin(), items.end(), [](const PreparedItem *a, const PreparedItem *b) {
            return a->object.top != b->object.top ? a->object.top < b->object.top : a->object.left < b->object.left;
        });
        for (const PreparedItem *item : items) {
            const int r0 = nearest(rows, item->object.top);
            // An object thinner than kSnap snaps both edges to one, so its span is forced to at
            // least one.
            const int r1 = std::max(r0 + 1, nearest(rows, item->object.top + item->object.height));
            const int c0 = nearest(columns, item->object.left);
            const int c1 = std::max(c0 + 1, nearest(columns, item->object.left + item->object.width));
            // An object starting on the last edge has no cell after it.
            if (r0 >= rows.size() - 1 || c0 >= columns.size() - 1)
                continue;
            GridCell cell{rowBase + r0, c0, r1 - r0, c1 - c0, item};
            if (taken.contains(key(cell.row, cell.column)))
                continue; // overlapping texts: the first one keeps the cell
            bool free = true;
            for (int r = cell.row; r < cell.row + cell.rowSpan && free; ++r) {
                for (int c = cell.column; c < cell.column + cell.columnSpan && free; ++c)
                    free = !taken.contains(key(r, c));
            }
            if (!free)
                cell.rowSpan = cell.columnSpan = 1;
            for (int r = cell.row; r < cell.row + cell.rowSpan; ++r) {
                for (int c = cell.column; c < cell.column + cell.columnSpan; ++c)
                    taken.insert(key(r, c));
            }
            grid.cells << cell;
        }
        // The next page's rows follow this page's: four row edges add three rows.
        rowBase += int(rows.size()) - 1;
    }
    // All cells in reading order across the whole grid.
    std::stable_sort(grid.cells.begin(), grid.cells.end(), [](const GridCell &a, const GridCell &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return grid;
}

bool cellNumber(const QString &text, double *value, QString *format)
{
    // Plain decimal text only: an optional minus, then "0", up to 15 digits, or thousands groups
    // of three, then an optional fraction of 1 to 10 digits. Leading zeros, '+', spaces and
    // exponents do not match.
    static const QRegularExpression re(
        QStringLiteral("^-?(0|[1-9][0-9]{0,14}|[1-9][0-9]{0,2}(,[0-9]{3}){1,4})(\\.([0-9]{1,10}))?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    *value = QString(text).remove(u',').toDouble(&ok);
    if (format) {
        *format = m.capturedLength(2) > 0 ? QStringLiteral("#,##0") : QStringLiteral("0");
        if (m.capturedLength(4) > 0)
            *format += u'.' + QString(m.capturedLength(4), u'0');
    }
    return ok;
}
