/*
 * Builds the settings from the build-time values on first call, then returns that same object
 * every time.
 */
#include "app/BuildSettings.h"

#include "BuildSettingsValues.h"

const BuildSettings& BuildSettings::Program() {
    static const BuildSettings settings{MORLAVINTEX_SITE_HOST_VALUE, MORLAVINTEX_FEEDBACK_ADDRESS_VALUE,
                                        MORLAVINTEX_CRASH_REPORT_ADDRESS_VALUE, MORLAVINTEX_CREDITS_VALUE};
    return settings;
}
