/*
 * Provides the shared window for adding, copy-adding, viewing and editing a document, plus
 * SaveErrorMessage, which turns database errors into messages. On first show the layouts are set
 * up, the UI is built and the buttons are adjusted for the mode. A one-shot timer then loads the
 * record or fetches a new number after the window appears. Saving runs BeforeSaveCheck, then
 * SaveToDb with SQL supplied by a derived kind, then AfterSave. Save/Print prints through
 * DaYinDanJu between the save and AfterSave.
 */
#include "DanJuXinXiBase.h"

#include "data/IniCaoZuo.h"
#include "data/My_DlgBox.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuMuKuai.h"
#include "notes/DanJuDaYin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr qint64 kErrSaveLayout = 201104251530;

} // namespace

// Matching is on the lowercased text, in this order: truncation, foreign key, unique key. Example:
// "violation of FOREIGN KEY constraint ... WLDW" becomes "往来单位不存在！…". A foreign-key error naming
// neither ygzl nor wldw returns the generic prefix plus the lowercased text.
QString SaveErrorMessage(const QString &errorText, const QString &tooLong)
{
    const QString e = errorText.toLower();
    if (e.contains(u"string truncation") || e.contains(u"string right truncation")) {
        // tooLong names the field when given; an empty one gives the generic hint.
        if (tooLong.isEmpty())
            return QStringLiteral("保存到数据库失败！有一项内容超出了数据库允许的长度，请改短后再保存。");
        return QStringLiteral("保存到数据库失败！") + tooLong + QStringLiteral("，请改短后再保存。");
    }
    if (e.contains(u"foreign key")) {
        if (e.contains(u"ygzl"))
            return QStringLiteral("经手人不存在！");
        if (e.contains(u"wldw"))
            return QStringLiteral("往来单位不存在！请检查客户名称或者承运单位是否在往来单位资料中存在！");
        return QStringLiteral("保存到数据库失败！") + e;
    }
    // The engine names the violated constraint; the document number's is the
    // one a person can cause.
    if (e.contains(u"primary or unique key") || e.contains(u"unq_shdzb_djbh"))
        return QStringLiteral("单据编号重复！");
    return QStringLiteral("保存到数据库失败！") + e;
}

TFrmDanJuXinXiBase::TFrmDanJuXinXiBase(QWidget *parent) : TFrmBase(parent)
{
    setWindowTitle(QStringLiteral("单据信息基础窗口"));
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;

    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setAlignment(Qt::AlignCenter);
    QFont heading = lbl1->font();
    // The heading is bold at 1.6 times the default point size; for example, 9 pt becomes 14.4 pt.
    heading.setPointSizeF(heading.pointSizeF() * 1.6);
    heading.setBold(true);
    lbl1->setFont(heading);

    auto *pnl1 = new QWidget(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    m_content = new QVBoxLayout(pnl1);
    m_content->setContentsMargins(0, 0, 0, 0);

    chkAfterSaveAdd = new QCheckBox(QStringLiteral("保存后不关闭继续添加新记录"), this);
    chkAfterSaveAdd->setObjectName(QStringLiteral("chkAfterSaveAdd"));
    grpXiaCiQiDong = new QGroupBox(QStringLiteral("下次启动方式"), this);
    grpXiaCiQiDong->setObjectName(QStringLiteral("grpXiaCiQiDong"));
    RBtnBqck = new QRadioButton(QStringLiteral("标签窗口"), grpXiaCiQiDong);
    RBtnBqck->setObjectName(QStringLiteral("RBtnBqck"));
    RBtnDhkck = new QRadioButton(QStringLiteral("对话窗口"), grpXiaCiQiDong);
    RBtnDhkck->setObjectName(QStringLiteral("RBtnDhkck"));
    auto *radios = new QHBoxLayout(grpXiaCiQiDong);
    radios->addWidget(RBtnBqck);
    radios->addWidget(RBtnDhkck);

    btnBaoCun = new QPushButton(QStringLiteral("保存"), this);
    btnBaoCun->setObjectName(QStringLiteral("btnBaoCun"));
    btnBaoCunDaYin = new QPushButton(QStringLiteral("保存/打印"), this);
    btnBaoCunDaYin->setObjectName(QStringLiteral("btnBaoCunDaYin"));
    btnQuXiao = new QPushButton(QStringLiteral("取消"), this);
    btnQuXiao->setObjectName(QStringLiteral("btnQuXiao"));
    // Enter moves between the fields; it never presses a button that has no focus.
    for (QPushButton *b : {btnBaoCun, btnBaoCunDaYin, btnQuXiao})
        b->setAutoDefault(false);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(chkAfterSaveAdd);
    bottom->addWidget(grpXiaCiQiDong);
    bottom->addStretch(1);
    bottom->addWidget(btnBaoCun);
    bottom->addWidget(btnBaoCunDaYin);
    bottom->addWidget(btnQuXiao);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbl1);
    layout->addWidget(pnl1, 1);
    layout->addLayout(bottom);

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setSingleShot(true);
    // Single-shot at 1 ms and started at the end of FormShowSelf, so the record is loaded only
    // after the show has returned.
    tmr1->setInterval(1);
    connect(tmr1, &QTimer::timeout, this, &TFrmDanJuXinXiBase::tmr1Timer);

    connect(btnBaoCun, &QPushButton::clicked, this, &TFrmDanJuXinXiBase::btnBaoCunClick);
    connect(btnBaoCunDaYin, &QPushButton::clicked, this, &TFrmDanJuXinXiBase::btnBaoCunDaYinClick);
    connect(btnQuXiao, &QPushButton::clicked, this, &QDialog::reject);
    connect(RBtnBqck, &QRadioButton::clicked, this, &TFrmDanJuXinXiBase::WriteIsShowModal);
    connect(RBtnDhkck, &QRadioButton::clicked, this, &TFrmDanJuXinXiBase::WriteIsShowModal);
}

TFrmDanJuXinXiBase::~TFrmDanJuXinXiBase() = default;

QString TFrmDanJuXinXiBase::cbzdFile() const
{
    // Example: fConfigPath "cfg/" and sName "frmShd" give "cfg/frmShddb2.db".
    return fConfigPath + sName + QStringLiteral("db2.db");
}

QString TFrmDanJuXinXiBase::modeCaption() const
{
    // Copy-add shows the same caption as add; any other mode gives no suffix.
    switch (DanJuXianShiFangShi) {
    case djxsTianJia:
    case djxsFuZhiTianJia:
        return QStringLiteral(" @ 添加");
    case djxsChaKan:
        return QStringLiteral(" @ 查看");
    case djxsXiuGai:
        return QStringLiteral(" @ 修改");
    default:
        return QString();
    }
}

void TFrmDanJuXinXiBase::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShowSelf();
    }
}

void TFrmDanJuXinXiBase::FormShowSelf()
{
    (isMdiChild() ? RBtnBqck : RBtnDhkck)->setChecked(true);
    if (CbzdSetPro) {
        // The code defaults are set first, then overridden by the layout saved in cbzdFile().
        CbzdSetPro(Cbzd);
        Cbzd.SetFromFile(cbzdFile());
    }
    if (ZbzdSetPro)
        ZbzdSetPro(Zbzd);
    ChuShiUi();
    // Continue-adding defaults to on when nothing is saved.
    chkAfterSaveAdd->setChecked(IniReadBool(chkAfterSaveAdd->objectName(), sName, fIniFile, true));
    // Enter in a combo box moves on as in the other fields.
    for (QComboBox *box : findChildren<QComboBox *>())
        box->installEventFilter(this);

    switch (DanJuXianShiFangShi) {
    case djxsTianJia:
    case djxsFuZhiTianJia:
        break;
    case djxsChaKan:
        btnBaoCun->hide();
        chkAfterSaveAdd->hide();
        btnBaoCunDaYin->setText(QStringLiteral("打印"));
        // View mode keeps a single button, relabelled as print, and makes the fields read-only.
        SetSelfReadOnly();
        break;
    case djxsXiuGai:
        chkAfterSaveAdd->hide();
        break;
    default:
        lbl1->setText(windowTitle());
        ShowTip(QStringLiteral("载入参数选项错误！"));
        // Closed once the show has finished, so a modal loop can end.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Example: title "送货单" in edit mode becomes "送货单 @ 修改", and the heading label shows the same.
    setWindowTitle(windowTitle() + modeCaption());
    lbl1->setText(windowTitle());
    tmr1->start();
}

void TFrmDanJuXinXiBase::tmr1Timer()
{
    tmr1->stop();
    const quint8 mode = DanJuXianShiFangShi;
    // Only modes that show an existing record load it; a failed load closes the window with
    // reject.
    if (mode == djxsChaKan || mode == djxsFuZhiTianJia || mode == djxsXiuGai) {
        if (!FillCtrls()) {
            reject();
            return;
        }
    }
    if ((mode == djxsChaKan || mode == djxsXiuGai) && fDjBhEdt)
        fDjBhEdt->setReadOnly(true);
    if (mode == djxsTianJia || mode == djxsFuZhiTianJia) {
        // Add and copy-add both need a fresh number; an empty answer closes the window.
        const QString number = Dm1->dmGetNewBianHao(zTbName);
        if (number.isEmpty()) {
            ShowTip(QStringLiteral("取得新单据编号失败！"));
            reject();
            return;
        }
        setPreviewNumber(number);
    }
    AfterDeferredStart();
    markInputSaved();
}

void TFrmDanJuXinXiBase::setPreviewNumber(const QString &number)
{
    // Nothing is shown when the kind has no number field.
    if (!fDjBhEdt)
        return;
    fDjBhEdt->setText(number);
    fDjBhEdt->setReadOnly(true);
}

bool TFrmDanJuXinXiBase::SetSaveSql(QStringList &SqlArr)
{
    // The base supplies no statements and returns false, so SaveToDb stops before any database
    // call unless a derived kind overrides this.
    SqlArr.clear();
    return false;
}

void TFrmDanJuXinXiBase::SetCmdSql(QStringList &SqlArr)
{
    SqlArr.clear();
}

void TFrmDanJuXinXiBase::SetSelfReadOnly()
{
    SetAllReadOnly(this);
}

bool TFrmDanJuXinXiBase::SaveToDb()
{
    QStringList sql;
    if (!SetSaveSql(sql))
        return false;
    QStringList refresh;
    SetCmdSql(refresh);
    const bool change = DanJuXianShiFangShi == djxsXiuGai;
    // Edit sends command 1135, while add and copy-add send 1134; both carry zStName and
    // CmdFormHwnd.
    TCommandInfo cmd(change ? 1135 : 1134, zStName);
    cmd.CtrlFormHandle = CmdFormHwnd;

    QString err;
    bool ok = false;
    if (change) {
        ok = Dm1->dmDjBcU(sql, refresh, DjXgQx, cmd, zStName, fLSH, err);
    } else {
        QString newLsh;
        // A new record's lsh comes back from the data module and replaces fLSH, so a following
        // print reads the note just saved.
        ok = Dm1->dmDjbcA(sql, refresh, DjTjQx, cmd, zStName, err, newLsh);
        if (ok)
            fLSH = newLsh;
    }
    if (ok) {
        // A refresh warning in err changes nothing for the person here.
        ShowTip(QStringLiteral("保存成功！"));
        return true;
    }
    ShowTip(SaveErrorMessage(err, TooLongText()));
    return false;
}

void TFrmDanJuXinXiBase::DanJuDaYin()
{
    TDanJuDaYinCanShu canShu;
    canShu.MuBanLeiXin = DanJuMuBanName;
    canShu.DaYinQx = DjDyQx;
    canShu.ZbzdSetPro = ZbzdSetPro;
    canShu.CbzdSetPro = CbzdSetPro;
    canShu.zTbName = zTbName;
    canShu.zStName = zStName;
    canShu.cStName = cStName;
    canShu.DaYinClass = DanJuDaYinClass;
    // The mark travels as the opener's change, like the save before it.
    DaYinDanJu(canShu, fLSH, CmdFormHwnd, this);
}

void TFrmDanJuXinXiBase::btnBaoCunClick()
{
    if (!BeforeSaveCheck() || !SaveToDb())
        return;
    AfterSave();
}

void TFrmDanJuXinXiBase::btnBaoCunDaYinClick()
{
    // In view mode the button only prints and then closes, whatever the print result.
    if (DanJuXianShiFangShi == djxsChaKan) {
        DanJuDaYin();
        accept();
        return;
    }
    if (!BeforeSaveCheck() || !SaveToDb())
        return;
    // Printing comes after the save and before AfterSave, which may clear the form for the next
    // entry.
    DanJuDaYin();
    AfterSave();
}

void TFrmDanJuXinXiBase::AfterSave()
{
    const bool adding = DanJuXianShiFangShi == djxsTianJia || DanJuXianShiFangShi == djxsFuZhiTianJia;
    // Edits, and adds without continue-adding, close with accept.
    if (!adding || !chkAfterSaveAdd->isChecked()) {
        accept();
        return;
    }
    DelSelfText();
    markInputSaved();
    // The next entry gets a fresh number, as on the first load; a failure closes the window.
    const QString number = Dm1->dmGetNewBianHao(zTbName);
    if (number.isEmpty()) {
        ShowTip(QStringLiteral("取得新单据编号失败！"));
        reject();
        return;
    }
    setPreviewNumber(number);
}

void TFrmDanJuXinXiBase::WriteIsShowModal()
{
    IniWriteBool(QStringLiteral("IsShowModal"), sName, RBtnDhkck->isChecked(), fIniFile);
}

void TFrmDanJuXinXiBase::done(int result)
{
    // Asked before the closing work, so that No leaves the window as it was.
    if (!confirmClose(result))
        return;
    // m_closed limits the closing work to one run, and m_shown skips it for a window that was
    // never shown.
    if (!m_closed && m_shown) {
        m_closed = true;
        tmr1->stop();
        FormCloseSelf();
        IniWriteBool(chkAfterSaveAdd->objectName(), sName, chkAfterSaveAdd->isChecked(), fIniFile);
        WriteIsShowModal();
        QString reason;
        // A failed layout save is logged, not shown, and does not stop the close.
        if (CbzdSetPro && !Cbzd.SaveToFile(cbzdFile(), &reason))
            WriteLog(reason, AppInfo.LogFile, kErrSaveLayout);
    }
    TFrmBase::done(result);
}

void TFrmDanJuXinXiBase::keyPressEvent(QKeyEvent *event)
{
    // Enter in a field moves to the next one (buttons press themselves).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        event->accept();
        return;
    }
    TFrmBase::keyPressEvent(event);
}

bool TFrmDanJuXinXiBase::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the key before the combo box does, so Enter moves focus instead of reaching
    // the box.
    if (event->type() == QEvent::KeyPress && qobject_cast<QComboBox *>(watched)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return TFrmBase::eventFilter(watched, event);
}
