// Delivery notes on a 24-pin dot-matrix printer with continuous forms: the
// note goes through the real CUPS driver chain (queue "LQ" of
// scripts/cups.sh: CUPS's Epson 24-pin driver at 180 dpi on a loopback
// socket), and the printer's command stream is decoded into the forms it
// feeds (tests/common/EscpPrinter.h). What lands on each form is compared
// with the report engine's own rendering of the page.

#include "EscpPrinter.h"
#include "PrintTestUtil.h"
#include "ScriptedDialogHost.h"
#include "TestEnvironment.h"
#include "data/My_Classes.h"
#include "data/SuJuMuKuai.h"
#include "notes/DaYinJiaoZhun.h"
#include "notes/DanJuDaYin.h"
#include "notes/DanJuMuBanXuanZe.h"
#include "notes/SonHuoDanDaYin.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/host/PrinterHost.h"
#include "platform/report/Report.h"

#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QMap>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

const QString kQueue = QStringLiteral("LQ");
// The driver's unprintable margins: 18 pt on every side, 45 dots at 180 dpi.
constexpr int kMarginDots = 45;
constexpr int kPaperWidthDots = 1708; // 241 mm
constexpr int kJobTimeoutMs = 60000;

int dots(double mm)
{
    return int(std::lround(Escp::dotsFromMm(mm)));
}

// Jobs left in the queue by an earlier run would reach this run's listener.
void clearQueue()
{
    QProcess::execute(QStringLiteral("cancel"), {QStringLiteral("-a"), kQueue});
}

QString lsh(int i)
{
    return QStringLiteral("2011030510%1").arg(i, 7, 10, QLatin1Char('0'));
}

// The engine's own rendering of a page at 180 dpi, on paper of the form's size.
QImage engineForm(const Report &report, int page, int lengthDots)
{
    QImage image(kPaperWidthDots, lengthDots, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.scale(Escp::Dpi / 25.4, Escp::Dpi / 25.4);
    report.paintPage(page, painter);
    return image;
}

// How a decoded form compares with the engine's rendering. The driver chain
// rasterises the page itself (its own stroke and glyph rules, the page size
// rounded to whole points on the way), so single dots differ; what must hold
// is placement and completeness: the shift that best lays the printed ink
// over the engine's is at most one dot each way, and every 10 mm square of
// the printable area with engine ink has printed ink near nearly all of it
// (a column, an edge or a row cut off, or a colour printed as a faint grey,
// loses whole squares).
struct Match
{
    QPoint shift;
    int engineDots = 0;
    QStringList lostSquares; // "(x, y) mm 40%": squares with too little printed
    QString describe() const
    {
        return QStringLiteral("best shift (%1, %2) dots, %3 engine dots, squares short of ink: %4")
            .arg(shift.x()).arg(shift.y()).arg(engineDots).arg(lostSquares.isEmpty() ? QStringLiteral("none") : lostSquares.join(u' '));
    }
    bool good() const { return std::abs(shift.x()) <= 1 && std::abs(shift.y()) <= 1 && lostSquares.isEmpty(); }
};

bool inkNear(const QImage &img, int x, int y)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (Escp::inkAt(img, x + dx, y + dy))
                return true;
    return false;
}

Match compare(const QImage &engine, const QImage &printed)
{
    Match m;
    const int width = std::min(engine.width(), printed.width());
    const int height = std::min(engine.height(), printed.height());
    const QRect printable(kMarginDots + 1, kMarginDots + 1, width - 2 * kMarginDots - 2, height - 2 * kMarginDots - 2);
    QList<QPoint> ink;
    for (int y = printable.top(); y <= printable.bottom(); ++y)
        for (int x = printable.left(); x <= printable.right(); ++x)
            if (Escp::inkAt(engine, x, y))
                ink << QPoint(x, y);
    m.engineDots = int(ink.size());
    int best = -1;
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            int hits = 0;
            for (const QPoint &p : std::as_const(ink))
                hits += Escp::inkAt(printed, p.x() + dx, p.y() + dy);
            if (hits > best) {
                best = hits;
                m.shift = QPoint(dx, dy);
            }
        }
    }
    const int square = dots(10);
    QHash<QPoint, QPair<int, int>> squares; // square → (engine dots, found)
    for (const QPoint &p : std::as_const(ink)) {
        auto &s = squares[QPoint(p.x() / square, p.y() / square)];
        ++s.first;
        s.second += inkNear(printed, p.x(), p.y());
    }
    for (auto it = squares.cbegin(); it != squares.cend(); ++it) {
        if (it->first >= 20 && it->second < it->first * 0.9)
            m.lostSquares << QStringLiteral("(%1,%2)mm:%3%").arg(it.key().x() * 10).arg(it.key().y() * 10)
                                 .arg(100 * it->second / it->first);
    }
    m.lostSquares.sort();
    return m;
}

void dump(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("ORVANE_LQ_DUMP");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

class TestLqPrint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void notesArriveUprightWhereDesigned_data();
    void notesArriveUprightWhereDesigned();
    void twentyNotesFeedTwentyForms();
    void calibrationMovesAndStretches();

private:
    // Prints the stored note `number` with the template through the chooser to LQ.
    bool printNote(const QString &templateName, int number);
    // Fills a print window with the stored note and the shipped template.
    bool loadNote(TFrmSonHuoDanDaYin &w, const QString &templateName, int number);
    QList<Escp::Job> decodedJobs(int count);

    TestEnvironment *m_env = nullptr;
    ScriptedDialogHost *m_host = nullptr;
    std::unique_ptr<Escp::Listener> m_printer;
};

void TestLqPrint::initTestCase()
{
    if (!printerHost().printerNames().contains(kQueue))
        QSKIP("no CUPS queue \"LQ\": CUPS is not running here (scripts/cups.sh start sets it up)");
}

void TestLqPrint::init()
{
    clearQueue();
    m_printer = std::make_unique<Escp::Listener>(Escp::queuePort());
    QVERIFY2(m_printer->isListening(), qPrintable(m_printer->errorString()));
    m_host = new ScriptedDialogHost;
    m_env = new TestEnvironment;
    QVERIFY(m_env->openAccountSet());
    XtszInfo.GonSiMin = QStringLiteral("八一五金有限公司");
    setPrintCalibrationSource({});
}

void TestLqPrint::cleanup()
{
    setPrintCalibrationSource({});
    delete m_env;
    delete m_host;
    m_printer.reset();
    clearQueue();
}

bool TestLqPrint::printNote(const QString &templateName, int number)
{
    PrintTest::whenModal<TfrmDanJuMuBanXuanZe>([templateName](TfrmDanJuMuBanXuanZe *w) {
        const QList<QListWidgetItem *> items = w->LstMuBan->findItems(templateName, Qt::MatchExactly);
        if (items.isEmpty() || w->Cbb1->count() == 0)
            return false;
        w->LstMuBan->setCurrentItem(items.first());
        w->Cbb1->setCurrentText(kQueue);
        w->btnDaYin->click();
        return true;
    });
    return DaYinSonHuoDan(lsh(number), 0);
}

bool TestLqPrint::loadNote(TFrmSonHuoDanDaYin &w, const QString &templateName, int number)
{
    const QString file = QDir(ZtInfo.Path).filePath(QStringLiteral("lq.fr3"));
    QString error;
    if (MuBanKu::extract(Dm1->SqlConXiangGuanSeZhi, QStringLiteral("ShdMb"), templateName, file, &error) !=
        MuBanKu::ExtractResult::Ok)
        return false;
    w.ensureCreated();
    const QString where = QStringLiteral(" where lsh = '") + lsh(number) + u'\'';
    QList<DataPacket> data;
    if (!Dm1->dmGetSj1({w.Zbzd.GetSql() + QStringLiteral(" from shdzb") + where,
                        w.Cbzd.GetSql() + QStringLiteral(" from shdcb") + where + QStringLiteral(" order by xh")},
                       data, 2))
        return false;
    w.CdsZb->setData(data[0]);
    w.CdsCb->setData(data[1]);
    w.MuBanLeiXin = QStringLiteral("ShdMb");
    w.MuBanMin = templateName;
    w.MuBanFile = file;
    return true;
}

QList<Escp::Job> TestLqPrint::decodedJobs(int count)
{
    QList<Escp::Job> jobs;
    if (!m_printer->waitForJobs(count, kJobTimeoutMs))
        return jobs;
    for (const QByteArray &bytes : m_printer->jobs())
        jobs << Escp::decode(bytes, kPaperWidthDots, QPoint(kMarginDots, kMarginDots));
    return jobs;
}

void TestLqPrint::notesArriveUprightWhereDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("length");
    // Halves and thirds of 11 inches, as 241 mm continuous forms are cut.
    QTest::newRow("二联 241×140") << QStringLiteral("针式二联241") << 139.7;
    QTest::newRow("三联 241×93") << QStringLiteral("针式三联241") << 93.13;
    QTest::newRow("套打 241×93") << QStringLiteral("针式套打241") << 93.13;
}

void TestLqPrint::notesArriveUprightWhereDesigned()
{
    QFETCH(QString, name);
    QFETCH(double, length);
    PrintTest::storeNote(*m_env, lsh(1), PrintTest::defaultRuleNumber());
    // The print window as the chooser's direct print runs it, kept to see its pages.
    TFrmSonHuoDanDaYin w;
    QVERIFY(loadNote(w, name, 1));
    printerHost().setCurrentPrinterName(kQueue);
    QVERIFY(w.ZhiJieDaYin());
    QVERIFY2(m_host->messages().isEmpty(), qPrintable(m_host->messages().join(u'|')));
    QCOMPARE(w.report()->pageCount(), 1);
    const QList<Escp::Job> jobs = decodedJobs(1);
    QCOMPARE(jobs.size(), 1);
    const Escp::Job &job = jobs[0];
    QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
    // One form, fed whole: no blank form after it, nothing fed beyond it.
    QCOMPARE(job.forms.size(), 1);
    const Escp::Form &form = job.forms[0];
    QCOMPARE(job.trailingFeedDots, 0);
    QCOMPARE(form.inkOutsideForm, 0);
    // The form is fed by its length, to the dot (the driver sets it in
    // lines of 1/6 inch, ESC C n: 33 lines and 22 lines).
    QVERIFY2(std::abs(form.lengthDots - Escp::dotsFromMm(length)) <= 1,
             qPrintable(QStringLiteral("form %1 dots long, %2 mm is %3 dots").arg(form.lengthDots).arg(length).arg(Escp::dotsFromMm(length))));

    // What the engine draws is what the form shows, within one dot.
    const QImage engine = engineForm(*w.report(), 0, dots(length));
    dump(form.paper, name + QStringLiteral("-printed"));
    dump(engine, name + QStringLiteral("-engine"));
    // Every object of the template lies inside the driver's printable area.
    const double margin = Escp::mmFromDots(kMarginDots);
    const QRectF printable(margin, margin, 241 - 2 * margin, length - 2 * margin);
    for (const PreparedItem &item : w.report()->preparedPages()[0].items) {
        const QRectF r = item.rect().normalized();
        QVERIFY2(r.left() >= printable.left() && r.top() >= printable.top() && r.right() <= printable.right() &&
                     r.bottom() <= printable.bottom(),
                 qPrintable(item.object.name));
    }
    const Match m = compare(engine, form.paper);
    QVERIFY2(m.good(), qPrintable(m.describe()));
}

void TestLqPrint::twentyNotesFeedTwentyForms()
{
    constexpr int kNotes = 20;
    for (int i = 1; i <= kNotes; ++i)
        PrintTest::storeNote(*m_env, lsh(i), QStringLiteral("No.201103050%1").arg(i, 2, 10, QLatin1Char('0')));
    // One after another, as a person prints them from the list.
    for (int i = 1; i <= kNotes; ++i)
        QVERIFY(printNote(QStringLiteral("针式二联241"), i));
    QVERIFY2(m_host->messages().isEmpty(), qPrintable(m_host->messages().join(u'|')));
    const QList<Escp::Job> jobs = decodedJobs(kNotes);
    QCOMPARE(jobs.size(), kNotes);
    int fed = 0;
    for (int i = 0; i < kNotes; ++i) {
        const Escp::Job &job = jobs[i];
        QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
        // Each note is one form with ink on it, no blank form, no extra feed.
        QCOMPARE(job.forms.size(), 1);
        QVERIFY(job.forms[0].inkDots > 0);
        QCOMPARE(job.trailingFeedDots, 0);
        QCOMPARE(job.forms[0].lengthDots, jobs[0].forms[0].lengthDots);
        fed += job.totalFeedDots;
    }
    QCOMPARE(fed, kNotes * jobs[0].forms[0].lengthDots);
    // Twenty forms of 5.5 inches, not a dot more or less: no creep.
    QVERIFY2(std::abs(fed - kNotes * Escp::dotsFromMm(139.7)) <= 1,
             qPrintable(QStringLiteral("fed %1 dots for %2 forms of %3 dots").arg(fed).arg(kNotes).arg(Escp::dotsFromMm(139.7))));
}

namespace {

// The centre of the crosshair near `around` (dots): the column and the row
// with the most ink within 6 mm, each the middle of its line's dots.
QPointF crosshairCentre(const QImage &paper, QPointF around)
{
    const int reach = dots(6);
    QMap<int, int> columns, rows;
    for (int y = int(around.y()) - reach; y <= int(around.y()) + reach; ++y) {
        for (int x = int(around.x()) - reach; x <= int(around.x()) + reach; ++x) {
            if (Escp::inkAt(paper, x, y)) {
                ++columns[x];
                ++rows[y];
            }
        }
    }
    const auto centre = [](const QMap<int, int> &counts) {
        int most = 0;
        for (int n : counts)
            most = std::max(most, n);
        double sum = 0;
        int lines = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() >= most * 0.8) {
                sum += it.key();
                ++lines;
            }
        }
        return lines ? sum / lines : -1000.0;
    };
    return QPointF(centre(columns), centre(rows));
}

// The ends of the top ruler: the first and last ink of the row with the most ink near 10 mm.
QPair<int, int> rulerEnds(const QImage &paper)
{
    int bestRow = 0, best = -1;
    for (int y = dots(8); y <= dots(12); ++y) {
        int n = 0;
        for (int x = 0; x < paper.width(); ++x)
            n += Escp::inkAt(paper, x, y);
        if (n > best) {
            best = n;
            bestRow = y;
        }
    }
    int first = -1, last = -1;
    for (int x = 0; x < paper.width(); ++x) {
        if (Escp::inkAt(paper, x, bestRow)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

} // namespace

void TestLqPrint::calibrationMovesAndStretches()
{
    DaYinJiaoZhun::install();
    const DaYinJiaoZhun::Paper paper = DaYinJiaoZhun::papers().first(); // 241×140
    QCOMPARE(paper.height, 139.7);
    // Through the window, as a person does it: values typed, page printed.
    int printed = 0;
    const auto calibrationPage = [&](double dx, double dy, double scaleX) -> Escp::Form {
        TFrmDaYinJiaoZhun w;
        w.setPrinter(kQueue);
        w.SpnPianYiX->setValue(dx);
        w.SpnPianYiY->setValue(dy);
        w.SpnBiLiX->setValue(scaleX);
        w.SpnBiLiY->setValue(100);
        w.CbbZhiZhang->setCurrentIndex(0);
        w.btnDaYinJiaoZhunYe->click();
        ++printed;
        const QList<Escp::Job> jobs = decodedJobs(printed);
        if (jobs.size() != printed || jobs.last().forms.size() != 1)
            return {};
        dump(jobs.last().forms[0].paper, QStringLiteral("calibration-%1").arg(printed));
        return jobs.last().forms[0];
    };
    const Escp::Form plain = calibrationPage(0, 0, 100);
    const Escp::Form moved = calibrationPage(3, -2, 100);
    const Escp::Form stretched = calibrationPage(0, 0, 105);
    QVERIFY2(m_host->messages().isEmpty(), qPrintable(m_host->messages().join(u'|')));
    QVERIFY(!plain.paper.isNull() && !moved.paper.isNull() && !stretched.paper.isNull());
    // Kept for this printer in the program's settings.
    const PrintCalibration kept = DaYinJiaoZhun::read(kQueue);
    QCOMPARE(kept.scaleX, 1.05);
    QCOMPARE(kept.offsetX, 0.0);

    const QPointF shift(Escp::dotsFromMm(3), Escp::dotsFromMm(-2));
    for (const QPointF &mark : DaYinJiaoZhun::crosshairs(paper)) {
        const QPointF designed(Escp::dotsFromMm(mark.x()), Escp::dotsFromMm(mark.y()));
        const QPointF atPlain = crosshairCentre(plain.paper, designed);
        const QPointF atMoved = crosshairCentre(moved.paper, designed + shift);
        const QString where = QStringLiteral("mark (%1, %2) mm: designed (%3, %4), plain (%5, %6), moved (%7, %8) dots")
                                  .arg(mark.x()).arg(mark.y()).arg(designed.x()).arg(designed.y()).arg(atPlain.x())
                                  .arg(atPlain.y()).arg(atMoved.x()).arg(atMoved.y());
        // Uncalibrated, the mark is where it was designed (the driver chain's
        // rasteriser puts lines up to 1.5 dots higher, 0.2 mm); calibrated, it
        // moves 3.0 mm right and 2.0 mm up, to the dot.
        QVERIFY2(std::abs(atPlain.x() - designed.x()) <= 2 && std::abs(atPlain.y() - designed.y()) <= 2, qPrintable(where));
        QVERIFY2(std::abs(atMoved.x() - atPlain.x() - shift.x()) <= 1 && std::abs(atMoved.y() - atPlain.y() - shift.y()) <= 1,
                 qPrintable(where));
    }
    // The 200 mm rule at 105 %: 210 mm (its line caps alike in both).
    const QPair<int, int> rule = rulerEnds(plain.paper);
    const QPair<int, int> longer = rulerEnds(stretched.paper);
    const QString lengths = QStringLiteral("plain %1..%2, at 105%: %3..%4 dots").arg(rule.first).arg(rule.second)
                                .arg(longer.first).arg(longer.second);
    QVERIFY2(std::abs((rule.second - rule.first) - Escp::dotsFromMm(200)) <= 3, qPrintable(lengths)); // caps: 0.3 mm
    QVERIFY2(std::abs((longer.second - longer.first) - (rule.second - rule.first) - Escp::dotsFromMm(10)) <= 1,
             qPrintable(lengths));
}

QTEST_MAIN(TestLqPrint)
#include "tst_lqprint.moc"
