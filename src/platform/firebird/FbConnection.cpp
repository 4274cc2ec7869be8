/*
 * Wraps the Firebird client C API in a connection class. open and create attach through a
 * parameter block; run prepares, binds, executes and fetches one statement; FbStatement keeps a
 * prepared handle for repeated execution. FbConnection::Private holds the attachment handle, the
 * optional explicit transaction handle and one status vector that most engine calls write, so a
 * failure must be turned into FbError before the next call overwrites it. With no explicit
 * transaction open, run and FbStatement::execute start their own transaction, commit it on success
 * and roll it back on failure. Values cross the API through XSQLDA descriptors whose data and
 * null-indicator pointers point into buffers that must outlive execution and fetching.
 */
#include "FbConnection.h"
#include "FbStatus_p.h"

#include <ibase.h>

#include <QDate>
#include <QDateTime>

#include <cstring>
#include <vector>

namespace {

constexpr long kIoError = 335544344L;      // isc_io_error
constexpr long kLockError = 335544345L;    // isc_lock_conflict (not a file lock)

// Copies e into *out only when the caller asked for an error; a null out discards it.
void setError(FbError *out, const FbError &e)
{
    if (out)
        *out = e;
}

// Resets *out first, so an sqlCode or gdsCodes left from an earlier failure don't stay next to a
// message of our own.
void setError(FbError *out, const QString &message)
{
    if (out) {
        *out = FbError();
        out->message = message;
    }
}

// Appends a tag, a one-byte length and the bytes. A value longer than 255 bytes is cut to 255
// because the length byte can hold no more: a 300-byte password is written as tag, 255, then its
// first 255 bytes.
void appendDpbString(std::vector<char> &dpb, char tag, const QByteArray &value)
{
    dpb.push_back(tag);
    dpb.push_back(char(std::min<qsizetype>(value.size(), 255)));
    dpb.insert(dpb.end(), value.begin(), value.begin() + std::min<qsizetype>(value.size(), 255));
}

// ":name" placeholders outside literals, identifiers and comments become "?".
QString positionalParameters(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    // Walks the text once. Each branch consumes a whole token and continues, so quotes, comments
    // and parameter names are never split between branches.
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        // A quoted run, whether a string literal or a delimited identifier, is copied through its
        // closing quote, so the ':x' inside 'a:x' stays as written. A doubled quote only ends one
        // run and starts the next, which copies the same text.
        if (c == u'\'' || c == u'"') {
            const qsizetype start = i++;
            while (i < n && sql[i] != c)
                ++i;
            ++i;
            out += QStringView(sql).mid(start, i - start);
            continue;
        }
        // A line comment is copied up to the newline but not including it; with no newline it runs
        // to the end of the text.
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(u"*/", i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
            continue;
        }
        // A colon followed by a letter or underscore starts a name, and the whole name becomes a
        // single '?'. So 'a = :x + :my_2' becomes 'a = ? + ?', while a colon before a digit or a
        // blank is copied unchanged.
        if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            ++i;
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'_'))
                ++i;
            out += u'?';
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// An XSQLDA with room for n variables.
struct Sqlda
{
    // Owns the raw bytes of an XSQLDA sized with XSQLDA_LENGTH, because the struct declares its
    // sqlvar array with one element and must be allocated larger to hold n.
    explicit Sqlda(int n) { resize(n); }
    void resize(int n)
    {
        // Keeps at least one slot so that an XSQLDA for zero variables is still a valid block.
        // sqln is the capacity that the engine compares against sqld.
        n = std::max(n, 1);
        // assign zeroes the whole block, dropping every sqldata and sqlind pointer set before. A
        // resize therefore has to happen before those pointers are set.
        storage.assign(XSQLDA_LENGTH(n), 0);
        da()->version = SQLDA_VERSION1;
        da()->sqln = short(n);
    }
    // Points into storage and moves after each resize, so callers fetch it again instead of
    // keeping it.
    XSQLDA *da() { return reinterpret_cast<XSQLDA *>(storage.data()); }
    std::vector<char> storage;
};

// Day zero of ISC_DATE. Dates are plain day offsets from it, so 1 decodes to 1858-11-18 and this
// date encodes back to 0.
const QDate kFirebirdEpoch(1858, 11, 17);

QDate decodeDate(ISC_DATE d)
{
    return kFirebirdEpoch.addDays(d);
}

ISC_DATE encodeDate(QDate d)
{
    return ISC_DATE(kFirebirdEpoch.daysTo(d));
}

// Integer division by 10 drops the fourth fractional digit: 432001234 (12:00:00.1234) becomes
// 43200123 ms, which is 12:00:00.123.
QTime decodeTime(ISC_TIME t)
{
    // ISC_TIME counts ten-thousandths of a second.
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

// Milliseconds times ten, so the extra fractional digit is always zero.
ISC_TIME encodeTime(QTime t)
{
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}

// Powers of ten up to 10^8, indexed by how many decimal places are added or removed.
constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

Decimal scaledToDecimal(qint64 value, int scale)
{
    // scale is the engine's (negative for places); Decimal keeps four.
    const int places = -scale;
    // When there are no more places than Decimal keeps, the value is widened. With scale -2, 1234
    // (12.34) is multiplied by 10^(4-2) and gives 123400 units. With more places it is divided,
    // adding half the divisor first. With scale -6, 1234567 gives (1234567+50)/100 = 12346, which
    // is 1.2346. A negative value is rounded on its magnitude, so halves round away from zero.
    if (places <= Decimal::Scale)
        return Decimal::fromUnits(value * kPow10[Decimal::Scale - places]);
    // The index is capped at 8, the last entry of kPow10.
    const qint64 div = kPow10[std::min(places - Decimal::Scale, 8)];
    const qint64 half = div / 2;
    return Decimal::fromUnits(value >= 0 ? (value + half) / div : -((-value + half) / div));
}

} // namespace

// True only for an I/O error whose text mentions a lock and that carries no lock-conflict code.
// Ordinary lock conflicts between transactions are therefore not reported as the file being in
// use.
bool FbError::isDatabaseInUse() const
{
    return gdsCodes.contains(kIoError) && message.contains(u"lock", Qt::CaseInsensitive)
        && !gdsCodes.contains(kLockError);
}

struct FbConnection::Private
{
    // Attachment handle. It is 0 when not connected, which run, prepare and forcedWrites check
    // before doing anything.
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;          // explicit transaction, when open
    QString path;
    // Status vector shared by this connection and by every FbStatement prepared from it.
    // errorFromStatus must read it before the next engine call overwrites it.
    ISC_STATUS_ARRAY status{};

    // Starts a read-write or read-only transaction on this attachment and fills *handle on
    // success. On failure status holds the reason, and callers reset the handle to 0 themselves.
    bool startTransaction(isc_tr_handle *handle, bool readOnly)
    {
        const char tpb[] = {isc_tpb_version3,
                            readOnly ? char(isc_tpb_read) : char(isc_tpb_write),
                            isc_tpb_read_committed,
                            isc_tpb_rec_version,
                            isc_tpb_wait};
        // The isc_ calls return nonzero on failure, hence the negation.
        return !isc_start_transaction(status, handle, 1, &db, short(sizeof tpb), tpb);
    }

    // Creates a blob in transaction tr and writes bytes in segments of at most 32768, so each
    // length fits the unsigned short argument. On success id holds the blob id that is stored in
    // the column. A failed put cancels the blob using a throwaway status, so status keeps the
    // put's error. An empty array creates an empty blob.
    bool writeBlob(isc_tr_handle *tr, const QByteArray &bytes, ISC_QUAD *id)
    {
        isc_blob_handle blob = 0;
        if (isc_create_blob2(status, &db, tr, &blob, id, 0, nullptr))
            return false;
        constexpr qsizetype kSegment = 32768;
        for (qsizetype pos = 0; pos < bytes.size(); pos += kSegment) {
            const auto len = static_cast<unsigned short>(std::min(kSegment, bytes.size() - pos));
            if (isc_put_segment(status, &blob, len, bytes.constData() + pos)) {
                ISC_STATUS_ARRAY ignore;
                isc_cancel_blob(ignore, &blob);
                return false;
            }
        }
        // The close finishes the blob; its failure is reported like a failed put.
        return !isc_close_blob(status, &blob);
    }

    // Reads a whole blob into out, segment by segment. rc 0 means a full segment and isc_segment a
    // partial one whose bytes are still valid; isc_segstr_eof ends the loop normally. Any other
    // status closes the blob with a throwaway status, keeping the read error for the caller.
    bool readBlob(isc_tr_handle *tr, ISC_QUAD *id, QByteArray *out)
    {
        isc_blob_handle blob = 0;
        if (isc_open_blob2(status, &db, tr, &blob, id, 0, nullptr))
            return false;
        out->clear();
        char segment[32768];
        while (true) {
            unsigned short len = 0;
            const ISC_STATUS rc = isc_get_segment(status, &blob, &len, sizeof segment, segment);
            if (rc == 0 || status[1] == isc_segment) {
                out->append(segment, len);
                continue;
            }
            if (status[1] == isc_segstr_eof)
                break;
            ISC_STATUS_ARRAY ignore;
            isc_close_blob(ignore, &blob);
            return false;
        }
        return !isc_close_blob(status, &blob);
    }

    // Buffers for bound input values; they must live until execution.
    struct Bound
    {
        std::vector<QByteArray> buffers;
        // One indicator per parameter. Each XSQLVAR's sqlind points here, and -1 marks NULL.
        std::vector<short> nulls;
    };

    // Describes the statement's inputs into in, grows it when the engine reports more inputs than
    // it has room for, then checks the count against params. Each XSQLVAR is retyped to match its
    // Qt value, with the nullable bit set, and its sqldata points into bound.buffers. in and bound
    // must therefore stay alive and unchanged until isc_dsql_execute2. Blob values are written in
    // transaction tr before execution.
    bool bindParameters(isc_tr_handle *tr, isc_stmt_handle *stmt, const QVariantList &params, Sqlda &in,
                        Bound &bound, FbError *error)
    {
        if (isc_dsql_describe_bind(status, stmt, 1, in.da())) {
            setError(error, errorFromStatus(status));
            return false;
        }
        // sqld is the real parameter count and sqln the capacity. After the resize the describe
        // has to run again, because the first one filled only sqln slots.
        if (in.da()->sqld > in.da()->sqln) {
            in.resize(in.da()->sqld);
            if (isc_dsql_describe_bind(status, stmt, 1, in.da())) {
                setError(error, errorFromStatus(status));
                return false;
            }
        }
        const int count = in.da()->sqld;
        // Extra or missing values fail before any blob is written: 'a = ? and b = ?' with one
        // value reports 2 parameters, 1 given.
        if (count != params.size()) {
            setError(error, QStringLiteral("the statement takes %1 parameters, %2 given").arg(count).arg(params.size()));
            return false;
        }
        // Both vectors are sized once, before the loop, so the sqlind pointers into nulls stay
        // valid for the whole binding.
        bound.buffers.resize(count);
        bound.nulls.assign(count, 0);
        for (int i = 0; i < count; ++i) {
            XSQLVAR &v = in.da()->sqlvar[i];
            const QVariant &p = params[i];
            QByteArray &buf = bound.buffers[i];
            v.sqlind = &bound.nulls[i];
            // A null or invalid QVariant keeps the described type, adds the nullable bit and sets
            // the indicator to -1. The buffer still gets at least 8 bytes so that sqldata points
            // at real memory.
            if (!p.isValid() || p.isNull()) {
                bound.nulls[i] = -1;
                v.sqltype = short(v.sqltype | 1);
                buf.resize(std::max<int>(v.sqllen, 8));
                v.sqldata = buf.data();
                continue;
            }
            // Blob columns and every QByteArray value go through a temporary blob; text meant for
            // a blob column is stored as UTF-8. The parameter itself then carries the 8-byte
            // ISC_QUAD id.
            if ((v.sqltype & ~1) == SQL_BLOB || p.typeId() == QMetaType::QByteArray) {
                ISC_QUAD id{};
                const QByteArray bytes = p.typeId() == QMetaType::QByteArray ? p.toByteArray() : p.toString().toUtf8();
                if (!writeBlob(tr, bytes, &id)) {
                    setError(error, errorFromStatus(status));
                    return false;
                }
                buf = QByteArray(reinterpret_cast<const char *>(&id), sizeof id);
                v.sqltype = SQL_BLOB | 1;
                v.sqllen = sizeof id;
            } else if (p.metaType() == QMetaType::fromType<Decimal>()) {
                const qint64 units = p.value<Decimal>().units();
                buf = QByteArray(reinterpret_cast<const char *>(&units), sizeof units);
                v.sqltype = SQL_INT64 | 1;
                v.sqlscale = -Decimal::Scale;
                v.sqllen = sizeof units;
            } else if (p.typeId() == QMetaType::Int || p.typeId() == QMetaType::LongLong
                       || p.typeId() == QMetaType::Bool) {
                const qint64 n = p.toLongLong();
                buf = QByteArray(reinterpret_cast<const char *>(&n), sizeof n);
                v.sqltype = SQL_INT64 | 1;
                v.sqlscale = 0;
                v.sqllen = sizeof n;
            } else if (p.typeId() == QMetaType::Double) {
                const double x = p.toDouble();
                buf = QByteArray(reinterpret_cast<const char *>(&x), sizeof x);
                v.sqltype = SQL_DOUBLE | 1;
                v.sqlscale = 0;
                v.sqllen = sizeof x;
            } else if (p.typeId() == QMetaType::QDate) {
                const ISC_DATE dt = encodeDate(p.toDate());
                buf = QByteArray(reinterpret_cast<const char *>(&dt), sizeof dt);
                v.sqltype = SQL_TYPE_DATE | 1;
                v.sqllen = sizeof dt;
            } else if (p.typeId() == QMetaType::QDateTime) {
                ISC_TIMESTAMP ts{encodeDate(p.toDateTime().date()), encodeTime(p.toDateTime().time())};
                buf = QByteArray(reinterpret_cast<const char *>(&ts), sizeof ts);
                v.sqltype = SQL_TIMESTAMP | 1;
                v.sqllen = sizeof ts;
            } else {
                buf = p.toString().toUtf8();
                if (buf.size() > 32765) {
                    setError(error, QStringLiteral("text parameter too long"));
                    return false;
                }
                v.sqltype = SQL_TEXT | 1;
                v.sqlsubtype = 0;
                v.sqllen = short(buf.size());
            }
            // Set only after buf has its final value, because each assignment above can move its
            // data.
            v.sqldata = buf.data();
        }
        return true;
    }

    // Runs one statement from prepare to fetch. Without an explicit transaction it starts its own,
    // which finish commits or rolls back. With one, finish leaves it open, and rolling back after
    // an error is up to the caller. result receives field definitions and rows only for statements
    // that return columns. affected receives the summed insert, update and delete counts.
    bool run(const QString &sql, const QVariantList &params, DataPacket *result, int *affected, FbError *error)
    {
        if (!db) {
            setError(error, QStringLiteral("not connected"));
            return false;
        }
        // ownTransaction decides whether this call commits. trp then points either at a local
        // handle or at the connection's.
        const bool ownTransaction = !tr;
        isc_tr_handle localTr = 0;
        isc_tr_handle *trp = ownTransaction ? &localTr : &tr;
        if (ownTransaction && !startTransaction(trp, false)) {
            setError(error, errorFromStatus(status));
            return false;
        }
        // Every exit after the transaction starts goes through finish. A failed commit stores its
        // error and rolls back, turning ok into false.
        auto finish = [&](bool ok) {
            if (ownTransaction) {
                if (ok) {
                    if (isc_commit_transaction(status, trp)) {
                        setError(error, errorFromStatus(status));
                        ISC_STATUS_ARRAY ignore;
                        isc_rollback_transaction(ignore, trp);
                        return false;
                    }
                } else {
                    ISC_STATUS_ARRAY ignore;
                    isc_rollback_transaction(ignore, trp);
                }
            }
            return ok;
        };

        isc_stmt_handle stmt = 0;
        if (isc_dsql_allocate_statement(status, &db, &stmt)) {
            setError(error, errorFromStatus(status));
            return finish(false);
        }
        // Drops the statement handle on every return path after the allocation, including the
        // error paths.
        struct StatementGuard
        {
            isc_stmt_handle *h;
            ~StatementGuard()
            {
                ISC_STATUS_ARRAY ignore;
                isc_dsql_free_statement(ignore, h, DSQL_drop);
            }
        } guard{&stmt};

        // Without parameters the SQL is sent exactly as written, so a ':name' in it is not
        // rewritten. The 3 passed below is the SQL dialect.
        const QByteArray text = (params.isEmpty() ? sql : positionalParameters(sql)).toUtf8();
        // Starts with room for 16 output columns. The prepare describes the outputs into it, and a
        // wider result triggers a resize followed by a second describe.
        Sqlda out(16);
        if (isc_dsql_prepare(status, trp, &stmt, 0, text.constData(), 3, out.da())) {
            setError(error, errorFromStatus(status));
            return finish(false);
        }
        if (out.da()->sqld > out.da()->sqln) {
            out.resize(out.da()->sqld);
            if (isc_dsql_describe(status, &stmt, 1, out.da())) {
                setError(error, errorFromStatus(status));
                return finish(false);
            }
        }
        // Gets one slot per given value; bindParameters grows it if the statement needs more.
        Sqlda in(std::max<int>(1, int(params.size())));
        Bound bound;
        if (!params.isEmpty() && !bindParameters(trp, &stmt, params, in, bound, error))
            return finish(false);

        const int columns = out.da()->sqld;
        // One byte buffer and one null indicator per column. They must not move during fetching,
        // because sqldata and sqlind point into them.
        std::vector<std::vector<char>> buffers(columns);
        std::vector<short> nulls(columns, 0);
        if (result) {
            result->fields.clear();
            result->rows.clear();
            for (int i = 0; i < columns; ++i) {
                XSQLVAR &v = out.da()->sqlvar[i];
                // The 2 extra bytes leave room for the length prefix of VARCHAR values, which
                // sqllen does not count.
                buffers[i].assign(size_t(v.sqllen) + 2, 0);
                v.sqldata = buffers[i].data();
                v.sqlind = &nulls[i];
                result->fields << describe(v);
            }
        }

        // Rows are fetched only when the statement returns columns and the caller passed a result.
        // execute passes none, so a SELECT run through it is executed but its rows are not read.
        const bool isSelect = columns > 0 && result;
        // No output descriptor is passed here; the rows of a select are read by isc_dsql_fetch
        // below.
        if (isc_dsql_execute2(status, trp, &stmt, 1, params.isEmpty() ? nullptr : in.da(), nullptr)) {
            setError(error, errorFromStatus(status));
            return finish(false);
        }
        if (isSelect) {
            ISC_STATUS rc;
            // isc_dsql_fetch returns 0 for each row and 100 at the end of the cursor; any other
            // value is an error.
            while ((rc = isc_dsql_fetch(status, &stmt, 1, out.da())) == 0) {
                QVariantList row(columns);
                for (int i = 0; i < columns; ++i) {
                    if (!convert(trp, out.da()->sqlvar[i], result->fields[i], &row[i])) {
                        setError(error, errorFromStatus(status));
                        return finish(false);
                    }
                }
                result->rows.append(std::move(row));
            }
            if (rc != 100) {
                setError(error, errorFromStatus(status));
                return finish(false);
            }
        }
        if (affected)
            *affected = rowsAffected(&stmt);
        return finish(true);
    }

    // Asks the engine for the statement's record counts and sums inserts, updates and deletes, so
    // selected rows are not counted. Returns -1 when the info call fails or the reply does not
    // start with the records item. The reply begins with that tag and its 2-byte length, which is
    // why parsing starts at offset 3. Each entry after it is a tag, a 2-byte little-endian length
    // and a value of that length.
    int rowsAffected(isc_stmt_handle *stmt)
    {
        const char items[] = {isc_info_sql_records};
        char buf[64];
        if (isc_dsql_sql_info(status, stmt, sizeof items, items, sizeof buf, buf))
            return -1;
        if (buf[0] != isc_info_sql_records)
            return -1;
        int total = 0;
        for (char *p = buf + 3; *p != isc_info_end && p < buf + sizeof buf;) {
            const char item = *p++;
            const short len = short(isc_vax_integer(p, 2));
            p += 2;
            const int count = int(isc_vax_integer(p, len));
            p += len;
            if (item == isc_info_req_insert_count || item == isc_info_req_update_count
                || item == isc_info_req_delete_count)
                total += count;
        }
        return total;
    }

    // Maps an output XSQLVAR to a FieldDef. The alias wins over the column name, and the nullable
    // bit is masked off. Scaled integers become Decimal with at most Decimal::Scale places.
    // Character subtype 1 turns CHAR and VARCHAR into Blob, while for blobs subtype 1 means text
    // and gives String. A UTF8 VARCHAR(10) has sqllen 40 and reports size 10. Unknown types fall
    // back to String.
    static FieldDef describe(const XSQLVAR &v)
    {
        FieldDef f;
        f.name = QString::fromUtf8(v.aliasname, v.aliasname_length);
        if (f.name.isEmpty())
            f.name = QString::fromUtf8(v.sqlname, v.sqlname_length);
        const int type = v.sqltype & ~1;
        switch (type) {
        case SQL_TEXT:
        case SQL_VARYING:
            f.type = v.sqlsubtype == 1 ? FieldType::Blob : FieldType::String; // OCTETS
            f.size = v.sqlsubtype == 4 ? v.sqllen / 4 : v.sqllen;             // UTF8: 4 bytes a character
            break;
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            if (v.sqlscale < 0) {
                f.type = FieldType::Decimal;
                f.scale = std::min<int>(-v.sqlscale, Decimal::Scale);
            } else {
                f.type = FieldType::Integer;
            }
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            f.type = FieldType::Float;
            break;
        case SQL_TYPE_DATE:
            f.type = FieldType::Date;
            break;
        case SQL_TYPE_TIME:
            f.type = FieldType::Time;
            break;
        case SQL_TIMESTAMP:
            f.type = FieldType::DateTime;
            break;
        case SQL_BLOB:
            f.type = v.sqlsubtype == 1 ? FieldType::String : FieldType::Blob;
            break;
        case SQL_BOOLEAN:
            f.type = FieldType::Boolean;
            break;
        default:
            f.type = FieldType::String;
        }
        return f;
    }

    // Turns the current row's bytes for one column into a QVariant, guided by the FieldDef from
    // describe. A negative indicator on a nullable column yields an invalid QVariant. Values are
    // copied out with memcpy because sqldata is a plain char buffer. Returns false only when a
    // blob cannot be read, leaving the reason in status.
    bool convert(isc_tr_handle *trp, const XSQLVAR &v, const FieldDef &f, QVariant *out)
    {
        if ((v.sqltype & 1) && *v.sqlind < 0) {
            *out = QVariant();
            return true;
        }
        const char *data = v.sqldata;
        switch (v.sqltype & ~1) {
        case SQL_TEXT: {
            QByteArray bytes(data, v.sqllen);
            if (f.type == FieldType::Blob) {
                *out = bytes;
                break;
            }
            // CHAR values come padded with blanks to their byte length.
            qsizetype n = bytes.size();
            // Blanks that were part of the stored value are lost too, so a CHAR(5) holding 'ab '
            // returns 'ab'.
            while (n > 0 && bytes[n - 1] == ' ')
                --n;
            *out = QString::fromUtf8(bytes.constData(), n);
            break;
        }
        // VARCHAR data starts with a 2-byte length, followed by that many bytes.
        case SQL_VARYING: {
            short len;
            std::memcpy(&len, data, sizeof len);
            if (f.type == FieldType::Blob)
                *out = QByteArray(data + 2, len);
            else
                *out = QString::fromUtf8(data + 2, len);
            break;
        }
        // Any negative scale yields a Decimal: NUMERIC(4,2) stored as the SHORT 1234 becomes
        // 12.34.
        case SQL_SHORT: {
            short x;
            std::memcpy(&x, data, sizeof x);
            *out = v.sqlscale < 0 ? QVariant::fromValue(scaledToDecimal(x, v.sqlscale)) : QVariant(qint64(x));
            break;
        }
        case SQL_LONG: {
            ISC_LONG x;
            std::memcpy(&x, data, sizeof x);
            *out = v.sqlscale < 0 ? QVariant::fromValue(scaledToDecimal(x, v.sqlscale)) : QVariant(qint64(x));
            break;
        }
        case SQL_INT64: {
            ISC_INT64 x;
            std::memcpy(&x, data, sizeof x);
            *out = v.sqlscale < 0 ? QVariant::fromValue(scaledToDecimal(x, v.sqlscale)) : QVariant(qint64(x));
            break;
        }
        // Widened to double, so callers see one floating-point type.
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, data, sizeof x);
            *out = double(x);
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, data, sizeof x);
            *out = x;
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE x;
            std::memcpy(&x, data, sizeof x);
            *out = decodeDate(x);
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x;
            std::memcpy(&x, data, sizeof x);
            *out = decodeTime(x);
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP x;
            std::memcpy(&x, data, sizeof x);
            *out = QDateTime(decodeDate(x.timestamp_date), decodeTime(x.timestamp_time));
            break;
        }
        // The column holds only the blob id. The content is read in the same transaction that
        // fetched the row.
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, data, sizeof id);
            QByteArray bytes;
            if (!readBlob(trp, &id, &bytes))
                return false;
            if (f.type == FieldType::String)
                *out = QString::fromUtf8(bytes);
            else
                *out = bytes;
            break;
        }
        case SQL_BOOLEAN:
            *out = bool(*reinterpret_cast<const FB_BOOLEAN *>(data));
            break;
        // Types not listed come back as an invalid QVariant, even though describe reports them as
        // String.
        default:
            *out = QVariant();
        }
        return true;
    }
};

FbConnection::FbConnection() : d(std::make_unique<Private>()) {}

// Closing rolls back any open transaction and detaches.
FbConnection::~FbConnection()
{
    close();
}

// Closes any earlier attachment, then builds a version 1 parameter block with user, password,
// character set, SQL dialect 3 and the UTF-8 file-name flag before attaching. Numeric items are a
// tag, a length and the value bytes: the dialect takes 1 byte, and page buffers take 4 bytes
// little-endian, so 2048 becomes 00 08 00 00. On failure the handle is reset to 0, so isOpen stays
// false.
bool FbConnection::open(const Params &params, FbError *error)
{
    close();
    std::vector<char> dpb{isc_dpb_version1};
    appendDpbString(dpb, isc_dpb_user_name, params.user.toUtf8());
    appendDpbString(dpb, isc_dpb_password, params.password.toUtf8());
    appendDpbString(dpb, isc_dpb_lc_ctype, params.charset.toUtf8());
    dpb.push_back(isc_dpb_sql_dialect);
    dpb.push_back(1);
    dpb.push_back(3);
    // A flag with zero length, marking the path as UTF-8.
    dpb.push_back(isc_dpb_utf8_filename);
    dpb.push_back(0);
    // Written only when set, so an empty optional leaves the file's setting unchanged.
    if (params.setForcedWrites) {
        dpb.push_back(isc_dpb_force_write);
        dpb.push_back(1);
        dpb.push_back(*params.setForcedWrites ? 1 : 0);
    }
    if (params.pageBuffers > 0) {
        dpb.push_back(isc_dpb_num_buffers);
        dpb.push_back(4);
        for (int i = 0; i < 4; ++i)
            dpb.push_back(char((params.pageBuffers >> (8 * i)) & 0xff));
    }
    const QByteArray path = params.database.toUtf8();
    if (isc_attach_database(d->status, short(path.size()), path.constData(), &d->db, short(dpb.size()),
                            dpb.data())) {
        setError(error, errorFromStatus(d->status));
        d->db = 0;
        return false;
    }
    d->path = params.database;
    return true;
}

// Rolls back an uncommitted explicit transaction before detaching. Errors are ignored and both
// handles and the path are cleared, so a second call does nothing.
void FbConnection::close()
{
    ISC_STATUS_ARRAY ignore;
    if (d->tr)
        isc_rollback_transaction(ignore, &d->tr);
    d->tr = 0;
    if (d->db)
        isc_detach_database(ignore, &d->db);
    d->db = 0;
    d->path.clear();
}

bool FbConnection::isOpen() const
{
    return d->db != 0;
}

QString FbConnection::databasePath() const
{
    return d->path;
}

// Creates the file by running a CREATE DATABASE statement through execute_immediate, which fills
// d->db with the new attachment. quoted doubles embedded single quotes, so a path O'Brien becomes
// 'O''Brien'. The statement runs as SQL dialect 3.
bool FbConnection::create(const Params &params, int pageSize, FbError *error)
{
    close();
    auto quoted = [](QString s) -> QString { return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1StringView("''")) + QLatin1Char('\''); };
    const QString sql = u"CREATE DATABASE " + quoted(params.database) + u" USER " + quoted(params.user)
        + u" PASSWORD " + quoted(params.password) + u" PAGE_SIZE " + QString::number(pageSize)
        + u" DEFAULT CHARACTER SET " + params.charset;
    const QByteArray text = sql.toUtf8();
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(d->status, &d->db, &tr, 0, text.constData(), 3, nullptr)) {
        setError(error, errorFromStatus(d->status));
        d->db = 0;
        return false;
    }
    d->path = params.database;
    return true;
}

// Only one explicit transaction can be open at a time, so a second call fails instead of nesting.
// The transaction starts read-write.
bool FbConnection::beginTransaction(FbError *error)
{
    if (!d->db || d->tr) {
        setError(error, d->db ? QStringLiteral("a transaction is already open") : QStringLiteral("not connected"));
        return false;
    }
    if (!d->startTransaction(&d->tr, false)) {
        setError(error, errorFromStatus(d->status));
        d->tr = 0;
        return false;
    }
    return true;
}

// A failed commit is rolled back, so no transaction is open afterwards whatever the outcome.
bool FbConnection::commit(FbError *error)
{
    if (!d->tr) {
        setError(error, QStringLiteral("no transaction is open"));
        return false;
    }
    if (isc_commit_transaction(d->status, &d->tr)) {
        setError(error, errorFromStatus(d->status));
        rollback();
        return false;
    }
    d->tr = 0;
    return true;
}

// Does nothing when no transaction is open, so it can be called freely on error paths.
void FbConnection::rollback()
{
    if (!d->tr)
        return;
    ISC_STATUS_ARRAY ignore;
    isc_rollback_transaction(ignore, &d->tr);
    d->tr = 0;
}

bool FbConnection::inTransaction() const
{
    return d->tr != 0;
}

// Passes no result, so rows are never fetched here.
bool FbConnection::execute(const QString &sql, FbError *error, const QVariantList &params, int *affected)
{
    return d->run(sql, params, nullptr, affected, error);
}

// Fills a local packet and moves it into result only on success, so a failed query leaves result
// untouched.
bool FbConnection::query(const QString &sql, DataPacket *result, FbError *error, const QVariantList &params)
{
    DataPacket local;
    if (!d->run(sql, params, &local, nullptr, error))
        return false;
    *result = std::move(local);
    return true;
}

// Asks the attachment for the forced-writes item; the reply is a tag, a 2-byte length and the
// value. Returns false without setting error when the reply starts with a different item.
bool FbConnection::forcedWrites(bool *on, FbError *error)
{
    if (!d->db) {
        setError(error, QStringLiteral("not connected"));
        return false;
    }
    const char items[] = {isc_info_forced_writes, isc_info_end};
    char buf[32];
    if (isc_database_info(d->status, &d->db, sizeof items, items, sizeof buf, buf)) {
        setError(error, errorFromStatus(d->status));
        return false;
    }
    if (buf[0] != isc_info_forced_writes)
        return false;
    const short len = short(isc_vax_integer(buf + 1, 2));
    *on = isc_vax_integer(buf + 3, len) != 0;
    return true;
}

struct FbStatement::Private
{
    // Raw pointer to the connection's state; the statement uses its handles, its transaction and
    // its status vector.
    FbConnection::Private *con = nullptr;
    isc_stmt_handle stmt = 0;
};

FbStatement::~FbStatement()
{
    // The handle is dropped only if prepare got as far as allocating one.
    if (d && d->stmt) {
        ISC_STATUS_ARRAY ignore;
        isc_dsql_free_statement(ignore, &d->stmt, DSQL_drop);
    }
}

// Allocates and prepares the statement in the connection's transaction, or in a short one it
// starts and commits right afterwards. The SQL is always rewritten to positional markers. No
// output descriptor is requested, so the statement only executes and never fetches. On failure the
// unique_ptr destroys the partly built statement, which frees any allocated handle.
std::unique_ptr<FbStatement> FbConnection::prepare(const QString &sql, FbError *error)
{
    if (!d->db) {
        setError(error, QStringLiteral("not connected"));
        return nullptr;
    }
    std::unique_ptr<FbStatement> statement(new FbStatement);
    statement->d = std::make_unique<FbStatement::Private>();
    statement->d->con = d.get();
    isc_tr_handle localTr = 0;
    isc_tr_handle *trp = d->tr ? &d->tr : &localTr;
    if (!d->tr && !d->startTransaction(trp, false)) {
        setError(error, errorFromStatus(d->status));
        return nullptr;
    }
    // Ends only a transaction this call started; the connection's own transaction stays open.
    auto endLocal = [&] {
        if (localTr) {
            ISC_STATUS_ARRAY ignore;
            isc_commit_transaction(ignore, &localTr);
        }
    };
    if (isc_dsql_allocate_statement(d->status, &d->db, &statement->d->stmt)) {
        setError(error, errorFromStatus(d->status));
        endLocal();
        return nullptr;
    }
    const QByteArray text = positionalParameters(sql).toUtf8();
    if (isc_dsql_prepare(d->status, trp, &statement->d->stmt, 0, text.constData(), 3, nullptr)) {
        setError(error, errorFromStatus(d->status));
        endLocal();
        return nullptr;
    }
    endLocal();
    return statement;
}

// Binds params afresh on each call into descriptors that live until execute2 returns. Unless the
// caller opened a transaction on the connection, each call starts and commits one of its own, so
// every row of a bulk load is committed separately.
bool FbStatement::execute(const QVariantList &params, FbError *error)
{
    FbConnection::Private *con = d->con;
    const bool ownTransaction = !con->tr;
    isc_tr_handle localTr = 0;
    isc_tr_handle *trp = ownTransaction ? &localTr : &con->tr;
    if (ownTransaction && !con->startTransaction(trp, false)) {
        setError(error, errorFromStatus(con->status));
        return false;
    }
    Sqlda in(std::max<int>(1, int(params.size())));
    FbConnection::Private::Bound bound;
    bool ok = con->bindParameters(trp, &d->stmt, params, in, bound, error);
    if (ok && isc_dsql_execute2(con->status, trp, &d->stmt, 1, params.isEmpty() ? nullptr : in.da(), nullptr)) {
        setError(error, errorFromStatus(con->status));
        ok = false;
    }
    if (ownTransaction) {
        ISC_STATUS_ARRAY ignore;
        if (ok)
            ok = !isc_commit_transaction(con->status, trp);
        else
            isc_rollback_transaction(ignore, trp);
    }
    return ok;
}

// Builds an FbError from a status vector: the SQLCODE, every message line fb_interpret produces
// and the error codes. fb_interpret moves p through the vector on each call and returns 0 when no
// messages remain.
FbError errorFromStatus(const ISC_STATUS *status)
{
    FbError e;
    e.sqlCode = int(isc_sqlcode(status));
    QStringList lines;
    const ISC_STATUS *p = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        lines << QString::fromUtf8(buffer);
    e.message = lines.join(u"\r\n");
    // Collect the error codes: pairs of (isc_arg_gds, code) in the vector.
    for (const ISC_STATUS *s = status; *s != isc_arg_end;) {
        // Every argument is skipped by its size. A cstring takes three slots (kind, length,
        // pointer) and every other kind takes two; only isc_arg_gds codes are recorded.
        const ISC_STATUS kind = s[0];
        if (kind == isc_arg_gds) {
            e.gdsCodes << long(s[1]);
            s += 2;
        } else if (kind == isc_arg_cstring) {
            s += 3;
        } else {
            s += 2;
        }
    }
    return e;
}

