#pragma once

#include "controllers/AudioAgcProfilesController.h"
#include "controllers/ColourPaletteController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "controllers/RadioDeviceController.h"
#include "engine/ObservableObject.h"
#include "support/FakeRadioDeviceController.h"
#include "support/RecordingTessaroBackend.h"

#include "Styles/Theme.h"

#include <QApplication>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <memory>

// The dark theme, once for the whole program.
inline void Themed()
{
    static const bool themed = [] {
        Theme::Apply(*qApp);
        return true;
    }();
    (void)themed;
}

// The services of the tool panes over a recording engine: the router, the module host and the palettes,
// and a fake source "Primary SP" registered with both, selected.
class ToolPanes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        router.RegisterSource(primary.DisplayName(), &primary);
        modules.RegisterSource(primary.DisplayName(), &primary);
    }

    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    // Every name `source` raises from now on.
    static std::shared_ptr<QStringList> Follow(ObservableObject& source)
    {
        auto raised = std::make_shared<QStringList>();
        QObject::connect(&source, &ObservableObject::PropertyChanged,
                         [raised](const QString& name) { raised->append(name); });
        return raised;
    }

    RecordingTessaroBackend backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ColourPaletteController palettes{&settings};
    ModuleController modules{&backend, &settings, &router, &agc, &palettes};
    FakeRadioDeviceController primary;
};

// The same services around a real primary device controller over the recording engine, started, so
// that the engine calls a pane causes can be read from the log.
class ToolPanesOnAController : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controller = std::make_unique<RadioDeviceController>(&backend, nullptr, &router, &modules, &agc);
        ITessaroBackend::Device device;
        device.type = QStringLiteral("TEST");
        device.displayName = QStringLiteral("Receiver");
        device.id = QStringLiteral("t");
        controller->SetDevices({AvailableDeviceModel::FromDevice(device)});
        backend.SetResult(QStringLiteral("GetReceiverMaxDemodBandwidth"), 12000.0);
        controller->Start(0);
        ASSERT_TRUE(controller->Started());
        backend.ClearCalls();
    }

    void TearDown() override
    {
        controller.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    // The arguments of every call of `operation`, each joined with ", ".
    QStringList Sent(const char* operation) const
    {
        QStringList sent;
        for (const auto& call : backend.CallsTo(QString::fromLatin1(operation)))
            sent.append(call.Arguments.join(QStringLiteral(", ")));
        return sent;
    }

    RecordingTessaroBackend backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ColourPaletteController palettes{&settings};
    ModuleController modules{&backend, &settings, &router, &agc, &palettes};
    std::unique_ptr<RadioDeviceController> controller;
};
