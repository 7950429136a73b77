/*
 * Gives the profiles tests a fixture in which the view model runs on a real ModuleController, with
 * a recording backend and a fake receiver as its source. SetUp() builds the controllers from the
 * backend outwards and registers that source, but leaves the view model out. The first call of
 * Module() creates it, so a test writes "profiles.json" or sets module values before that call to
 * have them found at the start. The file helpers work on the same temporary folder that the
 * backend is given as its settings path.
 */
#pragma once

// A profiles module on a real module controller with fake sources, in a settings folder of its own.

#include "controllers/AudioAgcProfilesController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "engine/Command.h"
#include "modules/profiles/JsonProfileModel.h"
#include "modules/profiles/ProfilesList.h"
#include "modules/profiles/ProfilesViewModel.h"
#include "support/FakeRadioDeviceController.h"
#include "support/PropertyNames.h"
#include "support/RecordingTessaroBackend.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace ProfilesTestSupport {

using Fake = FakeRadioDeviceController;
using Demod = ITessaroBackend::Demodulator;
using DeviceType = ITessaroBackend::DeviceType;

// `Type` is a fixed text, while the kind of device is told by the enum in `DeviceType`, so only
// the latter differs between entries of different kinds.
inline AvailableDeviceModel Entry(const char* name, const char* id, DeviceType type)
{
    AvailableDeviceModel entry;
    entry.DisplayName = QString::fromUtf8(name);
    entry.Id = QString::fromUtf8(id);
    entry.Type = QStringLiteral("TEST");
    entry.DeviceType = type;
    return entry;
}

// A profile named `name` as a capture would give it.
inline ProfilesModel Named(const char* name, Demod demodulator = Demod::AM)
{
    ProfilesModel profile;
    profile.Name = QString::fromUtf8(name);
    profile.DisplayName = QStringLiteral("Test Signal Receiver");
    // The id, display name and type match the device that SetUp() selects, so such a profile
    // belongs to a device that is in the list.
    profile.Id = QStringLiteral("test-signal-0");
    profile.Type = DeviceType::IqDevice;
    profile.Demodulator = demodulator;
    return profile;
}

// Tests use the members directly. `vm` is null until Module() has been called, and reading it
// earlier would dereference a null pointer.
class ProfilesModule : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The path is set before the settings provider and the module controller are built on the
        // backend, so it is in place from their constructors on.
        backend.SettingsPath = folder.path();
        settings = std::make_unique<GlobalSettingsProvider>(&backend);
        modules = std::make_unique<ModuleController>(&backend, settings.get(), &router, &agc);
        primary.SetDevices({Entry("Network Receiver", "net:1", DeviceType::NetworkIqDevice),
                            Entry("Test Signal Receiver", "test-signal-0", DeviceType::IqDevice)});
        // Index 1 is the Test Signal Receiver, the second entry of the list above.
        primary.SetSelectedDeviceIndex(1);
        modules->RegisterSource(primary.DisplayName(), &primary);
    }

    // The view model goes first, while the controller, the sources and the folder it works with
    // still exist. A fixture that puts a view on top must destroy that view before calling this.
    void TearDown() override { vm.reset(); }

    // The module, handed the module controller as the shell does.
    ProfilesViewModel& Module()
    {
        // Later calls return the same object, so the controller is handed over just once per test.
        if (!vm) {
            vm = std::make_unique<ProfilesViewModel>();
            vm->SetModuleController(modules.get());
        }
        return *vm;
    }

    QString FilePath() const { return QDir(folder.path()).filePath(QStringLiteral("profiles.json")); }
    void WriteFile(const QByteArray& bytes) const
    {
        // Truncating matters when a test writes twice: a shorter text would otherwise keep the
        // tail of the longer one. The file is closed, and so flushed, when `file` leaves the
        // scope.
        QFile file(FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A missing file and an empty one both give an empty array.
    QByteArray ReadFile() const
    {
        QFile file(FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The files in the settings folder other than "profiles.json".
    QStringList OtherFiles() const
    {
        // Hidden files are listed too, so a leftover whose name starts with a dot is also found.
        QStringList names = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("profiles.json"));
        return names;
    }
    // Writes with the module's own serialiser, so the file has the form the module itself
    // produces. Call it before Module() if the view model is to start with these profiles.
    void StoreProfiles(const QList<ProfilesModel>& profiles, std::int32_t version = 0) const
    {
        WriteFile(JsonProfileModel::ToJson(JsonProfileModel(version, profiles))->toUtf8());
    }

    // Declared first and so destroyed last: the folder is removed after the objects that may use
    // it are gone.
    QTemporaryDir folder;
    RecordingTessaroBackend backend;
    std::unique_ptr<GlobalSettingsProvider> settings;
    DisplayRouterController router;
    AudioAgcProfilesController agc{nullptr};
    std::unique_ptr<ModuleController> modules;
    Fake primary{DeviceIdentifier::Primary};
    std::unique_ptr<ProfilesViewModel> vm;
};

} // namespace ProfilesTestSupport
