/*
 * Builds the print window base: one report shown in an embedded preview, a toolbar for
 * redisplaying, printing, designing the template and exporting, a one-row company dataset, and two
 * script functions that every report can call. The constructor only creates widgets and
 * connections; the virtual creation steps run later in ensureCreated(), which the first show,
 * ShowReport() or ZhiJieDaYin() triggers. Every display path loads MuBanFile through
 * LoadTemplate() and then prepares the report. A design session is stored only when the template
 * file's MD5 differs after the designer closes.
 */
#include "DaYinBase.h"

#include "data/My_DlgBox.h"
#include "data/My_WenBenCuLi.h"
#include "data/SuJuMuKuai.h"
#include "notes/MuBanKu.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/host/DialogHost.h"
#include "platform/host/PrinterHost.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/designer/ReportDesigner.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Error numbers passed to WriteLog: the first for a template that fails to load, the second for a
// designed template that cannot be stored.
constexpr qint64 kErrLoadTemplate = 200909051434;
constexpr qint64 kErrStoreTemplate = 201104171102;
// The permission checked before the designer opens. Its caption is read from QuanXianNames at one
// less than this value, because the permission numbers count from 1 and the list counts from 0.
constexpr int kPermissionDesign = 8; // 打印模板管理

// The category under which FrxAddFunction() registers both script functions in the report's
// function list.
const QString kCategory = QStringLiteral("Orvane函数");

TFrmDaYinBase::DesignFunction &designFunction()
{
    // A single designer replacement shared by every print window. It starts empty, so
    // btnSheJiClick() uses designReport until setDesignFunction() sets one.
    static TFrmDaYinBase::DesignFunction function;
    return function;
}

// The amount in capitals of a script argument; an empty value counts as 0.
QString capitalsOf(const QVariant &value)
{
    // The conversion depends on the variant's type. Integers go through Decimal, strings use the
    // text overload, and a Decimal stored as a user type is converted directly. Anything else,
    // including the invalid QVariant that Params.value(0) gives when the argument is missing,
    // converts an empty Decimal.
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        // When fromInteger yields nothing, the integer is converted through the double overload
        // instead.
        if (const auto d = Decimal::fromInteger(value.toLongLong()))
            return AmountToChinese(*d);
        return AmountToChinese(value.toDouble());
    case QMetaType::Double:
        return AmountToChinese(value.toDouble());
    case QMetaType::QString:
        return AmountToChinese(QStringView(value.toString()));
    default:
        // Decimal is a user type with no case in the switch, so it is checked here before the
        // empty fallback.
        if (value.userType() == qMetaTypeId<Decimal>())
            return AmountToChinese(value.value<Decimal>());
        return AmountToChinese(Decimal());
    }
}

} // namespace

TFrmDaYinBase::TFrmDaYinBase(QWidget *parent) : TFrmBase(parent)
{
    setWindowTitle(QStringLiteral("打印基础窗口"));
    resize(900, 650);

    frxRpt1 = new Report(this);
    frxRpt1->setObjectName(QStringLiteral("frxRpt1"));
    CdsXiTonSeZhi = new ClientDataSet(this);
    CdsXiTonSeZhi->setObjectName(QStringLiteral("CdsXiTonSeZhi"));

    // Every toolbar button has autoDefault turned off, so pressing Enter in the zoom box does not
    // trigger a button.
    auto button = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    btnChongXian = button(QStringLiteral("btnChongXian"), QStringLiteral("重显报表"));
    btnDaYin = button(QStringLiteral("btnDaYin"), QStringLiteral("打印"));
    btnSheJi = button(QStringLiteral("btnSheJi"), QStringLiteral("设计模板"));
    btnDaoChu = button(QStringLiteral("btnDaoChu"), QStringLiteral("导出文件"));
    lblXianShiBiLi = new QLabel(QStringLiteral("显示比例"), this);
    lblXianShiBiLi->setObjectName(QStringLiteral("lblXianShiBiLi"));
    CbbXianShiBiLi = new QComboBox(this);
    CbbXianShiBiLi->setObjectName(QStringLiteral("CbbXianShiBiLi"));
    CbbXianShiBiLi->addItems({QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"),
                              QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                              QStringLiteral("200%"), QStringLiteral("250%"), QStringLiteral("500%")});
    // The change signal is connected only at the end of the constructor, so setting this initial
    // zoom does not call CbbXianShiBiLiChange().
    CbbXianShiBiLi->setCurrentText(QStringLiteral("100%"));
    lblXianShiBiLi->setBuddy(CbbXianShiBiLi);

    pmDaoChu = new QMenu(this);
    pmDaoChu->setObjectName(QStringLiteral("pmDaoChu"));
    // Each action is named "N" plus the extension with its first letter in upper case; for
    // example, the extension "pdf" gives "NPdf". Each captured format exports only its own type. A
    // successful export loads and prepares the report again. A failure with an empty error text
    // shows no message.
    for (const ExportFilter &filter : exportFilters()) {
        QAction *action = pmDaoChu->addAction(filter.caption);
        action->setObjectName(u'N' + filter.extension.left(1).toUpper() + filter.extension.mid(1));
        action->setVisible(filter.visibleInMenu);
        const ExportFormat format = filter.format;
        connect(action, &QAction::triggered, this, [this, format] {
            if (frxRpt1->exportReport(format, datedFileName(exportName(), QString()))) {
                ShowReport();
            } else if (!frxRpt1->errorString().isEmpty()) {
                ShowTip(frxRpt1->errorString());
            }
        });
    }

    // The toolbar ends with a stretch. addToolWidget() inserts widgets before it, so a subclass's
    // controls follow the built-in ones on the left.
    m_toolBar = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{btnChongXian, btnDaYin, btnSheJi, btnDaoChu, lblXianShiBiLi,
                                                       CbbXianShiBiLi})
        m_toolBar->addWidget(w);
    m_toolBar->addStretch(1);

    frxPreview1 = new ReportPreview(this);
    frxPreview1->setObjectName(QStringLiteral("frxPreview1"));
    frxPreview1->setReport(frxRpt1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_toolBar);
    layout->addWidget(frxPreview1, 1);

    // Script calls go to the virtual FrxRpt1UserFunction(), so subclass overrides answer them. The
    // destructor clears this handler.
    frxRpt1->setFunctionHandler([this](const QString &name, const QVariantList &args) -> QVariant {
        return FrxRpt1UserFunction(name, args);
    });

    connect(btnChongXian, &QPushButton::clicked, this, &TFrmDaYinBase::btnChongXianClick);
    connect(btnDaYin, &QPushButton::clicked, this, &TFrmDaYinBase::btnDaYinClick);
    connect(btnSheJi, &QPushButton::clicked, this, &TFrmDaYinBase::btnSheJiClick);
    connect(btnDaoChu, &QPushButton::clicked, this, &TFrmDaYinBase::btnDaoChuClick);
    connect(CbbXianShiBiLi, &QComboBox::currentTextChanged, this, &TFrmDaYinBase::CbbXianShiBiLiChange);
}

TFrmDaYinBase::~TFrmDaYinBase()
{
    // The report calls back into this window; it must not outlive its parts.
    frxRpt1->setFunctionHandler({});
}

void TFrmDaYinBase::setDesignFunction(DesignFunction function)
{
    // The replacement applies to every print window, including windows that are already open.
    designFunction() = std::move(function);
}

QString TFrmDaYinBase::AmountFunctionName()
{
    return QStringLiteral("f数字转大写金额");
}

QString TFrmDaYinBase::DigitFunctionName()
{
    return QStringLiteral("f单个整数转中文数");
}

QString TFrmDaYinBase::LoadFailedMessage()
{
    return QStringLiteral("载入模板文件失败！请重试。错误号：200909051434");
}

void TFrmDaYinBase::ensureCreated()
{
    if (m_created)
        return;
    // The flag is set before the steps run, so a step that calls ShowReport() or ensureCreated()
    // again does not restart the sequence. The company dataset is filled before FormCreateSelf(),
    // so subclasses can rely on it.
    m_created = true;
    FuChuZhi();
    FrxAddFunction();
    setWindowState(windowState() | Qt::WindowMaximized);
    FillXiTonSeZhi();
    FormCreateSelf();
}

void TFrmDaYinBase::FrxAddFunction()
{
    // The declared names must match AmountFunctionName() and DigitFunctionName(), because the
    // report's calls are matched against those names.
    frxRpt1->addFunction(QStringLiteral("function f数字转大写金额(xx: extended): string;"), kCategory,
                         QStringLiteral("数字到大写金额"));
    frxRpt1->addFunction(QStringLiteral("function f单个整数转中文数(xx: Integer): Integer;"), kCategory,
                         QStringLiteral("单个阿拉伯数字转为中文数字"));
}

void TFrmDaYinBase::FillXiTonSeZhi()
{
    CdsXiTonSeZhi->createDataSet({
        FieldDef(QStringLiteral("GSDZ"), FieldType::String, 50),
        FieldDef(QStringLiteral("LXR"), FieldType::String, 10),
        FieldDef(QStringLiteral("DH"), FieldType::String, 20),
        FieldDef(QStringLiteral("CZ"), FieldType::String, 20),
        FieldDef(QStringLiteral("YB"), FieldType::String, 20),
        FieldDef(QStringLiteral("WZ"), FieldType::String, 50),
        FieldDef(QStringLiteral("YJ"), FieldType::String, 20),
        FieldDef(QStringLiteral("Dlyh"), FieldType::String, 20),
        FieldDef(QStringLiteral("gsm"), FieldType::String, 50),
    });
    // Values are kept whole even where the settings allow longer texts than
    // the field sizes: a printed address must not lose its end.
    CdsXiTonSeZhi->appendRow({XtszInfo.GonSiDiZhi, XtszInfo.LianXiRen, XtszInfo.DianHua, XtszInfo.CuanZen,
                              XtszInfo.YouBian, XtszInfo.WangZan, XtszInfo.YouJian, CurrentUser.Name,
                              XtszInfo.GonSiMin});
    // The alias list gives each field a display name in "field=name" form, under the dataset alias
    // "系统设置".
    frxRpt1->setDataSet(QStringLiteral("系统设置"), CdsXiTonSeZhi,
                        {QStringLiteral("GSDZ=公司地址"), QStringLiteral("LXR=联系人"), QStringLiteral("DH=电话"),
                         QStringLiteral("CZ=传真"), QStringLiteral("YB=邮编"), QStringLiteral("WZ=网站"),
                         QStringLiteral("YJ=邮件"), QStringLiteral("Dlyh=当前操作员"),
                         QStringLiteral("GSM=公司名称")});
}

QVariant TFrmDaYinBase::FrxRpt1UserFunction(const QString &MethodName, const QVariantList &Params)
{
    // Names are compared without regard to case. The result is stored in fFunResult as well as
    // returned, so an override that calls the base first can keep it for names it does not answer.
    if (MethodName.compare(AmountFunctionName(), Qt::CaseInsensitive) == 0) {
        fFunResult = capitalsOf(Params.value(0));
    } else if (MethodName.compare(DigitFunctionName(), Qt::CaseInsensitive) == 0) {
        bool ok = true;
        const QVariant arg = Params.value(0);
        // A missing or null argument counts as 0. A value that does not convert sets ok to false
        // and yields empty text. For example, "7" gives DigitToChinese(7), while 12 gives "".
        const qint64 digit = arg.isValid() && !arg.isNull() ? arg.toLongLong(&ok) : 0;
        // Only -9..9 have a numeral; the table is never read outside it.
        fFunResult = ok && digit >= -9 && digit <= 9 ? DigitToChinese(digit) : QString();
    } else {
        // An unknown name yields the integer 0.
        fFunResult = 0;
    }
    return fFunResult;
}

void TFrmDaYinBase::addToolWidget(QWidget *widget)
{
    // The stretch is always the last item, so count() - 1 is its index.
    m_toolBar->insertWidget(m_toolBar->count() - 1, widget);
}

void TFrmDaYinBase::showEvent(QShowEvent *event)
{
    // Creation runs before the base show, so a subclass's layouts exist when the window is first
    // drawn.
    ensureCreated();
    TFrmBase::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored, so only the first show requested by the program prepares the report.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        ShowReport();
    }
}

bool TFrmDaYinBase::LoadTemplate()
{
    if (frxRpt1->loadFromFile(MuBanFile))
        return true;
    // The log entry carries the loader's error text and the file name.
    WriteLog(frxRpt1->errorString() + QStringLiteral(" 文件：") + MuBanFile, AppInfo.LogFile, kErrLoadTemplate);
    // Nothing of an earlier template stays on show.
    frxRpt1->setReportTemplate(ReportTemplate());
    ShowTip(LoadFailedMessage());
    return false;
}

bool TFrmDaYinBase::ShowReport()
{
    ensureCreated();
    // LoadTemplate() shows its own message, so this method only reports a failure to prepare.
    if (!LoadTemplate())
        return false;
    if (!frxRpt1->prepare()) {
        ShowTip(frxRpt1->errorString());
        return false;
    }
    return true;
}

bool TFrmDaYinBase::ZhiJieDaYin()
{
    ensureCreated();
    // The flag is reset first, so a direct print that stops early returns false even after an
    // earlier print. SetZhi() runs before the template loads.
    HasPrinted = false;
    if (!SetZhi() || !LoadTemplate())
        return false;
    if (!printerHost().hasPrinters()) {
        ShowTip(noPrinterMessage());
        return false;
    }
    HasPrinted = frxRpt1->printTo(printerHost().currentPrinterName());
    if (!HasPrinted && !frxRpt1->errorString().isEmpty())
        ShowTip(frxRpt1->errorString());
    return HasPrinted;
}

void TFrmDaYinBase::btnChongXianClick()
{
    ShowReport();
}

void TFrmDaYinBase::btnDaYinClick()
{
    if (!printerHost().hasPrinters()) {
        ShowTip(noPrinterMessage());
        return;
    }
    // A successful print ends the modal window with accept(), so the caller can read HasPrinted
    // afterwards.
    if (frxRpt1->print()) {
        HasPrinted = true;
        accept();
        return;
    }
    // An empty reason means the person cancelled the dialog: the window stays.
    if (!frxRpt1->errorString().isEmpty())
        ShowTip(frxRpt1->errorString());
}

void TFrmDaYinBase::btnSheJiClick()
{
    if (!CurrentUser.GetQuanXian(kPermissionDesign)) {
        ShowTip(QStringLiteral("此操作需要：") + QuanXianNames.value(kPermissionDesign - 1) + QStringLiteral(" 权限！"));
        return;
    }
    // A template that did not load is rebuilt on an empty page.
    if (frxRpt1->reportTemplate().pages.isEmpty())
        frxRpt1->setReportTemplate(ReportTemplate::createDefault());
    // The hash is taken before the designer opens. If the designer is closed without saving, the
    // hash stays equal, and the method only redisplays the report.
    const QString before = Md5File(MuBanFile);
    const DesignFunction &design = designFunction();
    if (design)
        design(*frxRpt1, MuBanFile, this);
    else
        designReport(*frxRpt1, MuBanFile, this);
    if (Md5File(MuBanFile) != before) {
        QFile file(MuBanFile);
        QByteArray content;
        QString reason;
        // The saved file is written to the template store first. Dm1's copy is updated by dmMbXg
        // only after that succeeds. A read or store failure is logged under kErrStoreTemplate with
        // its reason.
        bool ok = file.open(QIODevice::ReadOnly);
        if (ok) {
            content = file.readAll();
            // A template renamed or deleted meanwhile takes nothing: that
            // counts as a failure, the person must know the design is not kept.
            ok = MuBanKu::replaceContent(Dm1->SqlConXiangGuanSeZhi, MuBanLeiXin, MuBanMin, content, &reason);
        } else {
            reason = file.errorString();
        }
        if (ok) {
            Dm1->dmMbXg(MuBanLeiXin, MuBanMin, content);
        } else {
            WriteLog(reason, AppInfo.LogFile, kErrStoreTemplate);
            ShowTip(QStringLiteral("更新本地模板失败！"));
        }
    }
    // The report is always reloaded from the file, so the preview shows the designed template even
    // when storing it failed.
    ShowReport();
}

void TFrmDaYinBase::btnDaoChuClick()
{
    // The menu opens at the button's bottom-left corner, mapped to screen coordinates.
    pmDaoChu->popup(btnDaoChu->mapToGlobal(QPoint(0, btnDaoChu->height())));
}

void TFrmDaYinBase::CbbXianShiBiLiChange()
{
    // Focus moves to the preview only when the preview accepts the zoom text.
    if (frxPreview1->setZoomText(CbbXianShiBiLi->currentText()))
        frxPreview1->setFocus();
}
