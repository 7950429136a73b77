/*
 * Implements the engine's device and server records as thin classes over an engine pointer. No
 * field is cached on this side: each getter and each setter makes one call into the engine. Two
 * macros generate the accessors, one for texts and one for numbers, flags and the enum, so the
 * lists of macro uses have to match the declarations in the header. Only the text accessors look
 * for a pending engine error.
 */
#include "engine/TessaroRecords.h"

#include "engine/tessarobackendImports.h"
#include "tessaro/api/TessaroApi.h"

namespace {

// Each record type has its own delete entry point, so the constructors of a class must hand
// EngineProxy the matching function. The void* signature lets both kinds fit the same parameter.
void ReleaseDevice(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_tessaro_device_t, cPtr);
}

void ReleaseServer(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_tessaro_server_t, cPtr);
}

} // namespace

tessaro_device_t::tessaro_device_t() : EngineProxy(TESSARO_CALL(tessaro_new_tessaro_device_t), true, &ReleaseDevice) {}

tessaro_device_t::tessaro_device_t(void* cPtr, bool cMemoryOwn) : EngineProxy(cPtr, cMemoryOwn, &ReleaseDevice) {}

// The class and field names are pasted into the entry point's name: tessaro_server_t with
// ip_address calls tessaro_tessaro_server_t_ip_address_get. The getter takes the string over
// before it checks for an error, so the engine's copy is freed even when the check throws. In the
// setter the named Utf8Argument lives until the call has returned, which keeps the pointer from
// get() usable. GuardedSet decides whether the setter checks too.
#define TEXT_FIELD(Class, Field, GuardedSet)                                                                           \
    QString Class::Field() const                                                                                       \
    {                                                                                                                  \
        QString value = tessarobackendImports::TakeString(TESSARO_CALL(tessaro_##Class##_##Field##_get, cPtr));        \
        tessarobackendImports::RaiseIfPending();                                                                       \
        return value;                                                                                                  \
    }                                                                                                                  \
    void Class::set_##Field(const QString& value)                                                                      \
    {                                                                                                                  \
        Utf8Argument text(value);                                                                                      \
        TESSARO_CALL(tessaro_##Class##_##Field##_set, cPtr, text.get());                                               \
        if (GuardedSet)                                                                                                \
            tessarobackendImports::RaiseIfPending();                                                                   \
    }
// ToEngine and FromEngine are expressions, not functions, and must use the name value: it is the
// setter's parameter in one and the engine's raw result in the other. A flag thus goes out as 1 or
// 0 and any nonzero result reads as true.
#define VALUE_FIELD(Class, Field, Type, ToEngine, FromEngine)                                                          \
    Type Class::Field() const                                                                                          \
    {                                                                                                                  \
        const auto value = TESSARO_CALL(tessaro_##Class##_##Field##_get, cPtr);                                        \
        return FromEngine;                                                                                             \
    }                                                                                                                  \
    void Class::set_##Field(Type value)                                                                                \
    {                                                                                                                  \
        TESSARO_CALL(tessaro_##Class##_##Field##_set, cPtr, ToEngine);                                                 \
    }

// The device's text setters pass false, so an error reported during one is not raised there and
// stays pending on the thread until a later check.
TEXT_FIELD(tessaro_device_t, type, false)
TEXT_FIELD(tessaro_device_t, displayName, false)
TEXT_FIELD(tessaro_device_t, id, false)
VALUE_FIELD(tessaro_device_t, deviceType, TessaroDeviceType, static_cast<int32_t>(value),
            static_cast<TessaroDeviceType>(value))
VALUE_FIELD(tessaro_device_t, breadcrum, std::uint32_t, value, value)
VALUE_FIELD(tessaro_device_t, hasSecondaryReceiver, bool, value ? 1 : 0, value != 0)
VALUE_FIELD(tessaro_device_t, autoDiscovered, bool, value ? 1 : 0, value != 0)
VALUE_FIELD(tessaro_device_t, nZeph, bool, value ? 1 : 0, value != 0)

tessaro_server_t::tessaro_server_t() : EngineProxy(TESSARO_CALL(tessaro_new_tessaro_server_t), true, &ReleaseServer) {}

tessaro_server_t::tessaro_server_t(void* cPtr, bool cMemoryOwn) : EngineProxy(cPtr, cMemoryOwn, &ReleaseServer) {}

// With true, a refused server text throws from the setter that caused it.
TEXT_FIELD(tessaro_server_t, ip_address, true)
TEXT_FIELD(tessaro_server_t, host_name, true)
TEXT_FIELD(tessaro_server_t, display_name, true)
TEXT_FIELD(tessaro_server_t, user_name, true)
TEXT_FIELD(tessaro_server_t, password, true)
VALUE_FIELD(tessaro_server_t, port, std::uint16_t, value, value)
VALUE_FIELD(tessaro_server_t, nzeph, bool, value ? 1 : 0, value != 0)
