#include "SalesLineChart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGraphicsItem>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Room between two labels under the axis, and what the value axis and the
// margins take from the view's width, in pixels.
constexpr int kLabelGap = 16;
constexpr int kBesidePlot = 110;
// The depth of the 3-D view, as drawn: to the right and up.
constexpr QPointF kDepth(14.0, -10.0);
constexpr qreal kMarkerSize = 9.0;

// The diamond of a marker centred on p.
QPolygonF diamond(QPointF p, qreal size)
{
    const qreal h = size / 2;
    return QPolygonF{{p.x(), p.y() - h}, {p.x() + h, p.y()}, {p.x(), p.y() + h}, {p.x() - h, p.y()}};
}

} // namespace

// The line with depth: in front of a floor and a left wall, each segment a
// face running back to the same segment moved by kDepth, lit from above.
// It maps values itself from the axes' ranges and the plot area, so it does
// not depend on the (hidden) flat series.
class ChartRibbon : public QGraphicsItem
{
public:
    ChartRibbon(QChart *chart, QValueAxis *axisY, const QList<double> *values)
        : QGraphicsItem(chart), m_chart(chart), m_axisY(axisY), m_values(values)
    {
        setZValue(10);
    }

    void setRangeX(qreal min, qreal max)
    {
        m_minX = min;
        m_maxX = max;
    }

    void plotChanged()
    {
        prepareGeometryChange();
        update();
    }

    QRectF boundingRect() const override
    {
        const QRectF plot = m_chart->plotArea();
        return plot.adjusted(-kMarkerSize, kDepth.y() - kMarkerSize, kDepth.x() + kMarkerSize, kMarkerSize);
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const QRectF plot = m_chart->plotArea();
        if (plot.isEmpty())
            return;
        painter->setRenderHint(QPainter::Antialiasing);

        // Floor and left wall, so the depth reads as depth.
        const QColor wall(0xE8, 0xEC, 0xF2);
        painter->setPen(QPen(QColor(0xB0, 0xB8, 0xC4), 1));
        painter->setBrush(wall);
        painter->drawPolygon(QPolygonF{plot.bottomLeft(), plot.bottomRight(), plot.bottomRight() + kDepth,
                                       plot.bottomLeft() + kDepth});
        painter->drawPolygon(
            QPolygonF{plot.topLeft(), plot.bottomLeft(), plot.bottomLeft() + kDepth, plot.topLeft() + kDepth});

        const qsizetype n = m_values->size();
        if (n == 0)
            return;
        const qreal spanX = m_maxX - m_minX;
        const qreal minY = m_axisY->min();
        const qreal spanY = m_axisY->max() - minY;
        QPolygonF front;
        front.reserve(n);
        for (qsizetype i = 0; i < n; ++i) {
            const qreal x = spanX > 0 ? plot.left() + (qreal(i) - m_minX) / spanX * plot.width() : plot.center().x();
            const qreal y = spanY > 0 ? plot.bottom() - (m_values->at(i) - minY) / spanY * plot.height()
                                      : plot.center().y();
            front << QPointF(x, y);
        }

        const QColor line = SalesLineChart::lineColor();
        const QColor rising = line.lighter(150);
        const QColor falling = line.lighter(115);
        painter->setPen(QPen(line.darker(140), 1));
        if (n == 1) {
            painter->drawLine(front[0], front[0] + kDepth);
        }
        for (qsizetype i = 0; i + 1 < n; ++i) {
            const QPointF a = front[i];
            const QPointF b = front[i + 1];
            painter->setBrush(b.y() <= a.y() ? rising : falling);
            painter->drawPolygon(QPolygonF{a, b, b + kDepth, a + kDepth});
        }
        painter->setPen(QPen(line, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawPolyline(front);

        const QList<QColor> &colours = SalesLineChart::palette();
        painter->setPen(QPen(line, 1));
        for (qsizetype i = 0; i < n; ++i) {
            painter->setBrush(colours[i % colours.size()]);
            painter->drawPolygon(diamond(front[i], kMarkerSize));
        }
    }

private:
    QChart *m_chart;
    QValueAxis *m_axisY;
    const QList<double> *m_values;
    qreal m_minX = 0;
    qreal m_maxX = 1;
};

QColor SalesLineChart::lineColor()
{
    return QColor(0x44, 0x67, 0xA3);
}

const QList<QColor> &SalesLineChart::palette()
{
    static const QList<QColor> colours{
        QColor(0xE0, 0x45, 0x2E), QColor(0xF3, 0x9C, 0x12), QColor(0xE8, 0xC5, 0x47), QColor(0x52, 0xA5, 0x52),
        QColor(0x2A, 0xA1, 0x98), QColor(0x3D, 0xA5, 0xD9), QColor(0x2E, 0x5E, 0xAA), QColor(0x7A, 0x4E, 0xAB),
        QColor(0xC9, 0x4C, 0x8F), QColor(0x8C, 0x5A, 0x3C), QColor(0x7F, 0x8C, 0x2B), QColor(0x6C, 0x7A, 0x89)};
    return colours;
}

SalesLineChart::SalesLineChart(QWidget *parent) : QWidget(parent)
{
    m_chart = new QChart;
    m_chart->setTitle(QStringLiteral("折线图"));
    m_chart->legend()->hide();
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_flatMargins = m_chart->margins();

    Ins1 = new QLineSeries(m_chart);
    Ins1->setObjectName(QStringLiteral("Ins1"));
    QPen pen(lineColor());
    pen.setWidthF(2);
    Ins1->setPen(pen);
    Ins1->setPointLabelsVisible(false); // no value marks

    // The diamonds sit on the line as a series of their own: the line's own
    // point markers are round.
    m_markers = new QScatterSeries(m_chart);
    m_markers->setObjectName(QStringLiteral("Ins1Marks"));
    m_markers->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle);
    m_markers->setMarkerSize(kMarkerSize);
    m_markers->setColor(lineColor());
    m_markers->setBorderColor(lineColor());
    m_markers->setPointLabelsVisible(false);

    m_chart->addSeries(Ins1);
    m_chart->addSeries(m_markers);
    m_axisY = new QValueAxis(m_chart);
    m_axisY->setLabelFormat(QStringLiteral("%.2f"));
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    Ins1->attachAxis(m_axisY);
    m_markers->attachAxis(m_axisY);
    m_ribbon = new ChartRibbon(m_chart, m_axisY, &m_values);
    rebuildAxisX();
    m_ribbon->setVisible(false);
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { m_ribbon->plotChanged(); });

    DbChart1 = new QChartView(m_chart, this);
    DbChart1->setObjectName(QStringLiteral("DbChart1"));
    DbChart1->setRenderHint(QPainter::Antialiasing);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DbChart1);

    Chk1 = new QCheckBox(QStringLiteral("3D"), this);
    Chk1->setObjectName(QStringLiteral("Chk1"));
    Chk1->setAutoFillBackground(true);
    connect(Chk1, &QCheckBox::toggled, this, &SalesLineChart::set3D);
    placeCheckBox();
}

SalesLineChart::~SalesLineChart() = default;

void SalesLineChart::setPoints(const QStringList &labels, const QList<double> &values)
{
    m_labels = labels;
    m_values = values;
    m_values.resize(m_labels.size());
    const qsizetype n = m_labels.size();

    QList<QPointF> points;
    points.reserve(n);
    QHash<int, QHash<QXYSeries::PointConfiguration, QVariant>> colours;
    colours.reserve(n);
    const QList<QColor> &p = palette();
    double minY = 0;
    double maxY = 0;
    for (qsizetype i = 0; i < n; ++i) {
        points << QPointF(qreal(i), m_values[i]);
        colours.insert(int(i), {{QXYSeries::PointConfiguration::Color, p[i % p.size()]}});
        minY = std::min(minY, m_values[i]);
        maxY = std::max(maxY, m_values[i]);
    }
    Ins1->replace(points);
    m_markers->clearPointsConfiguration();
    m_markers->replace(points);
    m_markers->setPointsConfiguration(colours);

    if (maxY <= minY)
        maxY = minY + 1;
    // Headroom, so the highest marker is not cut by the plot's edge.
    m_axisY->setRange(minY < 0 ? minY * 1.05 : minY, maxY > 0 ? maxY * 1.05 : maxY);
    m_axisY->applyNiceNumbers();

    const QFontMetrics metrics(m_axisX->labelsFont());
    m_labelWidth = 0;
    for (const QString &label : std::as_const(m_labels))
        m_labelWidth = std::max(m_labelWidth, metrics.horizontalAdvance(label));
    m_labelStep = 0;
    rebuildAxisX();
    m_ribbon->plotChanged();
}

int SalesLineChart::pointCount() const
{
    return int(Ins1->count());
}

QStringList SalesLineChart::axisLabels() const
{
    return m_axisX->categoriesLabels();
}

void SalesLineChart::rebuildAxisX()
{
    // As many labels as fit side by side; with more points every n-th is labelled.
    const qsizetype n = m_labels.size();
    const int room = std::max(1, DbChart1 ? DbChart1->width() - kBesidePlot : 1);
    const qsizetype fit = std::max(1, room / (m_labelWidth + kLabelGap));
    const qsizetype step = std::max<qsizetype>(1, (n + fit - 1) / fit);
    if (m_axisX && step == m_labelStep)
        return;
    m_labelStep = step;

    // A new axis is cheaper than removing a few thousand categories one by one.
    if (m_axisX) {
        m_chart->removeAxis(m_axisX);
        delete m_axisX;
    }
    m_axisX = new QCategoryAxis(m_chart);
    m_axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const qreal minX = -0.5;
    const qreal maxX = n > 0 ? qreal(n) - 0.5 : 0.5;
    m_axisX->setStartValue(minX);
    m_axisX->setRange(minX, maxX);
    QHash<QString, int> seen;
    for (qsizetype i = 0; i < n; i += step) {
        // The axis keeps one category per text; two products of one name
        // (two models) get the same label, told apart by invisible spaces.
        QString label = m_labels[i];
        const int copies = seen.value(label, 0);
        seen.insert(label, copies + 1);
        if (copies > 0)
            label += QString(copies, QChar(0x200B));
        m_axisX->append(label, qreal(i));
    }
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    Ins1->attachAxis(m_axisX);
    m_markers->attachAxis(m_axisX);
    if (m_ribbon)
        m_ribbon->setRangeX(minX, maxX);
}

bool SalesLineChart::is3D() const
{
    return Chk1->isChecked();
}

bool SalesLineChart::isRibbonVisible() const
{
    return m_ribbon->isVisible() && !Ins1->isVisible();
}

void SalesLineChart::set3D(bool on)
{
    if (Chk1->isChecked() != on) {
        Chk1->setChecked(on); // comes back here through toggled
        return;
    }
    m_ribbon->setVisible(on);
    Ins1->setVisible(!on);
    m_markers->setVisible(!on);
    // Room for the depth above and to the right of the plot.
    m_chart->setMargins(on ? m_flatMargins + QMargins(0, int(-kDepth.y()), int(kDepth.x()), 0) : m_flatMargins);
    m_ribbon->plotChanged();
}

void SalesLineChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCheckBox();
    rebuildAxisX();
}

void SalesLineChart::placeCheckBox()
{
    Chk1->adjustSize();
    Chk1->move(std::max(0, width() - Chk1->width() - 8), 6);
    Chk1->raise();
}
