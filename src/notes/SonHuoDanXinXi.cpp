// The delivery-note entry window: its controls, settings, word lists and
// loading a stored note. The grid logic and the save path live beside it.

#include "SonHuoDanXinXi.h"

#include "controls/MyStringGrid2.h"
#include "data/IniCaoZuo.h"
#include "data/LbzdSetPro.h"
#include "data/My_DlgBox.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuKuCaoZuo.h"
#include "data/SuJuMuKuai.h"
#include "notes/SonHuoDanDaYin.h"
#include "platform/host/Clock.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kPermissionNone = 2;
// Used when the settings hold no row count or one outside 2..kMaxStoredRowCount.
constexpr int kDefaultRowCount = 8;
constexpr int kMaxStoredRowCount = 1000;

QLabel *fieldLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// An editable box whose typed length is capped at maxLength; setBoxText may raise the cap to show
// a longer stored value whole.
QComboBox *wordBox(const QString &name, int maxLength, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // The list only suggests; Enter must not add the typed text to it.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(maxLength);
    return box;
}

// Never shown; it only carries a word list, filled by ChuShiUi like the visible boxes.
QComboBox *hiddenList(const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->hide();
    return box;
}

// A stored value longer than the field's limit is shown whole, never cut:
// a change saved afterwards must not shorten it.
void setFieldText(QLineEdit *edit, const QString &text)
{
    // QLineEdit cuts text to maxLength on setText, so the cap is raised first: a limit of 20 and a
    // stored text of 25 characters make the cap 25.
    if (text.size() > edit->maxLength())
        edit->setMaxLength(int(text.size()));
    edit->setText(text);
}

void setBoxText(QComboBox *box, const QString &text)
{
    setFieldText(box->lineEdit(), text);
    // Sets the combo's own edit text as well, so currentText() agrees with the line edit.
    box->setEditText(text);
}

// Replaces the items; the typed text stays as it was.
void setItems(QComboBox *box, const QStringList &items)
{
    // clear() drops the typed text, so it is saved before and put back after; setCurrentIndex(-1)
    // keeps the first new item from replacing it.
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->setEditText(text);
}

QStringList firstColumn(const DataPacket &packet)
{
    QStringList words;
    words.reserve(packet.rows.size());
    // A row with no columns still gives one (empty) entry, so the list keeps one word per result
    // row.
    for (const QVariantList &row : packet.rows)
        words << (row.isEmpty() ? QString() : row.first().toString());
    return words;
}

QString cellText(const QVariant &value, const TColInfo_zo &col)
{
    // A null value gives an empty cell; a Decimal in a column of kind sjlxXs with XSWS of zero or
    // more is formatted by FormatNum with XSWS places, any other Decimal by toString, and anything
    // else by QVariant::toString.
    if (value.isNull())
        return QString();
    if (value.userType() == qMetaTypeId<Decimal>()) {
        const Decimal d = value.value<Decimal>();
        return col.Sjlx == sjlxXs && col.XSWS >= 0 ? FormatNum(col.XSWS, d) : d.toString();
    }
    return value.toString();
}

} // namespace

TFrmSonHuoDanXinXi::TFrmSonHuoDanXinXi(QWidget *parent) : TFrmDanJuXinXiBase(parent)
{
    setWindowTitle(QStringLiteral("送货单据信息"));
    // Below this the grid's columns and the header fields are cut off.
    setMinimumSize(720, 480);
    resize(820, 600);
    QWidget *panel = contentLayout()->parentWidget();

    EdtDanJuBianHao = new QLineEdit(panel);
    EdtDanJuBianHao->setObjectName(QStringLiteral("EdtDanJuBianHao"));
    EdtDanJuBianHao->setMaxLength(21);
    EdtDinDanHao = new QLineEdit(panel);
    EdtDinDanHao->setObjectName(QStringLiteral("EdtDinDanHao"));
    EdtDinDanHao->setMaxLength(20);
    DtpYeWuRiQi = new QDateEdit(panel);
    DtpYeWuRiQi->setObjectName(QStringLiteral("DtpYeWuRiQi"));
    DtpYeWuRiQi->setCalendarPopup(true);
    DtpYeWuRiQi->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    CbbJinSouRen = wordBox(QStringLiteral("CbbJinSouRen"), 10, panel);
    CbbKeHuMinCen = wordBox(QStringLiteral("CbbKeHuMinCen"), 20, panel);
    EdtDanJuJinE = new QLineEdit(panel);
    EdtDanJuJinE->setObjectName(QStringLiteral("EdtDanJuJinE"));
    // The note amount is shown here, not typed; FillCtrls fills it from djje.
    EdtDanJuJinE->setReadOnly(true);
    EdtDanJuJinE->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ChkYiRuZang = new QCheckBox(QStringLiteral("已入账"), panel);
    ChkYiRuZang->setObjectName(QStringLiteral("ChkYiRuZang"));
    // It only shows the flag; settling is done from the list.
    ChkYiRuZang->setAttribute(Qt::WA_TransparentForMouseEvents);
    ChkYiRuZang->setFocusPolicy(Qt::NoFocus);
    EdtBeiZu = new QLineEdit(panel);
    EdtBeiZu->setObjectName(QStringLiteral("EdtBeiZu"));
    EdtBeiZu->setMaxLength(100);
    CbbSangPinMinCen = hiddenList(QStringLiteral("CbbSangPinMinCen"), panel);
    CbbXinHaoGuiGe = hiddenList(QStringLiteral("CbbXinHaoGuiGe"), panel);
    CbbDanWei = hiddenList(QStringLiteral("CbbDanWei"), panel);

    auto *header = new QGridLayout;
    header->addWidget(fieldLabel(QStringLiteral("单据编号"), EdtDanJuBianHao, panel), 0, 0);
    header->addWidget(EdtDanJuBianHao, 0, 1);
    header->addWidget(fieldLabel(QStringLiteral("订单号"), EdtDinDanHao, panel), 0, 2);
    header->addWidget(EdtDinDanHao, 0, 3);
    header->addWidget(fieldLabel(QStringLiteral("业务日期"), DtpYeWuRiQi, panel), 0, 4);
    header->addWidget(DtpYeWuRiQi, 0, 5);
    header->addWidget(fieldLabel(QStringLiteral("经手人"), CbbJinSouRen, panel), 1, 0);
    header->addWidget(CbbJinSouRen, 1, 1);
    header->addWidget(fieldLabel(QStringLiteral("客户名称"), CbbKeHuMinCen, panel), 1, 2);
    header->addWidget(CbbKeHuMinCen, 1, 3);
    header->addWidget(fieldLabel(QStringLiteral("单据金额"), EdtDanJuJinE, panel), 1, 4);
    auto *amount = new QHBoxLayout;
    amount->addWidget(EdtDanJuJinE, 1);
    amount->addWidget(ChkYiRuZang);
    header->addLayout(amount, 1, 5);
    header->addWidget(fieldLabel(QStringLiteral("备 注"), EdtBeiZu, panel), 2, 0);
    header->addWidget(EdtBeiZu, 2, 1, 1, 5);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);
    header->setColumnStretch(5, 1);

    btnLieSeZhi = new QPushButton(QStringLiteral(">"), panel);
    btnLieSeZhi->setObjectName(QStringLiteral("btnLieSeZhi"));
    btnJiaHang = new QPushButton(QStringLiteral("+"), panel);
    btnJiaHang->setObjectName(QStringLiteral("btnJiaHang"));
    btnJianHang = new QPushButton(QStringLiteral("-"), panel);
    btnJianHang->setObjectName(QStringLiteral("btnJianHang"));
    auto *rowButtons = new QHBoxLayout;
    for (QPushButton *b : {btnLieSeZhi, btnJiaHang, btnJianHang}) {
        b->setAutoDefault(false);
        b->setFixedWidth(28);
        rowButtons->addWidget(b);
    }
    rowButtons->addStretch(1);

    StrGrd1 = new TMyStringGrid2(panel);
    StrGrd1->setObjectName(QStringLiteral("StrGrd1"));
    StrGrd1->setProperty("Tag", 50);
    // A starting count only; ChuShiUi replaces it with the count kept in the settings.
    StrGrd1->setRowCount(11);
    StrGrd1->setDefaultRowHeight(24);
    StrGrd1->setOptions(TCustomGridMy::goFixedVertLine | TCustomGridMy::goFixedHorzLine | TCustomGridMy::goVertLine |
                        TCustomGridMy::goHorzLine | TCustomGridMy::goRangeSelect | TCustomGridMy::goColSizing |
                        TCustomGridMy::goEditing | TCustomGridMy::goTabs | TCustomGridMy::goAlwaysShowEditor |
                        TCustomGridMy::goTabAppendsRow);
    StrGrd1->setXuHaoLieBiaoTi(QStringLiteral("序号"));
    StrGrd1->setButtonWidth(0);
    StrGrd1->setDropDownRows(8);

    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    N1 = pm1->addAction(QStringLiteral("删除当前行"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = pm1->addAction(QStringLiteral("追加一行"));
    N2->setObjectName(QStringLiteral("N2"));
    StrGrd1->setPopupMenu(pm1);

    contentLayout()->addLayout(header);
    contentLayout()->addLayout(rowButtons);
    contentLayout()->addWidget(StrGrd1, 1);

    // The read-only number and amount are skipped when moving on with Tab or Enter.
    EdtDanJuBianHao->setFocusPolicy(Qt::ClickFocus);
    EdtDanJuJinE->setFocusPolicy(Qt::ClickFocus);
    // The explicit Tab order. EdtDanJuBianHao and EdtDanJuJinE are left out and have ClickFocus,
    // so they are reached only by clicking.
    QWidget *chain[] = {EdtDinDanHao, DtpYeWuRiQi, CbbJinSouRen, CbbKeHuMinCen,  EdtBeiZu,
                        btnLieSeZhi,  btnJiaHang,  btnJianHang,  StrGrd1,        chkAfterSaveAdd,
                        RBtnBqck,     RBtnDhkck,   btnBaoCun,    btnBaoCunDaYin, btnQuXiao};
    // Links each widget to the next: 15 widgets give 14 setTabOrder calls, from EdtDinDanHao to
    // btnQuXiao.
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    // Each handler captures this, which is why the destructor and SetSelfReadOnly reset them.
    StrGrd1->OnSelectCell = [this](int c, int r, bool &can) { StrGrd1SelectCell(c, r, can); };
    StrGrd1->OnExit = [this] { StrGrd1Exit(); };
    StrGrd1->OnKeyPress = [this](int &key, Qt::KeyboardModifiers m) { StrGrd1KeyPress(key, m); };
    StrGrd1->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        StrGrd1MouseDown(b, m, x, y);
    };
    StrGrd1->OnGetEditStyle = [this](int c, int r, EditStyle &s) { StrGrd1GetEditStyle(c, r, s); };
    StrGrd1->OnGetPickListitems = [this](int c, int r, QStringList &items) { StrGrd1GetPickListitems(c, r, items); };
    connect(btnLieSeZhi, &QPushButton::clicked, this, &TFrmSonHuoDanXinXi::btnLieSeZhiClick);
    connect(btnJiaHang, &QPushButton::clicked, this, &TFrmSonHuoDanXinXi::btnJiaHangClick);
    connect(btnJianHang, &QPushButton::clicked, this, &TFrmSonHuoDanXinXi::btnJianHangClick);
    connect(N1, &QAction::triggered, this, &TFrmSonHuoDanXinXi::N1Click);
    connect(N2, &QAction::triggered, this, &TFrmSonHuoDanXinXi::N2Click);

    // Openers call ChuShiZhi too; doing it here keeps a window made without
    // one usable.
    TFrmSonHuoDanXinXi::ChuShiZhi();
}

TFrmSonHuoDanXinXi::~TFrmSonHuoDanXinXi()
{
    // The grid dies after this part of the window: it must not call back into it.
    StrGrd1->OnSelectCell = {};
    StrGrd1->OnExit = {};
    StrGrd1->OnKeyPress = {};
    StrGrd1->OnMouseDown = {};
    StrGrd1->OnGetEditStyle = {};
    StrGrd1->OnGetPickListitems = {};
}

// Gives the base this kind's identity: settings section, number edit, layout procedures, tables
// and views, permission numbers, print window class and template name. It only assigns fixed
// values, so the second call, from the constructor and then from prepare, changes nothing.
void TFrmSonHuoDanXinXi::ChuShiZhi()
{
    sName = QStringLiteral("ShdXxSName");
    fDjBhEdt = EdtDanJuBianHao;
    ZbzdSetPro = ShdZbzdSetPro;
    CbzdSetPro = ShdCbzdSetPro;
    zTbName = QStringLiteral("shdzb");
    zStName = QStringLiteral("shdzb");
    cTbName = QStringLiteral("shdcb");
    cStName = QStringLiteral("shdcb");
    DjDyQx = 15;               // 送货单打印
    DjTjQx = 12;               // 送货单添加
    DjXgQx = 13;               // 送货单修改
    // The print window class the base uses when this note is printed.
    DanJuDaYinClass = &TFrmSonHuoDanDaYin::staticMetaObject;
    DanJuMuBanName = QStringLiteral("ShdMb");
}

bool TFrmSonHuoDanXinXi::isViewMode() const
{
    return DanJuXianShiFangShi == djxsChaKan;
}

void TFrmSonHuoDanXinXi::ChuShiUi()
{
    // Read from section sName of the account set's settings file, with kDefaultRowCount when
    // absent.
    int rows = IniReadInt(QStringLiteral("StrGrd1RowCount"), sName, settingsFile(), kDefaultRowCount);
    // A damaged file must not make a grid of millions of rows; long notes grow it anyway.
    if (rows < 2 || rows > kMaxStoredRowCount)
        rows = kDefaultRowCount;
    StrGrd1->setRowCount(rows);
    FillGridColumns();

    // Today's date for a new note; FillCtrls overwrites it when the stored note has a business
    // date.
    DtpYeWuRiQi->setDate(Clock::today());
    CbbKeHuMinCen->setFocus();
    // Defaults the handler to the signed-in user; setItems below keeps this text when it fills the
    // list.
    setBoxText(CbbJinSouRen, CurrentUser.Name);

    // In view mode nothing is edited, so the word lists are not fetched.
    if (isViewMode())
        return;
    QList<DataPacket> lists;
    // All five lists in one call; their order in lists is the order of the queries. The size check
    // keeps the five indexes below in range when fewer results come back.
    if (!Dm1->dmGetSj1({QStringLiteral("select ygxm from czy order by ygxm"),
                        QStringLiteral("select khmc from khmc order by xh asc"),
                        QStringLiteral("select spmc from spmc order by xh asc"),
                        QStringLiteral("select xhgg from xhgg order by xh asc"),
                        QStringLiteral("select cydw from cydw order by xh asc")},
                       lists, kPermissionNone) ||
        lists.size() != 5) {
        // The boxes then have no suggestions, but typing still works and the window stays open.
        ShowTip(QStringLiteral("取常用词列表失败！"));
        return;
    }
    setItems(CbbJinSouRen, firstColumn(lists[0]));
    setItems(CbbKeHuMinCen, firstColumn(lists[1]));
    setItems(CbbSangPinMinCen, firstColumn(lists[2]));
    setItems(CbbXinHaoGuiGe, firstColumn(lists[3]));
    setItems(CbbDanWei, firstColumn(lists[4]));
}

bool TFrmSonHuoDanXinXi::FillCtrls()
{
    // Lines in their stored order: the storage order of rows is not theirs.
    QList<DataPacket> data;
    // The select lists come from the header and line layouts, so only the fields those layouts
    // name are read.
    if (!Dm1->dmGetSj1(
            {Zbzd.GetSql() + QStringLiteral(" from ") + zStName + QStringLiteral(" where lsh = ") + QuotedStr(fLSH),
             Cbzd.GetSql() + QStringLiteral(" from ") + cStName + QStringLiteral(" where lsh = ") + QuotedStr(fLSH) +
                 QStringLiteral(" order by xh")},
            data, kPermissionNone) ||
        data.size() != 2)
        return false;
    const DataPacket &zb = data[0];
    // No row and more than one row are both treated as a note that does not exist.
    if (zb.rows.size() != 1) {
        ShowTip(QStringLiteral("此记录在数据库中不存在！"));
        return false;
    }
    setFieldText(EdtDanJuBianHao, zb.value(0, u"djbh").toString());
    const QVariant ywrq = zb.value(0, u"ywrq");
    // A null business date keeps the date ChuShiUi set.
    if (ywrq.isValid() && !ywrq.isNull())
        DtpYeWuRiQi->setDate(ywrq.toDate());
    setBoxText(CbbJinSouRen, zb.value(0, u"jsr").toString());
    setBoxText(CbbKeHuMinCen, zb.value(0, u"khmc").toString());
    setFieldText(EdtDinDanHao, zb.value(0, u"ddh").toString());
    setFieldText(EdtBeiZu, zb.value(0, u"bz").toString());
    const QVariant djje = zb.value(0, u"djje");
    // Shown with the system's amount places; a value that is not a Decimal, such as null, shows as
    // a formatted zero.
    EdtDanJuJinE->setText(
        FormatNum(XtszInfo.JinEXiaoSu, djje.userType() == qMetaTypeId<Decimal>() ? djje.value<Decimal>() : Decimal()));
    // Only a stored 1 checks the box; null reads as 0 through toLongLong and leaves it clear.
    ChkYiRuZang->setChecked(zb.value(0, u"yrz").toLongLong() == 1);

    const DataPacket &cb = data[1];
    // Row 0 holds headings, so n lines need n + 1 rows: 12 lines on an 8-row grid give 13 rows.
    // The grid grows here but never shrinks.
    if (cb.rows.size() + 1 > StrGrd1->rowCount())
        StrGrd1->setRowCount(int(cb.rows.size()) + 1);
    for (int k = 0; k < cb.rows.size(); ++k) {
        for (int col = 1; col < StrGrd1->colCount(); ++col) {
            // Columns are matched by the heading text in row 0, so values land in the right column
            // whatever the column order; column 0 and headings the layout does not know are
            // skipped.
            const int li = Cbzd.IndexOfCxXsm(StrGrd1->cell(col, 0));
            if (li < 0)
                continue;
            const TColInfo_zo &info = Cbzd.ColInfos[li];
            StrGrd1->setCell(col, k + 1, cellText(cb.value(k, info.DbZdm), info));
        }
    }
    return true;
}

void TFrmSonHuoDanXinXi::AfterDeferredStart()
{
    MoveToJinE();
}

void TFrmSonHuoDanXinXi::SetSelfReadOnly()
{
    // Base first, then the grid: with the editor callbacks, the popup menu and the editing options
    // gone, cells can still be selected but not changed, nor rows added or removed.
    TFrmDanJuXinXiBase::SetSelfReadOnly();
    StrGrd1->OnGetEditStyle = {};
    StrGrd1->OnSelectCell = {};
    StrGrd1->OnEditButtonClick = {};
    StrGrd1->setPopupMenu(nullptr);
    // Each flag is masked off separately, so the other options stay as they were.
    StrGrd1->setOptions(StrGrd1->options() & ~TCustomGridMy::Options(TCustomGridMy::goEditing) &
                        ~TCustomGridMy::Options(TCustomGridMy::goAlwaysShowEditor) &
                        ~TCustomGridMy::Options(TCustomGridMy::goTabAppendsRow));
}

void TFrmSonHuoDanXinXi::DelSelfText()
{
    // The business date stays for the next note.
    const QDate date = DtpYeWuRiQi->date();
    // ClearAllText empties every text control of the window, so the date is saved before and
    // restored, and the handler is reset to the signed-in user as in ChuShiUi.
    ClearAllText(this);
    DtpYeWuRiQi->setDate(date);
    StrGrd1->DelContent();
    ChkYiRuZang->setChecked(false);
    setBoxText(CbbJinSouRen, CurrentUser.Name);
}

QStringList TFrmSonHuoDanXinXi::inputState() const
{
    // What a person can type, as a list: the header texts, then each non-empty cell as
    // "col,row=text", for example "2,3=螺丝". Two states are equal exactly when the entered content
    // is the same; EdtDanJuBianHao is left out.
    QStringList state{EdtDinDanHao->text(), DtpYeWuRiQi->date().toString(Qt::ISODate), CbbJinSouRen->currentText(),
                      CbbKeHuMinCen->currentText(), EdtBeiZu->text()};
    // Cells by position, so that an empty row added changes nothing.
    for (int row = 1; row < StrGrd1->rowCount(); ++row) {
        for (int col = 1; col < StrGrd1->colCount(); ++col) {
            const QString text = StrGrd1->cell(col, row);
            if (!text.isEmpty())
                state << QString::number(col) + u',' + QString::number(row) + u'=' + text;
        }
    }
    return state;
}

void TFrmSonHuoDanXinXi::FormCloseSelf()
{
    // Column order and widths go back into the line layout, so the next window shows the grid as
    // it was left.
    Cbzd.SetColSortAndWidthFromStrGrd(StrGrd1);
    // The count saved includes rows a long note added; ChuShiUi's range check resets a count above
    // kMaxStoredRowCount.
    IniWriteInt(QStringLiteral("StrGrd1RowCount"), sName, StrGrd1->rowCount(), settingsFile());
}

bool ShdXxIsShowModal()
{
    // The same section as sName in ChuShiZhi; true, so modal, when the file has no value.
    return IniReadBool(QStringLiteral("IsShowModal"), QStringLiteral("ShdXxSName"), ZtInfo.IniFile, true);
}

namespace {

// Sets the fields the base's opening sequence needs before ChuShiZhi: mode, serial number, opener
// and modality.
void prepare(TFrmSonHuoDanXinXi *w, quint8 mode, const QString &lsh, quintptr opener, bool modal)
{
    w->DanJuXianShiFangShi = mode;
    w->fLSH = lsh;
    w->CmdFormHwnd = opener;
    w->fIsShowModal = modal;
    w->ChuShiZhi();
}

} // namespace

int ShowSonHuoDanXinXiModal(quint8 mode, const QString &lsh, quintptr opener, QWidget *parent)
{
    // The window lives on the stack and is destroyed when ShowModal returns its result.
    TFrmSonHuoDanXinXi w(parent);
    prepare(&w, mode, lsh, opener, true);
    return w.ShowModal();
}

TFrmSonHuoDanXinXi *OpenSonHuoDanXinXiTab(quint8 mode, const QString &lsh, quintptr opener)
{
    auto *w = new TFrmSonHuoDanXinXi;
    prepare(w, mode, lsh, opener, false);
    // Without an MDI host the window is shown as its own top-level window.
    if (mdiHost())
        mdiHost()->addMdiChild(w);
    else
        w->show();
    return w;
}
