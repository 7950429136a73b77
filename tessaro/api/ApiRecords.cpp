/*
 * Gives C callers creation, release and field access for device and server records held behind
 * untyped addresses. Each accessor first turns the address into a typed record, reporting a null
 * one, and then reads or stores a single field; macros generate the repeated accessors. Device
 * records carry a read-only flag that is tested before a store or a release, while server records
 * have no such test here. Creation and text access run inside Guard because they may allocate; the
 * plain value accessors do not.
 */
#include "tessaro/api/ApiSupport.h"
#include "tessaro/api/TessaroApi.h"

using namespace tessaro;
using namespace tessaro::api;

namespace {

// Reports a null address and yields nullptr, which setters treat as nothing to do and getters
// answer with null or zero. The cast is unchecked, so the address must really be that of a
// DeviceRecord, either one created here or one obtained from a device list.
DeviceRecord* DeviceOf(void* self)
{
    return ReportIfNull(self, "self") ? nullptr : static_cast<DeviceRecord*>(self);
}

ServerRecord* ServerOf(void* self)
{
    return ReportIfNull(self, "self") ? nullptr : static_cast<ServerRecord*>(self);
}

// The records of the engine's own device list are shared by every reader: they do not change.
bool Writable(DeviceRecord* record)
{
    // A null record has already been reported by DeviceOf, so it is refused here without a second
    // error.
    if (!record)
        return false;
    if (record->readOnly)
        ReportError(ErrorKind::InvalidOperation, "The records of the engine's device list cannot be changed");
    return !record->readOnly;
}

// Stores text in the member that field points to, which lets one function serve all text fields of
// both record types. A null value is reported and leaves the old text in place; an empty string is
// a valid value and replaces it. The null test on value comes first so that it is reported even
// when the record is null too.
template <typename Record, typename Field> void SetText(Record* record, Field field, const char* value)
{
    if (ReportIfNull(value, "value") || !record)
        return;
    record->*field = value;
}

} // namespace

extern "C" {

void* tessaro_new_tessaro_device_t(void)
{
    return Guard<void*>(nullptr, [] { return new DeviceRecord; });
}

// For records made by tessaro_new_tessaro_device_t. A record address obtained from a list's Get
// lies inside a list node and is released by the list, not here.
void tessaro_delete_tessaro_device_t(void* self)
{
    auto* record = static_cast<DeviceRecord*>(self);
    // Null passes this test and reaches delete, which ignores it, so releasing null is not an
    // error.
    if (record && record->readOnly) {
        ReportError(ErrorKind::InvalidOperation, "The records of the engine's device list cannot be released");
        return;
    }
    delete record;
}

// The setter asks Writable only about a record that exists. A null record goes on to SetText,
// which stores nothing but can still report a null value. A read-only record returns before that,
// so only the read-only error is raised.
#define DEVICE_TEXT_FIELD(Field)                                                                                       \
    void tessaro_tessaro_device_t_##Field##_set(void* self, const char* value)                                         \
    {                                                                                                                  \
        GuardVoid([&] {                                                                                                \
            DeviceRecord* record = DeviceOf(self);                                                                     \
            if (record && !Writable(record))                                                                           \
                return;                                                                                                \
            SetText(record, &DeviceRecord::Field, value);                                                              \
        });                                                                                                            \
    }                                                                                                                  \
    char* tessaro_tessaro_device_t_##Field##_get(void* self)                                                           \
    {                                                                                                                  \
        return Guard<char*>(nullptr, [&]() -> char* {                                                                  \
            DeviceRecord* record = DeviceOf(self);                                                                     \
            return record ? ReturnString(record->Field) : nullptr;                                                     \
        });                                                                                                            \
    }
// Store and Load are expressions pasted into the bodies, so they must use the local names value
// and record. Load is evaluated only for a record that exists; a null one gives Type{}, that is 0,
// which only the reported error tells apart from a stored 0.
#define DEVICE_VALUE_FIELD(Field, Type, Store, Load)                                                                   \
    void tessaro_tessaro_device_t_##Field##_set(void* self, Type value)                                                \
    {                                                                                                                  \
        DeviceRecord* record = DeviceOf(self);                                                                         \
        if (Writable(record))                                                                                          \
            record->Field = Store;                                                                                     \
    }                                                                                                                  \
    Type tessaro_tessaro_device_t_##Field##_get(void* self)                                                            \
    {                                                                                                                  \
        DeviceRecord* record = DeviceOf(self);                                                                         \
        return record ? Load : Type{};                                                                                 \
    }
// Numbers are stored as given, with no range check, while flags are reduced to true or false:
// setting hasSecondaryReceiver to 5 stores 5 != 0, which is true, and the getter then returns 1,
// not 5.
DEVICE_TEXT_FIELD(type)
DEVICE_TEXT_FIELD(displayName)
DEVICE_TEXT_FIELD(id)
DEVICE_VALUE_FIELD(deviceType, int32_t, value, record->deviceType)
DEVICE_VALUE_FIELD(breadcrum, uint32_t, value, record->breadcrum)
DEVICE_VALUE_FIELD(hasSecondaryReceiver, int32_t, value != 0, AbiBool(record->hasSecondaryReceiver))
DEVICE_VALUE_FIELD(autoDiscovered, int32_t, value != 0, AbiBool(record->autoDiscovered))
DEVICE_VALUE_FIELD(nZeph, int32_t, value != 0, AbiBool(record->nZeph))
#undef DEVICE_TEXT_FIELD
#undef DEVICE_VALUE_FIELD

void* tessaro_new_tessaro_server_t(void)
{
    return Guard<void*>(nullptr, [] { return new ServerRecord; });
}

// Takes records from tessaro_new_tessaro_server_t, or null, which does nothing. As with devices,
// an address from a server list's Get stays with its list.
void tessaro_delete_tessaro_server_t(void* self)
{
    delete static_cast<ServerRecord*>(self);
}

// No read-only test stands before the store, so a setter used on a record inside a server list
// changes that list's element directly.
#define SERVER_TEXT_FIELD(Field)                                                                                       \
    void tessaro_tessaro_server_t_##Field##_set(void* self, const char* value)                                         \
    {                                                                                                                  \
        GuardVoid([&] { SetText(ServerOf(self), &ServerRecord::Field, value); });                                      \
    }                                                                                                                  \
    char* tessaro_tessaro_server_t_##Field##_get(void* self)                                                           \
    {                                                                                                                  \
        return Guard<char*>(nullptr, [&]() -> char* {                                                                  \
            ServerRecord* record = ServerOf(self);                                                                     \
            return record ? ReturnString(record->Field) : nullptr;                                                     \
        });                                                                                                            \
    }
SERVER_TEXT_FIELD(ip_address)
SERVER_TEXT_FIELD(host_name)
SERVER_TEXT_FIELD(display_name)
SERVER_TEXT_FIELD(user_name)
SERVER_TEXT_FIELD(password)
#undef SERVER_TEXT_FIELD

void tessaro_tessaro_server_t_port_set(void* self, uint16_t value)
{
    if (ServerRecord* record = ServerOf(self))
        record->port = value;
}

// A null record reads as port 0, the same number as a port set to 0, so callers tell them apart by
// the reported error.
uint16_t tessaro_tessaro_server_t_port_get(void* self)
{
    ServerRecord* record = ServerOf(self);
    return record ? record->port : 0;
}

void tessaro_tessaro_server_t_nzeph_set(void* self, int32_t value)
{
    // Any non-zero number counts as true, so storing 2 reads back as 1.
    if (ServerRecord* record = ServerOf(self))
        record->nzeph = value != 0;
}

int32_t tessaro_tessaro_server_t_nzeph_get(void* self)
{
    ServerRecord* record = ServerOf(self);
    return record ? AbiBool(record->nzeph) : 0;
}

} // extern "C"
