/*
 * Validates the statement conditions, builds the where clause and select statement from them, and
 * writes them as a one-row record into a ClientDataSet. The two field lists, their aliases and
 * their record values are all matched by field name. Callers therefore choose list A or B, and the
 * alias and value builders follow whatever fields they are given.
 */
#include "TonJiTiaoJian.h"

#include "data/SuJuKuCaoZuo.h"
#include "data/ZoCols.h"
#include "platform/dataset/ClientDataSet.h"

QString checkTonJiTiaoJian(const TTonJiTiaoJian &c)
{
    // Checks run in this order and only the first failure is returned. An empty string means all
    // passed.
    if (c.start > c.end)
        return QStringLiteral("统计时间段中止日应该大于等于起日！");
    if (c.customer.ticked && c.customer.value.isEmpty())
        return QStringLiteral("选择了按客户名称统计，则客户名称不能为空！");
    if (c.handler.ticked && c.handler.value.isEmpty())
        return QStringLiteral("选择了按经手人统计，则经手人不能为空！");
    if (c.product.ticked && c.product.value.isEmpty())
        return QStringLiteral("选择了按商品名称统计，则商品名称不能为空！");
    return QString();
}

// Four relations are recognised. Any other text returns an empty fragment and sets *ok to false.
// ok may be null.
QString relationFragment(const QString &relation, const QString &value, bool *ok)
{
    if (ok)
        *ok = true;
    if (relation == u"等于")
        return u'=' + QuotedStr(value);
    // Example: "包含" with value A gives " like " followed by QuotedStr of "%A%". The "不包含" branch
    // gives the same with " not like ".
    if (relation == u"包含")
        return QStringLiteral(" like ") + QuotedStr(u'%' + value + u'%');
    if (relation == u"不等于")
        return QStringLiteral("<>") + QuotedStr(value);
    if (relation == u"不包含")
        return QStringLiteral(" not like ") + QuotedStr(u'%' + value + u'%');
    if (ok)
        *ok = false;
    return QString();
}

QString sqlTiaoJian(const TTonJiTiaoJian &c, int *badRelations)
{
    int bad = 0;
    // Only valid rows (yx = 1) are read. Both dates are inclusive bounds.
    QString sql = QStringLiteral(" where yx = 1 and ywrq >= ") + QuotedDate(c.start) + QStringLiteral(" and ywrq <=") +
                  QuotedDate(c.end);
    if (c.statusTicked)
        sql += QStringLiteral(" and yrz = ") + (c.status == u"已入账" ? u'1' : u'0');
    const struct
    {
        const TTonJiTiaoJian::Row &row;
        const char16_t *column;
    } rows[] = {
        {c.customer, u" and khmc "}, {c.handler, u" and jsr "}, {c.product, u" and spmc "}, {c.model, u" and xhgg "}};
    for (const auto &r : rows) {
        if (!r.row.ticked)
            continue;
        bool ok = true;
        const QString fragment = relationFragment(r.row.relation, r.row.value, &ok);
        if (!ok)
            ++bad;
        // An unknown relation still appends the column name with an empty fragment. It is also
        // counted in badRelations.
        sql += QStringView(r.column) + fragment;
    }
    if (badRelations)
        *badRelations = bad;
    return sql;
}

QString tonJiSelectSql(const TCols_zo &layout, const QString &table, const QString &tiaoJian)
{
    // tiaoJian is appended straight after the table name, so it has to start with a space, as
    // sqlTiaoJian's " where" does.
    return layout.GetSql() + QStringLiteral(" from ") + table + tiaoJian + QStringLiteral(" order by ") +
           layout.OrderBy();
}

QList<FieldDef> tiaoJianFieldsA()
{
    return {FieldDef(QStringLiteral("QiRi"), FieldType::Date), FieldDef(QStringLiteral("ZhiRi"), FieldType::Date),
            FieldDef(QStringLiteral("WangLaiDanWei"), FieldType::String, 50),
            FieldDef(QStringLiteral("JinSouRen"), FieldType::String, 10)};
}

QList<FieldDef> tiaoJianFieldsB()
{
    // List A's four fields come first, so both lists keep the same leading order.
    return tiaoJianFieldsA() << FieldDef(QStringLiteral("DanJuZuangTai"), FieldType::String, 10)
                             << FieldDef(QStringLiteral("SangPinMinCen"), FieldType::String, 100)
                             << FieldDef(QStringLiteral("XinHaoGuiGe"), FieldType::String, 20);
}

QStringList tiaoJianAliases(const QList<FieldDef> &fields)
{
    static const struct
    {
        const char16_t *field;
        const char16_t *alias;
    } aliases[] = {{u"QiRi", u"起日"},
                   {u"ZhiRi", u"止日"},
                   {u"WangLaiDanWei", u"客户名称"},
                   {u"JinSouRen", u"经手人"},
                   {u"DanJuZuangTai", u"单据状态"},
                   {u"SangPinMinCen", u"商品名称"},
                   {u"XinHaoGuiGe", u"型号规格"}};
    QStringList out;
    for (const FieldDef &f : fields) {
        for (const auto &a : aliases) {
            // Output follows the order of fields, one "name=alias" entry per known field, for
            // example "QiRi=起日". Unknown names get no entry.
            if (f.name == QStringView(a.field))
                out << f.name + u'=' + QStringView(a.alias);
        }
    }
    return out;
}

QVariantList tiaoJianRecordValues(const TTonJiTiaoJian &c, const QList<FieldDef> &fields)
{
    const QString unlimited = QStringLiteral("不限");
    // An unticked row is recorded as "不限" rather than its stale value.
    auto rowText = [&unlimited](const TTonJiTiaoJian::Row &row) -> QString {
        return row.ticked ? row.value : unlimited;
    };
    QVariantList values;
    for (const FieldDef &f : fields) {
        const QString &n = f.name;
        if (n == u"QiRi")
            values << c.start;
        else if (n == u"ZhiRi")
            values << c.end;
        else if (n == u"WangLaiDanWei")
            values << rowText(c.customer);
        else if (n == u"JinSouRen")
            values << rowText(c.handler);
        else if (n == u"DanJuZuangTai")
            values << (c.statusTicked ? c.status : unlimited);
        else if (n == u"SangPinMinCen")
            values << rowText(c.product);
        else if (n == u"XinHaoGuiGe")
            values << rowText(c.model);
        else
            values << QVariant();
    }
    return values;
}

void fillTiaoJianRecord(ClientDataSet &cds, const TTonJiTiaoJian &c, const QList<FieldDef> &fields)
{
    // The dataset is closed and rebuilt on each call, so earlier structure and rows are dropped.
    // first() leaves the cursor on the single row.
    cds.close();
    cds.createDataSet(fields);
    cds.appendRow(tiaoJianRecordValues(c, fields));
    cds.first();
}
