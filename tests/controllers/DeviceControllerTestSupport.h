#pragma once

#include "controllers/AudioAgcProfilesController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "controllers/RadioDeviceController.h"
#include "support/RecordingTessaroBackend.h"

#include <QThreadPool>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

// A primary controller over a recording engine, with its own router, module host and AGC profiles.
class DeviceController : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controller.reset();
        raised.clear();
        controller = std::make_unique<RadioDeviceController>(&backend, nullptr, &router, &modules, &agc);
        QObject::connect(controller.get(), &ObservableObject::PropertyChanged,
                         [this](const QString& name) { raised.append(name); });
    }

    // The flags of a started device, without the life cycle: ids stay 0.
    void MarkStarted()
    {
        controller->SetOpened(true);
        controller->SetStarted(true);
        Clear();
    }

    void Clear()
    {
        backend.ClearCalls();
        raised.clear();
    }

    // The last argument of every call of `operation`.
    QStringList Sent(const char* operation) const
    {
        QStringList values;
        for (const auto& call : backend.CallsTo(QString::fromLatin1(operation)))
            values.append(call.Arguments.value(call.Arguments.size() - 1));
        return values;
    }

    // The engine calls, without the reads.
    QStringList Commands() const
    {
        QStringList names;
        for (const QString& name : backend.CallNames()) {
            if (!name.startsWith(QLatin1String("Get")))
                names.append(name);
        }
        return names;
    }

    void TearDown() override
    {
        // A refresh still rescanning on the pool must not outlive the recording engine.
        QThreadPool::globalInstance()->waitForDone();
    }

    RecordingTessaroBackend backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ModuleController modules{&backend, &settings, &router, &agc};
    std::unique_ptr<RadioDeviceController> controller;
    QStringList raised;
};

inline QStringList Names(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromLatin1(name));
    return list;
}
