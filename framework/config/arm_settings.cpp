// Arm settings, generated from their table.
#include "framework/config/arm_settings.h"

#include "framework/config/setting_definitions.h"

QD_ARM_SETTINGS(QD_SETTING_DEFINE)

#define QD_SETTING_COUNT(...) +1
static_assert(0 QD_ARM_SETTINGS(QD_SETTING_COUNT) == 22);
