#pragma once

#include "DesignDocument.h"

#include <cmath>

// What the document's files share.
namespace DesignDetail {

// Positions are kept to a ten-thousandth of a millimetre, so that steps of
// half a millimetre do not leave 10.499999999 in the file.
inline double tidy(double mm)
{
    return std::round(mm * 10000) / 10000;
}

inline bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace DesignDetail
