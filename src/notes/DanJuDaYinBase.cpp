/*
 * Builds the document print window on top of TFrmDaYinBase. Two client datasets hold the header
 * row and the lines, and the report sees both through aliased datasets. A spin box sets the least
 * number of line rows, which the report reads through a script function. The spin value is loaded
 * from the settings file when the window is first shown and written back when it closes, keyed by
 * template kind and name.
 */
#include "DanJuDaYinBase.h"

#include "data/IniCaoZuo.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/Report.h"

#include <QLabel>
#include <QShowEvent>
#include <QSpinBox>

namespace {

constexpr int kDefaultMinNum = 10;
const QString kCategory = QStringLiteral("Orvane函数");

} // namespace

TFrmDanJuDaYinBase::TFrmDanJuDaYinBase(QWidget *parent) : TFrmDaYinBase(parent)
{
    setWindowTitle(QStringLiteral("单据打印"));
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;

    CdsZb = new ClientDataSet(this);
    CdsZb->setObjectName(QStringLiteral("CdsZb"));
    CdsCb = new ClientDataSet(this);
    CdsCb->setObjectName(QStringLiteral("CdsCb"));

    auto *label = new QLabel(QStringLiteral("最少条目数"), this);
    label->setObjectName(QStringLiteral("lblZuiShaoTiaoMuSu"));
    SpnZuiShaoTiaoMuSu = new QSpinBox(this);
    SpnZuiShaoTiaoMuSu->setObjectName(QStringLiteral("SpnZuiShaoTiaoMuSu"));
    SpnZuiShaoTiaoMuSu->setRange(1, 50);
    SpnZuiShaoTiaoMuSu->setValue(kDefaultMinNum);
    label->setBuddy(SpnZuiShaoTiaoMuSu);
    addToolWidget(label);
    addToolWidget(SpnZuiShaoTiaoMuSu);
    // The preview follows the number at once.
    connect(SpnZuiShaoTiaoMuSu, &QSpinBox::valueChanged, this, [this] {
        if (report()->isPrepared())
            report()->prepare();
    });
}

TFrmDanJuDaYinBase::~TFrmDanJuDaYinBase() = default;

// Example: a column with DbZdm "djbh" and CxXsm "单据编号" gives "djbh=单据编号"; columns whose XSFS is
// lxsBiYin are left out.
QStringList TFrmDanJuDaYinBase::FieldAliases(const TCols_zo &layout)
{
    QStringList aliases;
    for (const TColInfo_zo &col : layout.ColInfos) {
        if (col.XSFS != lxsBiYin)
            aliases << col.DbZdm + u'=' + col.CxXsm;
    }
    return aliases;
}

QString TFrmDanJuDaYinBase::MinNumKey() const
{
    // Example: kind "ShdMb" and template "A" give the key "ShdMbAMinNum", so each template keeps
    // its own count.
    return MuBanLeiXin + MuBanMin + QStringLiteral("MinNum");
}

int TFrmDanJuDaYinBase::MinNum() const
{
    return SpnZuiShaoTiaoMuSu->value();
}

void TFrmDanJuDaYinBase::LoadMinNum()
{
    // The spin box keeps a stored value within 1..50.
    const QSignalBlocker quiet(SpnZuiShaoTiaoMuSu);
    // Signals are blocked so loading the stored value does not re-prepare the report.
    SpnZuiShaoTiaoMuSu->setValue(IniReadInt(MinNumKey(), objectName(), fIniFile, kDefaultMinNum));
}

void TFrmDanJuDaYinBase::FrxAddFunction()
{
    TFrmDaYinBase::FrxAddFunction();
    // Kinds without lines get neither script function.
    if (!HasConBiao)
        return;
    report()->addFunction(QStringLiteral("function f细项记录数(): Integer;"), kCategory,
                          QStringLiteral("当前单据明细记录数"));
    report()->addFunction(QStringLiteral("function f最少打印行(): Integer;"), kCategory,
                          QStringLiteral("欲打印最少行数(不足则用空行补上)"));
}

void TFrmDanJuDaYinBase::FormCreateSelf()
{
    if (ZbzdSetPro)
        ZbzdSetPro(Zbzd);
    if (HasConBiao && CbzdSetPro)
        CbzdSetPro(Cbzd);
    // The layouts are set up first because the aliases are taken from their columns.
    report()->setDataSet(QStringLiteral("主表"), CdsZb, FieldAliases(Zbzd));
    if (HasConBiao)
        report()->setDataSet(QStringLiteral("从表"), CdsCb, FieldAliases(Cbzd));
}

bool TFrmDanJuDaYinBase::SetZhi()
{
    LoadMinNum();
    return true;
}

QVariant TFrmDanJuDaYinBase::FrxRpt1UserFunction(const QString &MethodName, const QVariantList &Params)
{
    // The base call runs first. For any other name, the return is whatever fFunResult holds after
    // it.
    TFrmDaYinBase::FrxRpt1UserFunction(MethodName, Params);
    if (MethodName.compare(u"f细项记录数", Qt::CaseInsensitive) == 0)
        fFunResult = CdsCb->rowCount();
    else if (MethodName.compare(u"f最少打印行", Qt::CaseInsensitive) == 0)
        fFunResult = SpnZuiShaoTiaoMuSu->value();
    return fFunResult;
}

void TFrmDanJuDaYinBase::showEvent(QShowEvent *event)
{
    // The stored minimum is in place before the report first shows.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        ensureCreated();
        LoadMinNum();
        if (!HasConBiao)
            report()->removeDataSet(QStringLiteral("从表"));
    }
    TFrmDaYinBase::showEvent(event);
}

void TFrmDanJuDaYinBase::done(int result)
{
    // m_shown is captured before the base closes the window. It is reset so a later show loads the
    // stored value again.
    const bool wasShown = m_shown;
    TFrmDaYinBase::done(result);
    if (wasShown) {
        m_shown = false;
        IniWriteInt(MinNumKey(), objectName(), SpnZuiShaoTiaoMuSu->value(), fIniFile);
    }
}

QString TFrmDanJuDaYinBase::exportName() const
{
    // Falls back to the base name when the header is inactive or empty, or when its djbh is blank.
    const QString number =
        CdsZb->isActive() && CdsZb->rowCount() > 0 ? CdsZb->value(0, u"djbh").toString().trimmed() : QString();
    return number.isEmpty() ? TFrmDaYinBase::exportName() : number;
}
