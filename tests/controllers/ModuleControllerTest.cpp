/*
 * Checks a module host from the outside: options kept as texts in one stored document, deliveries
 * fanned out to registered modules, sources found by name, and menu entries run one after another.
 * The fixture keeps the engine, the settings, the router and the host together. A test plants a
 * document in the engine, calls Create so that a new host loads it, then saves and parses the
 * engine's copy again. Modules and menu entries append to shared string lists, so both the content
 * and the order of what happened are checked by comparing lists.
 */
#include "controllers/ModuleController.h"

#include "controllers/AudioAgcProfilesController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "models/ModuleSettingsModel.h"
#include "module/IModuleMenuItemProvider.h"
#include "module/ModuleRecordingEvent.h"
#include "support/FakeRadioDeviceController.h"
#include "support/RecordingModule.h"
#include "support/RecordingTessaroBackend.h"
#include "support/TestEvents.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using Fake = FakeRadioDeviceController;

namespace {

// Decodes each literal as Latin-1, so an expected list can be written as plain ASCII text and
// compared with a QStringList in one step.
QStringList Names(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

// A host over a recording engine; the services it hands out are the test's own.
class Host : public ::testing::Test
{
protected:
    // A test that plants a document afterwards has to call Create again, because this first host
    // was made before the document was there.
    void SetUp() override { Create(); }

    // Works as a restart of the program: the engine keeps its stored document, while settings and
    // host are made anew over it.
    void Create()
    {
        // The old host holds a raw pointer to the settings object replaced on the next line, so it
        // has to go first.
        host.reset();
        settings = std::make_unique<GlobalSettingsProvider>(&backend);
        host = std::make_unique<ModuleController>(&backend, settings.get(), &router, &agc);
    }

    // Members are destroyed in reverse order, so the host, declared last, goes before everything
    // it was given a pointer to. Keep it last when adding members.
    RecordingTessaroBackend backend;
    std::unique_ptr<GlobalSettingsProvider> settings;
    DisplayRouterController router;
    // Made without a settings provider; the tests here just hand it to the host and compare its
    // address.
    AudioAgcProfilesController agc{nullptr};
    std::unique_ptr<ModuleController> host;
};

// A menu entry with three outcomes: it throws, finishes at once, or stays running until the test
// finishes its promise. Its name goes into a log shared with the other entries.
class MenuEntry : public IModuleMenuItemProvider
{
public:
    // The log is held by reference and has to outlive the entry; the tests declare the list before
    // the entries.
    MenuEntry(QString name, QStringList& log) : _name(std::move(name)), _log(log) {}

    QFuture<void> Execute() override
    {
        // Logged before any outcome is chosen, so an entry that throws still counts as having been
        // run.
        _log.append(_name);
        if (Throws)
            throw std::runtime_error("entry failed");
        if (!Pending)
            return QtFuture::makeReadyFuture();
        // The promise is started here but not finished, so the future handed out reads as running.
        // Calling finish() on Pending is what lets the caller go on.
        Pending->start();
        return Pending->future();
    }

    // When set, Execute returns this promise's future, to be finished by the test.
    std::unique_ptr<QPromise<void>> Pending;
    // Looked at before Pending, so an entry with both set throws.
    bool Throws = false;

private:
    QString _name;
    QStringList& _log;
};

} // namespace

// The type of the second argument selects the conversion: the value for Set, the default for Get.
// One stored text can thus be read back as several types.
TEST_F(Host, TypedOptionsAreStoredAsTextsAndReadBackWithDefaults)
{
    host->Set(QStringLiteral("Profiles.LastSelectedIndex"), 3);
    host->Set(QStringLiteral("Recording.Gain"), -2.5);
    host->Set(QStringLiteral("Frequency.StoreReplacesCurrentEnable"), true);
    host->Set(QStringLiteral("Memory.Off"), false);
    // A string literal converts to bool more readily than to QString under the overload rules, so
    // this line and the literal defaults below also check that literals are taken as texts.
    host->Set(QStringLiteral("Recording.Name"), "night");

    EXPECT_EQ(host->Get(QStringLiteral("Profiles.LastSelectedIndex"), -1), 3);
    // The same entry as above, now read as text: the number 3 was stored as "3".
    EXPECT_EQ(host->Get(QStringLiteral("Profiles.LastSelectedIndex"), ""), "3");
    // -2.5 has an exact binary form, so comparing the doubles for equality holds after the trip
    // through text.
    EXPECT_EQ(host->Get(QStringLiteral("Recording.Gain"), 0.0), -2.5);
    EXPECT_EQ(host->Get(QStringLiteral("Recording.Gain"), ""), "-2.5");
    // Booleans are written with a capital, "True" and "False"; the table below shows that reading
    // ignores case.
    EXPECT_EQ(host->Get(QStringLiteral("Frequency.StoreReplacesCurrentEnable"), ""), "True");
    EXPECT_EQ(host->Get(QStringLiteral("Memory.Off"), ""), "False");
    EXPECT_TRUE(host->Get(QStringLiteral("Frequency.StoreReplacesCurrentEnable"), false));
    EXPECT_FALSE(host->Get(QStringLiteral("Memory.Off"), true));
    EXPECT_EQ(host->Get(QStringLiteral("Recording.Name"), "x"), "night");
    // A key that was not set gives back the default, for a number as for a text.
    EXPECT_EQ(host->Get(QStringLiteral("Never.Set"), -1), -1);
    EXPECT_EQ(host->Get(QStringLiteral("Never.Set"), "fallback"), "fallback");

    // Texts read as other types.
    const struct
    {
        const char* stored;
        // 99 here means that the text does not read as an int and the default came back.
        // "2147483648" is one above the 32-bit maximum, so it gives 99 as an int but still reads
        // as a double.
        std::int32_t asInt;
        // 99.5 marks the default in the same way. "1e3" reads as 1000.0 here though not as an int,
        // and "2,5" does not read because the comma is no decimal point.
        double asDouble;
        int asBool; // -1: the default
    } cases[] = {
        {"42", 42, 42.0, -1},
        {"  -17 ", -17, -17.0, -1},
        {"+8", 8, 8.0, -1},
        {"12abc", 99, 99.5, -1},
        {"2147483647", 2147483647, 2147483647.0, -1},
        {"2147483648", 99, 2147483648.0, -1},
        {"1e3", 99, 1000.0, -1},
        {"0.25", 99, 0.25, -1},
        {"2,5", 99, 99.5, -1},
        {"TRUE", 99, 99.5, 1},
        {" false ", 99, 99.5, 0},
        {"True", 99, 99.5, 1},
        {"yes", 99, 99.5, -1},
        {"", 99, 99.5, -1},
    };
    for (const auto& c : cases) {
        // The key is the same in each pass, so each text replaces the one before it.
        host->Set(QStringLiteral("Test.Value"), QString::fromLatin1(c.stored));
        EXPECT_EQ(host->Get(QStringLiteral("Test.Value"), 99), c.asInt) << c.stored;
        EXPECT_EQ(host->Get(QStringLiteral("Test.Value"), 99.5), c.asDouble) << c.stored;
        // A text that is no boolean has to return whatever default is given. Both are tried, since
        // a single one could agree with a wrongly parsed value by chance.
        if (c.asBool < 0) {
            EXPECT_TRUE(host->Get(QStringLiteral("Test.Value"), true)) << c.stored;
            EXPECT_FALSE(host->Get(QStringLiteral("Test.Value"), false)) << c.stored;
        } else {
            // The default is the opposite of the expected value, so falling back to it would fail.
            // For "TRUE", asBool is 1, the default passed is false and true is expected.
            EXPECT_EQ(host->Get(QStringLiteral("Test.Value"), !c.asBool), c.asBool == 1) << c.stored;
        }
    }
}

// Set refuses to add an entry under an empty key, but it does change one that the loaded document
// already holds.
TEST_F(Host, AnEmptyKeyIsNotAdded)
{
    host->Set(QString(), 5);
    host->Set(QStringLiteral(""), "x");
    EXPECT_EQ(host->Get(QStringLiteral(""), 7), 7);
    host->SaveModuleSettings();
    const auto saved = ModuleSettingsModel::FromJson(backend.ModuleSettingsConfig);
    // Two things are tested before the dereferences below: that the text parsed at all, and that
    // the document has a list of options.
    ASSERT_TRUE(saved && saved->ModuleSettings);
    EXPECT_TRUE(saved->ModuleSettings->isEmpty());

    // An empty key that came with the stored document is an entry like any other.
    backend.ModuleSettingsConfig = QStringLiteral(R"({"Version": 0, "ModuleSettings": [{"Key": "", "Value": "1"}]})");
    // The running host has its options loaded already; a new one is needed to read the planted
    // document.
    Create();
    EXPECT_EQ(host->Get(QStringLiteral(""), 7), 1);
    host->Set(QStringLiteral(""), 2);
    EXPECT_EQ(host->Get(QStringLiteral(""), 7), 2);
}

// Under a German default locale 1234.5 would come out with a decimal comma, and a stored document
// would then read differently from one machine to the next.
TEST_F(Host, NumbersAreWrittenAndReadInTheCLocale)
{
    // A default-constructed QLocale copies the current default, which is what gets put back at the
    // end.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    host->Set(QStringLiteral("Recording.Gain"), 1234.5);
    host->Set(QStringLiteral("Recording.Count"), -1000000);
    // The results are collected while the German locale is in force and compared after it is
    // restored, so that a failed expectation cannot leave the process-wide default changed.
    const QString gain = host->Get(QStringLiteral("Recording.Gain"), "");
    const QString count = host->Get(QStringLiteral("Recording.Count"), "");
    host->Set(QStringLiteral("Recording.Other"), "1234,5");
    // "1234,5" is a number in German but not in the C locale, so the default -1.0 comes back.
    const double other = host->Get(QStringLiteral("Recording.Other"), -1.0);
    QLocale::setDefault(previous);

    EXPECT_EQ(gain, "1234.5");
    EXPECT_EQ(count, "-1000000");
    EXPECT_EQ(other, -1.0);
}

// Follows a document with a duplicate key through load, change and save: the order is kept, a
// changed option stays in its place and a new one goes to the end.
TEST_F(Host, OptionsAreLoadedInOrderAndSavedWithVersionZero)
{
    backend.ModuleSettingsConfig = QStringLiteral(R"({
        "Version": 7,
        "ModuleSettings": [
            {"Key": "Profiles.LastSelectedIndex", "Value": "2"},
            {"Key": "Recording.RecordType", "Value": "IQ"},
            {"Key": "Profiles.LastSelectedIndex", "Value": "9"}
        ]
    })");
    Create();
    // The document says 7; the version read from it is not taken over, and the save below writes 0
    // as well.
    EXPECT_EQ(host->Version(), 0u);
    // The first entry of a key counts.
    EXPECT_EQ(host->Get(QStringLiteral("Profiles.LastSelectedIndex"), -1), 2);

    // This key is in the document already, so its value changes where it stands, as the second
    // entry.
    host->Set(QStringLiteral("Recording.RecordType"), "Audio");
    host->Set(QStringLiteral("ScheduledEvents.Override"), true);
    host->SaveModuleSettings();

    const auto saved = ModuleSettingsModel::FromJson(backend.ModuleSettingsConfig);
    ASSERT_TRUE(saved && saved->ModuleSettings);
    EXPECT_EQ(saved->Version, 0u);
    QStringList entries;
    for (const auto& option : *saved->ModuleSettings)
        entries.append(option.Key + QLatin1Char('=') + option.Value);
    // The second entry for the duplicate key keeps its 9: lookups pass over it, yet saving does
    // not drop it.
    EXPECT_EQ(entries, Names({"Profiles.LastSelectedIndex=2", "Recording.RecordType=Audio",
                              "Profiles.LastSelectedIndex=9", "ScheduledEvents.Override=True"}));
}

// A document that cannot be loaded must not be lost by a routine save. It is written over after an
// option was set, not before.
TEST_F(Host, AnUnreadableDocumentIsKeptUntilAnOptionChanges)
{
    const QString stored = QStringLiteral(R"({"Version": 0, "ModuleSettings": [{"Key": "A.B", "Value": )");
    // The first text is cut off in the middle and is no JSON. The second is valid JSON but an
    // array where an object is expected; both count as unreadable.
    for (const QString& text : {stored, QStringLiteral("[1, 2]")}) {
        backend.ModuleSettingsConfig = text;
        Create();
        EXPECT_FALSE(host->LoadError().isEmpty()) << text.toStdString();
        EXPECT_EQ(host->Get(QStringLiteral("A.B"), -1), -1);

        // Calls made while the host was created are dropped, so the counts below cover the saves
        // alone.
        backend.ClearCalls();
        host->SaveModuleSettings();
        // Saved twice, to show that the first save does not lift the protection for the next one.
        host->SaveModuleSettings();
        EXPECT_EQ(backend.CallCount(QStringLiteral("SetModuleSettingsConfig")), 0);
        EXPECT_EQ(backend.ModuleSettingsConfig, text);
    }

    // The host is still the one from the last pass, over "[1, 2]". Setting an option is the change
    // that allows the document to be replaced.
    host->Set(QStringLiteral("A.B"), 4);
    host->SaveModuleSettings();
    EXPECT_EQ(backend.CallCount(QStringLiteral("SetModuleSettingsConfig")), 1);
    const auto saved = ModuleSettingsModel::FromJson(backend.ModuleSettingsConfig);
    ASSERT_TRUE(saved && saved->ModuleSettings);
    // The new option is the whole list: nothing of the unreadable text is carried over.
    EXPECT_EQ(saved->ModuleSettings->size(), 1);
}

// Damage inside a document that parses costs just the entries concerned. The rest is used, the
// repairs are told in one notice, and the original bytes are kept in a file beside the document.
TEST_F(Host, AnOptionThatDoesNotReadIsLeftOutTheRestKeptToldOnceAndTheOriginalKeptAside)
{
    QTemporaryDir folder;
    const QByteArray stored = "{\"ModuleSettings\": [\n"
                              "  {\"Key\": \"A.B\", \"Value\": \"4\"},\n"
                              "  {\"Key\": \"Caf\xE9.X\", \"Value\": \"1\"},\n"
                              "  {\"Key\": \"C.D\", \"Value\": 7},\n"
                              "  3\n"
                              "]}";
    {
        // The exact bytes exist in this file alone, since the text given to the engine below is
        // already decoded. The inner block closes the file, and so flushes it, before the host is
        // made.
        QFile file(folder.filePath(QStringLiteral("ModuleSettings.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored);
    }
    backend.SettingsPath = folder.path();
    // fromUtf8 turns the invalid byte into U+FFFD, which is why the key is looked up below with
    // that character in it.
    backend.ModuleSettingsConfig = QString::fromUtf8(stored);
    Create();
    // Repairs are no load error; that text stays empty as long as the document could be used.
    EXPECT_TRUE(host->LoadError().isEmpty());
    EXPECT_EQ(host->Get(QStringLiteral("A.B"), -1), 4);
    EXPECT_EQ(host->Get(QStringLiteral("Caf\uFFFD.X"), -1), 1);
    // The value 7 is not a string, so the entry gives no number and the default comes back.
    EXPECT_EQ(host->Get(QStringLiteral("C.D"), -1), -1);
    const QStringList notices = host->TakeDocumentNotices();
    ASSERT_EQ(notices.size(), 1);
    // Counts one repair for each fault: the byte, the value and the item. The line numbers refer
    // to the stored text, starting at 1.
    EXPECT_TRUE(notices.first().startsWith("\"ModuleSettings.json\" was read with 3 repairs:\n"
                                           "line 3: 1 byte that is not UTF-8"))
        << notices.first().toStdString();
    EXPECT_TRUE(notices.first().contains("line 4: \"Value\" of item 3 of \"ModuleSettings\" is 7: expected a string; "
                                         "its default is used."));
    EXPECT_TRUE(notices.first().contains("line 5: item 4 of \"ModuleSettings\" is 3: expected an object; it is left "
                                         "out."));

    // No option was set, yet this save writes: a repaired document is stored as read, unlike an
    // unreadable one.
    host->SaveModuleSettings();
    const QStringList aside = QDir(folder.path()).entryList({"ModuleSettings.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(folder.filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Compared byte for byte with the original, so the copy must come from the file and not from
    // the decoded text, where E9 is already gone.
    EXPECT_EQ(kept.readAll(), stored);
    EXPECT_EQ(backend.CallCount(QStringLiteral("SetModuleSettingsConfig")), 1);
}

// The JSON value null counts as a document without options rather than an unreadable one, so a
// save replaces it though nothing was set.
TEST_F(Host, ANullDocumentGivesNoOptionsAndIsWrittenOver)
{
    backend.ModuleSettingsConfig = QStringLiteral("null");
    Create();
    EXPECT_TRUE(host->LoadError().isEmpty());
    host->SaveModuleSettings();
    EXPECT_EQ(backend.CallCount(QStringLiteral("SetModuleSettingsConfig")), 1);
    const auto saved = ModuleSettingsModel::FromJson(backend.ModuleSettingsConfig);
    ASSERT_TRUE(saved && saved->ModuleSettings);
    EXPECT_TRUE(saved->ModuleSettings->isEmpty());
}

// Covers each kind of delivery with two modules that write to the same log, which makes the order
// between them visible.
TEST_F(Host, ModulesReceiveEveryDeliveryOnceInRegistrationOrder)
{
    QStringList log;
    RecordingModule recorder(QStringLiteral("Recording"), &log);
    RecordingModule profiles(QStringLiteral("Profiles"), &log);
    host->Register(&recorder);
    host->Register(&profiles);
    // Registering a module a second time changes nothing: it neither gets deliveries twice nor
    // moves behind the other module.
    host->Register(&recorder);

    const std::vector<float> samples(6, 0.25f);
    // Logged as Audio(1, 4, 6, 1): Primary is 1, receiver Two is 4, six samples, and true as 1.
    host->ReceiverAudioReady(DeviceIdentifier::Primary, VrxIdentifier::Two, samples, true);
    // Logged as Iq(3, 6), since Secondary has the value 3.
    host->DeviceIqReady(DeviceIdentifier::Secondary, samples);
    host->PostEvent(IModuleControllerEvent(IModuleControllerEvent::EventType::VrxAdded, DeviceIdentifier::Primary));
    host->PostScheduledEvent(ModuleRecordingEvent(ModuleRecordingEvent::RecordingType::IQ, QStringLiteral("Primary SP"),
                                                  QStringLiteral("night")));
    // Nothing is called on the host here. It listens to the settings and passes the name of the
    // changed property on to its modules.
    settings->SetRecordingFolder(QStringLiteral("/srv/recordings"));

    EXPECT_EQ(log, Names({"Recording:Audio(1, 4, 6, 1)", "Profiles:Audio(1, 4, 6, 1)", "Recording:Iq(3, 6)",
                          "Profiles:Iq(3, 6)", "Recording:Event(0, 1)", "Profiles:Event(0, 1)",
                          "Recording:Scheduled(0, 0)", "Profiles:Scheduled(0, 0)", "Recording:Global(RecordingFolder)",
                          "Profiles:Global(RecordingFolder)"}));
    // The same array reaches every module.
    EXPECT_EQ(recorder.LastSamples, &samples);
    // The pointers are compared, not the contents, so a copy made for each module would fail here.
    EXPECT_EQ(profiles.LastSamples, &samples);
    EXPECT_EQ(host->GetModuleByName(QStringLiteral("Profiles")), &profiles);
    // Module names are matched with case.
    EXPECT_EQ(host->GetModuleByName(QStringLiteral("profiles")), nullptr);

    host->Unregister(&recorder);
    // Removing a module that is no longer registered has no effect.
    host->Unregister(&recorder);
    log.clear();
    host->DeviceIqReady(DeviceIdentifier::Primary, samples);
    EXPECT_EQ(log, Names({"Profiles:Iq(1, 6)"}));
}

// A module may unregister itself or others, destroy them, or register new ones from inside a
// delivery. The delivery under way has to skip what was removed and leave out what was added.
TEST_F(Host, TheModuleListMayChangeWhileADeliveryRuns)
{
    QStringList log;
    // Held by unique_ptr so that a module can be destroyed in the middle of a delivery; a host
    // that still called it would then touch freed memory.
    auto first = std::make_unique<RecordingModule>(QStringLiteral("First"), &log);
    auto second = std::make_unique<RecordingModule>(QStringLiteral("Second"), &log);
    auto third = std::make_unique<RecordingModule>(QStringLiteral("Third"), &log);
    RecordingModule late(QStringLiteral("Late"), &log);
    host->Register(first.get());
    host->Register(second.get());
    host->Register(third.get());

    // The first module removes and destroys the second and registers another one.
    first->OnDelivery = [&] {
        // The hook runs at each delivery to this module. On the second event the other module is
        // gone already, and the change must not be made again.
        if (!second)
            return;
        // Unregistered before it is destroyed, since the host keeps plain pointers to its modules.
        host->Unregister(second.get());
        second.reset();
        host->Register(&late);
    };
    // The third leaves during its own delivery.
    third->OnDelivery = [&] { host->Unregister(third.get()); };

    host->PostEvent(IModuleControllerEvent(IModuleControllerEvent::EventType::SourceReady, DeviceIdentifier::Primary));
    // The second was removed before its turn, and Late came in too late for this event. The third
    // still appears, because it leaves during its own delivery.
    EXPECT_EQ(log, Names({"First:Event(3, 1)", "Third:Event(3, 1)"}));

    log.clear();
    host->PostEvent(
        IModuleControllerEvent(IModuleControllerEvent::EventType::SourceChanged, DeviceIdentifier::Primary));
    // The next event shows the lasting result: the second and third are gone and Late is served.
    EXPECT_EQ(log, Names({"First:Event(2, 1)", "Late:Event(2, 1)"}));
}

// Covers the table of sources by name, the split of a name into device and receiver, and the
// relaying of each source's property changes to the modules.
TEST_F(Host, SourcesAreFoundByNameAndTheirChangesRelayed)
{
    RecordingModule module(QStringLiteral("Frequency"));
    host->Register(&module);
    Fake primary(DeviceIdentifier::Primary);
    Fake secondary(DeviceIdentifier::Secondary);
    Fake vrx(DeviceIdentifier::Primary, VrxIdentifier::Two);
    host->RegisterSource(QStringLiteral("Primary SP"), &primary);
    host->RegisterSource(QStringLiteral("Secondary SP"), &secondary);
    host->RegisterSource(QStringLiteral("Primary SP-VRX2"), &vrx);
    // The name is taken, so this is ignored: the lookup below still finds the first source.
    host->RegisterSource(QStringLiteral("Primary SP"), &secondary);
    router.RegisterSource(QStringLiteral("Primary SP"), &primary);

    // Listed by name and not by time of registration: "Primary SP-VRX2" was registered last but
    // stands second.
    EXPECT_EQ(host->ActiveSources(), Names({"Primary SP", "Primary SP-VRX2", "Secondary SP"}));
    EXPECT_EQ(host->Item(QStringLiteral("Primary SP")), &primary);
    EXPECT_EQ(host->Item(QStringLiteral("primary sp")), nullptr);
    DeviceIdentifier deviceId = DeviceIdentifier::Primary;
    // Starts at a value that no lookup here returns, so a result that was not written would show.
    VrxIdentifier vrxId = VrxIdentifier::Eight;
    EXPECT_TRUE(host->FindSource(QStringLiteral("Primary SP-VRX2"), deviceId, vrxId));
    EXPECT_EQ(deviceId, DeviceIdentifier::Primary);
    EXPECT_EQ(vrxId, VrxIdentifier::Two);
    // A failed lookup also overwrites both results with None, so a caller cannot go on using
    // values from an earlier lookup.
    EXPECT_FALSE(host->FindSource(QStringLiteral("Secondary SP-VRX0"), deviceId, vrxId));
    EXPECT_EQ(deviceId, DeviceIdentifier::None);
    EXPECT_EQ(vrxId, VrxIdentifier::None);

    // Every registered source is relayed, the router's selection or not.
    vrx.SetDeviceTunedFrequency(100100000);
    secondary.SetStarted(true);
    primary.SetDeviceSampleRate(8e6);
    // Each entry gives the device, the receiver, the source's name and the property. The receiver
    // is 4 for the source made with Two and 0 for those made without one.
    EXPECT_EQ(module.Received,
              Names({"Property(1, 4, Primary SP-VRX2, DeviceTunedFrequency)", "Property(3, 0, Secondary SP, Started)",
                     "Property(1, 0, Primary SP, DeviceSampleRate)"}));

    host->UnregisterSource(QStringLiteral("Primary SP-VRX2"));
    // An unknown name is passed over and leaves the other entries alone.
    host->UnregisterSource(QStringLiteral("Nowhere"));
    module.Received.clear();
    vrx.SetStarted(true);
    EXPECT_TRUE(module.Received.isEmpty());
    EXPECT_EQ(host->Item(QStringLiteral("Primary SP-VRX2")), nullptr);

    auto destroyed = std::make_unique<Fake>(DeviceIdentifier::Secondary, VrxIdentifier::Zero);
    host->RegisterSource(QStringLiteral("Secondary SP-VRX0"), destroyed.get());
    // Destroyed without being unregistered. The host has to notice this itself, or the lookup
    // below would return a dangling pointer.
    destroyed.reset();
    EXPECT_EQ(host->Item(QStringLiteral("Secondary SP-VRX0")), nullptr);
    EXPECT_EQ(host->ActiveSources(), Names({"Primary SP", "Secondary SP"}));
}

// Follows entries from registration through the signals that build a menu to opening a header,
// which runs the entries under it in sequence.
TEST_F(Host, MenuEntriesAreAnnouncedAndRunInRegistrationOrder)
{
    QStringList ran;
    MenuEntry timers(QStringLiteral("timers"), ran);
    MenuEntry lists(QStringLiteral("lists"), ran);
    MenuEntry more(QStringLiteral("more"), ran);
    QStringList announced;
    QObject::connect(host.get(), &IModuleController::OnRequestAddToMenu,
                     [&](const QString& header) { announced.append(QStringLiteral("+") + header); });
    QObject::connect(host.get(), &IModuleController::OnRequestRemoveFromMenu,
                     [&](const QString& header) { announced.append(QStringLiteral("-") + header); });

    host->RegisterMenu(&timers, QStringLiteral("Timed Recordings"));
    host->RegisterMenu(&lists, QStringLiteral("Memory"));
    // A second entry under a known header is announced again, but the header is listed once.
    host->RegisterMenu(&more, QStringLiteral("Timed Recordings"));
    // This entry is registered already, so neither a second place nor the new header is taken, and
    // nothing is announced.
    host->RegisterMenu(&timers, QStringLiteral("Other"));
    EXPECT_EQ(announced, Names({"+Timed Recordings", "+Memory", "+Timed Recordings"}));
    EXPECT_EQ(host->MenuHeaders(), Names({"Timed Recordings", "Memory"})) << "for a menu built later";

    // The second entry starts only once the first one's operation has completed.
    timers.Pending = std::make_unique<QPromise<void>>();
    // The first entry runs inside this call, before it returns, which is why its name is in the
    // log on the next line without any waiting.
    QFuture<void> opened = host->OpenMenu(QStringLiteral("Timed Recordings"));
    EXPECT_EQ(ran, Names({"timers"}));
    // Gives the event loop time to run, so that a host which did not wait for the pending entry
    // would be caught.
    TestEvents::Pump(20);
    EXPECT_FALSE(opened.isFinished());
    timers.Pending->finish();
    // The rest of the run may continue through the event loop, so the end is waited for and not
    // expected at once.
    ASSERT_TRUE(TestEvents::WaitFor([&] { return opened.isFinished(); }));
    EXPECT_EQ(ran, Names({"timers", "more"}));

    ran.clear();
    // A header without entries gives a future that is already finished, so a caller can wait on it
    // without a special case.
    EXPECT_TRUE(host->OpenMenu(QStringLiteral("Nobody")).isFinished());
    EXPECT_TRUE(ran.isEmpty());

    host->UnregisterMenu(&timers);
    host->UnregisterMenu(&timers);
    EXPECT_EQ(announced.last(), "-Timed Recordings");
    // Three additions and one removal: the second UnregisterMenu announced nothing.
    EXPECT_EQ(announced.size(), 4);
    host->UnregisterMenu(&lists);
    // "Memory" lost its one entry and is gone. "Timed Recordings" stays, although a removal was
    // announced for it, because another entry remains under it.
    EXPECT_EQ(host->MenuHeaders(), Names({"Timed Recordings"}));
    host->OpenMenu(QStringLiteral("Timed Recordings")).waitForFinished();
    EXPECT_EQ(ran, Names({"more"}));
}

// A caller that waits for an opened menu must get an end even if the host goes away in between,
// and the remaining entries must not start.
TEST_F(Host, AHostDestroyedWhileAMenuEntryRunsEndsTheRunCancelled)
{
    QStringList ran;
    MenuEntry first(QStringLiteral("first"), ran);
    MenuEntry second(QStringLiteral("second"), ran);
    host->RegisterMenu(&first, QStringLiteral("Tools"));
    host->RegisterMenu(&second, QStringLiteral("Tools"));
    first.Pending = std::make_unique<QPromise<void>>();
    QFuture<void> opened = host->OpenMenu(QStringLiteral("Tools"));
    host.reset();
    // Finished after the host is gone: whatever was attached to this future has to cope with that
    // and must not reach into the host.
    first.Pending->finish();
    TestEvents::Pump(20);
    EXPECT_TRUE(opened.isFinished());
    // A cancelled QFuture also counts as finished, so both are checked to tell this from a normal
    // end.
    EXPECT_TRUE(opened.isCanceled());
    EXPECT_EQ(ran, Names({"first"}));
}

// The exception is thrown directly out of Execute, not through a future. OpenMenu catches it and
// hands it on in the future it returns.
TEST_F(Host, AFailingMenuEntryEndsTheRunWithItsError)
{
    QStringList ran;
    MenuEntry first(QStringLiteral("first"), ran);
    MenuEntry second(QStringLiteral("second"), ran);
    host->RegisterMenu(&first, QStringLiteral("Tools"));
    host->RegisterMenu(&second, QStringLiteral("Tools"));
    first.Throws = true;

    QFuture<void> opened = host->OpenMenu(QStringLiteral("Tools"));
    // Has to hold before the next line, which would otherwise block for good on a future that
    // nobody finishes.
    ASSERT_TRUE(opened.isFinished());
    // waitForFinished rethrows the stored exception with its type kept.
    EXPECT_THROW(opened.waitForFinished(), std::runtime_error);
    EXPECT_EQ(ran, Names({"first"}));
}

TEST_F(Host, RequestsAndPropertiesOfTheHost)
{
    QSignalSpy close(host.get(), &IModuleController::OnRequestToClose);
    QSignalSpy change(host.get(), &IModuleController::OnRequestChangeDevice);
    host->CloseApplication();
    host->ChangeDevice(4);
    EXPECT_EQ(close.count(), 1);
    ASSERT_EQ(change.count(), 1);
    EXPECT_EQ(change[0][0].toInt(), 4);

    settings->SetRecordingFolder(QStringLiteral("/data/rec"));
    // Set after the host was made and still returned below, so the path is asked from the engine
    // at the time of the call.
    backend.SettingsPath = QStringLiteral("/home/user/.config/orvanta");
    EXPECT_EQ(host->GetProperty(QStringLiteral("RecordingFolder")), "/data/rec");
    // Property names are matched with case, like module names.
    EXPECT_EQ(host->GetProperty(QStringLiteral("recordingfolder")), "");
    EXPECT_EQ(host->GetSettingsPath(), "/home/user/.config/orvanta");
    EXPECT_EQ(host->GlobalSettingsProvider(), settings.get());
    EXPECT_EQ(host->DisplayRouter(), &router);
    EXPECT_EQ(host->AudioAgcProfilesController(), &agc);
    // Changed on the settings object and read through the host, which passes the value on rather
    // than keep one from its creation.
    settings->SetRdsStandardIsRbds(true);
    EXPECT_TRUE(host->RdsStandardIsRbds());
    EXPECT_TRUE(host->DeviceDiscoveryEnabled());
}
