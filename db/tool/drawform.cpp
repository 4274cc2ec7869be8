// Draws the made-up pre-printed form that the shipped template 针式套打241
// carries as its design background: a 241 × 93 mm three-part delivery note
// as a print shop would sell it, with no real company on it. The boxes here
// and the template's fields share one set of measurements (mm from the
// paper's corner); change both together.
//
//   orvane_drawform <out.png>      (then base64 into designBackground)

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

constexpr double kDpi = 180;
constexpr double kW = 241, kH = 93;

// Column edges of the table, mm.
constexpr double kCols[] = {10, 70, 108, 122, 146, 170, 198, 231};
constexpr double kTableTop = 26, kHeadRow = 6, kRow = 6, kRows = 6;

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const double s = kDpi / 25.4;
    QImage image(int(kW * s + 0.5), int(kH * s + 0.5), QImage::Format_RGB32);
    image.fill(QColor(255, 250, 240)); // carbonless paper
    image.setDotsPerMeterX(int(kDpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(kDpi / 0.0254 + 0.5));
    const double dpi = image.logicalDpiY();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s, s);
    const QColor ink(30, 90, 170); // a print shop's blue
    p.setPen(QPen(ink, 0.3));
    // Sizes are the height of the type in mm.
    auto font = [dpi](double mm, bool bold = false) {
        QFont f(QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
        f.setPointSizeF(mm * 72 / dpi); // painter units are mm
        f.setBold(bold);
        return f;
    };
    auto text = [&](const QRectF &r, const QString &t, double size, int align = Qt::AlignLeft | Qt::AlignVCenter,
                    bool bold = false) {
        p.setFont(font(size, bold));
        p.drawText(r, align, t);
    };
    // Tractor holes are on the strips torn off; the form starts inside them.
    text(QRectF(60, 7, 121, 6), QStringLiteral("××商贸有限公司"), 4.5, Qt::AlignCenter, true);
    text(QRectF(90, 13, 61, 6), QStringLiteral("送　货　单"), 5, Qt::AlignCenter, true);
    p.drawLine(QPointF(100, 19.2), QPointF(141, 19.2));
    text(QRectF(175, 10, 12, 5), QStringLiteral("单号"), 3.2);
    p.drawRect(QRectF(187, 9.5, 44, 6));
    text(QRectF(10, 19.5, 14, 5.5), QStringLiteral("客户："), 3.5);
    p.drawLine(QPointF(22, 24.5), QPointF(150, 24.5));
    text(QRectF(155, 19.5, 12, 5.5), QStringLiteral("日期："), 3.5);
    p.drawLine(QPointF(166, 24.5), QPointF(231, 24.5));

    const double bottom = kTableTop + kHeadRow + kRows * kRow;
    p.drawRect(QRectF(kCols[0], kTableTop, kCols[7] - kCols[0], bottom - kTableTop + 7));
    const char16_t *heads[] = {u"品名", u"规格", u"单位", u"数量", u"单价", u"金额", u"备注"};
    for (int i = 0; i < 7; ++i) {
        text(QRectF(kCols[i], kTableTop, kCols[i + 1] - kCols[i], kHeadRow), QStringView(heads[i]).toString(), 3.3,
             Qt::AlignCenter, true);
        if (i > 0)
            p.drawLine(QPointF(kCols[i], kTableTop), QPointF(kCols[i], bottom));
    }
    for (int r = 0; r <= kRows; ++r) {
        const double y = kTableTop + kHeadRow + r * kRow;
        p.drawLine(QPointF(kCols[0], y), QPointF(kCols[7], y));
    }
    // Totals: capitals across, the figure under 金额.
    text(QRectF(kCols[0] + 1, bottom, 30, 7), QStringLiteral("合计（大写）"), 3.3, Qt::AlignLeft | Qt::AlignVCenter, true);
    p.drawLine(QPointF(146, bottom), QPointF(146, bottom + 7));
    text(QRectF(146, bottom, 24, 7), QStringLiteral("小写 ¥"), 3.3, Qt::AlignCenter, true);
    p.drawLine(QPointF(170, bottom), QPointF(170, bottom + 7));
    p.drawLine(QPointF(198, bottom), QPointF(198, bottom + 7));

    const double sign = bottom + 9;
    text(QRectF(10, sign, 20, 5), QStringLiteral("送货人："), 3.3);
    p.drawLine(QPointF(26, sign + 4.5), QPointF(70, sign + 4.5));
    text(QRectF(80, sign, 20, 5), QStringLiteral("收货人："), 3.3);
    p.drawLine(QPointF(96, sign + 4.5), QPointF(140, sign + 4.5));
    text(QRectF(148, sign, 83, 5), QStringLiteral("①存根（白）②客户（红）③回单（黄）"), 2.8, Qt::AlignRight | Qt::AlignVCenter);
    p.end();
    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
