#pragma once

#include "engine/IGlobalSettingsProvider.h"
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

// A settings folder of the target's own that holds one user file at a time, and the global
// settings that name it.
class FuzzSettingsFolder : public IGlobalSettingsProvider
{
public:
    // Replaces the folder's files by `name` with `bytes`.
    void Put(const QString& name, const QByteArray& bytes)
    {
        QDir folder(_folder.path());
        for (const QString& file : folder.entryList(QDir::Files))
            folder.remove(file);
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            FuzzSupport::Fail(__FILE__, __LINE__, "write", "cannot write the user file");
    }

    // Names must be unique: a later entry of a name replaces the earlier one in its place.
    template <typename Map> static void CheckUniqueKeys(const Map& map)
    {
        QSet<QString> keys;
        for (const auto& entry : map) {
            FUZZ_CHECK(!keys.contains(entry.first), "two entries named " + entry.first.toStdString());
            keys.insert(entry.first);
        }
    }

    void ResetLayout() override {}
    void SaveGlobalSettings() override {}
    QString GetSettingsPath() override { return _folder.path(); }
    AudioAgcProfileModel AudioAgcFastProfile() const override { return {}; }
    void SetAudioAgcFastProfile(const AudioAgcProfileModel&) override {}
    AudioAgcProfileModel AudioAgcMediumProfile() const override { return {}; }
    void SetAudioAgcMediumProfile(const AudioAgcProfileModel&) override {}
    AudioAgcProfileModel AudioAgcSlowProfile() const override { return {}; }
    void SetAudioAgcSlowProfile(const AudioAgcProfileModel&) override {}
    bool DeviceDiscoveryEnabled() const override { return true; }
    void SetDeviceDiscoveryEnabled(bool) override {}
    bool RdsStandardIsRbds() const override { return false; }
    void SetRdsStandardIsRbds(bool) override {}
    QString RecordingFolder() const override { return {}; }
    void SetRecordingFolder(const QString&) override {}
    IARU::Region IARURegion() const override { return IARU::Region::None; }
    void SetIARURegion(IARU::Region) override {}
    bool ShowSidebarDeviceControls() const override { return false; }
    void SetShowSidebarDeviceControls(bool) override {}

private:
    QTemporaryDir _folder{QDir::tempPath() + QStringLiteral("/orvanta-fuzz-XXXXXX")};
};
