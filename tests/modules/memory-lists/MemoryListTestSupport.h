/*
 * Gives the memory-list tests a view model over fake devices, with its file in a temporary folder.
 * A test calls Connect first, since Titles, EntriesOf and Follow use the view model without
 * checking for it. StartPrimary then opens the way for recalls and imports. Saves finish in the
 * background, so the file is read, and the folder given up, only after waiting for them.
 */
#pragma once

#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "module/IModuleControllerEvent.h"
#include "modules/memory-lists/StoredFrequenciesViewModel.h"
#include "support/FakeRadioDeviceController.h"
#include "support/RecordingTessaroBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The memory lists over fake sources: "Primary SP" registered and tuned, the settings in a folder of
// the test's own.
class MemoryLists : public ::testing::Test
{
protected:
    // The members already exist when this body runs, so the settings path is set after the
    // provider was given the backend. The source is registered last, with its tuning complete.
    MemoryLists()
    {
        backend.SettingsPath = folder.path();
        primary.SetAvailableDemodulators({"AM", "USB", "LSB", "NFM", "WFM", "CW", "SAM"});
        primary.SetAvailableAntennas({"Antenna A", "Antenna B", "Hi-Z"});
        Tune(primary, 7100000, ITessaroBackend::Demodulator::LSB, -3000, 0);
        primary.SetSelectedAntenna(2);
        modules.RegisterSource(QStringLiteral("Primary SP"), &primary);
    }

    // A save still running would write into the folder while it is being removed. The view model
    // is null in a test that never connected.
    ~MemoryLists() override
    {
        if (vm)
            vm->WaitForSaves();
    }

    static void Tune(FakeRadioDeviceController& source, std::uint64_t frequency,
                     ITessaroBackend::Demodulator demodulator, std::int32_t lower, std::int32_t upper)
    {
        source.SetDeviceTunedFrequency(frequency);
        source.SetDemodulator(demodulator);
        source.SetSelectionFilterLower(lower);
        source.SetSelectionFilterUpper(upper);
    }

    // A second call replaces the view model, and references from the first are then no longer
    // valid.
    StoredFrequenciesViewModel& Connect()
    {
        vm = std::make_unique<StoredFrequenciesViewModel>();
        vm->SetModuleController(&modules);
        return *vm;
    }

    // Starts the primary device as far as the module sees it.
    void StartPrimary(std::uint64_t maxFrequency = 2000000000)
    {
        // With these values the span reaches from 6.1 to 8.1 MHz. The started flag comes last, so
        // the maximum is known by the time the start is announced.
        primary.SetDeviceCenterFrequency(7100000);
        primary.SetDeviceSampleRate(2000000.0);
        primary.SetHaveExclusiveControl(true);
        primary.SetDeviceMaxCenterFrequency(maxFrequency);
        primary.SetStarted(true);
    }

    QString FilePath() const { return folder.path() + QStringLiteral("/frequencies.json"); }
    QByteArray FileText()
    {
        if (vm)
            vm->WaitForSaves();
        QFile file(FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The ASSERT leaves only this helper, so a test goes on even if the file could not be opened.
    void WriteFile(const QByteArray& text)
    {
        QFile file(FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QStringList Titles() const
    {
        QStringList titles;
        for (const ListPtr& list : vm->AvailableLists())
            titles.append(list->Title);
        return titles;
    }
    // The entries of a list, in sequence order.
    std::vector<StoredFrequencyPtr> EntriesOf(const ListPtr& list) const
    {
        std::vector<StoredFrequencyPtr> entries;
        for (const StoredFrequencyPtr& entry : vm->StoredFrequencies())
            if (entry->ListId == list->Id)
                entries.push_back(entry);
        return entries;
    }
    // Every notification of the view model from now on.
    QStringList& Follow()
    {
        // Each call adds a connection, so calling this twice on one view model would record every
        // name twice. The returned list keeps growing after the call.
        raised.clear();
        QObject::connect(vm.get(), &ObservableObject::PropertyChanged, vm.get(),
                         [this](const QString& name) { raised.append(name); });
        return raised;
    }

    // Members are destroyed in reverse order: the view model goes before the controllers it uses,
    // and the folder goes last.
    QTemporaryDir folder;
    RecordingTessaroBackend backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    ModuleController modules{&backend, &settings, &router};
    FakeRadioDeviceController primary{DeviceIdentifier::Primary};
    std::unique_ptr<StoredFrequenciesViewModel> vm;
    QStringList raised;
};
