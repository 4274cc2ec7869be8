/*
 * Runs backup and restore through the Firebird services manager. backup and restore build a
 * request of action, file names and options. run attaches to service_mgr with the stored user and
 * password, starts the request and reads the verbose output one line at a time, passing each line
 * to the caller's handler. restore also watches those lines to tell a restore that completed from
 * one that ended early.
 */
#include "FbServices.h"
#include "FbStatus_p.h"

#include <ibase.h>

#include <QStringList>

#include <vector>

namespace {

// Resets *out so that no codes from an earlier failure remain next to the message.
void setError(FbError *out, const QString &message)
{
    if (out) {
        *out = FbError();
        out->message = message;
    }
}

// Attach blocks take one-byte lengths.
bool appendShort(std::vector<char> &spb, char tag, const QByteArray &value)
{
    if (value.size() > 255)
        return false;
    spb.push_back(tag);
    spb.push_back(char(value.size()));
    spb.insert(spb.end(), value.begin(), value.end());
    return true;
}

// Start blocks take two-byte lengths.
bool appendLong(QByteArray &spb, char tag, const QByteArray &value)
{
    // The length is written low byte first: a 300-byte path gets the bytes 2C 01.
    if (value.size() > 0xFFFF)
        return false;
    spb.append(tag);
    spb.append(char(value.size() & 0xFF));
    spb.append(char((value.size() >> 8) & 0xFF));
    spb.append(value);
    return true;
}

// A tag followed by a 4-byte little-endian value, used here for option bits.
void appendNumber(QByteArray &spb, char tag, quint32 value)
{
    spb.append(tag);
    for (int i = 0; i < 4; ++i)
        spb.append(char((value >> (8 * i)) & 0xFF));
}

// Reported for any value or request too long for its length field, including the whole request in
// run.
const QString kPathTooLong = QStringLiteral("file name too long");

} // namespace

FbServices::FbServices(const QString &user, const QString &password) : m_user(user), m_password(password) {}

bool FbServices::backup(const QString &database, const QString &backupFile, FbError *error,
                        const LineHandler &onLine) const
{
    QByteArray request;
    request.append(char(isc_action_svc_backup));
    if (!appendLong(request, isc_spb_dbname, database.toUtf8())
        || !appendLong(request, isc_spb_bkp_file, backupFile.toUtf8())) {
        setError(error, kPathTooLong);
        return false;
    }
    // Verbose makes the engine send progress lines, which run passes to onLine.
    request.append(char(isc_spb_verbose));
    return run(request, error, onLine);
}

bool FbServices::restore(const QString &backupFile, const QString &database, RestoreMode mode, FbError *error,
                         const LineHandler &onLine) const
{
    QByteArray request;
    request.append(char(isc_action_svc_restore));
    if (!appendLong(request, isc_spb_bkp_file, backupFile.toUtf8())
        || !appendLong(request, isc_spb_dbname, database.toUtf8())) {
        setError(error, kPathTooLong);
        return false;
    }
    // Replace overwrites an existing database file; create refuses to overwrite one.
    appendNumber(request, isc_spb_options,
                 mode == RestoreMode::Replace ? quint32(isc_spb_res_replace) : quint32(isc_spb_res_create));
    request.append(char(isc_spb_verbose));
    // A backup cut short ends the service without an error status, leaving a
    // database with part of the data; only a restore that ran to its end
    // says goodbye with this line.
    static const QLatin1StringView kFinished("finishing, closing, and going home");
    bool finished = false;
    QString lastLine;
    // finished stays true once the closing line has appeared. lastLine keeps the last non-empty
    // line so the error can say where the restore stopped.
    const bool ran = run(request, error, [&](const QString &line) {
        finished = finished || line.contains(kFinished);
        if (!line.isEmpty())
            lastLine = line;
        if (onLine)
            onLine(line);
    });
    if (!ran)
        return false;
    if (!finished) {
        setError(error, QStringLiteral("the backup file is incomplete or damaged; the restore stopped after: ") + lastLine);
        return false;
    }
    return true;
}

bool FbServices::run(const QByteArray &request, FbError *error, const LineHandler &onLine) const
{
    // The start call takes the request length as an unsigned short.
    if (request.size() > 0xFFFF) {
        setError(error, kPathTooLong);
        return false;
    }
    ISC_STATUS_ARRAY status{};
    // The attach block holds a version tag, the user, the password and the UTF-8 file-name flag.
    std::vector<char> spb{char(isc_spb_version), char(isc_spb_current_version)};
    if (!appendShort(spb, isc_spb_user_name, m_user.toUtf8())
        || !appendShort(spb, isc_spb_password, m_password.toUtf8())) {
        setError(error, QStringLiteral("user name or password too long"));
        return false;
    }
    // File names in the requests are UTF-8 whatever the system's code page.
    spb.push_back(char(isc_spb_utf8_filename));
    spb.push_back(0);

    isc_svc_handle service = 0;
    static const char kServiceManager[] = "service_mgr";
    if (isc_service_attach(status, 0, kServiceManager, &service, static_cast<unsigned short>(spb.size()),
                           spb.data())) {
        if (error)
            *error = errorFromStatus(status);
        return false;
    }
    // Detaches the service on every return after a successful attach.
    struct Detach
    {
        isc_svc_handle *h;
        ~Detach()
        {
            ISC_STATUS_ARRAY ignore;
            isc_service_detach(ignore, h);
        }
    } detach{&service};

    if (isc_service_start(status, &service, nullptr, static_cast<unsigned short>(request.size()),
                          request.constData())) {
        if (error)
            *error = errorFromStatus(status);
        return false;
    }

    // Read the verbose output line by line until the engine reports the end;
    // a failed service reports its error on the query that follows its last line.
    const char items[] = {isc_info_svc_line};
    std::vector<char> buffer(16384);
    while (true) {
        if (isc_service_query(status, &service, nullptr, 0, nullptr, sizeof items, items,
                              static_cast<unsigned short>(buffer.size()), buffer.data())) {
            if (error)
                *error = errorFromStatus(status);
            return false;
        }
        const char *p = buffer.data();
        // A reply without a line tag, or a line of length 0, means the output is finished.
        if (*p != isc_info_svc_line)
            break;
        ++p;
        // The line's text follows its 2-byte little-endian length and is trimmed before being
        // passed on.
        const int length = int(isc_vax_integer(p, 2));
        p += 2;
        if (length <= 0)
            break;
        if (onLine)
            onLine(QString::fromUtf8(p, length).trimmed());
    }
    return true;
}
