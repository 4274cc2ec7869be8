#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QStringList>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QCategoryAxis;
class QChart;
class QChartView;
class QCheckBox;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
QT_END_NAMESPACE

class ChartRibbon;

// The line chart of the sales windows (title "折线图"): one line Ins1 in
// the chart's blue with diamond markers coloured point by point from a
// palette, labelled along the bottom, no value marks. The "3D" box Chk1 in
// its top right corner switches to a view with depth: the line drawn as an
// oblique ribbon in front of a floor and a side wall, which the chart
// package cannot draw itself.
//
// Object names: DbChart1 (the chart view), Ins1 (the line), Chk1 ("3D").
class SalesLineChart : public QWidget
{
    Q_OBJECT
public:
    explicit SalesLineChart(QWidget *parent = nullptr);
    ~SalesLineChart() override;

    // Replaces every point in one go: one per label, left to right.
    void setPoints(const QStringList &labels, const QList<double> &values);
    int pointCount() const;
    const QStringList &labels() const { return m_labels; }
    // The labels shown under the axis (every one, or every n-th of many).
    QStringList axisLabels() const;

    bool is3D() const;
    void set3D(bool on);

    QChart *chart() const { return m_chart; }
    // The markers over Ins1, coloured from palette().
    QScatterSeries *markers() const { return m_markers; }
    bool isRibbonVisible() const;

    static QColor lineColor();
    static const QList<QColor> &palette();

    QChartView *DbChart1 = nullptr;
    QLineSeries *Ins1;
    QCheckBox *Chk1;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCheckBox();
    void rebuildAxisX();

    QChart *m_chart;
    QScatterSeries *m_markers;
    QCategoryAxis *m_axisX = nullptr;
    QValueAxis *m_axisY;
    ChartRibbon *m_ribbon = nullptr;
    QStringList m_labels;
    QList<double> m_values;
    int m_labelWidth = 0;       // of the widest label
    qsizetype m_labelStep = 0;  // every n-th label shown; 0: not laid out yet
    QMargins m_flatMargins;
};
