/*
 * Turns the prepared pages into files. exportReport asks the dialog host for a path and adds the
 * filter's extension if none was typed. exportToFile then prepares if needed and passes the page
 * list to the Exporters writer for that format. The PDF and image writers paint each page through
 * paintPreparedPage, with the painter scaled from millimetres to device dots, the same painting
 * the preview uses. Output goes through QSaveFile, so a failed write does not replace the target
 * path.
 */
#include "PageSetup_p.h"
#include "Report_p.h"

#include "platform/host/DialogHost.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

const QList<ExportFilter> &exportFilters()
{
    // A function-local static: the list is built on first call and lasts for the program; its
    // order is the menu order.
    static const QList<ExportFilter> filters = {
        {ExportFormat::Xls, QStringLiteral("保存Xls格式(需要安装Excel)"), QStringLiteral("Excel文件|*.xls"),
         QStringLiteral("xls"), true},
        {ExportFormat::Xml, QStringLiteral("保存XML格式(无需安装Excel)"), QStringLiteral("XML电子表格|*.xml"),
         QStringLiteral("xml"), true},
        // Kept but not offered in the menu.
        {ExportFormat::Pdf, QStringLiteral("保存PDF格式"), QStringLiteral("PDF文件|*.pdf"), QStringLiteral("pdf"),
         false},
        {ExportFormat::Jpg, QStringLiteral("保存JPG图像格式"), QStringLiteral("JPG图像|*.jpg"), QStringLiteral("jpg"),
         true},
        {ExportFormat::Html, QStringLiteral("保存HTML网页格式"), QStringLiteral("HTML网页|*.html;*.htm"),
         QStringLiteral("html"), true},
        {ExportFormat::Rtf, QStringLiteral("保存RTF富文本格式"), QStringLiteral("RTF文档|*.rtf"),
         QStringLiteral("rtf"), true},
    };
    return filters;
}

const ExportFilter &exportFilter(ExportFormat format)
{
    for (const ExportFilter &f : exportFilters()) {
        if (f.format == format)
            return f;
    }
    // Every ExportFormat value is listed above, so this fallback to the first filter is reached
    // only for a value outside the enum.
    return exportFilters().first();
}

bool Report::exportReport(ExportFormat format, const QString &proposedName)
{
    // Clearing first lets a cancelled dialog return false with an empty errorString(), which is
    // how callers tell cancel from failure.
    d->error.clear();
    if (!d->prepared && !prepare())
        return false;
    const ExportFilter &filter = exportFilter(format);
    // The proposed name falls back in order: proposedName; then the last loaded or saved file's
    // base name ("单据.xml" gives "单据"); then the template's name; then "报表".
    QString base = proposedName.isEmpty() ? QFileInfo(d->fileName).completeBaseName() : proposedName;
    if (base.isEmpty())
        base = d->reportTemplate.name.isEmpty() ? QStringLiteral("报表") : d->reportTemplate.name;
    QString path = dialogHost().saveFileName(filter.caption, base + u'.' + filter.extension, filter.fileFilter);
    if (path.isEmpty())
        return false;
    // The filter's extension is appended only when none was typed; a different extension that was
    // typed is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + filter.extension;
    return exportToFile(format, path);
}

bool Report::exportToFile(ExportFormat format, const QString &path)
{
    d->error.clear();
    if (!d->prepared && !prepare())
        return false;
    // Checked before any writer runs; writePdf reads pages.first().
    if (d->pages.isEmpty()) {
        d->error = QStringLiteral("报表没有页面");
        return false;
    }
    QString reason;
    bool ok = false;
    switch (format) {
    case ExportFormat::Xls:
        ok = Exporters::writeXls(d->pages, path, &reason);
        break;
    case ExportFormat::Xml:
        ok = Exporters::writeSpreadsheetXml(d->pages, path, &reason);
        break;
    case ExportFormat::Pdf:
        ok = Exporters::writePdf(d->pages, path, &reason);
        break;
    case ExportFormat::Jpg:
        ok = Exporters::writeImages(d->pages, path, &reason);
        break;
    case ExportFormat::Html:
        ok = Exporters::writeHtml(d->pages, path, &reason);
        break;
    case ExportFormat::Rtf:
        ok = Exporters::writeRtf(d->pages, path, &reason);
        break;
    }
    if (!ok)
        d->error = QStringLiteral("导出失败：") + reason;
    return ok;
}

namespace Exporters {

bool writePdf(const QList<PreparedPage> &pages, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    {
        // The inner scope ends the painter and destroys the writer before commit(), so all PDF
        // output has reached the file before it is moved into place.
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Orvane"));
        // The first page's layout is set before begin(); each later page's layout is set before
        // newPage(), so mixed paper sizes and orientations carry into the PDF.
        writer.setPageLayout(pageLayoutOf(pages.first()));
        QPainter painter;
        if (!painter.begin(&writer)) {
            *error = QStringLiteral("无法写入 PDF");
            file.cancelWriting();
            return false;
        }
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                writer.setPageLayout(pageLayoutOf(pages[i]));
                writer.newPage();
            }
            // save/restore keeps each page's scale from compounding onto the next one.
            painter.save();
            // The resolution is in dots per inch: at 1200 dpi that is about 47.24 dots per mm, so
            // a 210 mm wide page spans about 9921 dots.
            const double dotsPerMm = writer.resolution() / 25.4;
            painter.scale(dotsPerMm, dotsPerMm);
            paintPreparedPage(pages[i], painter);
            painter.restore();
        }
        painter.end();
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// One image per page: the first under the chosen name, the others with
// "_2", "_3", … before the extension.
bool writeImages(const QList<PreparedPage> &pages, const QString &path, QString *error)
{
    // At 150 dpi an A4 page of 210 × 297 mm becomes 1240 × 1754 pixels.
    constexpr double dpi = 150;
    const QFileInfo info(path);
    const QString stem = info.path() + u'/' + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("jpg") : info.suffix();
    QStringList written;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // For "out/单据.jpg" with three pages, the files are "out/单据.jpg", "out/单据_2.jpg" and
        // "out/单据_3.jpg".
        const QString name = i == 0 ? path : stem + u'_' + QString::number(i + 1) + u'.' + suffix;
        const QSizeF mm = pages[i].size;
        QImage image(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
        // 150 / 0.0254 ≈ 5906 dots per metre, so image viewers read the file as 150 dpi.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        // The format has no alpha channel, and filling it white gives the paper's background
        // before the page is painted.
        image.fill(Qt::white);
        {
            // The painter is scoped so it has finished before the image is encoded.
            QPainter painter(&image);
            painter.scale(dpi / 25.4, dpi / 25.4);
            paintPreparedPage(pages[i], painter);
        }
        QSaveFile file(name);
        bool ok = file.open(QIODevice::WriteOnly);
        if (ok) {
            // The image is always encoded as JPEG at quality 90, whatever suffix the path has.
            QImageWriter writer(&file, "jpg");
            writer.setQuality(90);
            ok = writer.write(image);
            if (!ok)
                *error = writer.errorString();
            ok = ok && file.commit();
        }
        if (!ok) {
            // A writer error set above takes precedence; the file's error is used only when none
            // was recorded.
            if (error->isEmpty())
                *error = file.errorString();
            // All pages or none.
            for (const QString &done : written)
                QFile::remove(done);
            return false;
        }
        written << name;
    }
    return true;
}

} // namespace Exporters
