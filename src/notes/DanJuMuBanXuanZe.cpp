/*
 * Lets the user pick a template of one kind and a printer, and writes the chosen template from the
 * store to a temporary file. It reports print, preview or cancel to the caller. The lists are
 * filled after the first show, preselecting the last choices saved in the settings file. Print and
 * preview both run SelectedName, TiQuMuBan and Choose in that order, so the file exists before
 * accept() ends the modal loop. Adding, renaming and deleting change the store first and update
 * the list widget only on success.
 */
#include "DanJuMuBanXuanZe.h"

#include "notes/DaYinJiaoZhun.h"

#include "data/IniCaoZuo.h"
#include "data/My_DlgBox.h"
#include "data/SuJuMuKuai.h"
#include "notes/MuBanKu.h"
#include "platform/host/DialogHost.h"
#include "platform/host/PrinterHost.h"
#include "platform/report/Report.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr qint64 kErrList = 201104140956;
constexpr qint64 kErrRead = 201104141011;
constexpr qint64 kErrWrite = 201104141016;
constexpr qint64 kErrChange = 201104171008;
constexpr int kMaxNameLength = 10;

const QString kSection = QStringLiteral("frmDanJuMuBanXuanZe");

// Every template operation here goes through this one connection of the data module.
FbConnection &store()
{
    return Dm1->SqlConXiangGuanSeZhi;
}

} // namespace

TfrmDanJuMuBanXuanZe::TfrmDanJuMuBanXuanZe(QWidget *parent) : TFrmBase(parent)
{
    setWindowTitle(QStringLiteral("请选择打印模板"));
    sName = kSection;
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;
    resize(420, 360);

    LstMuBan = new QListWidget(this);
    LstMuBan->setObjectName(QStringLiteral("LstMuBan"));
    Cbb1 = new QComboBox(this);
    Cbb1->setObjectName(QStringLiteral("Cbb1"));
    // No button is auto-default, so Enter triggers only btnDaYin, the one default button, even
    // when another button has focus.
    auto button = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    btnDaYin = button(QStringLiteral("btnDaYin"), QStringLiteral("打印"));
    btnYuLan = button(QStringLiteral("btnYuLan"), QStringLiteral("预览"));
    btnQuXiao = button(QStringLiteral("btnQuXiao"), QStringLiteral("取消"));
    btnJiaRu = button(QStringLiteral("btnJiaRu"), QStringLiteral("加入模板"));
    btnXiuGai = button(QStringLiteral("btnXiuGai"), QStringLiteral("修改名称"));
    btnShanChu = button(QStringLiteral("btnShanChu"), QStringLiteral("删除模板"));
    btnJiaoZhun = button(QStringLiteral("btnJiaoZhun"), QStringLiteral("打印校准…"));
    btnDaYin->setDefault(true);

    auto *printerLabel = new QLabel(QStringLiteral("打印机"), this);
    printerLabel->setBuddy(Cbb1);
    auto *listLabel = new QLabel(QStringLiteral("打印模板"), this);
    listLabel->setBuddy(LstMuBan);

    auto *maintain = new QVBoxLayout;
    maintain->addWidget(btnJiaRu);
    maintain->addWidget(btnXiuGai);
    maintain->addWidget(btnShanChu);
    maintain->addStretch(1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnDaYin);
    bottom->addWidget(btnYuLan);
    bottom->addWidget(btnQuXiao);

    auto *grid = new QGridLayout(this);
    grid->addWidget(listLabel, 0, 0, 1, 2);
    grid->addWidget(LstMuBan, 1, 0);
    grid->addLayout(maintain, 1, 1);
    auto *printerRow = new QHBoxLayout;
    printerRow->addWidget(printerLabel);
    printerRow->addWidget(Cbb1, 1);
    printerRow->addWidget(btnJiaoZhun);
    grid->addLayout(printerRow, 2, 0, 1, 2);
    grid->addLayout(bottom, 3, 0, 1, 2);

    connect(btnDaYin, &QPushButton::clicked, this, &TfrmDanJuMuBanXuanZe::btnDaYinClick);
    connect(btnYuLan, &QPushButton::clicked, this, &TfrmDanJuMuBanXuanZe::btnYuLanClick);
    connect(btnQuXiao, &QPushButton::clicked, this, &TfrmDanJuMuBanXuanZe::reject);
    connect(btnJiaRu, &QPushButton::clicked, this, &TfrmDanJuMuBanXuanZe::btnJiaRuClick);
    connect(btnXiuGai, &QPushButton::clicked, this, &TfrmDanJuMuBanXuanZe::btnXiuGaiClick);
    connect(btnShanChu, &QPushButton::clicked, this, &TfrmDanJuMuBanXuanZe::btnShanChuClick);
    // Calibration uses the printer currently shown in the combo box, which may be empty.
    connect(btnJiaoZhun, &QPushButton::clicked, this, [this] { openPrintCalibration(this, Cbb1->currentText()); });
    // Double-clicking a template previews it, the same as pressing btnYuLan.
    connect(LstMuBan, &QListWidget::itemDoubleClicked, this, &TfrmDanJuMuBanXuanZe::btnYuLanClick);
}

TfrmDanJuMuBanXuanZe::~TfrmDanJuMuBanXuanZe() = default;

QString TfrmDanJuMuBanXuanZe::TempFile()
{
    return ZtInfo.Path + QStringLiteral("temp.fr3");
}

void TfrmDanJuMuBanXuanZe::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        // The lists are filled once the window is on the screen.
        QTimer::singleShot(0, this, &TfrmDanJuMuBanXuanZe::FormShowSelf);
    }
}

void TfrmDanJuMuBanXuanZe::FormShowSelf()
{
    QStringList names;
    QString error;
    if (!MuBanKu::list(store(), MuBanLeiXin, &names, &error)) {
        ShowError(QStringLiteral("取得模板列表失败！"), error, AppInfo.LogFile, kErrList);
    } else {
        LstMuBan->addItems(names);
        if (names.isEmpty()) {
            ShowTip(QStringLiteral("没有可用打印模板！"));
        } else {
            // The last template of this kind is preselected when it is still in the list;
            // otherwise the first row is.
            const QString last = IniReadStr(MuBanLeiXin + QStringLiteral("LastTemp"), kSection, fIniFile, QString());
            const qsizetype at = names.indexOf(last);
            LstMuBan->setCurrentRow(at >= 0 ? int(at) : 0);
        }
    }

    const QStringList printers = printerHost().printerNames();
    Cbb1->addItems(printers);
    // Without printers, the saved printer is not looked up. Printing then stops at the
    // empty-printer check in btnDaYinClick, while preview still goes on.
    if (printers.isEmpty()) {
        ShowTip(QStringLiteral("您电脑未安装打印机！"));
        return;
    }
    const QString lastPrinter = IniReadStr(QStringLiteral("Cbb1Text"), kSection, fIniFile, QString());
    const qsizetype at = printers.indexOf(lastPrinter);
    // When neither the saved printer nor the host's current printer is in the list, indexOf gives
    // -1 and the combo box shows no printer.
    Cbb1->setCurrentIndex(int(at >= 0 ? at : printers.indexOf(printerHost().currentPrinterName())));
}

bool TfrmDanJuMuBanXuanZe::SelectedName(QString *name)
{
    const QListWidgetItem *item = LstMuBan->currentItem();
    // A current item alone is not enough; it must also be selected.
    if (!item || !item->isSelected()) {
        dialogHost().message(QStringLiteral("提示"), QStringLiteral("请选择一个模板"), DialogHost::Icon::Information);
        return false;
    }
    *name = item->text();
    return true;
}

bool TfrmDanJuMuBanXuanZe::TiQuMuBan(const QString &name)
{
    QString error;
    // Each failure shows its own message; QueryFailed and WriteFailed are logged with different
    // codes.
    switch (MuBanKu::extract(store(), MuBanLeiXin, name, TempFile(), &error)) {
    case MuBanKu::ExtractResult::Ok:
        return true;
    case MuBanKu::ExtractResult::QueryFailed:
        ShowError(QStringLiteral("在取得打印模板时出错！"), error, AppInfo.LogFile, kErrRead);
        return false;
    case MuBanKu::ExtractResult::NotFound:
        ShowTip(QStringLiteral("打印模板不存在！"));
        return false;
    case MuBanKu::ExtractResult::WriteFailed:
        ShowError(QStringLiteral("在取得打印模板时出错！"), error, AppInfo.LogFile, kErrWrite);
        return false;
    }
    // Reached only for a value outside the listed cases.
    return false;
}

void TfrmDanJuMuBanXuanZe::Choose(const QString &name, const QString &storedName, TMuBanXuanZeJieGuo result)
{
    const QString printer = Cbb1->currentText();
    // Preview may go on with no printer. In that case neither the current printer nor Cbb1Text
    // changes.
    if (!printer.isEmpty()) {
        printerHost().setCurrentPrinterName(printer);
        IniWriteStr(QStringLiteral("Cbb1Text"), kSection, printer, fIniFile);
    }
    IniWriteStr(MuBanLeiXin + QStringLiteral("LastTemp"), kSection, name, fIniFile);
    // The file is always TempFile(), so each choice overwrites the previous extraction.
    MubanFileName = TempFile();
    MuBanMin = storedName;
    XuanZeJieGuo = result;
    accept();
}

void TfrmDanJuMuBanXuanZe::btnDaYinClick()
{
    QString name;
    if (!SelectedName(&name))
        return;
    // Checked after the selection, so a missing template is reported first.
    if (Cbb1->currentText().isEmpty()) {
        ShowTip(QStringLiteral("请选择打印机!"));
        return;
    }
    if (TiQuMuBan(name))
        Choose(name, name, MbXzDy);
}

void TfrmDanJuMuBanXuanZe::btnYuLanClick()
{
    QString name;
    if (!SelectedName(&name))
        return;
    // Preview passes the trimmed name as MuBanMin, while print passes it unchanged; both save the
    // untrimmed name as LastTemp.
    if (TiQuMuBan(name))
        Choose(name, name.trimmed(), MbXzYl);
}

void TfrmDanJuMuBanXuanZe::reject()
{
    // The empty file name tells the caller nothing was extracted; XuanZeJieGuo keeps its MbXzQx
    // default.
    MubanFileName.clear();
    TFrmBase::reject();
}

void TfrmDanJuMuBanXuanZe::btnJiaRuClick()
{
    const QString path = dialogHost().openFileName(QStringLiteral("加入模板"), QString(),
                                                   QStringLiteral("打印模板文件|*.fr3"));
    if (path.isEmpty())
        return;
    // What is stored is exactly what was checked.
    QFile file(path);
    QByteArray content;
    Report probe;
    // The file is checked twice, by path and by the bytes read, and only a file passing both is
    // stored. content holds those same bytes.
    if (!probe.loadFromFile(path) || !file.open(QIODevice::ReadOnly) ||
        !probe.loadFromData(content = file.readAll())) {
        ShowTip(QStringLiteral("此文件不是合法的打印模板文件！"));
        return;
    }
    const QString name = MuBanKu::nameFromFile(path);
    QString error;
    if (!MuBanKu::add(store(), MuBanLeiXin, name, content, &error)) {
        ShowTip(QStringLiteral("更新本地模板失败！") + error);
        return;
    }
    Dm1->dmMbJr(MuBanLeiXin, name, content);
    LstMuBan->addItem(name);
    // The new template ends up last in the list and selected.
    LstMuBan->setCurrentRow(LstMuBan->count() - 1);
}

void TfrmDanJuMuBanXuanZe::btnXiuGaiClick()
{
    QString oldName;
    if (!SelectedName(&oldName))
        return;
    QString newName = oldName;
    // A false return ends the rename with nothing changed; the name is limited to kMaxNameLength
    // (10) characters.
    if (!InputText(QStringLiteral("请输入新的模板名："), newName, QChar(), kMaxNameLength))
        return;
    // A template without a name could not be told apart in the list.
    if (newName.trimmed().isEmpty()) {
        ShowTip(QStringLiteral("模板名不能为空！"));
        return;
    }
    // An unchanged name makes no call to the store.
    if (newName == oldName)
        return;
    QString error;
    if (!MuBanKu::rename(store(), MuBanLeiXin, oldName, newName, &error)) {
        ShowError(QStringLiteral("模板修改操作出错！"), error, AppInfo.LogFile, kErrChange);
        return;
    }
    // The list item changes only after the store has accepted the rename.
    LstMuBan->currentItem()->setText(newName);
}

void TfrmDanJuMuBanXuanZe::btnShanChuClick()
{
    QString name;
    if (!SelectedName(&name) || !AskYesNo(QStringLiteral("模板被删除后将无法恢复！")))
        return;
    QString error;
    if (!MuBanKu::remove(store(), MuBanLeiXin, name, &error)) {
        ShowError(QStringLiteral("模板删除操作出错！"), error, AppInfo.LogFile, kErrChange);
        return;
    }
    // takeItem detaches the row, so it is deleted here; the first remaining template then becomes
    // current.
    delete LstMuBan->takeItem(LstMuBan->currentRow());
    if (LstMuBan->count() > 0)
        LstMuBan->setCurrentRow(0);
}
