#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>
#include <thread>

// The test's eye on a 24-pin dot-matrix printer: the ESC/P command stream
// that CUPS's Epson 24-pin driver sends, decoded into what the paper shows.
//
// The printer is modelled at 180 dpi. Its print position starts at the top
// of form (TOF) at the head's leftmost position. It understands
//   ESC @               reset (line spacing 1/6 in; the current line is the TOF)
//   ESC 2 / ESC 0       line spacing 1/6 in / 1/8 in
//   ESC 3 n / ESC + n   line spacing n/180 in / n/360 in
//   ESC A n             line spacing n/60 in
//   ESC C n / ESC C 0 n form length in lines / in inches; the current line is the TOF
//   ESC J n             feed n/180 in (no carriage return)
//   ESC $ nL nH         head to n/60 in from the left margin
//   ESC l n             left margin, n columns of 1/10 in
//   ESC * m nL nH data  bit image; m = 39 (24 pins, 180 dpi: 3 bytes a column,
//                       top pin in bit 7 of the first byte)
//   LF                  feed one line and return the head to the left margin
//   CR                  return the head to the left margin
//   FF                  feed to the next TOF: the form ends there
// and ignores the settings that do not move ink or paper (ESC P, ESC M,
// ESC g, ESC x, ESC U, ESC Q, ESC N, ESC O, DC2, DC4, NUL). Anything else is
// an error: a decoder that guessed would hide what the test is meant to see.
//
// Each form is an image of the paper: `paperWidthDots` wide, as long as the
// form length in force when the form ended, white with black ink. The
// printer's origin (head's leftmost position, TOF) lands at `origin` on the
// paper: the driver's unprintable margins, as the paper is loaded.
namespace Escp {

constexpr int Dpi = 180;
constexpr double dotsFromMm(double mm) { return mm * Dpi / 25.4; }
constexpr double mmFromDots(double dots) { return dots * 25.4 / Dpi; }

struct Form
{
    QImage paper;        // Format_Grayscale8: 255 paper, 0 ink
    int lengthDots = 0;  // paper fed from this form's TOF to the next
    int inkDots = 0;
    int inkOutsideForm = 0; // dots the stream put beyond the form's length or width
};

struct Job
{
    QList<Form> forms;          // in feed order; a trailing partial form is kept if it has ink
    int totalFeedDots = 0;      // paper fed by the whole job, in dots
    int trailingFeedDots = 0;   // fed after the last FF
    QString error;              // empty when every command was understood
};

Job decode(const QByteArray &stream, int paperWidthDots, QPoint origin);

// The ink of a form as a mask (true: ink) for comparisons.
inline bool inkAt(const QImage &paper, int x, int y)
{
    return x >= 0 && y >= 0 && x < paper.width() && y < paper.height() && paper.constScanLine(y)[x] < 128;
}

// A printer on a loopback TCP port: accepts the connections CUPS's socket
// backend makes (one per job) and keeps each job's bytes. It listens from
// construction until destruction, on a thread of its own.
class Listener
{
public:
    explicit Listener(quint16 port);
    ~Listener();
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    bool isListening() const { return m_fd >= 0; }
    QString errorString() const { return m_error; }
    // The jobs complete so far.
    QList<QByteArray> jobs() const;
    // Waits (processing events) until at least `count` jobs are complete.
    bool waitForJobs(int count, int timeoutMs);

private:
    void run();

    int m_fd = -1;
    QString m_error;
    std::atomic<bool> m_stop{false};
    mutable QMutex m_mutex;
    QList<QByteArray> m_jobs;
    std::thread m_thread;
};

// The LQ queue's port: $ORVANE_LQ_PORT or 9170, as scripts/cups.sh sets it up.
quint16 queuePort();

} // namespace Escp
