/*
 * Checks that the small event records passed to modules return what they were constructed with,
 * and pins down their default values and two enum numbers.
 */
#include "module/IModuleControllerEvent.h"
#include "module/ModuleRecordingEvent.h"
#include "module/ModuleScheduledEvent.h"

#include <gtest/gtest.h>

TEST(ModuleContract, EventRecordsKeepTheirValues)
{
    const ModuleScheduledEvent plain;
    EXPECT_EQ(plain.Type(), ModuleScheduledEvent::EventType::Recording);
    EXPECT_EQ(plain.Action(), ModuleScheduledEvent::EventAction::Start);

    const ModuleScheduledEvent streamEnd(ModuleScheduledEvent::EventType::Stream,
                                         ModuleScheduledEvent::EventAction::End);
    EXPECT_EQ(streamEnd.Type(), ModuleScheduledEvent::EventType::Stream);
    EXPECT_EQ(streamEnd.Action(), ModuleScheduledEvent::EventAction::End);

    for (auto type : {ModuleRecordingEvent::RecordingType::Audio, ModuleRecordingEvent::RecordingType::IQ}) {
        const ModuleRecordingEvent recording(type, QStringLiteral("Primary SP"), QStringLiteral("night"));
        // Read through the base type, as a receiver of scheduled events would see it. The
        // recording constructor takes no event type or action, so Recording and Start have to come
        // from the base for Audio and IQ alike.
        const ModuleScheduledEvent& base = recording;
        EXPECT_EQ(base.Type(), ModuleScheduledEvent::EventType::Recording);
        EXPECT_EQ(base.Action(), ModuleScheduledEvent::EventAction::Start);
        EXPECT_EQ(recording.RecordType(), type);
        EXPECT_EQ(recording.Source(), "Primary SP");
        EXPECT_EQ(recording.RecordingName(), "night");
    }

    const IModuleControllerEvent ev(IModuleControllerEvent::EventType::SourceReady, DeviceIdentifier::Secondary);
    EXPECT_EQ(ev.Type(), IModuleControllerEvent::EventType::SourceReady);
    // The underlying numbers are part of the contract here: renumbering DeviceIdentifier or the
    // event types breaks this test even if the names stay.
    EXPECT_EQ(static_cast<int>(ev.DeviceId()), 3);
    EXPECT_EQ(static_cast<int>(IModuleControllerEvent::EventType::VrxRemoved), 1);
}
