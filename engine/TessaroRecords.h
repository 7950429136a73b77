#pragma once

#include "engine/EngineProxy.h"
#include "engine/TessaroEngineTypes.h"

#include <QString>
#include <cstdint>

// One entry of the engine's device list. Reading the three texts is guarded.
class tessaro_device_t : public EngineProxy
{
public:
    tessaro_device_t(); // a new record, owned
    tessaro_device_t(void* cPtr, bool cMemoryOwn);

    QString type() const;
    void set_type(const QString& value);
    TessaroDeviceType deviceType() const;
    void set_deviceType(TessaroDeviceType value);
    QString displayName() const;
    void set_displayName(const QString& value);
    QString id() const;
    void set_id(const QString& value);
    std::uint32_t breadcrum() const;
    void set_breadcrum(std::uint32_t value);
    bool hasSecondaryReceiver() const;
    void set_hasSecondaryReceiver(bool value);
    bool autoDiscovered() const;
    void set_autoDiscovered(bool value);
    bool nZeph() const;
    void set_nZeph(bool value);
};

// One configured remote server. Writing and reading the five texts is guarded.
class tessaro_server_t : public EngineProxy
{
public:
    tessaro_server_t(); // a new record, owned
    tessaro_server_t(void* cPtr, bool cMemoryOwn);

    std::uint16_t port() const;
    void set_port(std::uint16_t value);
    QString ip_address() const;
    void set_ip_address(const QString& value);
    QString host_name() const;
    void set_host_name(const QString& value);
    QString display_name() const;
    void set_display_name(const QString& value);
    QString user_name() const;
    void set_user_name(const QString& value);
    QString password() const;
    void set_password(const QString& value);
    bool nzeph() const;
    void set_nzeph(bool value);
};
