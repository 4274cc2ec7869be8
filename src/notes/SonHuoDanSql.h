#pragma once

#include "platform/dataset/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The statements that store a delivery note, built as text. Texts go in
// through QuotedStr, dates as "yyyy-m-d", numbers as the formatted text the
// window shows (exact decimals with the configured places), so nothing a
// person types can change what a statement does.

// What the note store replaces by the new serial and document numbers.
QString LshPlaceholder();  // "||L|S|H||"
QString DjbhPlaceholder(); // "||D|J|B|H||"

// The header as the window holds it.
struct TShdZbSql
{
    QString Djbh;
    QString Ddh;
    QString Khmc;
    QString Jsr;
    Decimal Djje;
    QDate Ywrq;
    QString Lry; // the signed-in operator
    QString Bz;
};

// One stored line.
struct TShdCbSql
{
    QString Spmc;
    QString Xhgg;
    QString Dw;
    Decimal Dj;
    Decimal Sl;
    Decimal Je;
    QString Bz;
};

// Decimal places of unit prices, quantities and amounts.
struct TShdXiaoSu
{
    int Dj = 2;
    int Sl = 2;
    int Je = 2;
};

// The most characters a text column of shdzb or shdcb holds (field names
// in any case: "SPMC", "bz"); 0 for a column that is not text.
int ShdFieldLength(const QString &field);
// The first text of a note that its column cannot hold, said for the person
// ("第2行的商品名称超过100个字"); empty when every text fits. rows gives the
// grid row of each line; without it lines count from 1.
QString ShdTooLongText(const TShdZbSql &zb, const QList<TShdCbSql> &lines, const QList<int> &rows = {});

// insert into <zTbName>(LSH,DJBH,…,YX) values ('||L|S|H||','||D|J|B|H||',…,1)
QString ShdZbInsertSql(const QString &zTbName, const TShdZbSql &zb, int jeXiaoSu);
// update <zTbName> set  djbh = …, lrsj = current_timestamp, … where lsh = '<lsh>'
QString ShdZbUpdateSql(const QString &zTbName, const TShdZbSql &zb, int jeXiaoSu, const QString &lsh);
// delete from <cTbName> where lsh = '<lsh>'
QString ShdCbDeleteSql(const QString &cTbName, const QString &lsh);
// insert into <cTbName>(lsh, xh, spmc, xhgg, dw, dj, sl, je, bz) values (…);
// lsh is the serial number (or the placeholder) as plain text.
QString ShdCbInsertSql(const QString &cTbName, const QString &lsh, int xh, const TShdCbSql &cb,
                       const TShdXiaoSu &xiaoSu);

// The whole statement list of a save: for a new note the header insert and
// the line inserts with the serial-number placeholder; for a change the
// header update, the delete of the old lines and the line inserts under lsh.
// Lines are numbered from 1 in list order.
QStringList ShdSaveSql(bool isNew, const QString &zTbName, const QString &cTbName, const QString &lsh,
                       const TShdZbSql &zb, const QList<TShdCbSql> &lines, const TShdXiaoSu &xiaoSu);

// The refresh query: the header layout's select list + " from " + zStName +
// " where lsh = " + the quoted serial number (or placeholder).
QString ShdRefreshSql(const QString &selectList, const QString &zStName, const QString &lsh);

// Remembers one common word (table khmc, spmc, xhgg or cydw, whose word
// column is named like the table) unless the list already holds it. Empty
// words are not remembered: RememberWordSql returns an empty text for them.
QString RememberWordSql(const QString &table, const QString &word);
