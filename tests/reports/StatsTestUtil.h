#pragma once

#include "WhenModal.h"

namespace StatsTest {

using TestUi::whenModal;

} // namespace StatsTest
