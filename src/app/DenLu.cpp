/*
 * Builds the sign-in dialog and runs it in two steps. On its first show it defers to Timer1Timer,
 * which reads the two remembered switches and the last name from the chosen account set's ini file
 * (ZtInfo.IniFile), and fills the name list through Dm1 when auto-load is ticked. OK sends the
 * name and the MD5 of the password to Dm1 for checking. Only on success does it write the last
 * name and both switches back, set CanLogin and accept. ZtInfo.IniFile must therefore point at the
 * account set before the dialog is shown.
 */
#include "DenLu.h"

#include "data/IniCaoZuo.h"
#include "data/My_Classes.h"
#include "data/My_DlgBox.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuMuKuai.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("FrmDenLu");
}

TFrmDenLu::TFrmDenLu(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("登录到系统"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *title = new QLabel(QStringLiteral("登录到系统"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 4);
    title->setFont(f);

    cbb1 = new QComboBox(this);
    cbb1->setObjectName(QStringLiteral("cbb1"));
    cbb1->setEditable(true);
    // Typed names are not added to the list; the typed text is only read back as the current text
    // when OK is pressed.
    cbb1->setInsertPolicy(QComboBox::NoInsert);
    edt2 = new QLineEdit(this);
    edt2->setObjectName(QStringLiteral("edt2"));
    edt2->setEchoMode(QLineEdit::Password);
    chkAutoLoad = new QCheckBox(QStringLiteral("自动载入用户名列表"), this);
    chkAutoLoad->setObjectName(QStringLiteral("chkAutoLoad"));
    chkAutoFill = new QCheckBox(QStringLiteral("自动填入上次登录名"), this);
    chkAutoFill->setObjectName(QStringLiteral("chkAutoFill"));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnQueDing"));
    // As the default button, Enter in either field starts the sign-in check.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnQuXiao"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户名"), cbb1);
    form->addRow(QStringLiteral("密码"), edt2);
    form->addRow(QString(), new QLabel(QStringLiteral("默认密码为空。"), this));
    auto *checks = new QHBoxLayout;
    checks->addWidget(chkAutoLoad);
    checks->addWidget(chkAutoFill);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addLayout(checks);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TFrmDenLu::btnQueDingClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmDenLu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        // Loading runs once, just after the first show, so the dialog is on screen before the list
        // is fetched. Later shows neither reload the list nor add its items twice.
        QTimer::singleShot(1, this, &TFrmDenLu::Timer1Timer);
    }
}

void TFrmDenLu::Timer1Timer()
{
    // The switch counts as ticked when the ini file holds no value for it.
    chkAutoLoad->setChecked(IniReadBool(QStringLiteral("ChkAutoLoad"), kSection, ZtInfo.IniFile, true));
    QStringList names;
    if (chkAutoLoad->isChecked()) {
        QString xml;
        // On a failed fetch the method returns here, so the auto-fill switch, the last name and
        // the focus are left as the constructor set them.
        if (!Dm1->dmGetUserNameList(xml)) {
            ShowTip(QStringLiteral("取得用户列表失败！"));
            return;
        }
        const auto packet = DataPacket::fromXml(xml);
        // A null packet gives no rows, so the list stays empty.
        for (int r = 0; packet && r < packet->rows.size(); ++r)
            names << packet->value(r, u"ygxm").toString();
        cbb1->addItems(names);
    } else {
        // Without the list the name is typed freely.
        cbb1->setEditable(true);
        cbb1->setMaxVisibleItems(0);
    }
    // The key spellings "ChkAutoLoad" and "chkAutoFill" differ in case, and the writes in
    // btnQueDingClick use the same spellings; the two must stay matched.
    chkAutoFill->setChecked(IniReadBool(QStringLiteral("chkAutoFill"), kSection, ZtInfo.IniFile, true));
    cbb1->setEditText(chkAutoFill->isChecked() ? IniReadStr(QStringLiteral("LastUser"), kSection, ZtInfo.IniFile, QString())
                                               : QString());
    // A remembered name missing from the loaded list is cleared. For example, LastUser "wang" with
    // the list {"li", "zhao"} leaves the name box empty.
    if (chkAutoLoad->isChecked() && !names.contains(cbb1->currentText()))
        cbb1->setEditText(QString());
    // Focus goes to the first field the user still has to fill.
    if (cbb1->currentText().isEmpty())
        cbb1->setFocus();
    else
        edt2->setFocus();
}

void TFrmDenLu::btnQueDingClick()
{
    QString reason;
    // Only the MD5 text of the password is passed on, and an empty password is hashed too. A
    // refusal with an empty reason shows nothing and leaves the dialog open.
    if (!Dm1->dmDenLuYanZen(cbb1->currentText(), Md5Str(edt2->text()), reason)) {
        if (!reason.isEmpty())
            ShowTip(reason);
        return;
    }
    // Settings are written only after a successful check, so a failed attempt leaves the stored
    // name and switches unchanged.
    IniWriteStr(QStringLiteral("LastUser"), kSection, CurrentUser.Name, ZtInfo.IniFile);
    IniWriteBool(QStringLiteral("ChkAutoLoad"), kSection, chkAutoLoad->isChecked(), ZtInfo.IniFile);
    IniWriteBool(QStringLiteral("chkAutoFill"), kSection, chkAutoFill->isChecked(), ZtInfo.IniFile);
    // Set before accept, so the flag already holds when the caller's exec returns.
    CanLogin = true;
    accept();
}
