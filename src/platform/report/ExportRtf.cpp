/*
 * Writes prepared pages as an RTF document with one section per page, each sized to its page and
 * given no margins. Texts and pictures become frames positioned on the page, and lines and
 * rectangles become drawing objects. The font and colour tables are collected while the items are
 * written, so RtfWriter::write builds the body first and then the header with both tables.
 * writeRtf uses a fresh writer for each export and saves through QSaveFile.
 */
#include "Report_p.h"

#include <QBuffer>
#include <QSaveFile>

namespace {

// There are 1440 twips and 25.4 mm to the inch, so 210 mm gives 302400 / 25.4 = 11905.5..., which
// rounds to 11906.
int twips(double mm)
{
    return qRound(mm * 1440 / 25.4);
}

// RTF is 7-bit: everything else goes as \uN with a '?' for old readers.
QByteArray escape(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0x80) {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

class RtfWriter
{
public:
    QByteArray write(const QList<PreparedPage> &pages)
    {
        QByteArray body;
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const PreparedPage &page = pages[i];
            // \sect ends the previous section, so it goes between pages and never before the first
            // page.
            if (i > 0)
                body += "\\sect";
            body += "\\sectd\\pgwsxn" + QByteArray::number(twips(page.size.width())) + "\\pghsxn" +
                    QByteArray::number(twips(page.size.height())) +
                    (page.orientation == PageOrientation::Landscape ? "\\lndscpsxn" : "") +
                    "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\n";
            for (const PreparedItem &item : page.items)
                body += itemRtf(item);
            // Frames float; one ordinary paragraph keeps the section's page.
            body += "\\pard\\plain\\fs2\\par\n";
        }
        // The header is built last because fontIndex and colorIndex fill the tables while the body
        // is being written.
        QByteArray head = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n{\\fonttbl";
        for (qsizetype i = 0; i < m_fonts.size(); ++i)
            head += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset134 " + escape(m_fonts[i]) + ";}";
        // With no text items the font table would be empty, so a default entry f0 is written.
        if (m_fonts.isEmpty())
            head += "{\\f0\\fnil\\fcharset134 SimSun;}";
        // The colour table opens with an empty entry for the automatic colour, which is why
        // colorIndex adds one.
        head += "}\n{\\colortbl;";
        for (const QColor &c : m_colors)
            head += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                    QByteArray::number(c.blue()) + ';';
        head += "}\n";
        return head + body + "}\n";
    }

private:
    // Only the first family is used, and a name already in the table reuses its index; an empty
    // list falls back to a fixed family name.
    int fontIndex(const QStringList &families)
    {
        const QString family = families.isEmpty() ? QStringLiteral("SimSun") : families.first();
        qsizetype i = m_fonts.indexOf(family);
        if (i < 0) {
            m_fonts << family;
            i = m_fonts.size() - 1;
        }
        return int(i);
    }

    // Alpha is dropped and an invalid colour counts as black, so colours that differ only in alpha
    // share one entry.
    int colorIndex(const QColor &color)
    {
        const QColor c = color.isValid() ? color.toRgb() : QColor(Qt::black);
        qsizetype i = m_colors.indexOf(QColor(c.red(), c.green(), c.blue()));
        if (i < 0) {
            m_colors << QColor(c.red(), c.green(), c.blue());
            i = m_colors.size() - 1;
        }
        return int(i + 1); // entry 0 is the automatic colour
    }

    // \pvpg and \phpg place the frame relative to the page. The negative \absh asks for exactly
    // that height, and the width and height are each at least one twip.
    QByteArray frame(const QRectF &r)
    {
        return "\\pard\\plain\\pvpg\\phpg\\posx" + QByteArray::number(twips(r.x())) + "\\posy" +
               QByteArray::number(twips(r.y())) + "\\absw" + QByteArray::number(std::max(1, twips(r.width()))) +
               "\\absh-" + QByteArray::number(std::max(1, twips(r.height()))) + "\\nowrap\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0";
    }

    QByteArray border(const char *side, const ReportObject &o)
    {
        // The border width is held between 1 and 75 twips, and its colour is an entry in the
        // colour table.
        return QByteArray("\\brdr") + side + "\\brdrs\\brdrw" + QByteArray::number(std::clamp(twips(o.lineWidth), 1, 75)) +
               "\\brdrcf" + QByteArray::number(colorIndex(o.lineColor));
    }

    // Drawing objects are anchored to the page as well. The line width is at least one twip, and
    // the pen colour is written directly as red, green and blue values instead of a table index.
    QByteArray drawing(const QByteArray &shape, const QRectF &r, const ReportObject &o)
    {
        return "{\\*\\do\\dobxpage\\dobypage" + shape + "\\dpx" + QByteArray::number(twips(r.x())) + "\\dpy" +
               QByteArray::number(twips(r.y())) + "\\dpxsize" + QByteArray::number(twips(r.width())) + "\\dpysize" +
               QByteArray::number(twips(r.height())) + "\\dplinew" + QByteArray::number(std::max(1, twips(o.lineWidth))) +
               "\\dplinecor" + QByteArray::number(o.lineColor.red()) + "\\dplinecog" +
               QByteArray::number(o.lineColor.green()) + "\\dplinecob" + QByteArray::number(o.lineColor.blue()) + "}\n";
    }

    QByteArray itemRtf(const PreparedItem &item)
    {
        const ReportObject &o = item.object;
        const QRectF r = item.rect();
        switch (o.kind) {
        case ObjectKind::Text: {
            QByteArray out = frame(r);
            if (o.lineWidth > 0) {
                if (o.frameTop)
                    out += border("t", o);
                if (o.frameBottom)
                    out += border("b", o);
                if (o.frameLeft)
                    out += border("l", o);
                if (o.frameRight)
                    out += border("r", o);
            }
            out += o.hAlign == HAlign::Center ? "\\qc" : o.hAlign == HAlign::Right ? "\\qr" : "\\ql";
            // A negative \sl together with \slmult0 fixes the line spacing at the item's line
            // height.
            out += "\\sl-" + QByteArray::number(std::max(1, twips(item.lineHeight))) + "\\slmult0";
            // \fs counts half points, so a 10.5 pt font becomes 21.
            out += "\\f" + QByteArray::number(fontIndex(o.fontFamilies)) + "\\fs" +
                   QByteArray::number(qRound(o.fontSize * 2)) + "\\cf" + QByteArray::number(colorIndex(o.textColor));
            if (o.bold)
                out += "\\b";
            if (o.italic)
                out += "\\i";
            if (o.underline)
                out += "\\ul";
            out += ' ';
            // \line separates the lines, so they stay within one paragraph of the frame.
            for (qsizetype i = 0; i < item.lines.size(); ++i) {
                if (i > 0)
                    out += "\\line ";
                out += escape(item.lines[i]);
            }
            return out + "\\par\n";
        }
        case ObjectKind::Line:
            // The end points of a line are given relative to its box, from (0,0) to its width and
            // height.
            return o.lineWidth > 0 ? drawing("\\dpline\\dpptx0\\dppty0\\dpptx" + QByteArray::number(twips(r.width())) +
                                                 "\\dppty" + QByteArray::number(twips(r.height())),
                                             r, o)
                                   : QByteArray();
        case ObjectKind::Rect:
            return drawing("\\dprect" + QByteArray(o.fillColor.isValid() ? "" : "\\dpfillpat0"), r, o);
        case ObjectKind::Picture: {
            if (item.image.isNull())
                return QByteArray();
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            item.image.save(&buffer, "PNG");
            // The picture sits in a frame positioned on the page. picw and pich give its size in
            // pixels, the goal values give its size on the page in twips, and the PNG data follows
            // as hex.
            return frame(r) + " {\\pict\\pngblip\\picw" + QByteArray::number(item.image.width()) + "\\pich" +
                   QByteArray::number(item.image.height()) + "\\picwgoal" + QByteArray::number(twips(r.width())) +
                   "\\pichgoal" + QByteArray::number(twips(r.height())) + '\n' + png.toHex() + "}\\par\n";
        }
        }
        return QByteArray();
    }

    QStringList m_fonts;
    QList<QColor> m_colors;
};

} // namespace

namespace Exporters {

bool writeRtf(const QList<PreparedPage> &pages, const QString &path, QString *error)
{
    // A fresh writer starts with empty font and colour tables for each export.
    const QByteArray rtf = RtfWriter().write(pages);
    QSaveFile file(path);
    // A failure to open, write or commit leaves the target file untouched and reports the error
    // text from QSaveFile.
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) < 0 || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace Exporters
