#pragma once
// Puts the process-wide settings (store/ProcessSettings.h) back to their defaults when it goes,
// and closes the debug log, so that a test that changes them leaves the next test the defaults.
struct ProcessSettingsReset {
    ProcessSettingsReset() = default;
    ~ProcessSettingsReset();
    ProcessSettingsReset(const ProcessSettingsReset&) = delete;
    ProcessSettingsReset& operator=(const ProcessSettingsReset&) = delete;
};
