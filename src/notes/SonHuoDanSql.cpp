/*
 * Builds the delivery-note save statements as plain text for the note store to run. ShdSaveSql
 * assembles one save from the header insert or update, the delete of old lines and one insert per
 * line; a new note carries the serial and document-number placeholders, which the store replaces.
 * Numbers are written through FormatNum with the places of TShdXiaoSu, so the stored value matches
 * the text the window shows. ShdTooLongText checks texts against ShdFieldLength before a save, so
 * the person is told which field and row is too long.
 */
#include "SonHuoDanSql.h"

#include "data/My_WenBenCuLi.h"
#include "data/SuJuKuCaoZuo.h"

#include <QHash>

QString LshPlaceholder()
{
    return QStringLiteral("||L|S|H||");
}

QString DjbhPlaceholder()
{
    return QStringLiteral("||D|J|B|H||");
}

// The amount is written with jeXiaoSu places, LRSJ takes the server's current_timestamp and YX is
// written as 1 for every new header.
QString ShdZbInsertSql(const QString &zTbName, const TShdZbSql &zb, int jeXiaoSu)
{
    return QStringLiteral("insert into ") + zTbName +
           QStringLiteral("(LSH,DJBH,DDH,KHMC,JSR,DJJE,YWRQ,LRSJ,LRY,BZ,YX) values (") + QuotedStr(LshPlaceholder()) +
           u',' + QuotedStr(DjbhPlaceholder()) + u',' + QuotedStr(zb.Ddh) + u',' + QuotedStr(zb.Khmc) + u',' +
           QuotedStr(zb.Jsr) + u',' + FormatNum(jeXiaoSu, zb.Djje) + u',' + QuotedDate(zb.Ywrq) + u',' +
           QStringLiteral("current_timestamp,") + QuotedStr(zb.Lry) + u',' + QuotedStr(zb.Bz) + u',' +
           QStringLiteral("1)");
}

// Unlike the insert, the update writes zb.Djbh as held by the window and leaves yx unchanged; lsh
// picks the row.
QString ShdZbUpdateSql(const QString &zTbName, const TShdZbSql &zb, int jeXiaoSu, const QString &lsh)
{
    return QStringLiteral("update ") + zTbName + QStringLiteral(" set") + QStringLiteral("  djbh = ") +
           QuotedStr(zb.Djbh) + QStringLiteral(", ddh = ") + QuotedStr(zb.Ddh) + QStringLiteral(", khmc = ") +
           QuotedStr(zb.Khmc) + QStringLiteral(", jsr = ") + QuotedStr(zb.Jsr) + QStringLiteral(", djje = ") +
           FormatNum(jeXiaoSu, zb.Djje) + QStringLiteral(", ywrq = ") + QuotedDate(zb.Ywrq) +
           QStringLiteral(", lrsj = current_timestamp") + QStringLiteral(", lry = ") + QuotedStr(zb.Lry) +
           QStringLiteral(", bz = ") + QuotedStr(zb.Bz) + QStringLiteral(" where lsh = ") + QuotedStr(lsh);
}

QString ShdCbDeleteSql(const QString &cTbName, const QString &lsh)
{
    return QStringLiteral("delete from ") + cTbName + QStringLiteral(" where lsh = ") + QuotedStr(lsh);
}

// xh is the line's ordinal; the entry window reads lines back ordered by xh, so this number alone
// fixes their order.
QString ShdCbInsertSql(const QString &cTbName, const QString &lsh, int xh, const TShdCbSql &cb,
                       const TShdXiaoSu &xiaoSu)
{
    return QStringLiteral("insert into ") + cTbName +
           QStringLiteral("(lsh, xh, spmc, xhgg, dw, dj, sl, je, bz) values (") + QuotedStr(lsh) + u',' +
           QString::number(xh) + u',' + QuotedStr(cb.Spmc) + u',' + QuotedStr(cb.Xhgg) + u',' + QuotedStr(cb.Dw) +
           u',' + FormatNum(xiaoSu.Dj, cb.Dj) + u',' + FormatNum(xiaoSu.Sl, cb.Sl) + u',' +
           FormatNum(xiaoSu.Je, cb.Je) + u',' + QuotedStr(cb.Bz) + u')';
}

QStringList ShdSaveSql(bool isNew, const QString &zTbName, const QString &cTbName, const QString &lsh,
                       const TShdZbSql &zb, const QList<TShdCbSql> &lines, const TShdXiaoSu &xiaoSu)
{
    QStringList sql;
    QString serial;
    // A new note's lines refer to the serial placeholder, replaced together with the header's. A
    // change deletes all old lines before inserting, so the line set is replaced whole and rows
    // removed in the grid disappear from the table.
    if (isNew) {
        sql << ShdZbInsertSql(zTbName, zb, xiaoSu.Je);
        serial = LshPlaceholder();
    } else {
        sql << ShdZbUpdateSql(zTbName, zb, xiaoSu.Je, lsh) << ShdCbDeleteSql(cTbName, lsh);
        serial = lsh;
    }
    // Numbering restarts at each save: three lines become xh 1, 2 and 3 whatever numbers they had
    // before.
    int xh = 0;
    for (const TShdCbSql &line : lines)
        sql << ShdCbInsertSql(cTbName, serial, ++xh, line, xiaoSu);
    return sql;
}

QString ShdRefreshSql(const QString &selectList, const QString &zStName, const QString &lsh)
{
    return selectList + QStringLiteral(" from ") + zStName + QStringLiteral(" where lsh = ") + QuotedStr(lsh);
}

QString RememberWordSql(const QString &table, const QString &word)
{
    // A blank word gives an empty text rather than a statement; callers must not put that into the
    // list.
    if (word.trimmed().isEmpty())
        return QString();
    // The word lists have no uniqueness of their own: insert only what is new,
    // so saving the same note twice does not fill the lists with copies.
    const QString quoted = QuotedStr(word);
    // For table "spmc" and word "螺丝" this gives: insert into spmc(spmc) select '螺丝' from
    // rdb$database where not exists (select 1 from spmc where spmc = '螺丝'). rdb$database is
    // Firebird's one-row table, so the select yields one row exactly when the word is absent.
    return QStringLiteral("insert into ") + table + u'(' + table + QStringLiteral(") select ") + quoted +
           QStringLiteral(" from rdb$database where not exists (select 1 from ") + table + QStringLiteral(" where ") +
           table + QStringLiteral(" = ") + quoted + u')';
}

int ShdFieldLength(const QString &field)
{
    // The text columns of both tables, as the DDL declares them.
    static const QHash<QString, int> lengths = {
        {QStringLiteral("djbh"), 40}, {QStringLiteral("ddh"), 40},  {QStringLiteral("khmc"), 100},
        {QStringLiteral("jsr"), 50},  {QStringLiteral("lry"), 50},  {QStringLiteral("bz"), 200},
        {QStringLiteral("spmc"), 100}, {QStringLiteral("xhgg"), 100}, {QStringLiteral("dw"), 50},
    };
    // Lower-cased first, so "SPMC" and "spmc" both give 100; an unknown name gives 0, which
    // exceededLimit treats as having no limit.
    return lengths.value(field.toLower(), 0);
}

namespace {

// The limit a text exceeds in its column, 0 when it fits. The engine counts
// characters, not UTF-16 units.
int exceededLimit(const QString &text, const QString &field)
{
    const int limit = ShdFieldLength(field);
    // toUcs4 counts code points, so a character outside the Basic Multilingual Plane counts once:
    // 100 such characters fit spmc although QString::size() reports 200.
    return limit > 0 && text.toUcs4().size() > limit ? limit : 0;
}

struct NamedText
{
    QString text;
    QString field;
    QString name;
};

// Checks texts in list order and returns only the first finding, for example an empty where plus
// "客户名称超过100个字".
QString firstTooLong(const QList<NamedText> &texts, const QString &where)
{
    for (const NamedText &t : texts) {
        if (const int limit = exceededLimit(t.text, t.field))
            return where + t.name + QStringLiteral("超过") + QString::number(limit) + QStringLiteral("个字");
    }
    return QString();
}

} // namespace

QString ShdTooLongText(const TShdZbSql &zb, const QList<TShdCbSql> &lines, const QList<int> &rows)
{
    QString found = firstTooLong({{zb.Djbh, QStringLiteral("djbh"), QStringLiteral("单据编号")},
                                  {zb.Ddh, QStringLiteral("ddh"), QStringLiteral("订单号")},
                                  {zb.Khmc, QStringLiteral("khmc"), QStringLiteral("客户名称")},
                                  {zb.Jsr, QStringLiteral("jsr"), QStringLiteral("经手人")},
                                  {zb.Lry, QStringLiteral("lry"), QStringLiteral("录入员")},
                                  {zb.Bz, QStringLiteral("bz"), QStringLiteral("备注")}},
                                 QString());
    // The header is checked first, and lines only while nothing has been found, so at most one
    // message comes back.
    for (qsizetype i = 0; i < lines.size() && found.isEmpty(); ++i) {
        const TShdCbSql &line = lines.at(i);
        // Example: with rows {3, 5}, the second line is reported as "第5行的…"; with rows empty it is
        // "第2行的…".
        const qsizetype row = i < rows.size() ? rows.at(i) : i + 1;
        found = firstTooLong({{line.Spmc, QStringLiteral("spmc"), QStringLiteral("商品名称")},
                              {line.Xhgg, QStringLiteral("xhgg"), QStringLiteral("型号规格")},
                              {line.Dw, QStringLiteral("dw"), QStringLiteral("单位")},
                              {line.Bz, QStringLiteral("bz"), QStringLiteral("备注")}},
                             QStringLiteral("第") + QString::number(row) + QStringLiteral("行的"));
    }
    return found;
}
