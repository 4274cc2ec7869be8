#pragma once

#include "base/BaseForm.h"
#include "data/ZoCols.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QVBoxLayout;

// How the entry window shows its note (DanJuXianShiFangShi).
enum : quint8 {
    djxsChaKan = 1,       // view a stored note
    djxsTianJia = 2,      // add a new note
    djxsFuZhiTianJia = 3, // add, starting from a copy of a stored note
    djxsXiuGai = 4,       // change a stored note
};

// What a failed save's database text means to the person: a missing handler
// or partner, a duplicate document number, a text too long for its column
// (named by tooLong, the window's own finding, when it has one), or the text
// itself after "保存到数据库失败！" (lower-cased, as compared).
QString SaveErrorMessage(const QString &errorText, const QString &tooLong = QString());

// The generic document entry window: one document with header and lines,
// for viewing, adding or changing. A document kind derives from it and
// supplies the controls, the checks and the statements; this class runs the
// show sequence, the deferred load, the save through the note store and the
// buttons.
//
// Opening: create it, set DanJuXianShiFangShi (and fLSH for modes 1, 3, 4),
// CmdFormHwnd and fIsShowModal, call ChuShiZhi(), then either ShowModal() or
// mdiHost()->addMdiChild(window).
//
// Object names: lbl1 (heading), pnl1 (the kind's controls), chkAfterSaveAdd,
// grpXiaCiQiDong with RBtnBqck / RBtnDhkck, btnBaoCun "保存",
// btnBaoCunDaYin "保存/打印" (reads "打印" in view mode), btnQuXiao "取消",
// tmr1 (the deferred start).
class TFrmDanJuXinXiBase : public TFrmBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmDanJuXinXiBase(QWidget *parent = nullptr);
    ~TFrmDanJuXinXiBase() override;

    quint8 DanJuXianShiFangShi = 0;
    QString fLSH;
    quintptr CmdFormHwnd = 0;
    QLineEdit *fDjBhEdt = nullptr;
    TLbzdSetProcedure ZbzdSetPro = nullptr;
    TLbzdSetProcedure CbzdSetPro = nullptr;
    TCols_zo Zbzd;
    TCols_zo Cbzd;
    QString zTbName;
    QString zStName;
    QString cTbName;
    QString cStName;
    QString DanJuMuBanName;
    quint8 DjShQx = 0;
    quint8 DjDyQx = 0;
    quint8 DjTjQx = 0;
    quint8 DjXgQx = 0;
    TFrmBaseClass DanJuDaYinClass = nullptr;

    // Loads the stored note fLSH into the controls; false closes the window.
    virtual bool FillCtrls() { return false; }
    // Checks the entered document before a save; false stops it (the
    // message has been shown).
    virtual bool BeforeSaveCheck() { return false; }
    // The statements that store the document; false (message shown) when
    // they cannot be built, and then nothing is saved.
    virtual bool SetSaveSql(QStringList &SqlArr);
    // The refresh query that travels with the change.
    virtual void SetCmdSql(QStringList &SqlArr);
    // The first entered text too long for its column, said for the person;
    // empty when every text fits.
    virtual QString TooLongText() const { return QString(); }
    // Prepares the controls and their word lists.
    virtual void ChuShiUi() {}
    // View mode: nothing can be edited.
    virtual void SetSelfReadOnly();
    // Empties the controls for the next new document.
    virtual void DelSelfText() {}

    // Stores the document through the note store: add in modes 2 and 3 (fLSH
    // then holds the new serial number), replace in mode 4.
    bool SaveToDb();
    // Prints the stored note fLSH through the print flow (DaYinDanJu) with
    // this kind's template kind, permission, layouts, tables and print
    // window class. The one place the print flow goes.
    virtual void DanJuDaYin();

    // The caption the window shows for the current mode ("送货单据信息 @ 添加").
    QString modeCaption() const;

protected:
    // The kind's controls go into this layout.
    QVBoxLayout *contentLayout() const { return m_content; }
    // The settings file of the open account set and the layout file of the lines.
    QString settingsFile() const { return fIniFile; }
    QString cbzdFile() const;
    // Called first when the window closes: read grids back into layouts,
    // write the kind's own settings.
    virtual void FormCloseSelf() {}
    // Called at the end of the deferred start, once the document is loaded
    // and numbered.
    virtual void AfterDeferredStart() {}
    // The number edit after a preview number was put in.
    void setPreviewNumber(const QString &number);

    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QLabel *lbl1;
    QCheckBox *chkAfterSaveAdd;
    QGroupBox *grpXiaCiQiDong;
    QRadioButton *RBtnBqck;
    QRadioButton *RBtnDhkck;
    QPushButton *btnBaoCun;
    QPushButton *btnBaoCunDaYin;
    QPushButton *btnQuXiao;
    QTimer *tmr1;

private:
    void FormShowSelf();
    void tmr1Timer();
    void btnBaoCunClick();
    void btnBaoCunDaYinClick();
    // After a successful save: stay for the next new note, or close.
    void AfterSave();
    void WriteIsShowModal();

    QVBoxLayout *m_content;
    bool m_shown = false;
    bool m_closed = false;
};
