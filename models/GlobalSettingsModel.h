#pragma once

#include "engine/AudioAgcProfileModel.h"
#include "engine/IARU.h"
#include "engine/IRadioDeviceController.h"

#include <QString>
#include <optional>

template <typename Record> class JsonFieldTable;
class JsonRepairs;

// The program-wide preferences with the three audio AGC profiles. Plain data; a null text is an
// absent folder and an empty optional an absent profile.
class GlobalSettingsModel
{
public:
    // The defaults; RecordingFolder is the user's documents folder, looked up now.
    GlobalSettingsModel();

    IARU::Region IARURegion = IARU::Region::None;
    QString RecordingFolder;
    bool RdsStandardIsRbds = false;
    bool DeviceDiscoveryEnabled = true;
    bool ShowSidebarDeviceControls = false;
    std::optional<AudioAgcProfileModel> AudioAgcSlowProfile;
    std::optional<AudioAgcProfileModel> AudioAgcMediumProfile;
    std::optional<AudioAgcProfileModel> AudioAgcFastProfile;

    // The profile a new record holds for `type`: Slow, Medium or Fast (any other value gives Medium).
    static AudioAgcProfileModel DefaultProfile(IRadioDeviceController::AudioAgcProfileType type);

    // The global settings document; none when a number is not finite.
    static std::optional<QString> ToJson(const GlobalSettingsModel& model, QString* error = nullptr);
    // None for the text "null" (empty `error`) and for anything that is not such a document. With
    // `repairs`, a value that does not read keeps its default, and is noted there.
    static std::optional<GlobalSettingsModel> FromJson(const QString& json, QString* error = nullptr,
                                                       JsonRepairs* repairs = nullptr);

    static const JsonFieldTable<GlobalSettingsModel>& JsonFields();

    bool operator==(const GlobalSettingsModel&) const = default;
};
