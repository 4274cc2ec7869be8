// Numbers and saving: the next document number as the entry window shows it,
// and a new five-line note stored through the data module's add operation.

#include "BenchPaths.h"
#include "BenchSetup.h"

#include "data/BianHaoGuiZeInfo.h"
#include "data/LbzdSetPro.h"
#include "data/My_Classes.h"
#include "data/SuJuMuKuai.h"
#include "data/ZoCols.h"
#include "notes/SonHuoDanSql.h"
#include "platform/dataset/Format.h"
#include "platform/firebird/FbConnection.h"
#include "platform/host/Clock.h"

namespace {

// Header and line identifiers handed to every numbering, save and refresh builder below. Raw and
// app sides use the same pair, so both number and store notes the same way.
const QString kHeader = QStringLiteral("shdzb");
const QString kLines = QStringLiteral("shdcb");
constexpr int kAddPermission = 12; // 送货单添加

// Moments for new notes: a fresh day after the data for every few hundred,
// so the day's three-digit sequence never runs out, and 1 ms apart, so the
// serial numbers (to the millisecond) never repeat.
class SaveClock
{
public:
    // The first moment falls on the day after `after`. The first call gives that day at
    // 08:00:00.000 and the 900th gives 08:00:00.899. The 901st call moves to the next day at
    // 08:00:00.000.
    explicit SaveClock(QDate after) : m_day(after.addDays(1)) {}
    QDateTime next()
    {
        if (m_onDay == kPerDay) {
            m_day = m_day.addDays(1);
            m_onDay = 0;
        }
        // Post-increment: the millisecond offset is the count of moments already handed out on
        // this day. It stays below kPerDay, so all of a day's moments lie within one second after
        // 08:00.
        return QDateTime(m_day, QTime(8, 0).addMSecs(m_onDay++));
    }

private:
    static constexpr int kPerDay = 900;
    QDate m_day;
    int m_onDay = 0;
};

// Each line gets its own spec, a price rising by 0.01 and a quantity rising by one; the amount is
// price × quantity rounded to 2 places. For example, i = 1 gives 12.51 × 4 = 50.04. Only the first
// line carries a remark.
QList<TShdCbSql> noteLines(int count)
{
    QList<TShdCbSql> lines;
    for (int i = 0; i < count; ++i) {
        TShdCbSql l;
        l.Spmc = QStringLiteral("镀锌钢管");
        l.Xhgg = QStringLiteral("规格%1-3").arg(10 + i);
        l.Dw = QStringLiteral("根");
        l.Dj = Decimal::fromUnits(125000 + i * 100); // 12.50 …
        l.Sl = *Decimal::fromInteger(3 + i);
        l.Je = l.Dj.times(l.Sl)->rounded(2);
        l.Bz = i == 0 ? QStringLiteral("含运费") : QString();
        lines << l;
    }
    return lines;
}

// The header's date comes from the caller, so it matches the moment of the save. Its total is the
// sum of the line amounts as computed in noteLines.
TShdZbSql noteHeader(const QList<TShdCbSql> &lines, QDate date)
{
    TShdZbSql zb;
    zb.Ddh = QStringLiteral("PO123456");
    zb.Khmc = QStringLiteral("北京华达五金有限公司");
    zb.Jsr = QStringLiteral("张伟");
    zb.Ywrq = date;
    zb.Lry = QStringLiteral("管理员");
    for (const TShdCbSql &l : lines)
        zb.Djje = *zb.Djje.plus(l.Je);
    return zb;
}

// On failure it logs both the engine's message and the statement, so callers only pass false on.
bool rawQuery(FbConnection &con, const QString &sql, DataPacket *out)
{
    FbError error;
    if (con.query(sql, out, &error))
        return true;
    qWarning("raw query failed: %s / %s", qPrintable(error.message), qPrintable(sql));
    return false;
}

// The next number as the engine sees it: the rule's query and the
// highest-number query, then the same arithmetic as the program.
QString rawNextNumber(FbConnection &con, QDate today)
{
    DataPacket ruleRows;
    // An empty result means failure. The measured lambdas turn an empty number into a failed step.
    if (!rawQuery(con, numberingRuleSql(kHeader), &ruleRows))
        return QString();
    // The defaults for kHeader stand unless exactly one rule row comes back; that row's digits and
    // prefix then replace them. Digits that cannot be read abort the whole call.
    TBianHaoGuiZeInfo rule = defaultNumberingRule(kHeader);
    if (ruleRows.rows.size() == 1) {
        if (!readRuleDigits(ruleRows.value(0, u"bhw").toString(), rule))
            return QString();
        rule.QianZui = ruleRows.value(0, u"qz").toString();
    }
    DataPacket last;
    if (!rawQuery(con, lastNumberSql(rule, kHeader, today), &last))
        return QString();
    const QString base = numberBase(rule, today);
    // The sequence is the highest number with the base removed from its front, plus one. A highest
    // number of base + "007" gives 8. With no number yet for the day, the sequence is 1.
    const qint64 next = last.rows.isEmpty() ? 1 : last.value(0, u"djbh").toString().mid(base.size()).toLongLong() + 1;
    return numberWithSequence(rule, today, next);
}

} // namespace

void benchNotes(BenchContext &ctx)
{
    FbConnection &raw = *ctx.raw;

    // The number the entry window shows for a new note on the data's last day.
    Clock::setFixed(QDateTime(ctx.lastDay, QTime(17, 0)));
    // Both lambdas write their last result here. They are compared after measuring, so only the
    // final run of each side is checked.
    QString appNumber;
    QString rawNumber;
    PathResult number{QStringLiteral("Notes"), QStringLiteral("next document number"), {}, {1.3, 0}, {}, {}};
    number.timing = measurePair([&] { return !(rawNumber = rawNextNumber(raw, ctx.lastDay)).isEmpty(); },
                                [&] { return !(appNumber = Dm1->dmGetNewBianHao(kHeader)).isEmpty(); }, ctx.options);
    number.note = QStringLiteral("raw: the rule and the highest number of the day; gives ") + appNumber;
    // The clock stays fixed and nothing is saved during this path, so both sides must give the
    // same number. A mismatch marks the path failed even though the timing succeeded.
    if (number.timing.ok && appNumber != rawNumber) {
        number.timing.ok = false;
        number.timing.error = QStringLiteral("app gave %1, raw %2").arg(appNumber, rawNumber);
    }
    ctx.add(number);

    // Saving: the statements the entry window builds for a new five-line note.
    TCols_zo zbzd;
    ShdZbzdSetPro(zbzd);
    const QList<TShdCbSql> lines = noteLines(5);
    const TShdXiaoSu xiaoSu{XtszInfo.DanJiaXiaoSu, XtszInfo.SuLiangXiaoSu, XtszInfo.JinEXiaoSu};
    // One clock serves both sides and both save paths, so every save, raw or app, gets a moment no
    // other save has used.
    SaveClock clock(ctx.lastDay);

    // Fixing the global clock to the moment means whatever the data module reads from Clock during
    // the save sees that moment. The refresh statement keeps the serial placeholder for the data
    // module to fill.
    auto appSave = [&] {
        const QDateTime moment = clock.next();
        Clock::setFixed(moment);
        const QStringList sql =
            ShdSaveSql(true, kHeader, kLines, QString(), noteHeader(lines, moment.date()), lines, xiaoSu);
        const QStringList refresh{ShdRefreshSql(zbzd.GetSql(), kHeader, LshPlaceholder())};
        TCommandInfo cmd(1134, kHeader);
        QString error;
        QString lsh;
        const bool ok = Dm1->dmDjbcA(sql, refresh, kAddPermission, cmd, kHeader, error, lsh);
        if (!ok)
            qWarning("save failed: %s", qPrintable(error));
        return ok;
    };
    // The serial number is the moment formatted to the millisecond. The number is queried inside
    // the open transaction before any insert. Any failing step before commit rolls back.
    auto rawSave = [&] {
        const QDateTime moment = clock.next();
        const QString lsh = formatDateTime(u"yyyymmddhhnnsszzz", moment);
        FbError error;
        if (!raw.beginTransaction(&error))
            return false;
        const QString djbh = rawNextNumber(raw, moment.date());
        if (djbh.isEmpty()) {
            raw.rollback();
            return false;
        }
        const QStringList sql =
            ShdSaveSql(true, kHeader, kLines, QString(), noteHeader(lines, moment.date()), lines, xiaoSu);
        // The loop variable is a copy, so `sql` keeps its placeholders.
        for (QString s : sql) {
            s.replace(LshPlaceholder(), lsh).replace(DjbhPlaceholder(), djbh);
            if (!raw.execute(s, &error)) {
                qWarning("raw save failed: %s", qPrintable(error.message));
                raw.rollback();
                return false;
            }
        }
        if (!raw.commit(&error))
            return false;
        DataPacket row;
        // Success needs the commit and a refresh query that finds exactly one row for the new
        // serial number.
        return rawQuery(raw, ShdRefreshSql(zbzd.GetSql(), kHeader, lsh), &row) && row.rows.size() == 1;
    };
    // The windows would take the queued commands off one per timer tick.
    auto dropCommands = [] {
        while (Dm1->commandList().Count() > 0)
            Dm1->commandList().DelFirstCommand();
    };

    PathResult one{QStringLiteral("Notes"), QStringLiteral("save a new 5-line note"), {}, {1.3, 0}, {},
                   QStringLiteral("raw: numbering, 6 inserts, commit (forced writes on), refresh query")};
    one.timing = measurePair(rawSave, [&] {
        const bool ok = appSave();
        dropCommands();
        return ok;
    }, ctx.options);
    ctx.add(one);

    // With the budget at 0 it is spent at once, so a batch measurement takes exactly minRuns
    // pairs: 3 after 1 warm-up, or 1 with no warm-up in a quick run.
    const int batch = ctx.quick ? 20 : 1000;
    MeasureOptions batchOptions = ctx.options;
    batchOptions.warmUp = ctx.quick ? 0 : 1;
    batchOptions.minRuns = ctx.quick ? 1 : 3;
    batchOptions.maxRuns = ctx.quick ? 1 : 5;
    batchOptions.budgetMs = 0;
    // Stops at the first failed save and reports the whole batch as failed.
    auto times = [batch](const std::function<bool()> &save) {
        for (int i = 0; i < batch; ++i) {
            if (!save())
                return false;
        }
        return true;
    };
    PathResult many{QStringLiteral("Notes"), QStringLiteral("save %1 new 5-line notes in a row").arg(batch),
                    {}, {1.3, 0}, {}, QStringLiteral("one commit each")};
    many.timing = measurePair([&] { return times(rawSave); }, [&] {
        const bool ok = times(appSave);
        dropCommands();
        return ok;
    }, batchOptions);
    if (many.timing.ok && !many.timing.app.ms.isEmpty())
        many.note += QStringLiteral("; app %1 notes/s").arg(qRound(batch * 1000.0 / many.timing.app.median()));
    ctx.add(many);
    // The clock is reset to a null moment, the same reset benchAddNote ends with.
    Clock::setFixed(QDateTime());
}
