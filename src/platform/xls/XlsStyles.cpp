/*
 * Turns cell styles into the deduplicated font, number-format and XF tables of a BIFF8 workbook,
 * then serialises them. xfFor is the entry point: it reuses an XF through the last-style cache or
 * the m_index hash, or else builds one through fontFor and formatFor and appends it. XF indices
 * are therefore handed out in order from DefaultXf. write runs once all cells are styled: it
 * derives a palette from the font colours and fills, so colours can become palette indices, then
 * emits FONT, FORMAT, XF, STYLE and, when colours were substituted, PALETTE records in that order.
 */
#include "XlsStyles_p.h"

#include "XlsBytes_p.h"

#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <cmath>

size_t qHash(const XlsStyle &s, size_t seed) noexcept
{
    // Hashes the style's fields for m_index lookups. An absent colour hashes as 0x1000000, one
    // past the largest 24-bit RGB value, so nullopt does not hash like black (0).
    return qHashMulti(seed, s.numberFormat, s.fontName, s.fontSize, s.bold, s.italic, s.underline,
                      s.fontColor.value_or(0x1000000), s.fillColor.value_or(0x1000000),
                      quint8(s.hAlign), quint8(s.vAlign), s.wrap, s.borders);
}

namespace Xls {

namespace {

// BIFF record type numbers. Bytes::begin writes each one ahead of the length word that end
// patches.
constexpr quint16 RecFont = 0x0031;
constexpr quint16 RecFormat = 0x041E;
constexpr quint16 RecXf = 0x00E0;
constexpr quint16 RecStyle = 0x0293;
constexpr quint16 RecPalette = 0x0092;

// Once either cap is reached, fontFor or formatFor returns 0xFFFF, which makes xfFor refuse any
// style that needs a new entry.
constexpr int MaxFonts = 500;         // Excel 97-2003 stops near 512
constexpr int MaxCustomFormats = 200; // and near 250 number formats
// Custom FORMAT records are numbered in insertion order from here, so the n-th new code (counting
// from 0) gets 164 + n.
constexpr quint16 FirstCustomFormat = 164;
// Index 8 is DefaultPalette[0], which is 0x000000. palette() marks that slot taken so a custom
// colour never replaces it.
constexpr quint8 Black = 8;           // palette index kept black for border lines
constexpr quint16 AutoFontColor = 0x7FFF;

// Excel's built-in palette, indices 8 to 63.
constexpr std::array<quint32, 56> DefaultPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// Format codes that mean the same in every locale have built-in indices.
quint16 builtinFormat(const QString &code)
{
    // Only these exact spellings map to built-in indices; any other code, even an equivalent one,
    // becomes a custom FORMAT record.
    static const QHash<QString, quint16> builtins = {
        {QStringLiteral("General"), 0}, {QStringLiteral("0"), 1}, {QStringLiteral("0.00"), 2},
        {QStringLiteral("#,##0"), 3}, {QStringLiteral("#,##0.00"), 4}, {QStringLiteral("0%"), 9},
        {QStringLiteral("0.00%"), 10}, {QStringLiteral("0.00E+00"), 11}, {QStringLiteral("@"), 49},
    };
    // An empty code means General, index 0.
    if (code.isEmpty())
        return 0;
    // 0xFFFF tells formatFor that the code is not built in.
    return builtins.value(code, 0xFFFF);
}

// Font positions skip index 4, which BIFF never uses; positions 1-3 are
// copies of the default font, written because Excel expects four fonts first.
quint16 fontIndex(quint16 position) { return position == 0 ? 0 : quint16(position + 4); }

// Squared Euclidean distance between two 0xRRGGBB values. It is at most 3 × 255² = 195075, so it
// fits in both int and quint32.
quint32 distance(quint32 a, quint32 b)
{
    const int dr = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
    const int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
    const int db = int(a & 0xFF) - int(b & 0xFF);
    return quint32(dr * dr + dg * dg + db * db);
}

// Returns the BIFF palette index (vector position + 8) of an exact match, or else of the nearest
// entry. Ties keep the earlier entry because the comparison is strict. For example, 0xFE0000 has
// no exact match in the default palette and ends on 0xFF0000 at position 2, which is index 10.
quint8 colorIndex(const std::vector<quint32> &palette, quint32 rgb)
{
    size_t best = 0;
    for (size_t i = 0; i < palette.size(); ++i) {
        if (palette[i] == rgb)
            return quint8(i + 8);
        if (distance(palette[i], rgb) < distance(palette[best], rgb))
            best = i;
    }
    return quint8(best + 8);
}

// Writes one 20-byte XF body: font, format, the protection/parent word, alignment, three option
// bytes, two border/fill dwords and the pattern colour word.
void writeXf(Bytes &out, quint16 font, quint16 format, bool isStyle, quint8 usedFlags,
             quint8 align, quint8 borders, std::optional<quint8> fill)
{
    const qsizetype at = out.begin(RecXf);
    out.u16(font);
    out.u16(format);
    out.u16(isStyle ? 0xFFF5 : 0x0001);  // locked; a style XF has no parent, a cell XF has Normal
    out.u8(align);
    out.u8(0);  // rotation
    out.u8(0);  // indent, shrink, direction
    out.u8(usedFlags);
    quint32 lines = 0;
    quint32 lines2 = 0;
    // Each present side gets line style 1 in a 4-bit field of the first dword and the Black index
    // in a 7-bit colour field. The left and right colours sit in the first dword; the top and
    // bottom colours sit in bits 0-6 and 7-13 of the second.
    if (borders & XlsStyle::LeftBorder)
        lines |= 1u | (quint32(Black) << 16);
    if (borders & XlsStyle::RightBorder)
        lines |= (1u << 4) | (quint32(Black) << 23);
    if (borders & XlsStyle::TopBorder) {
        lines |= 1u << 8;
        lines2 |= Black;
    }
    if (borders & XlsStyle::BottomBorder) {
        lines |= 1u << 12;
        lines2 |= quint32(Black) << 7;
    }
    if (fill)
        lines2 |= 1u << 26;  // solid pattern
    out.u32(lines);
    out.u32(lines2);
    // Pattern colour, then pattern background (65 = system window background).
    out.u16(quint16((fill ? *fill : 64) | (65 << 7)));
    out.end(at);
}

} // namespace

// Seeds every list so that entry 0 is the default: an Arial font of 200 twips (10 pt), one default
// cell XF that becomes XF 15, and the default XlsStyle mapped to it. xfFor on a default style
// therefore never adds a record.
StyleTable::StyleTable()
{
    m_fonts.push_back(Font{QStringLiteral("Arial"), 200, false, false, false, std::nullopt});
    m_xfs.push_back(Xf{});
    m_index.insert(XlsStyle{}, DefaultXf);
}

// Returns a position in m_fonts, not a BIFF font index; write maps positions through fontIndex.
quint16 StyleTable::fontFor(const XlsStyle &style)
{
    Font font;
    // Names are cut to 31 UTF-16 units, and an empty name falls back to Arial.
    font.name = style.fontName.isEmpty() ? QStringLiteral("Arial") : style.fontName.left(31);
    // Points become twips (1/20 pt), clamped to 20..8180, which is 1 to 409 pt. A NaN or infinite
    // size gives 200. For example, 11.5 pt gives 230.
    font.twips = quint16(std::clamp(std::isfinite(style.fontSize) ? qRound(style.fontSize * 20) : 200, 20, 8180));
    font.bold = style.bold;
    font.italic = style.italic;
    font.underline = style.underline;
    font.color = style.fontColor;
    // Only the low 24 bits are kept, so colours that differ only above the RGB bytes compare equal
    // and share one font.
    if (font.color)
        *font.color &= 0xFFFFFF;
    // A linear search keeps each distinct font once; MaxFonts bounds the list it scans.
    const auto it = std::find(m_fonts.begin(), m_fonts.end(), font);
    if (it != m_fonts.end())
        return quint16(it - m_fonts.begin());
    if (int(m_fonts.size()) >= MaxFonts)
        return 0xFFFF;
    m_fonts.push_back(font);
    return quint16(m_fonts.size() - 1);
}

// Returns a built-in index, the index of an identical earlier custom code, or a new index. It
// returns 0xFFFF when the custom list is full or the code is longer than 255 units.
quint16 StyleTable::formatFor(const QString &code)
{
    const quint16 builtin = builtinFormat(code);
    if (builtin != 0xFFFF)
        return builtin;
    for (const auto &[index, text] : m_formats)
        if (text == code)
            return index;
    if (int(m_formats.size()) >= MaxCustomFormats || code.size() > 255)
        return 0xFFFF;
    // Indices are consecutive because entries are only appended: the third new code gets 164 + 2 =
    // 166.
    const quint16 index = quint16(FirstCustomFormat + m_formats.size());
    m_formats.emplace_back(index, code);
    return index;
}

// A full table yields nullopt before fontFor and formatFor are called, so it adds no font or
// format. A font or format that cannot be added also yields nullopt.
std::optional<quint16> StyleTable::xfFor(const XlsStyle &style)
{
    // Cells are usually written with the same style object over and over.
    if (style == m_last)
        return m_lastXf;
    if (const auto it = m_index.constFind(style); it != m_index.constEnd()) {
        m_last = style;
        m_lastXf = *it;
        return *it;
    }
    if (int(m_xfs.size()) >= MaxCellXfs)
        return std::nullopt;
    Xf xf;
    xf.font = fontFor(style);
    xf.format = formatFor(style.numberFormat);
    if (xf.font == 0xFFFF || xf.format == 0xFFFF)
        return std::nullopt;
    xf.hAlign = style.hAlign;
    xf.vAlign = style.vAlign;
    xf.wrap = style.wrap;
    // Bits outside AllBorders are dropped, so writeXf only ever sees the four side flags.
    xf.borders = style.borders & XlsStyle::AllBorders;
    xf.fill = style.fillColor;
    if (xf.fill)
        *xf.fill &= 0xFFFFFF;
    m_xfs.push_back(xf);
    // The new XF's index is its position after the 15 style XFs. The first XF added after the
    // default one makes m_xfs hold 2 entries, so it gets 15 + 2 − 1 = 16.
    const quint16 index = quint16(DefaultXf + m_xfs.size() - 1);
    // Both the hash and the one-entry cache are updated, so a repeated identical style returns at
    // once.
    m_index.insert(style, index);
    m_last = style;
    m_lastXf = index;
    return index;
}

int StyleTable::fontTwips(quint16 xf) const
{
    // Indices below 15 or past the table fall back to the default font's height.
    if (xf < DefaultXf || xf - DefaultXf >= int(m_xfs.size()))
        return m_fonts[0].twips;
    return m_fonts[m_xfs[xf - DefaultXf].font].twips;
}

// Colours Excel does not have replace palette entries from the end; past 55
// custom colours the nearest entry is used.
std::vector<quint32> StyleTable::palette(bool *custom) const
{
    // Starts from the 56 default colours and collects each distinct font colour and fill in
    // first-use order.
    std::vector<quint32> palette(DefaultPalette.begin(), DefaultPalette.end());
    std::vector<quint32> wanted;
    const auto want = [&](const std::optional<quint32> &c) {
        if (c && std::find(wanted.begin(), wanted.end(), *c) == wanted.end())
            wanted.push_back(*c);
    };
    for (const Font &f : m_fonts)
        want(f.color);
    for (const Xf &xf : m_xfs)
        want(xf.fill);

    // taken marks slots that must keep their colour: black, plus any default entry that some font
    // or fill matches exactly.
    std::vector<bool> taken(palette.size(), false);
    taken[0] = true;  // black, for border lines
    std::vector<quint32> missing;
    for (quint32 c : wanted) {
        const auto it = std::find(palette.begin(), palette.end(), c);
        if (it != palette.end())
            taken[size_t(it - palette.begin())] = true;
        else
            missing.push_back(c);
    }
    *custom = false;
    // Missing colours fill untaken slots from the last one backwards. With only black taken, the
    // first missing colour replaces position 55 (index 63) and the next replaces position 54.
    int slot = int(palette.size()) - 1;
    for (quint32 c : missing) {
        while (slot >= 0 && taken[size_t(slot)])
            --slot;
        if (slot < 0)
            break;
        palette[size_t(slot)] = c;
        taken[size_t(slot)] = true;
        *custom = true;
    }
    return palette;
}

void StyleTable::write(Bytes &out) const
{
    bool customPalette = false;
    // The palette is computed first because FONT and XF records store palette indices, not RGB
    // values.
    const std::vector<quint32> colors = palette(&customPalette);

    const auto writeFont = [&](const Font &f) {
        const qsizetype at = out.begin(RecFont);
        out.u16(f.twips);
        // The option word carries 0x0001 for bold and 0x0002 for italic; bold is also carried by
        // the weight word (700 against 400).
        out.u16((f.italic ? 0x0002 : 0) | (f.bold ? 0x0001 : 0));
        out.u16(f.color ? colorIndex(colors, *f.color) : AutoFontColor);
        out.u16(f.bold ? 700 : 400);
        out.u16(0);                       // no super- or subscript
        out.u8(f.underline ? 0x01 : 0x00);
        out.u8(0);                        // family: not known
        out.u8(Bytes::fitsLatin1(f.name) ? 0x00 : 0x86);  // ANSI, or GB2312 for a Chinese name
        out.u8(0);
        out.xlString(f.name, true);
        out.end(at);
    };
    // The default font goes out four times, so BIFF indices 0-3 all refer to it. With index 4
    // skipped, m_fonts[1] lands at index 5, which matches fontIndex.
    for (int i = 0; i < 4; ++i)
        writeFont(m_fonts[0]);
    for (size_t i = 1; i < m_fonts.size(); ++i)
        writeFont(m_fonts[i]);

    // FORMAT records go out in insertion order, each with its index and a string with a 16-bit
    // length.
    for (const auto &[index, code] : m_formats) {
        const qsizetype at = out.begin(RecFormat);
        out.u16(index);
        out.xlString(code, false);
        out.end(at);
    }

    // Style XFs 0-14 as Excel lays them out: Normal, then the built-in
    // styles' placeholders, which take nothing from their own record.
    constexpr quint8 BottomAligned = 2 << 4;
    // Style XFs 1-2 use font 1 and 3-4 use font 2, both copies of the default font. Every style XF
    // except Normal gets 0xF4 as its used-attribute flags.
    for (int i = 0; i < 15; ++i) {
        const quint16 font = (i == 1 || i == 2) ? 1 : (i == 3 || i == 4) ? 2 : 0;
        writeXf(out, font, 0, true, i == 0 ? 0x00 : 0xF4, BottomAligned, 0, std::nullopt);
    }
    for (const Xf &xf : m_xfs) {
        // Horizontal alignment goes in the low bits, 0x08 marks wrap, and vertical alignment
        // starts at bit 4.
        const quint8 align = quint8(quint8(xf.hAlign) | (xf.wrap ? 0x08 : 0) | (quint8(xf.vAlign) << 4));
        std::optional<quint8> fill;
        if (xf.fill)
            fill = colorIndex(colors, *xf.fill);
        // Every attribute group is the cell's own, not Normal's.
        writeXf(out, fontIndex(xf.font), xf.format, false, 0xFC, align, xf.borders, fill);
    }

    // The single STYLE record has a four-byte body: the XF word carrying the built-in flag, the
    // style number and 0xFF.
    const qsizetype at = out.begin(RecStyle);
    out.u16(0x8000);  // built-in style on XF 0
    out.u8(0);        // Normal
    out.u8(0xFF);
    out.end(at);

    // PALETTE is written only when palette() replaced an entry. It has a 16-bit count and four
    // bytes per colour in R, G, B, 0 order.
    if (customPalette) {
        const qsizetype p = out.begin(RecPalette);
        out.u16(quint16(colors.size()));
        for (quint32 c : colors) {
            out.u8(quint8(c >> 16));
            out.u8(quint8(c >> 8));
            out.u8(quint8(c));
            out.u8(0);
        }
        out.end(p);
    }
}

} // namespace Xls
