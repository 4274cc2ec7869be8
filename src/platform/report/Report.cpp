/*
 * Holds the template, dataset bindings, registered functions, handler and prepared pages in the
 * private object d. Every setter that changes something the layout reads calls invalidate(), which
 * drops the pages and signals preparedChanged. prepare() runs layoutReport over the whole private
 * state and replaces the pages only when it succeeds. Loading parses into a temporary, so a bad
 * file leaves the current template in place. Failures are not thrown: they are stored in d->error
 * as text, which errorString() returns.
 */
#include "Report_p.h"

#include "Expression_p.h"
#include "TemplateXml_p.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>

Report::Report(QObject *parent) : QObject(parent), d(std::make_unique<ReportPrivate>()) {}

Report::~Report() = default;

void Report::invalidate()
{
    // Nothing to drop, so it returns without emitting; repeated setter calls on an unprepared
    // report do not signal views again.
    if (!d->prepared && d->pages.isEmpty())
        return;
    d->prepared = false;
    d->pages.clear();
    Q_EMIT preparedChanged();
}

bool Report::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        d->error = QStringLiteral("无法打开模板文件：") + file.errorString();
        return false;
    }
    if (file.size() > TemplateXml::MaxFileBytes) {
        d->error = QStringLiteral("模板文件过大");
        return false;
    }
    // Reading at most MaxFileBytes + 1 bytes keeps memory bounded even if the file grows between
    // the size check and the read.
    const QByteArray data = file.read(TemplateXml::MaxFileBytes + 1);
    if (!loadFromData(data))
        return false;
    // The name is recorded only after a successful parse, so a failed load keeps the previous
    // fileName().
    d->fileName = path;
    return true;
}

bool Report::loadFromData(const QByteArray &data)
{
    ReportTemplate loaded;
    QString reason;
    // Parsing into a local template means a failure leaves d->reportTemplate untouched; only on
    // success is it moved in and the pages dropped.
    if (!TemplateXml::read(data, &loaded, &reason)) {
        d->error = QStringLiteral("不是合法的打印模板：") + reason;
        return false;
    }
    d->error.clear();
    d->reportTemplate = std::move(loaded);
    invalidate();
    return true;
}

bool Report::saveToFile(const QString &path)
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit(); the chain stops at the first failing step,
    // and errorString() is read from that state.
    if (!file.open(QIODevice::WriteOnly) || file.write(saveToData()) < 0 || !file.commit()) {
        d->error = QStringLiteral("无法保存模板文件：") + file.errorString();
        return false;
    }
    // Saving does not change the template, so the prepared pages stay valid and invalidate() is
    // not called.
    d->error.clear();
    d->fileName = path;
    return true;
}

QByteArray Report::saveToData() const
{
    return TemplateXml::write(d->reportTemplate);
}

const ReportTemplate &Report::reportTemplate() const
{
    return d->reportTemplate;
}

void Report::setReportTemplate(const ReportTemplate &reportTemplate)
{
    d->reportTemplate = reportTemplate;
    invalidate();
}

QString Report::fileName() const
{
    return d->fileName;
}

QString Report::errorString() const
{
    return d->error;
}

bool Report::checkText(const QString &text, QString *error)
{
    QList<Expr::TextPart> parts;
    // The parsed parts are discarded; only whether parseText succeeds is reported.
    return Expr::parseText(text, &parts, error);
}

bool Report::checkExpression(const QString &expression, QString *error)
{
    // Only whether the parse result is non-null is used.
    return Expr::parse(expression, error) != nullptr;
}

void Report::setDataSet(const QString &userName, const ClientDataSet *dataSet, const QStringList &fieldAliases)
{
    // User names match without regard to case, so binding "Main" and then "MAIN" replaces the
    // first binding's dataset and aliases in place and keeps its position in dataSetNames().
    for (DataBinding &b : d->dataSets) {
        if (b.userName.compare(userName, Qt::CaseInsensitive) == 0) {
            b.dataSet = dataSet;
            b.aliases = fieldAliases;
            invalidate();
            return;
        }
    }
    d->dataSets.append(DataBinding{userName, dataSet, fieldAliases});
    invalidate();
}

void Report::removeDataSet(const QString &userName)
{
    // invalidate() runs even when no binding matched, so any prepared pages are dropped either
    // way.
    d->dataSets.removeIf([&](const DataBinding &b) { return b.userName.compare(userName, Qt::CaseInsensitive) == 0; });
    invalidate();
}

QStringList Report::dataSetNames() const
{
    QStringList out;
    for (const DataBinding &b : d->dataSets)
        out << b.userName;
    return out;
}

QList<ReportDataField> Report::dataSetFields(const QString &userName) const
{
    QList<ReportDataField> out;
    for (const DataBinding &b : d->dataSets) {
        // A binding whose dataset is null yields no fields, the same empty result as an unbound
        // name.
        if (b.userName.compare(userName, Qt::CaseInsensitive) != 0 || !b.dataSet)
            continue;
        for (int i = 0; i < b.dataSet->fieldCount(); ++i)
            out.append(ReportDataField{b.dataSet->field(i).name, QString()});
        // The last alias of a field wins, as in the layout's lookup.
        for (const QString &line : b.aliases) {
            // Lines without '=' or with nothing before it are skipped. For example, "DJBH = 单据编号"
            // is trimmed on both sides, finds DJBH's index and sets that field's alias to "单据编号";
            // an unknown field or an empty alias is ignored.
            const qsizetype eq = line.indexOf(u'=');
            if (eq <= 0)
                continue;
            const int index = b.dataSet->fieldIndex(QStringView(line).left(eq).trimmed());
            const QString alias = line.mid(eq + 1).trimmed();
            if (index >= 0 && !alias.isEmpty())
                out[index].alias = alias;
        }
    }
    return out;
}

bool parseFunctionDeclaration(const QString &declaration, ReportFunction *out)
{
    // Group 1 is the keyword, group 2 the name, group 3 the parameter list (no nested
    // parentheses), and group 4 the result type. The trailing semicolon is optional, and case is
    // ignored.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(function|procedure)\s+([\p{L}_][\p{L}\p{N}_]*)\s*(?:\(([^()]*)\))?\s*(?::\s*([\p{L}_][\p{L}\p{N}_]*))?\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(declaration);
    if (!m.hasMatch())
        return false;
    const bool isFunction = m.captured(1).compare(u"function", Qt::CaseInsensitive) == 0;
    // A function needs a result type and a procedure must not have one, so both "procedure p():
    // Integer" and "function f(x: integer)" are rejected.
    if (isFunction == m.captured(4).isEmpty())
        return false;
    ReportFunction f;
    f.name = m.captured(2);
    f.declaration = declaration;
    f.resultType = m.captured(4).toLower();
    // "a: T; b, c: U" — each name takes the type of its group.
    const QString params = m.captured(3).trimmed();
    if (!params.isEmpty()) {
        // "a: Integer; b, c: String" splits into two groups and gives parameterTypes ["integer",
        // "string", "string"]: each comma-separated name adds its group's type once.
        for (const QString &group : params.split(u';')) {
            const qsizetype colon = group.indexOf(u':');
            if (colon < 0)
                return false;
            QString names = group.left(colon).trimmed();
            // Modifiers are stripped before the names are checked; only the number of names is
            // kept, not the names themselves.
            for (const char16_t *prefix : {u"const ", u"var "}) {
                if (names.startsWith(QStringView(prefix), Qt::CaseInsensitive))
                    names = names.mid(QStringView(prefix).size()).trimmed();
            }
            const QString type = group.mid(colon + 1).trimmed().toLower();
            if (names.isEmpty() || type.isEmpty())
                return false;
            for (qsizetype i = 0, n = names.split(u',').size(); i < n; ++i)
                f.parameterTypes << type;
        }
    }
    *out = f;
    return true;
}

bool Report::addFunction(const QString &declaration, const QString &category, const QString &description)
{
    ReportFunction f;
    if (!parseFunctionDeclaration(declaration, &f)) {
        d->error = QStringLiteral("函数声明无法识别：") + declaration;
        return false;
    }
    f.category = category;
    f.description = description;
    // An existing entry with the same name, compared without regard to case, is removed first, so
    // adding a function again replaces it and moves it to the end of functions().
    d->functions.removeIf([&](const ReportFunction &g) { return g.name.compare(f.name, Qt::CaseInsensitive) == 0; });
    d->functions.append(f);
    invalidate();
    return true;
}

QList<ReportFunction> Report::functions() const
{
    return d->functions;
}

void Report::setFunctionHandler(FunctionHandler handler)
{
    d->handler = std::move(handler);
    invalidate();
}

bool Report::prepare()
{
    QList<PreparedPage> pages;
    QString reason;
    // Laying out into a local list means a failure never leaves half-built pages in d->pages;
    // invalidate() then also drops the previously prepared ones.
    if (!layoutReport(*d, &pages, &reason)) {
        d->error = QStringLiteral("报表准备失败：") + reason;
        invalidate();
        return false;
    }
    d->error.clear();
    d->pages = std::move(pages);
    d->prepared = true;
    // This is emitted on every successful prepare, even when the pages come out the same; the
    // preview rebuilds its layout on this signal.
    Q_EMIT preparedChanged();
    return true;
}

bool Report::isPrepared() const
{
    return d->prepared;
}

int Report::pageCount() const
{
    return int(d->pages.size());
}

const QList<PreparedPage> &Report::preparedPages() const
{
    return d->pages;
}

void Report::paintPage(int index, QPainter &painter) const
{
    // An index outside the prepared pages paints nothing.
    if (index >= 0 && index < d->pages.size())
        paintPreparedPage(d->pages[index], painter);
}

void Report::paintItems(const QList<PreparedItem> &items, QPainter &painter)
{
    paintPreparedItems(items, painter);
}
