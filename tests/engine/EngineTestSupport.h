#pragma once

#include "engine/Tessaro.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

// Each test gets a settings folder of its own, so that nothing touches the user's settings.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_config.isValid());
        setenv("XDG_CONFIG_HOME", _config.path().toUtf8().constData(), 1);
    }

    QString ConfigFolder() const { return _config.path(); }
    QString SettingsFolder() const { return _config.path() + QStringLiteral("/Orvanta"); }

private:
    QTemporaryDir _config;
};
