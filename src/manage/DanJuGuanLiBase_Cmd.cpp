// Keeping the list current: the commands the data module broadcasts after
// every change of a document.

#include "DanJuGuanLiBase.h"

#include "DanJuGuanLiSql.h"

#include "controls/DataGrid.h"
#include "data/My_DlgBox.h"
#include "platform/dataset/ClientDataSet.h"

namespace {

constexpr qint64 kErrPacket = 201010052128;
constexpr qint64 kErrAppend = 201103191620;
constexpr qint64 kErrChange = 201103191625;

// The values of a packet row in the order of the dataset's fields, matched by name.
QVariantList valuesByName(const ClientDataSet *cds, const DataPacket &packet, int row)
{
    QVariantList values(cds->fieldCount());
    for (int f = 0; f < cds->fieldCount(); ++f) {
        const int p = packet.fieldIndex(cds->field(f).name);
        if (p >= 0)
            values[f] = packet.rows.at(row).value(p);
    }
    return values;
}

// Takes over the layout's decimal places from a freshly set-up copy, so a
// change of the system settings shows at once and the person's own column
// choices stay.
void takeDecimals(TCols_zo &layout, TLbzdSetProcedure setUp)
{
    if (!setUp)
        return;
    TCols_zo fresh;
    setUp(fresh);
    for (TColInfo_zo &c : layout.ColInfos) {
        const int i = fresh.IndexOfDbZdm(c.DbZdm);
        if (i >= 0)
            c.XSWS = fresh.ColInfos[i].XSWS;
    }
}

} // namespace

void TFrmDanJuGuanLiBase::ExecuteCmd(const TCommandInfo &Cmd)
{
    const int id = Cmd.MessageID;
    if (id == 1138) {
        CmdSettingsSaved();
        return;
    }
    if (id < 1134 || id > 1137 || Cmd.Par1.toString().compare(ZSt, Qt::CaseInsensitive) != 0)
        return;
    // Until the first page is there, it will hold every change anyway.
    if (IsSouCixianShi)
        return;
    switch (id) {
    case 1134:
        CmdAdded(Cmd);
        break;
    case 1135:
        CmdChanged(Cmd);
        break;
    case 1136:
        CmdDeleted(Cmd);
        break;
    case 1137:
        CmdSeveralChanged();
        break;
    default:
        break;
    }
}

bool TFrmDanJuGuanLiBase::CmdRow(const TCommandInfo &Cmd, DataPacket &packet, qint64 errorNumber) const
{
    if (!Cmd.NeiRon || Cmd.NeiRon->isEmpty() || Cmd.NeiRon->first().rows.isEmpty()) {
        WriteLog(QStringLiteral("命令 ") + QString::number(Cmd.MessageID) + QStringLiteral(" 没有带来单据记录"),
                 AppInfo.LogFile, errorNumber);
        return false;
    }
    packet = Cmd.NeiRon->first();
    return true;
}

void TFrmDanJuGuanLiBase::Recall(const QString &lsh)
{
    if (!lsh.isEmpty())
        Cds1->locate(u"lsh", {lsh});
}

void TFrmDanJuGuanLiBase::CmdAdded(const TCommandInfo &Cmd)
{
    if (m_searching)
        return;
    DataPacket packet;
    if (!CmdRow(Cmd, packet, kErrPacket))
        return;
    if (!Cds1->isActive()) {
        WriteLog(QStringLiteral("没有载入的页，不能追加单据"), AppInfo.LogFile, kErrAppend);
        return;
    }
    const QString previous = currentLsh();
    m_rowChangesOff = true;
    // Appended at the end of the page, whatever the order; it becomes current.
    Cds1->appendRow(valuesByName(Cds1, packet, 0));
    if (Cmd.CtrlFormHandle != handle())
        Recall(previous);
    m_rowChangesOff = false;
    ShowLines(false);
    WriteStatusLine();
}

void TFrmDanJuGuanLiBase::CmdChanged(const TCommandInfo &Cmd)
{
    if (!Cds1->isActive() || Cds1->isEmpty())
        return;
    // While searching, the search is read again: a row the person just
    // settled, voided or printed must not keep its old flags after "…成功！",
    // and one that no longer matches leaves the result and its count.
    if (m_searching) {
        LoadPageKeeping(currentLsh());
        return;
    }
    DataPacket packet;
    if (!CmdRow(Cmd, packet, kErrPacket))
        return;
    if (packet.fieldIndex(u"lsh") < 0) {
        WriteLog(QStringLiteral("单据记录没有 lsh 字段"), AppInfo.LogFile, kErrChange);
        return;
    }
    const QString lsh = packet.value(0, u"lsh").toString();
    const QString previous = currentLsh();
    m_rowChangesOff = true;
    const bool found = Cds1->locate(u"lsh", {lsh});
    if (found) {
        const int row = Cds1->recNo();
        const QVariantList values = valuesByName(Cds1, packet, 0);
        for (int f = 0; f < Cds1->fieldCount(); ++f) {
            if (packet.fieldIndex(Cds1->field(f).name) >= 0)
                Cds1->setValue(row, f, values[f]);
        }
    }
    if (Cmd.CtrlFormHandle != handle())
        Recall(previous);
    m_rowChangesOff = false;
    if (!found) {
        Recall(previous);
        return;
    }
    // The lines of the changed document are fresh when it is the one shown,
    // whichever window changed it.
    ShowLines(Cmd.CtrlFormHandle == handle() || lsh == currentLsh());
    WriteStatusLine();
}

void TFrmDanJuGuanLiBase::CmdDeleted(const TCommandInfo &Cmd)
{
    if (!Cds1->isActive() || Cds1->isEmpty())
        return;
    const QString lsh = Cmd.Par2.toString();
    const QString previous = currentLsh();
    m_rowChangesOff = true;
    const bool found = Cds1->locate(u"lsh", {lsh});
    if (found) {
        Cds1->removeRow(Cds1->recNo());
        if (Cmd.CtrlFormHandle != handle())
            Recall(previous);
    } else {
        Recall(previous);
    }
    m_rowChangesOff = false;
    if (!found)
        return;
    ShowLines(true);
    --fRecordCount;
    fPagesCount = listPageCount(fRecordCount, fRecordInAPage);
    // The last row of the last page went: show the page before it.
    if (Cds1->isEmpty() && fCurrentPage > std::max(fPagesCount, 1)) {
        fCurrentPage = std::max(fPagesCount, 1);
        if (LoadPage())
            return;
    }
    WriteStatusLine();
}

void TFrmDanJuGuanLiBase::CmdSeveralChanged()
{
    // Read again under the search in force too, so no row keeps stale flags.
    LoadPageKeeping(currentLsh());
}

void TFrmDanJuGuanLiBase::CmdSettingsSaved()
{
    if (!m_shown)
        return;
    Zbzd.SetColSortandWidthFromDbGrd(DbGrd1);
    takeDecimals(Zbzd, ZbzdSetPro);
    Zbzd.FormatCds(Cds1);
    if (!CSt.isEmpty()) {
        Cbzd.SetColSortandWidthFromDbGrd(DbGrdCb);
        takeDecimals(Cbzd, CbzdSetPro);
        Cbzd.FormatCds(CdsCb);
    }
}
