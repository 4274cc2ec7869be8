// The delivery-note list: a page as the paging buttons load it, and the lines
// of a note as moving the current row loads them.

#include "BenchPaths.h"
#include "BenchSetup.h"

#include "controls/DataGrid.h"
#include "manage/DanJuGuanLiSql.h"
#include "manage/SonHuoDanGuanLi.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/firebird/FbConnection.h"

#include <memory>

namespace {

// Runs one statement on the raw connection and logs the error and the SQL on failure. Without out,
// the rows go to a local packet and are dropped.
bool rawQuery(FbConnection &con, const QString &sql, DataPacket *out = nullptr)
{
    DataPacket local;
    FbError error;
    if (!con.query(sql, out ? out : &local, &error)) {
        qWarning("raw query failed: %s / %s", qPrintable(error.message), qPrintable(sql));
        return false;
    }
    return true;
}

} // namespace

// Opens the list window as the app does and waits up to ten minutes for IsSouCixianShi to turn
// false. Returns nullptr if the wait times out or the window has closed, so callers only get a
// visible window.
std::unique_ptr<TFrmSonHuoDanGuanLi> openListWindow()
{
    auto w = std::make_unique<TFrmSonHuoDanGuanLi>();
    w->ChuShiZhi();
    w->resize(1200, 760);
    w->show();
    if (!waitFor([&] { return !w->IsSouCixianShi || !w->isVisible(); }, 600000) || !w->isVisible())
        return nullptr;
    return w;
}

void benchList(BenchContext &ctx)
{
    auto w = openListWindow();
    if (!w) {
        PathResult r{QStringLiteral("List"), QStringLiteral("list window opens"), {}, {}, {}, {}};
        r.timing.ok = false;
        r.timing.error = QStringLiteral("the list window did not load its first page");
        ctx.add(r);
        return;
    }
    // The dataset, lines and grid are looked up by the object names the window gives them.
    auto *cds = w->findChild<ClientDataSet *>(QStringLiteral("Cds1"));
    auto *lines = w->findChild<ClientDataSet *>(QStringLiteral("CdsCb"));
    auto *grid = w->findChild<DataGrid *>(QStringLiteral("DbGrd1"));
    FbConnection &raw = *ctx.raw;

    // A page: the count and the page query, then the lines of its first note.
    auto rawPage = [&](int page) {
        DataPacket rows;
        if (!rawQuery(raw, listCountSql(w->ZSt, w->fSqlTiaoJian))
            || !rawQuery(raw, listPageSql(w->Zbzd, w->ZSt, w->fSqlTiaoJian, page, w->fRecordInAPage), &rows))
            return false;
        // An empty page still counts as done: there is no first note whose lines could be read.
        if (rows.rows.isEmpty())
            return true;
        return rawQuery(raw, noteByLshSql(w->Cbzd, w->CSt, rows.value(0, u"lsh").toString()));
    };
    auto appPage = [&](int page) {
        w->fCurrentPage = page;
        // The step fails unless the page has rows and the lines of its current note were loaded.
        return w->LoadPage() && cds->rowCount() > 0 && lines->rowCount() > 0;
    };
    const QString pageNote = QStringLiteral("%1 rows a page; raw: count, page, lines of its first note")
                                 .arg(w->fRecordInAPage);

    PathResult first{QStringLiteral("List"), QStringLiteral("first page"), {}, {1.3, 0}, {}, pageNote};
    first.timing = measurePair([&] { return rawPage(1); }, [&] { return appPage(1); }, ctx.options);
    ctx.add(first);

    // Read after the first page has loaded, so the page count follows the window's conditions.
    const int last = w->fPagesCount;
    PathResult lastPage{QStringLiteral("List"), QStringLiteral("last page"), {}, {1.3, 0}, {},
                        pageNote + QStringLiteral("; page %1").arg(last)};
    lastPage.timing = measurePair([&] { return rawPage(last); }, [&] { return appPage(last); }, ctx.options);
    ctx.add(lastPage);

    // The lines of one note: the current row moves down page 1, a new note each time.
    if (!appPage(1)) {
        PathResult r{QStringLiteral("List"), QStringLiteral("lines of one note"), {}, {1.3, 0}, {}, {}};
        r.timing.ok = false;
        r.timing.error = QStringLiteral("page 1 did not load");
        ctx.add(r);
        return;
    }
    // Page 1 has at least one row here, which the modulo below needs. Each side keeps its own
    // position and wraps, so with 50 rows, row 49 is followed by row 0.
    const int rows = cds->rowCount();
    int appRow = 0;
    int rawRow = 0;
    PathResult note{QStringLiteral("List"), QStringLiteral("lines of one note"), {}, {1.3, 0}, {},
                    QStringLiteral("the current row moves to the next note of page 1")};
    note.timing = measurePair(
        [&] {
            rawRow = (rawRow + 1) % rows;
            return rawQuery(raw, noteByLshSql(w->Cbzd, w->CSt, cds->value(rawRow, u"lsh").toString()));
        },
        [&] {
            appRow = (appRow + 1) % rows;
            grid->setCurrentRow(appRow);
            // Success needs the lines' first row to belong to the row just made current. A stale
            // set of lines from the previous note fails the step.
            return lines->rowCount() > 0 && lines->value(0, u"lsh") == cds->value(appRow, u"lsh");
        },
        ctx.options);
    ctx.add(note);
    w->close();
}
