/*
 * Runs the data side of a statistics print window. The constructor creates the "主表" and "统计条件"
 * datasets, owned by the window, with condition list A. FormCreateSelf fills Zbzd through the
 * subclass's procedure and registers both datasets with their aliases. SetTonJiShuJu then copies a
 * statistic's rows and condition record into them.
 */
#include "BaoBiaoDaYinBase.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/report/Report.h"
#include "reports/TonJiTiaoJian.h"

TFrmBaoBiaoDaYinBase::TFrmBaoBiaoDaYinBase(QWidget *parent) : TFrmDaYinBase(parent)
{
    setWindowTitle(QStringLiteral("报表打印基础窗口"));
    fIniFile = ZtInfo.IniFile;
    Cds1 = new ClientDataSet(this);
    Cds1->setObjectName(QStringLiteral("Cds1"));
    CdsTonJiTiaoJian = new ClientDataSet(this);
    CdsTonJiTiaoJian->setObjectName(QStringLiteral("CdsTonJiTiaoJian"));
    setTiaoJianFields(tiaoJianFieldsA());
}

TFrmBaoBiaoDaYinBase::~TFrmBaoBiaoDaYinBase() = default;

void TFrmBaoBiaoDaYinBase::setTiaoJianFields(const QList<FieldDef> &fields)
{
    m_tiaoJianFields = fields;
    // Closing first lets createDataSet build the new field structure, so no rows from the old
    // field list survive.
    CdsTonJiTiaoJian->close();
    CdsTonJiTiaoJian->createDataSet(fields);
}

QStringList TFrmBaoBiaoDaYinBase::ZhuBiaoAliases() const
{
    QStringList aliases;
    for (const TColInfo_zo &c : Zbzd.ColInfos) {
        // Columns marked lxsBiYin get no alias, so templates cannot reach them by their caption.
        if (c.XSFS != lxsBiYin)
            aliases << c.DbZdm + u'=' + c.CxXsm;
    }
    return aliases;
}

void TFrmBaoBiaoDaYinBase::FormCreateSelf()
{
    // With no procedure set, Zbzd keeps whatever columns it already had.
    if (ZbzdSetPro)
        ZbzdSetPro(Zbzd);
    report()->setDataSet(QStringLiteral("主表"), Cds1, ZhuBiaoAliases());
    report()->setDataSet(QStringLiteral("统计条件"), CdsTonJiTiaoJian, tiaoJianAliases(m_tiaoJianFields));
}

void TFrmBaoBiaoDaYinBase::SetTonJiShuJu(const ClientDataSet &result, const ClientDataSet &record)
{
    ensureCreated();
    // The whole packet: a filter on the statistic's dataset only hides rows from view.
    Cds1->close();
    Cds1->setData(result.data());

    const DataPacket source = record.data();
    // For each condition field, holds its index in the record, or -1 when the record has no field
    // of that name; -1 becomes a null value.
    QList<int> from;
    for (const FieldDef &f : std::as_const(m_tiaoJianFields))
        from << source.fieldIndex(f.name);
    CdsTonJiTiaoJian->close();
    CdsTonJiTiaoJian->createDataSet(m_tiaoJianFields);
    // Every row of the record is copied, so a record with several rows gives the same number of
    // condition rows.
    for (const QVariantList &row : source.rows) {
        QVariantList values;
        for (const int i : std::as_const(from))
            values << (i >= 0 ? row.value(i) : QVariant());
        CdsTonJiTiaoJian->appendRow(values);
    }
    // Both cursors start on the first row, where a report that reads the current row will look.
    Cds1->first();
    CdsTonJiTiaoJian->first();
}
