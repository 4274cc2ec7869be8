#pragma once

#include "ReportTemplate.h"

#include <QByteArray>

// The template file: XML in UTF-8, root <OrvaneReport formatVersion="1">,
// pages, bands and objects as elements, every property that differs from its
// default as an attribute. Reading is strict and bounded: a damaged or
// hostile file is refused with a reason, never half loaded.
namespace TemplateXml {

constexpr int FormatVersion = 1;
constexpr qsizetype MaxFileBytes = 64 * 1024 * 1024;

bool read(const QByteArray &data, ReportTemplate *out, QString *error);
QByteArray write(const ReportTemplate &report);

} // namespace TemplateXml
