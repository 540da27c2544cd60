/*
 * Restores each process-wide setting to its default constant and then closes the log, so this
 * cleanup runs however the owning test scope ends.
 */
#include "support/ProcessSettingsReset.h"

#include "store/Log.h"
#include "store/ProcessSettings.h"

ProcessSettingsReset::~ProcessSettingsReset() {
    UseLog = kDefaultUseLog;
    ShowIncomplete = kDefaultShowIncomplete;
    UseMultiGroups = kDefaultUseMultiGroups;
    SocketTimeout = kDefaultSocketTimeout;
    SocketsGracefully = kDefaultSocketsGracefully;
    VerifyCertificates = kDefaultVerifyCertificates;
    CloseLog();
}
