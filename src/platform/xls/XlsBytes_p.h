#pragma once

#include <QByteArray>
#include <QStringView>
#include <QtEndian>

#include <cstring>

namespace Xls {

// Little-endian building of BIFF records and compound-file structures.
class Bytes
{
public:
    QByteArray data;

    qsizetype size() const { return data.size(); }
    void u8(quint8 v) { data.append(char(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        data.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, 4);
    }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        char b[8];
        qToLittleEndian(bits, b);
        data.append(b, 8);
    }
    void zeros(qsizetype n) { data.append(n, '\0'); }
    void put16(qsizetype at, quint16 v) { qToLittleEndian(v, data.data() + at); }
    void put32(qsizetype at, quint32 v) { qToLittleEndian(v, data.data() + at); }

    // A record whose fields follow: returns where its length is to be patched.
    qsizetype begin(quint16 type)
    {
        u16(type);
        u16(0);
        return data.size();
    }
    void end(qsizetype bodyStart) { put16(bodyStart - 2, quint16(data.size() - bodyStart)); }
    void record(quint16 type, const QByteArray &body)
    {
        u16(type);
        u16(quint16(body.size()));
        data.append(body);
    }

    // Text is stored as Latin-1 bytes when every unit fits, else as UTF-16LE;
    // the option byte after the length says which.
    static bool fitsLatin1(QStringView s)
    {
        for (QChar c : s)
            if (c.unicode() > 0xFF)
                return false;
        return true;
    }
    void chars(QStringView s, bool latin1)
    {
        for (QChar c : s) {
            if (latin1)
                u8(quint8(c.unicode()));
            else
                u16(c.unicode());
        }
    }
    // A BIFF8 unicode string with an 8-bit (short) or 16-bit length.
    void xlString(QStringView s, bool shortLength)
    {
        const bool latin1 = fitsLatin1(s);
        if (shortLength)
            u8(quint8(s.size()));
        else
            u16(quint16(s.size()));
        u8(latin1 ? 0x00 : 0x01);
        chars(s, latin1);
    }
};

} // namespace Xls
