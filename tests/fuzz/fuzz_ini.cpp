// The ini reader (Set.Ini of the program and of every account set).

#include "data/IniCaoZuo.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const IniFile ini = IniFile::fromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (const QString &section : ini.sections()) {
        (void)ini.value(section, QStringLiteral("FormWidth"), QString());
        (void)ini.contains(section, QStringLiteral("LastUser"));
    }
    return 0;
}
