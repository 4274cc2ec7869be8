/*
 * Keeps a print calibration for each printer (offsets in millimetres and horizontal and vertical
 * scales) as integer tenths in the program's ini file. It also builds a printable calibration page
 * with rulers and crosshairs and provides the window that edits these values. read() and write()
 * convert between PrintCalibration and the stored tenths, and both apply bounded(). install()
 * registers read() as the calibration source. The window reloads the values whenever the printer
 * changes, saves them on 保存, and saves them again before printing the calibration page with the
 * same values.
 */
#include "DaYinJiaoZhun.h"

#include "data/IniCaoZuo.h"
#include "data/My_Classes.h"
#include "data/My_DlgBox.h"
#include "platform/host/PrinterHost.h"
#include "platform/report/Report.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace DaYinJiaoZhun {

namespace {

const QString kSection = QStringLiteral("DaYinJiaoZhun");

// The printer name is percent-encoded, so spaces, slashes or backslashes in it cannot split the
// key. For example, "HP 1020" gives "HP%201020/PianYiX".
QString key(const QString &printer, const char16_t *value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(printer)) + u'/' + QStringView(value).toString();
}

double tenths(const QString &printer, const char16_t *value, int def)
{
    // A stored integer becomes tenths. For example, 15 becomes 1.5 mm, and a stored scale of 1015
    // becomes 101.5, which read() divides by 100 to get 1.015.
    return IniReadInt(key(printer, value), kSection, AppInfo.IniFile, def) / 10.0;
}

ReportObject line(const QString &name, double x1, double y1, double x2, double y2, double width = 0.3)
{
    // The endpoints become a position and a signed extent, so a horizontal line has height 0.
    ReportObject o;
    o.kind = ObjectKind::Line;
    o.name = name;
    o.left = x1;
    o.top = y1;
    o.width = x2 - x1;
    o.height = y2 - y1;
    o.lineWidth = width;
    return o;
}

ReportObject label(const QString &name, double x, double y, double w, double h, const QString &text, double size)
{
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.name = name;
    o.left = x;
    o.top = y;
    o.width = w;
    o.height = h;
    o.text = text;
    o.fontSize = size;
    o.vAlign = VAlign::Center;
    return o;
}

// Text objects take [expressions]: brackets in a printer's name stay text.
QString literal(QString text)
{
    // For example, "HP [2]" becomes "HP ［2］".
    return text.replace(u'[', u'［').replace(u']', u'］');
}

} // namespace

PrintCalibration read(const QString &printer)
{
    // The defaults, 0 offsets and 1000 for the scales, give a scale of 1.0, so a printer without
    // keys prints unchanged. bounded() limits whatever the ini file holds.
    PrintCalibration c;
    c.offsetX = tenths(printer, u"PianYiX", 0);
    c.offsetY = tenths(printer, u"PianYiY", 0);
    c.scaleX = tenths(printer, u"BiLiX", 1000) / 100;
    c.scaleY = tenths(printer, u"BiLiY", 1000) / 100;
    return c.bounded();
}

bool write(const QString &printer, const PrintCalibration &calibration)
{
    const PrintCalibration c = calibration.bounded();
    const auto put = [&](const char16_t *value, double v) {
        // Values are rounded to the nearest tenth, so 1.26 mm is stored as 13 and reads back as
        // 1.3. The && chain stops at the first failed write, and keys written before it stay
        // written.
        return IniWriteInt(key(printer, value), kSection, int(std::lround(v * 10)), AppInfo.IniFile);
    };
    return put(u"PianYiX", c.offsetX) && put(u"PianYiY", c.offsetY) && put(u"BiLiX", c.scaleX * 100) &&
           put(u"BiLiY", c.scaleY * 100);
}

void install()
{
    setPrintCalibrationSource(&read);
}

const QList<Paper> &papers()
{
    // The forms' true lengths: half and a third of 11 inches.
    static const QList<Paper> list = {{QStringLiteral("241×140 连续纸"), 241, 139.7},
                                      {QStringLiteral("241×93 连续纸"), 241, 93.13},
                                      {QStringLiteral("A4"), 210, 297}};
    // The combo box CbbZhiZhang lists the papers in this order, and printPage() picks the paper by
    // that index.
    return list;
}

QList<QPointF> crosshairs(const Paper &paper)
{
    // The crosshairs sit 40 mm in from the left, right and top edges and 25 mm up from the bottom.
    // On A4 they are at (40,40), (170,40), (40,272) and (170,272).
    return {QPointF(40, 40), QPointF(paper.width - 40, 40), QPointF(40, paper.height - 25),
            QPointF(paper.width - 40, paper.height - 25)};
}

ReportTemplate calibrationPage(const QString &printer, const PrintCalibration &calibration, const Paper &paper)
{
    ReportTemplate t = ReportTemplate::createDefault();
    t.name = QStringLiteral("打印校准页");
    ReportPage &page = t.pages[0];
    page.paper = QStringLiteral("Custom");
    page.paperWidth = paper.width;
    page.paperHeight = paper.height;
    // With zero margins, object positions are measured from the paper's corner, which matches the
    // coordinates printed next to the crosshairs.
    page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = 0;
    ReportBand band;
    band.kind = BandKind::ReportTitle;
    band.name = QStringLiteral("ReportTitle1");
    band.height = paper.height - 1;
    QList<ReportObject> &o = band.objects;

    // Rulers: a tick every 10 mm, a longer one every 50 mm, numbered.
    constexpr double kRuler = 10;
    // The top ruler always runs from 10 to 210 mm, whatever the paper's width. The left ruler
    // stops 10 mm above the bottom edge.
    o << line(QStringLiteral("ChiShang"), kRuler, kRuler, 210, kRuler);
    o << line(QStringLiteral("ChiZuo"), kRuler, kRuler, kRuler, paper.height - 10);
    // Ticks start at 20 because 10 is the rulers' corner. Multiples of 50 get 4 mm ticks and the
    // others get 2 mm. Labels appear at 50, 100, 150, 200 and at the ruler's end, 210.
    for (int mm = 20; mm <= 210; mm += 10) {
        const double len = mm % 50 == 0 ? 4 : 2;
        o << line(QStringLiteral("KeDuX%1").arg(mm), mm, kRuler, mm, kRuler + len, 0.2);
        if (mm % 50 == 0 || mm == 210)
            o << label(QStringLiteral("BiaoX%1").arg(mm), mm - 5, kRuler + 4, 10, 4, QString::number(mm), 7);
    }
    // On the 93.13 mm paper, ticks run from 20 to 80 and only 50 is labelled.
    for (int mm = 20; mm <= paper.height - 10; mm += 10) {
        const double len = mm % 50 == 0 ? 4 : 2;
        o << line(QStringLiteral("KeDuY%1").arg(mm), kRuler, mm, kRuler + len, mm, 0.2);
        if (mm % 50 == 0)
            o << label(QStringLiteral("BiaoY%1").arg(mm), kRuler + 4.5, mm - 2, 10, 4, QString::number(mm), 7);
    }
    const QList<QPointF> marks = crosshairs(paper);
    for (int i = 0; i < marks.size(); ++i) {
        const QPointF p = marks[i];
        o << line(QStringLiteral("ShiZiH%1").arg(i), p.x() - 5, p.y(), p.x() + 5, p.y());
        o << line(QStringLiteral("ShiZiV%1").arg(i), p.x(), p.y() - 5, p.x(), p.y() + 5);
        // Each label sits above and to the right of its crosshair's centre and gives the centre's
        // coordinates.
        o << label(QStringLiteral("ShiZiBiao%1").arg(i), p.x() + 1.5, p.y() - 5.5, 30, 4,
                   QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()), 7);
    }
    // The text column keeps 60 mm free on each side, which leaves 90 mm on A4.
    const double textLeft = 60, textWidth = paper.width - 2 * textLeft;
    o << label(QStringLiteral("BiaoTi"), textLeft, 25, textWidth, 7, QStringLiteral("打印校准页"), 14);
    o.last().hAlign = HAlign::Center;
    o << label(QStringLiteral("DaYinJi"), textLeft, 33, textWidth, 5, QStringLiteral("打印机：") + literal(printer), 9);
    // Scales are shown as percentages with one decimal, matching the spin boxes.
    o << label(QStringLiteral("ZhiZhi"), textLeft, 38, textWidth, 5,
               QStringLiteral("水平偏移 %1 mm　垂直偏移 %2 mm　水平比例 %3%　垂直比例 %4%")
                   .arg(calibration.offsetX, 0, 'f', 1)
                   .arg(calibration.offsetY, 0, 'f', 1)
                   .arg(calibration.scaleX * 100, 0, 'f', 1)
                   .arg(calibration.scaleY * 100, 0, 'f', 1),
               9);
    // For example, if the top ruler measures 202 mm at a 100% scale, the new scale is 100 × 200 /
    // 202 ≈ 99.0%.
    o << label(QStringLiteral("ShuoMing"), textLeft, 44, textWidth, 14,
               QStringLiteral("用直尺量出各十字中心到纸张左边和上边的距离：比标注值大则把偏移减去差值，小则加上；"
                              "量出上边标尺 10 到 210 的长度：不是 200 mm 时，水平比例乘以 200 再除以量得的长度。"),
               8);
    // The single title band replaces the default template's bands.
    page.bands = {band};
    return t;
}

} // namespace DaYinJiaoZhun

TFrmDaYinJiaoZhun::TFrmDaYinJiaoZhun(QWidget *parent) : TFrmBase(parent)
{
    setWindowTitle(QStringLiteral("打印校准"));
    sName = QStringLiteral("FrmDaYinJiaoZhun");
    fIniFile = AppInfo.IniFile;
    fConfigPath = AppInfo.SetPath;

    auto spin = [this](const QString &name, double min, double max, double value, const QString &suffix) {
        auto *s = new QDoubleSpinBox(this);
        s->setObjectName(name);
        s->setDecimals(1);
        s->setSingleStep(0.1);
        s->setRange(min, max);
        s->setValue(value);
        s->setSuffix(suffix);
        return s;
    };
    CbbDaYinJi = new QComboBox(this);
    CbbDaYinJi->setObjectName(QStringLiteral("CbbDaYinJi"));
    CbbDaYinJi->addItems(printerHost().printerNames());
    // The spin box ranges come from PrintCalibration's limits, and scales are entered as
    // percentages.
    const double maxOffset = PrintCalibration::MaxOffsetMm;
    SpnPianYiX = spin(QStringLiteral("SpnPianYiX"), -maxOffset, maxOffset, 0, QStringLiteral(" mm"));
    SpnPianYiY = spin(QStringLiteral("SpnPianYiY"), -maxOffset, maxOffset, 0, QStringLiteral(" mm"));
    SpnBiLiX = spin(QStringLiteral("SpnBiLiX"), PrintCalibration::MinScale * 100, PrintCalibration::MaxScale * 100, 100,
                    QStringLiteral(" %"));
    SpnBiLiY = spin(QStringLiteral("SpnBiLiY"), PrintCalibration::MinScale * 100, PrintCalibration::MaxScale * 100, 100,
                    QStringLiteral(" %"));
    CbbZhiZhang = new QComboBox(this);
    CbbZhiZhang->setObjectName(QStringLiteral("CbbZhiZhang"));
    for (const DaYinJiaoZhun::Paper &paper : DaYinJiaoZhun::papers())
        CbbZhiZhang->addItem(paper.name);
    auto button = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    btnDaYinJiaoZhunYe = button(QStringLiteral("btnDaYinJiaoZhunYe"), QStringLiteral("打印校准页"));
    btnBaoCun = button(QStringLiteral("btnBaoCun"), QStringLiteral("保存"));
    btnGuanBi = button(QStringLiteral("btnGuanBi"), QStringLiteral("关闭"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("打印机"), CbbDaYinJi);
    form->addRow(QStringLiteral("水平偏移（右移为正）"), SpnPianYiX);
    form->addRow(QStringLiteral("垂直偏移（下移为正）"), SpnPianYiY);
    form->addRow(QStringLiteral("水平比例"), SpnBiLiX);
    form->addRow(QStringLiteral("垂直比例"), SpnBiLiY);
    form->addRow(QStringLiteral("校准页纸张"), CbbZhiZhang);
    auto *hint = new QLabel(QStringLiteral("偏移和比例只用于打印到此打印机，不影响预览和导出的文件。"), this);
    hint->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDaYinJiaoZhunYe);
    buttons->addStretch(1);
    buttons->addWidget(btnBaoCun);
    buttons->addWidget(btnGuanBi);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addLayout(buttons);

    // The printer is chosen before currentTextChanged is connected, so construction loads the
    // values only once.
    setPrinter(printerHost().currentPrinterName());
    connect(CbbDaYinJi, &QComboBox::currentTextChanged, this, &TFrmDaYinJiaoZhun::load);
    // The window closes only when saving succeeds.
    connect(btnBaoCun, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(btnGuanBi, &QPushButton::clicked, this, &TFrmDaYinJiaoZhun::reject);
    connect(btnDaYinJiaoZhunYe, &QPushButton::clicked, this, &TFrmDaYinJiaoZhun::printPage);
}

TFrmDaYinJiaoZhun::~TFrmDaYinJiaoZhun() = default;

void TFrmDaYinJiaoZhun::setPrinter(const QString &printer)
{
    // An unknown name leaves the selection unchanged, and the values of the selected printer are
    // loaded. After construction, a change of index also fires the connected load, so the values
    // are read twice.
    const int at = CbbDaYinJi->findText(printer);
    if (at >= 0)
        CbbDaYinJi->setCurrentIndex(at);
    load();
}

PrintCalibration TFrmDaYinJiaoZhun::values() const
{
    PrintCalibration c;
    c.offsetX = SpnPianYiX->value();
    c.offsetY = SpnPianYiY->value();
    // Percentages become factors; for example, 101.5 becomes 1.015. write() applies the limits.
    c.scaleX = SpnBiLiX->value() / 100;
    c.scaleY = SpnBiLiY->value() / 100;
    return c;
}

void TFrmDaYinJiaoZhun::load()
{
    // With no printers the name is empty, and the default values show.
    const PrintCalibration c = DaYinJiaoZhun::read(CbbDaYinJi->currentText());
    SpnPianYiX->setValue(c.offsetX);
    SpnPianYiY->setValue(c.offsetY);
    SpnBiLiX->setValue(c.scaleX * 100);
    SpnBiLiY->setValue(c.scaleY * 100);
}

bool TFrmDaYinJiaoZhun::save()
{
    const QString printer = CbbDaYinJi->currentText();
    // An empty name would store keys without a printer, so saving stops here.
    if (printer.isEmpty()) {
        ShowTip(noPrinterMessage());
        return false;
    }
    if (!DaYinJiaoZhun::write(printer, values())) {
        ShowTip(QStringLiteral("保存打印校准失败：无法写入 ") + AppInfo.IniFile);
        return false;
    }
    return true;
}

void TFrmDaYinJiaoZhun::printPage()
{
    // Saving first means the page is printed with the values now stored for this printer.
    if (!save())
        return;
    const QString printer = CbbDaYinJi->currentText();
    // currentIndex() is −1 when the list is empty, so it is raised to 0. papers().value() returns
    // an empty Paper for an index it does not hold.
    const int paper = std::max(0, CbbZhiZhang->currentIndex());
    Report report;
    report.setReportTemplate(DaYinJiaoZhun::calibrationPage(printer, values(), DaYinJiaoZhun::papers().value(paper)));
    if (!report.printTo(printer) && !report.errorString().isEmpty())
        ShowTip(report.errorString());
}

void openPrintCalibration(QWidget *parent, const QString &printer)
{
    TFrmDaYinJiaoZhun window(parent);
    // The constructor has already chosen the program's current printer, so a printer is set here
    // only when one is given.
    if (!printer.isEmpty())
        window.setPrinter(printer);
    window.ShowModal();
}
