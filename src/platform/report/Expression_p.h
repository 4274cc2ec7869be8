#pragma once

#include "platform/dataset/Decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <variant>
#include <vector>

// Expressions of text objects: the values they compute with, their syntax
// tree, the parser and the evaluator. Nothing here can reach files, the
// network or a script: a call either is one of the built-in functions or
// goes to the host's callback.
namespace Expr {

constexpr int MaxLength = 4096;   // characters of one expression
constexpr int MaxDepth = 64;      // nesting of the syntax tree

struct Value
{
    std::variant<std::monostate, bool, qint64, Decimal, double, QString, QDate, QTime, QDateTime> v;

    Value() = default;
    Value(bool b) : v(b) {}
    Value(qint64 i) : v(i) {}
    Value(Decimal d) : v(d) {}
    Value(double f) : v(f) {}
    Value(QString s) : v(std::move(s)) {}
    Value(QDate d) : v(d) {}
    Value(QTime t) : v(t) {}
    Value(QDateTime t) : v(std::move(t)) {}

    bool isNull() const { return v.index() == 0; }
    bool isNumber() const { return v.index() >= 2 && v.index() <= 4; }
    bool isString() const { return std::holds_alternative<QString>(v); }
    bool truthy() const;
    QString toText() const; // how a value prints when no format is given
    QVariant toVariant() const;
    static Value fromVariant(const QVariant &v);
};

enum class SystemValue { Page, TotalPages, Date, Time, Line };

struct Node
{
    enum Kind { Literal, Field, System, Unary, Binary, Call, Aggregate };
    Kind kind = Literal;
    Value literal;
    QString name;  // dataset (Field), function (Call, Aggregate), operator (Unary, Binary)
    QString field; // Field: alias or field name; Aggregate: band name, empty for the enclosing one
    SystemValue system = SystemValue::Page;
    bool bareName = false; // a call written without parentheses
    std::vector<std::shared_ptr<const Node>> args;
};

using NodePtr = std::shared_ptr<const Node>;

// Parses an expression (the text between brackets). nullptr and a reason on error.
NodePtr parse(QStringView text, QString *error);

// True when the tree holds an aggregate (SUM, COUNT, …) anywhere.
bool hasAggregate(const Node &node);

// What the evaluator asks of its surroundings.
class Context
{
public:
    virtual ~Context() = default;
    virtual bool field(const QString &dataSet, const QString &field, Value *out, QString *error) = 0;
    virtual Value system(SystemValue which) = 0;
    // A function that is not built in: goes to the host.
    virtual Value callHost(const QString &name, const QList<Value> &args) = 0;
    // SUM/COUNT/AVG/MIN/MAX over the rows of a master band.
    virtual bool aggregate(const Node &node, Value *out, QString *error) = 0;
};

bool evaluate(const Node &node, Context &context, Value *out, QString *error);

// Aggregates fold values with these, so the engine needs no arithmetic of its own.
bool add(const Value &a, const Value &b, Value *out, QString *error);
bool divide(const Value &a, const Value &b, Value *out, QString *error);
// <0, 0, >0; false when the two cannot be compared.
bool compare(const Value &a, const Value &b, int *result);

// A text object's text split into literal pieces and [expressions].
struct TextPart
{
    QString literal;
    NodePtr expression; // set for an expression part
    QString source;     // the expression's text
};

bool parseText(const QString &text, QList<TextPart> *parts, QString *error);

} // namespace Expr
