#pragma once

#include "Report.h"

#include <QPointer>

#include "platform/dataset/ClientDataSet.h"

struct DataBinding
{
    QString userName;
    QPointer<const ClientDataSet> dataSet;
    QStringList aliases; // "FIELD=别名"
};

class ReportPrivate
{
public:
    ReportTemplate reportTemplate = ReportTemplate::createDefault();
    QString fileName;
    QString error;
    QList<DataBinding> dataSets;
    QList<ReportFunction> functions;
    Report::FunctionHandler handler;
    QList<PreparedPage> pages;
    bool prepared = false;
};

// Reads "function name(a: T; b, c: U): R;" (or a procedure); false when it is not one.
bool parseFunctionDeclaration(const QString &declaration, ReportFunction *out);

// Paints one prepared page; the painter's units are millimetres.
void paintPreparedPage(const PreparedPage &page, QPainter &painter);
void paintPreparedItems(const QList<PreparedItem> &items, QPainter &painter);

// A picture object's image; null for bytes that are no image or too large.
QImage decodeImage(const QByteArray &bytes);

// Lays the template out against the bound data, two passes for the page count.
bool layoutReport(const ReportPrivate &report, QList<PreparedPage> *pages, QString *error);

// Exporters: write the prepared pages to a file; false with a reason.
namespace Exporters {
bool writePdf(const QList<PreparedPage> &pages, const QString &path, QString *error);
bool writeImages(const QList<PreparedPage> &pages, const QString &path, QString *error);
bool writeHtml(const QList<PreparedPage> &pages, const QString &path, QString *error);
bool writeRtf(const QList<PreparedPage> &pages, const QString &path, QString *error);
bool writeSpreadsheetXml(const QList<PreparedPage> &pages, const QString &path, QString *error);
bool writeXls(const QList<PreparedPage> &pages, const QString &path, QString *error);
} // namespace Exporters
