/*
 * Fills TCols_zo column layouts for the program's grids. Small builders make one TColInfo_zo each,
 * and every public procedure replaces ColInfos with a fixed list. Only the header, statement and
 * account-set layouts also set a single-field sort; the others leave the existing sort as it was.
 * Decimal places for prices, quantities and amounts are copied from XtszInfo when a procedure
 * runs, so a layout built before the settings load keeps the old counts.
 */
#include "LbzdSetPro.h"

namespace {

// show defaults to lxsXianShi and decimals to -1, which the text, date and whole-number columns
// keep; only the sjlxXs columns pass an XtszInfo count.
TColInfo_zo col(const char16_t *field, const char16_t *caption, TSuJuLeiXin_zo type,
                TLieXianShiFangShi show = lxsXianShi, int decimals = -1)
{
    TColInfo_zo c;
    c.DbZdm = QString::fromUtf16(field);
    c.CxXsm = QString::fromUtf16(caption);
    c.Sjlx = type;
    c.XSFS = show;
    c.XSWS = decimals;
    return c;
}

void sortOn(TCols_zo &l, const QString &field, const QString &direction)
{
    // Sets both the list form and the single form of the sort, so either reader sees the same one
    // field and direction.
    l.SortFields = {field};
    l.SortValues = {direction};
    l.SortField = field;
    l.SortValue = direction;
    l.SortType = SingleFieldSort;
}

TColinfos_zo headerColumns()
{
    // Shared by the document header and the statement by document. LSH is the only lxsBiYin
    // column, and DJJE is the only decimal one.
    return {col(u"LSH", u"LSH", sjlxWb, lxsBiYin),        col(u"DJBH", u"单据编号", sjlxWb),
            col(u"DDH", u"订单号", sjlxWb),               col(u"KHMC", u"客户名称", sjlxWb),
            col(u"JSR", u"经手人", sjlxWb),               col(u"YWRQ", u"业务日期", sjlxRq),
            col(u"LRSJ", u"录入时间", sjlxRqsj),          col(u"LRY", u"录入员", sjlxWb),
            col(u"YDY", u"已打印", sjlxLj),               col(u"YX", u"有效", sjlxLj),
            col(u"YRZ", u"已入账", sjlxLj),
            col(u"DJJE", u"单据金额", sjlxXs, lxsXianShi, XtszInfo.JinEXiaoSu),
            col(u"BZ", u"备注", sjlxWb)};
}

void chart(TCols_zo &l, std::initializer_list<std::pair<const char16_t *, const char16_t *>> keys)
{
    // The grouping columns come first, each with lxsBiXian, followed by one XSJE amount column;
    // e.g. TbSpZbzdSetPro gives SPMC, XHGG, XSJE.
    l.ColInfos.clear();
    for (const auto &[field, caption] : keys)
        l.ColInfos << col(field, caption, sjlxWb, lxsBiXian);
    l.ColInfos << col(u"XSJE", u"销售金额", sjlxXs, lxsXianShi, XtszInfo.JinEXiaoSu);
}

void words(TCols_zo &l, const char16_t *field, const char16_t *caption)
{
    // Every word list gets the same pair: a whole-number xh column of width 30 and a left-aligned
    // word column of width 260.
    TColInfo_zo xh = col(u"xh", u"序号", sjlxZs);
    xh.Lk = 30;
    TColInfo_zo word = col(field, caption, sjlxWb);
    word.Lk = 260;
    word.Dqfs = dqfsLeft;
    l.ColInfos = {xh, word};
}

} // namespace

void ShdZbzdSetPro(TCols_zo &LbzdVar)
{
    LbzdVar.ColInfos = headerColumns();
    sortOn(LbzdVar, QStringLiteral("DJBH"), QStringLiteral("DESC"));
}

void ShdDjDzZbzdSetPro(TCols_zo &LbzdVar)
{
    // Same columns and DJBH sort as the header layout.
    ShdZbzdSetPro(LbzdVar);
}

void ShdCbzdSetPro(TCols_zo &LbzdVar)
{
    // Passes fill on to TXfs and readOnly on to SFZD; of the columns below, only JE passes
    // readOnly as true.
    auto line = [](const char16_t *field, const char16_t *caption, TSuJuLeiXin_zo type, TLieXianShiFangShi show,
                   TLieTianXieFangShi fill, int decimals, bool readOnly) {
        TColInfo_zo c = col(field, caption, type, show, decimals);
        c.TXfs = fill;
        c.SFZD = readOnly;
        return c;
    };
    LbzdVar.ColInfos = {
        line(u"LSH", u"LSH", sjlxWb, lxsBiYin, ltxBiBuTian, -1, false),
        line(u"XH", u"序号", sjlxZs, lxsXianShi, ltxBiBuTian, -1, false),
        line(u"SPMC", u"商品名称", sjlxWb, lxsXianShi, ltxBiTian, -1, false),
        line(u"XHGG", u"型号规格", sjlxWb, lxsXianShi, ltxTianXie, -1, false),
        line(u"DW", u"单位", sjlxWb, lxsXianShi, ltxTianXie, -1, false),
        line(u"DJ", u"单价", sjlxXs, lxsXianShi, ltxBiTian, XtszInfo.DanJiaXiaoSu, false),
        line(u"SL", u"数量", sjlxXs, lxsXianShi, ltxBiTian, XtszInfo.SuLiangXiaoSu, false),
        line(u"JE", u"金额", sjlxXs, lxsXianShi, ltxBiTian, XtszInfo.JinEXiaoSu, true),
        line(u"BZ", u"备注", sjlxWb, lxsXianShi, ltxTianXie, -1, false),
    };
}

void ShdMxDzZbzdSetPro(TCols_zo &LbzdVar)
{
    // Header and line fields in one row per note line. LSH, YX and XH are lxsBiYin here, while YX
    // is shown in the header layout.
    LbzdVar.ColInfos = {
        col(u"LSH", u"LSH", sjlxWb, lxsBiYin),
        col(u"DJBH", u"单据编号", sjlxWb),
        col(u"DDH", u"订单号", sjlxWb),
        col(u"KHMC", u"客户名称", sjlxWb),
        col(u"JSR", u"经手人", sjlxWb),
        col(u"YX", u"有效", sjlxLj, lxsBiYin),
        col(u"YWRQ", u"业务日期", sjlxRq),
        col(u"LRY", u"录入员", sjlxWb),
        col(u"YDY", u"已打印", sjlxLj),
        col(u"YRZ", u"已入账", sjlxLj),
        col(u"XH", u"序号", sjlxZs, lxsBiYin),
        col(u"SPMC", u"商品名称", sjlxWb),
        col(u"XHGG", u"型号规格", sjlxWb),
        col(u"DW", u"单位", sjlxWb),
        col(u"DJ", u"单价", sjlxXs, lxsXianShi, XtszInfo.DanJiaXiaoSu),
        col(u"SL", u"数量", sjlxXs, lxsXianShi, XtszInfo.SuLiangXiaoSu),
        col(u"JE", u"金额", sjlxXs, lxsXianShi, XtszInfo.JinEXiaoSu),
        col(u"BZ", u"备注", sjlxWb),
    };
    // Descending by DJBH, as in the header layout.
    sortOn(LbzdVar, QStringLiteral("DJBH"), QStringLiteral("DESC"));
}

void TbRqZbzdSetPro(TCols_zo &LbzdVar)
{
    chart(LbzdVar, {{u"RQ", u"日期"}});
}

void TbJsrZbzdSetPro(TCols_zo &LbzdVar)
{
    chart(LbzdVar, {{u"JSR", u"经手人"}});
}

void TbKhmcZbzdSetPro(TCols_zo &LbzdVar)
{
    chart(LbzdVar, {{u"KHMC", u"客户名称"}});
}

void TbSpmcZbzdSetPro(TCols_zo &LbzdVar)
{
    chart(LbzdVar, {{u"SPMC", u"商品名称"}});
}

void TbSpZbzdSetPro(TCols_zo &LbzdVar)
{
    chart(LbzdVar, {{u"SPMC", u"商品名称"}, {u"XHGG", u"型号规格"}});
}

void ZtLbzdSetPro(TCols_zo &LbzdVar)
{
    TColInfo_zo remark = col(u"BZ", u"备注", sjlxWb);
    // Only the remark column is set to dqfsLeft; the other three keep the TColInfo_zo default.
    remark.Dqfs = dqfsLeft;
    LbzdVar.ColInfos = {col(u"ZTM", u"账套名", sjlxWb), col(u"ZTDIR", u"账套文件夹", sjlxWb),
                        col(u"JLRQ", u"建立时间", sjlxRqsj), remark};
    sortOn(LbzdVar, QStringLiteral("ZTM"), QStringLiteral("DESC"));
}

void KhmcLbzdSetPro(TCols_zo &LbzdVar)
{
    words(LbzdVar, u"khmc", u"客户名称");
}

void SpmcLbzdSetPro(TCols_zo &LbzdVar)
{
    words(LbzdVar, u"spmc", u"商品名称");
}

void XhggLbzdSetPro(TCols_zo &LbzdVar)
{
    words(LbzdVar, u"xhgg", u"型号规格");
}

void CydwLbzdSetPro(TCols_zo &LbzdVar)
{
    words(LbzdVar, u"cydw", u"常用单位");
}
