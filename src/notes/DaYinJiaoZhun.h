#pragma once

#include "base/BaseForm.h"
#include "platform/report/PrintCalibration.h"
#include "platform/report/ReportTemplate.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// Print calibration per printer, kept in the program's Set.Ini (printers
// belong to the desk, not to an account set), section "DaYinJiaoZhun", one
// key per printer and value: "<printer, percent-encoded>/PianYiX" (tenths of
// a millimetre), ".../PianYiY", ".../BiLiX" and ".../BiLiY" (tenths of a
// percent). A printer without keys prints as designed.
namespace DaYinJiaoZhun {

PrintCalibration read(const QString &printer);
bool write(const QString &printer, const PrintCalibration &calibration);
// Makes every print to a named printer use its calibration.
void install();

// The papers the calibration page is offered on, as "241×140" style names.
struct Paper
{
    QString name;
    double width, height; // mm
};
const QList<Paper> &papers();
// A page that shows where things land: rulers every 10 mm along the top and
// left edges (the top one 200 mm long, from 10 to 210 mm), crosshairs at
// known points (crosshairs()) and the printer's name and values.
ReportTemplate calibrationPage(const QString &printer, const PrintCalibration &calibration, const Paper &paper);
// Where the page's crosshairs are centred, in mm from the paper's corner.
QList<QPointF> crosshairs(const Paper &paper);

} // namespace DaYinJiaoZhun

// The window 打印校准: a printer, its offsets and scales, and a calibration
// page to print on it. Values are kept when 保存 is pressed and when the
// calibration page is printed (so that the page shows what prints).
//
// Object names: CbbDaYinJi (printer), SpnPianYiX, SpnPianYiY (mm, −30 to 30,
// tenths), SpnBiLiX, SpnBiLiY (90 % to 110 %, tenths), CbbZhiZhang (paper of
// the calibration page), btnDaYinJiaoZhunYe "打印校准页", btnBaoCun "保存",
// btnGuanBi "关闭".
class TFrmDaYinJiaoZhun : public TFrmBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmDaYinJiaoZhun(QWidget *parent = nullptr);
    ~TFrmDaYinJiaoZhun() override;

    // The printer chosen on opening; the program's current printer by default.
    void setPrinter(const QString &printer);
    PrintCalibration values() const;

    QComboBox *CbbDaYinJi;
    QDoubleSpinBox *SpnPianYiX;
    QDoubleSpinBox *SpnPianYiY;
    QDoubleSpinBox *SpnBiLiX;
    QDoubleSpinBox *SpnBiLiY;
    QComboBox *CbbZhiZhang;
    QPushButton *btnDaYinJiaoZhunYe;
    QPushButton *btnBaoCun;
    QPushButton *btnGuanBi;

private:
    void load();
    bool save();
    void printPage();
};

// Opens the window for `printer` (empty: the current printer).
void openPrintCalibration(QWidget *parent, const QString &printer = QString());
