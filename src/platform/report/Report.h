#pragma once

#include "PreparedReport.h"
#include "ReportTemplate.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>

class ClientDataSet;
class QPainter;
class QPrinter;
class ReportPrivate;

// A script function the host offers to templates, as registered.
struct ReportFunction
{
    QString name;        // taken from the declaration
    QString declaration; // "function f数字转大写金额(xx: extended): string;"
    QString category;
    QString description;
    QStringList parameterTypes; // lower case: "extended", "integer", "string", …
    QString resultType;
};

// A field of a bound dataset as templates name it: by its alias, or by its
// field name when it has none.
struct ReportDataField
{
    QString field;
    QString alias; // empty: none
    QString templateName() const { return alias.isEmpty() ? field : alias; }
};

enum class ExportFormat { Xls, Xml, Pdf, Jpg, Html, Rtf };

// The export filters in menu order, with their captions and file filters.
struct ExportFilter
{
    ExportFormat format;
    QString caption;    // the menu item's text
    QString fileFilter; // "说明|*.ext" for dialogHost().saveFileName
    QString extension;  // without the dot
    bool visibleInMenu = true;
};
const QList<ExportFilter> &exportFilters();
const ExportFilter &exportFilter(ExportFormat format);

// The banded report engine. A host loads a template, binds its datasets
// under user names with field aliases, registers its script functions and
// answers their calls, then prepares the report and shows, prints or
// exports it. The engine knows nothing of the documents it prints.
//
//   Report report;
//   report.setDataSet(QStringLiteral("主表"), &header, {QStringLiteral("DJBH=单据编号"), …});
//   report.addFunction(QStringLiteral("function f最少打印行(): Integer;"), category, description);
//   report.setFunctionHandler([](const QString &name, const QVariantList &args) -> QVariant { … });
//   if (!report.loadFromFile(path)) show(report.errorString());
//   report.prepare(); preview->setReport(&report); report.print();
class Report : public QObject
{
    Q_OBJECT
public:
    // Called for every function a template calls that is not built in, with
    // the name as written in the template and the evaluated arguments. A
    // handler answers 0 for a name it does not know.
    using FunctionHandler = std::function<QVariant(const QString &name, const QVariantList &args)>;

    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    // Template. Loading tells whether the file is a valid template; on false
    // errorString() says why and the loaded template is left as it was.
    bool loadFromFile(const QString &path);
    bool loadFromData(const QByteArray &data);
    // Writes the template (atomically); false with errorString() on failure.
    bool saveToFile(const QString &path);
    QByteArray saveToData() const;
    const ReportTemplate &reportTemplate() const;
    void setReportTemplate(const ReportTemplate &reportTemplate);
    QString fileName() const; // of the last load or save
    QString errorString() const;
    // Checks the [expressions] of a text object's text, as a designer does
    // before it takes a new text. Names are not resolved here.
    static bool checkText(const QString &text, QString *error = nullptr);
    // Checks one expression written without brackets (a band's least number of rows).
    static bool checkExpression(const QString &expression, QString *error = nullptr);

    // Data. The engine reads the dataset's visible rows (its filter applies)
    // without moving its cursor. Aliases are "FIELD=别名" lines; a template
    // names a field by alias, or by field name when it has none. The dataset
    // is not owned and must outlive the prepared report's use.
    void setDataSet(const QString &userName, const ClientDataSet *dataSet, const QStringList &fieldAliases = {});
    void removeDataSet(const QString &userName);
    QStringList dataSetNames() const;
    // The bound dataset's fields in order with their aliases; empty when none
    // is bound under that name.
    QList<ReportDataField> dataSetFields(const QString &userName) const;

    // Functions: declaration in Pascal form, e.g.
    // "function f单个整数转中文数(xx: Integer): Integer;". False when the
    // declaration cannot be read. Names compare without regard to case.
    bool addFunction(const QString &declaration, const QString &category, const QString &description);
    QList<ReportFunction> functions() const;
    void setFunctionHandler(FunctionHandler handler);

    // Lays the report out into pages. False with errorString() when a
    // template expression is wrong or cannot be computed.
    bool prepare();
    bool isPrepared() const;
    int pageCount() const;
    const QList<PreparedPage> &preparedPages() const;
    // Paints a prepared page. The painter's units are millimetres from the
    // paper's top-left corner; scale it to the device before calling.
    void paintPage(int index, QPainter &painter) const;

    // An object as a designer shows it: laid out exactly like the printed
    // object, but with its text as written, [expressions] and all, at its
    // own left and top. paintItems() paints such items in the same units.
    static PreparedItem designItem(const ReportObject &object);
    static void paintItems(const QList<PreparedItem> &items, QPainter &painter);

    // Printing goes through printerHost(). Both prepare first when needed
    // and return whether the job was sent: false when the person cancels the
    // print dialog, no printer is installed or the printer fails
    // (errorString() tells which). The template's paper and orientation win.
    bool print();                             // print dialog preset to the current printer
    bool printTo(const QString &printerName); // silently; empty name: the current printer

    // Export through a filter: asks for the file name with
    // dialogHost().saveFileName, proposing proposedName (without extension;
    // empty: the template's name) and writes it. True when a file was written;
    // false on cancel (errorString() empty) or failure (errorString() set).
    bool exportReport(ExportFormat format, const QString &proposedName = QString());
    bool exportToFile(ExportFormat format, const QString &path);

Q_SIGNALS:
    void preparedChanged(); // pages were prepared anew or dropped

private:
    void invalidate();
    std::unique_ptr<ReportPrivate> d;
};
