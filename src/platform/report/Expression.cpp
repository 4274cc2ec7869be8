/*
 * Parses report expressions into Node trees and splits report text into plain runs and bracketed
 * expressions. parse checks length and blankness, then hands the text to Parser, a
 * recursive-descent parser whose methods run from lowest to highest precedence. The order is
 * or/xor, and, comparisons, + and -, * / div mod, unary operators, then primaries such as numbers,
 * quoted strings, field references, system values and calls. Binary operators associate to the
 * left, so a-b-c parses as (a-b)-c. Parser keeps the first error and bounds nesting depth, node
 * count and argument count, and parseText calls parse once for each [ ] section.
 */
#include "Expression_p.h"

namespace Expr {

namespace {

// Names start with a letter or underscore; isNameChar also allows digits and '#', so Page# reads
// as one name.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#';
}

// Aggregate function names, compared case-insensitively in nameReference.
const QStringList &aggregateNames()
{
    static const QStringList names = {QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("AVG"),
                                      QStringLiteral("MIN"), QStringLiteral("MAX")};
    return names;
}

// Matches a system value name case-insensitively after dropping one trailing '#': "page#" and
// "Page" both give SystemValue::Page. For any other name it returns false and leaves *which
// unchanged.
bool systemFromName(const QString &name, SystemValue *which)
{
    const QString n = name.endsWith(u'#') ? name.chopped(1) : name;
    static const struct
    {
        const char16_t *name;
        SystemValue value;
    } table[] = {{u"Page", SystemValue::Page},
                 {u"TotalPages", SystemValue::TotalPages},
                 {u"Date", SystemValue::Date},
                 {u"Time", SystemValue::Time},
                 {u"Line", SystemValue::Line}};
    for (const auto &e : table) {
        if (n.compare(QStringView(e.name), Qt::CaseInsensitive) == 0) {
            *which = e.value;
            return true;
        }
    }
    return false;
}

class Parser
{
public:
    // m_text is a view, so the text passed in must stay alive while the parser runs.
    explicit Parser(QStringView text) : m_text(text) {}

    // Parses the whole text as one expression, and anything other than blanks left after it is an
    // error. On failure returns null and copies the first recorded message to *error when error is
    // given.
    NodePtr parseAll(QString *error)
    {
        NodePtr n = parseOr();
        if (n) {
            skipBlanks();
            if (m_pos < m_text.size())
                n = failAt(QStringLiteral("多余的内容"));
        }
        if (!n && error)
            *error = m_error;
        return n;
    }

private:
    // Keeps only the first failure, because a failure unwinds through callers that may call failAt
    // again. The position is 1-based, so an error at index 0 reads as position 1. Always returns
    // null so callers can return it directly.
    NodePtr failAt(const QString &what)
    {
        if (m_error.isEmpty())
            m_error = what + QStringLiteral("（位置 %1）").arg(m_pos + 1);
        return nullptr;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // Matches a keyword case-insensitively only when the next character cannot continue a name, so
    // "or" is not found at the start of "order". Blanks are skipped even when it returns false,
    // but the word itself is not consumed.
    bool peekWord(QStringView word)
    {
        skipBlanks();
        const qsizetype end = m_pos + word.size();
        if (end > m_text.size() || m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        if (end < m_text.size() && isNameChar(m_text[end]))
            return false;
        return true;
    }

    bool acceptWord(QStringView word)
    {
        if (!peekWord(word))
            return false;
        m_pos += word.size();
        return true;
    }

    // Symbols match exactly after blanks; unlike words, nothing is checked after them.
    bool accept(QStringView symbol)
    {
        skipBlanks();
        if (m_text.mid(m_pos).startsWith(symbol)) {
            m_pos += symbol.size();
            return true;
        }
        return false;
    }

    static NodePtr binary(const QString &op, NodePtr a, NodePtr b)
    {
        auto n = std::make_shared<Node>();
        n->kind = Node::Binary;
        n->name = op;
        n->args = {std::move(a), std::move(b)};
        return n;
    }

    // Raises the shared depth counter for the life of a scope, so it drops again on every return
    // path, early failures included.
    struct DepthGuard
    {
        explicit DepthGuard(int &d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
        int &depth;
    };

    // Depth is checked here and in parseUnary, the two places every recursion passes through:
    // parentheses and call arguments re-enter parseOr, and chains of unary operators recurse in
    // parseUnary.
    NodePtr parseOr()
    {
        DepthGuard guard(m_depth);
        if (m_depth > MaxDepth)
            return failAt(QStringLiteral("表达式嵌套过深"));
        NodePtr left = parseAnd();
        while (left) {
            if (acceptWord(u"or"))
                left = combine(QStringLiteral("or"), left, parseAnd());
            else if (acceptWord(u"xor"))
                left = combine(QStringLiteral("xor"), left, parseAnd());
            else
                break;
        }
        return left;
    }

    // Counts every binary node, because a flat chain like 1+1+...+1 builds a deep tree without
    // deep recursion. When the right operand failed it returns null, which ends the caller's loop;
    // the error is already recorded.
    NodePtr combine(const QString &op, NodePtr left, NodePtr right)
    {
        // Long chains (1+1+1…) build deep trees without deep parsing; bound them too.
        if (++m_nodes > 1000)
            return failAt(QStringLiteral("表达式过于复杂"));
        return right ? binary(op, std::move(left), std::move(right)) : nullptr;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseComparison();
        while (left && acceptWord(u"and"))
            left = combine(QStringLiteral("and"), left, parseComparison());
        return left;
    }

    NodePtr parseComparison()
    {
        NodePtr left = parseAdditive();
        while (left) {
            QString op;
            // Two-character operators are tried first; otherwise "<=" would be read as "<"
            // followed by "=". Comparisons chain like the other operators, so a<b<c parses as
            // (a<b)<c.
            for (const char16_t *s : {u"<>", u"<=", u">=", u"=", u"<", u">"}) {
                if (accept(s)) {
                    op = QString::fromUtf16(s);
                    break;
                }
            }
            if (op.isEmpty())
                break;
            left = combine(op, left, parseAdditive());
        }
        return left;
    }

    NodePtr parseAdditive()
    {
        NodePtr left = parseMultiplicative();
        while (left) {
            if (accept(u"+"))
                left = combine(QStringLiteral("+"), left, parseMultiplicative());
            else if (accept(u"-"))
                left = combine(QStringLiteral("-"), left, parseMultiplicative());
            else
                break;
        }
        return left;
    }

    NodePtr parseMultiplicative()
    {
        NodePtr left = parseUnary();
        while (left) {
            if (accept(u"*"))
                left = combine(QStringLiteral("*"), left, parseUnary());
            else if (accept(u"/"))
                left = combine(QStringLiteral("/"), left, parseUnary());
            else if (acceptWord(u"div"))
                left = combine(QStringLiteral("div"), left, parseUnary());
            else if (acceptWord(u"mod"))
                left = combine(QStringLiteral("mod"), left, parseUnary());
            else
                break;
        }
        return left;
    }

    // A sign is always a unary node, since parseNumber reads only digits: -3 is unary minus on the
    // literal 3, and "- -x" nests two unary nodes.
    NodePtr parseUnary()
    {
        DepthGuard guard(m_depth);
        if (m_depth > MaxDepth)
            return failAt(QStringLiteral("表达式嵌套过深"));
        QString op;
        if (accept(u"-"))
            op = QStringLiteral("-");
        else if (accept(u"+"))
            op = QStringLiteral("+");
        else if (acceptWord(u"not"))
            op = QStringLiteral("not");
        if (op.isEmpty())
            return parsePrimary();
        NodePtr operand = parseUnary();
        if (!operand)
            return nullptr;
        auto n = std::make_shared<Node>();
        n->kind = Node::Unary;
        n->name = op;
        n->args = {operand};
        return n;
    }

    bool readName(QString *name)
    {
        skipBlanks();
        if (m_pos >= m_text.size() || !isNameStart(m_text[m_pos]))
            return false;
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isNameChar(m_text[m_pos]))
            ++m_pos;
        *name = m_text.mid(start, m_pos - start).toString();
        return true;
    }

    // 'text' with '' for a quote, or "text".
    bool readQuoted(QString *out)
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return false;
        const QChar quote = m_text[m_pos];
        if (quote != u'\'' && quote != u'"')
            return false;
        ++m_pos;
        QString s;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (c == quote) {
                // A doubled quote of the same kind stands for one quote character, so 'it''s'
                // yields it's; the other kind of quote needs no escape. Reaching the end without a
                // closing quote records an error.
                if (m_pos < m_text.size() && m_text[m_pos] == quote) {
                    s += c;
                    ++m_pos;
                    continue;
                }
                *out = s;
                return true;
            }
            s += c;
        }
        failAt(QStringLiteral("引号未闭合"));
        return false;
    }

    // After a dataset name and a dot: "alias" or alias.
    NodePtr parseFieldAfterDot(const QString &dataSet)
    {
        auto n = std::make_shared<Node>();
        n->kind = Node::Field;
        n->name = dataSet;
        skipBlanks();
        // The field after the dot is either a double-quoted alias, which may hold spaces and other
        // characters, or a plain name; a single quote is not accepted here.
        if (m_pos < m_text.size() && m_text[m_pos] == u'"') {
            if (!readQuoted(&n->field))
                return nullptr;
        } else if (!readName(&n->field)) {
            return failAt(QStringLiteral("缺少字段名"));
        }
        return n;
    }

    // Reached only at a digit. Reads digits, then an optional fraction that needs a digit after
    // the dot, then an optional exponent that needs a digit after e and an optional sign;
    // otherwise the dot or e is left unread. The form picks the type: 42 is a qint64, 0.20 a
    // Decimal, and 1.5e3 the double 1500. An integer beyond qint64, or an exponent form that is
    // not finite such as 1e999, fails.
    NodePtr parseNumber()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos].isDigit())
            ++m_pos;
        bool fraction = false;
        if (m_pos < m_text.size() && m_text[m_pos] == u'.' && m_pos + 1 < m_text.size() && m_text[m_pos + 1].isDigit()) {
            fraction = true;
            ++m_pos;
            while (m_pos < m_text.size() && m_text[m_pos].isDigit())
                ++m_pos;
        }
        bool exponent = false;
        if (m_pos < m_text.size() && (m_text[m_pos] == u'e' || m_text[m_pos] == u'E')) {
            qsizetype p = m_pos + 1;
            if (p < m_text.size() && (m_text[p] == u'+' || m_text[p] == u'-'))
                ++p;
            if (p < m_text.size() && m_text[p].isDigit()) {
                exponent = true;
                m_pos = p;
                while (m_pos < m_text.size() && m_text[m_pos].isDigit())
                    ++m_pos;
            }
        }
        const QStringView digits = m_text.mid(start, m_pos - start);
        auto n = std::make_shared<Node>();
        n->kind = Node::Literal;
        bool ok = false;
        if (exponent) {
            const double d = digits.toDouble(&ok);
            if (ok && std::isfinite(d))
                n->literal = Value(d);
        } else if (fraction) {
            if (const auto d = Decimal::parse(digits)) {
                n->literal = Value(*d);
                ok = true;
            }
        } else {
            const qint64 i = digits.toLongLong(&ok);
            if (ok)
                n->literal = Value(i);
        }
        if (!ok)
            return failAt(QStringLiteral("数字超出范围"));
        return n;
    }

    // An empty list closes at once, so f() has no arguments. Each argument is a full expression
    // parsed from parseOr, and a 33rd argument fails.
    NodePtr parseArgumentsInto(std::shared_ptr<Node> call)
    {
        if (accept(u")"))
            return call;
        do {
            if (call->args.size() >= 32)
                return failAt(QStringLiteral("参数过多"));
            NodePtr arg = parseOr();
            if (!arg)
                return nullptr;
            call->args.push_back(arg);
        } while (accept(u","));
        if (!accept(u")"))
            return failAt(QStringLiteral("缺少右括号"));
        return call;
    }

    // Upper-cases the name, then takes a trailing bare name as the band. SUM(x, MasterData1) keeps
    // args [x] with field MasterData1, and COUNT(MasterData1) keeps no arguments. After that
    // exactly one argument is required, except that COUNT may have none.
    NodePtr makeAggregate(std::shared_ptr<Node> call)
    {
        call->kind = Node::Aggregate;
        call->name = call->name.toUpper();
        if (m_inAggregate)
            return failAt(QStringLiteral("汇总函数不能嵌套"));
        // The last argument may name the band: SUM(<x>, MasterData1).
        auto isBandName = [](const NodePtr &n) { return n->kind == Node::Call && n->bareName; };
        if (call->args.size() == 2 && isBandName(call->args[1])) {
            call->field = call->args[1]->name;
            call->args.pop_back();
        }
        if (call->name == u"COUNT" && call->args.size() == 1 && isBandName(call->args[0])) {
            call->field = call->args[0]->name;
            call->args.clear();
        }
        if (call->args.size() != 1 && !(call->name == u"COUNT" && call->args.empty()))
            return failAt(call->name + QStringLiteral(" 的参数个数不对"));
        return call;
    }

    NodePtr parsePrimary()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return failAt(QStringLiteral("表达式不完整"));
        const QChar c = m_text[m_pos];
        // Parentheses only group: the inner node is returned without a node of its own.
        if (c == u'(') {
            ++m_pos;
            NodePtr inner = parseOr();
            if (!inner)
                return nullptr;
            if (!accept(u")"))
                return failAt(QStringLiteral("缺少右括号"));
            return inner;
        }
        if (c.isDigit())
            return parseNumber();
        if (c == u'\'' || c == u'"') {
            QString s;
            if (!readQuoted(&s))
                return nullptr;
            auto n = std::make_shared<Node>();
            n->literal = Value(s);
            return n;
        }
        // '<' starts a reference only where an operand is expected; after an operand,
        // parseComparison reads it as an operator. Calls are not allowed inside the brackets, so
        // <Page#> becomes a system value and <Name> a bare name.
        if (c == u'<') {
            // <数据集."别名"> or <Page#>: a reference in angle brackets.
            ++m_pos;
            QString name;
            if (!readName(&name))
                return failAt(QStringLiteral("尖括号中应为字段"));
            NodePtr n;
            if (accept(u"."))
                n = parseFieldAfterDot(name);
            else
                n = nameReference(name, false);
            if (!n)
                return nullptr;
            if (!accept(u">"))
                return failAt(QStringLiteral("缺少 >"));
            return n;
        }
        QString name;
        if (!readName(&name))
            return failAt(QStringLiteral("无法识别的字符 ") + QString(c));
        if (accept(u"."))
            return parseFieldAfterDot(name);
        return nameReference(name, true);
    }

    // true, false and null are matched case-insensitively before anything else, so they cannot
    // serve as function or field names. A following '(' makes a call, and an aggregate name sets
    // m_inAggregate while its arguments are parsed, so SUM(MAX(x)) fails. System names are looked
    // up only when no parentheses follow.
    NodePtr nameReference(const QString &name, bool allowCall)
    {
        if (name.compare(u"true", Qt::CaseInsensitive) == 0 || name.compare(u"false", Qt::CaseInsensitive) == 0) {
            auto n = std::make_shared<Node>();
            n->literal = Value(name.compare(u"true", Qt::CaseInsensitive) == 0);
            return n;
        }
        if (name.compare(u"null", Qt::CaseInsensitive) == 0)
            return std::make_shared<Node>();
        auto n = std::make_shared<Node>();
        n->name = name;
        if (allowCall && accept(u"(")) {
            n->kind = Node::Call;
            const bool aggregate = aggregateNames().contains(name, Qt::CaseInsensitive);
            const bool outer = aggregate && !m_inAggregate;
            if (aggregate && m_inAggregate)
                return failAt(QStringLiteral("汇总函数不能嵌套"));
            if (outer)
                m_inAggregate = true;
            NodePtr call = parseArgumentsInto(n);
            if (outer)
                m_inAggregate = false;
            if (!call)
                return nullptr;
            return aggregate ? makeAggregate(n) : call;
        }
        SystemValue which;
        if (systemFromName(name, &which)) {
            n->kind = Node::System;
            n->system = which;
            return n;
        }
        // A name alone calls a function without arguments, as Pascal allows.
        n->kind = Node::Call;
        n->bareName = true;
        return n;
    }

    QStringView m_text;
    // Index of the next unread character; every reader only moves it forward.
    qsizetype m_pos = 0;
    QString m_error;
    int m_depth = 0;
    int m_nodes = 0;
    // True only while the arguments of the outermost aggregate call are being parsed.
    bool m_inAggregate = false;
};

} // namespace

// Rejects text longer than MaxLength, or made only of blanks, before parsing; each failure sets
// *error only when error is non-null.
NodePtr parse(QStringView text, QString *error)
{
    if (text.size() > MaxLength) {
        if (error)
            *error = QStringLiteral("表达式过长");
        return nullptr;
    }
    if (text.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("表达式为空");
        return nullptr;
    }
    return Parser(text).parseAll(error);
}

// Searches the whole tree depth-first and stops at the first aggregate node.
bool hasAggregate(const Node &node)
{
    if (node.kind == Node::Aggregate)
        return true;
    for (const NodePtr &a : node.args) {
        if (hasAggregate(*a))
            return true;
    }
    return false;
}

// Splits text into ordered parts: runs of plain text and one part per [expression], which holds
// the parsed node and its source. For example, "Total: [SUM(x)] pcs" gives "Total: ", the SUM(x)
// expression, and " pcs". On a parse error it returns false with a message quoting at most the
// first 80 characters of the expression; parts is cleared first and may keep the parts found so
// far.
bool parseText(const QString &text, QList<TextPart> *parts, QString *error)
{
    parts->clear();
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        // Find the matching bracket, stepping over quoted text and inner brackets.
        int depth = 0;
        QChar quote;
        qsizetype j = i;
        // Brackets inside quotes do not count, so in [ 'a]' + x ] the quoted ] does not close the
        // expression; nested [ ] pairs raise and lower the depth.
        for (; j < text.size(); ++j) {
            const QChar d = text[j];
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == u'\'' || d == u'"') {
                quote = d;
            } else if (d == u'[') {
                ++depth;
            } else if (d == u']' && --depth == 0) {
                break;
            }
        }
        if (j >= text.size()) {
            // No closing bracket: the rest prints as written.
            literal += text.mid(i);
            break;
        }
        const QString source = text.mid(i + 1, j - i - 1);
        // An empty or blank pair such as [] or [ ] is kept as literal text.
        if (source.trimmed().isEmpty()) {
            literal += text.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        QString reason;
        NodePtr node = parse(source, &reason);
        if (!node) {
            if (error)
                *error = QStringLiteral("表达式 [%1] 有误：%2").arg(source.left(80), reason);
            return false;
        }
        // Pending literal text is flushed before each expression, so neighbouring literal
        // characters, kept brackets included, merge into one part.
        if (!literal.isEmpty())
            parts->append(TextPart{literal, nullptr, QString()});
        literal.clear();
        parts->append(TextPart{QString(), node, source});
        i = j + 1;
    }
    if (!literal.isEmpty())
        parts->append(TextPart{literal, nullptr, QString()});
    return true;
}

} // namespace Expr
