// The document list's searches: the quick search in the toolbar, the
// multi-condition panel with its period list, and ending a search.

#include "DanJuGuanLiBase.h"

#include "DanJuSouSuo.h"
#include "GuanLiKongJian.h"
#include "data/My_DlgBox.h"
#include "data/My_WenBenCuLi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int kSearchPanelWidth = 233;
constexpr int kSearchPanelWidthEnding = 283;
const QString kUnknownType = QStringLiteral("出现未经认证的数据类型，请将此错误报告给我们。编号：200911121618");
} // namespace

void TFrmDanJuGuanLiBase::cbb1Change()
{
    const int c = Zbzd.IndexOfCxXsm(cbb1->currentText());
    if (c < 0)
        return;
    const std::optional<TKuaiSuZiDuan> field = quickSearchField(Zbzd.ColInfos[c].Sjlx);
    if (!field) {
        ShowTip(kUnknownType);
        return;
    }
    cbb2->clear();
    cbb2->addItems(field->relations);
    cbb2->setCurrentIndex(field->selected);
    const bool picker = field->box == TKuaiSuZiDuan::DatePicker || field->box == TKuaiSuZiDuan::DateTimePicker;
    Edt1->setVisible(!picker);
    Edt1->setEnabled(field->box == TKuaiSuZiDuan::TextBox);
    dtp1->setVisible(picker);
    if (picker) {
        dtp1->setDisplayFormat(field->box == TKuaiSuZiDuan::DatePicker ? QStringLiteral("yyyy-MM-dd")
                                                                      : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
}

void TFrmDanJuGuanLiBase::CbbRiQiDuanChange()
{
    setPeriodDates(CbbRiQiDuan->currentText(), DtpQ, DtpZ);
}

void TFrmDanJuGuanLiBase::btn12Click()
{
    const int c = Zbzd.IndexOfCxXsm(cbb1->currentText());
    if (c < 0)
        return;
    const TColInfo_zo col = Zbzd.ColInfos[c];
    const bool number = col.Sjlx == sjlxZs || col.Sjlx == sjlxXs;
    if (number)
        Edt1->setText(Edt1->text().trimmed());
    const std::optional<QString> filter = quickSearchFilter(col, cbb2->currentText(), Edt1->text(), dtp1->dateTime());
    if (!filter) {
        ShowTip(number ? QStringLiteral("请输入正确的“数字”") : kUnknownType);
        return;
    }
    RunSearch(*filter);
}

TDuoTiaoJian TFrmDanJuGuanLiBase::MultiConditions() const
{
    TDuoTiaoJian c;
    if (ChkDaYinZhuangTai->isChecked())
        c.YiDaYin = RBtnYiDaYin->isChecked();
    if (ChkYouXiaoZhuangTai->isChecked())
        c.YiZuoFei = RBtnYiZuoFei->isChecked();
    if (ChkRuZangZuangTai->isChecked())
        c.YiRuZang = RBtnYiRuZang->isChecked();
    if (ChkKeHuMin->isChecked())
        c.KeHuMin = TDuoTiaoJian::Text{CbbKhHuTj->currentText(), CbbKeHuMin->currentText()};
    if (ChkJinSouRen->isChecked())
        c.JinSouRen = TDuoTiaoJian::Text{CbbJinSouRenTj->currentText(), CbbJinSouRen->currentText()};
    if (ChkLuRuYuan->isChecked())
        c.LuRuYuan = TDuoTiaoJian::Text{CbbLuRuYuanTj->currentText(), CbbLuRuYuan->currentText()};
    if (ChkYeWuRiQi->isChecked()) {
        c.Q = DtpQ->date();
        c.Z = DtpZ->date();
    }
    return c;
}

void TFrmDanJuGuanLiBase::btn18Click()
{
    TrimAllText(this);
    const TDuoTiaoJian conditions = MultiConditions();
    if (conditions.isEmpty()) {
        // Nothing changes: the shown result and its filter stay together.
        ShowTip(QStringLiteral("至少有一个查找条件！"));
        return;
    }
    bool badRelation = false;
    const QString filter = multiSearchFilter(conditions, &badRelation);
    if (badRelation)
        ShowTip(QStringLiteral("条件有问题！"));
    RunSearch(filter);
}

bool TFrmDanJuGuanLiBase::RunSearch(const QString &filter)
{
    const QString oldFilter = fSqlTiaoJian;
    const qint32 oldPage = fCurrentPage;
    fSqlTiaoJian = filter;
    fCurrentPage = 1;
    if (LoadPage()) {
        SetSearching(true);
        return true;
    }
    // The database refused the filter: the rows shown and the filter they
    // came from stay together, so paging and refreshing keep working.
    fSqlTiaoJian = oldFilter;
    fCurrentPage = oldPage;
    return false;
}

void TFrmDanJuGuanLiBase::btnGuanBiChaZhaoClick()
{
    const QString oldFilter = fSqlTiaoJian;
    const qint32 oldPage = fCurrentPage;
    fSqlTiaoJian.clear();
    fCurrentPage = 1;
    if (LoadPage()) {
        SetSearching(false);
        return;
    }
    fSqlTiaoJian = oldFilter;
    fCurrentPage = oldPage;
}

void TFrmDanJuGuanLiBase::SetSearching(bool on)
{
    m_searching = on;
    btnGuanBiChaZhao->setVisible(on);
    pnlChaZhao->setFixedWidth(searchPanelWidth(on));
}

void TFrmDanJuGuanLiBase::fitSearchPanel()
{
    // The date box is as wide as the longer of its two formats needs, in
    // the font it shows on screen.
    const QString format = dtp1->displayFormat();
    dtp1->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    dtp1->setMinimumWidth(dtp1->sizeHint().width());
    dtp1->setDisplayFormat(format);
    pnlChaZhao->setFixedWidth(searchPanelWidth(m_searching));
}

int TFrmDanJuGuanLiBase::searchPanelWidth(bool ending) const
{
    // The designed widths leave the date box too narrow for its date and
    // time ("2026-1" showed): the panel grows by what the box lacks.
    const int spacing = pnlChaZhao->layout()->spacing();
    int others = cbb1->minimumWidth() + cbb2->minimumWidth() + btn12->minimumWidth() + 3 * spacing;
    if (ending)
        others += btnGuanBiChaZhao->minimumWidth() + spacing;
    return std::max(ending ? kSearchPanelWidthEnding : kSearchPanelWidth, others + dtp1->minimumWidth());
}
