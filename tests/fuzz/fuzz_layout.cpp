// The layout-file reader: whatever the file holds, only names of the
// layout's own columns and the two directions may reach the SQL it builds.

#include "data/IniCaoZuo.h"
#include "data/LbzdSetPro.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TCols_zo layout;
    ShdZbzdSetPro(layout);
    const TCols_zo builtIn = layout;
    layout.SetFromIni(IniFile::fromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    if (layout.ColCount() != builtIn.ColCount())
        __builtin_trap();
    if (builtIn.IndexOfDbZdm(layout.SortField) < 0 || !isSortDirection(layout.SortValue))
        __builtin_trap();
    if (layout.SortFields.size() != layout.SortValues.size())
        __builtin_trap();
    for (int i = 0; i < layout.SortFields.size(); ++i) {
        if (builtIn.IndexOfDbZdm(layout.SortFields[i]) < 0 || !isSortDirection(layout.SortValues[i]))
            __builtin_trap();
    }
    if (layout.SuoDinLieSu() < 0 && layout.SuoDinLieSu() > layout.ColCount())
        __builtin_trap();
    (void)layout.GetSql();
    (void)layout.OrderBy();
    return 0;
}
