#pragma once

#include "platform/report/ReportTemplate.h"

#include <QString>

// What the designer calls the engine's kinds, properties and choices on
// screen. The file keeps the engine's names.
namespace DesignerTexts {

QString objectKindCaption(ObjectKind kind);
QString bandKindCaption(BandKind kind);
// "fontSize" → "字号"; a name without a caption shows as itself.
QString propertyCaption(QStringView name);
// "Center" → "居中"; a paper name ("A4") shows as itself.
QString choiceCaption(QStringView choice);

} // namespace DesignerTexts
