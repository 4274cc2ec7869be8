#pragma once

#include "base/BaseForm.h"

class QComboBox;
class QListWidget;
class QPushButton;

// What the template selection ended with.
enum TMuBanXuanZeJieGuo : quint8 {
    MbXzDy = 0, // print directly
    MbXzYl = 1, // preview
    MbXzQx = 2, // cancelled
};

// The template selection window (caption "请选择打印模板"): the templates of
// one kind and the printers; the chosen template is written to "temp.fr3"
// in the account-set folder. Templates can be added from a file, renamed
// and deleted here. The last choice of template (key kind + "LastTemp") and
// printer ("Cbb1Text") is kept in the account set's settings file, section
// "frmDanJuMuBanXuanZe"; the chosen printer becomes this program's current
// printer.
//
//   TfrmDanJuMuBanXuanZe dlg(parent);
//   dlg.MuBanLeiXin = QStringLiteral("ShdMb");
//   dlg.ShowModal();
//   if (dlg.XuanZeJieGuo != MbXzQx) use(dlg.MuBanMin, dlg.MubanFileName);
//
// Object names: LstMuBan (the templates), Cbb1 (the printers), btnDaYin
// "打印", btnYuLan "预览", btnQuXiao "取消" (also Escape), btnJiaRu
// "加入模板", btnXiuGai "修改名称", btnShanChu "删除模板", btnJiaoZhun
// "打印校准…" beside the printers (the calibration of the printer shown).
class TfrmDanJuMuBanXuanZe : public TFrmBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfrmDanJuMuBanXuanZe(QWidget *parent = nullptr);
    ~TfrmDanJuMuBanXuanZe() override;

    QString MuBanLeiXin;   // in: the template kind
    QString MuBanMin;      // out: the chosen template's name
    QString MubanFileName; // out: the extracted template file
    TMuBanXuanZeJieGuo XuanZeJieGuo = MbXzQx;

    // The extracted file: "temp.fr3" in the open account set's folder.
    static QString TempFile();

    QListWidget *LstMuBan;
    QComboBox *Cbb1;
    QPushButton *btnDaYin;
    QPushButton *btnYuLan;
    QPushButton *btnQuXiao;
    QPushButton *btnJiaRu;
    QPushButton *btnXiuGai;
    QPushButton *btnShanChu;
    QPushButton *btnJiaoZhun;

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShowSelf();
    // The selected template's name; false (message shown) when none is selected.
    bool SelectedName(QString *name);
    // Writes the chosen template to TempFile(); false with the message shown.
    bool TiQuMuBan(const QString &name);
    // The choice is made: printer, settings, results; closes the window.
    void Choose(const QString &name, const QString &storedName, TMuBanXuanZeJieGuo result);
    void btnDaYinClick();
    void btnYuLanClick();
    void btnJiaRuClick();
    void btnXiuGaiClick();
    void btnShanChuClick();

    bool m_shown = false;
};
