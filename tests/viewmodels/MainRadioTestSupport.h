#pragma once

#include "controllers/ColourPaletteController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "support/FakeRadioDeviceController.h"
#include "support/PropertyNames.h"
#include "support/RecordingTessaroBackend.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The single instances of one pane, made for the test: a recording engine with an empty settings
// folder of its own.
struct PaneServices
{
    PaneServices() { backend.SettingsPath = folder.path(); }

    MainRadioViewModel::Services Services() { return {&modules, &settings, &palettes}; }

    QTemporaryDir folder;
    RecordingTessaroBackend backend;
    GlobalSettingsProvider settings{&backend};
    ColourPaletteController palettes{&settings};
    DisplayRouterController router;
    ModuleController modules{&backend, &settings, &router, nullptr, &palettes};
};

// A pane bound to a fake device controller that is started with exclusive control.
class PaneTest : public ::testing::Test
{
protected:
    PaneTest()
    {
        controller.SetDeviceSampleRate(2000000.0);
        controller.SetDeviceMaxSampleRate(10000000.0);
        controller.SetHaveExclusiveControl(true);
        controller.SetCanSetSampleRate(true);
        controller.SetStarted(true);
        controller.SetRefreshDevicesComplete(true);
        controller.SetAvailableDemodulators({"AM", "USB", "LSB", "NFM", "WFM", "CW", "SAM"});
        controller.SetDemodulator(ITessaroBackend::Demodulator::AM);
        controller.SetFilterBandwidth(6000);
        controller.SetTuningStep(1000);
        pane->SetBackend(&services.backend);
        pane->SetRadioDeviceController(&controller);
        controller.Calls.clear();
    }

    // The names the pane raises while `act` runs.
    template <typename Act> QStringList Raised(Act act)
    {
        QSignalSpy spy(pane.get(), &ViewModelBase::PropertyChanged);
        act();
        return PropertyNames(spy);
    }

    PaneServices services;
    FakeRadioDeviceController controller;
    std::unique_ptr<MainRadioViewModel> pane = std::make_unique<MainRadioViewModel>(services.Services());
};
