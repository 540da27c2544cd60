/*
 * Copies the option values a slot's work reads into one SlotSettings. The copy is taken when a
 * SlotHandle is made, so later option changes do not reach a handle that already exists.
 */
#include "slots/SlotSettings.h"

#include "store/OptionValues.h"

SlotSettings SlotSettings::From(const OptionValues& options) {
    SlotSettings settings;
    settings.connectionRetries = options.m_ConnectionRetries;
    settings.skipMissing = options.m_SkipMissing;
    settings.useFirstServer = options.m_UseFirstServer;
    settings.useArticleId = options.m_UseArticleId;
    settings.setGroup = options.m_SetGroup;
    settings.filenameIsSubject = options.m_FilenameIsSubject;
    settings.renameExisting = options.m_RenameExisting;
    settings.cancelledBackInQueue = options.m_CancelledBackInQueue;
    settings.maxHeaders = options.m_MaxHeaders;
    return settings;
}
