/*
 * Decodes an ESC/P byte stream into paper images and receives such streams over a loopback socket.
 * Decoder walks the stream one command at a time, keeping vertical positions (m_y, m_tof) in 1/360
 * inch and the head's m_x in 1/180 inch dots. Bit images add dots to m_ink; each form feed, and
 * any ink left at the end, turns those dots into a Form image sized by the page length. The first
 * command that cannot be read stops decoding and leaves its message in Job::error. Listener's
 * thread reads each connection to its end and appends the bytes to m_jobs under m_mutex, where
 * jobs() and waitForJobs read them.
 */
#include "EscpPrinter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Escp {

namespace {

// Vertical positions are kept in 1/360 inch (ESC + is the finest step),
// horizontal ones in dots of 1/180 inch.
constexpr int V = 360;

// Dots inked since the last form ended, already shifted by the paper origin.
struct FormInk
{
    QList<QPoint> dots; // paper coordinates in dots
};

class Decoder
{
public:
    Decoder(const QByteArray &s, int paperWidth, QPoint origin) : m_s(s), m_width(paperWidth), m_origin(origin) {}

    // Steps until the stream is used up or an error is set. Feeds are halved from 1/360 inch to
    // dots: m_y 1440 with m_tof 720 gives trailingFeedDots 360 and totalFeedDots 720. Ink after
    // the last FF becomes a final form as long as the paper fed since that TOF.
    Job run()
    {
        while (m_i < m_s.size() && m_job.error.isEmpty())
            step();
        m_job.trailingFeedDots = (m_y - m_tof) / 2;
        if (!m_ink.dots.isEmpty())
            endForm(m_y - m_tof);
        m_job.totalFeedDots = m_y / 2;
        return std::move(m_job);
    }

private:
    // Returns -1 past the end instead of reading out of range. The quint8 cast makes bytes 0x80 to
    // 0xff come out positive.
    int byteAt(qsizetype i) const { return i < m_s.size() ? quint8(m_s[i]) : -1; }
    // Counts from the command's first byte. On a short stream it records an error with the
    // command's offset, which ends run's loop.
    bool need(qsizetype n)
    {
        if (m_i + n <= m_s.size())
            return true;
        m_job.error = QStringLiteral("stream ends inside a command at byte %1").arg(m_i);
        return false;
    }

    // Each call consumes one byte or one command, or sets an error. Every path does one of the
    // two, so run's loop always ends.
    void step()
    {
        const int c = byteAt(m_i);
        switch (c) {
        case 0x0a: // LF
            // Line spacing is in 1/360 inch; the default 60 feeds 1/6 inch.
            m_y += m_lineSpacing;
            m_x = m_leftMargin;
            ++m_i;
            return;
        case 0x0d:
            m_x = m_leftMargin;
            ++m_i;
            return;
        case 0x0c:
            formFeed();
            ++m_i;
            return;
        case 0x00:
        case 0x12: // DC2: condensed off
        case 0x14: // DC4: double width off
            ++m_i;
            return;
        case 0x1b:
            escape();
            return;
        default:
            m_job.error = QStringLiteral("unexpected byte 0x%1 at %2").arg(c, 2, 16, QLatin1Char('0')).arg(m_i);
        }
    }

    void escape()
    {
        if (!need(2))
            return;
        const char k = char(byteAt(m_i + 1));
        // The nth parameter byte after ESC and the command letter.
        auto arg = [this](int n) { return byteAt(m_i + 2 + n); };
        switch (k) {
        case '@':
            // Makes the current line the TOF without moving m_y, so paper already fed still counts
            // in totalFeedDots.
            m_lineSpacing = V / 6;
            m_leftMargin = 0;
            m_x = 0;
            m_pageLength = 11 * V;
            m_tof = m_y;
            m_i += 2;
            return;
        case '2':
            m_lineSpacing = V / 6;
            m_i += 2;
            return;
        case '0':
            m_lineSpacing = V / 8;
            m_i += 2;
            return;
        case 'O': // cancel perforation skip
        case 'P': // 10 cpi
        case 'M': // 12 cpi
        case 'g': // 15 cpi
            m_i += 2;
            return;
        case 'x': // draft / letter quality
        case 'U': // direction
        case 'Q': // right margin
        case 'N': // perforation skip
            if (need(3))
                m_i += 3;
            return;
        // Spacing is kept in 1/360 inch. ESC 3 n (n/180) doubles n, ESC + n is used as is, and ESC
        // A n (n/60) multiplies by 6.
        case '3':
            if (need(3)) {
                m_lineSpacing = arg(0) * 2;
                m_i += 3;
            }
            return;
        case '+':
            if (need(3)) {
                m_lineSpacing = arg(0);
                m_i += 3;
            }
            return;
        case 'A':
            if (need(3)) {
                m_lineSpacing = arg(0) * 6;
                m_i += 3;
            }
            return;
        case 'J':
            if (need(3)) {
                // Feeds n/180 inch but leaves the head's horizontal position alone.
                m_y += arg(0) * 2;
                m_i += 3;
            }
            return;
        case 'l':
            if (need(3)) {
                m_leftMargin = arg(0) * 18; // columns of 1/10 inch
                m_i += 3;
            }
            return;
        case 'C':
            if (!need(3))
                return;
            // ESC C 0 n sets the length in inches. ESC C n sets it in lines at the current
            // spacing: 66 lines at 60 give 3960, which is 11 inches.
            if (arg(0) == 0) {
                if (!need(4))
                    return;
                m_pageLength = arg(1) * V;
                m_i += 4;
            } else {
                m_pageLength = arg(0) * m_lineSpacing;
                m_i += 3;
            }
            // Either form of the command makes the current line the TOF.
            m_tof = m_y;
            return;
        case '$':
            if (need(4)) {
                // The little-endian count is in 1/60 inch, three dots each. For example, nL 0x2c
                // and nH 0x01 give 300, which is 900 dots or 5 inches right of the margin.
                m_x = m_leftMargin + (arg(0) | arg(1) << 8) * 3;
                m_i += 4;
            }
            return;
        case '*':
            bitImage();
            return;
        default:
            m_job.error = QStringLiteral("unknown command ESC 0x%1 at %2").arg(int(quint8(k)), 2, 16, QLatin1Char('0')).arg(m_i);
        }
    }

    // Decodes only mode 39: a five-byte header (ESC * m nL nH), then three bytes a column, with
    // pin 0 in bit 7 of the first byte. Pin 10, for example, is byte 1, mask 0x20. The head moves
    // one dot per column.
    void bitImage()
    {
        if (!need(5))
            return;
        const int mode = byteAt(m_i + 2);
        const int columns = byteAt(m_i + 3) | byteAt(m_i + 4) << 8;
        if (mode != 39) {
            m_job.error = QStringLiteral("bit image mode %1 at %2 is not decoded").arg(mode).arg(m_i);
            return;
        }
        // The whole data block must be present before any dot is recorded.
        if (!need(5 + qsizetype(columns) * 3))
            return;
        const qsizetype data = m_i + 5;
        // The line's top, relative to the TOF, in dots, plus the paper origin.
        const int row = (m_y - m_tof) / 2 + m_origin.y();
        for (int col = 0; col < columns; ++col) {
            for (int pin = 0; pin < 24; ++pin) {
                if (byteAt(data + col * 3 + pin / 8) & (0x80 >> (pin % 8)))
                    m_ink.dots << QPoint(m_x + col + m_origin.x(), row + pin);
            }
        }
        m_x += columns;
        m_i = data + qsizetype(columns) * 3;
    }

    // Feeds to the next TOF at a whole number of page lengths covering the paper used. With a page
    // of 3960, 5000 used gives two pages and one form 7920 long. A form feed with nothing fed
    // still ends a full page.
    void formFeed()
    {
        const int used = m_y - m_tof;
        const int forms = used <= 0 ? 1 : (used + m_pageLength - 1) / m_pageLength;
        const int length = std::max(1, forms) * m_pageLength;
        endForm(length);
        m_y = m_tof + length;
        m_tof = m_y;
        m_x = m_leftMargin;
    }

    // Builds a white image of the paper width by at least one row and blackens each in-range dot.
    // inkDots counts distinct dots, since a dot already black is not counted again. Every
    // out-of-range dot, repeats included, counts toward inkOutsideForm. The ink list is then
    // cleared for the next form.
    void endForm(int length360)
    {
        Form form;
        form.lengthDots = length360 / 2;
        form.paper = QImage(m_width, std::max(1, form.lengthDots), QImage::Format_Grayscale8);
        form.paper.fill(255);
        for (const QPoint &p : std::as_const(m_ink.dots)) {
            if (p.x() < 0 || p.y() < 0 || p.x() >= m_width || p.y() >= form.lengthDots) {
                ++form.inkOutsideForm;
                continue;
            }
            uchar &dot = form.paper.scanLine(p.y())[p.x()];
            if (dot) {
                dot = 0;
                ++form.inkDots;
            }
        }
        m_ink.dots.clear();
        m_job.forms << form;
    }

    const QByteArray &m_s;
    const int m_width;
    const QPoint m_origin;
    qsizetype m_i = 0;
    int m_y = 0, m_tof = 0, m_x = 0;
    int m_lineSpacing = V / 6, m_pageLength = 11 * V, m_leftMargin = 0;
    FormInk m_ink;
    Job m_job;
};

} // namespace

Job decode(const QByteArray &stream, int paperWidthDots, QPoint origin)
{
    return Decoder(stream, paperWidthDots, origin).run();
}

// Uses ORVANE_LQ_PORT only if it parses as 1 to 65535; anything else falls back to 9170.
quint16 queuePort()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("ORVANE_LQ_PORT", &ok);
    return ok && port > 0 && port < 65536 ? quint16(port) : quint16(9170);
}

// Binds to loopback only, retrying every 100 ms for up to five seconds. On failure it stores
// m_error and sets m_fd to -1, so isListening is false and no thread starts. The thread starts
// last, once the socket is listening.
Listener::Listener(quint16 port)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Another run may still hold the port for a moment: try for a few seconds.
    QDeadlineTimer deadline(5000);
    while (::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(QString::fromLocal8Bit(strerror(errno)));
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        QThread::msleep(100);
    }
    ::listen(m_fd, 8);
    m_thread = std::thread([this] { run(); });
}

// The thread notices m_stop within one 50 ms poll, so join returns promptly. The socket is closed
// only after join, so run never polls a closed descriptor.
Listener::~Listener()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

// Both polls time out every 50 ms so m_stop is noticed even with no traffic. A connection is read
// until read returns 0 or fails. The bytes read so far are stored even when a stop cuts the read
// short.
void Listener::run()
{
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int conn = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (conn < 0)
            continue;
        QByteArray bytes;
        char buffer[65536];
        // The backend shuts its side down after the job: read to the end.
        while (!m_stop) {
            pollfd q{conn, POLLIN, 0};
            if (::poll(&q, 1, 50) <= 0)
                continue;
            const ssize_t n = ::read(conn, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, n);
        }
        ::close(conn);
        QMutexLocker lock(&m_mutex);
        m_jobs << bytes;
    }
}

QList<QByteArray> Listener::jobs() const
{
    QMutexLocker lock(&m_mutex);
    return m_jobs;
}

// Processes events while waiting, so work on the calling thread can go on producing jobs; returns
// false once the timeout passes.
bool Listener::waitForJobs(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (jobs().size() < count) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

} // namespace Escp
