#include "SonHuoDanSql.h"

#include "data/My_WenBenCuLi.h"
#include "data/SuJuKuCaoZuo.h"

QString LshPlaceholder()
{
    return QStringLiteral("||L|S|H||");
}

QString DjbhPlaceholder()
{
    return QStringLiteral("||D|J|B|H||");
}

QString ShdZbInsertSql(const QString &zTbName, const TShdZbSql &zb, int jeXiaoSu)
{
    return QStringLiteral("insert into ") + zTbName +
           QStringLiteral("(LSH,DJBH,DDH,KHMC,JSR,DJJE,YWRQ,LRSJ,LRY,BZ,YX) values (") + QuotedStr(LshPlaceholder()) +
           u',' + QuotedStr(DjbhPlaceholder()) + u',' + QuotedStr(zb.Ddh) + u',' + QuotedStr(zb.Khmc) + u',' +
           QuotedStr(zb.Jsr) + u',' + FormatNum(jeXiaoSu, zb.Djje) + u',' + QuotedDate(zb.Ywrq) + u',' +
           QStringLiteral("current_timestamp,") + QuotedStr(zb.Lry) + u',' + QuotedStr(zb.Bz) + u',' +
           QStringLiteral("1)");
}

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
    if (isNew) {
        sql << ShdZbInsertSql(zTbName, zb, xiaoSu.Je);
        serial = LshPlaceholder();
    } else {
        sql << ShdZbUpdateSql(zTbName, zb, xiaoSu.Je, lsh) << ShdCbDeleteSql(cTbName, lsh);
        serial = lsh;
    }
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
    if (word.trimmed().isEmpty())
        return QString();
    // The word lists have no uniqueness of their own: insert only what is new,
    // so saving the same note twice does not fill the lists with copies.
    const QString quoted = QuotedStr(word);
    return QStringLiteral("insert into ") + table + u'(' + table + QStringLiteral(") select ") + quoted +
           QStringLiteral(" from rdb$database where not exists (select 1 from ") + table + QStringLiteral(" where ") +
           table + QStringLiteral(" = ") + quoted + u')';
}
