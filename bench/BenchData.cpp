/*
 * Fills an open account set with sample data that repeats for a given seed. The common-word tables
 * are written first, in one transaction. Then come the delivery notes with their lines, committed
 * in batches, and finally fresh index statistics. The three helpers build fixed name lists by
 * cycling word lists, so one seed always gives the same rows. Each failing call makes the function
 * return false at once, with the error as that call set it. Progress reports the notes written so
 * far against options.notes.
 */
#include "BenchData.h"

#include "platform/dataset/Decimal.h"
#include "platform/firebird/FbConnection.h"

#include <QDateTime>
#include <QStringList>

#include <random>

namespace {

// Builds 2000 names by combining three lists at different rates. The city changes fastest, the
// word moves on once per full pass over the cities, and the kind repeats every five names. With
// cities.size() == 40, i = 41 takes city 1, word 1 (41 / 40) and kind 1 (41 % 5).
QStringList customers()
{
    const QStringList cities = QString::fromUtf16(
        u"北京 上海 广州 深圳 天津 重庆 杭州 南京 苏州 无锡 宁波 温州 厦门 福州 青岛 济南 郑州 武汉 长沙 南昌 "
        u"合肥 成都 西安 太原 石家庄 沈阳 大连 长春 哈尔滨 昆明 贵阳 南宁 海口 兰州 银川 西宁 乌鲁木齐 呼和浩特 佛山 东莞")
                                   .split(u' ');
    const QStringList words = QString::fromUtf16(
        u"华达 鑫源 宏发 永盛 金鼎 恒通 利民 兴旺 安达 顺丰 广源 瑞丰 天成 国泰 新世纪 东方 长城 联合 嘉诚 万通 "
        u"鸿运 富强 中兴 正大 和信 信达 明辉 宝丰 金桥 丰泰 博远 晨光 海天 汇通 九州 凯旋 力拓 龙腾 美嘉 南星")
                                  .split(u' ');
    const QStringList kinds = QString::fromUtf16(u"五金有限公司 建材商行 贸易有限公司 机电设备部 工程有限公司").split(u' ');
    QStringList out;
    for (int i = 0; i < 2000; ++i)
        out << cities[i % cities.size()] + words[(i / cities.size()) % words.size()] + kinds[i % kinds.size()];
    return out;
}

// The handler pool the notes draw from, split on single spaces.
QStringList handlers()
{
    return QString::fromUtf16(u"张伟 王芳 李娜 刘洋 陈静 杨磊 赵敏 黄强 周杰 吴霞 徐涛 孙丽 胡斌 朱琳 高峰 林涛 何平 郭亮 马超 罗娟")
        .split(u' ');
}

// One product as a generated line carries it: name, model and unit go into the spmc, xhgg and dw
// columns.
struct Product
{
    QString name;
    QString model;
    QString unit;
};

// Builds 5000 products. The item changes fastest, and each full pass over the items raises the
// model's first number by one. So i = items.size() + 3 gives item 3 with model 规格11-4. The unit
// depends only on the item, so one item name always has the same unit.
QList<Product> products()
{
    const QStringList items = QString::fromUtf16(
        u"镀锌钢管 无缝钢管 角钢 槽钢 圆钢 螺纹钢 不锈钢板 铝板 铜管 PVC管 六角螺栓 螺母 平垫圈 弹簧垫圈 自攻螺丝 膨胀螺栓 "
        u"深沟球轴承 电线 电缆 空气开关 插座 闸阀 球阀 截止阀 水泵 电焊条 切割片 砂轮 油漆 密封胶 扳手 钳子 电钻 角磨机 卷尺 "
        u"安全帽 手套 胶带 铁丝 钢丝绳 链条 合页 门锁 滑轮 弯头 三通 法兰 管卡 水嘴 地漏")
                                  .split(u' ');
    const QStringList units = QString::fromUtf16(u"米 根 个 套 千克 卷 台 把 箱 件").split(u' ');
    QList<Product> out;
    for (int i = 0; i < 5000; ++i) {
        const int item = i % items.size();
        const int size = i / items.size();
        out.append({items[item], QStringLiteral("规格%1-%2").arg(10 + size).arg(item % 7 + 1),
                    units[item % units.size()]});
    }
    return out;
}

} // namespace

bool generateBenchData(FbConnection &con, const BenchDataOptions &options, FbError *error,
                       const std::function<void(int, int)> &progress)
{
    // Seeded from options.seed, so the same options always write the same data.
    std::mt19937_64 random(options.seed);
    // Both bounds are inclusive. chance(10) is true when a draw from 0..99 falls below 10, about
    // one time in ten.
    auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto chance = [&](int percent) { return uniform(0, 99) < percent; };

    const QStringList customerNames = customers();
    const QStringList handlerNames = handlers();
    const QList<Product> productList = products();

    // The common words the entry window offers.
    if (!con.beginTransaction(error))
        return false;
    // The table and its single column share a name, so khmc gives "insert into khmc (khmc)". One
    // prepared statement is reused for every value.
    auto word = [&](const QString &table, const QStringList &values) {
        auto insert = con.prepare(QStringLiteral("insert into %1 (%1) values (:w)").arg(table), error);
        if (!insert)
            return false;
        for (const QString &v : values) {
            if (!insert->execute({v}, error))
                return false;
        }
        return true;
    };
    QStringList productNames, models, units;
    // Product names and units repeat across products, so each is kept once. Models are added one
    // per product as they come.
    for (const Product &p : productList) {
        if (!productNames.contains(p.name))
            productNames << p.name;
        models << p.model;
        if (!units.contains(p.unit))
            units << p.unit;
    }
    // The four word tables and the commit must all succeed before any note is written. The ||
    // chain stops at the first failure.
    if (!word(QStringLiteral("khmc"), customerNames) || !word(QStringLiteral("spmc"), productNames)
        || !word(QStringLiteral("xhgg"), models) || !word(QStringLiteral("cydw"), units) || !con.commit(error))
        return false;

    auto header = con.prepare(QStringLiteral(
                                  "insert into shdzb (lsh, djbh, ddh, khmc, jsr, djje, ywrq, lrsj, lry, bz, yx, ydy, yrz) "
                                  "values (:lsh, :djbh, :ddh, :khmc, :jsr, :djje, :ywrq, :lrsj, :lry, :bz, :yx, :ydy, :yrz)"),
                              error);
    auto line = con.prepare(QStringLiteral("insert into shdcb (lsh, xh, spmc, xhgg, dw, dj, sl, je, bz) "
                                           "values (:lsh, :xh, :spmc, :xhgg, :dw, :dj, :sl, :je, :bz)"),
                            error);
    if (!header || !line)
        return false;

    // The range ends on endDate and starts one day after the same date options.years earlier. Days
    // counts both ends.
    const QDate first = options.endDate.addYears(-options.years).addDays(1);
    const qint64 days = first.daysTo(options.endDate) + 1;
    // Notes per transaction. Each full batch is committed and a new transaction is begun.
    constexpr int kBatch = 5000;
    const QString operatorName = QStringLiteral("管理员");
    int written = 0;
    if (!con.beginTransaction(error))
        return false;
    for (qint64 day = 0; day < days && written < options.notes; ++day) {
        const QDate date = first.addDays(day);
        // Spread the notes evenly over the days.
        const int target = int((qint64(options.notes) * (day + 1)) / days);
        // Capped at 999 so k + 1 fits the three digits of djbh. A capped day's shortfall stays in
        // target - written, and later days take it up.
        const int today = std::min(target - written, 999);
        for (int k = 0; k < today; ++k) {
            // Each note of the day is 97 ms after the previous one, starting at 08:00, so k = 3 is
            // 08:00:00.291. This makes lsh (the date plus HHmmsszzz) differ for every note of a
            // day.
            const QTime time = QTime(8, 0).addMSecs(k * 97);
            const QString stamp = date.toString(QStringLiteral("yyyyMMdd"));
            const QString lsh = stamp + time.toString(QStringLiteral("HHmmsszzz"));
            const QString djbh = QStringLiteral("No.") + stamp + QString::number(k + 1).rightJustified(3, u'0');
            // Two to six lines, each with a random product, price and quantity.
            const int lines = uniform(2, 6);
            Decimal total;
            QList<QVariantList> lineValues;
            for (int x = 1; x <= lines; ++x) {
                const Product &p = productList[uniform(0, int(productList.size()) - 1)];
                const Decimal price = Decimal::fromUnits(qint64(uniform(50, 200000)) * 100);
                const Decimal quantity = *Decimal::fromInteger(uniform(1, 500));
                // Each line amount is rounded to two places before it is added. So the header's
                // total equals the sum of its stored line amounts.
                const Decimal amount = price.times(quantity)->rounded(2);
                total = *total.plus(amount);
                // Values follow the column order of the shdcb insert: lsh, xh, spmc, xhgg, dw, dj,
                // sl, je, bz.
                lineValues.append({lsh, x, p.name, p.model, p.unit, QVariant::fromValue(price),
                                   QVariant::fromValue(quantity), QVariant::fromValue(amount), QString()});
            }
            // Positional values in the column order of the shdzb insert. yx is 0 for about 3% of
            // notes, ydy is 1 for about 60% and yrz is 1 for about 40%.
            const QVariantList values{lsh,
                                      djbh,
                                      QStringLiteral("PO%1").arg(uniform(100000, 999999)),
                                      customerNames[uniform(0, int(customerNames.size()) - 1)],
                                      handlerNames[uniform(0, int(handlerNames.size()) - 1)],
                                      QVariant::fromValue(total),
                                      date,
                                      QDateTime(date, time),
                                      operatorName,
                                      chance(10) ? QStringLiteral("加急") : QString(),
                                      chance(3) ? 0 : 1,
                                      chance(60) ? 1 : 0,
                                      chance(40) ? 1 : 0};
            // The header goes in before its lines.
            if (!header->execute(values, error))
                return false;
            for (const QVariantList &l : std::as_const(lineValues)) {
                if (!line->execute(l, error))
                    return false;
            }
            ++written;
            // Every 5000th note closes the batch, and progress is reported only after that commit.
            if (written % kBatch == 0) {
                if (!con.commit(error) || !con.beginTransaction(error))
                    return false;
                if (progress)
                    progress(written, options.notes);
            }
        }
    }
    if (!con.commit(error))
        return false;
    // Reports the last partial batch. When the count is a multiple of kBatch, the loop has already
    // reported it.
    if (progress && written % kBatch != 0)
        progress(written, options.notes);
    // Fresh selectivity for the optimiser after a large load, for every index.
    DataPacket indexes;
    // Lists user indexes only. trim removes the padding Firebird keeps in its fixed-width system
    // columns.
    if (!con.query(QStringLiteral("select trim(rdb$index_name) from rdb$indices where coalesce(rdb$system_flag, 0) = 0"),
                   &indexes, error))
        return false;
    for (const QVariantList &row : std::as_const(indexes.rows)) {
        // Recomputes the index selectivity. The name is quoted so it is used exactly as stored.
        if (!con.execute(QStringLiteral("set statistics index \"%1\"").arg(row.value(0).toString()), error))
            return false;
    }
    return true;
}
