#pragma once

#include <QDate>
#include <QString>

class TCols_zo;

// The statements and texts of the document list, built as plain text so that
// each can be checked on its own. Text values go in through QuotedStr; field
// and table names come from the window's layouts and constants only.

// "select count(*) as jls from <table> <filter>".
QString listCountSql(const QString &table, const QString &filter);
// One page of the header rows: the layout's select list, the filter, the
// layout's order and the row range of the page (rows numbered from 1).
QString listPageSql(const TCols_zo &layout, const QString &table, const QString &filter, int page, int perPage);
// The layout's select list of one note's header: its refresh query.
QString noteByLshSql(const TCols_zo &layout, const QString &table, const QString &lsh);
// The layout's select list of one note's lines, in their stored order.
QString noteLinesSql(const TCols_zo &layout, const QString &table, const QString &lsh);
// "update <table> set <assignment> where lsh = '<lsh>'".
QString setNoteFlagSql(const QString &table, const QString &assignment, const QString &lsh);

// Pages needed for the records, 0 without records; a page size below 1 counts as 1.
int listPageCount(qint64 records, int perPage);
// "共120条. 50条/页.共3页第1页.当前页：50条"; with bold, the five numbers are
// bold in rich text (every other character is plain text).
QString listStatusLine(qint64 records, int perPage, int pages, int page, int rows, bool bold);

// Batch settlement of valid notes by their document numbers, typed as one
// text separated by single spaces: each part is one number, so two spaces
// in a row give an empty number that matches nothing.
QString batchSettleByNumbersSql(const QString &numbers);

// Batch settlement by conditions; only the conditions switched on take part.
struct TJieZangTiaoJian
{
    bool UseKhmc = false;
    QString Khmc;
    bool UseJsr = false;
    QString Jsr;
    bool UseYwrq = false;
    QDate Q;
    QDate Z;
};
QString batchSettleByConditionsSql(const TJieZangTiaoJian &conditions);
