#pragma once

#include "PreparedReport.h"

#include <QPageLayout>

// The page layout a prepared page prints on: its paper, its orientation,
// no margins (the template places everything from the paper's corner).
QPageLayout pageLayoutOf(const PreparedPage &page);
