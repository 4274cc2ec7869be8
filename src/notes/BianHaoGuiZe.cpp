/*
 * A dialog for the numbering rule named by RuleName: a prefix plus digit counts for year, month,
 * day and sequence number. Shortly after the dialog is shown, one request reads the stored rule
 * and the per-day note counts, and ShowRule puts them into the controls. Each control change
 * rebuilds a sample number for today and a capacity line that warns when the busiest past period
 * had more notes than the sequence digits can number. Saving sends a delete and an insert for the
 * rule row in one call.
 */
#include "BianHaoGuiZe.h"

#include "ui_BianHaoGuiZe.h"

#include "data/BianHaoGuiZeInfo.h"
#include "data/My_DlgBox.h"
#include "data/SuJuKuCaoZuo.h"
#include "data/SuJuMuKuai.h"
#include "platform/host/Clock.h"

#include <QShowEvent>
#include <QTimer>

namespace {

constexpr int kPermissionBianHaoGuiZe = 5; // 编号规则设置
constexpr int kPermissionNone = 2;

// Digit i of the layout, or the fall-back when that character is not a digit.
int layoutDigit(const QString &layout, int i, int fallback)
{
    const QChar c = layout.at(i);
    // E.g. layout "4203" with i=2 gives 0; a letter at that position gives the fall-back.
    return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : fallback;
}

// Selects the item showing the digit; the first item when none does.
void selectDigit(QComboBox *list, int digit)
{
    const int index = list->findText(QString::number(digit));
    // findText returns -1 when the digit is absent, so the first item is chosen instead.
    list->setCurrentIndex(index >= 0 ? index : 0);
}

// How many notes of the kind were entered on each day, from the date their
// serial number (yyyymmdd…) was taken: the date their number was made on.
QString notesPerDaySql(const QString &table)
{
    // The first eight characters of lsh are read as a yyyyMMdd date; rows whose prefix is not a
    // valid date are skipped when read.
    return QStringLiteral("select substring(lsh from 1 for 8) as rq, count(*) as sl from ") + table
        + QStringLiteral(" group by 1");
}

} // namespace

TFrmBianHaoBuiZe::TFrmBianHaoBuiZe(QWidget *parent)
    : TFrmBase(parent), ui(std::make_unique<Ui::TFrmBianHaoBuiZe>()), tmr1(new QTimer(this))
{
    ui->setupUi(this);
    QFont heading = ui->lbl1->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.5);
    heading.setBold(true);
    ui->lbl1->setFont(heading);
    // Room for the longest capacity warning, wrapped.
    ui->lblRongLiang->setMinimumHeight(ui->lblRongLiang->fontMetrics().lineSpacing() * 3);
    // At least 360 pixels wide and never narrower than the laid-out size; the size is then fixed.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));

    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setSingleShot(true);
    // A 1 ms single-shot timer lets the load run from the event loop after the show has finished,
    // not inside showEvent.
    tmr1->setInterval(1);
    connect(tmr1, &QTimer::timeout, this, &TFrmBianHaoBuiZe::tmr1Timer);

    connect(ui->edtBhqz, &QLineEdit::textChanged, this, &TFrmBianHaoBuiZe::UpdateSample);
    for (QComboBox *list : {ui->cbbNws, ui->cbbYws, ui->cbbRws, ui->cbbSxhws})
        connect(list, &QComboBox::currentIndexChanged, this, &TFrmBianHaoBuiZe::UpdateSample);
    connect(ui->btn1, &QPushButton::clicked, this, &TFrmBianHaoBuiZe::btn1Click);
    connect(ui->btn2, &QPushButton::clicked, this, &TFrmBianHaoBuiZe::reject);
}

TFrmBianHaoBuiZe::~TFrmBianHaoBuiZe() = default;

void TFrmBianHaoBuiZe::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // Load once the window is on screen.
    if (!event->spontaneous())
        tmr1->start();
}

void TFrmBianHaoBuiZe::tmr1Timer()
{
    tmr1->stop();
    QList<DataPacket> data;
    if (!Dm1->dmGetSj1({QStringLiteral("select * from bhgz where STM = ") + QuotedStr(RuleName),
                        notesPerDaySql(RuleName)},
                       data, kPermissionNone)) {
        // A failed read closes the dialog as cancelled.
        reject();
        return;
    }
    m_notesPerDay.clear();
    const DataPacket &days = data.at(1);
    for (int r = 0; r < days.rows.size(); ++r) {
        const QDate day = QDate::fromString(days.value(r, u"rq").toString(), QStringLiteral("yyyyMMdd"));
        if (day.isValid())
            m_notesPerDay[day] += days.value(r, u"sl").toLongLong();
    }
    const DataPacket &rule = data.first();
    const bool found = !rule.rows.isEmpty();
    ShowRule(found, found ? rule.value(0, u"qz").toString() : QString(),
             found ? rule.value(0, u"bhw").toString() : QString());
    markInputSaved();
}

void TFrmBianHaoBuiZe::ShowRule(bool found, const QString &qz, const QString &bhw)
{
    // The window's own defaults leave the day out.
    QString layout = QStringLiteral("4203");
    ui->edtBhqz->setText(QStringLiteral("No."));
    if (found) {
        ui->edtBhqz->setText(qz);
        if (bhw.size() == 4)
            layout = bhw;
    }
    selectDigit(ui->cbbNws, layoutDigit(layout, 0, 4));
    selectDigit(ui->cbbYws, layoutDigit(layout, 1, 2));
    selectDigit(ui->cbbRws, layoutDigit(layout, 2, 0));
    const int sequence = layoutDigit(layout, 3, 3);
    // Sequence digit n selects item n-1; out of range selects the third item, e.g. "4203" picks
    // index 2.
    ui->cbbSxhws->setCurrentIndex(sequence >= 1 && sequence <= ui->cbbSxhws->count() ? sequence - 1 : 2);
    UpdateSample();
}

void TFrmBianHaoBuiZe::UpdateSample()
{
    TBianHaoGuiZeInfo rule;
    rule.QianZui = ui->edtBhqz->text();
    // Any year text other than "2" counts as 4, and any month or day text other than "2" counts as
    // 0, which leaves that part out.
    rule.Nian = ui->cbbNws->currentText() == u"2" ? 2 : 4;
    rule.Yue = ui->cbbYws->currentText() == u"2" ? 2 : 0;
    rule.Ri = ui->cbbRws->currentText() == u"2" ? 2 : 0;
    rule.Sun = ui->cbbSxhws->currentIndex() + 1;
    ui->edtSl->setText(numberWithSequence(rule, Clock::today(), 1));
    UpdateCapacity(rule);
}

void TFrmBianHaoBuiZe::UpdateCapacity(const TBianHaoGuiZeInfo &rule)
{
    // The period follows the shortest date part present: day beats month, and month beats year,
    // e.g. Yue=2 with Ri=0 gives monthly.
    const bool daily = rule.Ri == 2;
    const bool monthly = !daily && rule.Yue == 2;
    const QString every = daily ? QStringLiteral("每天") : monthly ? QStringLiteral("每月") : QStringLiteral("每年");
    const QString one = daily ? QStringLiteral("一天") : monthly ? QStringLiteral("一个月") : QStringLiteral("一年");
    const qint64 capacity = sequenceCapacity(rule);
    const qint64 busiest = busiestPeriod(rule, m_notesPerDay);
    // The warning appears only when the past peak is strictly higher; a peak equal to capacity
    // shows the plain line.
    if (busiest > capacity) {
        ui->lblRongLiang->setText(QStringLiteral("注意：本账套曾有") + one + QStringLiteral("录入 ")
                                  + QString::number(busiest) + QStringLiteral(" 张单据，多于") + every
                                  + QStringLiteral("可编的 ") + QString::number(capacity)
                                  + QStringLiteral(" 个号（再多时编号自动加长一位），建议增加顺序号位数。"));
        ui->lblRongLiang->setStyleSheet(QStringLiteral("color: red;"));
    } else {
        ui->lblRongLiang->setText(every + QStringLiteral("可编 ") + QString::number(capacity)
                                  + QStringLiteral(" 个号，再多时编号自动加长一位。"));
        ui->lblRongLiang->setStyleSheet(QString());
    }
}

void TFrmBianHaoBuiZe::btn1Click()
{
    const int year = ui->cbbNws->currentText() == u"2" ? 2 : 4;
    const int month = ui->cbbYws->currentText() == u"2" ? 2 : 0;
    const int day = ui->cbbRws->currentText() == u"2" ? 2 : 0;
    const int sequence = ui->cbbSxhws->currentIndex() + 1;
    // Packs the four digit counts into the four-character form ShowRule reads, e.g. 4, 2, 0, 3
    // gives 4203, and year 2 with the rest unchanged gives 2203.
    const QString bhw = QString::number(year * 1000 + month * 100 + day * 10 + sequence);
    const QStringList statements{
        QStringLiteral("delete from bhgz where STM = ") + QuotedStr(RuleName),
        QStringLiteral("insert into bhgz (qz,bhw,STM) values (") + QuotedStr(ui->edtBhqz->text()) + u','
            + QuotedStr(bhw) + u',' + QuotedStr(RuleName) + u')'};
    QString err;
    // On failure err carries the database message, which is tested below for the unique constraint
    // name.
    if (Dm1->dmExcSql(statements, std::nullopt, err, TCommandInfo(-1), kPermissionBianHaoGuiZe)) {
        ShowTip(QStringLiteral("单据编号规则修改成功！"));
        accept();
        return;
    }
    // Upper-cased so the constraint name matches whatever case the error text uses.
    if (err.toUpper().contains(u"UNQ1_BHGZ"))
        ShowTip(QStringLiteral("已经有其他单据使用了该前缀！单据前缀不可相同！"));
    else
        ShowTip(QStringLiteral("修改单据编号规则失败！") + err);
}
