/*
 * Builds the SQL text and status strings for the document list. Each function only joins strings,
 * so its output can be checked without a database. Text values pass through QuotedStr. Table
 * names, filters and column lists are taken as given from the caller. Paging turns a page number
 * and a page size into a row range, and it counts pages with a ceiling division.
 */
#include "DanJuGuanLiSql.h"

#include "data/SuJuKuCaoZuo.h"
#include "data/ZoCols.h"

#include <QStringList>

QString listCountSql(const QString &table, const QString &filter)
{
    // The count column is named jls, and LoadPageKeeping reads it back under that name.
    return QStringLiteral("select count(*) as jls from ") + table + u' ' + filter;
}

QString listPageSql(const TCols_zo &layout, const QString &table, const QString &filter, int page, int perPage)
{
    // 64-bit, so a large page size on a late page cannot wrap around.
    const qint64 first = qint64(page - 1) * perPage + 1;
    // Rows are numbered from 1. For example, page 3 at 50 per page gives rows 101 to 150.
    const qint64 last = qint64(page) * perPage;
    return layout.GetSql() + QStringLiteral(" from ") + table + u' ' + filter + QStringLiteral(" order by ")
           + layout.OrderBy() + QStringLiteral(" rows ") + QString::number(first) + QStringLiteral(" to ")
           + QString::number(last);
}

QString noteByLshSql(const TCols_zo &layout, const QString &table, const QString &lsh)
{
    return layout.GetSql() + QStringLiteral(" from ") + table + QStringLiteral(" where lsh = ") + QuotedStr(lsh);
}

QString noteLinesSql(const TCols_zo &layout, const QString &table, const QString &lsh)
{
    return noteByLshSql(layout, table, lsh) + QStringLiteral(" order by xh");
}

QString setNoteFlagSql(const QString &table, const QString &assignment, const QString &lsh)
{
    return QStringLiteral("update ") + table + QStringLiteral(" set ") + assignment + QStringLiteral(" where lsh = ")
           + QuotedStr(lsh);
}

int listPageCount(qint64 records, int perPage)
{
    // Zero or negative record counts give 0 pages. btnXiaYiYeClick then treats page 1 as the last
    // page.
    if (records <= 0)
        return 0;
    const qint64 size = std::max(perPage, 1);
    // This is a ceiling division. For example, 120 records at 50 per page gives (120 + 49) / 50 =
    // 3 pages.
    return int((records + size - 1) / size);
}

QString listStatusLine(qint64 records, int perPage, int pages, int page, int rows, bool bold)
{
    auto n = [bold](qint64 v) -> QString {
        const QString text = QString::number(v);
        return bold ? QStringLiteral("<b>") + text + QStringLiteral("</b>") : text;
    };
    return QStringLiteral("共") + n(records) + QStringLiteral("条. ") + n(perPage) + QStringLiteral("条/页.共")
           + n(pages) + QStringLiteral("页第") + n(page) + QStringLiteral("页.当前页：") + n(rows)
           + QStringLiteral("条");
}

QString batchSettleByNumbersSql(const QString &numbers)
{
    QStringList quoted;
    // Each space-separated part is quoted on its own, so "A1 B2" becomes in('A1','B2').
    for (const QString &part : numbers.split(u' '))
        quoted << QuotedStr(part);
    return QStringLiteral("update shdzb set yrz = 1 where yx = 1 and djbh in(") + quoted.join(u',')
           + QStringLiteral(")");
}

QString batchSettleByConditionsSql(const TJieZangTiaoJian &c)
{
    QString sql = QStringLiteral("update shdzb set yrz = 1 where yx = 1");
    if (c.UseKhmc)
        sql += QStringLiteral(" and khmc = ") + QuotedStr(c.Khmc);
    if (c.UseJsr)
        sql += QStringLiteral(" and jsr = ") + QuotedStr(c.Jsr);
    if (c.UseYwrq)
        sql += QStringLiteral(" and ywrq >= ") + QuotedDate(c.Q) + QStringLiteral(" and ywrq <= ") + QuotedDate(c.Z);
    return sql;
}
