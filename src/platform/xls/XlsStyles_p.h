#pragma once

#include "XlsWriter.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

size_t qHash(const XlsStyle &style, size_t seed = 0) noexcept;

namespace Xls {

class Bytes;

// The workbook's fonts, number formats and cell formats (XF records),
// each stored once however many cells use it.
class StyleTable
{
public:
    // The 16 XFs every workbook starts with: 15 style XFs and the default cell XF.
    static constexpr quint16 DefaultXf = 15;
    static constexpr int MaxCellXfs = 4000;

    StyleTable();

    // The XF index of the style, adding it when new; nullopt when the table
    // is full (Excel 97-2003 holds 4000 cell formats).
    std::optional<quint16> xfFor(const XlsStyle &style);
    // Font height of an XF in twips, for estimating row heights.
    int fontTwips(quint16 xf) const;
    // PALETTE (when needed), FONT, FORMAT, XF and STYLE records of the globals.
    void write(Bytes &out) const;

private:
    struct Font
    {
        QString name;
        quint16 twips = 200;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        std::optional<quint32> color;
        friend bool operator==(const Font &, const Font &) = default;
    };
    struct Xf
    {
        quint16 font = 0;    // position in m_fonts
        quint16 format = 0;  // format index
        XlsStyle::HAlign hAlign = XlsStyle::HAlign::General;
        XlsStyle::VAlign vAlign = XlsStyle::VAlign::Bottom;
        bool wrap = false;
        quint8 borders = 0;
        std::optional<quint32> fill;
    };

    quint16 fontFor(const XlsStyle &style);
    quint16 formatFor(const QString &code);
    std::vector<quint32> palette(bool *custom) const;

    std::vector<Font> m_fonts;                 // m_fonts[0] is the default font
    std::vector<std::pair<quint16, QString>> m_formats;  // custom formats
    std::vector<Xf> m_xfs;                     // cell XFs from index 15
    QHash<XlsStyle, quint16> m_index;
    XlsStyle m_last;
    quint16 m_lastXf = DefaultXf;
};

} // namespace Xls
