/*
 * Collects the name, folder and remark of a new account set. Callers read the three public line
 * edits and HadSave after exec. OK runs TrimAllText, requires a non-empty name and folder, lowers
 * the folder's case and accepts only ASCII a–z and 0–9 in it. Only then is HadSave set and the
 * dialog accepted.
 */
#include "ZangTaoXinXi.h"

#include "data/My_DlgBox.h"
#include "data/My_WenBenCuLi.h"
#include "platform/host/WholeCharacters.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmZangTaoXinXi::TFrmZangTaoXinXi(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("账套信息"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *title = new QLabel(QStringLiteral("账套信息"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 4);
    title->setFont(f);

    Edtztm = new QLineEdit(this);
    Edtztm->setObjectName(QStringLiteral("Edtztm"));
    // The length caps of 50, 50 and 200 limit what can be typed; the checks on OK do not test
    // length.
    Edtztm->setMaxLength(50);
    EdtZtwjj = new QLineEdit(this);
    EdtZtwjj->setObjectName(QStringLiteral("EdtZtwjj"));
    EdtZtwjj->setToolTip(QStringLiteral("文件夹名只能为数字和字组组合！"));
    EdtZtwjj->setMaxLength(50);
    EdtBeiZu = new QLineEdit(this);
    EdtBeiZu->setObjectName(QStringLiteral("EdtBeiZu"));
    EdtBeiZu->setMaxLength(200);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("账套名"), Edtztm);
    form->addRow(QStringLiteral("账套文件夹名"), EdtZtwjj);
    form->addRow(QString(), new QLabel(QStringLiteral("文件夹名只能为数字和字组组合！"), this));
    form->addRow(QStringLiteral("账套备注"), EdtBeiZu);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnQueDing"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnQuXiao"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addLayout(buttons);
    keepCharactersWhole(this);
    connect(ok, &QPushButton::clicked, this, &TFrmZangTaoXinXi::btnQueDingClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmZangTaoXinXi::btnQueDingClick()
{
    TrimAllText(this);
    if (Edtztm->text().isEmpty()) {
        ShowTip(QStringLiteral("账套名不能为空！"));
        return;
    }
    if (EdtZtwjj->text().isEmpty()) {
        ShowTip(QStringLiteral("账套文件夹不能为空！"));
        return;
    }
    // Lowering comes first so that capitals pass the check below. "Shop01" becomes "shop01" and
    // passes, "shop 01" stops at the space, and a Chinese character fails on its own. The lowered
    // text is written back even when a later character fails.
    EdtZtwjj->setText(EdtZtwjj->text().toLower());
    for (const QChar c : EdtZtwjj->text()) {
        const bool asciiLetterOrDigit = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (!asciiLetterOrDigit) {
            ShowTip(QStringLiteral("账套文件夹只能使用a-z字母加0-9数字组成，大小写不限！"));
            return;
        }
    }
    // HadSave stays false on Cancel or on any failed check; the caller uses it to tell a saved
    // entry from a dismissed dialog.
    HadSave = true;
    accept();
}
