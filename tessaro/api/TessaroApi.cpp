/*
 * Translates flat C calls on opaque addresses into calls on the C++ engine. Calls on the root get
 * the Engine from RootOf, which may yield null, and run inside Guard or GuardVoid so that no C++
 * exception crosses the C boundary; the first value given to Guard is the fallback result.
 * Booleans go out through AbiBool and texts through ReturnString, so the callbacks have to be
 * registered before the rest is used. Lists built here with new pass to the caller, while devices
 * and the two manager handles stay with the engine or the root.
 */
#include "tessaro/api/TessaroApi.h"

#include "tessaro/api/ApiSupport.h"
#include "tessaro/audio/AudioHost.h"
#include "tessaro/core/BuildInfo.h"
#include "tessaro/server/HeadlessServer.h"

using namespace tessaro;
using namespace tessaro::api;

extern "C" {

// Hands out the BuildHash pointer itself, with no root and no string callback involved, so the
// caller must not release it as it would a char* result.
const char* tessaro_build_hash(void)
{
    return BuildHash();
}

void tessaro_RegisterGeneralErrorCallbacks(
    tessaro_general_error_callback application, tessaro_general_error_callback arithmetic,
    tessaro_general_error_callback divideByZero, tessaro_general_error_callback indexOutOfRange,
    tessaro_general_error_callback invalidCast, tessaro_general_error_callback invalidOperation,
    tessaro_general_error_callback io, tessaro_general_error_callback nullReference,
    tessaro_general_error_callback outOfMemory, tessaro_general_error_callback overflow,
    tessaro_general_error_callback system)
{
    // Position decides the kind, so the array must follow the order of the error kinds. Two
    // swapped entries would still compile, as all eleven share one type, and would then report an
    // overflow as out of memory, for example.
    const GeneralErrorCallback callbacks[GeneralErrorKinds] = {
        application, arithmetic,    divideByZero, indexOutOfRange, invalidCast, invalidOperation,
        io,          nullReference, outOfMemory,  overflow,        system};
    RegisterGeneralErrorCallbacks(callbacks);
}

void tessaro_RegisterArgumentErrorCallbacks(tessaro_argument_error_callback argument,
                                            tessaro_argument_error_callback argumentNull,
                                            tessaro_argument_error_callback argumentOutOfRange)
{
    const ArgumentErrorCallback callbacks[ArgumentErrorKinds] = {argument, argumentNull, argumentOutOfRange};
    RegisterArgumentErrorCallbacks(callbacks);
}

void tessaro_RegisterStringCallback(tessaro_string_callback createString)
{
    RegisterStringCallback(createString);
}

void* tessaro_new_Tessaro(void)
{
    // The caller owns the handle until tessaro_delete_Tessaro. The type is spelled out because
    // nullptr alone has the type std::nullptr_t, not void*.
    return Guard<void*>(nullptr, [] { return new RootHandle; });
}

void tessaro_delete_Tessaro(void* self)
{
    // The cast back to RootHandle is what lets the destructor run, since a void* carries no type.
    // Deleting null does nothing. The manager addresses point into this object and end with it.
    GuardVoid([&] { delete static_cast<RootHandle*>(self); });
}

int32_t tessaro_Tessaro_Start(void* self)
{
    return Guard(0, [&] {
        Engine* engine = RootOf(self);
        return engine ? AbiBool(engine->Start()) : 0;
    });
}

void tessaro_Tessaro_Stop(void* self)
{
    GuardVoid([&] {
        if (Engine* engine = RootOf(self))
            engine->Stop();
    });
}

int32_t tessaro_Tessaro_OpenDevice(void* self, const char* type, int32_t deviceType, const char* id, uint32_t breadcrum,
                                   uint64_t* outId)
{
    // InvalidParameter serves both as the fallback of Guard and as the answer for a missing root
    // or argument.
    return Guard(static_cast<int32_t>(OpenResult::InvalidParameter), [&] {
        Engine* engine = RootOf(self);
        // Every missing argument is reported, each taking the one before into its message.
        const bool missing = ReportIfNull(type, "type") | ReportIfNull(id, "id") | ReportIfNull(outId, "outId");
        // The engine is tested after the arguments, so a null root does not hide their reports. On
        // this path outId stays unwritten.
        if (!engine || missing)
            return static_cast<int32_t>(OpenResult::InvalidParameter);
        std::uint64_t newId = 0;
        // The engine fills a local id and the caller's variable is written once, afterwards. If
        // the local id became 42 but the result were not NoFailure, the caller would read 0.
        const OpenResult result = engine->OpenDevice(type, deviceType, id, breadcrum, newId);
        *outId = result == OpenResult::NoFailure ? newId : 0;
        return static_cast<int32_t>(result);
    });
}

int32_t tessaro_Tessaro_CloseDevice(void* self, uint64_t device)
{
    return Guard(0, [&] {
        Engine* engine = RootOf(self);
        return engine ? AbiBool(engine->CloseDevice(device)) : 0;
    });
}

void* tessaro_Tessaro_GetDevice(void* self, uint64_t deviceId)
{
    return Guard<void*>(nullptr, [&]() -> void* {
        Engine* engine = RootOf(self);
        // The address leaves as a Device converted to void*, so it has to be cast back to Device
        // itself, not to a base or derived class.
        return engine ? engine->GetDevice(deviceId) : nullptr;
    });
}

double tessaro_Tessaro_GetDeviceSampleRate(void* self, uint64_t device)
{
    return Guard(0.0, [&] {
        Engine* engine = RootOf(self);
        // An absent root and an unknown id both end in a rate of 0.0.
        Device* d = engine ? engine->GetDevice(device) : nullptr;
        return d ? d->State().sampleRate : 0.0;
    });
}

int32_t tessaro_Tessaro_RefreshDeviceList(void* self, int32_t useAutoDiscovery)
{
    return Guard(0, [&] {
        Engine* engine = RootOf(self);
        return engine ? AbiBool(engine->RefreshDeviceList(useAutoDiscovery != 0)) : 0;
    });
}

void* tessaro_Tessaro_GetDeviceList(void* self)
{
    return Guard<void*>(nullptr, [&]() -> void* {
        Engine* engine = RootOf(self);
        // The engine's own pointer is passed on without a copy. The const_cast is needed because a
        // pointer to const does not convert to void*.
        return engine ? const_cast<DeviceList*>(engine->GetDeviceList()) : nullptr;
    });
}

void tessaro_Tessaro_SetAudioMasterMute(void* self, int32_t mute)
{
    GuardVoid([&] {
        if (Engine* engine = RootOf(self))
            engine->SetAudioMasterMute(mute != 0);
    });
}

int32_t tessaro_Tessaro_GetAudioMasterMute(void* self)
{
    return Guard(0, [&] {
        Engine* engine = RootOf(self);
        return engine ? AbiBool(engine->AudioMasterMute()) : 0;
    });
}

void tessaro_Tessaro_SetAudioMasterGain(void* self, uint32_t percent)
{
    GuardVoid([&] {
        if (Engine* engine = RootOf(self))
            engine->SetAudioMasterGain(percent);
    });
}

void* tessaro_Tessaro_GetAudioManager(void* self)
{
    // RootOf is only a test here. The result is the address of a member of the root handle, so it
    // must not be deleted and is valid just as long as the root.
    return Guard<void*>(
        nullptr, [&]() -> void* { return RootOf(self) ? &static_cast<RootHandle*>(self)->audioManager : nullptr; });
}

void* tessaro_Tessaro_GetServerManager(void* self)
{
    return Guard<void*>(
        nullptr, [&]() -> void* { return RootOf(self) ? &static_cast<RootHandle*>(self)->serverManager : nullptr; });
}

void* tessaro_Tessaro_GetConfigServerList(void* self)
{
    return Guard<void*>(nullptr, [&]() -> void* {
        Engine* engine = RootOf(self);
        if (!engine)
            return nullptr;
        // Allocated for the caller, who has to delete it. A store without servers gives an empty
        // list, which differs from the null returned when there is no engine.
        auto* list = new ServerList;
        for (auto& server : engine->Store().ReadServers())
            list->AddLast(std::move(server));
        return list;
    });
}

int32_t tessaro_Tessaro_SetConfigServerList(void* self, void* serverList)
{
    return Guard(0, [&] {
        Engine* engine = RootOf(self);
        // The report stands first because || stops at the first true operand; the other way round,
        // a missing engine would hide the null list.
        if (ReportIfNull(serverList, "serverList") || !engine)
            return 0;
        std::vector<ServerRecord> servers;
        const auto* list = static_cast<const ServerList*>(serverList);
        // Records are copied in list order, so the caller keeps its list unchanged. An empty list
        // is written as no servers and is not treated as an error here.
        for (auto* node = list->First(); node; node = node->next)
            servers.push_back(node->value);
        return AbiBool(engine->Store().WriteServers(servers));
    });
}

char* tessaro_Tessaro_StoreConfigServerListAsRead(void* self)
{
    return Guard<char*>(nullptr, [&]() -> char* {
        Engine* engine = RootOf(self);
        return engine ? ReturnString(engine->Store().StoreServersAsRead()) : nullptr;
    });
}

// Makes the getter and setter of one stored document, which differ from the other pairs just in
// name and document constant. The setter hands the JSON to the store without parsing it here.
#define DOCUMENT_API(Name, File)                                                                                       \
    char* tessaro_Tessaro_Get##Name(void* self)                                                                        \
    {                                                                                                                  \
        return Guard<char*>(nullptr, [&]() -> char* {                                                                  \
            Engine* engine = RootOf(self);                                                                             \
            return engine ? ReturnString(engine->Store().ReadDocument(File)) : nullptr;                                \
        });                                                                                                            \
    }                                                                                                                  \
    int32_t tessaro_Tessaro_Set##Name(void* self, const char* json)                                                    \
    {                                                                                                                  \
        return Guard(0, [&] {                                                                                          \
            Engine* engine = RootOf(self);                                                                             \
            if (ReportIfNull(json, "json") || !engine)                                                                 \
                return 0;                                                                                              \
            return AbiBool(engine->Store().WriteDocument(File, json));                                                 \
        });                                                                                                            \
    }
// Expands to tessaro_Tessaro_GetApplicationStateConfig and its Set twin. The names are pasted, so
// a search for the full name does not find these definitions; one that differed from the header
// would compile but lack the export attribute.
DOCUMENT_API(ApplicationStateConfig, ApplicationStateDocument)
DOCUMENT_API(ApplicationWindowConfig, ApplicationWindowDocument)
DOCUMENT_API(GlobalSettingsConfig, GlobalSettingsDocument)
DOCUMENT_API(ModuleSettingsConfig, ModuleSettingsDocument)
#undef DOCUMENT_API

char* tessaro_Tessaro_GetDockWindowConfig(void* self)
{
    return Guard<char*>(nullptr, [&]() -> char* {
        Engine* engine = RootOf(self);
        return engine ? ReturnString(engine->Store().ReadDockDocument()) : nullptr;
    });
}

int32_t tessaro_Tessaro_SetDockWindowConfig(void* self, const char* json, const char* version)
{
    return Guard(0, [&] {
        Engine* engine = RootOf(self);
        const bool missing = ReportIfNull(json, "json") | ReportIfNull(version, "version");
        if (version) {
            // A version is a whole decimal number (white space around it and a sign allowed).
            const std::string v = version;
            // For " +12 " first is 1 and last is 3, substr(1, 3) gives "+12", and dropping the
            // sign leaves "12". White space alone leaves first at npos, where substr would throw,
            // so that case becomes an empty text and is refused below.
            const std::size_t first = v.find_first_not_of(" \t\r\n");
            const std::size_t last = v.find_last_not_of(" \t\r\n");
            std::string digits = first == std::string::npos ? std::string() : v.substr(first, last - first + 1);
            if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
                digits.erase(0, 1);
            // The limit of ten counts leading zeros but not the sign: "-4294967295" passes,
            // "00000000012" has eleven digits and is refused.
            if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) {
                // This return comes before the engine test, so a malformed version is reported
                // even without a root.
                ReportError(ErrorKind::Argument, "The version is not a whole number: \"" + v + "\"", "version");
                return 0;
            }
        }
        if (missing || !engine)
            return 0;
        // The store gets the version as the caller wrote it, spaces and sign included; the trimmed
        // digits serve the check alone.
        return AbiBool(engine->Store().WriteDockDocument(json, version));
    });
}

char* tessaro_Tessaro_GetDeviceStateConfig(void* self, const char* identifier)
{
    return Guard<char*>(nullptr, [&]() -> char* {
        Engine* engine = RootOf(self);
        if (ReportIfNull(identifier, "identifier") || !engine)
            return nullptr;
        return ReturnString(engine->Store().ReadDeviceState(identifier));
    });
}

int32_t tessaro_Tessaro_SetDeviceStateConfig(void* self, const char* identifier, const char* json)
{
    return Guard(0, [&] {
        Engine* engine = RootOf(self);
        const bool missing = ReportIfNull(identifier, "identifier") | ReportIfNull(json, "json");
        if (missing || !engine)
            return 0;
        return AbiBool(engine->Store().WriteDeviceState(identifier, json));
    });
}

char* tessaro_Tessaro_GetSettingsPath(void* self)
{
    return Guard<char*>(nullptr, [&]() -> char* {
        Engine* engine = RootOf(self);
        return engine ? ReturnString(engine->Store().Folder()) : nullptr;
    });
}

char* tessaro_Tessaro_GetBuildHash(void* self)
{
    // The same text as tessaro_build_hash, but made by ReturnString and so owned by the caller.
    return Guard<char*>(nullptr, [&]() -> char* { return RootOf(self) ? ReturnString(BuildHash()) : nullptr; });
}

char* tessaro_Tessaro_GetBuildType(void* self)
{
    return Guard<char*>(nullptr, [&]() -> char* { return RootOf(self) ? ReturnString("Release") : nullptr; });
}

void* tessaro_TessaroAudioManager_GetDeviceList(void* self)
{
    return Guard<void*>(nullptr, [&]() -> void* {
        // The handle is checked for null and not used further: the names come from
        // AudioHost::System, scanned again on each call.
        if (ReportIfNull(self, "self"))
            return nullptr;
        auto* list = new StringList;
        for (auto& name : AudioHost::System().ScanOutputDevices().names)
            list->AddLast(std::move(name));
        return list;
    });
}

uint32_t tessaro_TessaroAudioManager_GetBufferMs(void* self)
{
    // A null manager gives 0 without a report, unlike the device list call above.
    return Guard(0u, [&] { return self ? static_cast<AudioManagerHandle*>(self)->engine->AudioBufferMs() : 0u; });
}

void tessaro_TessaroAudioManager_SetMasterMute(void* self, int32_t mute)
{
    if (self)
        static_cast<AudioManagerHandle*>(self)->engine->SetAudioMasterMute(mute != 0);
}

int32_t tessaro_TessaroAudioManager_GetMasterMute(void* self)
{
    return self ? AbiBool(static_cast<AudioManagerHandle*>(self)->engine->AudioMasterMute()) : 0;
}

void tessaro_TessaroAudioManager_SetMasterOutputGain(void* self, uint32_t percent)
{
    if (self)
        static_cast<AudioManagerHandle*>(self)->engine->SetAudioMasterGain(percent);
}

int32_t tessaro_TessaroServerManager_Execute(void* self, void* args)
{
    return Guard(0, [&] {
        // The manager must be present, yet Execute is called on the HeadlessServer class and gets
        // just the arguments.
        const bool missing = ReportIfNull(self, "self") | ReportIfNull(args, "args");
        if (missing)
            return 0;
        std::vector<std::string> arguments;
        const auto* list = static_cast<const StringList*>(args);
        // The texts are copied in list order, so the caller still owns the list; an empty one runs
        // Execute with no arguments.
        for (auto* node = list->First(); node; node = node->next)
            arguments.push_back(node->value);
        return AbiBool(HeadlessServer::Execute(arguments));
    });
}

} // extern "C"
